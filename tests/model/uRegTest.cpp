/*
 * Checks the settings store TReg and its base TCustomRegistry against INI files in temporary
 * folders. The RegistryStore fixture points TCustomRegistry's store folders at two temporary
 * directories, sets an English number locale and gives m_reg the setup key path. The tests then
 * write and read through TReg and check the results in three ways: by reading the file directly
 * with QSettings, by reading its raw bytes, or by calling stat on it. Parameter tables cover how
 * booleans and integers are parsed and clamped, how key paths may be spelled, the file's
 * permissions, and the single warning when the file cannot be written. Later tests check that file
 * writes wait for the end of an update or a batch. Tests that expect the warning register it on a
 * FakeMessageService and count how many messages it has shown.
 */
#include "uReg.h"

#include <cstdint>
#include <limits>
#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "FakeMessageService.h"
#include "KvsShared.h"

namespace {

using testsupport::PrintTo;

// The key path that most stores here share. Its backslash-separated parts become nested groups
// under SOFTWARE in the file, as MapsKeyPathToSettingsGroups checks.
const QString kSetupPath = QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP");
// A marker default that no stored value equals. When a read returns it, the value was missing or
// was not text; as an expected stored value it means nothing was written.
const QString kDefaultText = QStringLiteral("<default>");

// Every test gets its own settings folders (user and system scope) and an English number locale,
// so that a locale-formatted integer would show its thousand separator.
class RegistryStore : public ::testing::Test
{
protected:
    // Runs before every test, so each test starts with empty settings folders and a store on
    // kSetupPath.
    void SetUp() override
    {
        // ASSERT_TRUE in SetUp stops the test if either temporary folder could not be made, before
        // any store is pointed at it.
        ASSERT_TRUE(m_userDir.isValid());
        ASSERT_TRUE(m_systemDir.isValid());
        // Sets the user and system folders that every TReg in the process uses. BatchEnd calls
        // this again after SetUp, and m_reg.FileName() then gives a path under the new folder, so
        // the file name follows the folders in force at the time of the call.
        TCustomRegistry::setStoreFolders(m_userDir.path(), m_systemDir.path());
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_reg.SetPath(kSetupPath);
    }

    // Puts the system locale back, so that the English locale from SetUp does not carry over into
    // tests that run later in the same process.
    void TearDown() override { SetNumberLocale(QLocale::system()); }

    // Builds the expected file path from the temporary user folder alone, without asking TReg.
    // rawValue therefore checks the file that TReg ought to use, not whatever TReg reports.
    [[nodiscard]] QString expectedFileName() const
    {
        return m_userDir.filePath(QStringLiteral("KORVANE/VLM.ini"));
    }

    // The settings file's own view of one value, read past TReg: the file of organisation
    // "KORVANE", application "VLM" in the user's settings folder.
    [[nodiscard]] QVariant rawValue(const QString &key) const
    {
        // Keys here use "/" between groups, which is the QSettings separator; TReg's backslash
        // paths end up in this form.
        QSettings file(expectedFileName(), QSettings::IniFormat);
        return file.value(key);
    }

    // Writes bytes straight into the store's file, creating its folder first. Truncate drops any
    // earlier content, so a test can plant lines that QSettings would read as a list or byte
    // array.
    void writeRawFile(const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(m_reg.FileName()).absolutePath());
        QFile file(m_reg.FileName());
        // ASSERT_TRUE in a void helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir m_userDir;
    QTemporaryDir m_systemDir;
    // The store under test. Tests make further TReg objects on the same folders to check what
    // different stores share.
    TReg m_reg;
};

// --- Booleans ----------------------------------------------------------------------------------

struct BooleanCase
{
    const char *name;
    std::optional<QString> stored; // nothing: the value is missing
    std::optional<bool> expected;  // nothing: the caller's default comes back
};

// Combines the fixture with a BooleanCase parameter; every table row runs in a fresh fixture.
class BooleanRead : public RegistryStore, public ::testing::WithParamInterface<BooleanCase>
{
};

// The rule the table checks: integer text of one or more reads as true, and zero or below reads as
// false. Any text that is not an integer gives the caller's default.
TEST_P(BooleanRead, IsOneOrMoreForTrueAndDefaultForNoNumber)
{
    const BooleanCase &c = GetParam();
    if (c.stored) {
        // The value is written as text with WriteString, so the read goes through the boolean
        // parser, not through a value that WriteBoolean produced.
        m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("L2"), *c.stored);
    }
    // Both defaults, so that a default answer cannot pass for a parsed one.
    for (const bool defaultValue : {false, true}) {
        SCOPED_TRACE(defaultValue ? "default true" : "default false");
        // value_or makes an empty expectation equal the default passed in. For example, "yes" must
        // give false on the first pass and true on the second.
        EXPECT_EQ(m_reg.ReadBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L2"), defaultValue),
                  c.expected.value_or(defaultValue))
            << c.name;
    }
}

