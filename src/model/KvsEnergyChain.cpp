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
constexpr uint8_t kFeatureBypassAtFullFlow = 36;

// Kind numbers of the hp-to-kW factor: 0.7457 for the stepwise variant, 0.746 for the other.
constexpr int32_t kKwPerHpKindKorvane = 4;
constexpr int32_t kKwPerHpKindDravell = 3;

[[nodiscard]] bool isPointIndex(TFlowControlRange slot, TFlowPercentRange point)
{
    return isFlowControlIndex(slot) && isFlowPercentIndex(point);
}

[[nodiscard]] std::size_t pointOffset(TFlowPercentRange point)
{
    return static_cast<std::size_t>(point - 1);
}

} // namespace

int32_t TKvsEnergySystemAnalysis::OperatingTimePerYear() const
{
    if (!isAnalysisInitialized()) {
        return 0;
    }
    calculateChain(V::savOperatingTimePerYear);
    return m_bepParameters.OperatingTimePerYear;
}

double TKvsEnergySystemAnalysis::OperatingTimePerYearTotal() const
{
    return static_cast<double>(OperatingTimePerYear()) * Systems();
}

bool TKvsEnergySystemAnalysis::FlowControl_IsAcrossTheLine(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return false;
    }
    return slotRunsAcrossTheLine(FlowControlIndex);
}

double TKvsEnergySystemAnalysis::FlowPercent_FlowTime(TFlowControlRange FlowControlIndex,
                                                      TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_FlowTime);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].FlowTime;
}

double TKvsEnergySystemAnalysis::FlowPercent_FlowPercent(TFlowControlRange FlowControlIndex,
                                                         TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_FlowPercent);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].FlowPercent;
}

double TKvsEnergySystemAnalysis::FlowPercent_Efficiency(TFlowControlRange FlowControlIndex,
                                                        TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    // The drive's bypass carries full flow without the drive's losses.
    const bool bypassAtFullFlow =
        FlowControlIndex == 1 && Bypass_Required() != 0 && IsFeatureEnabled(kFeatureBypassAtFullFlow);
    return computeEfficiencyFactor(settings.Efficiency[static_cast<std::size_t>(FlowControlIndex - 1)],
                                   {.flowPct = FlowPercent_FlowPercent(FlowControlIndex, FlowPercentIndex),
                                    .mode = settings.CompatibilityMode,
                                    .bypassAtFullFlow = bypassAtFullFlow});
}

double TKvsEnergySystemAnalysis::FlowPercent_ShaftPower(TFlowControlRange FlowControlIndex,
                                                        TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_ShaftPower);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].ShaftPower;
}

double TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerRequired(TFlowControlRange FlowControlIndex,
                                                                    TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_OperatingPowerRequired);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].OperatingPowerRequired;
}

double TKvsEnergySystemAnalysis::FlowPercent_OperatingCostPerHour(TFlowControlRange FlowControlIndex,
                                                                  TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_OperatingCostPerHour);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].OperatingCostPerHour;
}

double TKvsEnergySystemAnalysis::FlowPercent_OperatingTimePerYear(TFlowControlRange FlowControlIndex,
                                                                  TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_OperatingTimePerYear);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].OperatingTimePerYear;
}

double TKvsEnergySystemAnalysis::FlowPercent_OperatingCostPerYear(TFlowControlRange FlowControlIndex,
                                                                  TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_OperatingCostPerYear);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].OperatingCostPerYear;
}

double TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerPerYear(TFlowControlRange FlowControlIndex,
                                                                   TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowPercent_OperatingPowerPerYear);
    return slot(FlowControlIndex).FlowPercent[pointOffset(FlowPercentIndex)].OperatingPowerPerYear;
}

double TKvsEnergySystemAnalysis::FlowControl_OperatingCostPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowControl_OperatingCostPerYear);
    return slot(FlowControlIndex).OperatingCostPerYear;
}

double TKvsEnergySystemAnalysis::FlowControl_OperatingPowerPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateChain(V::savFlowControl_OperatingPowerPerYear);
    return slot(FlowControlIndex).OperatingPowerPerYear;
}

