// The number texts written into char buffers must be exactly the texts of the QString routines,
// which files were written with so far: compared over many seeded random values bit for bit, and
// on the values where a text is easiest to get wrong.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsNumberText.h"
#include "KvsShared.h"

namespace {

using testsupport::PrintTo;

// Each char-buffer writer is checked against a reference that builds a QString:
// WriteInvariantFixed against FloatToText, WriteSingleExactText against exactTextAsBefore, and
// WriteInvariantInteger against IntegerToText. The helpers below size a buffer of
// kInvariantNumberChars and trim it to the length the writer returns. Values draws from one seeded
// engine, so every random test replays the same inputs. The random tests stop at their first
// mismatch and report the value's raw bits. kMostDecimals caps how many decimals the exact-text
// search may reach, both here and in the writer.
constexpr int32_t kMostDecimals = 15;

// The routine the project file writer used for every parameter value: the value with its
// decimals, or with as many more as it takes to read the same Single back.
QString exactTextAsBefore(int32_t decimals, float value)
{
    // NaN never compares equal to itself, so non-finite values return the first text at once
    // instead of running the search.
    QString text = SingleToText(0, decimals, kNumberInvariant, value);
    if (!std::isfinite(value) || TextToSingle(text, kNumberInvariant, 0.0F) == value)
        return text;
    // The search tries each count from one above the requested count up to kMostDecimals, and the
    // first that reads back wins. For 1749.5F with 0 decimals, "1750" reads back as 1750, so 1
    // decimal gives "1749.5". From 15 decimals on, the loop never runs.
    for (int32_t more = decimals + 1; more <= kMostDecimals; ++more) {
        const QString exact = SingleToText(0, more, kNumberInvariant, value);
        if (TextToSingle(exact, kNumberInvariant, 0.0F) == value)
            return exact;
    }
    // When no count reads back, the value keeps its requested decimals: 1e-30F with 3 decimals
    // gives "0.000".
    return text;
}

std::string fixedText(double value, int32_t decimals)
{
    // The buffer is zero-filled at the writer's maximum length, and the count the writer returns
    // trims it to the written text.
    std::string text(kInvariantNumberChars, '\0');
    text.resize(WriteInvariantFixed(text.data(), value, decimals));
    return text;
}

std::string exactText(float value, int32_t decimals)
{
    std::string text(kInvariantNumberChars, '\0');
    // Passing kMostDecimals keeps the writer's search within the same bound as exactTextAsBefore.
    text.resize(WriteSingleExactText(text.data(), value, decimals, kMostDecimals));
    return text;
}

std::string integerText(int64_t value)
{
    std::string text(kInvariantNumberChars, '\0');
    text.resize(WriteInvariantInteger(text.data(), value));
    return text;
}

// Values of every kind: any bit pattern (every magnitude, subnormals, NaNs), decimals with few
// places and values just off them (near the ties of the rounding), and whole numbers.
class Values
{
public:
    explicit Values(uint64_t seed) : m_bits(seed) {}

