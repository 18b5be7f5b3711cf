// The operating-point chain of one system: operating hours, flow, efficiency, shaft power, power
// required, cost and energy per duty point and per flow-control slot.

#include "KvsEnergy.h"

#include <cstddef>

#include "KvsEnergyFeatures.h"
#include "KvsEnergyFormulas.h"
#include "KvsUnitConversion.h"

using namespace energyformulas;
using V = TKvsEnergySystemAnalysisValue;

namespace {

// Feature numbers of the product feature set that shape the chain.
constexpr uint8_t kFeatureFullWeeksAsFullYear = 28;
// Read through drivesBypassCarriesFullFlow, so it only matters when a bypass is required.
constexpr uint8_t kFeatureBypassAtFullFlow = 36;

// Kind numbers of the hp-to-kW factor: 0.7457 for the stepwise variant, 0.746 for the other.
constexpr int32_t kKwPerHpKindKorvane = 4;
constexpr int32_t kKwPerHpKindDravell = 3;

// Guards the public per-point accessors: both the slot and the point must be in range before any
// array is touched.
[[nodiscard]] bool isPointIndex(TFlowControlRange slot, TFlowPercentRange point)
{
    return isFlowControlIndex(slot) && isFlowPercentIndex(point);
}

[[nodiscard]] std::size_t pointOffset(TFlowPercentRange point)
{
    // Points are numbered from 1, so point 1 maps to offset 0. There is no range check here, so
    // callers pass either checked indices or loop indices bounded by kFlowPercentCount.
    return static_cast<std::size_t>(point - 1);
}

// In the interpolating variant the drive's bypass carries full flow without the drive's losses.
[[nodiscard]] bool drivesBypassCarriesFullFlow(uint16_t bypassRequired)
{
    // A bypass value of 0 turns the full-flow bypass off whatever feature 36 says. The feature is
    // also off when its own bit is set.
    return bypassRequired != 0 && IsFeatureEnabled(kFeatureBypassAtFullFlow);
}

// The efficiency factor of a slot at a flow, from the slot's stored table row.
[[nodiscard]] double slotEfficiencyFactor(const TKvsEnergySystemAnalysisSettings &settings,
                                          TFlowControlRange slot, double flowPct,
                                          bool driveBypassCarriesFullFlow)
{
    // The table row is chosen by slot - 1. Only slot 1 ever passes bypassAtFullFlow, so other
    // slots ignore the bypass even when it is required.
    return computeEfficiencyFactor(settings.Efficiency[static_cast<std::size_t>(slot - 1)],
                                   {.flowPct = flowPct,
                                    .mode = settings.CompatibilityMode,
                                    .bypassAtFullFlow = slot == 1 && driveBypassCarriesFullFlow});
}

} // namespace

bool TKvsEnergySystemAnalysis::FlowControl_IsAcrossTheLine(TFlowControlRange FlowControlIndex) const
{
    // An uninitialized analysis or an out-of-range slot answers false.
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return false;
    }
    return slotRunsAcrossTheLine(FlowControlIndex);
}

double TKvsEnergySystemAnalysis::FlowPercent_Efficiency(TFlowControlRange FlowControlIndex,
                                                        TFlowPercentRange FlowPercentIndex) const
{
    // Out-of-range indices or an uninitialized analysis give 0.0 instead of reading the slot
    // arrays.
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    // The stored FlowPercent read below is filled by the flow-percent pass, so that value is asked
    // for first.
    need(V::savFlowPercent_FlowPercent);
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    return slotEfficiencyFactor(settings, FlowControlIndex,
                                slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].FlowPercent,
                                drivesBypassCarriesFullFlow(Bypass_Required()));
}