// Worked cases: "2" is at least one, so true; "-1" is below one, so false; "  1" passes because
// leading blanks are accepted, while "1 " fails the integer syntax. The lambda turns each case
// name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, BooleanRead,
    ::testing::Values(BooleanCase{"One", QStringLiteral("1"), true},
                      BooleanCase{"TwoIsTrue", QStringLiteral("2"), true},
                      BooleanCase{"Zero", QStringLiteral("0"), false},
                      BooleanCase{"NegativeIsFalse", QStringLiteral("-1"), false},
                      BooleanCase{"WordIsNoNumber", QStringLiteral("yes"), std::nullopt},
                      BooleanCase{"TrueWordIsNoNumber", QStringLiteral("true"), std::nullopt},
                      BooleanCase{"EmptyText", QString(), std::nullopt},
                      BooleanCase{"LeadingBlanksAllowed", QStringLiteral("  1"), true},
                      BooleanCase{"TrailingBlankRefused", QStringLiteral("1 "), std::nullopt},
                      BooleanCase{"HexadecimalOne", QStringLiteral("$1"), true},
                      BooleanCase{"Missing", std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// WriteBoolean must store the text "1" or "0", seen through ReadString, and the settings-struct
// overload of ReadBoolean must read it back.
TEST_F(RegistryStore, WritesBooleansAsOneAndZeroText)
{
    const struct
    {
        bool value;
        const char *text;
    } rows[] = {{true, "1"}, {false, "0"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        m_reg.WriteBoolean(QStringLiteral("PRG"), QStringLiteral("G1"), row.value);
        EXPECT_EQ(m_reg.ReadString(QStringLiteral("PRG"), QStringLiteral("G1"), kDefaultText),
                  QString::fromLatin1(row.text));
        // The default is the opposite of the written value, so only a real read of the stored text
        // can pass.
        const TKeyValueSettings_Boolean settings{.DefaultValue = !row.value, .KeyName = QStringLiteral("G1")};
        EXPECT_EQ(m_reg.ReadBoolean(QStringLiteral("PRG"), settings), row.value);
    }
}

// --- Integers ----------------------------------------------------------------------------------

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
// Bounds of a 32-bit integer, used so that clamping cannot hide an overflow or the smallest value.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// One row of the integer table. The expected value must come out of all three reads in
// IntegerRead.
struct IntegerCase
{
    const char *name;
    std::optional<QString> stored;
    int32_t defaultValue;
    int32_t minValue;
    int32_t maxValue;
    int32_t expected;
};

class IntegerRead : public RegistryStore, public ::testing::WithParamInterface<IntegerCase>
{
};

// Three ways of reading the same key must agree: explicit limits, the settings struct, and the
// text form.
TEST_P(IntegerRead, ClampsTheValueOrTheDefault)
{
    const IntegerCase &c = GetParam();
    if (c.stored) {
        m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), *c.stored);
    }
    // Limits apply to a parsed value and to the default alike. In NotANumberGivesDefault, "12a"
    // does not parse, and the default 5 lies inside 1..10, so 5 comes back.
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("PROGRAM"), QStringLiteral("CS"), c.defaultValue, c.minValue,
                                c.maxValue),
              c.expected)
        << c.name;
    const TKeyValueSettings_Integer settings{.DefaultValue = c.defaultValue,
                                             .MinValue = c.minValue,
                                             .MaxValue = c.maxValue,
                                             .KeyName = QStringLiteral("CS")};
    // The struct overload must clamp exactly as the explicit-argument overload does.
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("PROGRAM"), settings), c.expected) << c.name;
    // The text form is the invariant decimal text: no thousand separator in an English locale.
    EXPECT_EQ(m_reg.ReadIntegerAsString(QStringLiteral("PROGRAM"), settings),
              QString::fromStdString(std::to_string(c.expected)))
        << c.name;
}

