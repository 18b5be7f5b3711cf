// What the drive (slot 1) saves against every other flow-control slot: energy, cost, demand and
// CO2, the rebates, the costs and the payback table and time.

#include "KvsEnergy.h"

#include <cstddef>
#include <limits>

#include "KvsEnergyFeatures.h"
#include "KvsEnergyFormulas.h"

using namespace energyformulas;
using V = TKvsEnergySystemAnalysisValue;

namespace {

// The equipment cost is the drive price less the motor it makes unnecessary.
constexpr uint8_t kFeatureSubtractMotorPrice = 37;

constexpr double kMonthsPerYear = 12.0;

using PaybackField = double TKvsEnergySystemAnalysisPaybackResults::*;

[[nodiscard]] bool isPointIndex(TFlowControlRange slot, TFlowPercentRange point)
{
    return isFlowControlIndex(slot) && isFlowPercentIndex(point);
}

[[nodiscard]] bool isColumnIndex(TFlowControlRange slot, TPaybackYearRange column)
{
    return isFlowControlIndex(slot) && isPaybackYearIndex(column);
}

[[nodiscard]] std::size_t offset(int oneBasedIndex)
{
    return static_cast<std::size_t>(oneBasedIndex - 1);
}

void storeRow(TKvsEnergySystemAnalysisSlotResults &slotResults, PaybackField field, const PaybackRow &row)
{
    for (int column = 0; column < kPaybackColumnCount; ++column) {
        slotResults.PaybackPerYear[static_cast<std::size_t>(column)].*field =
            row[static_cast<std::size_t>(column)];
    }
}

[[nodiscard]] PaybackRow loadRow(const TKvsEnergySystemAnalysisSlotResults &slotResults, PaybackField field)
{
    PaybackRow row{};
    for (int column = 0; column < kPaybackColumnCount; ++column) {
        row[static_cast<std::size_t>(column)] =
            slotResults.PaybackPerYear[static_cast<std::size_t>(column)].*field;
    }
    return row;
}

} // namespace

// ---- Per slot and point ----------------------------------------------------------------------

double
TKvsEnergySystemAnalysis::FlowPercent_SavedOperatingPowerPerYear(TFlowControlRange FlowControlIndex,
                                                                 TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowPercent_SavedOperatingPowerPerYear);
    return slot(FlowControlIndex).FlowPercent[offset(FlowPercentIndex)].SavedOperatingPowerPerYear;
}

double TKvsEnergySystemAnalysis::FlowPercent_Co2WeightPerYear(TFlowControlRange FlowControlIndex,
                                                              TFlowPercentRange FlowPercentIndex) const
{
    if (!isAnalysisInitialized() || !isPointIndex(FlowControlIndex, FlowPercentIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowPercent_Co2WeightPerYear);
    return slot(FlowControlIndex).FlowPercent[offset(FlowPercentIndex)].Co2WeightPerYear;
}

// ---- Per slot --------------------------------------------------------------------------------

double
TKvsEnergySystemAnalysis::FlowControl_SavedOperatingCostPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_SavedOperatingCostPerYear);
    return slot(FlowControlIndex).SavedOperatingCostPerYear;
}

double
TKvsEnergySystemAnalysis::FlowControl_SavedOperatingPowerPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_SavedOperatingPowerPerYear);
    return slot(FlowControlIndex).SavedOperatingPowerPerYear;
}

double
TKvsEnergySystemAnalysis::FlowControl_SavedPowerRequiredMinimum(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_SavedPowerRequiredMinimum);
    return slot(FlowControlIndex).SavedPowerRequiredMinimum;
}

double TKvsEnergySystemAnalysis::FlowControl_SavedUtilityDemandChargePerYear(
    TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_SavedUtilityDemandChargePerYear);
    return slot(FlowControlIndex).SavedUtilityDemandChargePerYear;
}

