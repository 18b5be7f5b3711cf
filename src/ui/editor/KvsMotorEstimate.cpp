#include "KvsMotorEstimate.h"

#include <cmath>

#include "Default.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsShared.h"
#include "KvsUnitConversion.h"
#include "VarQ7.h"

namespace {

constexpr uint8_t kMotorEstimateFeature = 23;
constexpr uint8_t kMotorPowerParameter = 8;
constexpr uint8_t kMotorFlaParameter = 9;
constexpr uint8_t kMotorEfficiencyParameter = 10;

// Three-phase current from input power without a power factor: I = P / (sqrt(3) x eff x V),
// with sqrt(3) taken as 1.73.
constexpr double kThreePhaseFactor = 1.73;

double toHorsepower(double power, bool powerInKw)
{
    return powerInKw ? KwToHp(power) : power;
}

} // namespace

double MotorVoltageFactor(int32_t voltage)
{
    switch (voltage) {
    case 208:
        return 2.2;
    case 230:
        return 2.0;
    case 240:
        return 1.92;
    case 380:
        return 1.21052;
    case 400:
        return 1.15;
    case 415:
        return 1.1057;
    case 460:
        return 1.0;
    case 480:
        return 0.96;
    case 575:
        return 0.8;
    default:
        // Current grows as the voltage falls: scaled from the 208 V factor.
        return voltage > 0 ? 208.0 / voltage * 2.2 : 0.0;
    }
}

std::optional<double> EstimateMotorFlaAmps(double power, bool powerInKw, int32_t voltage)
{
    if (IsFeatureDisabled(kMotorEstimateFeature) || std::isnan(power)) {
        return std::nullopt;
    }
    const double hp = toHorsepower(power, powerInKw);
    // The first row at least as large as the motor; past the last row the table has no answer.
    int row = 0; // 1-based, 0 = none
    for (int k = 1; k <= kMotorFlaRowCount; ++k) {
        if (MotorFlaTable.at(static_cast<size_t>(k - 1)).horsepowerHp >= hp) {
            row = k;
            break;
        }
    }
    if (row == 0) {
        const double efficiencyPct = DefaultMotorEfficiency(hp);
        if (!(efficiencyPct > 0.0) || voltage <= 0) {
            return std::nullopt;
        }
        return HpToKw(hp) * 1000.0 / (kThreePhaseFactor * efficiencyPct / 100.0 * voltage);
    }
    double amps = 0.0;
    if (row == kMotorFlaRowCount) {
        // Above 450 hp: the 500 hp current, not a line from 450 hp.
        amps = MotorFlaTable.back().fullLoadCurrentA;
    } else {
        // The line through the row found and the row after it: a size between two table rows is
        // read back from the segment above it.
        const MotorFlaRow &low = MotorFlaTable.at(static_cast<size_t>(row - 1));
        const MotorFlaRow &high = MotorFlaTable.at(static_cast<size_t>(row));
        const double width = high.horsepowerHp - low.horsepowerHp;
        if (width == 0.0) {
            return std::nullopt;
        }
        amps = (hp - low.horsepowerHp) * (high.fullLoadCurrentA - low.fullLoadCurrentA) / width +
               low.fullLoadCurrentA;
    }
    if (voltage <= 0) {
        return std::nullopt;
    }
    return amps * MotorVoltageFactor(voltage);
}

std::optional<double> EstimateMotorEfficiencyPercent(double power, bool powerInKw)
{
    if (IsFeatureDisabled(kMotorEstimateFeature)) {
        return std::nullopt;
    }
    return DefaultMotorEfficiency(toHorsepower(power, powerInKw));
}

void EstimateMotorFlaIntoEdit(const QString &voltageText)
{
    const double power = ReadPrmEditDouble(kMotorPowerParameter, 0.0);
    const int32_t voltage = TextToInteger(voltageText, 0, kNumberLocale);
    const std::optional<double> amps = EstimateMotorFlaAmps(power, PowerKwSelected(), voltage);
    if (!amps) {
        return;
    }
    UpdatePrmEdit(kMotorFlaParameter, static_cast<float>(*amps));
    MotorFlaOnEnter = ReadPrmEdit(kMotorFlaParameter, MotorFlaOnEnter);
}

void EstimateMotorEfficiencyIntoEdit()
{
    const double power = ReadPrmEditDouble(kMotorPowerParameter, 0.0);
    const std::optional<double> efficiencyPct = EstimateMotorEfficiencyPercent(power, PowerKwSelected());
    if (efficiencyPct) {
        UpdatePrmEdit(kMotorEfficiencyParameter, static_cast<float>(*efficiencyPct));
    }
}
