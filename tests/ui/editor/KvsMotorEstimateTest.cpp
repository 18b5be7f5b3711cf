/*
 * Tests the motor full-load-current estimate, the efficiency estimate and the voltage factor
 * table. Each estimate test holds a KvsFeatureSetOverride for its body, so the motor-estimate
 * feature bit stays on or off during the calls. Parameterized cases feed horsepower or kilowatts
 * and a voltage to EstimateMotorFlaAmps and compare the result with numbers worked out from table
 * rows, interpolation segments or a power formula. EstimateMotorEfficiencyPercent is compared
 * exactly with the band values.
 */
#include "KvsMotorEstimate.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergyFeatures.h"
#include "KvsUnitConversion.h"
#include "VarQ7.h"

namespace {

using testsupport::PrintTo;

// Bit index of the motor-estimate feature, used both to build the feature set and to check it with
// IsFeatureEnabled.
constexpr uint8_t kMotorEstimateFeature = 23;

// Starts from the current feature set and changes only this bit, inverted because a set bit
// disables the feature: withMotorEstimates(true) clears bit 23.
TKvsFeatureSet withMotorEstimates(bool enabled)
{
    TKvsFeatureSet set = currentFeatureSet();
    set.set(kMotorEstimateFeature, !enabled); // a set bit disables
    return set;
}

// A null expectedAmps means the estimate must return no value; powerInKw makes power count as
// kilowatts instead of horsepower.
struct FlaCase
{
    const char *name;
    double power;
    bool powerInKw;
    int32_t voltage;
    std::optional<double> expectedAmps;
};

class MotorFla : public ::testing::TestWithParam<FlaCase>
{
};

// The feature check comes first, so a wrong override fails here rather than as a wrong amperage;
// presence must match before values are compared within 1e-3.
TEST_P(MotorFla, FollowsTheTableSegmentAboveThePower)
{
    const FlaCase &c = GetParam();
    KvsFeatureSetOverride features(withMotorEstimates(true));
    ASSERT_TRUE(IsFeatureEnabled(kMotorEstimateFeature));
    const std::optional<double> amps = EstimateMotorFlaAmps(c.power, c.powerInKw, c.voltage);
    ASSERT_EQ(amps.has_value(), c.expectedAmps.has_value());
    if (c.expectedAmps) {
        EXPECT_NEAR(*amps, *c.expectedAmps, 1e-3);
    }
}

// A voltage outside the table, such as 300 V, scales the 208 V factor by 208 / 300: 14 x 208 / 300
// x 2.2 = 21.355 A.
INSTANTIATE_TEST_SUITE_P(
    Table, MotorFla,
    ::testing::Values(
        // 10 hp is a table row (14.0 A at 460 V) times the voltage factor.
        FlaCase{"TenHpAt460", 10.0, false, 460, 14.0},
        FlaCase{"TenHpAt208", 10.0, false, 208, 14.0 * 2.2},  // 30.8
        FlaCase{"TenHpAt240", 10.0, false, 240, 14.0 * 1.92}, // 26.88
        FlaCase{"TenHpAt480", 10.0, false, 480, 14.0 * 0.96}, // 13.44
        FlaCase{"OtherVoltage", 10.0, false, 300, 14.0 * 208.0 / 300.0 * 2.2},
        // 12 hp: the line through 15 hp (21 A) and 20 hp (27 A): (12 - 15) x 6 / 5 + 21 = 17.4.
        FlaCase{"TwelveHpFromSegmentAbove", 12.0, false, 460, 17.4},
        // Below the first row: the first segment, 0.5 hp 1.1 A to 0.75 hp 1.6 A: 0 hp gives
        // (0 - 0.5) x 0.5 / 0.25 + 1.1 = 0.1.
        FlaCase{"ZeroHpFromFirstSegment", 0.0, false, 460, 0.1},
        // 450 < P <= 500 hp: the last row's 590 A without interpolation.
        FlaCase{"FourEightyHpLastRow", 480.0, false, 460, 590.0},
        FlaCase{"FiveHundredHp", 500.0, false, 460, 590.0},
        // Above 500 hp: 600 x 0.7457 x 1000 / (1.73 x 0.958 x 460) = 586.87.
        FlaCase{"SixHundredHpFromPower", 600.0, false, 460, 600.0 * 0.7457 * 1000.0 / (1.73 * 0.958 * 460.0)},
        // 10 kW = 13.4102 hp: the 15-20 hp segment, (13.4102 - 15) x 1.2 + 21 = 19.092.
        FlaCase{"TenKwConvertedFirst", 10.0, true, 460, (10.0 / 0.7457 - 15.0) * 1.2 + 21.0},
        FlaCase{"NoVoltage", 10.0, false, 0, std::nullopt},
        FlaCase{"NoVoltageAbove500", 600.0, false, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<FlaCase> &info) { return std::string(info.param.name); });

// The same 10 hp at 460 V that gives 14 A with the feature on gives no value here, and neither
// does the efficiency.
TEST(MotorFlaEstimate, GivesNothingWithTheFeatureOff)
{
    KvsFeatureSetOverride features(withMotorEstimates(false));
    EXPECT_FALSE(EstimateMotorFlaAmps(10.0, false, 460).has_value());
    EXPECT_FALSE(EstimateMotorEfficiencyPercent(10.0, false).has_value());
}

// The compatibility source is reset before any assertion, because a failing ASSERT leaves the test
// body early. With 0.746 the result is 587.12 A; with 0.7457 it would be 586.88 A, which falls
// outside the 0.05 tolerance.
TEST(MotorFlaEstimate, SixHundredHpDependsOnTheHorsepowerFactor)
{
    KvsFeatureSetOverride features(withMotorEstimates(true));
    // The other calculation variant converts with 0.746: 600 x 0.746 x 1000 / (1.73 x 0.958 x 460).
    SetCompatibilityModeSource([] { return TKvsCompatibilityMode::bcmDravell; });
    const std::optional<double> amps = EstimateMotorFlaAmps(600.0, false, 460);
    SetCompatibilityModeSource({});
    ASSERT_TRUE(amps.has_value());
    EXPECT_NEAR(*amps, 587.1, 0.05);
}

struct EfficiencyCase
{
    const char *name;
    double power;
    bool powerInKw;
    double expectedPct;
};

class MotorEfficiency : public ::testing::TestWithParam<EfficiencyCase>
{
};

// Band values are exact table entries, so EXPECT_DOUBLE_EQ is used instead of a tolerance.
TEST_P(MotorEfficiency, UsesTheBandOfTheMotorSize)
{
    const EfficiencyCase &c = GetParam();
    KvsFeatureSetOverride features(withMotorEstimates(true));
    const std::optional<double> pct = EstimateMotorEfficiencyPercent(c.power, c.powerInKw);
    ASSERT_TRUE(pct.has_value());
    EXPECT_DOUBLE_EQ(*pct, c.expectedPct);
}

// Each band includes its upper bound: 200 hp still gives 95.2, and only 201 hp gives 95.8.
INSTANTIATE_TEST_SUITE_P(Table, MotorEfficiency,
                         ::testing::Values(EfficiencyCase{"FiveHp", 5.0, false, 87.9},
                                           EfficiencyCase{"FifteenHp", 15.0, false, 91.5},
                                           EfficiencyCase{"FortyHp", 40.0, false, 93.6},
                                           EfficiencyCase{"HundredHp", 100.0, false, 94.5},
                                           EfficiencyCase{"TwoHundredHp", 200.0, false, 95.2},
                                           EfficiencyCase{"AboveTwoHundred", 201.0, false, 95.8},
                                           // 11.5 kW = 15.42 hp: above the 15 hp band.
                                           EfficiencyCase{"KilowattsConverted", 11.5, true, 93.6}),
                         [](const ::testing::TestParamInfo<EfficiencyCase> &info) {
                             return std::string(info.param.name);
                         });

// A zero or negative voltage gives the factor 0.0; the no-voltage FLA cases expect no value for
// this input.
TEST(MotorVoltage, FactorsOfTheTable)
{
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(230), 2.0);
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(380), 1.21052);
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(400), 1.15);
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(415), 1.1057);
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(575), 0.8);
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(0), 0.0);
    EXPECT_DOUBLE_EQ(MotorVoltageFactor(-5), 0.0);
}

} // namespace
