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

// Computes one value of the savings for every slot (and point or column) it covers, asking the
// getters for the values it builds on, then marks it. Slot 1 is the reference: every saving,
// rebate and payback figure of it stays 0 and its payback time is +infinity. Does nothing when
// the value is already marked or the analysis is not Initialized.
void TKvsEnergySystemAnalysis::calculateSavings(TKvsEnergySystemAnalysisValue Value) const
{
    if (!isAnalysisInitialized() || IsCalculated(Value)) {
        return;
    }
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;

    // The saved demand in the unit it is billed in.
    const auto demandBase = [&](int s) {
        return computeDemandBase({.savedPowerMinimumKw = FlowControl_SavedPowerRequiredMinimum(s),
                                  .billedPerKva = Kw_Kva() > 0,
                                  .kvaConversion = settings.Kva_Conversion});
    };
    // Runs fill(slotIndex) -> row for slots 2..7 and stores the rows; slot 1 keeps zeros.
    const auto fillPaybackRow = [this](PaybackField field, auto &&fill) {
        storeRow(slot(1), field, PaybackRow{});
        for (int s = 2; s <= kFlowControlCount; ++s) {
            storeRow(slot(s), field, fill(s));
        }
    };
    // A payback row of a slot that another row builds on, computed first when needed.
    const auto paybackRow = [this](int s, TKvsEnergySystemAnalysisValue rowValue, PaybackField field) {
        calculateSavings(rowValue);
        return loadRow(slot(s), field);
    };

    switch (Value) {
    case V::savFlowPercent_SavedOperatingPowerPerYear:
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                slot(s).FlowPercent[offset(p)].SavedOperatingPowerPerYear =
                    s == 1
                        ? 0.0
                        : FlowPercent_OperatingPowerPerYear(s, p) - FlowPercent_OperatingPowerPerYear(1, p);
            }
        }
        break;
    case V::savFlowControl_SavedOperatingCostPerYear:
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedOperatingCostPerYear =
                s == 1 ? 0.0 : FlowControl_OperatingCostPerYear(s) - FlowControl_OperatingCostPerYear(1);
        }
        break;
    case V::savFlowControl_SavedOperatingPowerPerYear:
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedOperatingPowerPerYear =
                s == 1 ? 0.0 : FlowControl_OperatingPowerPerYear(s) - FlowControl_OperatingPowerPerYear(1);
        }
        break;
    case V::savFlowControl_SavedPowerRequiredMinimum: {
        PointValues drivePowerKw{};
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            drivePowerKw[offset(p)] = FlowPercent_OperatingPowerRequired(1, p);
        }
        slot(1).SavedPowerRequiredMinimum = 0.0;
        for (int s = 2; s <= kFlowControlCount; ++s) {
            PointValues slotPowerKw{};
            PointValues slotTimePct{};
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                slotPowerKw[offset(p)] = FlowPercent_OperatingPowerRequired(s, p);
                slotTimePct[offset(p)] = FlowPercent_FlowTime(s, p);
            }
            slot(s).SavedPowerRequiredMinimum =
                computeSavedPowerRequiredMinimumKw(slotPowerKw, drivePowerKw, slotTimePct);
        }
        break;
    }
    case V::savFlowControl_SavedUtilityDemandChargePerYear: {
        const double demandCharge = Demand_Charge();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedUtilityDemandChargePerYear =
                s == 1 ? 0.0 : demandBase(s) * kMonthsPerYear * demandCharge;
        }
        break;
    }
    case V::savFlowControl_EarnedUtilityDemandChargeRebate: {
        const double demandRebate = Demand_Rebate();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).EarnedUtilityDemandChargeRebate = s == 1 ? 0.0 : demandBase(s) * demandRebate;
        }
        break;
    }
    case V::savFlowControl_SavedCostPerYear:
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedCostPerYear = s == 1 ? 0.0
                                              : FlowControl_SavedOperatingCostPerYear(s) +
                                                    FlowControl_SavedUtilityDemandChargePerYear(s);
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
        const PaybackRow row = makeOneTimeRow(EquipmentCost());
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::EquipmentCost, [&](int) { return row; });
        break;
    }
    case V::savPaybackPerYear_InstallationCost: {
        const PaybackRow row = makeOneTimeRow(InstallationCost());
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::InstallationCost, [&](int) { return row; });
        break;
    }
    case V::savPaybackPerYear_SavedOperatingCost:
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::SavedOperatingCost,
                       [this](int s) { return makeYearlyRow(FlowControl_SavedOperatingCostPerYear(s)); });
        break;
    case V::savPaybackPerYear_SavedUtilityDemandCharge:
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::SavedUtilityDemandCharge, [this](int s) {
            return makeYearlyRow(FlowControl_SavedUtilityDemandChargePerYear(s));
        });
        break;
    case V::savPaybackPerYear_SavedCost:
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::SavedCost,
                       [this](int s) { return makeYearlyRow(FlowControl_SavedCostPerYear(s)); });
        break;
    case V::savPaybackPerYear_UtilityRebate:
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::UtilityRebate, [this](int s) {
            return makeUtilityRebateRow(
                {.earnedDemandChargeRebate = FlowControl_EarnedUtilityDemandChargeRebate(s),
                 .motorPowerRebate = UtilityMotorPowerRebate(),
                 .motorPowerRebateInterval = Utility_MotorPowerRebateInterval()});
        });
        break;
    case V::savPaybackPerYear_Expenses:
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::Expenses, [&](int s) {
            return addRows(paybackRow(s, V::savPaybackPerYear_EquipmentCost,
                                      &TKvsEnergySystemAnalysisPaybackResults::EquipmentCost),
                           paybackRow(s, V::savPaybackPerYear_InstallationCost,
                                      &TKvsEnergySystemAnalysisPaybackResults::InstallationCost));
        });
        break;
    case V::savPaybackPerYear_Savings:
        fillPaybackRow(&TKvsEnergySystemAnalysisPaybackResults::Savings, [&](int s) {
            return addRows(paybackRow(s, V::savPaybackPerYear_SavedCost,
                                      &TKvsEnergySystemAnalysisPaybackResults::SavedCost),
                           paybackRow(s, V::savPaybackPerYear_UtilityRebate,
                                      &TKvsEnergySystemAnalysisPaybackResults::UtilityRebate));
        });
        break;
    case V::savPaybackPerYear_CumulativePayback:
    case V::savPaybackPerYear_Payback: {
        // The cumulative row always runs up; the shown row only when the project asks for it.
        const bool cumulative = Value == V::savPaybackPerYear_CumulativePayback || settings.L3s;
        const PaybackField field = Value == V::savPaybackPerYear_CumulativePayback
                                       ? &TKvsEnergySystemAnalysisPaybackResults::CumulativePayback
                                       : &TKvsEnergySystemAnalysisPaybackResults::Payback;
        fillPaybackRow(field, [&](int s) {
            const PaybackRow savings =
                paybackRow(s, V::savPaybackPerYear_Savings, &TKvsEnergySystemAnalysisPaybackResults::Savings);
            const PaybackRow expenses = paybackRow(s, V::savPaybackPerYear_Expenses,
                                                   &TKvsEnergySystemAnalysisPaybackResults::Expenses);
            return makePaybackRow({.savings = savings, .expenses = expenses, .cumulative = cumulative});
        });
        break;
    }
    case V::savFlowControl_PaybackTime:
        slot(1).PaybackTime = std::numeric_limits<double>::infinity();
        for (int s = 2; s <= kFlowControlCount; ++s) {
            // From the totals: with no identical system (Systems 0) nothing is saved.
            slot(s).PaybackTime = computePaybackTimeYears(
                {.savedCostPerYear = FlowControl_SavedCostPerYearTotal(s),
                 .cumulativePaybackAtStart = PaybackPerYear_CumulativePaybackTotal(s, 1),
                 .cumulativePaybackAfterYear5 = PaybackPerYear_CumulativePaybackTotal(s, 6)});
        }
        break;
    case V::savCo2WeightPerPower:
        m_bepParameters.Co2WeightPerPower =
            selectCo2WeightPerPower(settings.Carbon_Foot_Print_Selection, {.custom = settings.Cfp_Lbs,
                                                                           .coal = settings.Cfp_Lbs1,
                                                                           .naturalGas = settings.Cfp_Lbs2,
                                                                           .oil = settings.Cfp_Lbs3});
        break;
    case V::savFlowControl_Co2WeightPerYear: {
        const double co2PerKwh = Co2WeightPerPower();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).Co2WeightPerYear = co2PerKwh * FlowControl_OperatingPowerPerYear(s);
        }
        break;
    }
    case V::savFlowPercent_Co2WeightPerYear: {
        const double co2PerKwh = Co2WeightPerPower();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                slot(s).FlowPercent[offset(p)].Co2WeightPerYear =
                    co2PerKwh * FlowPercent_OperatingPowerPerYear(s, p);
            }
        }
        break;
    }
    case V::savFlowControl_SavedCo2WeightPerYear: {
        const bool korvane = settings.CompatibilityMode == TKvsCompatibilityMode::bcmKorvane;
        slot(1).SavedCo2WeightPerYear = 0.0;
        for (int s = 2; s <= kFlowControlCount; ++s) {
            slot(s).SavedCo2WeightPerYear =
                korvane ? FlowControl_Co2WeightPerYear(s) - FlowControl_Co2WeightPerYear(1)
                        : Co2WeightPerPower() * FlowControl_SavedOperatingPowerPerYear(s);
        }
        break;
    }
    default:
        // Not a value of the savings: the chain computes it.
        return;
    }
    SetCalculated(Value);
}