// Text that is not a plain integer gives the default, whether it has a trailing letter, a decimal
// point or a thousands separator. In GroupedRefused, "8,760" gives the default 2, even though 8760
// would lie inside 0..10000.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerRead,
    ::testing::Values(
        // The default is clamped too: missing value, default 0, limits 1..10 gives 1.
        IntegerCase{"MissingDefaultClamped", std::nullopt, 0, 1, 10, 1},
        IntegerCase{"AboveMaximum", QStringLiteral("99"), 0, 1, 10, 10},
        IntegerCase{"BelowMinimum", QStringLiteral("-5"), 0, 1, 10, 1},
        IntegerCase{"Inside", QStringLiteral("7"), 0, 1, 10, 7},
        IntegerCase{"NotANumberGivesDefault", QStringLiteral("12a"), 5, 1, 10, 5},
        IntegerCase{"DecimalPointRefused", QStringLiteral("3.0"), 4, 1, 10, 4},
        IntegerCase{"GroupedRefused", QStringLiteral("8,760"), 2, 0, 10000, 2},
        IntegerCase{"LargeStaysUngrouped", QStringLiteral("8760"), 0, 0, 10000, 8760},
        // 2^31 does not fit 32 bits: the default, not a wrapped negative number.
        IntegerCase{"OverflowGivesDefault", QStringLiteral("2147483648"), 3, kIntMin, kIntMax, 3},
        IntegerCase{"SmallestInteger", QStringLiteral("-2147483648"), 0, kIntMin, kIntMax, kIntMin},
        // min(max(5, 10), 3) = 3: with crossed limits the maximum wins.
        IntegerCase{"CrossedLimitsTakeMaximum", QStringLiteral("5"), 0, 10, 3, 3}),
    [](const auto &info) { return std::string(info.param.name); });

// With no limits, a missing value gives the default unchanged. WriteInteger stores 99999 as plain
// decimal text, which reads back both as text and as a number.
TEST_F(RegistryStore, ReadsIntegerWithoutLimitsOrItsDefault)
{
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("REPORTNUM"), QStringLiteral("QN1"), 42), 42);
    m_reg.WriteInteger(QStringLiteral("REPORTNUM"), QStringLiteral("QN1"), 99999);
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("REPORTNUM"), QStringLiteral("QN1"), kDefaultText),
              QStringLiteral("99999"));
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("REPORTNUM"), QStringLiteral("QN1"), 42), 99999);
}

// One row for WriteIntegerAsString: the text to write, its limits, and the text the file should
// then hold.
struct IntegerWriteCase
{
    const char *name;
    QString keyValue;
    int32_t minValue;
    int32_t maxValue;
    QString expectedStored; // kDefaultText: nothing was written
};

class IntegerTextWrite : public RegistryStore, public ::testing::WithParamInterface<IntegerWriteCase>
{
};

// WriteIntegerAsString parses the text as an integer, clamps it to the limits and stores it as
// bare decimal text. Text that does not parse, including empty text, writes nothing, so the key
// stays missing and the read returns kDefaultText.
TEST_P(IntegerTextWrite, WritesOnlyIntegerTextClamped)
{
    const IntegerWriteCase &c = GetParam();
    m_reg.WriteIntegerAsString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), c.keyValue, c.minValue,
                               c.maxValue);
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), kDefaultText),
              c.expectedStored)
        << c.name;
}

// Worked cases: "12" in 0..10 is stored as "10", and "-3" is stored as "0". "0" and "1" inside
// -5..5 must be stored as themselves, not treated as a failed parse.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerTextWrite,
    ::testing::Values(IntegerWriteCase{"NotAnInteger", QStringLiteral("12a"), 0, 10, kDefaultText},
                      IntegerWriteCase{"Empty", QString(), 0, 10, kDefaultText},
                      IntegerWriteCase{"ClampedToMaximum", QStringLiteral("12"), 0, 10, QStringLiteral("10")},
                      IntegerWriteCase{"ClampedToMinimum", QStringLiteral("-3"), 0, 10, QStringLiteral("0")},
                      // Leading blanks are part of the integer syntax; the value is written bare.
                      IntegerWriteCase{"LeadingBlanks", QStringLiteral("  7"), 0, 10, QStringLiteral("7")},
                      // The default of the "is it a number" test must not leak: 0 and 1 are real.
                      IntegerWriteCase{"ZeroItself", QStringLiteral("0"), -5, 5, QStringLiteral("0")},
                      IntegerWriteCase{"OneItself", QStringLiteral("1"), -5, 5, QStringLiteral("1")}),
    [](const auto &info) { return std::string(info.param.name); });

// Writes clamp too. 15 in 0..3 is stored as "3"; through the struct, -8 is stored as "0", and the
// struct's DefaultValue of 1 plays no part in a write.
TEST_F(RegistryStore, WriteIntegerClampsWithItsLimits)
{
    m_reg.WriteInteger(QStringLiteral("PROGRAM"), QStringLiteral("CS"), 15, 0, 3);
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), kDefaultText),
              QStringLiteral("3"));
    const TKeyValueSettings_Integer settings{
        .DefaultValue = 1, .MinValue = 0, .MaxValue = 3, .KeyName = QStringLiteral("CS")};
    m_reg.WriteInteger(QStringLiteral("PROGRAM"), settings, -8);
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), kDefaultText),
              QStringLiteral("0"));
}

