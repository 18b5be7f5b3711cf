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

// The demand charge is billed per month, so a yearly saving multiplies by 12. Example: a demand
// base of 10 at a charge of 15 gives 10 × 12 × 15 = 1800 per year.
constexpr double kMonthsPerYear = 12.0;

using PaybackField = double TKvsEnergySystemAnalysisPaybackResults::*;

// Turns a 1-based slot, point or column number into its array position, so 1 becomes 0. Callers
// here only pass values from 1 upward.
[[nodiscard]] std::size_t offset(int oneBasedIndex)
{
    return static_cast<std::size_t>(oneBasedIndex - 1);
}

// Writes one row into the chosen field of each entry of PaybackPerYear, one column per entry. The
// pointer-to-member picks the field, so one helper serves every payback row.
void storeRow(TKvsEnergySystemAnalysisSlotResults &slotResults, PaybackField field, const PaybackRow &row)
{
    for (int column = 0; column < kPaybackColumnCount; ++column) {
        slotResults.PaybackPerYear[static_cast<std::size_t>(column)].*field =
            row[static_cast<std::size_t>(column)];
    }
}

// The reverse of storeRow: it gathers one field across all columns into a row. Rows stored by
// earlier passes can then be added together.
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

// ---- Computation -------------------------------------------------------------------------------

