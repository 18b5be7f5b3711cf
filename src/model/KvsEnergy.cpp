/*
 * Holds the inputs of one energy system and tells registered handlers, synchronously, about each
 * value a setter changes. Each validating setter stores a value and then calls notifyChange, which
 * walks the handler list by index. Handlers may add or remove handlers during that walk, so
 * removals are only marked and the list is compacted once the outermost notification ends. Clear
 * and Clone reuse the same setters in one fixed order, so they fire codes exactly as single writes
 * would. A move-only registration object removes its handler when destroyed, and it checks a weak
 * life token first so it never calls into a system that is already gone.
 */
#include "KvsEnergy.h"

#include <cmath>
#include <new>
#include <utility>

#include "KvsUnitConversion.h"

namespace {

std::function<bool()> &powerKwSelectedSource()
{
    // One answer shared by every system in the process; a function-local static is constructed on
    // its first call.
    static std::function<bool()> source;
    return source;
}

// Fields written without checks may hold NaN; two NaNs count as the same value, so a clone always
// compares equal to its source.
bool sameSingle(float a, float b)
{
    // Besides matching two NaNs, == also treats 0.0F and -0.0F as equal, so a sign-only difference
    // never counts as a change.
    return a == b || (std::isnan(a) && std::isnan(b));
}

size_t pointSlot(TFlowPercentRange index)
{
    // Point 1 maps to slot 0 and point 10 to slot 9; callers check the range first, because index
    // 0 would wrap to the largest size_t value.
    return static_cast<size_t>(index - 1);
}

// Keeps the notification depth right even when a handler throws.
class DepthGuard
{
public:
    // The increment here and the decrement in the destructor stay paired even when a handler
    // throws out of notifyChange.
    explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &m_depth;
};

} // namespace

void SetPowerKwSelectedSource(std::function<bool()> source)
{
    // Replaces any earlier source; passing an empty function makes PowerKwSelected answer false,
    // which means hp.
    powerKwSelectedSource() = std::move(source);
}

bool PowerKwSelected()
{
    const auto &source = powerKwSelectedSource();
    // With no source installed the answer is hp.
    return source ? source() : false;
}

// ---- Life cycle and handlers --------------------------------------------------------------------

TKvsEnergySystem::TKvsEnergySystem()
{
    // The default form discards the result; if creation fails the object stays Uninitialized and
    // ignores every setter.
    bool success = false;
    create(success);
}

TKvsEnergySystem::TKvsEnergySystem(bool &Success)
{
    create(Success);
}

void TKvsEnergySystem::create(bool &success)
{
    success = false;
    // The state is Initializing while the allocations run and becomes Initialized only after both
    // succeed; on bad_alloc it falls back to Uninitialized.
    m_bcsClassState = TKvsClassState::Initializing;
    try {
        // Registrations keep a weak_ptr to this token; once the member is destroyed with the
        // system, their weak pointers expire.
        m_lifeToken = std::make_shared<int>(0);
        // Reserving only sets capacity; the list still starts empty.
        m_lstChangeEventHandlers.reserve(4);
    } catch (const std::bad_alloc &) {
        m_bcsClassState = TKvsClassState::Uninitialized;
        return;
    }
    m_bcsClassState = TKvsClassState::Initialized;
    success = true;
}

TKvsEnergySystem::~TKvsEnergySystem()
{
    if (isInitialized()) {
        // The life token is released afterwards, when the members are destroyed, so registrations
        // see an expired token from then on.
        m_lstChangeEventHandlers.clear();
        m_bcsClassState = TKvsClassState::Uninitialized;
    }
}

void TKvsEnergySystem::AddChangeEventHandler(bool &Success, const void *Owner,
                                             TKvsEnergySystemChangeEvent Handler)
{
    // The keyless form uses the null key, so it addresses the same entry as an explicit null Key.
    AddChangeEventHandler(Success, Owner, nullptr, std::move(Handler));
}

