#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "KvsEnergyFormulas.h"

using namespace energyformulas;

namespace {

constexpr double kExact = 1e-9;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectRow(const PaybackRow &actual, const PaybackRow &expected, const char *rowName)
{
    for (int column = 0; column < kPaybackColumnCount; ++column) {
        EXPECT_NEAR(actual[column], expected[column], kExact) << rowName << ", column " << column + 1;
    }
}

// ---- Least favourable demand saving ----------------------------------------------------------

TEST(SavedPowerRequiredMinimum, TakesTheSmallestPositiveSavingOfRunningPoints)
{
    struct Case
    {
        const char *name;
        PointValues slotKw;
        PointValues driveKw;
        PointValues timePct;
        double expectedKw;
    };
    const Case cases[] = {
        // Savings 1, 3, 0.5 and −0.5 kW; the 0.5 kW point runs only 0.5 % of the time and the
        // −0.5 kW point costs power, so the minimum is 1 kW.
        {"SkipsRareAndCostlyPoints", {10, 8, 6, 4}, {9, 5, 5.5, 4.5}, {20, 30, 0.5, 49.5}, 1.0},
        // A point at exactly 1 % counts: savings 2 and 0.25 kW give 0.25.
        {"OnePercentCounts", {10, 8}, {8, 7.75}, {99, 1}, 0.25},
        // A saving of exactly 0 is not positive; 1.5 kW is left.
        {"ZeroSavingIgnored", {10, 8}, {10, 6.5}, {50, 50}, 1.5},
        {"NoPointQualifies", {10, 8, 6}, {11, 8, 2}, {50, 50, 0}, 0.0},
        {"NoPointRuns", {10, 8}, {5, 4}, {0, 0}, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(computeSavedPowerRequiredMinimumKw(c.slotKw, c.driveKw, c.timePct), c.expectedKw, kExact);
    }
}

TEST(DemandBase, IsBilledInKwOrKva)
{
    struct Case
    {
        const char *name;
        DemandInput input;
        double expected;
    };
    const Case cases[] = {
        {"PerKw", {.savedPowerMinimumKw = 9.8, .billedPerKva = false, .kvaConversion = 0.98}, 9.8},
        // 9.8 kW / power factor 0.98 = 10 kVA.
        {"PerKva", {.savedPowerMinimumKw = 9.8, .billedPerKva = true, .kvaConversion = 0.98}, 10.0},
        {"PerKwIgnoresZeroPowerFactor",
         {.savedPowerMinimumKw = 9.8, .billedPerKva = false, .kvaConversion = 0},
         9.8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(computeDemandBase(c.input), c.expected, kExact);
    }
    // A power factor of 0 (never set) cannot turn kW into kVA.
    EXPECT_TRUE(std::isnan(
        computeDemandBase({.savedPowerMinimumKw = 9.8, .billedPerKva = true, .kvaConversion = 0})));
}

// ---- Equipment cost and motor-power rebate ---------------------------------------------------

TEST(EquipmentCost, SubtractsTheMotorPriceOnlyWhenAsked)
{
    EXPECT_NEAR(computeEquipmentCost({.drivePrice = 5000, .motorPrice = 1200}), 5000.0, kExact);
    EXPECT_NEAR(computeEquipmentCost({.drivePrice = 5000, .motorPrice = 1200, .subtractMotorPrice = true}),
                3800.0, kExact);
}

TEST(MotorPowerRebate, IsPerUnitOfPowerOrPerSystem)
{
    // 20 per hp × 15 hp = 300; per system it stays 20.
    EXPECT_NEAR(computeMotorPowerRebate({.rebate = 20, .perUnitOfMotorPower = true, .motorPower = 15}), 300.0,
                kExact);
    EXPECT_NEAR(computeMotorPowerRebate({.rebate = 20, .perUnitOfMotorPower = false, .motorPower = 15}), 20.0,
                kExact);
}

// ---- Payback table ---------------------------------------------------------------------------

struct RebateCase
{
    const char *name;
    uint16_t interval;
    PaybackRow expected;
};

class UtilityRebateRow : public ::testing::TestWithParam<RebateCase>
{
};

TEST_P(UtilityRebateRow, PaysTheMotorPowerRebateByInterval)
{
    const RebateCase &c = GetParam();
    // R = 500 and an earned demand-charge rebate of 40, paid in year 1.
    const PaybackRow row = makeUtilityRebateRow(
        {.earnedDemandChargeRebate = 40, .motorPowerRebate = 500, .motorPowerRebateInterval = c.interval});
    expectRow(row, c.expected, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, UtilityRebateRow,
                         ::testing::Values(
                             // Once: 500 at the start, again with the earned 40 in year 1; total 540.
                             RebateCase{"Once", 1, {500, 540, 0, 0, 0, 0, 540}},
                             // Yearly: 500 + 40 in year 1, then 500 a year; total 5 × 500 + 40 = 2540.
                             RebateCase{"Yearly", 0, {0, 540, 500, 500, 500, 500, 2540}},
                             RebateCase{"Never", 2, {0, 40, 0, 0, 0, 0, 40}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Equipment 3000, installation 1000, saved operating cost 1500 and saved demand charge 300 a
// year, an earned demand-charge rebate of 40 and a one-time motor-power rebate of 500.
constexpr PaybackInput kInvestment{.equipmentCost = 3000,
                                   .installationCost = 1000,
                                   .savedOperatingCostPerYear = 1500,
                                   .savedDemandChargePerYear = 300,
                                   .earnedDemandChargeRebate = 40,
                                   .motorPowerRebate = 500,
                                   .motorPowerRebateInterval = 1,
                                   .cumulative = true};

TEST(PaybackTable, BuildsEveryRowFromTheYearlyFigures)
{
    const PaybackTable table = computePaybackTable(kInvestment);
    expectRow(table.equipmentCost, {3000, 3000, 0, 0, 0, 0, 3000}, "EquipmentCost");
    expectRow(table.installationCost, {1000, 1000, 0, 0, 0, 0, 1000}, "InstallationCost");
    expectRow(table.savedOperatingCost, {0, 1500, 1500, 1500, 1500, 1500, 7500}, "SavedOperatingCost");
    expectRow(table.savedUtilityDemandCharge, {0, 300, 300, 300, 300, 300, 1500}, "SavedUtilityDemandCharge");
    // 1500 + 300 = 1800 a year.
    expectRow(table.savedCost, {0, 1800, 1800, 1800, 1800, 1800, 9000}, "SavedCost");
    expectRow(table.utilityRebate, {500, 540, 0, 0, 0, 0, 540}, "UtilityRebate");
    expectRow(table.expenses, {4000, 4000, 0, 0, 0, 0, 4000}, "Expenses");
    // Saved cost + rebate: 0 + 500, 1800 + 540, then 1800; total 9000 + 540.
    expectRow(table.savings, {500, 2340, 1800, 1800, 1800, 1800, 9540}, "Savings");
    // Net per column: −3500, −1660, 1800 × 4; running from year 1: −1660 + 1800 = 140, 1940,
    // 3740, 5540; the total is −1660 + 4 × 1800 = 5540, equal to year 5.
    expectRow(table.cumulativePayback, {-3500, -1660, 140, 1940, 3740, 5540, 5540}, "CumulativePayback");
    expectRow(table.payback, {-3500, -1660, 140, 1940, 3740, 5540, 5540}, "Payback");
}

TEST(PaybackTable, ShowsEachYearAloneWhenNotCumulative)
{
    PaybackInput input = kInvestment;
    input.cumulative = false;
    const PaybackTable table = computePaybackTable(input);
    // Years 2..5 keep their own net 1800; the total is still the sum of the years, 5540.
    expectRow(table.payback, {-3500, -1660, 1800, 1800, 1800, 1800, 5540}, "Payback");
    expectRow(table.cumulativePayback, {-3500, -1660, 140, 1940, 3740, 5540, 5540}, "CumulativePayback");
}

TEST(PaybackTable, SavingsTotalIsSavedCostPlusRebateTotals)
{
    PaybackInput input = kInvestment;
    input.motorPowerRebateInterval = 0;
    const PaybackTable table = computePaybackTable(input);
    // 9000 + (5 × 500 + 40) = 11540.
    EXPECT_NEAR(table.savings[6], table.savedCost[6] + table.utilityRebate[6], kExact);
    EXPECT_NEAR(table.savings[6], 11540.0, kExact);
}

// ---- Payback time ----------------------------------------------------------------------------

struct PaybackTimeCase
{
    const char *name;
    PaybackTimeInput input;
    double expectedYears;
};

class PaybackTime : public ::testing::TestWithParam<PaybackTimeCase>
{
};

TEST_P(PaybackTime, FollowsTheCumulativeBalance)
{
    const PaybackTimeCase &c = GetParam();
    const double years = computePaybackTimeYears(c.input);
    if (std::isinf(c.expectedYears)) {
        EXPECT_TRUE(std::isinf(years) && years > 0) << c.name << ": " << years;
    } else {
        EXPECT_NEAR(years, c.expectedYears, kExact) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaybackTime,
    ::testing::Values(
        // 1000 owed, 1500 ahead after five years: a gain of 2500 / 5 = 500 a year pays 1000 in 2 years.
        PaybackTimeCase{
            "Interpolated",
            {.savedCostPerYear = 100, .cumulativePaybackAtStart = -1000, .cumulativePaybackAfterYear5 = 1500},
            2.0},
        // The table above: 3500 owed at the start, 5540 after year 5: 3500 / (9040 / 5).
        PaybackTimeCase{"FromTheTable",
                        {.savedCostPerYear = 1800,
                         .cumulativePaybackAtStart = -3500,
                         .cumulativePaybackAfterYear5 = 5540},
                        3500.0 / (9040.0 / 5.0)},
        PaybackTimeCase{
            "NotWithinFiveYears",
            {.savedCostPerYear = 100, .cumulativePaybackAtStart = -1000, .cumulativePaybackAfterYear5 = -10},
            6.0},
        PaybackTimeCase{"NothingOwed", {.savedCostPerYear = 100, .cumulativePaybackAtStart = 0}, 0.0},
        PaybackTimeCase{
            "RebateAheadAtStart",
            {.savedCostPerYear = 100, .cumulativePaybackAtStart = 250, .cumulativePaybackAfterYear5 = -10},
            0.0},
        PaybackTimeCase{"NoSaving", {.savedCostPerYear = 0, .cumulativePaybackAtStart = -1000}, kInfinity},
        PaybackTimeCase{
            "NegativeSaving",
            {.savedCostPerYear = -5, .cumulativePaybackAtStart = 1000, .cumulativePaybackAfterYear5 = 2000},
            kInfinity},
        PaybackTimeCase{
            "UnknownSaving", {.savedCostPerYear = kNaN, .cumulativePaybackAtStart = -1000}, kInfinity}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- CO2 -------------------------------------------------------------------------------------

TEST(Co2WeightPerPower, FollowsTheSelectedSource)
{
    const Co2Factors factors{.custom = 1.0, .coal = 2.1, .naturalGas = 1.2, .oil = 1.7};
    const struct
    {
        int32_t source;
        double expected;
    } cases[] = {{0, 2.1}, {1, 1.2}, {2, 1.7}, {3, 1.0}, {7, 2.1}, {-1, 2.1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(selectCo2WeightPerPower(c.source, factors), c.expected);
    }
}

} // namespace
