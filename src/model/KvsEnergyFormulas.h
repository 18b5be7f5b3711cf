#pragma once

#include <array>
#include <cstdint>

#include "KvsShared.h"

// The formulas of one system's energy analysis, each written once as a pure function. The system
// analysis class feeds them from its inputs and stored results and caches what they return; tests
// and benchmarks can call them directly.
namespace energyformulas {

inline constexpr int kSlotCount = 7;          // flow-control slots; slot 1 (index 0) is the drive
inline constexpr int kPointCount = 10;        // duty points
inline constexpr int kPaybackColumnCount = 7; // start, years 1 to 5, total

// One slot's efficiency table row: entries for the flows 100, 90, ..., 10 percent, in that order.
using EfficiencyRow = std::array<double, kPointCount>;
using PointValues = std::array<double, kPointCount>;
using PaybackRow = std::array<double, kPaybackColumnCount>;

// ---- Operating-point chain -------------------------------------------------------------------

struct OperatingHoursInput
{
    bool useHoursPerYear = false; // the user gave the hours per year directly
    uint16_t hoursPerYear = 0;
    uint16_t hoursPerDay = 0;
    uint16_t daysPerWeek = 0;
    uint16_t weeksPerYear = 0;
    bool countFullWeeksAsFullYear = false; // 52 weeks of 168 hours (8736 h) count as 8760 h
};

// Hours per year. The weekly product is formed in 32-bit arithmetic and wraps there (as the
// stored Integer does), but without signed overflow.
[[nodiscard]] int32_t computeOperatingHoursPerYear(const OperatingHoursInput &in);

struct EfficiencyFactorInput
{
    double flowPct = 0.0;
    TKvsCompatibilityMode mode = TKvsCompatibilityMode::bcmKorvane;
    // Only in the interpolating variant, at exactly full flow: the drive runs on its bypass, so
    // nothing is lost in it.
    bool bypassAtFullFlow = false;
};

// The efficiency factor a slot's table row gives at a flow.
[[nodiscard]] double computeEfficiencyFactor(const EfficiencyRow &row, const EfficiencyFactorInput &in);

struct ShaftPowerInput
{
    double motorPowerHp = 0.0;
    double flowPct = 0.0;
    double efficiencyFactor = 0.0;
    bool isReferenceSlot = false; // the drive: its table holds the drive efficiency, not a divisor
    TKvsCompatibilityMode mode = TKvsCompatibilityMode::bcmKorvane;
};

[[nodiscard]] double computeShaftPowerHp(const ShaftPowerInput &in);

struct PowerRequiredInput
{
    double shaftPowerKw = 0.0;
    double motorEfficiencyPct = 0.0;
    double timesRewound = 0.0;
    double efficiencyLostPerRewindPct = 0.0;
    // Only for the drive in the scaling variant: a new motor's efficiency (0 = none given) and the
    // drive's own efficiency from its table, both in percent.
    bool appliesDriveEfficiency = false;
    double driveMotorEfficiencyPct = 0.0;
    double driveEfficiencyPct = 0.0;
};

// Electric power drawn, kW; 0 when the overall efficiency is 0.
[[nodiscard]] double computePowerRequiredKw(const PowerRequiredInput &in);

// An across-the-line slot runs at full flow everywhere, so the whole slot is billed like the
// first duty point that the user entered at 100 % flow; other slots have no slot-wide flag.
[[nodiscard]] bool computeSlotWidePeak(bool slotIsAcrossTheLine,
                                       const std::array<uint16_t, kPointCount> &flowPct,
                                       const std::array<bool, kPointCount> &isPeak);

// ---- Savings, demand and rebates -------------------------------------------------------------

// The smallest positive saving in power (kW) over the points that run at least 1 % of the time:
// the demand the drive saves in its least favourable operating point. 0 when no point qualifies.
[[nodiscard]] double computeSavedPowerRequiredMinimumKw(const PointValues &slotPowerKw,
                                                        const PointValues &referencePowerKw,
                                                        const PointValues &slotFlowTimePct);

struct DemandInput
{
    double savedPowerMinimumKw = 0.0;
    bool billedPerKva = false;
    double kvaConversion = 0.0; // power factor: kVA = kW / power factor
};

// The saved demand in the unit it is billed in (kW or kVA); NaN for a power factor of 0.
[[nodiscard]] double computeDemandBase(const DemandInput &in);

struct EquipmentCostInput
{
    double drivePrice = 0.0;
    double motorPrice = 0.0;
    bool subtractMotorPrice = false;
};

[[nodiscard]] double computeEquipmentCost(const EquipmentCostInput &in);

struct MotorPowerRebateInput
{
    double rebate = 0.0;
    bool perUnitOfMotorPower = false;
    double motorPower = 0.0; // hp or kW, in the project's power unit
};

[[nodiscard]] double computeMotorPowerRebate(const MotorPowerRebateInput &in);

// ---- Payback table ---------------------------------------------------------------------------
// Column 1 is the start, columns 2..6 years 1 to 5, column 7 the sum of years 1 to 5. Year 1
// carries the investment and one-time rebates again, so the running sums start at year 1.

// A cost paid at the start: the start, year 1 and the total hold it.
[[nodiscard]] PaybackRow makeOneTimeRow(double amount);
// A figure of every year 1..5; nothing at the start.
[[nodiscard]] PaybackRow makeYearlyRow(double amountPerYear);

struct UtilityRebateInput
{
    double earnedDemandChargeRebate = 0.0;
    double motorPowerRebate = 0.0;
    uint16_t motorPowerRebateInterval = 0; // 0 every year, 1 once, anything else never
};

[[nodiscard]] PaybackRow makeUtilityRebateRow(const UtilityRebateInput &in);
// Column by column a + b for the start and the years; the total is the sum of the years.
[[nodiscard]] PaybackRow addRows(const PaybackRow &a, const PaybackRow &b);

struct PaybackRowInput
{
    const PaybackRow &savings;
    const PaybackRow &expenses;
    bool cumulative = true;
};

// Savings − expenses per column; the years run up when cumulative; the total is the sum of the
// years' own figures.
[[nodiscard]] PaybackRow makePaybackRow(const PaybackRowInput &in);

struct PaybackTimeInput
{
    double savedCostPerYear = 0.0;
    double cumulativePaybackAtStart = 0.0;    // column 1
    double cumulativePaybackAfterYear5 = 0.0; // column 6
};

// Years until the investment is paid back: 0 when nothing is owed at the start, 6 when year 5
// still ends in debt, +infinity when the slot saves nothing (or NaN).
[[nodiscard]] double computePaybackTimeYears(const PaybackTimeInput &in);

// ---- CO2 -------------------------------------------------------------------------------------

struct Co2Factors
{
    double custom = 0.0;
    double coal = 0.0;
    double naturalGas = 0.0;
    double oil = 0.0;
};

// CO2 weight per kWh of the chosen source: 0 coal, 1 natural gas, 2 oil, 3 custom, others coal.
[[nodiscard]] double selectCo2WeightPerPower(int32_t source, const Co2Factors &factors);

} // namespace energyformulas