// Computes one value of the savings for every slot (and point or column) it covers. The values it
// builds on are computed (and marked) first by their own passes; their stored entries are then
// read directly. Slot 1 is the reference: every saving, rebate and payback figure of it stays 0
// and its payback time is +infinity. Does nothing when the value is already marked or the
// analysis is not Initialized.
void TKvsEnergySystemAnalysis::calculateSavings(TKvsEnergySystemAnalysisValue Value) const
{
    // A set mark means this value was computed since the cache was last emptied. Returning here
    // makes repeated need calls cheap. An analysis that is not Initialized gets no values and no
    // marks.
    if (!isAnalysisInitialized() || m_savCalculatedValues[static_cast<size_t>(Value)]) {
        return;
    }
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    using Payback = TKvsEnergySystemAnalysisPaybackResults;

    // The saved demand of a slot in the unit it is billed in (its minimum must be computed).
    const auto demandBase = [&](int s) {
        // billedPerKva is set whenever Kw_Kva() is above 0. Only then does the settings' kVA
        // conversion come into play inside computeDemandBase.
        return computeDemandBase({.savedPowerMinimumKw = slot(s).SavedPowerRequiredMinimum,
                                  .billedPerKva = Kw_Kva() > 0,
                                  .kvaConversion = settings.Kva_Conversion});
    };
    // Stores fill(slotIndex) as the row of slots 2..7; slot 1 keeps zeros.
    const auto fillPaybackRow = [this](PaybackField field, auto &&fill) {
        // Slot 1 gets an explicit zero row, so the reference slot never keeps figures from an
        // earlier computation.
        storeRow(slot(1), field, PaybackRow{});
        for (int s = 2; s <= kFlowControlCount; ++s) {
            storeRow(slot(s), field, fill(s));
        }
    };

    // Each case first calls need for every stored value it reads, then fills its own entries for
    // all slots.
    switch (Value) {
    case V::savFlowPercent_SavedOperatingPowerPerYear:
        need(V::savFlowPercent_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                TKvsEnergySystemAnalysisPointResults &results = slot(s).FlowPercent[offset(p)];
                // The saving is the slot's energy minus the drive's energy at the same flow point.
                // It is positive when the slot uses more than the drive. Example: 50,000 against
                // the drive's 30,000 gives 20,000.
                results.SavedOperatingPowerPerYear =
                    s == 1 ? 0.0
                           : results.OperatingPowerPerYear -
                                 slot(1).FlowPercent[offset(p)].OperatingPowerPerYear;
            }
        }
        break;
    case V::savFlowControl_SavedOperatingCostPerYear:
        need(V::savFlowControl_OperatingCostPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            // Same rule per slot on the yearly totals. Example: 9,000 against the drive's 6,500
            // gives 2,500 saved.
            slot(s).SavedOperatingCostPerYear =
                s == 1 ? 0.0 : slot(s).OperatingCostPerYear - slot(1).OperatingCostPerYear;
        }
        break;
    case V::savFlowControl_SavedOperatingPowerPerYear:
        need(V::savFlowControl_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedOperatingPowerPerYear =
                s == 1 ? 0.0 : slot(s).OperatingPowerPerYear - slot(1).OperatingPowerPerYear;
        }
        break;
    case V::savFlowControl_SavedPowerRequiredMinimum: {
        need(V::savFlowPercent_OperatingPowerRequired);
        need(V::savFlowPercent_FlowTime);
        // The drive's required power per point is gathered once and shared by every compared slot.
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
            // Each slot's minimum comes from its own powers and flow times, set against the
            // drive's powers.
            slot(s).SavedPowerRequiredMinimum =
                computeSavedPowerRequiredMinimumKw(slotPowerKw, drivePowerKw, slotTimePct);
        }
        break;
    }
    case V::savFlowControl_SavedUtilityDemandChargePerYear: {
        need(V::savFlowControl_SavedPowerRequiredMinimum);
        const double demandCharge = Demand_Charge();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).SavedUtilityDemandChargePerYear =
                s == 1 ? 0.0 : demandBase(s) * kMonthsPerYear * demandCharge;
        }
        break;
    }
    case V::savFlowControl_EarnedUtilityDemandChargeRebate: {
        need(V::savFlowControl_SavedPowerRequiredMinimum);
        const double demandRebate = Demand_Rebate();
        for (int s = 1; s <= kFlowControlCount; ++s) {
            // Unlike the yearly demand charge, the rebate carries no months factor: it is demand
            // base × rebate.
            slot(s).EarnedUtilityDemandChargeRebate = s == 1 ? 0.0 : demandBase(s) * demandRebate;
        }
        break;
    }
    case V::savFlowControl_SavedCostPerYear:
        need(V::savFlowControl_SavedOperatingCostPerYear);
        need(V::savFlowControl_SavedUtilityDemandChargePerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &results = slot(s);
            // The total yearly saving is the operating cost saved plus the demand charge saved.
            // Example: 2,500 + 1,800 = 4,300.
            results.SavedCostPerYear =
                s == 1 ? 0.0 : results.SavedOperatingCostPerYear + results.SavedUtilityDemandChargePerYear;
        }
        break;
    case V::savEquipmentCost:
        // Whether the motor price is subtracted from the drive price depends only on feature 37
        // being enabled.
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
        need(V::savEquipmentCost);
        // The one-time row depends on no slot. It is built once and copied into slots 2 to 7.
        const PaybackRow row = makeOneTimeRow(m_bepParameters.EquipmentCost);
        fillPaybackRow(&Payback::EquipmentCost, [&](int) { return row; });
        break;
    }
    case V::savPaybackPerYear_InstallationCost: {
        need(V::savInstallationCost);
        const PaybackRow row = makeOneTimeRow(m_bepParameters.InstallationCost);
        fillPaybackRow(&Payback::InstallationCost, [&](int) { return row; });
        break;
    }
    case V::savPaybackPerYear_SavedOperatingCost:
        need(V::savFlowControl_SavedOperatingCostPerYear);
        // Each slot's yearly saving is spread over the columns by makeYearlyRow.
        fillPaybackRow(&Payback::SavedOperatingCost,
                       [this](int s) { return makeYearlyRow(slot(s).SavedOperatingCostPerYear); });
        break;
    case V::savPaybackPerYear_SavedUtilityDemandCharge:
        need(V::savFlowControl_SavedUtilityDemandChargePerYear);
        fillPaybackRow(&Payback::SavedUtilityDemandCharge,
                       [this](int s) { return makeYearlyRow(slot(s).SavedUtilityDemandChargePerYear); });
        break;
    case V::savPaybackPerYear_SavedCost:
        need(V::savFlowControl_SavedCostPerYear);
        fillPaybackRow(&Payback::SavedCost,
                       [this](int s) { return makeYearlyRow(slot(s).SavedCostPerYear); });
        break;
    case V::savPaybackPerYear_UtilityRebate: {
        need(V::savFlowControl_EarnedUtilityDemandChargeRebate);
        need(V::savUtilityMotorPowerRebate);
        // The interval is read once, outside the per-slot lambda.
        const uint16_t interval = Utility_MotorPowerRebateInterval();
        fillPaybackRow(&Payback::UtilityRebate, [&](int s) {
            return makeUtilityRebateRow({.earnedDemandChargeRebate = slot(s).EarnedUtilityDemandChargeRebate,
                                         .motorPowerRebate = m_bepParameters.UtilityMotorPowerRebate,
                                         .motorPowerRebateInterval = interval});
        });
        break;
    }
    case V::savPaybackPerYear_Expenses:
        need(V::savPaybackPerYear_EquipmentCost);
        need(V::savPaybackPerYear_InstallationCost);
        // Expenses are the column-wise sum of the equipment and installation rows.
        fillPaybackRow(&Payback::Expenses, [this](int s) {
            return addRows(loadRow(slot(s), &Payback::EquipmentCost),
                           loadRow(slot(s), &Payback::InstallationCost));
        });
        break;
    case V::savPaybackPerYear_Savings:
        need(V::savPaybackPerYear_SavedCost);
        need(V::savPaybackPerYear_UtilityRebate);
        // Savings are the column-wise sum of the saved-cost and utility-rebate rows.
        fillPaybackRow(&Payback::Savings, [this](int s) {
            return addRows(loadRow(slot(s), &Payback::SavedCost), loadRow(slot(s), &Payback::UtilityRebate));
        });
        break;
    case V::savPaybackPerYear_CumulativePayback:
    case V::savPaybackPerYear_Payback: {
        need(V::savPaybackPerYear_Savings);
        need(V::savPaybackPerYear_Expenses);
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
        need(V::savFlowControl_SavedCostPerYear);
        need(V::savPaybackPerYear_CumulativePayback);
        // From the totals: with no identical system (Systems 0) nothing is saved.
        const double systems = Systems();
        // Slot 1 saves nothing against itself, so it never pays back.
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
        // The selection picks one of four weights: custom, coal, natural gas or oil.
        m_bepParameters.Co2WeightPerPower =
            selectCo2WeightPerPower(settings.Carbon_Foot_Print_Selection, {.custom = settings.Cfp_Lbs,
                                                                           .coal = settings.Cfp_Lbs1,
                                                                           .naturalGas = settings.Cfp_Lbs2,
                                                                           .oil = settings.Cfp_Lbs3});
        break;
    case V::savFlowControl_Co2WeightPerYear:
        need(V::savCo2WeightPerPower);
        need(V::savFlowControl_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            // Example: a weight of 0.5 per unit of energy at 100,000 a year gives 50,000.
            slot(s).Co2WeightPerYear = m_bepParameters.Co2WeightPerPower * slot(s).OperatingPowerPerYear;
        }
        break;
    case V::savFlowPercent_Co2WeightPerYear:
        need(V::savCo2WeightPerPower);
        need(V::savFlowPercent_OperatingPowerPerYear);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            // The loop covers every flow point of the slot, the same points as the index loops
            // above.
            for (TKvsEnergySystemAnalysisPointResults &results : slot(s).FlowPercent) {
                results.Co2WeightPerYear = m_bepParameters.Co2WeightPerPower * results.OperatingPowerPerYear;
            }
        }
        break;
    case V::savFlowControl_SavedCo2WeightPerYear: {
        // Both branches give the same value algebraically, because each slot's CO2 weight is the
        // same weight times its energy. They can differ only in floating-point rounding.
        const bool korvane = settings.CompatibilityMode == TKvsCompatibilityMode::bcmKorvane;
        need(V::savCo2WeightPerPower);
        need(V::savFlowControl_Co2WeightPerYear);
        need(V::savFlowControl_SavedOperatingPowerPerYear);
        slot(1).SavedCo2WeightPerYear = 0.0;
        for (int s = 2; s <= kFlowControlCount; ++s) {
            TKvsEnergySystemAnalysisSlotResults &results = slot(s);
            results.SavedCo2WeightPerYear =
                korvane ? results.Co2WeightPerYear - slot(1).Co2WeightPerYear
                        : m_bepParameters.Co2WeightPerPower * results.SavedOperatingPowerPerYear;
        }
        break;
    }
    // The mark is skipped here, so the chain's own marks are left untouched.
    default:
        // Not a value of the savings: the chain computes it.
        return;
    }
    // The mark is set only after the value's entries are stored. A need that lands back on this
    // value afterwards returns at once.
    m_savCalculatedValues.set(static_cast<size_t>(Value));
}