// --- Strings -----------------------------------------------------------------------------------

TEST_F(RegistryStore, StringsComeBackUnchanged)
{
    // Texts the INI file must escape, or could mistake for another type, are stored as text.
    const QString texts[] = {
        QStringLiteral("C:\\Projects\\Plant 7.VLMProj"),
        QStringLiteral("/home/user/plant.VLMProj"),
        QStringLiteral("a, b"), // a list in INI syntax
        QStringLiteral("@Variant(x)"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("first line\r\nsecond line"),
        QStringLiteral("key=value [section] ; comment"),
        QString::fromUtf8("\xE2\x82\xAC, Euro \xC3\xBC"),
        QString(),
    };
    // Each text overwrites the same key, so every pass checks that the newest value replaced the
    // last one.
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Both read overloads must return the text exactly as written, including empty text, line
        // breaks and characters outside ASCII.
        m_reg.WriteString(QStringLiteral("USER"), QStringLiteral("PREP"), text);
        EXPECT_EQ(m_reg.ReadString(QStringLiteral("USER"), QStringLiteral("PREP"), kDefaultText), text);
        const TKeyValueSettings_String settings{.DefaultValue = kDefaultText,
                                                .KeyName = QStringLiteral("PREP")};
        EXPECT_EQ(m_reg.ReadString(QStringLiteral("USER"), settings), text);
    }
}

// For a missing value, a missing section, a missing nested section or an empty key name, each read
// type must return its default. The boolean read is given true, so that a false answer could not
// come from the parser.
TEST_F(RegistryStore, MissingKeysAndValuesGiveTheDefault)
{
    // Creates the USER section first, so the first row is a missing value in a section that exists
    // rather than a missing section.
    m_reg.WriteString(QStringLiteral("USER"), QStringLiteral("PREP"), QStringLiteral("Prepared"));
    const struct
    {
        const char *name;
        QString section;
        QString key;
    } rows[] = {
        {"MissingValueInExistingSection", QStringLiteral("USER"), QStringLiteral("CPINFO")},
        {"MissingSection", QStringLiteral("CUSTOMREP"), QStringLiteral("LOGOFN")},
        {"MissingNestedSection", QStringLiteral("USER\\DEEPER"), QStringLiteral("PREP")},
        {"EmptyKeyName", QStringLiteral("USER"), QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_reg.ReadString(row.section, row.key, kDefaultText), kDefaultText);
        EXPECT_EQ(m_reg.ReadInteger(row.section, row.key, -7), -7);
        EXPECT_TRUE(m_reg.ReadBoolean(row.section, row.key, true));
    }
}

// Values that QSettings parses as something other than text must give the caller's default, not a
// converted value.
TEST_F(RegistryStore, ValueOfAnotherTypeThanTextGivesTheDefault)
{
    // Written by hand: an INI list and a byte array are not text values.
    writeRawFile("[SOFTWARE]\n"
                 "KORVANE\\VLM\\SETUP\\PROGRAM\\LIST=1, 2\n"
                 "KORVANE\\VLM\\SETUP\\PROGRAM\\BYTES=@ByteArray(1)\n"
                 "KORVANE\\VLM\\SETUP\\PROGRAM\\TEXT=1\n");
    // "1, 2" is read by the INI format as a two-element list, so the string read falls back to the
    // default.
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("LIST"), kDefaultText),
              kDefaultText);
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("PROGRAM"), QStringLiteral("BYTES"), 5), 5);
    // The plain "1" beside them reads as 1. This shows the planted lines are found at this path,
    // so the defaults above come from the value types and not from a wrong key.
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("PROGRAM"), QStringLiteral("TEXT"), 5), 1);
}

// --- Key paths ---------------------------------------------------------------------------------

TEST_F(RegistryStore, MapsKeyPathToSettingsGroups)
{
    // In the file, the setup path, then the section, then the key become nested groups. A section
    // may itself hold several backslash-separated parts, and a boolean true appears as "1".
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("PROGRAMVERSION"), QStringLiteral("4.1.0.0"));
    m_reg.WriteBoolean(QStringLiteral("AutomaticUpdate\\UpdateNotification"), QStringLiteral("Enabled"),
                       true);
    EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/PROGRAM/PROGRAMVERSION")).toString(),
              QStringLiteral("4.1.0.0"));
    EXPECT_EQ(
        rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/AutomaticUpdate/UpdateNotification/Enabled"))
            .toString(),
        QStringLiteral("1"));
}