double TKvsEnergySystemAnalysis::FlowControl_EarnedUtilityDemandChargeRebate(
    TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_EarnedUtilityDemandChargeRebate);
    return slot(FlowControlIndex).EarnedUtilityDemandChargeRebate;
}

double TKvsEnergySystemAnalysis::FlowControl_SavedCostPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_SavedCostPerYear);
    return slot(FlowControlIndex).SavedCostPerYear;
}

double TKvsEnergySystemAnalysis::FlowControl_PaybackTime(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_PaybackTime);
    return slot(FlowControlIndex).PaybackTime;
}

double TKvsEnergySystemAnalysis::FlowControl_Co2WeightPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_Co2WeightPerYear);
    return slot(FlowControlIndex).Co2WeightPerYear;
}

double TKvsEnergySystemAnalysis::FlowControl_SavedCo2WeightPerYear(TFlowControlRange FlowControlIndex) const
{
    if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    calculateSavings(V::savFlowControl_SavedCo2WeightPerYear);
    return slot(FlowControlIndex).SavedCo2WeightPerYear;
}

// ---- Scalars ---------------------------------------------------------------------------------

double TKvsEnergySystemAnalysis::EquipmentCost() const
{
    if (!isAnalysisInitialized()) {
        return 0.0;
    }
    calculateSavings(V::savEquipmentCost);
    return m_bepParameters.EquipmentCost;
}

double TKvsEnergySystemAnalysis::InstallationCost() const
{
    if (!isAnalysisInitialized()) {
        return 0.0;
    }
    calculateSavings(V::savInstallationCost);
    return m_bepParameters.InstallationCost;
}

double TKvsEnergySystemAnalysis::UtilityMotorPowerRebate() const
{
    if (!isAnalysisInitialized()) {
        return 0.0;
    }
    calculateSavings(V::savUtilityMotorPowerRebate);
    return m_bepParameters.UtilityMotorPowerRebate;
}

double TKvsEnergySystemAnalysis::Co2WeightPerPower() const
{
    if (!isAnalysisInitialized()) {
        return 0.0;
    }
    calculateSavings(V::savCo2WeightPerPower);
    return m_bepParameters.Co2WeightPerPower;
}

// ---- Payback table, per slot and column -------------------------------------------------------

double TKvsEnergySystemAnalysis::PaybackPerYear_SavedOperatingCost(TFlowControlRange FlowControlIndex,
                                                                   TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_SavedOperatingCost);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].SavedOperatingCost;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_EquipmentCost(TFlowControlRange FlowControlIndex,
                                                              TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_EquipmentCost);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].EquipmentCost;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_InstallationCost(TFlowControlRange FlowControlIndex,
                                                                 TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_InstallationCost);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].InstallationCost;
}

double
TKvsEnergySystemAnalysis::PaybackPerYear_SavedUtilityDemandCharge(TFlowControlRange FlowControlIndex,
                                                                  TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_SavedUtilityDemandCharge);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].SavedUtilityDemandCharge;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_UtilityRebate(TFlowControlRange FlowControlIndex,
                                                              TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_UtilityRebate);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].UtilityRebate;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_Expenses(TFlowControlRange FlowControlIndex,
                                                         TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_Expenses);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].Expenses;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_Savings(TFlowControlRange FlowControlIndex,
                                                        TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_Savings);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].Savings;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_Payback(TFlowControlRange FlowControlIndex,
                                                        TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_Payback);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].Payback;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_SavedCost(TFlowControlRange FlowControlIndex,
                                                          TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_SavedCost);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].SavedCost;
}

double TKvsEnergySystemAnalysis::PaybackPerYear_CumulativePayback(TFlowControlRange FlowControlIndex,
                                                                  TPaybackYearRange PaybackYearIndex) const
{
    if (!isAnalysisInitialized() || !isColumnIndex(FlowControlIndex, PaybackYearIndex)) {
        return 0.0;
    }
    calculateSavings(V::savPaybackPerYear_CumulativePayback);
    return slot(FlowControlIndex).PaybackPerYear[offset(PaybackYearIndex)].CumulativePayback;
}

