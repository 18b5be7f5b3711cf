/*
 * Totals the energy analyses of a project's systems and holds the project-wide settings and
 * efficiency tables that feed them. The project owns one system analysis per array entry and
 * listens to their change and reset events. When a setting or table entry changes, it hands each
 * defined system a fresh settings record built from the project's fields and the table rows of
 * that system's application. Totals are computed on first request: a getter tests the value's bit
 * in m_pavCalculatedValues, and calculate sums the systems' stored results, weighted by their
 * identical-system counts, into per-slot storage and sets the bit. The incentive rows and the
 * payback time combine those sums with the project's own utility incentive.
 */
#include "KvsEnergyProject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "KvsDebugLog.h"
#include "KvsEnergyFormulas.h"
#include "VarQ7.h"

namespace {

using Value = TKvsEnergyProjectAnalysisValue;
using SlotTotals = TKvsEnergyProjectAnalysisSlotTotals;
using PaybackTotals = TKvsEnergyProjectAnalysisPaybackTotals;
using SystemValue = TKvsEnergySystemAnalysisValue;
using SystemSlots = std::array<TKvsEnergySystemAnalysisSlotResults, kFlowControlCount>;
using SystemSlotField = double TKvsEnergySystemAnalysisSlotResults::*;
using SystemColumnField = double TKvsEnergySystemAnalysisPaybackResults::*;
using SlotRow = std::array<double, kFlowControlCount>;
using ColumnGrid = std::array<std::array<double, kPaybackYearCount>, kFlowControlCount>;

// Payback time given to slot 1, the reference, which saves nothing against itself.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Example: a system of flow-control type 2 takes its third efficiency row from table slot 5 (2 +
// 3).
constexpr int kPresentMethodSlot = 3; // slot of flow-control type 0; type t sits in slot t + 3
// systemSettings refuses a system whose type lies outside 0..4, so that system's initialisation
// fails.
constexpr int kFlowTypeCount = 5;     // flow-control types 0..4
// A yearly incentive is paid in five columns, so the total column of a yearly rebate R holds 5 ×
// R.
constexpr int kIncentiveYears = 5;    // payback columns 2..6

// A project total that is the plain sum of one stored result of every system times its
// identical systems, per slot.
struct SlotSum
{
    // The project value a getter asks for; calculate matches it against this entry.
    Value value;
    // The member of a slot's totals that receives the sum.
    double SlotTotals::*field;
    // The result asked of each system through ComputedSlots.
    SystemValue systemValue;
    // The member read from each slot of a system's results.
    SystemSlotField systemField;
};

// The same per slot and payback column.
struct ColumnSum
{
    // Same roles as in SlotSum, with the system member read from each payback column of a slot.
    Value value;
    double PaybackTotals::*field;
    SystemValue systemValue;
    SystemColumnField systemField;
};

using SR = TKvsEnergySystemAnalysisSlotResults;
using PR = TKvsEnergySystemAnalysisPaybackResults;

// calculate scans this table for the requested value. The project values in this table, in
// kColumnSums and in calculate's switch are all distinct, so at most one of the three handles a
// value.
constexpr std::array kSlotSums{
    SlotSum{Value::pavFlowControl_OperatingPowerPerYearTotal, &SlotTotals::OperatingPowerPerYearTotal,
            SystemValue::savFlowControl_OperatingPowerPerYear, &SR::OperatingPowerPerYear},
    SlotSum{Value::pavFlowControl_SavedOperatingPowerPerYearTotal,
            &SlotTotals::SavedOperatingPowerPerYearTotal,
            SystemValue::savFlowControl_SavedOperatingPowerPerYear, &SR::SavedOperatingPowerPerYear},
    SlotSum{Value::pavFlowControl_SavedCostPerYearTotal, &SlotTotals::SavedCostPerYearTotal,
            SystemValue::savFlowControl_SavedCostPerYear, &SR::SavedCostPerYear},
    SlotSum{Value::pavFlowControl_SavedOperatingCostPerYearTotal, &SlotTotals::SavedOperatingCostPerYearTotal,
            SystemValue::savFlowControl_SavedOperatingCostPerYear, &SR::SavedOperatingCostPerYear},
    SlotSum{Value::pavFlowControl_Co2WeightPerYearTotal, &SlotTotals::Co2WeightPerYearTotal,
            SystemValue::savFlowControl_Co2WeightPerYear, &SR::Co2WeightPerYear},
    SlotSum{Value::pavFlowControl_SavedCo2WeightPerYearTotal, &SlotTotals::SavedCo2WeightPerYearTotal,
            SystemValue::savFlowControl_SavedCo2WeightPerYear, &SR::SavedCo2WeightPerYear},
};

// Each project cell (slot, column) is the weighted sum of the same cell in the systems' payback
// tables.
constexpr std::array kColumnSums{
    ColumnSum{Value::pavPaybackPerYear_SavedOperatingCostTotal, &PaybackTotals::SavedOperatingCostTotal,
              SystemValue::savPaybackPerYear_SavedOperatingCost, &PR::SavedOperatingCost},
    ColumnSum{Value::pavPaybackPerYear_SavedUtilityDemandChargeTotal,
              &PaybackTotals::SavedUtilityDemandChargeTotal,
              SystemValue::savPaybackPerYear_SavedUtilityDemandCharge, &PR::SavedUtilityDemandCharge},
    ColumnSum{Value::pavPaybackPerYear_EquipmentCostTotal, &PaybackTotals::EquipmentCostTotal,
              SystemValue::savPaybackPerYear_EquipmentCost, &PR::EquipmentCost},
    ColumnSum{Value::pavPaybackPerYear_InstallationCostTotal, &PaybackTotals::InstallationCostTotal,
              SystemValue::savPaybackPerYear_InstallationCost, &PR::InstallationCost},
    ColumnSum{Value::pavPaybackPerYear_ExpensesTotal, &PaybackTotals::ExpensesTotal,
              SystemValue::savPaybackPerYear_Expenses, &PR::Expenses},
    ColumnSum{Value::pavPaybackPerYear_SavedCostTotal, &PaybackTotals::SavedCostTotal,
              SystemValue::savPaybackPerYear_SavedCost, &PR::SavedCost},
};

// What a system that is not Initialized answers for every result.
const SystemSlots &noResults()
{
    // Zero-initialised once and shared, so a system without results adds 0 to each total and the
    // adders need no null branch.
    static const SystemSlots none{};
    return none;
}

using SystemArray = std::array<std::unique_ptr<TKvsEnergySystemAnalysis>, kProjectSystemCount>;

// Adds one stored result of every system, times the system's identical systems, into totals,
// system after system: the additions of each total run in the order of the systems, as a sum of
// the systems' own totals would. add(totals, results, identical) adds one system's share.
template <typename Totals, typename AddSystem>
Totals sumSystems(const SystemArray &systems, int count, SystemValue value, AddSystem add)
{
    // Value-initialised, so each cell starts at 0.0.
    Totals totals{};
    // count comes from definedSystemCount, so it stays inside the array and systems past
    // SystemCount are left out.
    for (size_t index = 0; index < static_cast<size_t>(count); ++index) {
        const TKvsEnergySystemAnalysis &system = *systems[index];
        // A null answer is replaced by the shared zero results.
        const SystemSlots *computed = system.ComputedSlots(value);
        // Example: a system whose slot result is 1000 and whose Systems() is 3 adds 3000 to that
        // slot's total.
        add(totals, computed != nullptr ? *computed : noResults(), static_cast<double>(system.Systems()));
    }
    return totals;
}

// Per slot.
SlotRow sumSlots(const SystemArray &systems, int count, SystemValue value, SystemSlotField field)
{
    return sumSystems<SlotRow>(systems, count, value,
                               [field](SlotRow &totals, const SystemSlots &results, double identical) {
                                   // Walks the system's kFlowControlCount slots; s is 0-based
                                   // here, while slot() takes 1-based indices.
                                   for (size_t s = 0; s < totals.size(); ++s) {
                                       totals[s] += results[s].*field * identical;
                                   }
                               });
}

// Per slot and payback column.
ColumnGrid sumColumns(const SystemArray &systems, int count, SystemValue value, SystemColumnField field)
{
    return sumSystems<ColumnGrid>(systems, count, value,
                                  [field](ColumnGrid &totals, const SystemSlots &results, double identical) {
                                      for (size_t s = 0; s < totals.size(); ++s) {
                                          for (size_t c = 0; c < totals[s].size(); ++c) {
                                              // Cell (s, c) of the grid takes the same cell of the
                                              // system's PaybackPerYear table.
                                              totals[s][c] += results[s].PaybackPerYear[c].*field * identical;
                                          }
                                      }
                                  });
}

// The enumerator's number is used directly as its index in the calculated-values bitset.
size_t bit(Value value)
{
    return static_cast<size_t>(value);
}

bool isUsableWeight(double value)
{
    // NaN and negative weights are refused; zero and +infinity pass.
    return !std::isnan(value) && value >= 0.0;
}

} // namespace