// Every spelling in the table must reach the value written through m_reg. Leading and trailing
// backslashes are dropped, "/" counts the same as "\", the split between path and section does not
// matter, and letter case is ignored.
TEST_F(RegistryStore, SpellingsOfOneKeyAddressTheSameValue)
{
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH"),
                      QStringLiteral("/data/projects"));
    const struct
    {
        const char *name;
        QString path;
        QString section;
        QString key;
    } rows[] = {
        {"Plain", QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP"), QStringLiteral("PROGRAM"),
         QStringLiteral("PROJECTPATH")},
        {"PathWithTrailingBackslash", QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP\\"),
         QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH")},
        {"PathWithLeadingBackslash", QStringLiteral("\\SOFTWARE\\KORVANE\\VLM\\SETUP"),
         QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH")},
        {"SectionWithTrailingBackslash", QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP"),
         QStringLiteral("PROGRAM\\"), QStringLiteral("PROJECTPATH")},
        {"SlashSeparators", QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP"), QStringLiteral("PROGRAM"),
         QStringLiteral("PROJECTPATH")},
        {"PathSplitDifferently", QStringLiteral("SOFTWARE\\KORVANE"), QStringLiteral("VLM\\SETUP\\PROGRAM"),
         QStringLiteral("PROJECTPATH")},
        // Registry names ignore letter case.
        {"OtherLetterCase", QStringLiteral("software\\Korvane\\vlm\\Setup"), QStringLiteral("program"),
         QStringLiteral("ProjectPath")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row, so no path from an earlier SetPath carries over.
        TReg other;
        other.SetPath(row.path);
        EXPECT_EQ(other.ReadString(row.section, row.key, kDefaultText), QStringLiteral("/data/projects"));
    }
}

// A write in another letter case must land on the existing key rather than add a second one.
TEST_F(RegistryStore, WritingInAnotherLetterCaseKeepsOneValue)
{
    m_reg.WriteString(QStringLiteral("FHIS"), QStringLiteral("H1"), QStringLiteral("first"));
    TReg other;
    other.SetPath(QStringLiteral("software\\korvane\\vlm\\setup"));
    other.WriteString(QStringLiteral("fhis"), QStringLiteral("h1"), QStringLiteral("second"));
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("FHIS"), QStringLiteral("H1"), kDefaultText),
              QStringLiteral("second"));
    // Still the first spelling in the file, and no second value beside it.
    EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/FHIS/H1")).toString(),
              QStringLiteral("second"));
    // An invalid QVariant means the file holds no value under the lower-case spelling.
    EXPECT_FALSE(rawValue(QStringLiteral("software/korvane/vlm/setup/fhis/h1")).isValid());
}

// Open on a section that does not exist yet returns false. After a write has created the section
// it returns true, and reads still work after Close.
TEST_F(RegistryStore, WritingCreatesTheSectionThatOpenThenFinds)
{
    m_reg.SetSection(QStringLiteral("CARBONFP"));
    EXPECT_FALSE(m_reg.Open());
    m_reg.WriteString(QStringLiteral("CARBONFP"), QStringLiteral("CFPDES"), QStringLiteral("Hydro"));
    EXPECT_TRUE(m_reg.Open());
    m_reg.Close();
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("CARBONFP"), QStringLiteral("CFPDES"), kDefaultText),
              QStringLiteral("Hydro"));
}

// Two stores on one path must see each other's writes at their next read.
TEST_F(RegistryStore, StoresOnDifferentWindowsShareTheFile)
{
    TReg setupDialog;
    setupDialog.SetPath(kSetupPath);
    // This read comes before the other store's write, so a store that kept an earlier answer would
    // still return "-" later and fail.
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("-")),
              QStringLiteral("-"));
    setupDialog.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("CHF"));
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("-")),
              QStringLiteral("CHF"));
}

// The local-machine root uses the system folder, the user root uses the user folder, and values do
// not cross between them in either direction.
TEST_F(RegistryStore, MachineRootIsNotTheUsersKey)
{
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("CHF"));
    TReg machine;
    machine.SetPath(kSetupPath);
    machine.SetRoot(TRoot::rHKEY_LOCAL_MACHINE);
    EXPECT_EQ(machine.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), kDefaultText),
              kDefaultText);
    // Nor does the user's key fall back on a system-wide value.
    machine.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("L4"), QStringLiteral("1"));
    EXPECT_EQ(machine.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("L4"), kDefaultText),
              QStringLiteral("1"));
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("L4"), kDefaultText), kDefaultText);
}

