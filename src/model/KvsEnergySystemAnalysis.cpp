// The frame of one system's analysis: its own life state, the settings it takes from the project,
// the cache of computed results, the rule that empties it, and the exports for the charts.

#include "KvsEnergy.h"

#include <utility>

namespace {

using V = TKvsEnergySystemValue;

// The inputs that results depend on. Application type and flow-control type are absent on
// purpose: the project answers those by initializing the system with its new efficiency row.
// Labels, names, catalogue data, rpm, voltage, full-load current and minimum head feed no result.
constexpr bool emptiesCache(TKvsEnergySystemValue code)
{
    switch (code) {
    case V::esvBypassRequired:
    case V::esvDrive_InstallationCost:
    case V::esvDrive_MotorEfficiency:
    case V::esvDrive_Price:
    case V::esvFlow_IsAcrossTheLine:
    case V::esvFlow_IsPeak:
    case V::esvFlow_Percent:
    case V::esvFlow_Time:
    case V::esvKwKva:
    case V::esvMotor_Efficiency:
    case V::esvMotor_EfficiencyLostPerRewind:
    case V::esvMotor_NumberOfTimesRewound:
    case V::esvMotor_PowerHp:
    case V::esvMotor_PowerKw:
    case V::esvMotor_Price:
    case V::esvNumberOfSystems:
    case V::esvOperation_DaysPerWeek:
    case V::esvOperation_HoursPerDay:
    case V::esvOperation_HoursPerYear:
    case V::esvOperation_HoursSelection:
    case V::esvOperation_WeeksPerYear:
    case V::esvUtility_AlternateRate:
    case V::esvUtility_DemandCharge:
    case V::esvUtility_DemandChargeRebate:
    case V::esvUtility_IncentiveRebate:
    case V::esvUtility_IncentiveRebateInterval:
    case V::esvUtility_MotorPowerRebate:
    case V::esvUtility_MotorPowerRebateInterval:
    case V::esvUtility_MotorPowerRebatePer:
    case V::esvUtility_Rate:
        return true;
    default:
        return false;
    }
}

size_t index0(int index1)
{
    return static_cast<size_t>(index1 - 1);
}

} // namespace

TKvsEnergySystemAnalysis::TKvsEnergySystemAnalysis()
{
    bool success = false;
    create(success);
}

TKvsEnergySystemAnalysis::TKvsEnergySystemAnalysis(bool &Success)
{
    create(Success);
}

void TKvsEnergySystemAnalysis::create(bool &success)
{
    success = false;
    m_bcsClassState = TKvsClassState::Initializing;
    bool added = false;
    // Keyed by a member rather than the object's address, so that another listener that uses the
    // analysis itself as its key is not taken for this handler.
    AddChangeEventHandler(added, &m_evtReset, [this](TKvsEnergySystem *sender, TKvsEnergySystemValue code) {
        SystemValueChanged(sender, code);
    });
    // The handler is refused when the inherited creation failed, so one test covers both.
    if (!added) {
        m_bcsClassState = TKvsClassState::Uninitialized;
        return;
    }
    m_bcsClassState = TKvsClassState::Initialized;
    success = true;
}

TKvsEnergySystemAnalysis::~TKvsEnergySystemAnalysis() = default;

void TKvsEnergySystemAnalysis::SystemValueChanged(TKvsEnergySystem * /*Sender*/,
                                                  TKvsEnergySystemValue ValueChanged)
{
    if (!isAnalysisInitialized() || !emptiesCache(ValueChanged)) {
        return;
    }
    emptyCache();
    if (m_evtReset) {
        m_evtReset(this);
    }
}

bool TKvsEnergySystemAnalysis::IsCalculated(TKvsEnergySystemAnalysisValue Value) const
{
    return isAnalysisInitialized() && m_savCalculatedValues.test(static_cast<size_t>(Value));
}

void TKvsEnergySystemAnalysis::SetCalculated(TKvsEnergySystemAnalysisValue Value) const
{
    if (isAnalysisInitialized()) {
        m_savCalculatedValues.set(static_cast<size_t>(Value));
    }
}

bool TKvsEnergySystemAnalysis::slotRunsAcrossTheLine(TFlowControlRange FlowControlIndex) const
{
    if (FlowControlIndex == 2) {
        return true;
    }
    return FlowControlIndex >= 3 && FlowControlIndex <= kFlowControlCount && Flow_IsAcrossTheLine();
}

void TKvsEnergySystemAnalysis::Clear(bool &Success, TKvsEnergySystemAnalysisSettings &Settings)
{
    Settings = TKvsEnergySystemAnalysisSettings{};
    Success = true;
}