TKvsEnergyProjectAnalysis::TKvsEnergyProjectAnalysis()
{
    // The outcome is dropped here; a failed creation leaves the state Uninitialized, which the
    // setters and total getters test before acting.
    bool success = false;
    create(success);
}

TKvsEnergyProjectAnalysis::TKvsEnergyProjectAnalysis(bool &Success)
{
    create(Success);
}

TKvsEnergyProjectAnalysis::~TKvsEnergyProjectAnalysis()
{
    // The systems go with the project; nothing may reach the project while they are destroyed.
    m_bcsClassState = TKvsClassState::Uninitialized;
    // Entries past the point where create stopped are null, hence the check. The handler and the
    // reset callback both capture this, so both are detached before the project goes.
    for (auto &system : m_bsaSystemAnalysis) {
        if (system) {
            bool removed = false;
            // The result is ignored: teardown goes on either way.
            system->RemoveChangeEventHandler(removed, this);
            system->SetOnReset(nullptr);
        }
    }
}

void TKvsEnergyProjectAnalysis::create(bool &Success)
{
    Success = false;
    // Stays Initializing until all systems are created and wired.
    m_bcsClassState = TKvsClassState::Initializing;
    for (auto &system : m_bsaSystemAnalysis) {
        bool created = false;
        // Each creation reports through created; a system that failed is kept but gets no handler.
        system = std::make_unique<TKvsEnergySystemAnalysis>(created);
        bool registered = false;
        if (created) {
            // The handler forwards the system's value changes to SystemChanged, which
            // re-initialises a system whose type or across-the-line state changed.
            system->AddChangeEventHandler(
                registered, this, [this](TKvsEnergySystem *Sender, TKvsEnergySystemValue ValueChanged) {
                    SystemChanged(Sender, ValueChanged);
                });
        }
        // A system without a registered handler ends creation: the state returns to Uninitialized,
        // Success stays false, and later array entries stay null.
        if (!registered) {
            m_bcsClassState = TKvsClassState::Uninitialized;
            return;
        }
        // A reset of any system lands in SystemAnalysisReset.
        system->SetOnReset([this](TKvsEnergySystemAnalysis *Sender) { SystemAnalysisReset(Sender); });
    }
    // Reached only after all systems were created and registered.
    m_bcsClassState = TKvsClassState::Initialized;
    Success = true;
}