// --- The file ----------------------------------------------------------------------------------

mode_t fileMode(const QString &fileName)
{
    // Returns only the permission bits, or 0 when stat fails, so a missing file never matches
    // 0600.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) {
        return 0;
    }
    // The 0777 mask drops the file-type bits and the setuid, setgid and sticky bits.
    return info.st_mode & 0777;
}

// The first write creates the file itself, and it must come out at mode 0600, open to its owner
// only.
TEST_F(RegistryStore, NewSettingsFileIsReadableByItsUserOnly)
{
    m_reg.WriteBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L2"), true);
    EXPECT_EQ(fileMode(m_reg.FileName()), mode_t{0600});
}

// A file left readable by others (made by hand, or by an older version) is closed up at the next
// write, also when a line of it cannot be read: that is a problem of reading, not of writing.
struct OpenFileCase
{
    const char *name;
    QByteArray content;
};

class ReadableByOthers : public RegistryStore, public ::testing::WithParamInterface<OpenFileCase>
{
};

// A file that already exists with mode 0644 must be set to 0600 by the first write. The value just
// written must also replace the L2=1 already in the file.
TEST_P(ReadableByOthers, BecomesPrivateAtTheFirstWrite)
{
    const QString fileName = m_reg.FileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath()));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    ASSERT_TRUE(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Confirms the starting mode, so that the later 0600 can only come from the write.
    ASSERT_EQ(fileMode(fileName), mode_t{0644});
    m_reg.WriteBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L2"), false);
    EXPECT_EQ(fileMode(fileName), mode_t{0600});
    // The default true rules out a default answer: only the false just written can pass.
    EXPECT_FALSE(m_reg.ReadBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L2"), true));
}

// The second file holds a line with no '=', and the write must still succeed and close the file
// up.
INSTANTIATE_TEST_SUITE_P(Table, ReadableByOthers,
                         ::testing::Values(OpenFileCase{"WellFormed", "[PROGRAM]\nL2=1\n"},
                                           OpenFileCase{"UnreadableLine",
                                                        "[PROGRAM]\nL2=1\nno equals sign here\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// With a folder at the file's path, the write fails and exactly one warning naming the file is
// shown.
TEST_F(RegistryStore, WriteThatCannotReachTheFileIsToldOncePerSession)
{
    // A folder where the file should be: nothing can be written there, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(m_reg.FileName()));
    FakeMessageService messages;
    messages.expectMessage(TKvsMessageKind::Warning,
                           QStringLiteral("The settings cannot be saved.\n\n") + m_reg.FileName() +
                               QStringLiteral("\n\nThe program goes on with the settings in force; changes "
                                              "to them are lost when it ends."),
                           TKvsMessageButtons::Ok, TKvsMessageAnswer::Ok);
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("CHF"));
    // The failed value is not kept in memory either; the next read gives the default.
    EXPECT_EQ(m_reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), kDefaultText), kDefaultText);
    // Every later write fails the same way, without a second message.
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QStringLiteral("2"));
    // A second store also stays silent, so the once-only warning holds across all stores, not per
    // TReg object.
    TReg other;
    other.SetPath(kSetupPath);
    other.WriteBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L1"), true);
    EXPECT_EQ(messages.shown().size(), 1U);
}

// --- The end of a batch --------------------------------------------------------------------------

// The file as a batch of writes finds it.
enum class FileBefore {
    None,             // a new settings file
    ReadableByOthers, // made by hand or an older version, mode 0644
    IsAFolder,        // a folder where the file should be: nothing can be written
    FolderIsAFile,    // a plain file where its folder should be: the file cannot be made
    UnderAFile,       // the whole settings folder lies below a plain file (no writable home)
};

// One row of the batch-end table: what lies at the file's path beforehand, and whether the values
// should reach the file.
struct BatchEndCase
{
    const char *name;
    FileBefore before;
    bool kept; // the values reach the file; else the user is told once that they cannot
};