void TKvsEnergySystemAnalysis::Initialize(bool &Success, const TKvsEnergySystemAnalysisSettings &Settings)
{
    Success = false;
    const TKvsClassState previous = m_bcsClassState;
    m_bcsClassState = TKvsClassState::Initializing;

    // The table as it would be stored now: slots that run across the line take 1.0 everywhere,
    // whatever the project's row holds.
    std::array<std::array<double, kFlowPercentCount>, kFlowControlCount> efficiency{};
    for (int slotIndex = 1; slotIndex <= kFlowControlCount; ++slotIndex) {
        const bool acrossTheLine = slotRunsAcrossTheLine(slotIndex);
        for (int point = 1; point <= kFlowPercentCount; ++point) {
            efficiency[index0(slotIndex)][index0(point)] =
                acrossTheLine ? 1.0 : Settings.Efficiency[index0(slotIndex)][index0(point)];
        }
    }

    TKvsEnergySystemAnalysisSettings &stored = m_bepParameters.Settings;
    // Comparing the table as it would be stored (rather than only the rows of slots that do not
    // run across the line) also catches a present method that went across the line since the
    // last call: its stored curve must give way to 1.0.
    const bool unchanged = stored.Carbon_Foot_Print_Selection == Settings.Carbon_Foot_Print_Selection &&
                           stored.Cfp_Lbs == Settings.Cfp_Lbs && stored.Cfp_Lbs1 == Settings.Cfp_Lbs1 &&
                           stored.Cfp_Lbs2 == Settings.Cfp_Lbs2 && stored.Cfp_Lbs3 == Settings.Cfp_Lbs3 &&
                           stored.CompatibilityMode == Settings.CompatibilityMode &&
                           stored.Kva_Conversion == Settings.Kva_Conversion && stored.L3s == Settings.L3s &&
                           stored.Power_Kw_Selected == Settings.Power_Kw_Selected &&
                           stored.Efficiency == efficiency;
    if (previous == TKvsClassState::Initialized && unchanged) {
        m_bcsClassState = TKvsClassState::Initialized;
        Success = true;
        return;
    }

    emptyCache();
    stored.Carbon_Foot_Print_Selection = Settings.Carbon_Foot_Print_Selection;
    stored.Cfp_Lbs = Settings.Cfp_Lbs;
    stored.Cfp_Lbs1 = Settings.Cfp_Lbs1;
    stored.Cfp_Lbs2 = Settings.Cfp_Lbs2;
    stored.Cfp_Lbs3 = Settings.Cfp_Lbs3;
    stored.CompatibilityMode = Settings.CompatibilityMode;
    stored.Kva_Conversion = Settings.Kva_Conversion;
    stored.L3s = Settings.L3s;
    stored.Power_Kw_Selected = Settings.Power_Kw_Selected;
    stored.Efficiency = efficiency;
    m_bcsClassState = TKvsClassState::Initialized;
    Success = true;
}

// ---- Exports for the charts ------------------------------------------------------------------------

namespace {

template <typename Array, typename Getter>
void exportRow(bool answering, TFlowControlRange slotIndex, Array &values, Getter getter)
{
    if (!answering || !isFlowControlIndex(slotIndex)) {
        return;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(getter(slotIndex, static_cast<int>(i) + 1));
    }
}

} // namespace

void TKvsEnergySystemAnalysis::FlowPercent_Co2WeightPerYearTotal_AsArray(
    TFlowControlRange FlowControlIndex, TFlowPercentArray_Single &Values) const
{
    exportRow(isAnalysisInitialized(), FlowControlIndex, Values,
              [this](int s, int p) { return FlowPercent_Co2WeightPerYearTotal(s, p); });
}

void TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerPerYearTotal_AsArray(
    TFlowControlRange FlowControlIndex, TFlowPercentArray_Single &Values) const
{
    exportRow(isAnalysisInitialized(), FlowControlIndex, Values,
              [this](int s, int p) { return FlowPercent_OperatingPowerPerYearTotal(s, p); });
}

void TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerRequiredTotal_AsArray(
    TFlowControlRange FlowControlIndex, TFlowPercentArray_Single &Values) const
{
    exportRow(isAnalysisInitialized(), FlowControlIndex, Values,
              [this](int s, int p) { return FlowPercent_OperatingPowerRequiredTotal(s, p); });
}

void TKvsEnergySystemAnalysis::FlowPercent_SavedOperatingPowerPerYearTotal_AsArray(
    TFlowControlRange FlowControlIndex, TFlowPercentArray_Single &Values) const
{
    exportRow(isAnalysisInitialized(), FlowControlIndex, Values,
              [this](int s, int p) { return FlowPercent_SavedOperatingPowerPerYearTotal(s, p); });
}

void TKvsEnergySystemAnalysis::PaybackPerYear_PaybackTotal_AsArray(TFlowControlRange FlowControlIndex,
                                                                   TPaybackYearArray_Single &Values) const
{
    exportRow(isAnalysisInitialized(), FlowControlIndex, Values,
              [this](int s, int c) { return PaybackPerYear_PaybackTotal(s, c); });
}

// ---- The cache ---------------------------------------------------------------------------------------

void TKvsEnergySystemAnalysis::calculate(TKvsEnergySystemAnalysisValue Value) const
{
    // Each pass ignores the values of the other.
    calculateChain(Value);
    calculateSavings(Value);
}