// ---- Settings ------------------------------------------------------------------------------------

void TKvsEnergyProjectAnalysis::settingChanged()
{
    // The project's own rows (incentive, cumulative payback) follow the settings even when no
    // system is defined for InitializeAll to reach.
    emptyTotals();
    // The result is ignored: the setting stands even when no system is defined or one system fails
    // to initialise.
    bool initialized = false;
    InitializeAll(initialized);
}

void TKvsEnergyProjectAnalysis::setAndInitializeAll(double &field, double value)
{
    // An unchanged value does nothing, so the systems are not re-initialised needlessly.
    if (!isInitialized() || value == field) {
        return;
    }
    field = value;
    settingChanged();
}

void TKvsEnergyProjectAnalysis::SetCarbon_Foot_Print_Selection(int32_t Value)
{
    // Any integer is accepted; the systems receive it as Carbon_Foot_Print_Selection.
    if (!isInitialized() || Value == m_intCo2Emissions_Selection) {
        return;
    }
    m_intCo2Emissions_Selection = Value;
    settingChanged();
}

void TKvsEnergyProjectAnalysis::SetCfp_Lbs(double Value)
{
    // Checked before setAndInitializeAll, which adds its own initialised and unchanged tests.
    if (isUsableWeight(Value)) {
        setAndInitializeAll(m_relCo2Emissions_Custom, Value);
    }
}

void TKvsEnergyProjectAnalysis::SetCfp_Lbs1(double Value)
{
    if (isUsableWeight(Value)) {
        setAndInitializeAll(m_relCo2Emissions_Coal, Value);
    }
}

void TKvsEnergyProjectAnalysis::SetCfp_Lbs2(double Value)
{
    if (isUsableWeight(Value)) {
        setAndInitializeAll(m_relCo2Emissions_NaturalGas, Value);
    }
}

void TKvsEnergyProjectAnalysis::SetCfp_Lbs3(double Value)
{
    if (isUsableWeight(Value)) {
        setAndInitializeAll(m_relCo2Emissions_Oil, Value);
    }
}

void TKvsEnergyProjectAnalysis::SetCompatibilityMode(TKvsCompatibilityMode Value)
{
    if (!isInitialized() || Value == m_bcmCompatibilityMode) {
        return;
    }
    m_bcmCompatibilityMode = Value;
    settingChanged();
}

void TKvsEnergyProjectAnalysis::SetKva_Conversion(double Value)
{
    // The power factor divides: zero, negative and NaN factors are refused.
    if (Value > 0.0) {
        // NaN fails the comparison too, so it is refused with zero and negatives.
        setAndInitializeAll(m_relKvaPowerFactor, Value);
    }
}

void TKvsEnergyProjectAnalysis::SetL3s(bool Value)
{
    // The systems receive this flag as L3s; it also decides which incentive the project's payback
    // row adds.
    if (!isInitialized() || Value == m_blnPaybackPerYear_Cumulative) {
        return;
    }
    m_blnPaybackPerYear_Cumulative = Value;
    settingChanged();
}

void TKvsEnergyProjectAnalysis::SetPower_Kw_Selected(bool Value)
{
    // Passed on to the systems as Power_Kw_Selected.
    if (!isInitialized() || Value == m_blnPower_IsInKw) {
        return;
    }
    m_blnPower_IsInKw = Value;
    settingChanged();
}

void TKvsEnergyProjectAnalysis::SetUtility_IncentiveRebateInterval(uint16_t Value)
{
    // The incentive is not part of the systems' settings, so only the project's totals are emptied
    // and the systems are not re-initialised.
    if (!isInitialized() || Value == m_wrdUtility_IncentiveRebateInterval) {
        return;
    }
    m_wrdUtility_IncentiveRebateInterval = Value;
    emptyTotals();
}

void TKvsEnergyProjectAnalysis::SetUtility_Rebate(float Value)
{
    // NaN and negative rebates are refused; the comparison is made in float, the stored type.
    if (!isInitialized() || std::isnan(Value) || Value < 0.0F || Value == m_sngUtility_IncentiveRebate) {
        return;
    }
    m_sngUtility_IncentiveRebate = Value;
    emptyTotals();
}

// ---- Systems and efficiency tables ---------------------------------------------------------------

TKvsEnergySystemAnalysis *TKvsEnergyProjectAnalysis::GetSystemAnalysis(int32_t SystemIndex) const
{
    // 1-based and bounded by the array, not by SystemCount: a created system past the defined
    // count can still be reached.
    if (!isInitialized() || SystemIndex < 1 || SystemIndex > kProjectSystemCount) {
        return nullptr;
    }
    return m_bsaSystemAnalysis[static_cast<size_t>(SystemIndex) - 1].get();
}

bool TKvsEnergyProjectAnalysis::IsValidSystemIndex(int32_t SystemIndex)
{
    // Static, so it tests only the index against the array size and SystemCount, not the project's
    // state.
    return SystemIndex >= 1 && SystemIndex <= kProjectSystemCount && SystemIndex <= SystemCount;
}