void TKvsEnergySystem::AddChangeEventHandler(bool &Success, const void *Owner, const void *Key,
                                             TKvsEnergySystemChangeEvent Handler)
{
    Success = false;
    if (!isInitialized() || Owner == nullptr || !Handler) {
        return;
    }
    for (const auto &entry : m_lstChangeEventHandlers) {
        // Entries already marked removed are skipped here, so an owner can remove and re-add the
        // same pair during a notification; the old entry then waits for compaction while the new
        // one is live.
        if (!entry->removed && entry->owner == Owner && entry->key == Key) {
            return; // already registered: the first handler stays, the second is refused
        }
    }
    try {
        auto entry = std::make_shared<HandlerEntry>();
        entry->owner = Owner;
        entry->key = Key;
        entry->handler = std::move(Handler);
        m_lstChangeEventHandlers.push_back(std::move(entry));
    } catch (const std::bad_alloc &) {
        return; // the list is left as it was
    }
    Success = true;
}

void TKvsEnergySystem::RemoveChangeEventHandler(bool &Success, const void *Owner)
{
    Success = false;
    if (!isInitialized() || Owner == nullptr) {
        return;
    }
    // Any key: this removes the owner's keyed handlers and its null-key handler alike.
    removeHandlers(Owner, nullptr, true);
    Success = true;
}

void TKvsEnergySystem::RemoveChangeEventHandler(bool &Success, const void *Owner, const void *Key)
{
    Success = false;
    if (!isInitialized() || Owner == nullptr) {
        return;
    }
    // Exact key: a null Key removes only the keyless handler and leaves the owner's keyed handlers
    // in place.
    removeHandlers(Owner, Key, false);
    Success = true;
}

void TKvsEnergySystem::removeHandlers(const void *owner, const void *key, bool anyKey)
{
    // While handlers are being called the list keeps its positions; entries are only marked and
    // dropped when the outermost notification ends.
    for (const auto &entry : m_lstChangeEventHandlers) {
        if (entry->owner == owner && (anyKey || entry->key == key)) {
            entry->removed = true;
            // This flag lets compactHandlers skip the erase pass when nothing was marked.
            m_handlersMarkedRemoved = true;
        }
    }
    if (m_notifyDepth == 0) {
        // Outside a notification the marked entries are dropped at once; inside one, notifyChange
        // drops them when the depth returns to 0.
        compactHandlers();
    }
}

void TKvsEnergySystem::notifyChange(TKvsEnergySystemValue code)
{
    // A system nobody listens to (the reader's working copy, for one) has nothing to call and,
    // outside a notification, nothing marked to drop.
    if (m_lstChangeEventHandlers.empty()) {
        return;
    }
    {
        // A handler that calls a setter recurses into notifyChange; for example, the depth is 2
        // inside that nested call, and only the call that brings it back to 0 compacts.
        DepthGuard guard(m_notifyDepth);
        // Handlers added while this runs are first called for the next change.
        // No entry leaves the list before the outermost notification ends, so the entry (on the
        // heap) outlives its call even when the list grows meanwhile.
        const size_t count = m_lstChangeEventHandlers.size();
        for (size_t i = 0; i < count && i < m_lstChangeEventHandlers.size(); ++i) {
            // The loop goes by index rather than iterator because a handler's push_back may
            // reallocate the vector; the HandlerEntry itself sits on the heap and stays in place.
            HandlerEntry &entry = *m_lstChangeEventHandlers[i];
            // The mark is read just before each call, so a handler that an earlier handler removed
            // in the same pass is skipped.
            if (!entry.removed && entry.handler) {
                entry.handler(this, code);
            }
        }
    }
    // The guard's block has ended at this point, so the depth has already been decremented when
    // this test runs.
    if (m_notifyDepth == 0 && m_handlersMarkedRemoved) {
        compactHandlers();
    }
}

void TKvsEnergySystem::compactHandlers()
{
    if (!m_handlersMarkedRemoved) {
        return;
    }
    std::erase_if(m_lstChangeEventHandlers,
                  [](const std::shared_ptr<HandlerEntry> &entry) { return entry->removed; });
    m_handlersMarkedRemoved = false;
}

