// The developer-log dump of one system analysis: its settings, its inputs and the results of
// slots 1 to 3, one line per value.

#include "KvsEnergy.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include "KvsDebugLog.h"

namespace {

// Only these first three slots are written. Slots 4 and up never appear in the log.
constexpr int kLoggedSlots = 3; // the drive, across the line and the present method
// Passed as the slot or point index of a value that has none.
constexpr int32_t kNoIndex = -1;

using SlotPointValue = std::function<double(int, int)>;

// Each name in order, for slots 1..3 and the given number of inner indices (points or columns).
void logPerSlot(TKvsDebugLog &log, const std::initializer_list<std::pair<const char *, SlotPointValue>> &rows,
                int innerCount)
{
    // Output is grouped by name, then slot, then inner index. Example: with an inner count of 4,
    // each name writes 3 × 4 = 12 lines, all together.
    for (const auto &[name, value] : rows) {
        for (int slot = 1; slot <= kLoggedSlots; ++slot) {
            for (int inner = 1; inner <= innerCount; ++inner) {
                log.LogValue(value(slot, inner), QString::fromLatin1(name), slot, inner);
            }
        }
    }
}

// The per-slot overload for values with no inner index. kNoIndex takes the inner position.
void logPerSlot(TKvsDebugLog &log,
                const std::initializer_list<std::pair<const char *, std::function<double(int)>>> &rows)
{
    for (const auto &[name, value] : rows) {
        for (int slot = 1; slot <= kLoggedSlots; ++slot) {
            log.LogValue(value(slot), QString::fromLatin1(name), slot, kNoIndex);
        }
    }
}

} // namespace

// Writes the dump to the default debug-log file name.
void TKvsEnergySystemAnalysis::DebugLog() const
{
    debugLogTo(defaultDebugLogFileName());
}