int TKvsEnergyProjectAnalysis::definedSystemCount() const
{
    // SystemCount may be negative or exceed the array; a negative count gives 0, so loops over
    // systems run zero times.
    return std::clamp(SystemCount, 0, kProjectSystemCount);
}

double TKvsEnergyProjectAnalysis::GetApplicationEfficiency(int32_t ApplicationIndex,
                                                           TFlowControlRange FlowControlIndex,
                                                           TFlowPercentRange FlowPercentIndex) const
{
    // All three indices are 1-based; outside their ranges the answer is 0.0.
    if (!isInitialized() || !isApplicationIndex(ApplicationIndex) || !isFlowControlIndex(FlowControlIndex) ||
        !isFlowPercentIndex(FlowPercentIndex)) {
        return 0.0;
    }
    // Laid out as application, then flow-control slot, then flow-percent point.
    return m_baaApplication[static_cast<size_t>(ApplicationIndex) - 1]
                           [static_cast<size_t>(FlowControlIndex) - 1]
                           [static_cast<size_t>(FlowPercentIndex) - 1];
}

void TKvsEnergyProjectAnalysis::SetApplicationEfficiency(int32_t ApplicationIndex,
                                                         TFlowControlRange FlowControlIndex,
                                                         TFlowPercentRange FlowPercentIndex, double Value)
{
    // Slot 2 runs across the line and always uses 1.0.
    if (!isInitialized() || !isApplicationIndex(ApplicationIndex) || !isFlowControlIndex(FlowControlIndex) ||
        FlowControlIndex == 2 || !isFlowPercentIndex(FlowPercentIndex)) {
        return;
    }
    double &entry =
        m_baaApplication[static_cast<size_t>(ApplicationIndex) - 1][static_cast<size_t>(FlowControlIndex) - 1]
                        [static_cast<size_t>(FlowPercentIndex) - 1];
    // Exact comparison: writing the same value triggers no re-initialisation.
    if (entry == Value) {
        return;
    }
    entry = Value;
    // Any table change re-initialises all systems, since systemSettings copies rows into each
    // system's settings.
    settingChanged();
}

void TKvsEnergyProjectAnalysis::CloneEfficiency(bool &Success, int32_t ApplicationIndexTo,
                                                int32_t ApplicationIndexFrom,
                                                TFlowControlRange FlowControlIndex)
{
    Success = false;
    if (!isInitialized() || !isApplicationIndex(ApplicationIndexTo) ||
        !isApplicationIndex(ApplicationIndexFrom) || !isFlowControlIndex(FlowControlIndex)) {
        return;
    }
    // Copying an application onto itself succeeds without writing anything.
    if (ApplicationIndexTo != ApplicationIndexFrom) {
        // Goes through SetApplicationEfficiency, so each changed entry re-initialises all systems
        // by itself, and a copy into slot 2 is refused there while Success still ends true.
        for (int point = 1; point <= kFlowPercentCount; ++point) {
            SetApplicationEfficiency(ApplicationIndexTo, FlowControlIndex, point,
                                     GetApplicationEfficiency(ApplicationIndexFrom, FlowControlIndex, point));
        }
    }
    Success = true;
}

// ---- Handing the settings to the systems ---------------------------------------------------------

void TKvsEnergyProjectAnalysis::Clear(bool &Success, TKvsEnergyProjectAnalysisSettings &Settings)
{
    // Resets the caller's record to its defaults; the project's own fields are left as they are.
    Settings = TKvsEnergyProjectAnalysisSettings{};
    Success = true;
}

bool TKvsEnergyProjectAnalysis::systemSettings(const TKvsEnergySystemAnalysis &system,
                                               TKvsEnergySystemAnalysisSettings &settings) const
{
    // Application_Type is 0-based, the tables 1-based.
    const int32_t application = system.Application_Type() + 1;
    const int32_t flowType = system.Flow_Control();
    // A bad application or flow type returns false and leaves settings untouched, so
    // initializeSystem fails without calling the system.
    if (!isApplicationIndex(application) || flowType < 0 || flowType >= kFlowTypeCount) {
        return false;
    }
    // Example: flow type 0 gives slot 3, type 4 gives slot 7.
    const int32_t presentSlot = flowType + kPresentMethodSlot;

    // Starts from the defaults, so no value of an earlier system carries over.
    settings = TKvsEnergySystemAnalysisSettings{};
    settings.Carbon_Foot_Print_Selection = m_intCo2Emissions_Selection;
    settings.Cfp_Lbs = m_relCo2Emissions_Custom;
    settings.Cfp_Lbs1 = m_relCo2Emissions_Coal;
    settings.Cfp_Lbs2 = m_relCo2Emissions_NaturalGas;
    settings.Cfp_Lbs3 = m_relCo2Emissions_Oil;
    settings.CompatibilityMode = m_bcmCompatibilityMode;
    settings.Kva_Conversion = m_relKvaPowerFactor;
    settings.L3s = m_blnPaybackPerYear_Cumulative;
    settings.Power_Kw_Selected = m_blnPower_IsInKw;
    const auto &table = m_baaApplication[static_cast<size_t>(application) - 1];
    // Table slot 1, the drive's row.
    settings.Efficiency[0] = table[0];
    // Table slot 2, the across-the-line row.
    settings.Efficiency[1] = table[1];
    // The present method's row goes into the third position whatever its table slot; flow type 2
    // copies table slot 5 into Efficiency[2].
    settings.Efficiency[kPresentMethodSlot - 1] = table[static_cast<size_t>(presentSlot) - 1];
    // Slots 4..7 stay 0: they are computed for completeness and never shown.
    return true;
}