    // The first draw's low two bits pick the kind of value and its bit 4 picks the sign, so the
    // two choices are independent; later draws supply the value itself.
    double nextDouble()
    {
        const uint64_t bits = m_bits();
        switch (bits % 4) {
        case 0:
            // Any 64-bit pattern, including subnormals, infinities and NaNs with any payload.
            return std::bit_cast<double>(m_bits());
        case 1: {
            // An integer of up to 11 digits is divided by 10^0 to 10^11, so 12345 with a power of
            // 3 gives 12.345.
            const auto units = static_cast<double>(m_bits() % 100000000000ULL);
            const double value = units / std::pow(10.0, static_cast<double>(m_bits() % 12));
            return (bits & 16) != 0 ? -value : value;
        }
        case 2: {
            // Thousandths up to 999.999 are moved one step toward zero or upward, which lands just
            // off a short decimal, beside its rounding tie.
            const double value = static_cast<double>(m_bits() % 1000000) / 1000.0;
            return std::nextafter(value, (bits & 16) != 0 ? 0.0 : 1e300);
        }
        default:
            // An arithmetic shift of a random signed 64-bit value by 0 to 63 gives whole numbers
            // of every size and both signs.
            return static_cast<double>(static_cast<int64_t>(m_bits()) >> (m_bits() % 64));
        }
    }
    float nextFloat()
    {
        const uint64_t bits = m_bits();
        switch (bits % 4) {
        case 0:
            // Only the low 32 bits of the draw are used, which covers every Single pattern.
            return std::bit_cast<float>(static_cast<uint32_t>(m_bits()));
        case 1:
        case 2:
            return static_cast<float>(nextDouble());
        default: {
            // At most 99999 divided by 2^0 to 2^19 is an exact binary fraction, so these Singles
            // need no rounding.
            const auto value =
                static_cast<float>(m_bits() % 100000) / static_cast<float>(1 << (m_bits() % 20));
            return (bits & 16) != 0 ? -value : value;
        }
        }
    }
    int32_t nextDecimals(int32_t low, int32_t high)
    {
        // The count is drawn from low to high, both included.
        return low + static_cast<int32_t>(m_bits() % static_cast<uint64_t>(high - low + 1));
    }
    uint64_t nextBits() { return m_bits(); }

private:
    // All draws come from this one engine, so one extra or reordered call changes every later
    // value of a seed.
    std::mt19937_64 m_bits;
};

// The list holds signed zeros, short decimals next to rounding ties, negatives that round to zero,
// powers of ten, the limits of double and float, NaN and both infinities.
const std::vector<double> kEdgeValues = {0.0,
                                         -0.0,
                                         0.5,
                                         -0.5,
                                         0.05,
                                         1.005,
                                         2.675,
                                         0.095,
                                         9.995,
                                         99.995,
                                         999999.9999999,
                                         -0.004,
                                         -0.005,
                                         1e-7,
                                         1e-30,
                                         1e22,
                                         1e23,
                                         123456789012345678.0,
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::min(),
                                         std::numeric_limits<double>::denorm_min(),
                                         static_cast<double>(std::numeric_limits<float>::max()),
                                         static_cast<double>(std::numeric_limits<float>::min()),
                                         static_cast<double>(std::numeric_limits<float>::denorm_min()),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()};

TEST(InvariantFixedText, IsFloatToTextForEdgeValuesAtEveryNumberOfDecimals)
{
    for (const double value : kEdgeValues) {
        // The count runs from -1 to 20, past kMostDecimals. Whatever -1 and large counts produce
        // must match FloatToText.
        for (int32_t decimals = -1; decimals <= 20; ++decimals) {
            SCOPED_TRACE(std::to_string(value) + " with " + std::to_string(decimals));
            EXPECT_EQ(fixedText(value, decimals),
                      FloatToText(0, decimals, kNumberInvariant, value).toStdString());
        }
    }
}

TEST(InvariantFixedText, IsFloatToTextForSeededRandomDoubles)
{
    Values values(0x5EED0001);
    for (int i = 0; i < 200000; ++i) {
        const double value = values.nextDouble();
        const int32_t decimals = values.nextDecimals(-1, 19);
        const std::string expected = FloatToText(0, decimals, kNumberInvariant, value).toStdString();
        const std::string written = fixedText(value, decimals);
        if (written != expected) {
            // Raw bits identify the value exactly, which std::to_string cannot do for tiny values
            // or NaN payloads.
            ADD_FAILURE() << "value bits " << std::bit_cast<uint64_t>(value) << " with " << decimals
                          << " decimals: " << written << " instead of " << expected;
            return;
        }
    }
}

TEST(SingleExactText, IsTheFormerWriterRoutineForEdgeValuesAtEveryNumberOfDecimals)
{
    for (const double wide : kEdgeValues) {
        // Each double edge is narrowed to a Single first, so the edges of double are tested here
        // at the nearest Single.
        const auto value = static_cast<float>(wide);
        for (int32_t decimals = -1; decimals <= 18; ++decimals) {
            SCOPED_TRACE(std::to_string(value) + " with " + std::to_string(decimals));
            EXPECT_EQ(exactText(value, decimals), exactTextAsBefore(decimals, value).toStdString());
        }
    }
}

TEST(SingleExactText, IsTheFormerWriterRoutineForSeededRandomSingles)
{
    Values values(0x5EED0002);
    for (int i = 0; i < 100000; ++i) {
        const float value = values.nextFloat();
        // The parameters have 0 to 4 decimals; now and then any other count.
        const int32_t decimals = i % 8 == 0 ? values.nextDecimals(-1, 18) : values.nextDecimals(0, 4);
        const std::string expected = exactTextAsBefore(decimals, value).toStdString();
        const std::string written = exactText(value, decimals);
        if (written != expected) {
            ADD_FAILURE() << "value bits " << std::bit_cast<uint32_t>(value) << " with " << decimals
                          << " decimals: " << written << " instead of " << expected;
            return;
        }
    }
}

// Worked by hand from the Single's exact value.
struct ExactCase
{
    // The name becomes the suffix of the test's name, so it must be unique and use only characters
    // allowed in gtest test names.
    const char *name;
    float value;
    int32_t decimals;
    // The exact text expected, compared as a std::string.
    const char *expected;
};

class SingleExactTextTable : public ::testing::TestWithParam<ExactCase>
{
};

TEST_P(SingleExactTextTable, GivesTheDecimalsOrTheFewestMoreThatReadBack)
{
    // Only the buffer writer is checked here, against hand-worked texts, not against the QString
    // routine.
    EXPECT_EQ(exactText(GetParam().value, GetParam().decimals), GetParam().expected);
}

// The name generator turns each case's name field into its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SingleExactTextTable,
    ::testing::Values(
        // 0.1F is 0.100000001490116...: "0.10" reads back as the same Single.
        ExactCase{"PaddedWithZeros", 0.1F, 2, "0.10"},
        // 1749.5 with no decimals would read back as 1750 (rounded away from zero).
        ExactCase{"OneMoreDecimal", 1749.5F, 0, "1749.5"},
        // 2.675F is 2.67499995...: "2.67" reads back as another Single, "2.675" as 2.675F.
        ExactCase{"BelowTheTie", 2.675F, 2, "2.675"},
        // -0.004 rounds to zero with two decimals and loses its sign; three give it back.
        ExactCase{"NegativeRoundedToZero", -0.004F, 2, "-0.004"}, ExactCase{"NegativeZero", -0.0F, 2, "0.00"},
        // 1e-30 needs more than 15 decimals: the text keeps the parameter's decimals.
        ExactCase{"TooSmallForAnyDecimals", 1e-30F, 3, "0.000"},
        // 2^24 + 2 is exact; 3e9F is 3000000000 exactly.
        ExactCase{"WholeNumber", 16777218.0F, 1, "16777218.0"}, ExactCase{"Large", 3e9F, 0, "3000000000"},
        ExactCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 2, "NAN"},
        ExactCase{"Infinity", std::numeric_limits<float>::infinity(), 2, "INF"},
        ExactCase{"NegativeInfinity", -std::numeric_limits<float>::infinity(), 0, "-INF"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InvariantIntegerText, IsIntegerToTextForEdgesAndSeededRandomValues)
{
    // The 32-bit and 64-bit extremes are included; INT64_MIN has no positive counterpart.
    std::vector<int64_t> cases = {0,
                                  1,
                                  -1,
                                  9,
                                  10,
                                  -10,
                                  std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max(),
                                  std::numeric_limits<int64_t>::min(),
                                  std::numeric_limits<int64_t>::max()};
    Values values(0x5EED0003);
    for (int i = 0; i < 20000; ++i)
        cases.push_back(static_cast<int64_t>(values.nextBits()) >> (values.nextBits() % 64));
    for (const int64_t value : cases) {
        SCOPED_TRACE(value);
        // ASSERT_EQ ends the test at the first mismatch, and the scoped trace names the value that
        // failed.
        ASSERT_EQ(integerText(value), IntegerToText(value, 0, kNumberInvariant).toStdString());
    }
}

} // namespace