// ---- Totals: the figure of one system times the number of identical systems -------------------

double TKvsEnergySystemAnalysis::FlowPercent_SavedOperatingPowerPerYearTotal(
    TFlowControlRange FlowControlIndex, TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_SavedOperatingPowerPerYear(FlowControlIndex, FlowPercentIndex) * Systems();
}

double TKvsEnergySystemAnalysis::FlowPercent_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex,
                                                                   TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_Co2WeightPerYear(FlowControlIndex, FlowPercentIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::FlowControl_SavedOperatingCostPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedOperatingCostPerYear(FlowControlIndex) * Systems();
}

double TKvsEnergySystemAnalysis::FlowControl_SavedOperatingPowerPerYearTotal(
    TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedOperatingPowerPerYear(FlowControlIndex) * Systems();
}

double TKvsEnergySystemAnalysis::FlowControl_SavedUtilityDemandChargePerYearTotal(
    TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedUtilityDemandChargePerYear(FlowControlIndex) * Systems();
}

double TKvsEnergySystemAnalysis::FlowControl_SavedCostPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedCostPerYear(FlowControlIndex) * Systems();
}

double TKvsEnergySystemAnalysis::FlowControl_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_Co2WeightPerYear(FlowControlIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::FlowControl_SavedCo2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedCo2WeightPerYear(FlowControlIndex) * Systems();
}