void TKvsEnergyProjectAnalysis::initializeSystem(bool &Success, int32_t SystemIndex)
{
    Success = false;
    if (!isInitialized() || !IsValidSystemIndex(SystemIndex)) {
        return;
    }
    TKvsEnergySystemAnalysis &system = *m_bsaSystemAnalysis[static_cast<size_t>(SystemIndex) - 1];
    TKvsEnergySystemAnalysisSettings settings;
    if (!systemSettings(system, settings)) {
        return;
    }
    // From here Success is whatever the system reports.
    system.Initialize(Success, settings);
}

void TKvsEnergyProjectAnalysis::Initialize(bool &Success, const TKvsEnergyProjectAnalysisSettings &Settings)
{
    // Only SystemIndex is read from Settings; all other values come from the project's own fields.
    initializeSystem(Success, Settings.SystemIndex);
}

void TKvsEnergyProjectAnalysis::InitializeAll(bool &Success)
{
    Success = false;
    // With no systems nothing is initialised and Success stays false.
    if (!isInitialized() || SystemCount < 1) {
        return;
    }
    // Totals are emptied before the first system is re-initialised.
    emptyTotals();
    // Every system gets the new settings, even after one failed, so that none keeps old ones.
    // A count beyond the project's systems cannot be initialised in full.
    bool allInitialized = SystemCount <= kProjectSystemCount;
    // Example: a SystemCount larger than the array initialises the array's systems, yet Success
    // ends false.
    const int count = definedSystemCount();
    for (int32_t index = 1; index <= count; ++index) {
        bool initialized = false;
        initializeSystem(initialized, index);
        // A failure does not stop the loop; the flag only remembers it.
        allInitialized = allInitialized && initialized;
    }
    Success = allInitialized;
}

void TKvsEnergyProjectAnalysis::SystemChanged(TKvsEnergySystem *Sender, TKvsEnergySystemValue ValueChanged)
{
    // Ignored while the project is not Initialized, for a null sender, and when no system is
    // defined.
    if (!isInitialized() || Sender == nullptr || SystemCount < 1) {
        return;
    }
    // A new application or flow-control type needs that type's efficiency rows. A change of the
    // across-the-line state changes which rows hold 1.0; whichever of the two changes comes last,
    // the system then computes with the rows of its new state.
    const bool typeChanged = ValueChanged == TKvsEnergySystemValue::esvApplication_Type ||
                             ValueChanged == TKvsEnergySystemValue::esvFlow_Type;
    const bool acrossTheLineChanged = ValueChanged == TKvsEnergySystemValue::esvFlow_IsAcrossTheLine;
    if (!typeChanged && !acrossTheLineChanged) {
        return;
    }
    // Emptied even when Sender turns out not to be among the defined systems.
    emptyTotals();
    const int count = definedSystemCount();
    for (int32_t index = 1; index <= count; ++index) {
        // Sender is matched by address; a system beyond the defined count is not re-initialised.
        if (m_bsaSystemAnalysis[static_cast<size_t>(index) - 1].get() == Sender) {
            bool initialized = false;
            // The system takes the rows of its new type or state; its result is not passed on.
            initializeSystem(initialized, index);
            return;
        }
    }
}

void TKvsEnergyProjectAnalysis::SystemAnalysisReset(TKvsEnergySystemAnalysis * /*Sender*/)
{
    // Any system reset empties the project totals, which span all systems, so Sender is not
    // needed.
    emptyTotals();
}

// ---- Project totals ------------------------------------------------------------------------------

double TKvsEnergyProjectAnalysis::incentive(TPaybackYearRange PaybackYearIndex) const
{
    // One column's share of the project's utility incentive, before any running sum.
    const double rebate = m_sngUtility_IncentiveRebate;
    // Example with a rebate of 100 paid once: 100 at the start, in year 1 and in the total, 0 in
    // years 2..5.
    if (m_wrdUtility_IncentiveRebateInterval == 1) {
        // Paid once: year 1 carries the start's amount again, and the total counts it once.
        return PaybackYearIndex == 1 || PaybackYearIndex == 2 || PaybackYearIndex == kPaybackYearCount
                   ? rebate
                   : 0.0;
    }
    // Any interval other than 1 pays each year: for 100, 0 at the start, 100 in years 1..5 and 500
    // in the total.
    if (PaybackYearIndex == 1) {
        return 0.0;
    }
    return PaybackYearIndex == kPaybackYearCount ? kIncentiveYears * rebate : rebate;
}

double TKvsEnergyProjectAnalysis::runningIncentive(TPaybackYearRange PaybackYearIndex) const
{
    // The running sum restarts at the start, at the total, and at year 1 for a one-time incentive.
    double running = 0.0;
    // Walks columns 1..PaybackYearIndex. Yearly 100: start 0, years 100, 200, 300, 400, 500, total
    // 500. Once: 100 at the start, 100 in each year and 100 in the total.
    for (int column = 1; column <= PaybackYearIndex; ++column) {
        if (column == 1 || column == kPaybackYearCount ||
            (column == 2 && m_wrdUtility_IncentiveRebateInterval == 1)) {
            running = 0.0;
        }
        running += incentive(column);
    }
    return running;
}

