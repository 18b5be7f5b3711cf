#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergy.h"
#include "KvsEnergyAnalysisScenario.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyFormulas.h"

using namespace energyformulas;

namespace {

using testsupport::PrintTo;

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

TEST(FormulaSavedPowerRequiredMinimum, TakesTheSmallestPositiveSavingOfRunningPoints)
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

TEST(FormulaDemandBase, IsBilledInKwOrKva)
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

TEST(FormulaEquipmentCost, SubtractsTheMotorPriceOnlyWhenAsked)
{
    EXPECT_NEAR(computeEquipmentCost({.drivePrice = 5000, .motorPrice = 1200}), 5000.0, kExact);
    EXPECT_NEAR(computeEquipmentCost({.drivePrice = 5000, .motorPrice = 1200, .subtractMotorPrice = true}),
                3800.0, kExact);
}

TEST(FormulaMotorPowerRebate, IsPerUnitOfPowerOrPerSystem)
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

class FormulaUtilityRebateRow : public ::testing::TestWithParam<RebateCase>
{
};

TEST_P(FormulaUtilityRebateRow, PaysTheMotorPowerRebateByInterval)
{
    const RebateCase &c = GetParam();
    // R = 500 and an earned demand-charge rebate of 40, paid in year 1.
    const PaybackRow row = makeUtilityRebateRow(
        {.earnedDemandChargeRebate = 40, .motorPowerRebate = 500, .motorPowerRebateInterval = c.interval});
    expectRow(row, c.expected, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, FormulaUtilityRebateRow,
                         ::testing::Values(
                             // Once: 500 at the start, again with the earned 40 in year 1; total 540.
                             RebateCase{"Once", 1, {500, 540, 0, 0, 0, 0, 540}},
                             // Yearly: 500 + 40 in year 1, then 500 a year; total 5 × 500 + 40 = 2540.
                             RebateCase{"Yearly", 0, {0, 540, 500, 500, 500, 500, 2540}},
                             RebateCase{"Never", 2, {0, 40, 0, 0, 0, 0, 40}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormulaPaybackRows, PlaceOneTimeAndYearlyFigures)
{
    // A cost paid at the start shows at the start and again in year 1; the total is year 1.
    expectRow(makeOneTimeRow(3000), {3000, 3000, 0, 0, 0, 0, 3000}, "OneTime");
    // A yearly figure fills years 1..5; the total is 5 × 1500.
    expectRow(makeYearlyRow(1500), {0, 1500, 1500, 1500, 1500, 1500, 7500}, "Yearly");
    // Column sums; the total is the sum of the years: 2340 + 4 × 1800 = 9540.
    expectRow(addRows({0, 1800, 1800, 1800, 1800, 1800, 9000}, {500, 540, 0, 0, 0, 0, 540}),
              {500, 2340, 1800, 1800, 1800, 1800, 9540}, "Added");
}

TEST(FormulaPaybackRows, RunUpFromYear1OnlyWhenCumulative)
{
    // Savings and expenses of an investment of 4000 with 1800 saved a year and rebates of 500
    // at the start and 540 in year 1.
    const PaybackRow savings{500, 2340, 1800, 1800, 1800, 1800, 9540};
    const PaybackRow expenses{4000, 4000, 0, 0, 0, 0, 4000};
    // Net per column: −3500, −1660, then 1800 a year. Running from year 1: −1660 + 1800 = 140,
    // 1940, 3740, 5540; the start stands apart. The total is −1660 + 4 × 1800 = 5540 either way.
    expectRow(makePaybackRow({.savings = savings, .expenses = expenses, .cumulative = true}),
              {-3500, -1660, 140, 1940, 3740, 5540, 5540}, "Cumulative");
    expectRow(makePaybackRow({.savings = savings, .expenses = expenses, .cumulative = false}),
              {-3500, -1660, 1800, 1800, 1800, 1800, 5540}, "EachYear");
}

// ---- Payback time ----------------------------------------------------------------------------

struct PaybackTimeCase
{
    const char *name;
    PaybackTimeInput input;
    double expectedYears;
};

class FormulaPaybackTime : public ::testing::TestWithParam<PaybackTimeCase>
{
};

TEST_P(FormulaPaybackTime, FollowsTheCumulativeBalance)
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
    Table, FormulaPaybackTime,
    ::testing::Values(
        // 1000 owed, 1500 ahead after five years: a gain of 2500 / 5 = 500 a year pays 1000 in 2 years.
        PaybackTimeCase{
            "Interpolated",
            {.savedCostPerYear = 100, .cumulativePaybackAtStart = -1000, .cumulativePaybackAfterYear5 = 1500},
            2.0},
        // The rows above: 3500 owed at the start, 5540 after year 5: 3500 / (9040 / 5).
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

TEST(FormulaCo2WeightPerPower, FollowsTheSelectedSource)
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

// ---- Savings inside the system analysis -------------------------------------------------------

using namespace scenario;

using FanSavingsAnalysis = FanAnalysis;

// Hand calculation of the worked fan's savings (see KvsEnergyAnalysisScenario.h for the chain).
// The damper (slot 3) against the drive:
constexpr double kSavedOperatingCost3 = kCostDamper - kCostDrive;
constexpr double kSavedEnergy3 = kEnergyDamper - kEnergyDrive;
// Power saved at the points that run: 1.7196 kW at 100 %, 3.6190 at 80 %, 2.8582 at 50 %; the
// least of them is the demand saving.
constexpr double kMinimum3 = kPowerDamper1 - kPowerDrive1;
constexpr double kSavedDemand3 = kMinimum3 * 12 * 10; // twelve months at 10 per kW
constexpr double kEarned3 = kMinimum3 * 50;           // once, 50 per kW
constexpr double kSavedCost3 = kSavedOperatingCost3 + kSavedDemand3;
// Across the line (slot 2) runs only in point 1, where the drive needs more (8.09 kW against
// 7.85 kW): no demand saving.
constexpr double kSavedOperatingCost2 = kCostAcross - kCostDrive;
// Investment: drive 4000 + installation 1500; the rebate 20 per hp × 10 hp = 200, paid once.
constexpr double kExpenses = 5500;
constexpr double kRebate = 200;
// Cumulative payback of slot 3 after year 1 and after year 5.
constexpr double kCumulativeYear1 = kSavedCost3 + kEarned3 + kRebate - kExpenses;
constexpr double kCumulativeYear5 = kCumulativeYear1 + 4 * kSavedCost3;

class FanSavings : public FanAnalysis, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(FanSavings, MatchesTheHandCalculation)
{
    const ResultCase &c = GetParam();
    const double actual = c.read(m_analysis);
    if (std::isinf(c.expected)) {
        EXPECT_TRUE(std::isinf(actual) && actual > 0) << c.name << ": " << actual;
    } else {
        expectClose(actual, c.expected, c.name);
    }
}

#define READ(expression) [](const TKvsEnergySystemAnalysis &a) -> double { return a.expression; }

INSTANTIATE_TEST_SUITE_P(
    Table, FanSavings,
    ::testing::Values(
        // Energy and operating cost against the drive.
        ResultCase{"SavedEnergyAtPoint", READ(FlowPercent_SavedOperatingPowerPerYear(3, 1)),
                   (kPowerDamper1 - kPowerDrive1) * kHours1},
        ResultCase{"SavedEnergy", READ(FlowControl_SavedOperatingPowerPerYear(3)), kSavedEnergy3},
        ResultCase{"SavedOperatingCost", READ(FlowControl_SavedOperatingCostPerYear(3)),
                   kSavedOperatingCost3},
        ResultCase{"AcrossSavedOperatingCost", READ(FlowControl_SavedOperatingCostPerYear(2)),
                   kSavedOperatingCost2},
        // Demand.
        ResultCase{"DemandMinimum", READ(FlowControl_SavedPowerRequiredMinimum(3)), kMinimum3},
        ResultCase{"SavedDemandCharge", READ(FlowControl_SavedUtilityDemandChargePerYear(3)), kSavedDemand3},
        ResultCase{"EarnedDemandRebate", READ(FlowControl_EarnedUtilityDemandChargeRebate(3)), kEarned3},
        ResultCase{"AcrossDemandMinimum", READ(FlowControl_SavedPowerRequiredMinimum(2)), 0},
        ResultCase{"AcrossSavedDemandCharge", READ(FlowControl_SavedUtilityDemandChargePerYear(2)), 0},
        ResultCase{"SavedCost", READ(FlowControl_SavedCostPerYear(3)), kSavedCost3},
        ResultCase{"AcrossSavedCost", READ(FlowControl_SavedCostPerYear(2)), kSavedOperatingCost2},
        // Slots 4..7 use no power (zero curves): the drive's whole cost is a negative saving.
        ResultCase{"HiddenSlotSavedCost", READ(FlowControl_SavedCostPerYear(4)), -kCostDrive},
        // Costs and rebate (feature 37 off: the motor price stays in).
        ResultCase{"EquipmentCost", READ(EquipmentCost()), 4000},
        ResultCase{"InstallationCost", READ(InstallationCost()), 1500},
        ResultCase{"MotorPowerRebate", READ(UtilityMotorPowerRebate()), kRebate},
        // Payback table of slot 3.
        ResultCase{"EquipmentAtStart", READ(PaybackPerYear_EquipmentCost(3, 1)), 4000},
        ResultCase{"EquipmentInYear1", READ(PaybackPerYear_EquipmentCost(3, 2)), 4000},
        ResultCase{"EquipmentInYear2", READ(PaybackPerYear_EquipmentCost(3, 3)), 0},
        ResultCase{"EquipmentTotal", READ(PaybackPerYear_EquipmentCost(3, 7)), 4000},
        ResultCase{"InstallationInYear1", READ(PaybackPerYear_InstallationCost(3, 2)), 1500},
        ResultCase{"SavedOperatingCostAtStart", READ(PaybackPerYear_SavedOperatingCost(3, 1)), 0},
        ResultCase{"SavedOperatingCostInYear3", READ(PaybackPerYear_SavedOperatingCost(3, 4)),
                   kSavedOperatingCost3},
        ResultCase{"SavedOperatingCostTotal", READ(PaybackPerYear_SavedOperatingCost(3, 7)),
                   5 * kSavedOperatingCost3},
        ResultCase{"SavedDemandChargeInYear5", READ(PaybackPerYear_SavedUtilityDemandCharge(3, 6)),
                   kSavedDemand3},
        ResultCase{"SavedCostTotal", READ(PaybackPerYear_SavedCost(3, 7)), 5 * kSavedCost3},
        ResultCase{"RebateAtStart", READ(PaybackPerYear_UtilityRebate(3, 1)), kRebate},
        ResultCase{"RebateInYear1", READ(PaybackPerYear_UtilityRebate(3, 2)), kEarned3 + kRebate},
        ResultCase{"RebateInYear2", READ(PaybackPerYear_UtilityRebate(3, 3)), 0},
        ResultCase{"ExpensesAtStart", READ(PaybackPerYear_Expenses(3, 1)), kExpenses},
        ResultCase{"ExpensesTotal", READ(PaybackPerYear_Expenses(3, 7)), kExpenses},
        ResultCase{"SavingsInYear1", READ(PaybackPerYear_Savings(3, 2)), kSavedCost3 + kEarned3 + kRebate},
        ResultCase{"SavingsTotal", READ(PaybackPerYear_Savings(3, 7)), 5 * kSavedCost3 + kEarned3 + kRebate},
        ResultCase{"PaybackAtStart", READ(PaybackPerYear_Payback(3, 1)), kRebate - kExpenses},
        ResultCase{"PaybackInYear1", READ(PaybackPerYear_Payback(3, 2)), kCumulativeYear1},
        ResultCase{"PaybackInYear3", READ(PaybackPerYear_Payback(3, 4)), kCumulativeYear1 + 2 * kSavedCost3},
        ResultCase{"CumulativeInYear5", READ(PaybackPerYear_CumulativePayback(3, 6)), kCumulativeYear5},
        ResultCase{"CumulativeTotalIsYear5", READ(PaybackPerYear_CumulativePayback(3, 7)), kCumulativeYear5},
        // Totals of the two identical systems.
        ResultCase{"SavedCostTotalOfSystems", READ(FlowControl_SavedCostPerYearTotal(3)), 2 * kSavedCost3},
        ResultCase{"SavedEnergyAtPointTotal", READ(FlowPercent_SavedOperatingPowerPerYearTotal(3, 3)),
                   2 * (kPowerDamper3 - kPowerDrive3) * kHours3},
        ResultCase{"PaybackAtStartOfSystems", READ(PaybackPerYear_PaybackTotal(3, 1)),
                   2 * (kRebate - kExpenses)},
        ResultCase{"ExpensesOfSystems", READ(PaybackPerYear_ExpensesTotal(3, 2)), 2 * kExpenses},
        // Payback time: 5300 owed at the start is paid from the average yearly gain of
        // (cumulative after year 5 + 5300) / 5; the two systems cancel.
        ResultCase{"PaybackTime", READ(FlowControl_PaybackTime(3)), 5300 / ((kCumulativeYear5 + 5300) / 5)},
        // Slot 2 earns no demand rebate: after year 5 it stands at 5 × saved − 5300, a gain of
        // the saved operating cost a year.
        ResultCase{"AcrossPaybackTime", READ(FlowControl_PaybackTime(2)), 5300 / kSavedOperatingCost2},
        ResultCase{"HiddenSlotNeverPaysBack", READ(FlowControl_PaybackTime(4)), kInfinity},
        // CO2 from coal at 2.0 per kWh.
        ResultCase{"Co2PerKwh", READ(Co2WeightPerPower()), 2.0},
        ResultCase{"Co2OfDamper", READ(FlowControl_Co2WeightPerYear(3)), 2 * kEnergyDamper},
        ResultCase{"Co2OfDrive", READ(FlowControl_Co2WeightPerYear(1)), 2 * kEnergyDrive},
        ResultCase{"Co2AtPoint", READ(FlowPercent_Co2WeightPerYear(1, 2)), 2 * kPowerDrive2 *kHours2},
        ResultCase{"SavedCo2", READ(FlowControl_SavedCo2WeightPerYear(3)), 2 * kSavedEnergy3},
        ResultCase{"SavedCo2OfSystems", READ(FlowControl_SavedCo2WeightPerYearTotal(3)), 4 * kSavedEnergy3},
        ResultCase{"Co2AtPointOfSystems", READ(FlowPercent_Co2WeightPerYearTotal(3, 1)),
                   4 * kPowerDamper1 *kHours1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FanSavingsAnalysis, DriveSlotSavesNothingAndNeverPaysBack)
{
    const struct
    {
        const char *name;
        Reader read;
    } cases[] = {
        {"SavedEnergyAtPoint", READ(FlowPercent_SavedOperatingPowerPerYear(1, 1))},
        {"SavedOperatingCost", READ(FlowControl_SavedOperatingCostPerYear(1))},
        {"SavedEnergy", READ(FlowControl_SavedOperatingPowerPerYear(1))},
        {"DemandMinimum", READ(FlowControl_SavedPowerRequiredMinimum(1))},
        {"SavedDemandCharge", READ(FlowControl_SavedUtilityDemandChargePerYear(1))},
        {"EarnedDemandRebate", READ(FlowControl_EarnedUtilityDemandChargeRebate(1))},
        {"SavedCost", READ(FlowControl_SavedCostPerYear(1))},
        {"EquipmentAtStart", READ(PaybackPerYear_EquipmentCost(1, 1))},
        {"RebateAtStart", READ(PaybackPerYear_UtilityRebate(1, 1))},
        {"ExpensesInYear1", READ(PaybackPerYear_Expenses(1, 2))},
        {"PaybackAtStart", READ(PaybackPerYear_Payback(1, 1))},
        {"CumulativeTotal", READ(PaybackPerYear_CumulativePayback(1, 7))},
        {"SavedCo2", READ(FlowControl_SavedCo2WeightPerYear(1))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(m_analysis), 0.0);
    }
    EXPECT_TRUE(std::isinf(m_analysis.FlowControl_PaybackTime(1)));
}

TEST_F(FanSavingsAnalysis, AnswersZeroOutsideTheRanges)
{
    const struct
    {
        const char *name;
        Reader read;
    } cases[] = {
        {"Slot0", READ(FlowControl_SavedCostPerYear(0))},
        {"Slot8", READ(FlowControl_PaybackTime(8))},
        {"Point11", READ(FlowPercent_SavedOperatingPowerPerYear(3, 11))},
        {"Column0", READ(PaybackPerYear_Payback(3, 0))},
        {"Column8", READ(PaybackPerYear_CumulativePaybackTotal(3, 8))},
        {"Co2Point0", READ(FlowPercent_Co2WeightPerYear(3, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(m_analysis), 0.0);
    }
}

// ---- Demand billed per kVA ---------------------------------------------------------------------

TEST_F(FanSavingsAnalysis, DemandPerKvaDividesByThePowerFactor)
{
    const struct
    {
        const char *name;
        int32_t kwKva;
        double demandPerKw; // billed demand per kW saved
    } cases[] = {
        // 1.7196 kW / 0.98 kVA per kW, twelve months at 10, and 50 once.
        {"Kva", 1, 1 / 0.98},
        {"AnyPositiveChoiceIsKva", 2, 1 / 0.98},
        {"Kw", 0, 1.0},
        // A choice below 0 (a list with nothing selected) is not kVA: the kW are billed.
        {"NoChoiceIsKw", -1, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_analysis.SetKw_Kva(c.kwKva);
        expectClose(m_analysis.FlowControl_SavedUtilityDemandChargePerYear(3),
                    kMinimum3 * c.demandPerKw * 120, "charge");
        expectClose(m_analysis.FlowControl_EarnedUtilityDemandChargeRebate(3), kMinimum3 * c.demandPerKw * 50,
                    "rebate");
        // The minimum itself stays in kW.
        expectClose(m_analysis.FlowControl_SavedPowerRequiredMinimum(3), kMinimum3, "minimum");
    }

    m_analysis.SetKw_Kva(1);

    // Without a power factor (never initialised from the project) the kVA demand is unknown, and
    // a saving that is unknown never pays back.
    TKvsEnergySystemAnalysisSettings settings = fanSettings();
    settings.Kva_Conversion = 0;
    initialize(m_analysis, settings);
    EXPECT_TRUE(std::isnan(m_analysis.FlowControl_SavedUtilityDemandChargePerYear(3)));
    EXPECT_TRUE(std::isnan(m_analysis.FlowControl_SavedCostPerYear(3)));
    EXPECT_TRUE(std::isinf(m_analysis.FlowControl_PaybackTime(3)));
}

// ---- Rebate intervals and the cumulative option -------------------------------------------------

TEST_F(FanSavingsAnalysis, MotorPowerRebateIsPaidByItsInterval)
{
    const struct
    {
        const char *name;
        uint16_t interval;
        std::array<double, 7> expected;
    } cases[] = {
        {"Once", 1, {kRebate, kEarned3 + kRebate, 0, 0, 0, 0, kEarned3 + kRebate}},
        {"Yearly", 0, {0, kEarned3 + kRebate, kRebate, kRebate, kRebate, kRebate, kEarned3 + 5 * kRebate}},
        {"Never", 2, {0, kEarned3, 0, 0, 0, 0, kEarned3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_analysis.SetUtility_MotorPowerRebateInterval(c.interval);
        for (int column = 1; column <= 7; ++column) {
            SCOPED_TRACE(column);
            expectClose(m_analysis.PaybackPerYear_UtilityRebate(3, column), c.expected[column - 1], "rebate");
            // The row reaches the savings: saved cost + rebate of the column.
            const double savedCost = column == 1 ? 0.0 : column == 7 ? 5 * kSavedCost3 : kSavedCost3;
            expectClose(m_analysis.PaybackPerYear_Savings(3, column), savedCost + c.expected[column - 1],
                        "savings");
        }
    }
}

TEST_F(FanSavingsAnalysis, PaybackRowRunsUpOnlyWhenCumulative)
{
    TKvsEnergySystemAnalysisSettings settings = fanSettings();
    settings.L3s = false;
    initialize(m_analysis, settings);
    // Year 3 alone: the saved cost of the year; the cumulative row still runs up.
    expectClose(m_analysis.PaybackPerYear_Payback(3, 4), kSavedCost3, "payback");
    expectClose(m_analysis.PaybackPerYear_CumulativePayback(3, 4), kCumulativeYear1 + 2 * kSavedCost3,
                "cumulative");
    // The total is the sum of the years either way.
    expectClose(m_analysis.PaybackPerYear_Payback(3, 7), kCumulativeYear5, "total");
    // The payback time reads the cumulative row, so it does not change.
    expectClose(m_analysis.FlowControl_PaybackTime(3), 5300 / ((kCumulativeYear5 + 5300) / 5), "time");
}

// ---- Payback time branches -----------------------------------------------------------------------

TEST_F(FanSavingsAnalysis, PaybackTimeFollowsTheInvestment)
{
    const struct
    {
        const char *name;
        float drivePrice;
        float installation;
        uint16_t systems;
        double expectedYears;
    } cases[] = {
        // Nothing to pay and a rebate of 200 at the start: paid back at once.
        {"NothingOwed", 0.0F, 0.0F, 2, 0.0},
        // 41 500 owed is more than five years of about 4 500 saved.
        {"NotWithinFiveYears", 40000.0F, 1500.0F, 2, 6.0},
        // No identical system: nothing is saved in total.
        {"NoSystems", 4000.0F, 1500.0F, 0, kInfinity},
        {"Scenario", 4000.0F, 1500.0F, 1, 5300 / ((kCumulativeYear5 + 5300) / 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_analysis.SetDrive_Sell_Price(c.drivePrice);
        m_analysis.SetInstallation_Cost(c.installation);
        m_analysis.SetSystems(c.systems);
        const double years = m_analysis.FlowControl_PaybackTime(3);
        if (std::isinf(c.expectedYears)) {
            EXPECT_TRUE(std::isinf(years) && years > 0) << years;
        } else {
            expectClose(years, c.expectedYears, c.name);
        }
    }
}

// ---- Costs, the motor-power rebate and CO2 settings ---------------------------------------------

TEST(FanCosts, EquipmentCostLosesTheMotorPriceWithFeature37)
{
    for (const bool subtract : {false, true}) {
        SCOPED_TRACE(subtract);
        TKvsFeatureSet features = programFeatureSet();
        features.set(37, !subtract);
        KvsFeatureSetOverride useFeatures(features);
        TKvsEnergySystemAnalysis analysis;
        applyFanInputs(analysis);
        initialize(analysis, fanSettings());
        // Drive 4000, motor 1000.
        const double expected = subtract ? 3000.0 : 4000.0;
        EXPECT_EQ(analysis.EquipmentCost(), expected);
        EXPECT_EQ(analysis.PaybackPerYear_Expenses(3, 1), expected + 1500.0);
    }
}

TEST_F(FanSavingsAnalysis, MotorPowerRebateFollowsThePowerUnit)
{
    const struct
    {
        const char *name;
        int32_t per;
        bool powerInKw;
        double expected;
    } cases[] = {
        {"PerHp", 0, false, 20.0 * 10.0},
        // The 10 hp motor is stored as HpToKw(10) = 7.457 kW in single precision.
        {"PerKw", 0, true, 20.0 * static_cast<double>(7.457F)},
        {"PerSystem", 1, false, 20.0},
        {"PerSystemInKw", 1, true, 20.0},
        // Only 0 means per unit of power; any other choice (here none selected) is per system.
        {"NoChoiceIsPerSystem", -1, false, 20.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_analysis.SetUtility_MotorPowerRebatePer(c.per);
        TKvsEnergySystemAnalysisSettings settings = fanSettings();
        settings.Power_Kw_Selected = c.powerInKw;
        initialize(m_analysis, settings);
        EXPECT_NEAR(m_analysis.UtilityMotorPowerRebate(), c.expected, 1e-9);
    }
}

TEST_F(FanSavingsAnalysis, Co2FollowsTheSelectedSource)
{
    const struct
    {
        int32_t selection;
        double perKwh;
    } cases[] = {{0, 2.0}, {1, 1.0}, {2, 1.5}, {3, 0.5}, {7, 2.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selection);
        TKvsEnergySystemAnalysisSettings settings = fanSettings();
        settings.Carbon_Foot_Print_Selection = c.selection;
        initialize(m_analysis, settings);
        EXPECT_EQ(m_analysis.Co2WeightPerPower(), c.perKwh);
        expectClose(m_analysis.FlowControl_SavedCo2WeightPerYear(3), c.perKwh * kSavedEnergy3, "saved");
    }
}

TEST(FanLinearSavings, SavedCo2IsTheFactorTimesTheSavedEnergy)
{
    KvsFeatureSetOverride useFeatures(programFeatureSet());
    TKvsEnergySystemAnalysis analysis;
    applyFanInputs(analysis);
    TKvsEnergySystemAnalysisSettings settings = fanSettings(TKvsCompatibilityMode::bcmDravell);
    // Shares of full load: the drive 0.5 at every flow, the damper 0.75.
    settings.Efficiency[0].fill(0.5);
    settings.Efficiency[2].fill(0.75);
    initialize(analysis, settings);
    // Damper − drive: (0.75 − 0.5) × 10 hp × 0.746 / 0.95 kW over the 8760 h of points 1..3.
    const double savedEnergy = 0.25 * 10 * 0.746 / 0.95 * 8760;
    expectClose(analysis.FlowControl_SavedOperatingPowerPerYear(3), savedEnergy, "energy");
    expectClose(analysis.FlowControl_SavedCo2WeightPerYear(3), 2.0 * savedEnergy, "co2");
}

TEST_F(FanSavingsAnalysis, PaybackFollowsAChangedInput)
{
    expectClose(m_analysis.PaybackPerYear_EquipmentCost(3, 1), 4000, "before");
    m_analysis.SetDrive_Sell_Price(5000.0F);
    expectClose(m_analysis.PaybackPerYear_EquipmentCost(3, 1), 5000, "equipment");
    expectClose(m_analysis.PaybackPerYear_CumulativePayback(3, 6), kCumulativeYear5 - 1000, "cumulative");
    m_analysis.SetDemand_Charge(0.0F);
    expectClose(m_analysis.FlowControl_SavedCostPerYear(3), kSavedOperatingCost3, "no demand charge");
}

#undef READ

} // namespace