// Computes one value of the chain for every slot and point. The values it builds on are computed
// (and marked) first by their own passes; their stored entries are then read directly. Does
// nothing when the value is already marked or the analysis is not Initialized.
void TKvsEnergySystemAnalysis::calculateChain(TKvsEnergySystemAnalysisValue Value) const
{
    // Each value is computed once and marked in m_savCalculatedValues. A repeat call returns at
    // once, because the bit is only set after the switch has filled every slot.
    if (!isAnalysisInitialized() || m_savCalculatedValues[static_cast<size_t>(Value)]) {
        return;
    }
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    // Decides both the hp-to-kW factor kind and whether slot 1 applies its own drive efficiency.
    const bool korvane = settings.CompatibilityMode == TKvsCompatibilityMode::bcmKorvane;

    // Runs body(pointResults, slotIndex, pointIndex) over every slot and point.
    const auto forEachPoint = [this](auto &&body) {
        // Slots and points are both 1-based, so the bounds are inclusive.
        for (int s = 1; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &slotResults = slot(s);
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                body(slotResults.FlowPercent[pointOffset(p)], s, p);
            }
        }
    };
    // Read-only access to another point. It is used where a pass needs a value that was already
    // computed, such as slot 1's flow percent or the yearly per-point results.
    const auto point = [this](int s, int p) -> const TKvsEnergySystemAnalysisPointResults & {
        return slot(s).FlowPercent[pointOffset(p)];
    };

    switch (Value) {
    case V::savOperatingTimePerYear:
        m_bepParameters.OperatingTimePerYear = computeOperatingHoursPerYear(
            {.useHoursPerYear = HoursSelect() == 1,
             .hoursPerYear = Hours_PerYear(),
             .hoursPerDay = Hours_PerDay(),
             .daysPerWeek = Days_PerWeek(),
             .weeksPerYear = Weeks_PerYear(),
             .countFullWeeksAsFullYear = IsFeatureEnabled(kFeatureFullWeeksAsFullYear)});
        break;
    case V::savFlowPercent_FlowTime:
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            // Each point's time is read once and shared by all slots except slot 2.
            const double time = Flow_Time(p);
            for (int s = 1; s <= kFlowControlCount; ++s) {
                // Slot 2 stands for running at full flow all year, all of it in its first point.
                const double slotTime = s != 2 ? time : p == 1 ? 100.0 : 0.0;
                slot(s).FlowPercent[pointOffset(p)].FlowTime = slotTime;
            }
        }
        break;
    case V::savFlowPercent_FlowPercent: {
        // The configured flow percents are read once and reused for every slot.
        TFlowPercentArray_Word flowPct{};
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            flowPct[pointOffset(p)] = Flow_Percent(p);
        }
        for (int s = 1; s <= kFlowControlCount; ++s) {
            // An across-the-line slot stores 100.0 at every point. For example, a point configured
            // at 60 stores 100.0 in such a slot and 60 in the others.
            const bool acrossTheLine = slotRunsAcrossTheLine(s);
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                slot(s).FlowPercent[pointOffset(p)].FlowPercent =
                    acrossTheLine ? 100.0 : flowPct[pointOffset(p)];
            }
        }
        break;
    }
    case V::savFlowPercent_ShaftPower: {
        need(V::savFlowPercent_FlowPercent);
        const double motorPowerHp = Mtr_Hp();
        // Evaluated once outside the loop because it only depends on settings and the feature set.
        const bool bypass = drivesBypassCarriesFullFlow(Bypass_Required());
        forEachPoint([&](TKvsEnergySystemAnalysisPointResults &results, int s, int) {
            results.ShaftPower = computeShaftPowerHp(
                {.motorPowerHp = motorPowerHp,
                 .flowPct = results.FlowPercent,
                 .efficiencyFactor = slotEfficiencyFactor(settings, s, results.FlowPercent, bypass),
                 .isReferenceSlot = s == 1,
                 .mode = settings.CompatibilityMode});
        });
        break;
    }
    case V::savFlowPercent_OperatingPowerRequired: {
        need(V::savFlowPercent_ShaftPower);
        // Chooses the factor kind named by the constants above: 0.7457 for the stepwise variant
        // and 0.746 otherwise.
        const int32_t kwPerHpKind = korvane ? kKwPerHpKindKorvane : kKwPerHpKindDravell;
        const bool bypass = drivesBypassCarriesFullFlow(Bypass_Required());
        const double motorEfficiencyPct = Mtr_Eff();
        const double timesRewound = Motor_NumberOfTimesRewound();
        const double lostPerRewindPct = Motor_EfficiencyLostPerRewind();
        const double driveMotorEfficiencyPct = Drive_MotorEfficiency();
        forEachPoint([&](TKvsEnergySystemAnalysisPointResults &results, int s, int p) {
            // Only the stepwise variant divides the drive's power by its own efficiency; the other
            // has that loss in its table already.
            const bool appliesDriveEfficiency = korvane && s == 1;
            // point(1, p) is the current point here, because the flag is only true for s == 1.
            // When the flag is false, 0.0 is passed.
            const double driveEfficiencyPct =
                appliesDriveEfficiency ? slotEfficiencyFactor(settings, 1, point(1, p).FlowPercent, bypass)
                                       : 0.0;
            results.OperatingPowerRequired =
                computePowerRequiredKw({.shaftPowerKw = ConvertHpToKw(kwPerHpKind, results.ShaftPower),
                                        .motorEfficiencyPct = motorEfficiencyPct,
                                        .timesRewound = timesRewound,
                                        .efficiencyLostPerRewindPct = lostPerRewindPct,
                                        .appliesDriveEfficiency = appliesDriveEfficiency,
                                        .driveMotorEfficiencyPct = driveMotorEfficiencyPct,
                                        .driveEfficiencyPct = driveEfficiencyPct});
        });
        break;
    }
    case V::savFlowPercent_OperatingCostPerHour: {
        need(V::savFlowPercent_OperatingPowerRequired);
        // Peak handling uses the configured flow percents and peak flags, not the slot-stored flow
        // percents.
        TFlowPercentArray_Word flowPct{};
        TFlowPercentArray_Boolean isPeak{};
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            flowPct[pointOffset(p)] = Flow_Percent(p);
            isPeak[pointOffset(p)] = Peak_Select(p);
        }
        const double utilityRate = Utility_Rate();
        const double alternateRate = Alternate_Rate();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            const bool slotPeak = computeSlotWidePeak(slotRunsAcrossTheLine(s), flowPct, isPeak);
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                TKvsEnergySystemAnalysisPointResults &results = slot(s).FlowPercent[pointOffset(p)];
                // The alternate rate wins if either the whole slot is peak or this point is peak.
                // For example, a rate of 0.10 and 50 kW required give 5.0 per hour.
                const double rate = slotPeak || isPeak[pointOffset(p)] ? alternateRate : utilityRate;
                results.OperatingCostPerHour = rate * results.OperatingPowerRequired;
            }
        }
        break;
    }
    case V::savFlowPercent_OperatingTimePerYear: {
        need(V::savFlowPercent_FlowTime);
        need(V::savOperatingTimePerYear);
        // The yearly hours are read from m_bepParameters, which the savOperatingTimePerYear pass
        // has just filled.
        const double hoursPerYear = m_bepParameters.OperatingTimePerYear;
        forEachPoint([&](TKvsEnergySystemAnalysisPointResults &results, int, int) {
            // For example, a FlowTime of 25 with 8000 hours per year gives 2000 hours at this
            // point.
            results.OperatingTimePerYear = results.FlowTime / 100.0 * hoursPerYear;
        });
        break;
    }
    case V::savFlowPercent_OperatingCostPerYear:
        need(V::savFlowPercent_OperatingCostPerHour);
        need(V::savFlowPercent_OperatingTimePerYear);
        forEachPoint([](TKvsEnergySystemAnalysisPointResults &results, int, int) {
            // Cost per hour times hours at the point gives that point's yearly cost.
            results.OperatingCostPerYear = results.OperatingCostPerHour * results.OperatingTimePerYear;
        });
        break;
    case V::savFlowPercent_OperatingPowerPerYear:
        need(V::savFlowPercent_OperatingPowerRequired);
        need(V::savFlowPercent_OperatingTimePerYear);
        forEachPoint([](TKvsEnergySystemAnalysisPointResults &results, int, int) {
            // kW required times yearly hours gives the point's yearly energy in kWh.
            results.OperatingPowerPerYear = results.OperatingPowerRequired * results.OperatingTimePerYear;
        });
        break;
    case V::savFlowControl_OperatingCostPerYear:
        need(V::savFlowPercent_OperatingCostPerYear);
        // Each slot's yearly total is the sum of its points' yearly costs.
        for (int s = 1; s <= kFlowControlCount; ++s) {
            double sum = 0.0;
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                sum += point(s, p).OperatingCostPerYear;
            }
            slot(s).OperatingCostPerYear = sum;
        }
        break;
    case V::savFlowControl_OperatingPowerPerYear:
        need(V::savFlowPercent_OperatingPowerPerYear);
        // The same per-slot sum as above, for yearly energy.
        for (int s = 1; s <= kFlowControlCount; ++s) {
            double sum = 0.0;
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                sum += point(s, p).OperatingPowerPerYear;
            }
            slot(s).OperatingPowerPerYear = sum;
        }
        break;
    // Returning here, not breaking, keeps non-chain values from being marked as calculated by this
    // pass.
    default:
        // Not a value of the chain: the savings pass computes it.
        return;
    }
    m_savCalculatedValues.set(static_cast<size_t>(Value));
}
