/*
 * Tests the free unit-conversion helpers. These are horsepower/kilowatt conversion, whose factor
 * depends on a kind number or on the project variant read through a replaceable source, and
 * fixed-factor inch/millimetre and pound/kilogram conversions. They also cover a division that
 * yields NaN instead of dividing by zero or NaN, and whole-text matching of unit names. Most tests
 * are row tables run under SCOPED_TRACE so a failure names its row. VariantGuard installs a
 * variant source for one scope, and its destructor puts the default back so later tests see the
 * start variant.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "KvsUnitConversion.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Installs a variant source for one test and restores the default one afterwards.
class VariantGuard
{
public:
    // The source is consulted at each conversion rather than once here, so a lambda reading a
    // captured variable lets a test change the variant between calls.
    explicit VariantGuard(std::function<TKvsCompatibilityMode()> source)
    {
        SetCompatibilityModeSource(std::move(source));
    }
    // An empty function restores the default source, which DefaultSourceIsTheStartVariant shows
    // answers bcmKorvane.
    ~VariantGuard() { SetCompatibilityModeSource({}); }
    // Copying is removed so that exactly one object restores the source when its scope ends.
    VariantGuard(const VariantGuard &) = delete;
    VariantGuard &operator=(const VariantGuard &) = delete;
};

TEST(ConvertHpToKw, PicksTheFactorByKind)
{
    struct Row
    {
        int32_t kind;
        double hp;
        double kw;
    };
    // Kind 4: 0.7457 kW/hp, so 100 hp = 74.57 kW; every other kind 0.746: 74.6 kW.
    const std::vector<Row> rows = {{4, 100.0, 74.57}, {3, 100.0, 74.6}, {0, 100.0, 74.6},  {-4, 100.0, 74.6},
                                   {5, 100.0, 74.6},  {4, 0.0, 0.0},    {4, -2.0, -1.4914}};
    // Each row is converted back as well, so the reverse must divide by the factor the forward
    // conversion multiplied by; kinds -4, 0, 3 and 5 show only 4 itself selects 0.7457, e.g. -2 hp
    // x 0.7457 = -1.4914 kW.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_NEAR(ConvertHpToKw(row.kind, row.hp), row.kw, 1e-12);
        EXPECT_NEAR(ConvertKwToHp(row.kind, row.kw), row.hp, 1e-12);
    }
}

TEST(ConvertHpToKw, PassesNaNAndInfinityThrough)
{
    // NaN never compares equal, so it is checked with isnan, while infinities keep their sign and
    // compare exactly.
    EXPECT_TRUE(std::isnan(ConvertHpToKw(4, kNaN)));
    EXPECT_TRUE(std::isnan(ConvertKwToHp(3, kNaN)));
    EXPECT_EQ(ConvertHpToKw(4, kInf), kInf);
    EXPECT_EQ(ConvertKwToHp(3, -kInf), -kInf);
}

TEST(HpToKw, FollowsTheProjectVariantAtEveryCall)
{
    // The guard's lambda captures mode by reference, so the later assignment takes effect at the
    // very next conversion call.
    TKvsCompatibilityMode mode = TKvsCompatibilityMode::bcmKorvane;
    const VariantGuard guard([&mode] { return mode; });
    // bcmKorvane: 20 hp x 0.7457 = 14.914 kW, and back.
    EXPECT_NEAR(HpToKw(20.0), 14.914, 1e-12);
    EXPECT_NEAR(KwToHp(14.914), 20.0, 1e-12);
    // Changing the variant changes the next call: 20 x 0.746 = 14.92.
    mode = TKvsCompatibilityMode::bcmDravell;
    EXPECT_NEAR(HpToKw(20.0), 14.92, 1e-12);
    EXPECT_NEAR(KwToHp(14.92), 20.0, 1e-12);
}

TEST(HpToKw, DefaultSourceIsTheStartVariant)
{
    {
        // The guard lives only in this inner block, so its destructor has run before the last two
        // checks.
        const VariantGuard guard([] { return TKvsCompatibilityMode::bcmDravell; });
        EXPECT_NEAR(HpToKw(100.0), 74.6, 1e-12);
    }
    // The guard cleared the source: back to bcmKorvane, 100 x 0.7457.
    EXPECT_NEAR(HpToKw(100.0), 74.57, 1e-12);
    EXPECT_NEAR(KwToHp(74.57), 100.0, 1e-12);
}

TEST(LengthAndWeight, UseTheExactFactors)
{
    struct Row
    {
        const char *name;
        double (*convert)(double);
        double value;
        double expected;
    };
    // 1 in = 0.0254 m = 25.4 mm; 1 lb = 0.45359237 kg exactly, so 1 kg = 1 / 0.45359237 lb.
    const std::vector<Row> rows = {
        {"InchToMm", InchesToMillimeters, 1.0, 25.4},
        {"TenInches", InchesToMillimeters, 10.0, 254.0},
        {"MmToInch", MillimetersToInches, 25.4, 1.0},
        {"MetreInInches", MillimetersToInches, 1000.0, 39.37007874015748}, // 1000 / 25.4
        {"PoundToKg", PoundsToKilograms, 1.0, 0.45359237},
        {"KgToPound", KilogramsToPounds, 1.0, 2.2046226218487757}, // 1 / 0.45359237
        {"NegativeKg", KilogramsToPounds, -0.45359237, -1.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.convert(row.value), row.expected, 1e-12);
    }
}

TEST(SafeDivide, AnswersNaNInsteadOfDividingByZero)
{
    struct Row
    {
        const char *name;
        double dividend;
        double divisor;
        double expected; // NaN where the division is refused
    };
    const std::vector<Row> rows = {
        {"Plain", 10.0, 4.0, 2.5},
        {"NegativeDivisor", 10.0, -2.0, -5.0},
        // kVA from kW and a power factor of 0.98: 49 / 0.98 = 50.
        {"PowerFactor", 49.0, 0.98, 50.0},
        {"ZeroDivisor", 10.0, 0.0, kNaN},
        {"NegativeZeroDivisor", 10.0, -0.0, kNaN},
        {"NaNDivisor", 10.0, kNaN, kNaN},
        {"ZeroByZero", 0.0, 0.0, kNaN},
        {"NaNDividend", kNaN, 2.0, kNaN},
        {"InfiniteDivisor", 10.0, kInf, 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const double got = SafeDivide(row.dividend, row.divisor);
        // NaN rows cannot use EXPECT_NEAR because NaN is near nothing; -0.0 is refused like 0.0
        // since they compare equal, while an infinite divisor is accepted and yields 0.
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isnan(got)) << got;
        } else {
            EXPECT_NEAR(got, row.expected, 1e-12);
        }
    }
}

TEST(UnitWords, MatchTheWholeTextIgnoringCase)
{
    struct Row
    {
        const char16_t *text;
        bool (*test)(const QString &);
        bool expected;
    };
    // The whole text must match with no trimming, so a leading or trailing space or a trailing dot
    // fails; only the listed spellings pass, so "millimetre" is rejected, and a double quote
    // counts as inches while two apostrophes do not.
    const std::vector<Row> rows = {
        {u"HP", IsUnitHorsepower, true},
        {u"Horsepower", IsUnitHorsepower, true},
        {u"hp.", IsUnitHorsepower, false},
        {u"", IsUnitHorsepower, false},
        {u"h", IsUnitHorsepower, false},
        {u"kW", IsUnitKilowatt, true},
        {u"KILOWATTS", IsUnitKilowatt, true},
        {u"kilowatt", IsUnitKilowatt, true},
        // U+212A KELVIN SIGN folds to "k" in Unicode, but is no unit letter here.
        {u"\u212Aw", IsUnitKilowatt, false},
        {u"\"", IsUnitInch, true},
        {u"''", IsUnitInch, false},
        {u"In", IsUnitInch, true},
        {u"inches", IsUnitInch, true},
        {u"MM", IsUnitMillimeter, true},
        {u"Millimeters", IsUnitMillimeter, true},
        {u"millimetre", IsUnitMillimeter, false},
        {u"kg", IsUnitKilogram, true},
        {u" kg", IsUnitKilogram, false},
        {u"kg ", IsUnitKilogram, false},
        {u"Kilograms", IsUnitKilogram, true},
        {u"LBS", IsUnitPound, true},
        {u"lb", IsUnitPound, true},
        {u"Pounds", IsUnitPound, true},
        {u"kg", IsUnitPound, false},
    };
    for (const Row &row : rows) {
        // fromUtf16 reads up to the literal's terminating zero, so the empty row becomes an empty
        // QString.
        const QString text = QString::fromUtf16(row.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(row.test(text), row.expected);
    }
}

} // namespace
