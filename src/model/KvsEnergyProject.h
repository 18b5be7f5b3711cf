#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "KvsEnergy.h"
#include "KvsShared.h"

// ---- The project: 250 system analyses, the efficiency tables, the project-wide settings and
// ---- the project totals.

inline constexpr int kProjectSystemCount = 250;
inline constexpr int kApplicationCount = 3; // 1 fan, 2 pump, 3 cooling tower

// The project totals a project analysis caches, one mark each; the stored numbers never change.
enum class TKvsEnergyProjectAnalysisValue {
    pavFlowControl_OperatingPowerPerYearTotal = 0,
    pavFlowControl_SavedOperatingPowerPerYearTotal = 1,
    pavFlowControl_SavedCostPerYearTotal = 2,
    pavPaybackPerYear_SavedOperatingCostTotal = 3,
    pavPaybackPerYear_SavedUtilityDemandChargeTotal = 4,
    pavPaybackPerYear_EquipmentCostTotal = 5,
    pavPaybackPerYear_InstallationCostTotal = 6,
    pavPaybackPerYear_UtilityIncentiveTotal = 7,
    pavPaybackPerYear_UtilityRebateTotal = 8,
    pavPaybackPerYear_ExpensesTotal = 9,
    pavPaybackPerYear_PaybackTotal = 10,
    pavFlowControl_SavedOperatingCostPerYearTotal = 11,
    pavFlowControl_PaybackTime = 12,
    pavFlowControl_Co2WeightPerYearTotal = 13,
    pavFlowControl_SavedCo2WeightPerYearTotal = 14,
    pavPaybackPerYear_SavedCostTotal = 15,
    pavPaybackPerYear_CumulativePaybackTotal = 16,
};
inline constexpr int kEnergyProjectAnalysisValueCount = 17;
using TKvsEnergyProjectAnalysisValues = std::bitset<kEnergyProjectAnalysisValueCount>;

// Which system Initialize prepares. Mode is carried for the callers and not used here.
struct TKvsEnergyProjectAnalysisSettings
{
    int32_t Mode = 0;
    int32_t SystemIndex = 0; // 1..250
};

// Project totals of one payback column of one slot (money).
struct TKvsEnergyProjectAnalysisPaybackTotals
{
    double SavedOperatingCostTotal = 0.0;
    double SavedUtilityDemandChargeTotal = 0.0;
    double EquipmentCostTotal = 0.0;
    double InstallationCostTotal = 0.0;
    double UtilityIncentiveTotal = 0.0;
    double UtilityRebateTotal = 0.0;
    double ExpensesTotal = 0.0;
    double PaybackTotal = 0.0;
    double SavedCostTotal = 0.0;
    double CumulativePaybackTotal = 0.0;
};

// Project totals of one slot.
struct TKvsEnergyProjectAnalysisSlotTotals
{
    double OperatingPowerPerYearTotal = 0.0;      // kWh per year
    double SavedOperatingPowerPerYearTotal = 0.0; // kWh per year
    double SavedCostPerYearTotal = 0.0;           // money per year
    double SavedOperatingCostPerYearTotal = 0.0;  // money per year
    double PaybackTime = 0.0;                     // years
    double Co2WeightPerYearTotal = 0.0;           // CO2 weight per year
    double SavedCo2WeightPerYearTotal = 0.0;      // CO2 weight per year
    std::array<TKvsEnergyProjectAnalysisPaybackTotals, kPaybackYearCount> PaybackPerYear{}; // [column - 1]
};

struct TKvsEnergyProjectAnalysisParameters
{
    std::array<TKvsEnergyProjectAnalysisSlotTotals, kFlowControlCount> FlowControl{}; // [slot - 1]
};

// The project. It owns its 250 system analyses, hands each the project's settings and its
// application's efficiency rows, and sums systems 1..SystemCount into the project totals.
// Nothing answers (0, nullptr or False) unless the object is Initialized and the indices lie in
// range; writes of unchanged values are ignored.
class TKvsEnergyProjectAnalysis
{
public:
    TKvsEnergyProjectAnalysis();
    explicit TKvsEnergyProjectAnalysis(bool &Success);
    ~TKvsEnergyProjectAnalysis();

    TKvsEnergyProjectAnalysis(const TKvsEnergyProjectAnalysis &) = delete;
    TKvsEnergyProjectAnalysis &operator=(const TKvsEnergyProjectAnalysis &) = delete;
    TKvsEnergyProjectAnalysis(TKvsEnergyProjectAnalysis &&) = delete;
    TKvsEnergyProjectAnalysis &operator=(TKvsEnergyProjectAnalysis &&) = delete;