void TKvsEnergySystemAnalysis::debugLogTo(const QString &fileName) const
{
    // An analysis that is not Initialized writes nothing and opens no file.
    if (!isAnalysisInitialized()) {
        return;
    }
    bool created = false;
    // Append keeps earlier dumps in the file. If the log cannot be created, the dump is dropped
    // without any report.
    TKvsDebugLog log(created, TKvsDebugLogSettings{.Append = true, .FileName = fileName});
    if (!created) {
        return;
    }
    // These three helpers pick the LogValue overload by type, so a value's kind shows in the log.
    // Both indices are kNoIndex.
    const auto real = [&log](double value, const char *name) {
        log.LogValue(value, QString::fromLatin1(name), kNoIndex, kNoIndex);
    };
    const auto integer = [&log](int32_t value, const char *name) {
        log.LogValue(value, QString::fromLatin1(name), kNoIndex, kNoIndex);
    };
    const auto boolean = [&log](bool value, const char *name) {
        log.LogValue(value, QString::fromLatin1(name), kNoIndex, kNoIndex);
    };

    // This marker and the one at the end bracket a single dump inside the appended file.
    log.LogValue(QStringLiteral("---sta---"), QString(), kNoIndex, kNoIndex);

    // The stored settings (the calculation variant is not logged).
    const TKvsEnergySystemAnalysisSettings &settings = m_bepParameters.Settings;
    // The settings are logged in the order of the stored fields. The footprint selection is logged
    // as an integer.
    integer(settings.Carbon_Foot_Print_Selection, "Carbon_Foot_Print_Selection");
    real(settings.Cfp_Lbs, "Cfp_Lbs");
    real(settings.Cfp_Lbs1, "Cfp_Lbs1");
    real(settings.Cfp_Lbs2, "Cfp_Lbs2");
    real(settings.Cfp_Lbs3, "Cfp_Lbs3");
    real(settings.Kva_Conversion, "Kva_Conversion");
    boolean(settings.L3s, "L3s");
    boolean(settings.Power_Kw_Selected, "Power_Kw_Selected");
    // Logs the efficiency table of slots 1 to 3 over every flow point.
    logPerSlot(log,
               {{"FlowPercent_Efficiency", [this](int s, int p) { return FlowPercent_Efficiency(s, p); }}},
               kFlowPercentCount);

    // The inputs. The duty points carry only their second index, which the log does not show;
    // their order tells them apart.
    real(Alternate_Rate(), "Alternate_Rate");
    // Application_Type and Flow_Control are logged as integers.
    integer(Application_Type(), "Application_Type");
    integer(Days_PerWeek(), "Days_PerWeek");
    real(Demand_Charge(), "Demand_Charge");
    real(Demand_Rebate(), "Demand_Rebate");
    real(Drive_MotorEfficiency(), "Drive_MotorEfficiency");
    real(Drive_Sell_Price(), "Drive_Sell_Price");
    integer(Flow_Control(), "Flow_Control");
    boolean(Flow_IsAcrossTheLine(), "Flow_IsAcrossTheLine");
    // Flow percentages are cast to int32_t, so any fraction is cut off. The point number takes the
    // second index.
    for (int point = 1; point <= kFlowPercentCount; ++point) {
        log.LogValue(static_cast<int32_t>(Flow_Percent(point)), QStringLiteral("Flow_Percent"), kNoIndex,
                     point);
    }
    for (int point = 1; point <= kFlowPercentCount; ++point) {
        // Flow times are cut to whole numbers in the same way.
        log.LogValue(static_cast<int32_t>(Flow_Time(point)), QStringLiteral("Flow_Time"), kNoIndex, point);
    }
    integer(Hours_PerDay(), "Hours_PerDay");
    integer(Hours_PerYear(), "Hours_PerYear");
    integer(HoursSelect(), "HoursSelect");
    real(Installation_Cost(), "Installation_Cost");
    integer(Kw_Kva(), "Kw_Kva");
    real(Motor_EfficiencyLostPerRewind(), "Motor_EfficiencyLostPerRewind");
    real(Motor_NumberOfTimesRewound(), "Motor_NumberOfTimesRewound");
    real(Motor_Price(), "Motor_Price");
    integer(Motor_Rpm(), "Motor_Rpm");
    real(Mtr_Eff(), "Mtr_Eff");
    real(Mtr_Hp(), "Mtr_Hp");
    real(Mtr_Kw(), "Mtr_Kw");
    for (int point = 1; point <= kFlowPercentCount; ++point) {
        // Peak_Select keeps its own type, so the LogValue overload for that type is used.
        log.LogValue(Peak_Select(point), QStringLiteral("Peak_Select"), kNoIndex, point);
    }
    integer(Systems(), "Systems");
    real(Utility_MotorPowerRebate(), "Utility_MotorPowerRebate");
    integer(Utility_MotorPowerRebateInterval(), "Utility_MotorPowerRebateInterval");
    integer(Utility_MotorPowerRebatePer(), "Utility_MotorPowerRebatePer");
    real(Utility_Rate(), "Utility_Rate");
    integer(Weeks_PerYear(), "Weeks_PerYear");

    // The results; reading them computes and caches them as any other request does.
    real(OperatingTimePerYear(), "OperatingTimePerYear");
    // Logs the flow-point results of slots 1 to 3 over every point, in the order of this list.
    logPerSlot(
        log,
        {
            {"FlowPercent_FlowTime", [this](int s, int p) { return FlowPercent_FlowTime(s, p); }},
            {"FlowPercent_OperatingTimePerYear",
             [this](int s, int p) { return FlowPercent_OperatingTimePerYear(s, p); }},
            {"FlowPercent_FlowPercent", [this](int s, int p) { return FlowPercent_FlowPercent(s, p); }},
            {"FlowPercent_ShaftPower", [this](int s, int p) { return FlowPercent_ShaftPower(s, p); }},
            {"FlowPercent_OperatingPowerRequired",
             [this](int s, int p) { return FlowPercent_OperatingPowerRequired(s, p); }},
            {"FlowPercent_OperatingCostPerHour",
             [this](int s, int p) { return FlowPercent_OperatingCostPerHour(s, p); }},
            {"FlowPercent_OperatingCostPerYear",
             [this](int s, int p) { return FlowPercent_OperatingCostPerYear(s, p); }},
            {"FlowPercent_OperatingPowerPerYear",
             [this](int s, int p) { return FlowPercent_OperatingPowerPerYear(s, p); }},
        },
        kFlowPercentCount);
    // Logs the per-slot yearly totals, then the demand figures and the savings. For slot 1, each
    // saving, rebate and demand minimum reads 0.
    logPerSlot(
        log, {
                 {"FlowControl_OperatingCostPerYear",
                  [this](int s) { return FlowControl_OperatingCostPerYear(s); }},
                 {"FlowControl_OperatingPowerPerYear",
                  [this](int s) { return FlowControl_OperatingPowerPerYear(s); }},
                 {"FlowControl_SavedPowerRequiredMinimum",
                  [this](int s) { return FlowControl_SavedPowerRequiredMinimum(s); }},
                 {"FlowControl_SavedUtilityDemandChargePerYear",
                  [this](int s) { return FlowControl_SavedUtilityDemandChargePerYear(s); }},
                 {"FlowControl_EarnedUtilityDemandChargeRebate",
                  [this](int s) { return FlowControl_EarnedUtilityDemandChargeRebate(s); }},
                 {"FlowControl_SavedOperatingCostPerYear",
                  [this](int s) { return FlowControl_SavedOperatingCostPerYear(s); }},
                 {"FlowControl_SavedOperatingPowerPerYear",
                  [this](int s) { return FlowControl_SavedOperatingPowerPerYear(s); }},
                 {"FlowControl_SavedCostPerYear", [this](int s) { return FlowControl_SavedCostPerYear(s); }},
             });
    // The three one-time figures come first. The payback rows built from them follow.
    real(EquipmentCost(), "EquipmentCost");
    real(InstallationCost(), "InstallationCost");
    real(UtilityMotorPowerRebate(), "UtilityMotorPowerRebate");
    // Logs the payback rows of slots 1 to 3 over every year column. For slot 1, every row holds
    // zeros.
    logPerSlot(
        log,
        {
            {"PaybackPerYear_SavedOperatingCost",
             [this](int s, int c) { return PaybackPerYear_SavedOperatingCost(s, c); }},
            {"PaybackPerYear_SavedCost", [this](int s, int c) { return PaybackPerYear_SavedCost(s, c); }},
            {"PaybackPerYear_EquipmentCost",
             [this](int s, int c) { return PaybackPerYear_EquipmentCost(s, c); }},
            {"PaybackPerYear_InstallationCost",
             [this](int s, int c) { return PaybackPerYear_InstallationCost(s, c); }},
            {"PaybackPerYear_SavedUtilityDemandCharge",
             [this](int s, int c) { return PaybackPerYear_SavedUtilityDemandCharge(s, c); }},
            {"PaybackPerYear_UtilityRebate",
             [this](int s, int c) { return PaybackPerYear_UtilityRebate(s, c); }},
            {"PaybackPerYear_Expenses", [this](int s, int c) { return PaybackPerYear_Expenses(s, c); }},
            {"PaybackPerYear_Savings", [this](int s, int c) { return PaybackPerYear_Savings(s, c); }},
            {"PaybackPerYear_Payback", [this](int s, int c) { return PaybackPerYear_Payback(s, c); }},
            {"PaybackPerYear_PaybackTotal",
             [this](int s, int c) { return PaybackPerYear_PaybackTotal(s, c); }},
            {"PaybackPerYear_CumulativePayback",
             [this](int s, int c) { return PaybackPerYear_CumulativePayback(s, c); }},
            {"PaybackPerYear_CumulativePaybackTotal",
             [this](int s, int c) { return PaybackPerYear_CumulativePaybackTotal(s, c); }},
        },
        kPaybackYearCount);
    // Slot 1's payback time is logged as +infinity.
    logPerSlot(log, {{"FlowControl_PaybackTime", [this](int s) { return FlowControl_PaybackTime(s); }}});
    real(Co2WeightPerPower(), "Co2WeightPerPower");
    // Logs each slot's CO2 per year after the weight per unit of power it is scaled by.
    logPerSlot(log,
               {{"FlowControl_Co2WeightPerYear", [this](int s) { return FlowControl_Co2WeightPerYear(s); }}});
    // The saved CO2 reads 0 for slot 1.
    logPerSlot(log, {{"FlowControl_SavedCo2WeightPerYear",
                      [this](int s) { return FlowControl_SavedCo2WeightPerYear(s); }}});

    // This end marker closes the dump, pairing with the start marker.
    log.LogValue(QStringLiteral("---stp---"), QString(), kNoIndex, kNoIndex);
}