void TKvsEnergyProjectAnalysis::calculate(TKvsEnergyProjectAnalysisValue value) const
{
    // Clamped count, so the sums cover only the defined systems.
    const int count = definedSystemCount();

    for (const SlotSum &sum : kSlotSums) {
        if (sum.value != value) {
            continue;
        }
        const SlotRow totals = sumSlots(m_bsaSystemAnalysis, count, sum.systemValue, sum.systemField);
        // slot() is 1-based, the sums 0-based.
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slot(s).*sum.field = totals[static_cast<size_t>(s) - 1];
        }
    }
    for (const ColumnSum &sum : kColumnSums) {
        if (sum.value != value) {
            continue;
        }
        const ColumnGrid totals = sumColumns(m_bsaSystemAnalysis, count, sum.systemValue, sum.systemField);
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int c = 1; c <= kPaybackYearCount; ++c) {
                slot(s).PaybackPerYear[static_cast<size_t>(c) - 1].*sum.field =
                    totals[static_cast<size_t>(s) - 1][static_cast<size_t>(c) - 1];
            }
        }
    }

    // The incentive rows: slot 1 is the reference and stays 0. The systems' own sum comes first,
    // the project's incentive is added to it.
    const auto forSavingSlots = [this](auto &&columnValue, double PaybackTotals::*field) {
        // Starts at slot 2, so slot 1 is not written by these rows.
        for (int s = 2; s <= kFlowControlCount; ++s) {
            for (int c = 1; c <= kPaybackYearCount; ++c) {
                slot(s).PaybackPerYear[static_cast<size_t>(c) - 1].*field = columnValue(s, c);
            }
        }
    };
    // Builds a lookup over one sum of the systems' column result, taken once before the slots are
    // filled.
    const auto systemsSum = [&](SystemValue systemValue, SystemColumnField field) {
        return [sums = sumColumns(m_bsaSystemAnalysis, count, systemValue, field)](int s, int c) {
            return sums[static_cast<size_t>(s) - 1][static_cast<size_t>(c) - 1];
        };
    };

    switch (value) {
    case Value::pavPaybackPerYear_UtilityIncentiveTotal:
        // Purely the project's incentive; the systems hold no share of this row.
        forSavingSlots([this](int, int c) { return incentive(c); }, &PaybackTotals::UtilityIncentiveTotal);
        break;
    case Value::pavPaybackPerYear_UtilityRebateTotal: {
        // The systems' own rebate rows plus the incentive of the same column.
        const auto own = systemsSum(SystemValue::savPaybackPerYear_UtilityRebate, &PR::UtilityRebate);
        forSavingSlots([&](int s, int c) { return own(s, c) + incentive(c); },
                       &PaybackTotals::UtilityRebateTotal);
        break;
    }
    case Value::pavPaybackPerYear_CumulativePaybackTotal: {
        const auto own = systemsSum(SystemValue::savPaybackPerYear_CumulativePayback, &PR::CumulativePayback);
        // Adds the running incentive whatever m_blnPaybackPerYear_Cumulative holds.
        forSavingSlots([&](int s, int c) { return own(s, c) + runningIncentive(c); },
                       &PaybackTotals::CumulativePaybackTotal);
        break;
    }
    case Value::pavPaybackPerYear_PaybackTotal: {
        const auto own = systemsSum(SystemValue::savPaybackPerYear_Payback, &PR::Payback);
        forSavingSlots(
            [&](int s, int c) {
                // Running or per-column incentive according to m_blnPaybackPerYear_Cumulative.
                return own(s, c) + (m_blnPaybackPerYear_Cumulative ? runningIncentive(c) : incentive(c));
            },
            &PaybackTotals::PaybackTotal);
        break;
    }
    case Value::pavFlowControl_PaybackTime:
        slot(1).PaybackTime = kInfinity;
        for (int s = 2; s <= kFlowControlCount; ++s) {
            // These getters compute their totals on demand when not yet cached, so this case may
            // calculate other values first.
            const double savedCost = FlowControl_SavedCostPerYearTotal(s);
            const double start = PaybackPerYear_CumulativePaybackTotal(s, 1);
            // Column 6 is year 5; the total column is not used.
            const double year5 = PaybackPerYear_CumulativePaybackTotal(s, 6);
            // The one rule of a system's payback time, on the project's totals.
            slot(s).PaybackTime =
                energyformulas::computePaybackTimeYears({.savedCostPerYear = savedCost,
                                                         .cumulativePaybackAtStart = start,
                                                         .cumulativePaybackAfterYear5 = year5});
        }
        break;
    default:
        break;
    }
    // The bit is set only for an initialised project; slotTotal and columnTotal reach calculate
    // only after their own isInitialized test.
    if (isInitialized()) {
        m_pavCalculatedValues.set(bit(value));
    }
}

double TKvsEnergyProjectAnalysis::slotTotal(TKvsEnergyProjectAnalysisValue value, SlotField field,
                                            TFlowControlRange FlowControlIndex) const
{
    if (!isInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return 0.0;
    }
    // Computed on the first request and reused while the bit stays set.
    if (!m_pavCalculatedValues.test(bit(value))) {
        calculate(value);
    }
    // The storage behind slot() is filled by calculate inside this const method.
    return slot(FlowControlIndex).*field;
}