    // ---- Project settings. Each changed value re-initialises every defined system, except the
    // ---- incentive and its interval, which only drop the cached totals.
    int32_t Carbon_Foot_Print_Selection() const { return m_intCo2Emissions_Selection; } // 0 coal .. 3 custom
    void SetCarbon_Foot_Print_Selection(int32_t Value);
    // CO2 weight per kWh; negative and NaN values are ignored.
    double Cfp_Lbs() const { return m_relCo2Emissions_Custom; }
    void SetCfp_Lbs(double Value);
    double Cfp_Lbs1() const { return m_relCo2Emissions_Coal; }
    void SetCfp_Lbs1(double Value);
    double Cfp_Lbs2() const { return m_relCo2Emissions_NaturalGas; }
    void SetCfp_Lbs2(double Value);
    double Cfp_Lbs3() const { return m_relCo2Emissions_Oil; }
    void SetCfp_Lbs3(double Value);
    TKvsCompatibilityMode CompatibilityMode() const { return m_bcmCompatibilityMode; }
    void SetCompatibilityMode(TKvsCompatibilityMode Value);
    // Power factor, kVA = kW / Kva_Conversion; only values above 0 are taken.
    double Kva_Conversion() const { return m_relKvaPowerFactor; }
    void SetKva_Conversion(double Value);
    bool L3s() const { return m_blnPaybackPerYear_Cumulative; } // payback rows are cumulative
    void SetL3s(bool Value);
    bool Power_Kw_Selected() const { return m_blnPower_IsInKw; } // motor power entered in kW
    void SetPower_Kw_Selected(bool Value);
    // 1: the incentive is paid once; any other value: every year.
    uint16_t Utility_IncentiveRebateInterval() const { return m_wrdUtility_IncentiveRebateInterval; }
    void SetUtility_IncentiveRebateInterval(uint16_t Value);
    // The utility's incentive for the whole project (money); negative and NaN values are ignored.
    float Utility_Rebate() const { return m_sngUtility_IncentiveRebate; }
    void SetUtility_Rebate(float Value);

    // ---- Systems ----
    // The analysis of system 1..250 (not limited by SystemCount), nullptr outside.
    [[nodiscard]] TKvsEnergySystemAnalysis *GetSystemAnalysis(int32_t SystemIndex) const;
    // 1 <= SystemIndex <= 250 and SystemIndex <= SystemCount.
    [[nodiscard]] static bool IsValidSystemIndex(int32_t SystemIndex);

    // ---- Efficiency tables [application 1..3, slot 1..7, point 1..10] ----
    // Slot 1 holds the drive efficiency in percent; slot s = 3..7 the curve of flow-control type
    // s - 3 (slot 7 runs across the line). Slot 2 is never written.
    [[nodiscard]] double GetApplicationEfficiency(int32_t ApplicationIndex,
                                                  TFlowControlRange FlowControlIndex,
                                                  TFlowPercentRange FlowPercentIndex) const;
    void SetApplicationEfficiency(int32_t ApplicationIndex, TFlowControlRange FlowControlIndex,
                                  TFlowPercentRange FlowPercentIndex, double Value);
    // Copies the ten entries of one slot from one application to another, entry by entry.
    void CloneEfficiency(bool &Success, int32_t ApplicationIndexTo, int32_t ApplicationIndexFrom,
                         TFlowControlRange FlowControlIndex);

    // ---- Life of the systems' settings ----
    static void Clear(bool &Success, TKvsEnergyProjectAnalysisSettings &Settings);
    // Hands system Settings.SystemIndex the project's settings and its efficiency rows.
    void Initialize(bool &Success, const TKvsEnergyProjectAnalysisSettings &Settings);
    // Initialises every defined system; False when there is none or any one failed.
    void InitializeAll(bool &Success);