// ---- Setter rules --------------------------------------------------------------------------------

template <typename T> void TKvsEnergySystem::setValue(T &field, const T &value, TKvsEnergySystemValue code)
{
    // An object that is not Initialized ignores the write silently; an equal value, compared with
    // T's ==, is exact text for QString and fires nothing.
    if (!isInitialized() || field == value) {
        return;
    }
    field = value;
    notifyChange(code);
}

void TKvsEnergySystem::setSingle(float &field, float value, TKvsEnergySystemValue code)
{
    // NaN is refused before the equality test, because NaN never equals the field and would
    // otherwise fire on every write. For example, with the field at 2.5, writing -1 or 2.5 changes
    // nothing and fires no event.
    if (!isInitialized() || std::isnan(value) || value < 0.0F || field == value) {
        return;
    }
    field = value;
    notifyChange(code);
}

void TKvsEnergySystem::SetAlternate_Rate(float Value)
{
    setSingle(m_sngUtility_AlternateRate, Value, TKvsEnergySystemValue::esvUtility_AlternateRate);
}

void TKvsEnergySystem::SetApplication_Type(int32_t Value)
{
    setValue(m_intApplication_Type, Value, TKvsEnergySystemValue::esvApplication_Type);
}

void TKvsEnergySystem::SetBypass_Required(uint16_t Value)
{
    setValue(m_wrdBypassRequired, Value, TKvsEnergySystemValue::esvBypassRequired);
}

void TKvsEnergySystem::SetDays_PerWeek(uint16_t Value)
{
    setValue(m_wrdOperation_DaysPerWeek, Value, TKvsEnergySystemValue::esvOperation_DaysPerWeek);
}

void TKvsEnergySystem::SetDemand_Charge(float Value)
{
    setSingle(m_sngUtility_DemandCharge, Value, TKvsEnergySystemValue::esvUtility_DemandCharge);
}

void TKvsEnergySystem::SetDemand_Rebate(float Value)
{
    setSingle(m_sngUtility_DemandChargeRebate, Value, TKvsEnergySystemValue::esvUtility_DemandChargeRebate);
}

void TKvsEnergySystem::SetDrive_MotorEfficiency(float Value)
{
    setSingle(m_sngDrive_MotorEfficiency, Value, TKvsEnergySystemValue::esvDrive_MotorEfficiency);
}

void TKvsEnergySystem::SetDrive_Sell_Price(float Value)
{
    setSingle(m_sngDrive_Price, Value, TKvsEnergySystemValue::esvDrive_Price);
}

void TKvsEnergySystem::SetFlow_Control(int32_t Value)
{
    setValue(m_intFlow_Type, Value, TKvsEnergySystemValue::esvFlow_Type);
}

void TKvsEnergySystem::SetFlow_IsAcrossTheLine(bool Value)
{
    setValue(m_blnFlow_IsAcrossTheLine, Value, TKvsEnergySystemValue::esvFlow_IsAcrossTheLine);
}

void TKvsEnergySystem::SetHours_PerDay(uint16_t Value)
{
    setValue(m_wrdOperation_HoursPerDay, Value, TKvsEnergySystemValue::esvOperation_HoursPerDay);
}

void TKvsEnergySystem::SetHours_PerYear(uint16_t Value)
{
    setValue(m_wrdOperation_HoursPerYear, Value, TKvsEnergySystemValue::esvOperation_HoursPerYear);
}

void TKvsEnergySystem::SetHoursSelect(uint16_t Value)
{
    setValue(m_wrdOperation_HoursSelection, Value, TKvsEnergySystemValue::esvOperation_HoursSelection);
}

void TKvsEnergySystem::SetInstallation_Cost(float Value)
{
    setSingle(m_sngDrive_InstallationCost, Value, TKvsEnergySystemValue::esvDrive_InstallationCost);
}

void TKvsEnergySystem::SetKw_Kva(int32_t Value)
{
    setValue(m_intKwKva, Value, TKvsEnergySystemValue::esvKwKva);
}