double TKvsEnergyProjectAnalysis::columnTotal(TKvsEnergyProjectAnalysisValue value, ColumnField field,
                                              TFlowControlRange FlowControlIndex,
                                              TPaybackYearRange PaybackYearIndex) const
{
    if (!isInitialized() || !isFlowControlIndex(FlowControlIndex) || !isPaybackYearIndex(PaybackYearIndex)) {
        return 0.0;
    }
    if (!m_pavCalculatedValues.test(bit(value))) {
        calculate(value);
    }
    // 1-based column index into the slot's PaybackPerYear table.
    return slot(FlowControlIndex).PaybackPerYear[static_cast<size_t>(PaybackYearIndex) - 1].*field;
}

double
TKvsEnergyProjectAnalysis::FlowControl_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    // Each total getter is one slotTotal or columnTotal call naming its value and the storage
    // member that calculate fills for it.
    return slotTotal(Value::pavFlowControl_OperatingPowerPerYearTotal,
                     &SlotTotals::OperatingPowerPerYearTotal, FlowControlIndex);
}

double TKvsEnergyProjectAnalysis::FlowControl_SavedOperatingPowerPerYearTotal(
    TFlowControlRange FlowControlIndex) const
{
    return slotTotal(Value::pavFlowControl_SavedOperatingPowerPerYearTotal,
                     &SlotTotals::SavedOperatingPowerPerYearTotal, FlowControlIndex);
}

double TKvsEnergyProjectAnalysis::FlowControl_SavedCostPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return slotTotal(Value::pavFlowControl_SavedCostPerYearTotal, &SlotTotals::SavedCostPerYearTotal,
                     FlowControlIndex);
}

double TKvsEnergyProjectAnalysis::FlowControl_SavedOperatingCostPerYearTotal(
    TFlowControlRange FlowControlIndex) const
{
    return slotTotal(Value::pavFlowControl_SavedOperatingCostPerYearTotal,
                     &SlotTotals::SavedOperatingCostPerYearTotal, FlowControlIndex);
}

double TKvsEnergyProjectAnalysis::FlowControl_PaybackTime(TFlowControlRange FlowControlIndex) const
{
    // Infinity for slot 1; the other slots follow computePaybackTimeYears on the project's totals.
    return slotTotal(Value::pavFlowControl_PaybackTime, &SlotTotals::PaybackTime, FlowControlIndex);
}

double TKvsEnergyProjectAnalysis::FlowControl_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return slotTotal(Value::pavFlowControl_Co2WeightPerYearTotal, &SlotTotals::Co2WeightPerYearTotal,
                     FlowControlIndex);
}

double
TKvsEnergyProjectAnalysis::FlowControl_SavedCo2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return slotTotal(Value::pavFlowControl_SavedCo2WeightPerYearTotal,
                     &SlotTotals::SavedCo2WeightPerYearTotal, FlowControlIndex);
}

double
TKvsEnergyProjectAnalysis::PaybackPerYear_SavedOperatingCostTotal(TFlowControlRange FlowControlIndex,
                                                                  TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_SavedOperatingCostTotal,
                       &PaybackTotals::SavedOperatingCostTotal, FlowControlIndex, PaybackYearIndex);
}

double TKvsEnergyProjectAnalysis::PaybackPerYear_SavedUtilityDemandChargeTotal(
    TFlowControlRange FlowControlIndex, TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_SavedUtilityDemandChargeTotal,
                       &PaybackTotals::SavedUtilityDemandChargeTotal, FlowControlIndex, PaybackYearIndex);
}

double TKvsEnergyProjectAnalysis::PaybackPerYear_EquipmentCostTotal(TFlowControlRange FlowControlIndex,
                                                                    TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_EquipmentCostTotal, &PaybackTotals::EquipmentCostTotal,
                       FlowControlIndex, PaybackYearIndex);
}

double
TKvsEnergyProjectAnalysis::PaybackPerYear_InstallationCostTotal(TFlowControlRange FlowControlIndex,
                                                                TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_InstallationCostTotal, &PaybackTotals::InstallationCostTotal,
                       FlowControlIndex, PaybackYearIndex);
}

double
TKvsEnergyProjectAnalysis::PaybackPerYear_UtilityIncentiveTotal(TFlowControlRange FlowControlIndex,
                                                                TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_UtilityIncentiveTotal, &PaybackTotals::UtilityIncentiveTotal,
                       FlowControlIndex, PaybackYearIndex);
}

double TKvsEnergyProjectAnalysis::PaybackPerYear_UtilityRebateTotal(TFlowControlRange FlowControlIndex,
                                                                    TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_UtilityRebateTotal, &PaybackTotals::UtilityRebateTotal,
                       FlowControlIndex, PaybackYearIndex);
}

double TKvsEnergyProjectAnalysis::PaybackPerYear_ExpensesTotal(TFlowControlRange FlowControlIndex,
                                                               TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_ExpensesTotal, &PaybackTotals::ExpensesTotal,
                       FlowControlIndex, PaybackYearIndex);
}

double TKvsEnergyProjectAnalysis::PaybackPerYear_PaybackTotal(TFlowControlRange FlowControlIndex,
                                                              TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_PaybackTotal, &PaybackTotals::PaybackTotal, FlowControlIndex,
                       PaybackYearIndex);
}

double TKvsEnergyProjectAnalysis::PaybackPerYear_SavedCostTotal(TFlowControlRange FlowControlIndex,
                                                                TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_SavedCostTotal, &PaybackTotals::SavedCostTotal,
                       FlowControlIndex, PaybackYearIndex);
}