    // ---- Project totals: sums of systems 1..SystemCount, with the project's incentive ----
    double FlowControl_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const;      // kWh/yr
    double FlowControl_SavedOperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const; // kWh/yr
    double FlowControl_SavedCostPerYearTotal(TFlowControlRange FlowControlIndex) const;           // money/yr
    double FlowControl_SavedOperatingCostPerYearTotal(TFlowControlRange FlowControlIndex) const;  // money/yr
    double FlowControl_PaybackTime(TFlowControlRange FlowControlIndex) const; // years, +infinity when never
    double FlowControl_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedCo2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double PaybackPerYear_SavedOperatingCostTotal(TFlowControlRange FlowControlIndex,
                                                  TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedUtilityDemandChargeTotal(TFlowControlRange FlowControlIndex,
                                                        TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_EquipmentCostTotal(TFlowControlRange FlowControlIndex,
                                             TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_InstallationCostTotal(TFlowControlRange FlowControlIndex,
                                                TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_UtilityIncentiveTotal(TFlowControlRange FlowControlIndex,
                                                TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_UtilityRebateTotal(TFlowControlRange FlowControlIndex,
                                             TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_ExpensesTotal(TFlowControlRange FlowControlIndex,
                                        TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_PaybackTotal(TFlowControlRange FlowControlIndex,
                                       TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedCostTotal(TFlowControlRange FlowControlIndex,
                                         TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_CumulativePaybackTotal(TFlowControlRange FlowControlIndex,
                                                 TPaybackYearRange PaybackYearIndex) const;

    // Column c = PaybackPerYear_PaybackTotal of column c; Values untouched when not Initialized or
    // the slot is out of range.
    void PaybackPerYear_PaybackTotal_AsArray(TFlowControlRange FlowControlIndex,
                                             TPaybackYearArray_Single &Values) const;

    // The project totals of slots 1..3 to the developer log, one line per value (the expenses
    // total is not logged).
    void DebugLog() const;

private:
    using SlotField = double TKvsEnergyProjectAnalysisSlotTotals::*;
    using ColumnField = double TKvsEnergyProjectAnalysisPaybackTotals::*;

    [[nodiscard]] bool isInitialized() const { return m_bcsClassState == TKvsClassState::Initialized; }
    [[nodiscard]] static bool isApplicationIndex(int32_t index)
    {
        return index >= 1 && index <= kApplicationCount;
    }
    [[nodiscard]] int definedSystemCount() const;

    void create(bool &Success);
    void SystemChanged(TKvsEnergySystem *Sender, TKvsEnergySystemValue ValueChanged);
    void SystemAnalysisReset(TKvsEnergySystemAnalysis *Sender);
    // Builds the settings of one system; False when its application or flow-control type lies
    // outside the tables.
    [[nodiscard]] bool systemSettings(const TKvsEnergySystemAnalysis &system,
                                      TKvsEnergySystemAnalysisSettings &settings) const;
    void initializeSystem(bool &Success, int32_t SystemIndex);
    void settingChanged();
    void setAndInitializeAll(double &field, double value);
    void emptyTotals() const { m_pavCalculatedValues.reset(); }

    [[nodiscard]] double slotTotal(TKvsEnergyProjectAnalysisValue value, SlotField field,
                                   TFlowControlRange FlowControlIndex) const;
    [[nodiscard]] double columnTotal(TKvsEnergyProjectAnalysisValue value, ColumnField field,
                                     TFlowControlRange FlowControlIndex,
                                     TPaybackYearRange PaybackYearIndex) const;
    void calculate(TKvsEnergyProjectAnalysisValue value) const;
    [[nodiscard]] double incentive(TPaybackYearRange PaybackYearIndex) const;
    [[nodiscard]] double runningIncentive(TPaybackYearRange PaybackYearIndex) const;
    [[nodiscard]] TKvsEnergyProjectAnalysisSlotTotals &slot(TFlowControlRange FlowControlIndex) const
    {
        return m_bepParameters.FlowControl[static_cast<size_t>(FlowControlIndex - 1)];
    }

    // [application - 1][slot - 1][point - 1]
    std::array<std::array<std::array<double, kFlowPercentCount>, kFlowControlCount>, kApplicationCount>
        m_baaApplication{};
    TKvsCompatibilityMode m_bcmCompatibilityMode = TKvsCompatibilityMode::bcmKorvane;
    TKvsClassState m_bcsClassState = TKvsClassState::Uninitialized;
    mutable TKvsEnergyProjectAnalysisParameters m_bepParameters;
    bool m_blnPaybackPerYear_Cumulative = false;
    bool m_blnPower_IsInKw = false;
    std::array<std::unique_ptr<TKvsEnergySystemAnalysis>, kProjectSystemCount> m_bsaSystemAnalysis;
    int32_t m_intCo2Emissions_Selection = 0;
    mutable TKvsEnergyProjectAnalysisValues m_pavCalculatedValues;
    double m_relCo2Emissions_Coal = 0.0;       // CO2 weight per kWh
    double m_relCo2Emissions_Custom = 0.0;     // CO2 weight per kWh
    double m_relCo2Emissions_NaturalGas = 0.0; // CO2 weight per kWh
    double m_relCo2Emissions_Oil = 0.0;        // CO2 weight per kWh
    double m_relKvaPowerFactor = 0.0;
    float m_sngUtility_IncentiveRebate = 0.0F; // money
    uint16_t m_wrdUtility_IncentiveRebateInterval = 0;
};