void TKvsEnergySystem::SetMotor_EfficiencyLostPerRewind(float Value)
{
    setSingle(m_sngMotor_EfficiencyLostPerRewind, Value,
              TKvsEnergySystemValue::esvMotor_EfficiencyLostPerRewind);
}

void TKvsEnergySystem::SetMotor_NumberOfTimesRewound(float Value)
{
    setSingle(m_sngMotor_NumberOfTimesRewound, Value, TKvsEnergySystemValue::esvMotor_NumberOfTimesRewound);
}

float TKvsEnergySystem::Motor_Power() const
{
    if (!isInitialized()) {
        return 0.0F;
    }
    // The unit is asked on every read, so switching the project unit changes which stored field is
    // returned without any write.
    return PowerKwSelected() ? m_sngMotor_PowerKw : m_sngMotor_PowerHp;
}

void TKvsEnergySystem::SetMotor_Power(float Value)
{
    // The choice is routed by the project's unit: the kW or hp setter runs and fires its own code,
    // and that setter also does the Initialized check.
    if (PowerKwSelected()) {
        SetMtr_Kw(Value);
    } else {
        SetMtr_Hp(Value);
    }
}

void TKvsEnergySystem::SetMotor_Price(float Value)
{
    setSingle(m_sngMotor_Price, Value, TKvsEnergySystemValue::esvMotor_Price);
}

void TKvsEnergySystem::SetMotor_Rpm(int32_t Value)
{
    // A negative rpm is refused before the common rule; 0 is accepted.
    if (Value < 0) {
        return;
    }
    setValue(m_intMotor_Rpm, Value, TKvsEnergySystemValue::esvMotor_Rpm);
}

void TKvsEnergySystem::SetMtr_Eff(float Value)
{
    setSingle(m_sngMotor_Efficiency, Value, TKvsEnergySystemValue::esvMotor_Efficiency);
}

// The two motor powers are kept in step; the partner is written without an event of its own, so
// a handler sees one change per write.
void TKvsEnergySystem::SetMtr_Hp(float Value)
{
    if (!isInitialized() || std::isnan(Value) || Value < 0.0F || m_sngMotor_PowerHp == Value) {
        return;
    }
    m_sngMotor_PowerHp = Value;
    // The conversion runs in double and is narrowed to float; only the hp field decides whether
    // the write counts as a change.
    m_sngMotor_PowerKw = static_cast<float>(HpToKw(Value));
    notifyChange(TKvsEnergySystemValue::esvMotor_PowerHp);
}

void TKvsEnergySystem::SetMtr_Kw(float Value)
{
    if (!isInitialized() || std::isnan(Value) || Value < 0.0F || m_sngMotor_PowerKw == Value) {
        return;
    }
    m_sngMotor_PowerKw = Value;
    // The hp field is derived here without its own event, just as the kW is in SetMtr_Hp.
    m_sngMotor_PowerHp = static_cast<float>(KwToHp(Value));
    notifyChange(TKvsEnergySystemValue::esvMotor_PowerKw);
}

void TKvsEnergySystem::SetSystems(uint16_t Value)
{
    setValue(m_wrdNumberOfSystems, Value, TKvsEnergySystemValue::esvNumberOfSystems);
}

void TKvsEnergySystem::SetUtility_MotorPowerRebate(float Value)
{
    setSingle(m_sngUtility_MotorPowerRebate, Value, TKvsEnergySystemValue::esvUtility_MotorPowerRebate);
}

void TKvsEnergySystem::SetUtility_MotorPowerRebateInterval(uint16_t Value)
{
    setValue(m_wrdUtility_MotorPowerRebateInterval, Value,
             TKvsEnergySystemValue::esvUtility_MotorPowerRebateInterval);
}

void TKvsEnergySystem::SetUtility_MotorPowerRebatePer(int32_t Value)
{
    setValue(m_intUtility_MotorPowerRebatePer, Value, TKvsEnergySystemValue::esvUtility_MotorPowerRebatePer);
}

