#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "KvsEnergyFormulas.h"

using namespace energyformulas;

namespace {

constexpr double kExact = 1e-12;

// ---- Operating hours -------------------------------------------------------------------------

struct HoursCase
{
    const char *name;
    OperatingHoursInput input;
    int32_t expectedHours;
};

class OperatingHours : public ::testing::TestWithParam<HoursCase>
{
};

TEST_P(OperatingHours, FollowsTheHoursSelection)
{
    const HoursCase &c = GetParam();
    EXPECT_EQ(computeOperatingHoursPerYear(c.input), c.expectedHours) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OperatingHours,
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

struct FactorCase
{
    const char *name;
    EfficiencyFactorInput input;
    double expectedFactor;
};

class EfficiencyFactor : public ::testing::TestWithParam<FactorCase>
{
};

TEST_P(EfficiencyFactor, LooksUpTheSlotRow)
{
    const FactorCase &c = GetParam();
    EXPECT_NEAR(computeEfficiencyFactor(kRow, c.input), c.expectedFactor, kExact)
        << c.name << " flow " << c.input.flowPct;
}

constexpr auto kKorvane = TKvsCompatibilityMode::bcmKorvane;
constexpr auto kDravell = TKvsCompatibilityMode::bcmDravell;

INSTANTIATE_TEST_SUITE_P(
    Table, EfficiencyFactor,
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
    const char *name;
    ShaftPowerInput input;
    double expectedHp;
};

class ShaftPower : public ::testing::TestWithParam<ShaftCase>
{
};

TEST_P(ShaftPower, FollowsTheVariant)
{
    const ShaftCase &c = GetParam();
    EXPECT_NEAR(computeShaftPowerHp(c.input), c.expectedHp, kExact) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShaftPower,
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
    const char *name;
    PowerRequiredInput input;
    double expectedKw;
};

class PowerRequired : public ::testing::TestWithParam<PowerCase>
{
};

TEST_P(PowerRequired, DividesByTheOverallEfficiency)
{
    const PowerCase &c = GetParam();
    EXPECT_NEAR(computePowerRequiredKw(c.input), c.expectedKw, 1e-12 * std::max(1.0, std::abs(c.expectedKw)))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerRequired,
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

TEST(SlotWidePeak, FollowsTheFirstFullFlowPointOfAnAcrossTheLineSlot)
{
    struct Case
    {
        const char *name;
        bool acrossTheLine;
        std::array<uint16_t, kPointCount> flowPct;
        std::array<bool, kPointCount> isPeak;
        bool expected;
    };
    const Case cases[] = {
        {"NotAcrossTheLine", false, {100, 80}, {true, true}, false},
        {"FirstFullFlowPointIsPeak", true, {80, 60, 100, 100}, {false, false, true, false}, true},
        {"FirstFullFlowPointDecides", true, {80, 100, 60, 100}, {true, false, false, true}, false},
        {"NoFullFlowPoint", true, {80, 60, 40}, {true, true, true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(computeSlotWidePeak(c.acrossTheLine, c.flowPct, c.isPeak), c.expected);
    }
}

} // namespace