double
TKvsEnergyProjectAnalysis::PaybackPerYear_CumulativePaybackTotal(TFlowControlRange FlowControlIndex,
                                                                 TPaybackYearRange PaybackYearIndex) const
{
    return columnTotal(Value::pavPaybackPerYear_CumulativePaybackTotal,
                       &PaybackTotals::CumulativePaybackTotal, FlowControlIndex, PaybackYearIndex);
}

void TKvsEnergyProjectAnalysis::PaybackPerYear_PaybackTotal_AsArray(TFlowControlRange FlowControlIndex,
                                                                    TPaybackYearArray_Single &Values) const
{
    // On a refused index Values is left untouched.
    if (!isInitialized() || !isFlowControlIndex(FlowControlIndex)) {
        return;
    }
    for (int c = 1; c <= kPaybackYearCount; ++c) {
        // Narrowed to float for the caller's array; the first cell may trigger the PaybackTotal
        // calculation.
        Values[static_cast<size_t>(c) - 1] =
            static_cast<float>(PaybackPerYear_PaybackTotal(FlowControlIndex, c));
    }
}

void TKvsEnergyProjectAnalysis::DebugLog() const
{
    bool created = false;
    // Appends to the default debug log file.
    TKvsDebugLog log(created, TKvsDebugLogSettings{.Append = true, .FileName = defaultDebugLogFileName()});
    // Without a log nothing is written and no totals are computed.
    if (!created) {
        return;
    }
    // Only the first three slots are logged: the drive, across the line and the present method.
    constexpr int kLoggedSlots = 3;
    const auto perSlot = [&](const QString &name, double (TKvsEnergyProjectAnalysis::*total)(int) const) {
        for (int s = 1; s <= kLoggedSlots; ++s) {
            // -1 stands for no column.
            log.LogValue((this->*total)(s), name, s, -1);
        }
    };
    const auto perColumn = [&](const QString &name,
                               double (TKvsEnergyProjectAnalysis::*total)(int, int) const) {
        for (int s = 1; s <= kLoggedSlots; ++s) {
            for (int c = 1; c <= kPaybackYearCount; ++c) {
                log.LogValue((this->*total)(s, c), name, s, c);
            }
        }
    };
    using P = TKvsEnergyProjectAnalysis;

    // Start and stop markers frame one dump; reading the totals here fills their caches as a side
    // effect.
    log.LogValue(QStringLiteral("---sta---"), QString(), -1, -1);
    log.LogValue(static_cast<int32_t>(m_wrdUtility_IncentiveRebateInterval),
                 QStringLiteral("Utility_IncentiveRebateInterval"), -1, -1);
    log.LogValue(static_cast<double>(m_sngUtility_IncentiveRebate), QStringLiteral("Utility_Rebate"), -1, -1);
    perSlot(QStringLiteral("FlowControl_OperatingPowerPerYearTotal"),
            &P::FlowControl_OperatingPowerPerYearTotal);
    perSlot(QStringLiteral("FlowControl_SavedOperatingPowerPerYearTotal"),
            &P::FlowControl_SavedOperatingPowerPerYearTotal);
    perSlot(QStringLiteral("FlowControl_SavedCostPerYearTotal"), &P::FlowControl_SavedCostPerYearTotal);
    perColumn(QStringLiteral("PaybackPerYear_SavedOperatingCostTotal"),
              &P::PaybackPerYear_SavedOperatingCostTotal);
    perColumn(QStringLiteral("PaybackPerYear_SavedCostTotal"), &P::PaybackPerYear_SavedCostTotal);
    perColumn(QStringLiteral("PaybackPerYear_SavedUtilityDemandChargeTotal"),
              &P::PaybackPerYear_SavedUtilityDemandChargeTotal);
    perColumn(QStringLiteral("PaybackPerYear_EquipmentCostTotal"), &P::PaybackPerYear_EquipmentCostTotal);
    perColumn(QStringLiteral("PaybackPerYear_InstallationCostTotal"),
              &P::PaybackPerYear_InstallationCostTotal);
    perColumn(QStringLiteral("PaybackPerYear_UtilityIncentiveTotal"),
              &P::PaybackPerYear_UtilityIncentiveTotal);
    perColumn(QStringLiteral("PaybackPerYear_UtilityRebateTotal"), &P::PaybackPerYear_UtilityRebateTotal);
    perColumn(QStringLiteral("PaybackPerYear_PaybackTotal"), &P::PaybackPerYear_PaybackTotal);
    perColumn(QStringLiteral("PaybackPerYear_CumulativePaybackTotal"),
              &P::PaybackPerYear_CumulativePaybackTotal);
    // Logged after the payback rows, apart from the other per-slot totals.
    perSlot(QStringLiteral("FlowControl_SavedOperatingCostPerYearTotal"),
            &P::FlowControl_SavedOperatingCostPerYearTotal);
    perSlot(QStringLiteral("FlowControl_PaybackTime"), &P::FlowControl_PaybackTime);
    perSlot(QStringLiteral("FlowControl_Co2WeightPerYearTotal"), &P::FlowControl_Co2WeightPerYearTotal);
    perSlot(QStringLiteral("FlowControl_SavedCo2WeightPerYearTotal"),
            &P::FlowControl_SavedCo2WeightPerYearTotal);
    log.LogValue(QStringLiteral("---stp---"), QString(), -1, -1);
}