void TKvsEnergySystem::SetUtility_Rate(float Value)
{
    setSingle(m_sngUtility_Rate, Value, TKvsEnergySystemValue::esvUtility_Rate);
}

void TKvsEnergySystem::SetWeeks_PerYear(uint16_t Value)
{
    setValue(m_wrdOperation_WeeksPerYear, Value, TKvsEnergySystemValue::esvOperation_WeeksPerYear);
}

// ---- Duty points ---------------------------------------------------------------------------------

uint16_t TKvsEnergySystem::Flow_Percent(TFlowPercentRange Index) const
{
    // Both conditions short-circuit before the array is touched, so an index such as 0 or 11
    // returns 0 without indexing.
    return isInitialized() && isFlowPercentIndex(Index) ? m_wrdFlow_Percent[pointSlot(Index)] : 0;
}

void TKvsEnergySystem::SetFlow_Percent(TFlowPercentRange Index, uint16_t Value)
{
    // Only the index is checked here; setValue does the Initialized check and the equality test.
    if (isFlowPercentIndex(Index)) {
        setValue(m_wrdFlow_Percent[pointSlot(Index)], Value, TKvsEnergySystemValue::esvFlow_Percent);
    }
}

QString TKvsEnergySystem::Flow_PercentLabel(TFlowPercentRange Index) const
{
    return isInitialized() && isFlowPercentIndex(Index) ? m_strFlow_PercentLabel[pointSlot(Index)]
                                                        : QString();
}

void TKvsEnergySystem::SetFlow_PercentLabel(TFlowPercentRange Index, const QString &Value)
{
    // Exact text: a label that differs only in letter case or by locale collation is a change.
    if (isFlowPercentIndex(Index)) {
        setValue(m_strFlow_PercentLabel[pointSlot(Index)], Value,
                 TKvsEnergySystemValue::esvFlow_PercentLabel);
    }
}

uint16_t TKvsEnergySystem::Flow_Time(TFlowPercentRange Index) const
{
    return isInitialized() && isFlowPercentIndex(Index) ? m_wrdFlow_Time[pointSlot(Index)] : 0;
}

void TKvsEnergySystem::SetFlow_Time(TFlowPercentRange Index, uint16_t Value)
{
    if (isFlowPercentIndex(Index)) {
        setValue(m_wrdFlow_Time[pointSlot(Index)], Value, TKvsEnergySystemValue::esvFlow_Time);
    }
}

bool TKvsEnergySystem::Peak_Select(TFlowPercentRange Index) const
{
    return isInitialized() && isFlowPercentIndex(Index) && m_blnFlow_IsPeak[pointSlot(Index)];
}

void TKvsEnergySystem::SetPeak_Select(TFlowPercentRange Index, bool Value)
{
    if (isFlowPercentIndex(Index)) {
        setValue(m_blnFlow_IsPeak[pointSlot(Index)], Value, TKvsEnergySystemValue::esvFlow_IsPeak);
    }
}

void TKvsEnergySystem::Flow_Percent_AsArray(TFlowPercentArray_Single &Values) const
{
    if (!isInitialized()) {
        return;
    }
    // Values has the same 10 entries as the stored arrays; each uint16_t converts to float
    // exactly.
    for (size_t i = 0; i < Values.size(); ++i) {
        Values[i] = static_cast<float>(m_wrdFlow_Percent[i]);
    }
}

void TKvsEnergySystem::Flow_Time_AsArray(TFlowPercentArray_Single &Values) const
{
    if (!isInitialized()) {
        return;
    }
    for (size_t i = 0; i < Values.size(); ++i) {
        Values[i] = static_cast<float>(m_wrdFlow_Time[i]);
    }
}

// ---- Clear, Clone, IsEqual -------------------------------------------------------------------------