class BatchEnd : public RegistryStore, public ::testing::WithParamInterface<BatchEndCase>
{
protected:
    // Static helper for preparing paths. ASSERT_TRUE here returns only from the helper, which is
    // why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    static void writeFile(const QString &fileName, const QByteArray &content)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

// A batch writes the file once, at its end: only then is a new file or one readable by others
// made private (0600), and only then is the user told when the settings cannot be kept.
TEST_P(BatchEnd, MakesTheFilePrivateOrTellsThatItCannotBeKept)
{
    const BatchEndCase &c = GetParam();
    // For UnderAFile, a plain file named "home" is made, and the user folder is set below it. No
    // folder on the way to the settings file can then be created.
    if (c.before == FileBefore::UnderAFile) {
        const QString blocker = m_userDir.filePath(QStringLiteral("home"));
        ASSERT_NO_FATAL_FAILURE(writeFile(blocker, "not a folder"));
        TCustomRegistry::setStoreFolders(blocker + QStringLiteral("/.config"), m_systemDir.path());
    }
    // Taken after any change of folders, so each case prepares the path that the store will really
    // use.
    const QString fileName = m_reg.FileName();
    switch (c.before) {
    case FileBefore::None:
    case FileBefore::UnderAFile:
        break;
    case FileBefore::ReadableByOthers:
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath()));
        ASSERT_NO_FATAL_FAILURE(writeFile(fileName, "[PROGRAM]\nL2=1\n"));
        ASSERT_TRUE(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        break;
    case FileBefore::IsAFolder:
        ASSERT_TRUE(QDir().mkpath(fileName));
        break;
    case FileBefore::FolderIsAFile:
        // A plain file at the path of the file's folder means the settings file itself cannot be
        // created.
        ASSERT_NO_FATAL_FAILURE(writeFile(QFileInfo(fileName).absolutePath(), "not a folder"));
        break;
    }

    FakeMessageService messages;
    TReg other;
    other.SetPath(kSetupPath);
    // From here until the matching EndBatch, writes from both stores are held back, and no warning
    // may appear.
    TCustomRegistry::BeginBatch();
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("CHF"));
    other.WriteBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L1"), true);
    EXPECT_TRUE(messages.shown().empty()) << "told before the batch ended";
    // Checked only for a new file: if anything was created before the batch ended, it must not be
    // open to group or others. A file planted at 0644 would fail this check, so that case is
    // skipped.
    if (c.before == FileBefore::None && QFileInfo::exists(fileName)) {
        EXPECT_EQ(fileMode(fileName) & 077, mode_t{0}) << "readable by others before the batch ended";
    }
    // The expected warning is registered only for failing cases, and only after the check that
    // nothing was shown during the batch.
    if (!c.kept) {
        messages.expectMessage(TKvsMessageKind::Warning,
                               QStringLiteral("The settings cannot be saved.\n\n") + fileName +
                                   QStringLiteral("\n\nThe program goes on with the settings in force; "
                                                  "changes to them are lost when it ends."),
                               TKvsMessageButtons::Ok, TKvsMessageAnswer::Ok);
    }
    // The end of the batch writes the file once for both stores. It either leaves mode 0600 with
    // both values, or shows the single warning.
    TCustomRegistry::EndBatch();
    if (c.kept) {
        EXPECT_EQ(fileMode(fileName), mode_t{0600});
        EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/PROGRAM/CC")).toString(),
                  QStringLiteral("CHF"));
        EXPECT_TRUE(messages.shown().empty());
        return;
    }
    EXPECT_EQ(messages.shown().size(), 1U);
    // Once: the next batch fails alike without a word.
    TCustomRegistry::BeginBatch();
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QStringLiteral("2"));
    TCustomRegistry::EndBatch();
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QStringLiteral("3"));
    EXPECT_EQ(messages.shown().size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchEnd,
    ::testing::Values(BatchEndCase{"NewFile", FileBefore::None, true},
                      BatchEndCase{"ReadableByOthers", FileBefore::ReadableByOthers, true},
                      BatchEndCase{"FileIsAFolder", FileBefore::IsAFolder, false},
                      BatchEndCase{"FolderIsAFile", FileBefore::FolderIsAFile, false},
                      BatchEndCase{"SettingsFolderUnderAFile", FileBefore::UnderAFile, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Outside a batch the first write tells it, whatever keeps the file from being made.
TEST_F(RegistryStore, FileThatCannotBeMadeIsToldAtTheFirstWrite)
{
    const QString fileName = m_reg.FileName();
    // Creates the grandparent folder, so that the blocker below can be made as a plain file in it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QFileInfo(fileName).absolutePath()).absolutePath()));
    {
        // Opening in write-only mode creates an empty file at the path where the settings folder
        // belongs; it is closed at the end of the block.
        QFile blocker(QFileInfo(fileName).absolutePath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    FakeMessageService messages;
    messages.expectMessage(TKvsMessageKind::Warning,
                           QStringLiteral("The settings cannot be saved.\n\n") + fileName +
                               QStringLiteral("\n\nThe program goes on with the settings in force; changes "
                                              "to them are lost when it ends."),
                           TKvsMessageButtons::Ok, TKvsMessageAnswer::Ok);
    // No batch is open here, so the warning comes at this first write itself, and the second write
    // below adds none.
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("CHF"));
    EXPECT_EQ(messages.shown().size(), 1U);
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QStringLiteral("2"));
    EXPECT_EQ(messages.shown().size(), 1U);
}

} // namespace

// --- Updates -------------------------------------------------------------------------------------

TEST_F(RegistryStore, AnUpdateWritesTheFileOnceAtItsEnd)
{
    const QString program = QStringLiteral("PROGRAM");
    // Any other settings object on the file would write the pending changes when it goes.
    const QString fileName = m_reg.FileName();
    // Updates can be nested. Until the outermost EndUpdate, m_reg's writes are held back from the
    // file.
    m_reg.BeginUpdate();
    m_reg.WriteString(program, QStringLiteral("CC"), QStringLiteral("CHF"));
    m_reg.BeginUpdate(); // nested: only the outermost end writes
    m_reg.WriteInteger(program, QStringLiteral("CS"), 3);
    // Closes only the inner update, so nothing is written to the file yet.
    m_reg.EndUpdate();
    // The store itself sees its writes at once; the file does not have them yet.
    EXPECT_EQ(m_reg.ReadString(program, QStringLiteral("CC"), kDefaultText), QStringLiteral("CHF"));
    // Read as bytes: another settings object in this process would share the pending changes.
    const auto fileText = [&fileName] {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_FALSE(fileText().contains("CS=")) << fileText().constData();
    // The outermost end writes both pending values at once and sets the file to 0600.
    m_reg.EndUpdate();
    EXPECT_TRUE(fileText().contains("CS=3")) << fileText().constData();
    EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/PROGRAM/CC")).toString(),
              QStringLiteral("CHF"));
    EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/PROGRAM/CS")).toString(),
              QStringLiteral("3"));
    EXPECT_EQ(fileMode(fileName), 0600U);
    // An unmatched end does nothing; writes go straight to the file again.
    m_reg.EndUpdate();
    m_reg.WriteString(program, QStringLiteral("CC"), QStringLiteral("EUR"));
    EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/PROGRAM/CC")).toString(),
              QStringLiteral("EUR"));
}

