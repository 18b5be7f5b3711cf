/*
 * Table-driven tests for the shared number and text routines. They cover writing Doubles, Singles
 * and integers as invariant or locale text, reading text back into reals and integers with range
 * checks, cutting tokens and lists, trimming file extensions, debug output, small value helpers,
 * and swapping and reversing arrays. The number format is process-wide state, so every test that
 * depends on it builds a FormatGuard before its first call; the guard saves the format and puts it
 * back when the scope ends, so no case leaks its format into the next. Each parameterized suite
 * names its cases after their name field. A final seeded test checks the invariant reader bit for
 * bit against std::from_chars.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsShared.h"

namespace {

using testsupport::PrintTo;

// The locale forms the tables run in. French groups with U+202F (narrow no-break space), Swiss
// German with U+2019 (right single quotation mark). CommaBoth has "," as both decimal and thousand
// separator: no real locale does that, so it is set through the explicit separator characters.
enum class Fmt { English, German, French, Swiss, CommaBoth };

// Used only in failure messages and traces. The "?" after the switch is reached only for a value
// outside the enum, and it gives the function a return on every path.
const char *fmtName(Fmt fmt)
{
    switch (fmt) {
    case Fmt::English:
        return "English";
    case Fmt::German:
        return "German";
    case Fmt::French:
        return "French";
    case Fmt::Swiss:
        return "Swiss";
    case Fmt::CommaBoth:
        return "CommaBoth";
    }
    return "?";
}

// Sets the number format for one test and puts the previous one back afterwards.
class FormatGuard
{
public:
    // All three parts of the current format are captured in the initializer list, before anything
    // changes, so the destructor can undo even an explicit separator override. CommaBoth sets the
    // English locale first and only then overrides the separators: setting a locale brings that
    // locale's own separators back (see LocaleReplacesOverriddenSeparators), so the reverse order
    // would lose the override.
    explicit FormatGuard(Fmt fmt)
        : m_locale(NumberLocale()), m_decimal(NumberDecimalSeparator()), m_thousand(NumberThousandSeparator())
    {
        switch (fmt) {
        case Fmt::English:
            SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            break;
        case Fmt::German:
            SetNumberLocale(QLocale(QLocale::German, QLocale::Germany));
            break;
        case Fmt::French:
            SetNumberLocale(QLocale(QLocale::French, QLocale::France));
            break;
        case Fmt::Swiss:
            SetNumberLocale(QLocale(QLocale::German, QLocale::Switzerland));
            break;
        case Fmt::CommaBoth:
            SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            SetNumberSeparators(u',', u',');
            break;
        }
    }
    // Restores the locale first and the separators second for the same reason: SetNumberLocale
    // replaces the separators, so the saved ones must be applied after it, or a saved override
    // such as CommaBoth's would be lost.
    ~FormatGuard()
    {
        SetNumberLocale(m_locale);
        SetNumberSeparators(m_decimal, m_thousand);
    }
    // Copying is deleted, so each saved format is put back by exactly one object, at the end of
    // that object's own scope.
    FormatGuard(const FormatGuard &) = delete;
    FormatGuard &operator=(const FormatGuard &) = delete;

private:
    // The locale in force when the guard was built.
    QLocale m_locale;
    // The decimal and thousand separators in force when the guard was built; they can differ from
    // m_locale's own after SetNumberSeparators.
    QChar m_decimal;
    QChar m_thousand;
};

// Short names for the flag that picks the invariant form (no grouping, "." as the point) or the
// run-time locale form. They keep the table rows on one line.
constexpr uint8_t kInv = kNumberInvariant;
constexpr uint8_t kLoc = kNumberLocale;
// Infinity and NaN are written as "INF", "-INF" and "NAN" in both forms, and every reader refuses
// them.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- FloatToText ----------------------------------------------------------------------------------

struct FloatTextCase
{
    // Unique within the suite. It becomes the gtest case name, so it may hold only letters and
    // digits.
    const char *name;
    Fmt fmt;
    uint8_t flags;
    // The minimum field width in characters. Shorter text is padded with blanks on the left,
    // longer text is never cut, and 0 means no padding.
    int32_t width;
    // The number of decimals. A negative count behaves as 0, and a count above 18 behaves as 18
    // (see NegativeDecimalsAreNone and DecimalsCapped).
    int32_t decimals;
    double value;
    // UTF-8 text, compared through QString::fromUtf8 so non-ASCII separators compare correctly.
    const char *expected;
};

class FloatToTextTable : public ::testing::TestWithParam<FloatTextCase>
{
};

TEST_P(FloatToTextTable, WritesRoundedPaddedText)
{
    const FloatTextCase &c = GetParam();
    // The guard must exist before FloatToText runs, because the locale form reads the separators
    // at call time.
    const FormatGuard guard(c.fmt);
    EXPECT_EQ(FloatToText(c.width, c.decimals, c.flags, c.value), QString::fromUtf8(c.expected))
        << c.name << " in " << fmtName(c.fmt) << ": width " << c.width << ", decimals " << c.decimals
        << ", value " << c.value;
}

// The lambda turns each case's name into the test name, so a failure reads as
// Shared/FloatToTextTable.WritesRoundedPaddedText/TieRoundsUp rather than as an index.
INSTANTIATE_TEST_SUITE_P(
    Shared, FloatToTextTable,
    ::testing::Values(
        // 1234.567 to 2 decimals: the third decimal 7 rounds .56 up to .57.
        FloatTextCase{"InvariantHasNoGrouping", Fmt::German, kInv, 0, 2, 1234.567, "1234.57"},
        FloatTextCase{"EnglishGroupsThousands", Fmt::English, kLoc, 0, 2, 1234.567, "1,234.57"},
        FloatTextCase{"GermanSwapsSeparators", Fmt::German, kLoc, 0, 2, 1234.567, "1.234,57"},
        // With both separators "," the text cannot be read back unambiguously; it is still written.
        FloatTextCase{"CoincidingSeparators", Fmt::CommaBoth, kLoc, 0, 2, 1234.5, "1,234,50"},
        FloatTextCase{"LongNegativeGroups", Fmt::English, kLoc, 0, 2, -1234567.891, "-1,234,567.89"},
        // 2.25 and 0.125 are exact binary values, so these are true ties: away from zero.
        FloatTextCase{"TieRoundsUp", Fmt::English, kInv, 0, 1, 2.25, "2.3"},
        FloatTextCase{"TieRoundsUpTwoDecimals", Fmt::English, kInv, 0, 2, 0.125, "0.13"},
        FloatTextCase{"NegativeTieRoundsDown", Fmt::English, kInv, 0, 1, -2.25, "-2.3"},
        FloatTextCase{"TieWithoutDecimals", Fmt::English, kInv, 0, 0, 2.5, "3"},
        FloatTextCase{"NegativeTieWithoutDecimals", Fmt::English, kInv, 0, 0, -2.5, "-3"},
        // 1.005 is stored as 1.00499999999999989..., but it is the number 1.005 the user meant.
        FloatTextCase{"DecimalTieBelowInBinary", Fmt::English, kInv, 0, 2, 1.005, "1.01"},
        FloatTextCase{"DecimalTieInLocaleForm", Fmt::German, kLoc, 0, 2, 1.005, "1,01"},
        // 0.1 + 0.2 is 0.30000000000000004: two decimals give 0.30.
        FloatTextCase{"BinaryNoiseDropped", Fmt::English, kInv, 0, 2, 0.1 + 0.2, "0.30"},
        // 999.95 rounds up into a fourth integer digit, which also brings a new group.
        FloatTextCase{"CarryAddsDigit", Fmt::English, kInv, 0, 1, 999.95, "1000.0"},
        FloatTextCase{"CarryAddsGroup", Fmt::English, kLoc, 0, 1, 999.95, "1,000.0"},
        FloatTextCase{"CarryThroughNines", Fmt::English, kInv, 0, 2, 9.999, "10.00"},
        // -0.04 to one decimal is zero: no "-0.0"; a negative zero itself neither.
        FloatTextCase{"RoundedZeroHasNoSign", Fmt::English, kInv, 0, 1, -0.04, "0.0"},
        FloatTextCase{"NegativeZeroHasNoSign", Fmt::English, kLoc, 0, 2, -0.0, "0.00"},
        FloatTextCase{"SmallNegativeKeepsSign", Fmt::English, kInv, 0, 1, -0.05, "-0.1"},
        // 0.000123 has its first digit at the fourth decimal; 0.00005 is a tie at the fourth.
        FloatTextCase{"LeadingZeroDecimals", Fmt::English, kInv, 0, 5, 0.000123, "0.00012"},
        FloatTextCase{"TieAtFourthDecimal", Fmt::English, kInv, 0, 4, 0.00005, "0.0001"},
        FloatTextCase{"PadsDecimals", Fmt::English, kInv, 0, 3, 7.0, "7.000"},
        // 2.3 is 3 characters; width 8 adds 5 blanks on the left.
        FloatTextCase{"WidthPadsLeft", Fmt::English, kInv, 8, 1, 2.25, "     2.3"},
        FloatTextCase{"WidthNeverCuts", Fmt::English, kInv, 2, 2, 1234.5, "1234.50"},
        FloatTextCase{"WidthCountsSeparators", Fmt::English, kLoc, 7, 0, 12345.0, " 12,345"},
        // 1e20 written out in full: 1 and twenty zeros, grouped in seven groups in locale form.
        FloatTextCase{"LargeFixedNotation", Fmt::English, kInv, 0, 0, 1e20, "100000000000000000000"},
        FloatTextCase{"LargeGrouped", Fmt::English, kLoc, 0, 0, 1e20, "100,000,000,000,000,000,000"},
        FloatTextCase{"NegativeDecimalsAreNone", Fmt::English, kInv, 0, -1, 7.6, "8"},
        // More than 18 decimals are written as 18: 0.5 and 17 zeros.
        FloatTextCase{"DecimalsCapped", Fmt::English, kInv, 0, 25, 0.5, "0.500000000000000000"},
        FloatTextCase{"NaN", Fmt::English, kInv, 5, 2, kNaN, "  NAN"},
        FloatTextCase{"Infinity", Fmt::English, kLoc, 0, 2, kInf, "INF"},
        FloatTextCase{"NegativeInfinity", Fmt::English, kInv, 0, 2, -kInf, "-INF"}),
    [](const auto &info) { return std::string(info.param.name); });

// A Single is widened to a Double before it is rounded, so the binary value decides ties, not the
// Single's shortest decimal text.
TEST(SingleToText, WritesTheWidenedValue)
{
    const FormatGuard guard(Fmt::English);
    // 2.675F is stored as 2.67499995231628..., so two decimals give 2.67 (the Single's own
    // shortest text 2.675 would give 2.68). 0.1F is 0.100000001490116...: 0.10.
    EXPECT_EQ(SingleToText(0, 2, kInv, 2.675F), QStringLiteral("2.67"));
    // Width 0 means no padding. The flags sit between width and value in the same order as in
    // FloatToText.
    EXPECT_EQ(SingleToText(0, 2, kInv, 0.1F), QStringLiteral("0.10"));
    // 2.25F is exact, so it is a tie as in the Double form.
    EXPECT_EQ(SingleToText(6, 1, kLoc, 2.25F), QStringLiteral("   2.3"));
}

// --- Integers to text -----------------------------------------------------------------------------

struct IntegerTextCase
{
    // Unique within the suite; it is used as the gtest case name.
    const char *name;
    Fmt fmt;
    uint8_t flags;
    int32_t width;
    // A plain function pointer, so each row can call a different routine (either IntegerToText
    // overload, ByteToText or WordToText) with the row's width and flags. Only captureless lambdas
    // convert to it, so the value to write has to be fixed inside the lambda.
    QString (*write)(int32_t width, uint8_t flags);
    const char *expected;
};

class IntegerToTextTable : public ::testing::TestWithParam<IntegerTextCase>
{
};

TEST_P(IntegerToTextTable, WritesDigits)
{
    const IntegerTextCase &c = GetParam();
    const FormatGuard guard(c.fmt);
    // The function pointer is called only after the guard is in place, so locale rows see the
    // row's separators.
    EXPECT_EQ(c.write(c.width, c.flags), QString::fromUtf8(c.expected)) << c.name << " in " << fmtName(c.fmt);
}

// Width counts every character, including the sign and separators: "  255" is 255 padded to 5, and
// width 0 adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Shared, IntegerToTextTable,
    ::testing::Values(
        // 8760 hours of a year: grouped in locale form only.
        IntegerTextCase{"LocaleGroups", Fmt::English, kLoc, 0,
                        [](int32_t w, uint8_t f) { return IntegerToText(int32_t{8760}, w, f); }, "8,760"},
        IntegerTextCase{"InvariantPlain", Fmt::English, kInv, 0,
                        [](int32_t w, uint8_t f) { return IntegerToText(int32_t{8760}, w, f); }, "8760"},
        IntegerTextCase{"GermanGroups", Fmt::German, kLoc, 0,
                        [](int32_t w, uint8_t f) { return IntegerToText(int32_t{-1234567}, w, f); },
                        "-1.234.567"},
        IntegerTextCase{"PaddedToWidth", Fmt::English, kInv, 6,
                        [](int32_t w, uint8_t f) { return IntegerToText(int32_t{8760}, w, f); }, "  8760"},
        IntegerTextCase{
            "SmallestInteger", Fmt::English, kInv, 0,
            [](int32_t w, uint8_t f) { return IntegerToText(std::numeric_limits<int32_t>::min(), w, f); },
            "-2147483648"},
        // -2^63 has no positive counterpart in 64 bits; all 19 digits must still appear, where a
        // pass through a Double would lose the last ones.
        IntegerTextCase{
            "SmallestInt64", Fmt::English, kLoc, 0,
            [](int32_t w, uint8_t f) { return IntegerToText(std::numeric_limits<int64_t>::min(), w, f); },
            "-9,223,372,036,854,775,808"},
        IntegerTextCase{"ByteWidth", Fmt::English, kLoc, 5,
                        [](int32_t w, uint8_t f) { return ByteToText(uint8_t{255}, w, f); }, "  255"},
        IntegerTextCase{"WordGroups", Fmt::English, kLoc, 0,
                        [](int32_t w, uint8_t f) { return WordToText(uint16_t{65535}, w, f); }, "65,535"},
        IntegerTextCase{"ZeroIsPlain", Fmt::German, kLoc, 0,
                        [](int32_t w, uint8_t f) { return IntegerToText(int32_t{0}, w, f); }, "0"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Text to real ---------------------------------------------------------------------------------

struct RealReadCase
{
    // Unique within the suite; it becomes the gtest case name.
    const char *name;
    Fmt fmt;
    uint8_t flags;
    // UTF-8 text. Non-ASCII separators are given as escaped bytes, and the split string literals
    // keep the hex escape from swallowing the digits that follow.
    const char *text;
    double expected; // the default -1.0 where the text is refused
};

// -1.0 is the value the readers return for refused text. No accepted row in the table expects
// -1.0, so a refusal can never pass as a successful read.
constexpr double kDefault = -1.0;

class TextToRealTable : public ::testing::TestWithParam<RealReadCase>
{
};

TEST_P(TextToRealTable, ReadsOrYieldsDefault)
{
    const RealReadCase &c = GetParam();
    const FormatGuard guard(c.fmt);
    // Converted once so that both readers get the same QString.
    const QString text = QString::fromUtf8(c.text);
    // Exact: each expected value is the Double nearest the decimal number written in the text.
    EXPECT_EQ(TextToExtended(text, c.flags, kDefault), c.expected)
        << c.name << " in " << fmtName(c.fmt) << ": '" << c.text << "'";
    // TextToDouble must agree with TextToExtended on every row, refusals included, so the same
    // expected value serves both.
    EXPECT_EQ(TextToDouble(text, c.flags, kDefault), c.expected) << c.name;
}

// A locale row is read with the separators of its Fmt. The invariant rows show that "." is the
// only point and that grouping, hex, blanks after the number and words such as "nan" all give the
// default.
INSTANTIATE_TEST_SUITE_P(
    Shared, TextToRealTable,
    ::testing::Values(
        // Locale form reads the thousand separators where the locale writes them (after one to
        // three digits, then between groups of three); the invariant form refuses them.
        RealReadCase{"EnglishGrouped", Fmt::English, kLoc, "1,234.5", 1234.5},
        RealReadCase{"EnglishTwoGroups", Fmt::English, kLoc, "12,345,678.25", 12345678.25},
        RealReadCase{"InvariantRefusesGrouping", Fmt::English, kInv, "1,234.5", kDefault},
        RealReadCase{"GermanGrouped", Fmt::German, kLoc, "1.234,5", 1234.5},
        RealReadCase{"FrenchGrouped", Fmt::French, kLoc,
                     "12\xE2\x80\xAF"
                     "345,5",
                     12345.5},
        RealReadCase{"SwissGrouped", Fmt::Swiss, kLoc,
                     "12\xE2\x80\x99"
                     "345.5",
                     12345.5},
        // A separator that groups no three digits makes the text no number: read as if it were
        // not there it would give a value ten or a hundred times too large ("12,5" as 125).
        RealReadCase{"EnglishCommaBeforeTwoDigits", Fmt::English, kLoc, "12,5", kDefault},
        RealReadCase{"EnglishCommaBeforeFourDigits", Fmt::English, kLoc, "1,2345", kDefault},
        RealReadCase{"EnglishFourDigitsBeforeGroup", Fmt::English, kLoc, "1234,567", kDefault},
        RealReadCase{"EnglishShortInnerGroup", Fmt::English, kLoc, "1,23,456", kDefault},
        RealReadCase{"EnglishLeadingSeparator", Fmt::English, kLoc, ",123", kDefault},
        RealReadCase{"EnglishTrailingSeparator", Fmt::English, kLoc, "123,", kDefault},
        RealReadCase{"EnglishSeparatorInFraction", Fmt::English, kLoc, "0.123,456", kDefault},
        RealReadCase{"EnglishSeparatorInExponent", Fmt::English, kLoc, "1e1,000", kDefault},
        RealReadCase{"GroupPositionsChecked", Fmt::English, kLoc, "1,2,3", kDefault},
        // In German "." groups: "0.5" and "12.5" group no three digits.
        RealReadCase{"GermanPointBeforeOneDigit", Fmt::German, kLoc, "0.5", kDefault},
        RealReadCase{"GermanPointBeforeTwoDigits", Fmt::German, kLoc, "12.50", kDefault},
        // French has no "." at all, Swiss German no ",".
        RealReadCase{"FrenchPoint", Fmt::French, kLoc, "12.5", kDefault},
        RealReadCase{"SwissComma", Fmt::Swiss, kLoc, "12,5", kDefault},
        RealReadCase{"InvariantIgnoresLocale", Fmt::German, kInv, "0.5", 0.5},
        // With "," as both separators a "," that groups no three digits is the decimal separator.
        RealReadCase{"CoincidingReadsDecimal", Fmt::CommaBoth, kLoc, "1,5", 1.5},
        RealReadCase{"CoincidingRefusesPoint", Fmt::CommaBoth, kLoc, "1.5", kDefault},
        RealReadCase{"LeadingBlanksAndExponent", Fmt::English, kInv, "  -1.5e3", -1500.0},
        RealReadCase{"CapitalExponentSigned", Fmt::English, kInv, "25E-1", 2.5},
        RealReadCase{"InvariantRefusesTrailingBlank", Fmt::English, kInv, "1.5 ", kDefault},
        RealReadCase{"LocaleAllowsBlanksAround", Fmt::English, kLoc, " 1.5 ", 1.5},
        RealReadCase{"LocaleExponent", Fmt::German, kLoc, "2,5e2", 250.0},
        RealReadCase{"FractionWithoutInteger", Fmt::English, kInv, "+.5", 0.5},
        RealReadCase{"IntegerWithPoint", Fmt::English, kInv, "5.", 5.0},
        RealReadCase{"Empty", Fmt::English, kInv, "", kDefault},
        RealReadCase{"BlanksOnly", Fmt::English, kLoc, "   ", kDefault},
        RealReadCase{"PointOnly", Fmt::English, kInv, ".", kDefault},
        RealReadCase{"SignOnly", Fmt::English, kInv, "-", kDefault},
        RealReadCase{"ExponentWithoutDigits", Fmt::English, kInv, "1e+", kDefault},
        RealReadCase{"TwoPoints", Fmt::English, kInv, "1.2.3", kDefault},
        RealReadCase{"Hexadecimal", Fmt::English, kInv, "0x10", kDefault},
        RealReadCase{"TextAfterNumber", Fmt::English, kLoc, "12kW", kDefault},
        // Digits of other scripts are not decimal digits here (U+FF11 is a full-width 1).
        RealReadCase{"FullWidthDigit", Fmt::English, kInv, "\xEF\xBC\x91", kDefault},
        RealReadCase{"NaN", Fmt::English, kInv, "nan", kDefault},
        RealReadCase{"Infinity", Fmt::English, kInv, "inf", kDefault},
        RealReadCase{"NegativeInfinityWord", Fmt::English, kLoc, "-Infinity", kDefault},
        RealReadCase{"LocaleNaN", Fmt::German, kLoc, "NaN", kDefault},
        // The largest Double is 1.7976931348623157e308: 1e309 lies beyond it.
        RealReadCase{"AboveDoubleRange", Fmt::English, kInv, "1e309", kDefault},
        RealReadCase{"LargestDouble", Fmt::English, kInv, "1.7976931348623157e308",
                     std::numeric_limits<double>::max()},
        // The smallest subnormal is 4.9e-324; 1e-400 can only be held as zero.
        RealReadCase{"BelowDoubleRange", Fmt::English, kInv, "1e-400", kDefault},
        RealReadCase{"SmallestSubnormal", Fmt::English, kInv, "4.9e-324",
                     std::numeric_limits<double>::denorm_min()},
        RealReadCase{"ZeroWithHugeExponent", Fmt::English, kInv, "0e99999", 0.0}),
    [](const auto &info) { return std::string(info.param.name); });

// Each row is read into a float with locale flags under the English format. A refusal returns the
// -1.0F default, and any text that would overflow, underflow to zero from a nonzero value, or is
// not a number gives that default. "0" itself is accepted and gives 0.0F, not the default.
TEST(TextToSingle, RefusesWhatASingleCannotHold)
{
    const FormatGuard guard(Fmt::English);
    // A plain row type: the loop below gives this test the per-row traces that the parameterized
    // suites get from their names.
    struct Row
    {
        const char *text;
        float expected;
    };
    // The largest Single is about 3.4028e38; 1e39 would become infinity and 1e-50 zero.
    const std::vector<Row> rows = {{"0.1", 0.1F},          {"3.4e38", 3.4e38F}, {"1e39", -1.0F},
                                   {"-1e39", -1.0F},       {"1e-50", -1.0F},    {"0", 0.0F},
                                   {"1,000.25", 1000.25F}, {"nan", -1.0F}};
    // SCOPED_TRACE adds the row's text to any failure inside the loop body, because the EXPECT
    // itself carries no row name.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TextToSingle(QString::fromUtf8(row.text), kLoc, -1.0F), row.expected);
    }
}

// --- Text to integer ------------------------------------------------------------------------------

enum class IntReader { Integer, Int64, Word };

// One table for three readers; reader picks which one a row calls.
struct IntReadCase
{
    const char *name;
    IntReader reader;
    Fmt fmt;
    uint8_t flags;
    const char *text;
    // Widened to int64_t so that one field can hold every result of TextToInteger, TextToInt64 and
    // TextToWord.
    int64_t expected; // the default 77 where the text is refused
};

// 77 is accepted by every reader and appears as no expected value of an accepted row, so a row
// that wrongly refuses cannot pass by chance.
constexpr int32_t kIntDefault = 77;

// Dispatches to the chosen reader and widens its result to int64_t for comparison. The Word reader
// gets the default as a uint16_t, so 77 comes back as 77.
int64_t readWith(IntReader reader, const QString &text, uint8_t flags)
{
    switch (reader) {
    case IntReader::Integer:
        return TextToInteger(text, kIntDefault, flags);
    case IntReader::Int64:
        return TextToInt64(text, kIntDefault, flags);
    case IntReader::Word:
        return TextToWord(text, uint16_t{kIntDefault}, flags);
    }
    // Reached only for a value outside IntReader. The number matches no row, so such a value would
    // fail the test.
    return -999;
}

class TextToIntegerTable : public ::testing::TestWithParam<IntReadCase>
{
};

TEST_P(TextToIntegerTable, ReadsOrYieldsDefault)
{
    const IntReadCase &c = GetParam();
    const FormatGuard guard(c.fmt);
    // The reader runs inside the guard's scope, so locale rows see their own thousand separator.
    EXPECT_EQ(readWith(c.reader, QString::fromUtf8(c.text), c.flags), c.expected)
        << c.name << " in " << fmtName(c.fmt) << ": '" << c.text << "'";
}

// Hexadecimal needs a "$" prefix (a bare "FF" is refused) and keeps its sign. Overflow against
// each reader's own range gives the default rather than a wrapped value, and a thousand separator
// is accepted only in locale form and only before groups of exactly three digits.
INSTANTIATE_TEST_SUITE_P(
    Shared, TextToIntegerTable,
    ::testing::Values(
        IntReadCase{"LeadingBlanksAndSign", IntReader::Integer, Fmt::English, kInv, "  -42", -42},
        IntReadCase{"PlusSign", IntReader::Integer, Fmt::English, kInv, "+7", 7},
        IntReadCase{"TrailingBlankRefused", IntReader::Integer, Fmt::English, kInv, "42 ", kIntDefault},
        IntReadCase{"TrailingBlankRefusedInLocale", IntReader::Integer, Fmt::English, kLoc, "42 ",
                    kIntDefault},
        IntReadCase{"Hexadecimal", IntReader::Integer, Fmt::English, kInv, "$FF", 255},
        IntReadCase{"NegativeHexadecimal", IntReader::Integer, Fmt::English, kInv, "-$10", -16},
        IntReadCase{"HexLowerCase", IntReader::Integer, Fmt::English, kInv, "$7fffffff", 2147483647},
        // $80000000 = 2^31, one above the largest Integer.
        IntReadCase{"HexOverflow", IntReader::Integer, Fmt::English, kInv, "$80000000", kIntDefault},
        IntReadCase{"DollarOnly", IntReader::Integer, Fmt::English, kInv, "$", kIntDefault},
        IntReadCase{"HexDigitWithoutDollar", IntReader::Integer, Fmt::English, kInv, "FF", kIntDefault},
        IntReadCase{"LargestInteger", IntReader::Integer, Fmt::English, kInv, "2147483647", 2147483647},
        IntReadCase{"AboveLargest", IntReader::Integer, Fmt::English, kInv, "2147483648", kIntDefault},
        IntReadCase{"SmallestInteger", IntReader::Integer, Fmt::English, kInv, "-2147483648", -2147483648LL},
        IntReadCase{"BelowSmallest", IntReader::Integer, Fmt::English, kInv, "-2147483649", kIntDefault},
        IntReadCase{"Beyond64Bits", IntReader::Integer, Fmt::English, kLoc, "99999999999999999999",
                    kIntDefault},
        IntReadCase{"InvariantRefusesGrouping", IntReader::Integer, Fmt::English, kInv, "1,000", kIntDefault},
        IntReadCase{"EnglishGrouping", IntReader::Integer, Fmt::English, kLoc, "1,000", 1000},
        IntReadCase{"GermanGrouping", IntReader::Integer, Fmt::German, kLoc, "1.000", 1000},
        IntReadCase{"GroupOfFourRefused", IntReader::Integer, Fmt::English, kLoc, "1,0000", kIntDefault},
        IntReadCase{"GroupOfTwoRefused", IntReader::Integer, Fmt::English, kLoc, "10,00", kIntDefault},
        IntReadCase{"DecimalRefused", IntReader::Integer, Fmt::English, kInv, "1.5", kIntDefault},
        IntReadCase{"Empty", IntReader::Integer, Fmt::English, kLoc, "", kIntDefault},
        IntReadCase{"SignOnly", IntReader::Integer, Fmt::English, kInv, "-", kIntDefault},
        // 5,000,000,000 would wrap to 705,032,704 in 32 bits (5e9 - 2^32); it is refused instead.
        IntReadCase{"Int64BeyondResult", IntReader::Int64, Fmt::English, kLoc, "5,000,000,000", kIntDefault},
        IntReadCase{"Int64SmallestGrouped", IntReader::Int64, Fmt::English, kLoc, "-2,147,483,648",
                    -2147483648LL},
        IntReadCase{"Int64Invariant", IntReader::Int64, Fmt::English, kInv, "123456", 123456},
        IntReadCase{"WordLargest", IntReader::Word, Fmt::English, kInv, "65535", 65535},
        // 70000 would be 4464 cut to 16 bits (70000 - 65536); -1 would be 65535.
        IntReadCase{"WordAboveRange", IntReader::Word, Fmt::English, kInv, "70000", kIntDefault},
        IntReadCase{"WordNegative", IntReader::Word, Fmt::English, kInv, "-1", kIntDefault},
        IntReadCase{"WordGrouped", IntReader::Word, Fmt::English, kLoc, "1,024", 1024},
        IntReadCase{"WordHex", IntReader::Word, Fmt::English, kInv, "$FFFF", 65535}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Locale text helpers --------------------------------------------------------------------------

TEST(LocaleTextHelpers, RemoveAndReplaceTheRunTimeSeparators)
{
    // Each row gives the text, the text with the locale's thousand separators removed, and the
    // text with those removed and the decimal separator turned into ".".
    struct Row
    {
        Fmt fmt;
        const char *text;
        const char *withoutThousands;
        const char *invariant;
    };
    // CommaBoth shows that when both separators are ",", every "," is taken as a thousand
    // separator by these helpers, so "1,234,5" loses all of them.
    const std::vector<Row> rows = {
        {Fmt::English, "1,234.5", "1234.5", "1234.5"},
        {Fmt::German, "1.234,5", "1234,5", "1234.5"},
        // A text already in invariant form loses its point in German: "." is a thousand separator.
        {Fmt::German, "0.5", "05", "05"},
        {Fmt::CommaBoth, "1,234,5", "12345", "12345"},
    };
    // The guard is built inside the loop, so each row's format is put back at the end of its own
    // iteration before the next row sets its own.
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(fmtName(row.fmt)) + " " + row.text);
        const FormatGuard guard(row.fmt);
        EXPECT_EQ(RemoveThousandSeparators(QString::fromUtf8(row.text)),
                  QString::fromUtf8(row.withoutThousands));
        EXPECT_EQ(LocalNumberToInvariant(QString::fromUtf8(row.text)), QString::fromUtf8(row.invariant));
    }
}

// Shows that an explicit separator override lasts only until the next SetNumberLocale call. With
// "," as both separators, 1000.0 to one decimal is "1,000,0"; after German is set, the separators
// are ',' and '.', and the same call gives "1.000,0". The guard still restores the English format
// with its original separators when the test ends.
TEST(NumberFormat, LocaleReplacesOverriddenSeparators)
{
    const FormatGuard guard(Fmt::CommaBoth);
    EXPECT_EQ(FloatToText(0, 1, kLoc, 1000.0), QStringLiteral("1,000,0"));
    // Setting a locale again brings its own separators back.
    SetNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NumberDecimalSeparator(), QChar(u','));
    EXPECT_EQ(NumberThousandSeparator(), QChar(u'.'));
    EXPECT_EQ(FloatToText(0, 1, kLoc, 1000.0), QStringLiteral("1.000,0"));
}

// A null QChar as the thousand separator turns grouping off in both directions: writing inserts
// none, "1234.5" is read normally, and "1,234" is not a number, so the -1 default comes back.
TEST(NumberFormat, NullThousandSeparatorGroupsNothing)
{
    const FormatGuard guard(Fmt::English);
    SetNumberSeparators(u'.', QChar());
    EXPECT_EQ(FloatToText(0, 2, kLoc, 1234567.5), QStringLiteral("1234567.50"));
    EXPECT_EQ(TextToDouble(QStringLiteral("1234.5"), kLoc, -1.0), 1234.5);
    EXPECT_EQ(TextToInteger(QStringLiteral("1,234"), -1, kLoc), -1);
}

// --- Token routines -------------------------------------------------------------------------------

TEST(SplitAtIndex, CutsTheHeadOff)
{
    // Each row holds the input text, the count and the expected head and remainder.
    struct Row
    {
        const char *text;
        int32_t count;
        const char *head;
        const char *rest;
    };
    // A count past the end takes all the text and leaves an empty remainder. A count of zero or
    // below takes nothing and leaves the text as it was.
    const std::vector<Row> rows = {
        {"abcdef", 2, "ab", "cdef"}, {"abc", 3, "abc", ""},  {"abc", 5, "abc", ""},
        {"abc", 0, "", "abc"},       {"abc", -1, "", "abc"}, {"", 3, "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " / " + std::to_string(row.count));
        QString s = QString::fromUtf8(row.text);
        // Starts non-empty so the checks show that SplitAtIndex always overwrites the head, even
        // when it is to be empty.
        QString head = QStringLiteral("stale");
        // Both arguments are changed in place: s loses the head, and head receives it.
        SplitAtIndex(s, row.count, head);
        EXPECT_EQ(head, QString::fromUtf8(row.head));
        EXPECT_EQ(s, QString::fromUtf8(row.rest));
    }
}

// The separator goes in only when s already has text. An empty item after text still gets one, so
// "a" plus "" is "a, ".
TEST(AppendWithSeparator, SeparatesOnlyAfterText)
{
    struct Row
    {
        const char *s;
        const char *item;
        const char *expected;
    };
    // Each row gives s, the item and the expected result.
    const std::vector<Row> rows = {{"", "a", "a"}, {"a", "b", "a, b"}, {"a", "", "a, "}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.s) + " + " + row.item);
        QString s = QString::fromUtf8(row.s);
        AppendWithSeparator(s, QString::fromUtf8(row.item), QStringLiteral(", "));
        EXPECT_EQ(s, QString::fromUtf8(row.expected));
    }
}

// One ExtractToken call: the token before the first delimiter is cut off and s keeps what follows
// the delimiter.
struct TokenCase
{
    const char *name;
    const char *delim;
    const char *text;
    // With trim on, blanks and control characters are stripped from both the token and the rest. A
    // delimiter that is itself a blank survives this trimming (see the last two rows).
    bool trim;
    // ExtractToken's return value: false when no delimiter is found or the delimiter is empty.
    bool ok;
    const char *token;
    const char *rest;
};

class ExtractTokenTable : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(ExtractTokenTable, CutsTheNextToken)
{
    const TokenCase &c = GetParam();
    QString s = QString::fromUtf8(c.text);
    // Starts non-empty so the failing rows show that the token is cleared rather than left as it
    // was.
    QString token = QStringLiteral("stale");
    EXPECT_EQ(ExtractToken(QString::fromUtf8(c.delim), s, token, c.trim), c.ok) << c.name;
    EXPECT_EQ(token, QString::fromUtf8(c.token)) << c.name;
    EXPECT_EQ(s, QString::fromUtf8(c.rest)) << c.name;
}

// On failure the token is empty and s keeps the whole text, trimmed if trim is on. Matching is
// case-sensitive, and a delimiter of more than one character is matched whole at its first
// occurrence.
INSTANTIATE_TEST_SUITE_P(
    Shared, ExtractTokenTable,
    ::testing::Values(TokenCase{"KeyValueTrimmed", "=", "  KEY = VALUE  ", true, true, "KEY", "VALUE"},
                      TokenCase{"KeyValueUntrimmed", "=", "  KEY = VALUE  ", false, true, "  KEY ",
                                " VALUE  "},
                      TokenCase{"ControlCharactersTrimmed", "=", "\tA\r=\tB\r\n", true, true, "A", "B"},
                      TokenCase{"StartsWithDelimiter", "=", "=x", true, true, "", "x"},
                      TokenCase{"MultiCharacterDelimiter", "::", "a::b::c", false, true, "a", "b::c"},
                      // A missing delimiter still leaves the trimmed text.
                      TokenCase{"NoDelimiter", "=", "  NOEQUALS  ", true, false, "", "NOEQUALS"},
                      TokenCase{"CaseSensitive", "X", "axb", false, false, "", "axb"},
                      // An empty delimiter would match everywhere without consuming anything.
                      TokenCase{"EmptyDelimiter", "", "abc", true, false, "", "abc"},
                      // A blank delimiter at the front is not trimmed away.
                      TokenCase{"BlankDelimiterKept", " ", " a b", true, true, "", "a b"},
                      // ... and neither is one at the end.
                      TokenCase{"BlankDelimiterAtEnd", " ", "a ", true, true, "a", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// One SplitToArray call: items are cut off at each delimiter, and the flags decide what happens to
// the piece after the last delimiter.
struct SplitCase
{
    const char *name;
    const char *delim;
    const char *text;
    // A combination of kSplitKeepRemainder, kSplitSkipEmpty and kSplitTrim. Without the keep flag,
    // the piece after the last delimiter stays in the text and is not added as an item.
    uint8_t flags;
    bool ok;
    std::vector<const char *> items;
    const char *rest;
};

class SplitToArrayTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitToArrayTable, CollectsItems)
{
    const SplitCase &c = GetParam();
    QString s = QString::fromUtf8(c.text);
    // Starts with one item, so the checks show that SplitToArray clears the array before filling
    // it.
    TKvsStringArray items{QStringLiteral("stale")};
    EXPECT_EQ(SplitToArray(QString::fromUtf8(c.delim), s, items, c.flags), c.ok) << c.name;
    QStringList expected;
    for (const char *item : c.items) {
        expected.append(QString::fromUtf8(item));
    }
    // On a mismatch the items are joined with "|" for the message, so empty items still show up as
    // "||".
    EXPECT_EQ(items, expected) << c.name << ": got '" << items.join(u'|').toStdString() << "'";
    EXPECT_EQ(s, QString::fromUtf8(c.rest)) << c.name;
}

// Short names that keep each flag combination on one table line.
constexpr uint8_t kKeep = kSplitKeepRemainder;
constexpr uint8_t kSkip = kSplitSkipEmpty;
constexpr uint8_t kTrim = kSplitTrim;

// ok is false when no item comes out: no delimiter without the keep flag, or empty text whose
// only, empty, item is skipped. In ClosedList the ";" is no delimiter, so "3;" stays in the text
// as the remainder.
INSTANTIATE_TEST_SUITE_P(
    Shared, SplitToArrayTable,
    ::testing::Values(
        SplitCase{"RemainderLeftInText", ",", "a,,b", 0, true, {"a", ""}, "b"},
        SplitCase{"RemainderKept", ",", "a,,b", kKeep, true, {"a", "", "b"}, ""},
        SplitCase{"EmptiesSkipped", ",", "a,,b", kKeep | kSkip, true, {"a", "b"}, ""},
        SplitCase{"NoDelimiter", ",", "abc", 0, false, {}, "abc"},
        SplitCase{"NoDelimiterKept", ",", "abc", kKeep, true, {"abc"}, ""},
        SplitCase{"EmptyRemainderKept", ",", "a,", kKeep, true, {"a", ""}, ""},
        SplitCase{"EmptyRemainderSkipped", ",", "a,", kKeep | kSkip, true, {"a"}, ""},
        SplitCase{"EmptyTextKept", ",", "", kKeep, true, {""}, ""},
        SplitCase{"EmptyTextSkipped", ",", "", kKeep | kSkip, false, {}, ""},
        SplitCase{"Trimmed", ",", " a , b ", kKeep | kTrim, true, {"a", "b"}, ""},
        // The list form of a system line: ten values closed by ";".
        SplitCase{"ClosedList", ",", "1,2,3;", 0, true, {"1", "2"}, "3;"},
        SplitCase{"MultiCharacter", "::", "a::b::c", kKeep, true, {"a", "b", "c"}, ""},
        // Blank delimiter: "a b  c" -> "a", "b", "" (between the two blanks), "c".
        SplitCase{"BlankDelimiter", " ", "a b  c", kKeep | kTrim, true, {"a", "b", "", "c"}, ""},
        SplitCase{"BlankDelimiterSkipEmpty", " ", "a b  c", kKeep | kSkip | kTrim, true, {"a", "b", "c"}, ""},
        SplitCase{"EmptyDelimiter", "", "abc", kKeep, true, {"abc"}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Only a dot in the last name counts. Names end at "\" and "/" and also at ":", which is why
// "a.b:c" keeps its dot: the last name is "c". Only the final extension is cut, so "report.tar.gz"
// becomes "report.tar".
TEST(RemoveFileExt, CutsOnlyTheLastNamesExtension)
{
    struct Row
    {
        const char *name;
        const char *expected;
    };
    // Each row gives a path and the same path with its last extension cut.
    const std::vector<Row> rows = {
        {"C:\\dir.old\\name", "C:\\dir.old\\name"},
        {"C:\\dir\\name.pdf", "C:\\dir\\name"},
        {"/home/u/dir.old/name", "/home/u/dir.old/name"},
        {"/home/u/report.tar.gz", "/home/u/report.tar"},
        {"C:name", "C:name"},
        {"a.b:c", "a.b:c"},
        {"noext", "noext"},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RemoveFileExt(QString::fromUtf8(row.name)), QString::fromUtf8(row.expected));
    }
}

// --- DebugOut -------------------------------------------------------------------------------------

QStringList g_captured;

// A message handler is a plain function pointer with no context, so the captured lines go into the
// global list. Each line is stored as category|text so the test can check both.
void captureMessages(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    g_captured.append(QString::fromUtf8(context.category) + u'|' + message);
}

// An empty text sends nothing. Non-empty text is logged under the "vlm.debug" category, and
// exactly one line is expected for the two calls.
TEST(DebugOut, SendsNonEmptyTextUnderItsCategory)
{
    g_captured.clear();
    // The previous handler is saved and put back before the check, so gtest's own output and later
    // tests do not run through the capture.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    DebugOut(QString());
    DebugOut(QStringLiteral("*** feature was already enabled."));
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_captured, QStringList{QStringLiteral("vlm.debug|*** feature was already enabled.")});
}

// --- Small value routines -------------------------------------------------------------------------

TEST(SmallValueRoutines, AnswerTheirTables)
{
    // 256 has a zero low byte: a Word test that narrowed to a Byte would answer False.
    EXPECT_TRUE(WordToBoolean(256));
    // Together with 256 above, these rows show that any nonzero Word or Byte is true and only zero
    // is false.
    EXPECT_FALSE(WordToBoolean(0));
    EXPECT_TRUE(ByteToBoolean(1));
    EXPECT_FALSE(ByteToBoolean(0));

    // Bits 1 and 2 (6) share bit 1 with 2; 4 shares nothing with 2; bit 63 alone is found.
    EXPECT_TRUE(TestBits(6, 2));
    // TestBits is true when the two values share at least one bit: 6 & 2 is 2, while 4 & 2 is 0.
    EXPECT_FALSE(TestBits(4, 2));
    // Only the sign bit is set here, so the test also works on the top bit of a 64-bit value.
    EXPECT_TRUE(TestBits(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()));

    int32_t x = 10;
    // DecBy subtracts in place: 10 - 3 is 7.
    DecBy(x, 3);
    EXPECT_EQ(x, 7);
    x = std::numeric_limits<int32_t>::min();
    // INT32_MIN - 1 gives INT32_MAX, because the subtraction wraps in 32 bits.
    DecBy(x, 1);
    EXPECT_EQ(x, std::numeric_limits<int32_t>::max()); // 32-bit wrap, no trap
}

TEST(CharInByteSet, LooksOnlyAtCodesUpTo255)
{
    // The set is indexed by code: bit 'a' (97) and bit 200, which is U+00C8.
    TKvsByteSet set;
    set.set('a');
    set.set(200);
    struct Row
    {
        char16_t c;
        bool expected;
    };
    // U+0161 has the low byte 0x61 ('a'): a test that cut the code to a byte would find it.
    const std::vector<Row> rows = {{u'a', true}, {u'b', false}, {u'\u00C8', true}, {u'\u0161', false}};
    // Codes above 255 never match, whatever bits are set in the set.
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.c));
        EXPECT_EQ(CharInByteSet(QChar(row.c), set), row.expected);
    }
}

// RoundUpToStep rounds the magnitude of the value up to a multiple of the step and caps the result
// at the magnitude of the limit, for example |-37| = 37 to 40, below 100. RoundDownToStep rounds
// the magnitude down and then raises it to at least the limit, for example 37 to 30, raised to 50.
// A step of zero leaves the magnitude as it is. The result is never negative.
TEST(RoundToStep, RoundsTheMagnitudeAndBoundsIt)
{
    struct Row
    {
        const char *name;
        bool up;
        int32_t value;
        uint8_t step;
        int32_t limit;
        int32_t expected;
    };
    // Each row gives the direction, value, step and limit, and the expected result.
    const std::vector<Row> rows = {
        {"UpToNextTen", true, 37, 10, 100, 40},
        {"UpCappedByLimit", true, 95, 10, 90, 90},     // 100 > 90
        {"UpOfNegativeValue", true, -37, 10, 100, 40}, // |-37| = 37 -> 40
        {"UpNegativeLimit", true, 37, 10, -100, 40},   // limit |-100|
        {"UpAlreadyMultiple", true, 40, 10, 100, 40},
        {"UpStepZero", true, 37, 0, 100, 37},
        {"UpStepZeroCapped", true, 37, 0, 20, 20},
        {"UpLargestStep", true, 1, 255, 1000, 255},
        {"DownOfNegativeValue", false, -37, 10, 0, 30}, // |-37| = 37 -> 30
        {"DownRaisedToLimit", false, 37, 10, 50, 50},   // max(30, 50)
        {"DownStepZero", false, 37, 0, 0, 37},
        // |INT32_MIN| = 2^31 does not fit an Integer: the largest Integer stands for it.
        {"DownSmallestInteger", false, std::numeric_limits<int32_t>::min(), 0, 0,
         std::numeric_limits<int32_t>::max()},
    };
    // The row's direction picks which of the two routines is called.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t got = row.up ? RoundUpToStep(row.value, row.step, row.limit)
                                   : RoundDownToStep(row.value, row.step, row.limit);
        EXPECT_EQ(got, row.expected);
    }
}

// Each row is run through six forms: Integer, Byte and string arrays, and the std::span form of
// the string routines. A swap with an index outside the array, or with both indices the same,
// leaves the array unchanged. Reversal handles empty and one-element arrays.
TEST(ArrayRoutines, ReverseAndSwapInPlace)
{
    struct Row
    {
        const char *name;
        std::vector<int32_t> values;
        int32_t i;
        int32_t j;
        std::vector<int32_t> swapped;
        std::vector<int32_t> reversed;
    };
    const std::vector<Row> rows = {
        {"SwapEnds", {1, 2, 3}, 0, 2, {3, 2, 1}, {3, 2, 1}},
        {"SwapNeighbours", {1, 2, 3, 4}, 2, 1, {1, 3, 2, 4}, {4, 3, 2, 1}},
        {"IndexPastEnd", {1, 2, 3}, 0, 3, {1, 2, 3}, {3, 2, 1}},
        {"NegativeIndex", {1, 2, 3}, -1, 0, {1, 2, 3}, {3, 2, 1}},
        {"SameIndex", {1, 2, 3}, 1, 1, {1, 2, 3}, {3, 2, 1}},
        {"SingleElement", {5}, 0, 0, {5}, {5}},
        {"Empty", {}, 0, 1, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int32_t> ints = row.values;
        SwapIntegers(ints, row.i, row.j);
        EXPECT_EQ(ints, row.swapped);
        ints = row.values;
        ReverseIntegerArray(ints);
        EXPECT_EQ(ints, row.reversed);

        // The byte and string forms follow the same rules; compare through the integer values.
        std::vector<uint8_t> bytes(row.values.begin(), row.values.end());
        // All row values are between 1 and 5, so they survive the narrowing to bytes and back
        // without change.
        SwapBytes(bytes, row.i, row.j);
        EXPECT_EQ(std::vector<int32_t>(bytes.begin(), bytes.end()), row.swapped);
        bytes.assign(row.values.begin(), row.values.end());
        ReverseByteArray(bytes);
        EXPECT_EQ(std::vector<int32_t>(bytes.begin(), bytes.end()), row.reversed);

        // Turns an Integer row into decimal strings, so the string forms can be compared against
        // the same expected rows.
        const auto toStrings = [](const std::vector<int32_t> &v) {
            TKvsStringArray out;
            for (const int32_t n : v) {
                out.append(QString::number(n));
            }
            return out;
        };
        TKvsStringArray list = toStrings(row.values);
        SwapStrings(list, row.i, row.j);
        EXPECT_EQ(list, toStrings(row.swapped));
        list = toStrings(row.values);
        ReverseStringArray(list);
        EXPECT_EQ(list, toStrings(row.reversed));
        // Kept so that both string forms below start from the same values.
        const TKvsStringArray original = toStrings(row.values);
        std::vector<QString> strings(original.begin(), original.end());
        // The span overloads change the elements of the vector in place; the results are copied
        // into a TKvsStringArray for comparison.
        SwapStrings(std::span<QString>(strings), row.i, row.j);
        EXPECT_EQ(TKvsStringArray(strings.begin(), strings.end()), toStrings(row.swapped));
        strings.assign(original.begin(), original.end());
        ReverseStringArray(std::span<QString>(strings));
        EXPECT_EQ(TKvsStringArray(strings.begin(), strings.end()), toStrings(row.reversed));
    }
}

} // namespace

namespace {

// Invariant numbers are read with a shortcut for plain decimals; it must give the very double
// the general reader gives, for every length of digits and every place of the point (seeded, so
// a failure repeats).
TEST(InvariantNumberReading, PlainDecimalsGiveTheSameDoubleAsTheGeneralReader)
{
    // std::mt19937_64 gives the same sequence for a given seed on every conforming implementation,
    // which is what makes a failing text repeat.
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 1 to 24 digits. That goes past the 17 significant digits a Double can
        // tell apart, so the rounding of long digit strings is tested too.
        const int length = 1 + static_cast<int>(random() % 24);
        // About one text in four gets a leading minus.
        std::string text = (random() % 4 == 0) ? "-" : "";
        // The point goes before digit point. A point of 0 or of length puts none in, because the
        // loop never places a point before the first digit or after the last one. For example,
        // length 3 and point 1 give "d.dd".
        const int point = static_cast<int>(random() % static_cast<uint64_t>(length + 1));
        for (int d = 0; d < length; ++d) {
            if (d == point && d != 0)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        double expected = 0.0;
        // from_chars in its default general format gives the correctly rounded Double, so it
        // serves as the reference reader.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(ec, std::errc()) << text;
        // The invariant reader is called with a -1.0 default. Every generated text is a valid
        // plain decimal, so any refusal shows up as a mismatch.
        const double read = TextToExtended(QString::fromLatin1(text.c_str()), kNumberInvariant, -1.0);
        // The bit patterns are compared, not the values, so a -0.0 from a text such as "-0.0" must
        // keep its sign. An EXPECT_EQ on doubles would treat -0.0 and 0.0 as equal.
        ASSERT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(expected)) << text;
        // ReadInvariantNumber is checked the same way, bit for bit, on the same text.
        ASSERT_EQ(std::bit_cast<uint64_t>(ReadInvariantNumber(QString::fromLatin1(text.c_str()), -1.0)),
                  std::bit_cast<uint64_t>(expected))
            << text;
    }
}

} // namespace