// The visiting order is observable (handlers see the codes in it): the properties in alphabetical
// order of their names, hp before kW, then per point percent, label, time and peak.
void TKvsEnergySystem::assignFrom(const TKvsEnergySystem *source)
{
    const bool clear = source == nullptr;
    // Binding s to *this when clearing avoids dereferencing null; in that case each ternary picks
    // its literal, so s is never read.
    const TKvsEnergySystem &s = clear ? *this : *source; // only read when not clearing

    SetAlternate_Rate(clear ? 0.0F : s.m_sngUtility_AlternateRate);
    // Field-property setters such as this one assign directly, so Clear and Clone fire no code for
    // them.
    SetApplication_Description(clear ? QString() : s.m_strApplication_Description);
    SetApplication_Type(clear ? 0 : s.m_intApplication_Type);
    SetAutoSearchChanged(clear ? false : s.m_blnAutoSearch_Changed);
    SetAutoSearchDrive(clear ? false : s.m_blnAutoSearch_Drive);
    SetBypass_Required(clear ? 0 : s.m_wrdBypassRequired);
    SetCatalog_Number(clear ? QString() : s.m_strCatalogNumber);
    SetDays_PerWeek(clear ? 0 : s.m_wrdOperation_DaysPerWeek);
    SetDemand_Charge(clear ? 0.0F : s.m_sngUtility_DemandCharge);
    SetDemand_Rebate(clear ? 0.0F : s.m_sngUtility_DemandChargeRebate);
    SetDrive_MotorEfficiency(clear ? 0.0F : s.m_sngDrive_MotorEfficiency);
    SetDrive_Sell_Price(clear ? 0.0F : s.m_sngDrive_Price);
    SetFla(clear ? 0.0F : s.m_sngMotor_Fla);
    SetFlow_Control(clear ? 0 : s.m_intFlow_Type);
    SetFlow_IsAcrossTheLine(clear ? false : s.m_blnFlow_IsAcrossTheLine);
    SetHead(clear ? 0.0F : s.m_sngFlow_MinimumHead);
    SetHours_PerDay(clear ? 0 : s.m_wrdOperation_HoursPerDay);
    SetHours_PerYear(clear ? 0 : s.m_wrdOperation_HoursPerYear);
    SetHoursSelect(clear ? 0 : s.m_wrdOperation_HoursSelection);
    SetInstallation_Cost(clear ? 0.0F : s.m_sngDrive_InstallationCost);
    SetKw_Kva(clear ? 0 : s.m_intKwKva);
    SetMotor_EfficiencyLostPerRewind(clear ? 0.0F : s.m_sngMotor_EfficiencyLostPerRewind);
    SetMotor_NumberOfTimesRewound(clear ? 0.0F : s.m_sngMotor_NumberOfTimesRewound);
    SetMotor_Price(clear ? 0.0F : s.m_sngMotor_Price);
    SetMotor_Rpm(clear ? 0 : s.m_intMotor_Rpm);
    SetMtr_Eff(clear ? 0.0F : s.m_sngMotor_Efficiency);
    SetMtr_Hp(clear ? 0.0F : s.m_sngMotor_PowerHp);
    // kW is written last: if the hp write already produced the source's kW, this write finds the
    // value unchanged and fires nothing.
    SetMtr_Kw(clear ? 0.0F : s.m_sngMotor_PowerKw);
    SetSystems(clear ? 0 : s.m_wrdNumberOfSystems);
    SetUtility_MotorPowerRebate(clear ? 0.0F : s.m_sngUtility_MotorPowerRebate);
    SetUtility_MotorPowerRebateInterval(clear ? 0 : s.m_wrdUtility_MotorPowerRebateInterval);
    SetUtility_MotorPowerRebatePer(clear ? 0 : s.m_intUtility_MotorPowerRebatePer);
    SetUtility_Name(clear ? QString() : s.m_strUtility_Name);
    SetUtility_Rate(clear ? 0.0F : s.m_sngUtility_Rate);
    SetVoltage(clear ? 0 : s.m_intMotor_Voltage);
    SetWeeks_PerYear(clear ? 0 : s.m_wrdOperation_WeeksPerYear);
    // The points come after all scalar properties, with four codes per point before the next point
    // begins.
    for (int point = 1; point <= kFlowPercentCount; ++point) {
        const size_t i = pointSlot(point);
        SetFlow_Percent(point, clear ? 0 : s.m_wrdFlow_Percent[i]);
        SetFlow_PercentLabel(point, clear ? QString() : s.m_strFlow_PercentLabel[i]);
        SetFlow_Time(point, clear ? 0 : s.m_wrdFlow_Time[i]);
        SetPeak_Select(point, clear ? false : s.m_blnFlow_IsPeak[i]);
    }
}

