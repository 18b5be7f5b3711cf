#include "KvsEnergyFormulas.h"

#include <cmath>
#include <limits>

#include "KvsUnitConversion.h"

namespace energyformulas {

namespace {

constexpr int32_t kFullWeeksHours = 52 * 7 * 24; // 8736
constexpr int32_t kFullYearHours = 365 * 24;     // 8760

// The total column of every payback row: the sum of years 1 to 5, added in column order.
void fillTotal(PaybackRow &row)
{
    double sum = 0.0;
    for (int column = 1; column <= 5; ++column) {
        sum += row[column];
    }
    row[6] = sum;
}

} // namespace

int32_t computeOperatingHoursPerYear(const OperatingHoursInput &in)
{
    if (in.useHoursPerYear) {
        return in.hoursPerYear;
    }
    // Three 16-bit factors fit in 64 bits; the conversion to 32 bits then wraps modulo 2^32,
    // which is well defined, instead of overflowing a signed product.
    const int64_t product = int64_t{in.hoursPerDay} * int64_t{in.daysPerWeek} * int64_t{in.weeksPerYear};
    const auto hours = static_cast<int32_t>(static_cast<uint32_t>(product));
    if (in.countFullWeeksAsFullYear && hours == kFullWeeksHours) {
        return kFullYearHours;
    }
    return hours;
}

double computeEfficiencyFactor(const EfficiencyRow &row, const EfficiencyFactorInput &in)
{
    // row[0] belongs to 100 %, row[9] to 10 %: the entry of 10·k percent is row[10 − k].
    const double flow = in.flowPct;
    if (in.mode == TKvsCompatibilityMode::bcmKorvane) {
        // Round the flow up to the next tenth: 95 % uses the 100 % entry, 5 % and 0 % the 10 % one.
        double tenths = std::ceil(flow / 10.0);
        if (!(tenths > 1.0)) {
            tenths = 1.0; // also a NaN flow, which must not reach the integer conversion
        } else if (tenths > 10.0) {
            tenths = 10.0;
        }
        return row[10 - static_cast<int>(tenths)];
    }
    if (flow == 100.0) {
        return in.bypassAtFullFlow ? 1.0 : row[0];
    }
    if (flow > 100.0) {
        return row[0];
    }
    if (flow >= 10.0) {
        // Linear between the entries of 10·k and 10·(k+1) percent.
        const int k = static_cast<int>(flow / 10.0);
        const double lower = row[10 - k];
        const double upper = row[9 - k];
        return lower + (upper - lower) / 10.0 * (flow - 10.0 * k);
    }
    // Below 10 % (0 % included) the slope between 20 % and 10 % is continued, scaled by the
    // flow itself.
    return row[9] - (row[8] - row[9]) / 10.0 * flow;
}

double computeShaftPowerHp(const ShaftPowerInput &in)
{
    if (in.mode == TKvsCompatibilityMode::bcmDravell) {
        // The table gives the share of full-load power directly.
        return in.motorPowerHp * in.efficiencyFactor;
    }
    // Affinity law: power follows the cube of the flow; a throttling method needs more than that,
    // which its table expresses as an efficiency below 1.
    const double divisor = in.isReferenceSlot ? 1.0 : in.efficiencyFactor;
    if (divisor == 0.0) {
        return 0.0;
    }
    const double flowFraction = in.flowPct / 100.0;
    return in.motorPowerHp / divisor * (flowFraction * flowFraction * flowFraction);
}

double computePowerRequiredKw(const PowerRequiredInput &in)
{
    double efficiency = in.motorEfficiencyPct / 100.0;
    if (in.timesRewound > 0.0) {
        efficiency -= in.efficiencyLostPerRewindPct / 100.0 * in.timesRewound;
    }
    if (in.appliesDriveEfficiency) {
        // A new motor supplied with the drive replaces the rewound one.
        if (in.driveMotorEfficiencyPct != 0.0) {
            efficiency = in.driveMotorEfficiencyPct / 100.0;
        }
        efficiency = efficiency * in.driveEfficiencyPct / 100.0;
    }
    if (efficiency == 0.0) {
        return 0.0;
    }
    return in.shaftPowerKw / efficiency;
}

bool computeSlotWidePeak(bool slotIsAcrossTheLine, const std::array<uint16_t, kPointCount> &flowPct,
                         const std::array<bool, kPointCount> &isPeak)
{
    if (!slotIsAcrossTheLine) {
        return false;
    }
    for (int point = 0; point < kPointCount; ++point) {
        if (flowPct[point] == 100) {
            return isPeak[point];
        }
    }
    return false;
}

double computeSavedPowerRequiredMinimumKw(const PointValues &slotPowerKw, const PointValues &referencePowerKw,
                                          const PointValues &slotFlowTimePct)
{
    constexpr double kNoMinimum = 1e9;
    double minimum = kNoMinimum;
    bool found = false;
    for (int point = 0; point < kPointCount; ++point) {
        if (!(slotFlowTimePct[point] >= 1.0)) {
            continue;
        }
        const double saved = slotPowerKw[point] - referencePowerKw[point];
        if (saved > 0.0 && saved < minimum) {
            minimum = saved;
            found = true;
        }
    }
    return found ? minimum : 0.0;
}

double computeDemandBase(const DemandInput &in)
{
    if (!in.billedPerKva) {
        return in.savedPowerMinimumKw;
    }
    return SafeDivide(in.savedPowerMinimumKw, in.kvaConversion);
}

double computeEquipmentCost(const EquipmentCostInput &in)
{
    return in.subtractMotorPrice ? in.drivePrice - in.motorPrice : in.drivePrice;
}

double computeMotorPowerRebate(const MotorPowerRebateInput &in)
{
    return in.perUnitOfMotorPower ? in.rebate * in.motorPower : in.rebate;
}

PaybackRow makeOneTimeRow(double amount)
{
    PaybackRow row{amount, amount, 0.0, 0.0, 0.0, 0.0, 0.0};
    fillTotal(row);
    return row;
}

PaybackRow makeYearlyRow(double amountPerYear)
{
    PaybackRow row{0.0, amountPerYear, amountPerYear, amountPerYear, amountPerYear, amountPerYear, 0.0};
    fillTotal(row);
    return row;
}

PaybackRow makeUtilityRebateRow(const UtilityRebateInput &in)
{
    const double once = in.motorPowerRebateInterval == 1 ? in.motorPowerRebate : 0.0;
    const double yearly = in.motorPowerRebateInterval == 0 ? in.motorPowerRebate : 0.0;
    PaybackRow row{once, in.earnedDemandChargeRebate + once + yearly, yearly, yearly, yearly, yearly, 0.0};
    fillTotal(row);
    return row;
}

PaybackRow addRows(const PaybackRow &a, const PaybackRow &b)
{
    PaybackRow row{};
    for (int column = 0; column < 6; ++column) {
        row[column] = a[column] + b[column];
    }
    fillTotal(row);
    return row;
}

PaybackRow makePaybackRow(const PaybackRowInput &in)
{
    PaybackRow net{};
    for (int column = 0; column < 6; ++column) {
        net[column] = in.savings[column] - in.expenses[column];
    }
    PaybackRow row = net;
    if (in.cumulative) {
        for (int column = 2; column < 6; ++column) {
            row[column] += row[column - 1];
        }
    }
    fillTotal(net);
    row[6] = net[6];
    return row;
}

double computePaybackTimeYears(const PaybackTimeInput &in)
{
    if (!(in.savedCostPerYear > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    const double start = in.cumulativePaybackAtStart;
    const double afterYear5 = in.cumulativePaybackAfterYear5;
    if (start >= 0.0) {
        return 0.0;
    }
    if (afterYear5 < 0.0) {
        return 6.0;
    }
    // The start deficit over the average yearly gain of the five years.
    return std::fabs(start) / ((afterYear5 - start) / 5.0);
}

double selectCo2WeightPerPower(int32_t source, const Co2Factors &factors)
{
    switch (source) {
    case 1:
        return factors.naturalGas;
    case 2:
        return factors.oil;
    case 3:
        return factors.custom;
    default:
        return factors.coal;
    }
}

} // namespace energyformulas