double TKvsEnergySystemAnalysis::PaybackPerYear_EquipmentCostTotal(TFlowControlRange FlowControlIndex,
                                                                   TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_EquipmentCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::PaybackPerYear_InstallationCostTotal(TFlowControlRange FlowControlIndex,
                                                               TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_InstallationCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::PaybackPerYear_SavedOperatingCostTotal(TFlowControlRange FlowControlIndex,
                                                                 TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_SavedOperatingCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

double TKvsEnergySystemAnalysis::PaybackPerYear_SavedUtilityDemandChargeTotal(
    TFlowControlRange FlowControlIndex, TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_SavedUtilityDemandCharge(FlowControlIndex, PaybackYearIndex) * Systems();
}

double TKvsEnergySystemAnalysis::PaybackPerYear_SavedCostTotal(TFlowControlRange FlowControlIndex,
                                                               TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_SavedCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

double TKvsEnergySystemAnalysis::PaybackPerYear_UtilityRebateTotal(TFlowControlRange FlowControlIndex,
                                                                   TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_UtilityRebate(FlowControlIndex, PaybackYearIndex) * Systems();
}

double TKvsEnergySystemAnalysis::PaybackPerYear_ExpensesTotal(TFlowControlRange FlowControlIndex,
                                                              TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_Expenses(FlowControlIndex, PaybackYearIndex) * Systems();
}

double TKvsEnergySystemAnalysis::PaybackPerYear_PaybackTotal(TFlowControlRange FlowControlIndex,
                                                             TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_Payback(FlowControlIndex, PaybackYearIndex) * Systems();
}

double
TKvsEnergySystemAnalysis::PaybackPerYear_CumulativePaybackTotal(TFlowControlRange FlowControlIndex,
                                                                TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_CumulativePayback(FlowControlIndex, PaybackYearIndex) * Systems();
}

// ---- Computation -------------------------------------------------------------------------------

// Computes one value of the savings for every slot (and point or column) it covers. The values it
// builds on are computed (and marked) first by their own passes; their stored entries are then
// read directly. Slot 1 is the reference: every saving, rebate and payback figure of it stays 0
// and its payback time is +infinity. Does nothing when the value is already marked or the
// analysis is not Initialized.
void TKvsEnergySystemAnalysis::calculateSavings(TKvsEnergySystemAnalysisValue Value) const
{
    if (!isAnalysisInitialized() || IsCalculated(Value)) {
        return;
    }
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    using Payback = TKvsEnergySystemAnalysisPaybackResults;

    // The saved demand of a slot in the unit it is billed in (its minimum must be computed).
    const auto demandBase = [&](int s) {
        return computeDemandBase({.savedPowerMinimumKw = slot(s).SavedPowerRequiredMinimum,
                                  .billedPerKva = Kw_Kva() > 0,
                                  .kvaConversion = settings.Kva_Conversion});
    };
    // Stores fill(slotIndex) as the row of slots 2..7; slot 1 keeps zeros.
    const auto fillPaybackRow = [this](PaybackField field, auto &&fill) {
        storeRow(slot(1), field, PaybackRow{});
        for (int s = 2; s <= kFlowControlCount; ++s) {
            storeRow(slot(s), field, fill(s));
        }
    };

    switch (Value) {
    case V::savFlowPercent_SavedOperatingPowerPerYear:
        calculateChain(V::savFlowPercent_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                TKvsEnergySystemAnalysisPointResults &results = slot(s).FlowPercent[offset(p)];
                results.SavedOperatingPowerPerYear =
                    s == 1 ? 0.0
                           : results.OperatingPowerPerYear -
                                 slot(1).FlowPercent[offset(p)].OperatingPowerPerYear;
            }
        }
        break;
    case V::savFlowControl_SavedOperatingCostPerYear:
        calculateChain(V::savFlowControl_OperatingCostPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedOperatingCostPerYear =
                s == 1 ? 0.0 : slot(s).OperatingCostPerYear - slot(1).OperatingCostPerYear;
        }
        break;
    case V::savFlowControl_SavedOperatingPowerPerYear:
        calculateChain(V::savFlowControl_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedOperatingPowerPerYear =
                s == 1 ? 0.0 : slot(s).OperatingPowerPerYear - slot(1).OperatingPowerPerYear;
        }
        break;
    case V::savFlowControl_SavedPowerRequiredMinimum: {
        calculateChain(V::savFlowPercent_OperatingPowerRequired);
        calculateChain(V::savFlowPercent_FlowTime);
        PointValues drivePowerKw{};
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            drivePowerKw[offset(p)] = slot(1).FlowPercent[offset(p)].OperatingPowerRequired;
        }
        slot(1).SavedPowerRequiredMinimum = 0.0;
        for (int s = 2; s <= kFlowControlCount; ++s) {
            PointValues slotPowerKw{};
            PointValues slotTimePct{};
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                slotPowerKw[offset(p)] = slot(s).FlowPercent[offset(p)].OperatingPowerRequired;
                slotTimePct[offset(p)] = slot(s).FlowPercent[offset(p)].FlowTime;
            }
            slot(s).SavedPowerRequiredMinimum =
                computeSavedPowerRequiredMinimumKw(slotPowerKw, drivePowerKw, slotTimePct);
        }
        break;
    }
    case V::savFlowControl_SavedUtilityDemandChargePerYear: {
        calculateSavings(V::savFlowControl_SavedPowerRequiredMinimum);
        const double demandCharge = Demand_Charge();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedUtilityDemandChargePerYear =
                s == 1 ? 0.0 : demandBase(s) * kMonthsPerYear * demandCharge;
        }
        break;
    }
    case V::savFlowControl_EarnedUtilityDemandChargeRebate: {
        calculateSavings(V::savFlowControl_SavedPowerRequiredMinimum);
        const double demandRebate = Demand_Rebate();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).EarnedUtilityDemandChargeRebate = s == 1 ? 0.0 : demandBase(s) * demandRebate;
        }
        break;
    }
    case V::savFlowControl_SavedCostPerYear:
        calculateSavings(V::savFlowControl_SavedOperatingCostPerYear);
        calculateSavings(V::savFlowControl_SavedUtilityDemandChargePerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &results = slot(s);
            results.SavedCostPerYear =
                s == 1 ? 0.0 : results.SavedOperatingCostPerYear + results.SavedUtilityDemandChargePerYear;
        }
        break;
    case V::savEquipmentCost:
        m_bepParameters.EquipmentCost =
            computeEquipmentCost({.drivePrice = Drive_Sell_Price(),
                                  .motorPrice = Motor_Price(),
                                  .subtractMotorPrice = IsFeatureEnabled(kFeatureSubtractMotorPrice)});
        break;
    case V::savInstallationCost:
        m_bepParameters.InstallationCost = Installation_Cost();
        break;
    case V::savUtilityMotorPowerRebate:
        // Per unit of motor power in the project's power unit: the settings carry the project's
        // switch, and any change of it re-initialises the analysis.
        m_bepParameters.UtilityMotorPowerRebate =
            computeMotorPowerRebate({.rebate = Utility_MotorPowerRebate(),
                                     .perUnitOfMotorPower = Utility_MotorPowerRebatePer() == 0,
                                     .motorPower = settings.Power_Kw_Selected ? Mtr_Kw() : Mtr_Hp()});
        break;
    case V::savPaybackPerYear_EquipmentCost: {
        calculateSavings(V::savEquipmentCost);
        const PaybackRow row = makeOneTimeRow(m_bepParameters.EquipmentCost);
        fillPaybackRow(&Payback::EquipmentCost, [&](int) { return row; });
        break;
    }
    case V::savPaybackPerYear_InstallationCost: {
        calculateSavings(V::savInstallationCost);
        const PaybackRow row = makeOneTimeRow(m_bepParameters.InstallationCost);
        fillPaybackRow(&Payback::InstallationCost, [&](int) { return row; });
        break;
    }
    case V::savPaybackPerYear_SavedOperatingCost:
        calculateSavings(V::savFlowControl_SavedOperatingCostPerYear);
        fillPaybackRow(&Payback::SavedOperatingCost,
                       [this](int s) { return makeYearlyRow(slot(s).SavedOperatingCostPerYear); });
        break;
    case V::savPaybackPerYear_SavedUtilityDemandCharge:
        calculateSavings(V::savFlowControl_SavedUtilityDemandChargePerYear);
        fillPaybackRow(&Payback::SavedUtilityDemandCharge,
                       [this](int s) { return makeYearlyRow(slot(s).SavedUtilityDemandChargePerYear); });
        break;
    case V::savPaybackPerYear_SavedCost:
        calculateSavings(V::savFlowControl_SavedCostPerYear);
        fillPaybackRow(&Payback::SavedCost,
                       [this](int s) { return makeYearlyRow(slot(s).SavedCostPerYear); });
        break;
    case V::savPaybackPerYear_UtilityRebate: {
        calculateSavings(V::savFlowControl_EarnedUtilityDemandChargeRebate);
        calculateSavings(V::savUtilityMotorPowerRebate);
        const uint16_t interval = Utility_MotorPowerRebateInterval();
        fillPaybackRow(&Payback::UtilityRebate, [&](int s) {
            return makeUtilityRebateRow({.earnedDemandChargeRebate = slot(s).EarnedUtilityDemandChargeRebate,
                                         .motorPowerRebate = m_bepParameters.UtilityMotorPowerRebate,
                                         .motorPowerRebateInterval = interval});
        });
        break;
    }
    case V::savPaybackPerYear_Expenses:
        calculateSavings(V::savPaybackPerYear_EquipmentCost);
        calculateSavings(V::savPaybackPerYear_InstallationCost);
        fillPaybackRow(&Payback::Expenses, [this](int s) {
            return addRows(loadRow(slot(s), &Payback::EquipmentCost),
                           loadRow(slot(s), &Payback::InstallationCost));
        });
        break;
    case V::savPaybackPerYear_Savings:
        calculateSavings(V::savPaybackPerYear_SavedCost);
        calculateSavings(V::savPaybackPerYear_UtilityRebate);
        fillPaybackRow(&Payback::Savings, [this](int s) {
            return addRows(loadRow(slot(s), &Payback::SavedCost), loadRow(slot(s), &Payback::UtilityRebate));
        });
        break;
    case V::savPaybackPerYear_CumulativePayback:
    case V::savPaybackPerYear_Payback: {
        calculateSavings(V::savPaybackPerYear_Savings);
        calculateSavings(V::savPaybackPerYear_Expenses);
        // The cumulative row always runs up; the shown row only when the project asks for it.
        const bool isCumulativeRow = Value == V::savPaybackPerYear_CumulativePayback;
        const bool cumulative = isCumulativeRow || settings.L3s;
        fillPaybackRow(isCumulativeRow ? &Payback::CumulativePayback : &Payback::Payback, [&](int s) {
            const PaybackRow savings = loadRow(slot(s), &Payback::Savings);
            const PaybackRow expenses = loadRow(slot(s), &Payback::Expenses);
            return makePaybackRow({.savings = savings, .expenses = expenses, .cumulative = cumulative});
        });
        break;
    }
    case V::savFlowControl_PaybackTime: {
        calculateSavings(V::savFlowControl_SavedCostPerYear);
        calculateSavings(V::savPaybackPerYear_CumulativePayback);
        // From the totals: with no identical system (Systems 0) nothing is saved.
        const double systems = Systems();
        slot(1).PaybackTime = std::numeric_limits<double>::infinity();
        for (int s = 2; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &results = slot(s);
            results.PaybackTime = computePaybackTimeYears(
                {.savedCostPerYear = results.SavedCostPerYear * systems,
                 .cumulativePaybackAtStart = results.PaybackPerYear[0].CumulativePayback * systems,
                 .cumulativePaybackAfterYear5 = results.PaybackPerYear[5].CumulativePayback * systems});
        }
        break;
    }
    case V::savCo2WeightPerPower:
        m_bepParameters.Co2WeightPerPower =
            selectCo2WeightPerPower(settings.Carbon_Foot_Print_Selection, {.custom = settings.Cfp_Lbs,
                                                                           .coal = settings.Cfp_Lbs1,
                                                                           .naturalGas = settings.Cfp_Lbs2,
                                                                           .oil = settings.Cfp_Lbs3});
        break;
    case V::savFlowControl_Co2WeightPerYear:
        calculateSavings(V::savCo2WeightPerPower);
        calculateChain(V::savFlowControl_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).Co2WeightPerYear = m_bepParameters.Co2WeightPerPower * slot(s).OperatingPowerPerYear;
        }
        break;
    case V::savFlowPercent_Co2WeightPerYear:
        calculateSavings(V::savCo2WeightPerPower);
        calculateChain(V::savFlowPercent_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (TKvsEnergySystemAnalysisPointResults &results : slot(s).FlowPercent) {
                results.Co2WeightPerYear = m_bepParameters.Co2WeightPerPower * results.OperatingPowerPerYear;
            }
        }
        break;
    case V::savFlowControl_SavedCo2WeightPerYear: {
        const bool korvane = settings.CompatibilityMode == TKvsCompatibilityMode::bcmKorvane;
        calculateSavings(V::savCo2WeightPerPower);
        calculateSavings(V::savFlowControl_Co2WeightPerYear);
        calculateSavings(V::savFlowControl_SavedOperatingPowerPerYear);
        slot(1).SavedCo2WeightPerYear = 0.0;
        for (int s = 2; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &results = slot(s);
            results.SavedCo2WeightPerYear =
                korvane ? results.Co2WeightPerYear - slot(1).Co2WeightPerYear
                        : m_bepParameters.Co2WeightPerPower * results.SavedOperatingPowerPerYear;
        }
        break;
    }
    default:
        // Not a value of the savings: the chain computes it.
        return;
    }
    SetCalculated(Value);
}