void TKvsEnergySystem::Clear(bool &Success)
{
    Success = false;
    if (!isInitialized()) {
        return;
    }
    assignFrom(nullptr);
    Success = true;
}

void TKvsEnergySystem::Clone(bool &Success, const TKvsEnergySystem *Source)
{
    Success = false;
    // The Source's own state is not checked and its fields are read as they are. Cloning from this
    // object writes each value onto itself, so every setter sees it unchanged and nothing fires.
    if (!isInitialized() || Source == nullptr) {
        return;
    }
    assignFrom(Source);
    Success = true;
}

bool TKvsEnergySystem::IsEqual(bool &Success, const TKvsEnergySystem *Source) const
{
    Success = false;
    if (!isInitialized() || Source == nullptr) {
        return false;
    }
    // Success only reports that the comparison ran; the return value carries equality.
    Success = true;
    const TKvsEnergySystem &s = *Source;
    // Both motor powers are compared, while handlers, state and the life token are not.
    const bool inputsEqual =
        sameSingle(m_sngUtility_AlternateRate, s.m_sngUtility_AlternateRate) &&
        m_strApplication_Description == s.m_strApplication_Description &&
        m_intApplication_Type == s.m_intApplication_Type &&
        m_blnAutoSearch_Changed == s.m_blnAutoSearch_Changed &&
        m_blnAutoSearch_Drive == s.m_blnAutoSearch_Drive && m_wrdBypassRequired == s.m_wrdBypassRequired &&
        m_strCatalogNumber == s.m_strCatalogNumber &&
        m_wrdOperation_DaysPerWeek == s.m_wrdOperation_DaysPerWeek &&
        sameSingle(m_sngUtility_DemandCharge, s.m_sngUtility_DemandCharge) &&
        sameSingle(m_sngUtility_DemandChargeRebate, s.m_sngUtility_DemandChargeRebate) &&
        sameSingle(m_sngDrive_MotorEfficiency, s.m_sngDrive_MotorEfficiency) &&
        sameSingle(m_sngDrive_Price, s.m_sngDrive_Price) && sameSingle(m_sngMotor_Fla, s.m_sngMotor_Fla) &&
        m_intFlow_Type == s.m_intFlow_Type && m_blnFlow_IsAcrossTheLine == s.m_blnFlow_IsAcrossTheLine &&
        sameSingle(m_sngFlow_MinimumHead, s.m_sngFlow_MinimumHead) &&
        m_wrdOperation_HoursPerDay == s.m_wrdOperation_HoursPerDay &&
        m_wrdOperation_HoursPerYear == s.m_wrdOperation_HoursPerYear &&
        m_wrdOperation_HoursSelection == s.m_wrdOperation_HoursSelection &&
        sameSingle(m_sngDrive_InstallationCost, s.m_sngDrive_InstallationCost) &&
        m_intKwKva == s.m_intKwKva &&
        sameSingle(m_sngMotor_EfficiencyLostPerRewind, s.m_sngMotor_EfficiencyLostPerRewind) &&
        sameSingle(m_sngMotor_NumberOfTimesRewound, s.m_sngMotor_NumberOfTimesRewound) &&
        sameSingle(m_sngMotor_Price, s.m_sngMotor_Price) && m_intMotor_Rpm == s.m_intMotor_Rpm &&
        sameSingle(m_sngMotor_Efficiency, s.m_sngMotor_Efficiency) &&
        sameSingle(m_sngMotor_PowerHp, s.m_sngMotor_PowerHp) &&
        sameSingle(m_sngMotor_PowerKw, s.m_sngMotor_PowerKw) &&
        m_wrdNumberOfSystems == s.m_wrdNumberOfSystems &&
        sameSingle(m_sngUtility_MotorPowerRebate, s.m_sngUtility_MotorPowerRebate) &&
        m_wrdUtility_MotorPowerRebateInterval == s.m_wrdUtility_MotorPowerRebateInterval &&
        m_intUtility_MotorPowerRebatePer == s.m_intUtility_MotorPowerRebatePer &&
        m_strUtility_Name == s.m_strUtility_Name && sameSingle(m_sngUtility_Rate, s.m_sngUtility_Rate) &&
        m_intMotor_Voltage == s.m_intMotor_Voltage &&
        m_wrdOperation_WeeksPerYear == s.m_wrdOperation_WeeksPerYear;
    if (!inputsEqual) {
        return false;
    }
    // The ten points are compared only after every scalar input has matched.
    for (size_t i = 0; i < static_cast<size_t>(kFlowPercentCount); ++i) {
        if (m_wrdFlow_Percent[i] != s.m_wrdFlow_Percent[i] ||
            m_strFlow_PercentLabel[i] != s.m_strFlow_PercentLabel[i] ||
            m_wrdFlow_Time[i] != s.m_wrdFlow_Time[i] || m_blnFlow_IsPeak[i] != s.m_blnFlow_IsPeak[i]) {
            return false;
        }
    }
    return true;
}