double
TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerRequiredTotal(TFlowControlRange FlowControlIndex,
                                                                  TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_OperatingPowerRequired(FlowControlIndex, FlowPercentIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex,
                                                                 TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_OperatingPowerPerYear(FlowControlIndex, FlowPercentIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::FlowControl_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_OperatingPowerPerYear(FlowControlIndex) * Systems();
}

// Computes one value of the chain for every slot and point, asking the getters for the values it
// builds on (which compute and mark those in turn), then marks it. Does nothing when the value is
// already marked or the analysis is not Initialized.
void TKvsEnergySystemAnalysis::calculateChain(TKvsEnergySystemAnalysisValue Value) const
{
    if (!isAnalysisInitialized() || IsCalculated(Value)) {
        return;
    }
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    const bool korvane = settings.CompatibilityMode == TKvsCompatibilityMode::bcmKorvane;

    // Runs body(slotResults, pointResults, slotIndex, pointIndex) over every slot and point.
    const auto forEachPoint = [this](auto &&body) {
        for (int s = 1; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &slotResults = slot(s);
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                body(slotResults.FlowPercent[pointOffset(p)], s, p);
            }
        }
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
        // Slot 2 stands for running at full flow all year, all of it in its first point.
        forEachPoint([this](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            if (s == 2) {
                point.FlowTime = p == 1 ? 100.0 : 0.0;
            } else {
                point.FlowTime = Flow_Time(p);
            }
        });
        break;
    case V::savFlowPercent_FlowPercent:
        forEachPoint([this](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            point.FlowPercent = FlowControl_IsAcrossTheLine(s) ? 100.0 : Flow_Percent(p);
        });
        break;
    case V::savFlowPercent_ShaftPower: {
        const double motorPowerHp = Mtr_Hp();
        forEachPoint([&](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            point.ShaftPower = computeShaftPowerHp({.motorPowerHp = motorPowerHp,
                                                    .flowPct = FlowPercent_FlowPercent(s, p),
                                                    .efficiencyFactor = FlowPercent_Efficiency(s, p),
                                                    .isReferenceSlot = s == 1,
                                                    .mode = settings.CompatibilityMode});
        });
        break;
    }
    case V::savFlowPercent_OperatingPowerRequired: {
        const int32_t kwPerHpKind = korvane ? kKwPerHpKindKorvane : kKwPerHpKindDravell;
        forEachPoint([&](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            // Only the stepwise variant divides the drive's power by its own efficiency; the other
            // has that loss in its table already.
            const bool appliesDriveEfficiency = korvane && s == 1;
            point.OperatingPowerRequired = computePowerRequiredKw(
                {.shaftPowerKw = ConvertHpToKw(kwPerHpKind, FlowPercent_ShaftPower(s, p)),
                 .motorEfficiencyPct = Mtr_Eff(),
                 .timesRewound = Motor_NumberOfTimesRewound(),
                 .efficiencyLostPerRewindPct = Motor_EfficiencyLostPerRewind(),
                 .appliesDriveEfficiency = appliesDriveEfficiency,
                 .driveMotorEfficiencyPct = Drive_MotorEfficiency(),
                 .driveEfficiencyPct = appliesDriveEfficiency ? FlowPercent_Efficiency(1, p) : 0.0});
        });
        break;
    }
    case V::savFlowPercent_OperatingCostPerHour: {
        TFlowPercentArray_Word flowPct{};
        TFlowPercentArray_Boolean isPeak{};
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            flowPct[pointOffset(p)] = Flow_Percent(p);
            isPeak[pointOffset(p)] = Peak_Select(p);
        }
        const double utilityRate = Utility_Rate();
        const double alternateRate = Alternate_Rate();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            const bool slotPeak = computeSlotWidePeak(FlowControl_IsAcrossTheLine(s), flowPct, isPeak);
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                const double rate = slotPeak || isPeak[pointOffset(p)] ? alternateRate : utilityRate;
                slot(s).FlowPercent[pointOffset(p)].OperatingCostPerHour =
                    rate * FlowPercent_OperatingPowerRequired(s, p);
            }
        }
        break;
    }
    case V::savFlowPercent_OperatingTimePerYear: {
        const double hoursPerYear = OperatingTimePerYear();
        forEachPoint([&](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            point.OperatingTimePerYear = FlowPercent_FlowTime(s, p) / 100.0 * hoursPerYear;
        });
        break;
    }
    case V::savFlowPercent_OperatingCostPerYear:
        forEachPoint([this](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            point.OperatingCostPerYear =
                FlowPercent_OperatingCostPerHour(s, p) * FlowPercent_OperatingTimePerYear(s, p);
        });
        break;
    case V::savFlowPercent_OperatingPowerPerYear:
        forEachPoint([this](TKvsEnergySystemAnalysisPointResults &point, int s, int p) {
            point.OperatingPowerPerYear =
                FlowPercent_OperatingPowerRequired(s, p) * FlowPercent_OperatingTimePerYear(s, p);
        });
        break;
    case V::savFlowControl_OperatingCostPerYear:
        for (int s = 1; s <= kFlowControlCount; ++s) {
            double sum = 0.0;
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                sum += FlowPercent_OperatingCostPerYear(s, p);
            }
            slot(s).OperatingCostPerYear = sum;
        }
        break;
    case V::savFlowControl_OperatingPowerPerYear:
        for (int s = 1; s <= kFlowControlCount; ++s) {
            double sum = 0.0;
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                sum += FlowPercent_OperatingPowerPerYear(s, p);
            }
            slot(s).OperatingPowerPerYear = sum;
        }
        break;
    default:
        // Not a value of the chain: the savings pass computes it.
        return;
    }
    SetCalculated(Value);
}
