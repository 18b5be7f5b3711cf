/*
 * Tests the energy formulas one at a time as free functions from parameterised tables, then the
 * same chain inside TKvsEnergySystemAnalysis against the scenario's hand calculation. The chain
 * runs operating hours, efficiency entry, shaft power, power required, then cost per hour, and
 * sums per point and per slot. Each analysis test sets the inputs, installs a feature set through
 * KvsFeatureSetOverride and then calls Initialize with the settings; the fixture FanAnalysis does
 * this in SetUp. Later setter calls need no new Initialize: the next read gives the new result.
 * The remaining tests cover out-of-range answers, cache marks, the hours selection, rewinds, zero
 * table entries, across-the-line peak billing and the interpolating variant.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergy.h"
#include "KvsEnergyAnalysisScenario.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyFormulas.h"

using namespace energyformulas;

namespace {

using testsupport::PrintTo;

// Absolute tolerance for the formula tables, whose expected values are small and come from short
// chains of double arithmetic; the power table uses a relative tolerance instead.
constexpr double kExact = 1e-12;

// ---- Operating hours -------------------------------------------------------------------------

struct HoursCase
{
    // The case name labels failures and also becomes the test name through the generator lambda,
    // so it must be unique and contain only letters and digits.
    const char *name;
    // Designated initialisers leave every field not named at its default, so a case states only
    // what it exercises.
    OperatingHoursInput input;
    // A signed 32-bit result, so the wrap cases below can expect negative or reduced values.
    int32_t expectedHours;
};

// Takes all its cases from the instantiation below; it needs no fixture state.
class FormulaOperatingHours : public ::testing::TestWithParam<HoursCase>
{
};

TEST_P(FormulaOperatingHours, FollowsTheHoursSelection)
{
    const HoursCase &c = GetParam();
    // Exact comparison, because the hours are integers and the wrap cases depend on the exact
    // 32-bit result.
    EXPECT_EQ(computeOperatingHoursPerYear(c.input), c.expectedHours) << c.name;
}

// Each case changes one input against its neighbour: the option, the product, the given-hours
// selection, a zero factor, or overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaOperatingHours,
    ::testing::Values(
        // 24 × 7 × 52 = 8736, counted as the full year of 365 × 24 = 8760 when the option is on.
        HoursCase{"FullWeeksCountAsYear",
                  {.hoursPerDay = 24, .daysPerWeek = 7, .weeksPerYear = 52, .countFullWeeksAsFullYear = true},
                  8760},
        HoursCase{
            "FullWeeksKeptWithoutOption", {.hoursPerDay = 24, .daysPerWeek = 7, .weeksPerYear = 52}, 8736},
        // 24 × 7 × 50 = 8400: only a product of exactly 8736 is replaced.
        HoursCase{"OtherProductKept",
                  {.hoursPerDay = 24, .daysPerWeek = 7, .weeksPerYear = 50, .countFullWeeksAsFullYear = true},
                  8400},
        // The hours per year given directly win whatever the weekly figures say.
        HoursCase{"GivenHoursPerYear",
                  {.useHoursPerYear = true,
                   .hoursPerYear = 4000,
                   .hoursPerDay = 24,
                   .daysPerWeek = 7,
                   .weeksPerYear = 52,
                   .countFullWeeksAsFullYear = true},
                  4000},
        // 8 × 5 × 50 = 2000; the hours per year are ignored without the selection.
        HoursCase{"WeeklyProductWhenNotSelected",
                  {.hoursPerYear = 4000, .hoursPerDay = 8, .daysPerWeek = 5, .weeksPerYear = 50},
                  2000},
        HoursCase{"ZeroDaysGiveZero", {.hoursPerDay = 24, .daysPerWeek = 0, .weeksPerYear = 52}, 0},
        // 2000 × 2000 × 1000 = 4 000 000 000 exceeds 2^31 − 1 and wraps in 32 bits to
        // 4 000 000 000 − 4 294 967 296 = −294 967 296.
        HoursCase{"LargeProductWrapsInto32Bits",
                  {.hoursPerDay = 2000, .daysPerWeek = 2000, .weeksPerYear = 1000},
                  -294967296},
        // (2^16 − 1)^3 = 2^48 − 3·2^32 + 3·2^16 − 1, which is 3·65536 − 1 = 196607 modulo 2^32.
        HoursCase{
            "LargestWordsWrap", {.hoursPerDay = 65535, .daysPerWeek = 65535, .weeksPerYear = 65535}, 196607}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Efficiency factor -----------------------------------------------------------------------

// Entries for the flows 100, 90, ..., 10 %: E(1) = 0.97 ... E(10) = 0.25. All distinct, so a
// wrong entry shows.
constexpr EfficiencyRow kRow{0.97, 0.92, 0.84, 0.76, 0.66, 0.56, 0.46, 0.38, 0.30, 0.25};

// The flow lives inside the input, so the stepwise and interpolating variants are checked against
// the same kRow.
struct FactorCase
{
    const char *name;
    EfficiencyFactorInput input;
    double expectedFactor;
};

// Every case looks up in the one constant row kRow; only the input differs.
class FormulaEfficiencyFactor : public ::testing::TestWithParam<FactorCase>
{
};

TEST_P(FormulaEfficiencyFactor, LooksUpTheSlotRow)
{
    const FactorCase &c = GetParam();
    // The flow is streamed too, so a failing case shows which point of the row was wrong.
    EXPECT_NEAR(computeEfficiencyFactor(kRow, c.input), c.expectedFactor, kExact)
        << c.name << " flow " << c.input.flowPct;
}

// The stepwise variant, as the Step cases show.
constexpr auto kKorvane = TKvsCompatibilityMode::bcmKorvane;
// The interpolating variant, as the Linear cases show; only it honours bypassAtFullFlow.
constexpr auto kDravell = TKvsCompatibilityMode::bcmDravell;

// The cases cover exact tenths, values that round or interpolate between them, and the ends: below
// 10 %, zero, and above 100 %. Above 100 % both variants clamp to E(1). Below 10 % the two
// variants differ: the stepwise one takes E(10) and the linear one extrapolates.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaEfficiencyFactor,
    ::testing::Values(
        // Stepwise variant: the flow rounded up to the next tenth picks E(11 − k).
        FactorCase{"StepFullFlow", {.flowPct = 100, .mode = kKorvane}, 0.97},
        FactorCase{"StepRoundsUp95To100", {.flowPct = 95, .mode = kKorvane}, 0.97},
        FactorCase{"StepExact90", {.flowPct = 90, .mode = kKorvane}, 0.92},
        FactorCase{"StepRoundsUp85To90", {.flowPct = 85, .mode = kKorvane}, 0.92},
        FactorCase{"StepRoundsUp45To50", {.flowPct = 45, .mode = kKorvane}, 0.56},
        FactorCase{"StepExact10", {.flowPct = 10, .mode = kKorvane}, 0.25},
        FactorCase{"Step5TakesLastEntry", {.flowPct = 5, .mode = kKorvane}, 0.25},
        FactorCase{"Step0TakesLastEntry", {.flowPct = 0, .mode = kKorvane}, 0.25},
        FactorCase{"StepAbove100TakesFirstEntry", {.flowPct = 120, .mode = kKorvane}, 0.97},
        FactorCase{"StepIgnoresBypass", {.flowPct = 100, .mode = kKorvane, .bypassAtFullFlow = true}, 0.97},
        // Interpolating variant.
        FactorCase{"LinearFullFlow", {.flowPct = 100, .mode = kDravell}, 0.97},
        FactorCase{
            "LinearFullFlowOnBypass", {.flowPct = 100, .mode = kDravell, .bypassAtFullFlow = true}, 1.0},
        // 45 %: halfway between E(7) = 0.46 (40 %) and E(6) = 0.56 (50 %): 0.46 + 0.01 × 5 = 0.51.
        FactorCase{"LinearHalfway45", {.flowPct = 45, .mode = kDravell}, 0.51},
        // 95 %: 0.92 + (0.97 − 0.92) / 10 × 5 = 0.945.
        FactorCase{"Linear95", {.flowPct = 95, .mode = kDravell}, 0.945},
        FactorCase{"LinearExact90", {.flowPct = 90, .mode = kDravell}, 0.92},
        FactorCase{"LinearExact10", {.flowPct = 10, .mode = kDravell}, 0.25},
        // 13 %: 0.25 + (0.30 − 0.25) / 10 × 3 = 0.265.
        FactorCase{"Linear13", {.flowPct = 13, .mode = kDravell}, 0.265},
        // Below 10 % the flow itself scales the slope: 0.25 − (0.30 − 0.25) / 10 × 5 = 0.225.
        FactorCase{"LinearBelow10", {.flowPct = 5, .mode = kDravell}, 0.225},
        // 0 % takes the same formula: 0.25 − 0.005 × 0 = E(10).
        FactorCase{"LinearZeroFlow", {.flowPct = 0, .mode = kDravell}, 0.25},
        FactorCase{"LinearAbove100TakesFirstEntry", {.flowPct = 120, .mode = kDravell}, 0.97}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Shaft power -----------------------------------------------------------------------------

struct ShaftCase
{
    // Label printed when the expected shaft power in hp is not met.
    const char *name;
    ShaftPowerInput input;
    // Shaft power in hp; the input's motor power is in hp too.
    double expectedHp;
};

// Parameterised over ShaftCase; the instantiation holds both variants.
class FormulaShaftPower : public ::testing::TestWithParam<ShaftCase>
{
};

TEST_P(FormulaShaftPower, FollowsTheVariant)
{
    const ShaftCase &c = GetParam();
    // The absolute kExact suffices here because every expected value is at most 10 hp.
    EXPECT_NEAR(computeShaftPowerHp(c.input), c.expectedHp, kExact) << c.name;
}

// The reference slot (the drive) uses the pure cube law, so its entry never divides, even when it
// is zero. Other stepwise slots divide by the entry, and a zero entry or zero flow gives 0 hp
// rather than a division fault. In the interpolating variant the entry is a share of full load, so
// flow drops out.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaShaftPower,
    ::testing::Values(
        // Drive at 50 %: 10 × 0.5³ = 1.25 hp; its table entry is no divisor.
        ShaftCase{"DriveCubeLaw",
                  {.motorPowerHp = 10, .flowPct = 50, .efficiencyFactor = 97, .isReferenceSlot = true},
                  1.25},
        ShaftCase{"DriveIgnoresZeroEntry",
                  {.motorPowerHp = 10, .flowPct = 50, .efficiencyFactor = 0, .isReferenceSlot = true},
                  1.25},
        // Damper at 50 % with factor 0.5: 10 / 0.5 × 0.125 = 2.5 hp.
        ShaftCase{
            "ThrottledDividesByFactor", {.motorPowerHp = 10, .flowPct = 50, .efficiencyFactor = 0.5}, 2.5},
        ShaftCase{
            "AcrossTheLineFullPower", {.motorPowerHp = 10, .flowPct = 100, .efficiencyFactor = 1.0}, 10.0},
        ShaftCase{"ZeroEntryGivesZero", {.motorPowerHp = 10, .flowPct = 50, .efficiencyFactor = 0.0}, 0.0},
        ShaftCase{"ZeroFlowGivesZero", {.motorPowerHp = 10, .flowPct = 0, .efficiencyFactor = 0.8}, 0.0},
        // Interpolating variant: share of full-load power, whatever the flow: 10 × 0.51 = 5.1 hp.
        ShaftCase{"LinearSharesFullLoad",
                  {.motorPowerHp = 10, .flowPct = 45, .efficiencyFactor = 0.51, .mode = kDravell},
                  5.1},
        ShaftCase{"LinearDriveSharesFullLoad",
                  {.motorPowerHp = 10,
                   .flowPct = 45,
                   .efficiencyFactor = 0.51,
                   .isReferenceSlot = true,
                   .mode = kDravell},
                  5.1}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Power required --------------------------------------------------------------------------

struct PowerCase
{
    // Label printed when the expected power in kW is not met.
    const char *name;
    PowerRequiredInput input;
    double expectedKw;
};

// Parameterised over PowerCase; the cases vary motor, rewinds and drive.
class FormulaPowerRequired : public ::testing::TestWithParam<PowerCase>
{
};

TEST_P(FormulaPowerRequired, DividesByTheOverallEfficiency)
{
    const PowerCase &c = GetParam();
    // Relative tolerance: the expected values range from 0 to about 74.57 kW, and each is a
    // quotient computed in a different order from the formula's.
    EXPECT_NEAR(computePowerRequiredKw(c.input), c.expectedKw, 1e-12 * std::max(1.0, std::abs(c.expectedKw)))
        << c.name;
}

// The overall efficiency is the motor's percentage less the rewind losses, times the drive entry
// only when appliesDriveEfficiency is set. A non-zero driveMotorEfficiencyPct replaces the rewound
// motor, but only together with the drive. A zero efficiency anywhere in the product gives 0 kW
// instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaPowerRequired,
    ::testing::Values(
        // 1.25 hp × 0.7457 = 0.932125 kW through a 95 % motor and a 97 % drive: 0.95 × 0.97 = 0.9215.
        PowerCase{"DriveAndMotor",
                  {.shaftPowerKw = 0.932125,
                   .motorEfficiencyPct = 95,
                   .appliesDriveEfficiency = true,
                   .driveEfficiencyPct = 97},
                  0.932125 / 0.9215},
        // Two rewinds at 1.5 points each: 0.92 − 0.015 × 2 = 0.89.
        PowerCase{"RewindsLowerEfficiency",
                  {.shaftPowerKw = 7.457,
                   .motorEfficiencyPct = 92,
                   .timesRewound = 2,
                   .efficiencyLostPerRewindPct = 1.5},
                  7.457 / 0.89},
        PowerCase{"NoRewindIgnoresLoss",
                  {.shaftPowerKw = 7.457,
                   .motorEfficiencyPct = 92,
                   .timesRewound = 0,
                   .efficiencyLostPerRewindPct = 5},
                  7.457 / 0.92},
        // A new 96 % motor with the drive replaces the rewound one: 0.96 × 0.97 = 0.9312.
        PowerCase{"NewMotorReplacesRewound",
                  {.shaftPowerKw = 7.457,
                   .motorEfficiencyPct = 92,
                   .timesRewound = 2,
                   .efficiencyLostPerRewindPct = 1.5,
                   .appliesDriveEfficiency = true,
                   .driveMotorEfficiencyPct = 96,
                   .driveEfficiencyPct = 97},
                  7.457 / 0.9312},
        // The new motor belongs to the drive only; another slot keeps 0.92 − 0.03 = 0.89.
        PowerCase{"NewMotorOnlyWithDrive",
                  {.shaftPowerKw = 7.457,
                   .motorEfficiencyPct = 92,
                   .timesRewound = 2,
                   .efficiencyLostPerRewindPct = 1.5,
                   .driveMotorEfficiencyPct = 96},
                  7.457 / 0.89},
        PowerCase{"ZeroMotorEfficiencyGivesZero", {.shaftPowerKw = 7.457, .motorEfficiencyPct = 0}, 0.0},
        PowerCase{"ZeroDriveEntryGivesZero",
                  {.shaftPowerKw = 7.457,
                   .motorEfficiencyPct = 92,
                   .appliesDriveEfficiency = true,
                   .driveEfficiencyPct = 0},
                  0.0},
        // Many rewinds are not guarded: 0.90 − 0.5 × 2 = −0.1, so −74.57 kW.
        PowerCase{"ManyRewindsGoNegative",
                  {.shaftPowerKw = 7.457,
                   .motorEfficiencyPct = 90,
                   .timesRewound = 2,
                   .efficiencyLostPerRewindPct = 50},
                  -74.57}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Slot-wide peak flag ---------------------------------------------------------------------

TEST(FormulaSlotWidePeak, FollowsTheFirstFullFlowPointOfAnAcrossTheLineSlot)
{
    // One row of the slot-wide peak rule: the slot kind, the flows of every point and their peak
    // flags.
    struct Case
    {
        const char *name;
        bool acrossTheLine;
        // Aggregate initialisation fills the points not listed with 0 % flow, so they never count
        // as full-flow points.
        std::array<uint16_t, kPointCount> flowPct;
        // Points not listed default to false, that is, off peak.
        std::array<bool, kPointCount> isPeak;
        bool expected;
    };
    // The third case shows that only the first 100 % point counts: point 2 (index 1) is off peak,
    // so the result is false although points 1 and 4 are peak.
    const Case cases[] = {
        {"NotAcrossTheLine", false, {100, 80}, {true, true}, false},
        {"FirstFullFlowPointIsPeak", true, {80, 60, 100, 100}, {false, false, true, false}, true},
        {"FirstFullFlowPointDecides", true, {80, 100, 60, 100}, {true, false, false, true}, false},
        {"NoFullFlowPoint", true, {80, 60, 40}, {true, true, true}, false},
    };
    // A plain loop in one TEST rather than a parameterised suite; every case runs even after a
    // failure.
    for (const Case &c : cases) {
        // Labels any failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        // Each row must match the slot-wide peak flag computed from the slot kind, flows and
        // flags.
        EXPECT_EQ(computeSlotWidePeak(c.acrossTheLine, c.flowPct, c.isPeak), c.expected);
    }
}

// ---- The chain inside the system analysis -----------------------------------------------------

using namespace scenario;

// Joins the FanAnalysis fixture with a parameter, so each table row gets a fresh analysis with the
// program's features, the fan inputs and the stepwise settings already initialised.
class FanChain : public FanAnalysis, public ::testing::WithParamInterface<ResultCase>
{
};

// One accessor value per row against the hand figure.
TEST_P(FanChain, MatchesTheHandCalculation)
{
    const ResultCase &c = GetParam();
    // The read is the first request on this analysis, so it also triggers the computation of
    // whatever it builds on.
    expectClose(c.read(m_analysis), c.expected, c.name);
}

// Makes a captureless lambda that calls one accessor on the analysis. It converts to the Reader
// function pointer, so READ(FlowPercent_ShaftPower(1, 1)) reads that value. The macro is undefined
// at the end of the file.
#define READ(expression) [](const TKvsEnergySystemAnalysis &a) -> double { return a.expression; }

// Slot 1 is the drive, slot 2 across the line and slot 3 the damper; slots 4 to 7 have all-zero
// rows. Points 1 to 3 carry the scenario, and point 4 onward has 0 % flow and no time. The
// stepwise lookup therefore gives the damper's unused point the last entry, 0.2, yet its power is
// 0 because its flow is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FanChain,
    ::testing::Values(
        ResultCase{"HoursPerYear", READ(OperatingTimePerYear()), 8760},
        ResultCase{"HoursPerYearOfBothSystems", READ(OperatingTimePerYearTotal()), 2 * 8760},
        // Time shares: slot 2 runs all year in its first point.
        ResultCase{"AcrossTimeAtPoint1", READ(FlowPercent_FlowTime(2, 1)), 100},
        ResultCase{"AcrossTimeAtPoint2", READ(FlowPercent_FlowTime(2, 2)), 0},
        ResultCase{"DamperTimeAtPoint2", READ(FlowPercent_FlowTime(3, 2)), 30},
        ResultCase{"DriveTimeAtPoint3", READ(FlowPercent_FlowTime(1, 3)), 50},
        // Flows: across the line runs at 100 % everywhere.
        ResultCase{"DriveFlowAtPoint2", READ(FlowPercent_FlowPercent(1, 2)), 80},
        ResultCase{"AcrossFlowAtPoint3", READ(FlowPercent_FlowPercent(2, 3)), 100},
        ResultCase{"DamperFlowAtPoint3", READ(FlowPercent_FlowPercent(3, 3)), 50},
        ResultCase{"DamperFlowAtUnusedPoint", READ(FlowPercent_FlowPercent(3, 4)), 0},
        // Efficiency entries: 80 % → entry 3, 50 % → entry 6, 0 % → entry 10; slot 2 stores 1.0.
        ResultCase{"DriveEntryAt80", READ(FlowPercent_Efficiency(1, 2)), 95},
        ResultCase{"DamperEntryAt100", READ(FlowPercent_Efficiency(3, 1)), 0.8},
        ResultCase{"DamperEntryAt50", READ(FlowPercent_Efficiency(3, 3)), 0.25},
        ResultCase{"DamperEntryAt0", READ(FlowPercent_Efficiency(3, 4)), 0.2},
        ResultCase{"AcrossEntry", READ(FlowPercent_Efficiency(2, 3)), 1.0},
        ResultCase{"HiddenSlotEntry", READ(FlowPercent_Efficiency(5, 1)), 0.0},
        // Shaft power.
        ResultCase{"DriveShaftAt100", READ(FlowPercent_ShaftPower(1, 1)), kShaftDrive1},
        ResultCase{"DriveShaftAt80", READ(FlowPercent_ShaftPower(1, 2)), kShaftDrive2},
        ResultCase{"DriveShaftAt50", READ(FlowPercent_ShaftPower(1, 3)), kShaftDrive3},
        ResultCase{"DriveShaftAt0", READ(FlowPercent_ShaftPower(1, 4)), 0},
        ResultCase{"DamperShaftAt100", READ(FlowPercent_ShaftPower(3, 1)), kShaftDamper1},
        ResultCase{"DamperShaftAt80", READ(FlowPercent_ShaftPower(3, 2)), kShaftDamper2},
        ResultCase{"DamperShaftAt50", READ(FlowPercent_ShaftPower(3, 3)), kShaftDamper3},
        ResultCase{"AcrossShaftAnyPoint", READ(FlowPercent_ShaftPower(2, 5)), 10},
        // Slots 4..7 have zero entries: no divisor, no power.
        ResultCase{"HiddenSlotShaft", READ(FlowPercent_ShaftPower(4, 1)), 0},
        // Power required.
        ResultCase{"DrivePowerAt100", READ(FlowPercent_OperatingPowerRequired(1, 1)), kPowerDrive1},
        ResultCase{"DrivePowerAt80", READ(FlowPercent_OperatingPowerRequired(1, 2)), kPowerDrive2},
        ResultCase{"DrivePowerAt50", READ(FlowPercent_OperatingPowerRequired(1, 3)), kPowerDrive3},
        ResultCase{"DamperPowerAt100", READ(FlowPercent_OperatingPowerRequired(3, 1)), kPowerDamper1},
        ResultCase{"DamperPowerAt80", READ(FlowPercent_OperatingPowerRequired(3, 2)), kPowerDamper2},
        ResultCase{"DamperPowerAt50", READ(FlowPercent_OperatingPowerRequired(3, 3)), kPowerDamper3},
        ResultCase{"AcrossPowerAtPoint1", READ(FlowPercent_OperatingPowerRequired(2, 1)), kPowerFullFlow},
        ResultCase{"HiddenSlotPower", READ(FlowPercent_OperatingPowerRequired(6, 2)), 0},
        // Cost per hour: point 2 is billed at the peak rate in every slot (slot 2's first point
        // is not peak, so it has no slot-wide flag).
        ResultCase{"DriveCostPerHourAt100", READ(FlowPercent_OperatingCostPerHour(1, 1)),
                   0.125 * kPowerDrive1},
        ResultCase{"DriveCostPerHourPeak", READ(FlowPercent_OperatingCostPerHour(1, 2)), 0.25 * kPowerDrive2},
        ResultCase{"DamperCostPerHourPeak", READ(FlowPercent_OperatingCostPerHour(3, 2)),
                   0.25 * kPowerDamper2},
        ResultCase{"AcrossCostPerHourAt1", READ(FlowPercent_OperatingCostPerHour(2, 1)),
                   0.125 * kPowerFullFlow},
        ResultCase{"AcrossCostPerHourOwnPeak", READ(FlowPercent_OperatingCostPerHour(2, 2)),
                   0.25 * kPowerFullFlow},
        // Hours at the points.
        ResultCase{"DriveHoursAtPoint1", READ(FlowPercent_OperatingTimePerYear(1, 1)), kHours1},
        ResultCase{"DamperHoursAtPoint3", READ(FlowPercent_OperatingTimePerYear(3, 3)), kHours3},
        ResultCase{"AcrossHoursAtPoint1", READ(FlowPercent_OperatingTimePerYear(2, 1)), 8760},
        ResultCase{"AcrossHoursAtPoint2", READ(FlowPercent_OperatingTimePerYear(2, 2)), 0},
        // Cost and energy per year at a point.
        ResultCase{"DriveCostPerYearPeak", READ(FlowPercent_OperatingCostPerYear(1, 2)),
                   0.25 * kPowerDrive2 *kHours2},
        ResultCase{"AcrossCostPerYearIdlePoint", READ(FlowPercent_OperatingCostPerYear(2, 2)), 0},
        ResultCase{"DamperEnergyAt50", READ(FlowPercent_OperatingPowerPerYear(3, 3)), kPowerDamper3 *kHours3},
        // Slot sums.
        ResultCase{"DriveCostPerYear", READ(FlowControl_OperatingCostPerYear(1)), kCostDrive},
        ResultCase{"AcrossCostPerYear", READ(FlowControl_OperatingCostPerYear(2)), kCostAcross},
        ResultCase{"DamperCostPerYear", READ(FlowControl_OperatingCostPerYear(3)), kCostDamper},
        ResultCase{"HiddenSlotCostPerYear", READ(FlowControl_OperatingCostPerYear(7)), 0},
        ResultCase{"DriveEnergyPerYear", READ(FlowControl_OperatingPowerPerYear(1)), kEnergyDrive},
        // Slot 2's energy is its full-flow power × the operating hours.
        ResultCase{"AcrossEnergyPerYear", READ(FlowControl_OperatingPowerPerYear(2)), kEnergyAcross},
        ResultCase{"DamperEnergyPerYear", READ(FlowControl_OperatingPowerPerYear(3)), kEnergyDamper},
        // Totals of the two identical systems.
        ResultCase{"DamperPowerTotal", READ(FlowPercent_OperatingPowerRequiredTotal(3, 1)),
                   2 * kPowerDamper1},
        ResultCase{"DriveEnergyAtPointTotal", READ(FlowPercent_OperatingPowerPerYearTotal(1, 3)),
                   2 * kPowerDrive3 *kHours3},
        ResultCase{"DamperEnergyTotal", READ(FlowControl_OperatingPowerPerYearTotal(3)), 2 * kEnergyDamper}),
    [](const auto &info) { return std::string(info.param.name); });

// Slots and points just outside the used ranges, on either side, answer 0 for every kind of value,
// including the slot sums, the totals and the across-the-line flag.
TEST_F(FanAnalysis, AnswersZeroOutsideTheSlotAndPointRanges)
{
    // Each row pairs a label with one out-of-range read.
    const struct
    {
        const char *name;
        Reader read;
    } cases[] = {
        {"Slot0", READ(FlowPercent_ShaftPower(0, 1))},
        {"Slot8", READ(FlowPercent_OperatingPowerRequired(8, 1))},
        {"Point0", READ(FlowPercent_FlowTime(1, 0))},
        {"Point11", READ(FlowPercent_OperatingCostPerHour(1, 11))},
        {"EfficiencyPoint11", READ(FlowPercent_Efficiency(3, 11))},
        {"SlotSum0", READ(FlowControl_OperatingCostPerYear(0))},
        {"SlotSum8", READ(FlowControl_OperatingPowerPerYear(8))},
        {"Total8", READ(FlowControl_OperatingPowerPerYearTotal(8))},
        {"AcrossTheLine0", READ(FlowControl_IsAcrossTheLine(0))},
    };
    // All rows run on the one fixture analysis, in the order listed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Exact zero: no arithmetic is expected outside the ranges.
        EXPECT_EQ(c.read(m_analysis), 0.0);
    }
}

// Inputs change after Initialize, and the next read must reflect them. A cached value that was not
// refreshed would fail the second check.
TEST_F(FanAnalysis, RecomputesAfterAnInputChanges)
{
    // The first read fills the cache, so the later checks prove that the setters below invalidate
    // it.
    expectClose(m_analysis.FlowControl_OperatingCostPerYear(1), kCostDrive, "before");
    // Doubling both rates doubles the cost; the energy stays.
    m_analysis.SetUtility_Rate(0.25F);
    // Both rates double together, so every point's cost doubles whether or not it is peak.
    m_analysis.SetAlternate_Rate(0.5F);
    // 2 × kCostDrive is exact in binary, so the relative tolerance of expectClose still fits.
    expectClose(m_analysis.FlowControl_OperatingCostPerYear(1), 2 * kCostDrive, "after the rates");
    // Rates do not enter power or hours, so the energy per year is unchanged.
    expectClose(m_analysis.FlowControl_OperatingPowerPerYear(1), kEnergyDrive, "energy");
    // No identical system: every total is 0, the system's own figures stay.
    m_analysis.SetSystems(0);
    // Totals are the single system's figures times the number of systems, so zero systems give 0.
    EXPECT_EQ(m_analysis.FlowControl_OperatingPowerPerYearTotal(1), 0.0);
    // The total hours follow the same rule as the energy totals.
    EXPECT_EQ(m_analysis.OperatingTimePerYearTotal(), 0.0);
    // The single system's energy does not depend on the number of systems.
    expectClose(m_analysis.FlowControl_OperatingPowerPerYear(1), kEnergyDrive, "energy without systems");
}

// The cache marks are protected; a probe shows them.
class MarkProbe : public TKvsEnergySystemAnalysis
{
public:
    using TKvsEnergySystemAnalysis::IsCalculated;
};

// Checks dependency tracking: one request marks its own value and all it is computed from. Values
// that only use the same inputs stay unmarked. Shaft power, for example, needs flows but not
// hours, and the slot cost needs no energy per year.
TEST(FanCache, FirstRequestComputesItsValueAndWhatItBuildsOnOnly)
{
    using SAV = TKvsEnergySystemAnalysisValue;
    // marked lists values the request must have computed, and notMarked values it must leave
    // alone.
    const struct
    {
        const char *name;
        Reader request;
        std::vector<SAV> marked;
        std::vector<SAV> notMarked;
    } cases[] = {
        {"SlotCost",
         READ(FlowControl_OperatingCostPerYear(3)),
         {SAV::savOperatingTimePerYear, SAV::savFlowPercent_FlowTime, SAV::savFlowPercent_FlowPercent,
          SAV::savFlowPercent_ShaftPower, SAV::savFlowPercent_OperatingPowerRequired,
          SAV::savFlowPercent_OperatingCostPerHour, SAV::savFlowPercent_OperatingTimePerYear,
          SAV::savFlowPercent_OperatingCostPerYear, SAV::savFlowControl_OperatingCostPerYear},
         {SAV::savFlowPercent_OperatingPowerPerYear, SAV::savFlowControl_OperatingPowerPerYear,
          SAV::savFlowControl_SavedCostPerYear}},
        {"ShaftPower",
         READ(FlowPercent_ShaftPower(1, 1)),
         {SAV::savFlowPercent_FlowPercent, SAV::savFlowPercent_ShaftPower},
         {SAV::savOperatingTimePerYear, SAV::savFlowPercent_FlowTime,
          SAV::savFlowPercent_OperatingPowerRequired}},
        {"EquipmentCost", READ(EquipmentCost()), {SAV::savEquipmentCost}, {SAV::savInstallationCost}},
        {"PaybackTime",
         READ(FlowControl_PaybackTime(3)),
         {SAV::savFlowControl_SavedCostPerYear, SAV::savPaybackPerYear_CumulativePayback,
          SAV::savPaybackPerYear_Savings, SAV::savPaybackPerYear_Expenses, SAV::savFlowControl_PaybackTime},
         {SAV::savPaybackPerYear_Payback, SAV::savCo2WeightPerPower,
          SAV::savFlowPercent_OperatingPowerPerYear}},
    };
    // The feature set stays installed across the whole loop, so every case's Initialize and
    // request see the program's features.
    KvsFeatureSetOverride useFeatures(programFeatureSet());
    // Each case checks both its marked and its unmarked values.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe per case, so no earlier request leaves marks behind.
        MarkProbe analysis;
        // Inputs go in first and Initialize follows, the order every test here keeps.
        applyFanInputs(analysis);
        initialize(analysis, fanSettings());
        // The value is discarded; only the marks it leaves are examined.
        c.request(analysis);
        // The value number is printed, since the enumerators themselves cannot be streamed.
        for (const SAV value : c.marked) {
            EXPECT_TRUE(analysis.IsCalculated(value)) << static_cast<int>(value);
        }
        // Values that share inputs with the request but are not needed for it.
        for (const SAV value : c.notMarked) {
            EXPECT_FALSE(analysis.IsCalculated(value)) << static_cast<int>(value);
        }
    }
}

// ---- Operating hours through the analysis ----------------------------------------------------

struct AnalysisHoursCase
{
    // Label printed with the hours and the time at point 1.
    const char *name;
    // Chooses whether feature 28 is left enabled or cleared in the feature set.
    bool fullWeeksAsYear; // feature 28
    // Passed to SetHoursSelect; the table shows that only 1 takes the given hours.
    uint16_t hoursSelect;
    // Passed to SetHours_PerYear, whether or not the selection uses it.
    uint16_t hoursPerYear;
    // The yearly hours the analysis must report for this row.
    int32_t expectedHours;
};

// Each row builds its own analysis with a modified feature set; no fixture is used.
class FanHours : public ::testing::TestWithParam<AnalysisHoursCase>
{
};

// Checks the yearly hours and that they reach the hours at a point.
TEST_P(FanHours, FeedTheHoursAtEveryPoint)
{
    const AnalysisHoursCase &c = GetParam();
    // Starts from the program's set and changes one bit.
    TKvsFeatureSet features = programFeatureSet();
    // A set bit disables a feature (programFeatureSet sets the disabled ones), so a true
    // fullWeeksAsYear clears bit 28.
    features.set(28, !c.fullWeeksAsYear);
    // Installed before the analysis is made and initialised, so Initialize sees the modified set.
    KvsFeatureSetOverride useFeatures(features);
    // A fresh analysis per row, independent of the FanAnalysis fixture.
    TKvsEnergySystemAnalysis analysis;
    applyFanInputs(analysis);
    // These two setters come after applyFanInputs, which leaves them alone.
    analysis.SetHoursSelect(c.hoursSelect);
    analysis.SetHours_PerYear(c.hoursPerYear);
    // Initialize comes after all the inputs, as in the fixture.
    initialize(analysis, fanSettings());

    // Exact: the hours are whole numbers.
    EXPECT_EQ(analysis.OperatingTimePerYear(), c.expectedHours) << c.name;
    // Point 1 runs 20 % of the time.
    expectClose(analysis.FlowPercent_OperatingTimePerYear(1, 1), 0.2 * c.expectedHours, c.name);
}

// The weekly figures stay at 24 × 7 × 52 in every row. Only the feature, the selection and the
// given hours change. Selection 2 with the feature on gives 8760, the same as selection 0.
INSTANTIATE_TEST_SUITE_P(Table, FanHours,
                         ::testing::Values(
                             // 24 × 7 × 52 = 8736, counted as 8760 only with feature 28.
                             AnalysisHoursCase{"FullYear", true, 0, 4000, 8760},
                             AnalysisHoursCase{"FullWeeks", false, 0, 4000, 8736},
                             // Selection 1 takes the hours per year whatever the weekly figures.
                             AnalysisHoursCase{"GivenHours", true, 1, 4000, 4000},
                             AnalysisHoursCase{"GivenZeroHours", true, 1, 0, 0},
                             // Only selection 1 takes the hours per year; any other selection
                             // takes the weekly product.
                             AnalysisHoursCase{"OtherSelectionTakesTheWeek", true, 2, 4000, 8760}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Motor efficiency: rewinds and a new motor with the drive ----------------------------------

TEST_F(FanAnalysis, MotorEfficiencyFollowsRewindsAndTheDrivesNewMotor)
{
    // A local table for one fixture analysis that all rows share.
    const struct
    {
        const char *name;
        // Passed to SetMotor_NumberOfTimesRewound.
        float timesRewound;
        // Efficiency points lost per rewind, passed to SetMotor_EfficiencyLostPerRewind.
        float lostPerRewind;
        // Zero means no new motor comes with the drive.
        float driveMotorEfficiency;
        // The motor efficiency the drive slot must use.
        double driveEfficiency;  // of slot 1 at 100 %, before the drive's 0.97
        // The motor efficiency the damper slot must use.
        double damperEfficiency; // of slot 3
    } cases[] = {
        // No rewind: the loss per rewind does not matter.
        {"NotRewound", 0.0F, 5.0F, 0.0F, 0.95, 0.95},
        // Two rewinds of 1.5 points: 0.95 − 0.03 = 0.92 in both slots.
        {"Rewound", 2.0F, 1.5F, 0.0F, 0.92, 0.92},
        // A 96 % motor comes with the drive; the present method keeps the rewound one.
        {"NewMotorWithDrive", 2.0F, 1.5F, 96.0F, 0.96, 0.92},
    };
    // Every row sets all three motor inputs, so nothing carries over from the row before on the
    // shared analysis.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set after SetUp's Initialize; the reads below must pick the change up without a new
        // Initialize.
        m_analysis.SetMotor_NumberOfTimesRewound(c.timesRewound);
        m_analysis.SetMotor_EfficiencyLostPerRewind(c.lostPerRewind);
        m_analysis.SetDrive_MotorEfficiency(c.driveMotorEfficiency);
        // 10 hp × 0.7457 at 100 % flow; the damper needs 12.5 hp there.
        expectClose(m_analysis.FlowPercent_OperatingPowerRequired(1, 1), 7.457 / (c.driveEfficiency * 0.97),
                    "drive");
        // 9.32125 is 12.5 hp × 0.7457, the damper's shaft power at 100 % with entry 0.8. The motor
        // efficiency is its only divisor.
        expectClose(m_analysis.FlowPercent_OperatingPowerRequired(3, 1), 9.32125 / c.damperEfficiency,
                    "damper");
    }
}

// A zero entry in a throttled slot's row is not a divisor: the point that uses it gets 0 hp and 0
// kW, while the slot's other points are unaffected.
TEST_F(FanAnalysis, ZeroCurveEntryGivesNoPowerWhereItIsUsed)
{
    // Starts from the fixture's settings so that only one entry differs.
    TKvsEnergySystemAnalysisSettings settings = fanSettings();
    // Settings index 2 is slot 3; entry 5 is 50 % in the order 100, 90, ..., 10 %, the entry point
    // 3 uses.
    settings.Efficiency[2][5] = 0.0; // the damper's 50 % entry
    // Initialize again with the changed settings; the inputs from SetUp stay.
    initialize(m_analysis, settings);
    // Exact zero rather than a division fault or infinity.
    EXPECT_EQ(m_analysis.FlowPercent_ShaftPower(3, 3), 0.0);
    EXPECT_EQ(m_analysis.FlowPercent_OperatingPowerRequired(3, 3), 0.0);
    // Point 1 at 100 % uses entry 0 and keeps the 12.5 hp of the hand calculation.
    expectClose(m_analysis.FlowPercent_ShaftPower(3, 1), kShaftDamper1, "other points keep theirs");
}

// ---- Peak billing of an across-the-line present method ------------------------------------------

TEST_F(FanAnalysis, AcrossTheLineSlotIsBilledLikeItsFirstFullFlowPoint)
{
    // The present method becomes across the line, so the damper slot now runs at full power too.
    m_analysis.SetFlow_IsAcrossTheLine(true);
    // Initialize runs again after the flag is set.
    initialize(m_analysis, fanSettings()); // slots 3..7 now store 1.0
    // Each row gives point 1's flow and peak flag and the rates the damper must be billed at
    // points 1 to 3.
    const struct
    {
        const char *name;
        uint16_t point1Flow;
        bool point1Peak;
        double damperRateAt1;
        double damperRateAt2;
        double damperRateAt3;
    } cases[] = {
        // Point 1 (100 %) is peak: every point of slots 2..7 is billed at 0.25.
        {"FirstFullFlowPointPeak", 100, true, 0.25, 0.25, 0.25},
        // Point 1 (100 %) is not peak: each point keeps its own flag (point 2 is peak).
        {"FirstFullFlowPointNotPeak", 100, false, 0.125, 0.25, 0.125},
        // No point at 100 %: each point keeps its own flag even though point 1 is peak.
        {"NoFullFlowPoint", 90, true, 0.25, 0.25, 0.125},
    };
    // The rows run in order on one analysis; each sets both point-1 inputs, so none depends on the
    // one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Changing point 1's flow decides whether any point is at 100 %; points 2 and 3 stay at 80
        // % and 50 %.
        m_analysis.SetFlow_Percent(1, c.point1Flow);
        // Point 2 stays peak in every row, which lets the rule's fallback to each point's own flag
        // show.
        m_analysis.SetPeak_Select(1, c.point1Peak);
        // Across the line the damper slot runs 10 hp at every point.
        expectClose(m_analysis.FlowPercent_OperatingCostPerHour(3, 1), c.damperRateAt1 * kPowerFullFlow,
                    "point 1");
        expectClose(m_analysis.FlowPercent_OperatingCostPerHour(3, 2), c.damperRateAt2 * kPowerFullFlow,
                    "point 2");
        expectClose(m_analysis.FlowPercent_OperatingCostPerHour(3, 3), c.damperRateAt3 * kPowerFullFlow,
                    "point 3");
        // Slot 2 follows the same rule.
        expectClose(m_analysis.FlowPercent_OperatingCostPerHour(2, 3), c.damperRateAt3 * kPowerFullFlow,
                    "slot 2");
        // The drive never has a slot-wide flag: its point 3 stays at 0.125.
        const double drivePower3 = m_analysis.FlowPercent_OperatingPowerRequired(1, 3);
        // The drive's power is read back from the analysis, so the check concerns only the rate
        // applied, 0.125 with point 3 off peak.
        expectClose(m_analysis.FlowPercent_OperatingCostPerHour(1, 3), 0.125 * drivePower3, "drive");
    }
}

// ---- The interpolating variant ---------------------------------------------------------------

// Shares of full-load power: the drive needs 1.04 at 100 % (its own losses), 0.55 at 80 % and
// between 0.15 (40 %) and 0.2 (50 %) lower down; the damper 1.0, 0.9 at 80 %, 0.7 to 0.75.
constexpr std::array<double, 10> kDriveShares{1.04, 0.75, 0.55, 0.4, 0.3, 0.2, 0.15, 0.1, 0.1, 0.1};
// Rises steadily, so an interpolated damper share lies strictly between its neighbours.
constexpr std::array<double, 10> kDamperShares{1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55};

// One check of the interpolating variant, with the two feature and input switches it depends on.
struct LinearCase
{
    const char *name;
    // Leaves feature 36 enabled when true; the bit is cleared the same way as bit 28 above.
    bool bypassFeature; // feature 36
    // Passed to SetBypass_Required; 1 asks for a bypass.
    uint16_t bypassRequired;
    Reader read;
    double expected;
    // Zero by default, meaning no new motor with the drive; only one row sets it.
    float driveMotorEfficiencyPct = 0.0F; // a new motor supplied with the drive
};

// Each row builds its own analysis in the interpolating mode.
class FanLinear : public ::testing::TestWithParam<LinearCase>
{
};

// Checks one value from the interpolating run.
TEST_P(FanLinear, InterpolatesSharesOfFullLoad)
{
    const LinearCase &c = GetParam();
    // Starts from the program's set and changes only bit 36.
    TKvsFeatureSet features = programFeatureSet();
    // A set bit disables the feature, so a true bypassFeature leaves 36 enabled.
    features.set(36, !c.bypassFeature);
    // Installed before the analysis is built and initialised.
    KvsFeatureSetOverride useFeatures(features);
    TKvsEnergySystemAnalysis analysis;
    applyFanInputs(analysis);
    // Point 3 runs at 45 % instead of 50 % for every slot, so the lookup must interpolate between
    // the 40 % and 50 % entries.
    analysis.SetFlow_Percent(3, 45); // between two table entries
    // Set before Initialize, like the other inputs.
    analysis.SetBypass_Required(c.bypassRequired);
    // The default 0 leaves no new motor.
    analysis.SetDrive_MotorEfficiency(c.driveMotorEfficiencyPct);
    // The compatibility mode comes with the settings, so switching variants means a different
    // Initialize, not a setter.
    TKvsEnergySystemAnalysisSettings settings = fanSettings(TKvsCompatibilityMode::bcmDravell);
    // Slot 1 (index 0) gets the drive shares; slot 2's row is left as kDamperRow, but across the
    // line it stores 1.0.
    settings.Efficiency[0] = kDriveShares;
    // Slot 3 (index 2) gets the damper shares.
    settings.Efficiency[2] = kDamperShares;
    // Initialize comes last, after the features, the inputs and the settings are in place.
    initialize(analysis, settings);
    // The relative tolerance of expectClose covers the different order of the operations.
    expectClose(c.read(analysis), c.expected, c.name);
}

// The rows walk the variant's chain: interpolated shares, shaft power as 10 hp × share, the bypass
// rule, power with this variant's factor 0.746 and no drive efficiency, and energy per year. The
// bypass gives 10 hp at 100 % only when feature 36 is on and a bypass is required. Below 100 % the
// row's share still applies: 5.5 hp at 80 %.
INSTANTIATE_TEST_SUITE_P(
    Table, FanLinear,
    ::testing::Values(LinearCase{"DriveShareAt100", false, 1, READ(FlowPercent_Efficiency(1, 1)), 1.04},
                      LinearCase{"DriveShareAt80", false, 0, READ(FlowPercent_Efficiency(1, 2)), 0.55},
                      // 45 %: 0.15 + (0.2 − 0.15) / 10 × 5 = 0.175.
                      LinearCase{"DriveShareAt45", false, 0, READ(FlowPercent_Efficiency(1, 3)), 0.175},
                      // 0 %: E(10) − (E(9) − E(10)) / 10 × 0 = 0.1.
                      LinearCase{"DriveShareAt0", false, 0, READ(FlowPercent_Efficiency(1, 4)), 0.1},
                      // 45 %: 0.7 + (0.75 − 0.7) / 10 × 5 = 0.725.
                      LinearCase{"DamperShareAt45", false, 0, READ(FlowPercent_Efficiency(3, 3)), 0.725},
                      // Shaft power = 10 hp × share, whatever the flow.
                      LinearCase{"DriveShaftAt100", false, 0, READ(FlowPercent_ShaftPower(1, 1)), 10.4},
                      LinearCase{"DriveShaftAt45", false, 0, READ(FlowPercent_ShaftPower(1, 3)), 1.75},
                      LinearCase{"DriveShaftAt0", false, 0, READ(FlowPercent_ShaftPower(1, 4)), 1.0},
                      LinearCase{"DamperShaftAt45", false, 0, READ(FlowPercent_ShaftPower(3, 3)), 7.25},
                      LinearCase{"AcrossShaft", false, 0, READ(FlowPercent_ShaftPower(2, 1)), 10.0},
                      // The bypass carries full flow at 1.0, only with feature 36 and only for the drive.
                      LinearCase{"BypassAt100", true, 1, READ(FlowPercent_ShaftPower(1, 1)), 10.0},
                      LinearCase{"BypassFeatureOff", false, 1, READ(FlowPercent_ShaftPower(1, 1)), 10.4},
                      LinearCase{"NoBypassRequired", true, 0, READ(FlowPercent_ShaftPower(1, 1)), 10.4},
                      LinearCase{"BypassNotBelow100", true, 1, READ(FlowPercent_ShaftPower(1, 2)), 5.5},
                      // kW = hp × 0.746 (this variant's factor) / the motor's 0.95; no drive efficiency.
                      LinearCase{"DrivePowerAt80", false, 0, READ(FlowPercent_OperatingPowerRequired(1, 2)),
                                 5.5 * 0.746 / 0.95},
                      LinearCase{"DamperPowerAt45", false, 0, READ(FlowPercent_OperatingPowerRequired(3, 3)),
                                 7.25 * 0.746 / 0.95},
                      // A new 96 % motor with the drive counts only in the stepwise variant: the
                      // drive keeps the present motor's 0.95 here.
                      LinearCase{"DriveKeepsThePresentMotor", false, 0,
                                 READ(FlowPercent_OperatingPowerRequired(1, 2)), 5.5 * 0.746 / 0.95, 96.0F},
                      // Energy of the drive: 10.4 hp × 20 %, 5.5 hp × 30 %, 1.75 hp × 50 % of 8760 h.
                      LinearCase{"DriveEnergy", false, 0, READ(FlowControl_OperatingPowerPerYear(1)),
                                 (10.4 * 1752 + 5.5 * 2628 + 1.75 * 4380) * 0.746 / 0.95}),
    [](const auto &info) { return std::string(info.param.name); });

#undef READ

} // namespace