// ---- Registration held by an owner -------------------------------------------------------------------

KvsEnergySystemChangeRegistration::KvsEnergySystemChangeRegistration(bool &Success, TKvsEnergySystem &System,
                                                                     const void *Owner,
                                                                     TKvsEnergySystemChangeEvent Handler)
    : KvsEnergySystemChangeRegistration(Success, System, Owner, nullptr, std::move(Handler))
{
}

KvsEnergySystemChangeRegistration::KvsEnergySystemChangeRegistration(bool &Success, TKvsEnergySystem &System,
                                                                     const void *Owner, const void *Key,
                                                                     TKvsEnergySystemChangeEvent Handler)
{
    // A pair that is already registered is refused, so this registration stays empty and leaves
    // the earlier handler in place.
    System.AddChangeEventHandler(Success, Owner, Key, std::move(Handler));
    if (Success) {
        // The registration's fields are set only on success; an empty registration's reset removes
        // nothing.
        m_system = &System;
        // Access comes through the friend declaration; only a weak copy is kept, so the
        // registration does not keep the token alive.
        m_systemLife = System.m_lifeToken;
        m_owner = Owner;
        m_key = Key;
    }
}

KvsEnergySystemChangeRegistration::~KvsEnergySystemChangeRegistration()
{
    reset();
}

// The source is left empty, so its destructor removes nothing.
KvsEnergySystemChangeRegistration::KvsEnergySystemChangeRegistration(
    KvsEnergySystemChangeRegistration &&other) noexcept
    : m_system(std::exchange(other.m_system, nullptr)), m_systemLife(std::move(other.m_systemLife)),
      m_owner(std::exchange(other.m_owner, nullptr)), m_key(std::exchange(other.m_key, nullptr))
{
}

KvsEnergySystemChangeRegistration &
KvsEnergySystemChangeRegistration::operator=(KvsEnergySystemChangeRegistration &&other) noexcept
{
    // Without this guard, a self-move would remove the handler in reset and then copy the already
    // cleared fields.
    if (this != &other) {
        reset();
        m_system = std::exchange(other.m_system, nullptr);
        m_systemLife = std::move(other.m_systemLife);
        m_owner = std::exchange(other.m_owner, nullptr);
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

void KvsEnergySystemChangeRegistration::reset()
{
    // An expired token means the system is destroyed, so the pointer is not used.
    if (m_system != nullptr && !m_systemLife.expired()) {
        bool removed = false;
        // This removes only this owner and key pair, even for a null key, so the owner's other
        // registrations stay; the result is ignored.
        m_system->RemoveChangeEventHandler(removed, m_owner, m_key);
    }
    m_system = nullptr;
    m_systemLife.reset();
    m_owner = nullptr;
    m_key = nullptr;
}