// A batch holds back the writes of every store until its outermost end. Nested batches count, and
// an update opened inside a batch is written only when the batch ends.
TEST_F(RegistryStore, ABatchWritesTheFileOnceForEveryStore)
{
    const QString fileName = m_reg.FileName();
    const auto fileText = [&fileName] {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    TReg other;
    other.SetPath(kSetupPath);
    TCustomRegistry::BeginBatch();
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("CHF"));
    TCustomRegistry::BeginBatch(); // nested: only the outermost end writes
    other.BeginUpdate();           // an update inside a batch ends with the batch
    other.WriteInteger(QStringLiteral("USER"), QStringLiteral("CS"), 3);
    other.EndUpdate();
    // Closes the inner batch only; the outer one still holds all writes.
    TCustomRegistry::EndBatch();
    // Every store sees the writes at once; the file does not have them yet.
    EXPECT_EQ(other.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), kDefaultText),
              QStringLiteral("CHF"));
    EXPECT_EQ(m_reg.ReadInteger(QStringLiteral("USER"), QStringLiteral("CS"), 0), 3);
    EXPECT_FALSE(fileText().contains("CC=")) << fileText().constData();
    EXPECT_FALSE(fileText().contains("CS=")) << fileText().constData();
    // The outermost end writes the values from both stores and sets the file to 0600.
    TCustomRegistry::EndBatch();
    EXPECT_TRUE(fileText().contains("CC=CHF")) << fileText().constData();
    EXPECT_TRUE(fileText().contains("CS=3")) << fileText().constData();
    EXPECT_EQ(fileMode(fileName), 0600U);
    // An unmatched end does nothing; writes go straight to the file again.
    TCustomRegistry::EndBatch();
    m_reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("EUR"));
    EXPECT_TRUE(fileText().contains("CC=EUR")) << fileText().constData();
}

// A store destroyed while its update is still open must still write its pending value to the file.
TEST_F(RegistryStore, AnUpdateLeftOpenStillReachesTheFile)
{
    {
        TReg store;
        store.SetPath(kSetupPath);
        store.BeginUpdate();
        store.WriteString(QStringLiteral("USER"), QStringLiteral("PREP"), QStringLiteral("Me"));
    }
    // The value is read after the store is gone, so it can only come from the file.
    EXPECT_EQ(rawValue(QStringLiteral("SOFTWARE/KORVANE/VLM/SETUP/USER/PREP")).toString(),
              QStringLiteral("Me"));
}
