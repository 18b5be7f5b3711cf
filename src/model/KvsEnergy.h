#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "KvsShared.h"

// ---- Index ranges and the arrays that carry duty-point and payback values ----------------------
//
// The ranges are 1-based wherever a caller passes an index; the arrays are plain std::array, so
// point p lives at [p - 1] and payback column c at [c - 1].

using TFlowPercentRange = int; // duty point, 1..10
using TPaybackYearRange = int; // payback column: 1 the start (year 0), 2..6 years 1 to 5, 7 the total
using TFlowControlRange =
    int; // flow-control slot, 1..7 (1 the drive, 2 across the line, 3 the present method)

inline constexpr int kFlowPercentCount = 10;
inline constexpr int kPaybackYearCount = 7;
inline constexpr int kFlowControlCount = 7;

[[nodiscard]] constexpr bool isFlowPercentIndex(int index)
{
    return index >= 1 && index <= kFlowPercentCount;
}
[[nodiscard]] constexpr bool isPaybackYearIndex(int index)
{
    return index >= 1 && index <= kPaybackYearCount;
}
[[nodiscard]] constexpr bool isFlowControlIndex(int index)
{
    return index >= 1 && index <= kFlowControlCount;
}

using TFlowPercentArray_Boolean = std::array<bool, kFlowPercentCount>;
using TFlowPercentArray_Single = std::array<float, kFlowPercentCount>;
using TFlowPercentArray_String = std::array<QString, kFlowPercentCount>;
using TFlowPercentArray_Word = std::array<uint16_t, kFlowPercentCount>;
using TPaybackYearArray_Single = std::array<float, kPaybackYearCount>;

// ---- Change codes of one system's inputs --------------------------------------------------------

// The stored numbers are the codes' identities (handlers and logs see them); never renumber.
enum class TKvsEnergySystemValue {
    esvApplication_Description = 0,
    esvApplication_Type = 1,
    esvAutoSearch_Changed = 2,
    esvAutoSearch_Drive = 3,
    esvBypassRequired = 4,
    esvCatalogNumber = 5,
    esvDrive_InstallationCost = 6,
    esvDrive_MotorEfficiency = 7,
    esvDrive_Price = 8,
    esvFlow_IsAcrossTheLine = 9,
    esvFlow_IsPeak = 10,
    esvFlow_MinimumHead = 11,
    esvFlow_Percent = 12,
    esvFlow_PercentLabel = 13,
    esvFlow_Time = 14,
    esvFlow_Type = 15,
    esvKwKva = 16,
    esvMotor_Efficiency = 17,
    esvMotor_EfficiencyLostPerRewind = 18,
    esvMotor_Fla = 19,
    esvMotor_NumberOfTimesRewound = 20,
    esvMotor_PowerHp = 21,
    esvMotor_PowerKw = 22,
    esvMotor_Price = 23,
    esvMotor_Rpm = 24,
    esvMotor_Voltage = 25,
    esvNumberOfSystems = 26,
    esvOperation_DaysPerWeek = 27,
    esvOperation_HoursPerDay = 28,
    esvOperation_HoursPerYear = 29,
    esvOperation_HoursSelection = 30,
    esvOperation_WeeksPerYear = 31,
    esvUtility_AlternateRate = 32,
    esvUtility_DemandCharge = 33,
    esvUtility_DemandChargeRebate = 34,
    esvUtility_IncentiveRebate = 35,
    esvUtility_IncentiveRebateInterval = 36,
    esvUtility_MotorPowerRebate = 37,
    esvUtility_MotorPowerRebateInterval = 38,
    esvUtility_MotorPowerRebatePer = 39,
    esvUtility_Name = 40,
    esvUtility_Rate = 41,
};
inline constexpr int kEnergySystemValueCount = 42;

class TKvsEnergySystem;

// A change handler: called synchronously inside the setter that changed a value.
using TKvsEnergySystemChangeEvent =
    std::function<void(TKvsEnergySystem *Sender, TKvsEnergySystemValue ValueChanged)>;

// Where the motor power is read and written in kW instead of hp. The project analysis owns that
// switch; InitializeGlobals installs the one project's answer here. Without one, hp is used.
void SetPowerKwSelectedSource(std::function<bool()> source);
[[nodiscard]] bool PowerKwSelected();

// ---- TKvsEnergySystem: the inputs of one fan, pump or cooling-tower system ---------------------
//
// Every setter ignores a write when the object is not Initialized, ignores unchanged values (and
// negative or NaN Singles, and a negative rpm), stores the value and then calls every registered
// change handler with the value's code. Field properties are written with no check and no event.
class TKvsEnergySystem
{
public:
    TKvsEnergySystem();
    explicit TKvsEnergySystem(bool &Success);
    virtual ~TKvsEnergySystem();

    TKvsEnergySystem(const TKvsEnergySystem &) = delete;
    TKvsEnergySystem &operator=(const TKvsEnergySystem &) = delete;
    TKvsEnergySystem(TKvsEnergySystem &&) = delete;
    TKvsEnergySystem &operator=(TKvsEnergySystem &&) = delete;

    // Change handlers are keyed by their owner and a key the owner chooses for each of its
    // handlers (the form without a key uses the null key), so that one owner may register several.
    // Adding a key pair that is already registered is refused (Success false) and keeps the first
    // handler: a handler cannot be compared, so a second one is never dropped silently. Removing
    // by owner removes every handler of that owner; removing by owner and key removes that one.
    // Removing what is not registered reports success. Refused (Success false) when the object is
    // not Initialized, the owner is null or (when adding) the handler is empty. An owner removes
    // its handlers before it is destroyed (KvsEnergySystemChangeRegistration does that by itself).
    // Handlers may add or remove handlers while they are called: a handler added during a
    // notification is first called for the next change; a removed one is not called again.
    void AddChangeEventHandler(bool &Success, const void *Owner, TKvsEnergySystemChangeEvent Handler);
    void AddChangeEventHandler(bool &Success, const void *Owner, const void *Key,
                               TKvsEnergySystemChangeEvent Handler);
    void RemoveChangeEventHandler(bool &Success, const void *Owner);
    void RemoveChangeEventHandler(bool &Success, const void *Owner, const void *Key);

    // Every input to 0, empty or False, through the same paths as a write (setters fire codes for
    // values that change), in the order of the properties below, then points 1..10 in turn.
    void Clear(bool &Success);
    // Copies every input of Source in the order of Clear: fires codes only for inputs that differ.
    void Clone(bool &Success, const TKvsEnergySystem *Source);
    // Compares every input (field properties included) in the order of Clear; false at the first
    // difference. Singles compare in single precision, labels by their exact text.
    [[nodiscard]] bool IsEqual(bool &Success, const TKvsEnergySystem *Source) const;

    // The ten points as Singles; Values is left untouched when the object is not Initialized.
    void Flow_Percent_AsArray(TFlowPercentArray_Single &Values) const;
    void Flow_Time_AsArray(TFlowPercentArray_Single &Values) const;

    // ---- Properties, in the order Clear, Clone and IsEqual visit them ----
    float Alternate_Rate() const { return m_sngUtility_AlternateRate; } // money per kWh
    void SetAlternate_Rate(float Value);
    QString Application_Description() const { return m_strApplication_Description; }
    void SetApplication_Description(const QString &Value) { m_strApplication_Description = Value; }
    int32_t Application_Type() const { return m_intApplication_Type; } // 0 fan, 1 pump, 2 cooling tower
    void SetApplication_Type(int32_t Value);
    bool AutoSearchChanged() const { return m_blnAutoSearch_Changed; }
    void SetAutoSearchChanged(bool Value) { m_blnAutoSearch_Changed = Value; }
    bool AutoSearchDrive() const { return m_blnAutoSearch_Drive; }
    void SetAutoSearchDrive(bool Value) { m_blnAutoSearch_Drive = Value; }
    uint16_t Bypass_Required() const { return m_wrdBypassRequired; }
    void SetBypass_Required(uint16_t Value);
    QString Catalog_Number() const { return m_strCatalogNumber; }
    void SetCatalog_Number(const QString &Value) { m_strCatalogNumber = Value; }
    uint16_t Days_PerWeek() const { return m_wrdOperation_DaysPerWeek; }
    void SetDays_PerWeek(uint16_t Value);
    float Demand_Charge() const { return m_sngUtility_DemandCharge; } // money per kW (or kVA) and month
    void SetDemand_Charge(float Value);
    float Demand_Rebate() const { return m_sngUtility_DemandChargeRebate; } // money per kW (or kVA) saved
    void SetDemand_Rebate(float Value);
    float Drive_MotorEfficiency() const { return m_sngDrive_MotorEfficiency; } // percent, 0 = not given
    void SetDrive_MotorEfficiency(float Value);
    float Drive_Sell_Price() const { return m_sngDrive_Price; } // money
    void SetDrive_Sell_Price(float Value);
    float Fla() const { return m_sngMotor_Fla; } // A
    void SetFla(float Value) { m_sngMotor_Fla = Value; }
    int32_t Flow_Control() const { return m_intFlow_Type; } // 0..4, 4 = none (across the line)
    void SetFlow_Control(int32_t Value);
    bool Flow_IsAcrossTheLine() const { return m_blnFlow_IsAcrossTheLine; }
    void SetFlow_IsAcrossTheLine(bool Value);
    float Head() const { return m_sngFlow_MinimumHead; }
    void SetHead(float Value) { m_sngFlow_MinimumHead = Value; }
    uint16_t Hours_PerDay() const { return m_wrdOperation_HoursPerDay; }
    void SetHours_PerDay(uint16_t Value);
    uint16_t Hours_PerYear() const { return m_wrdOperation_HoursPerYear; }
    void SetHours_PerYear(uint16_t Value);
    uint16_t HoursSelect() const { return m_wrdOperation_HoursSelection; } // 1: use Hours_PerYear
    void SetHoursSelect(uint16_t Value);
    float Installation_Cost() const { return m_sngDrive_InstallationCost; } // money
    void SetInstallation_Cost(float Value);
    int32_t Kw_Kva() const { return m_intKwKva; } // > 0: demand billed per kVA
    void SetKw_Kva(int32_t Value);
    float Motor_EfficiencyLostPerRewind() const { return m_sngMotor_EfficiencyLostPerRewind; } // percent
    void SetMotor_EfficiencyLostPerRewind(float Value);
    float Motor_NumberOfTimesRewound() const { return m_sngMotor_NumberOfTimesRewound; }
    void SetMotor_NumberOfTimesRewound(float Value);
    // kW when the project enters motor power in kW, else hp; 0 unless Initialized.
    float Motor_Power() const;
    void SetMotor_Power(float Value);
    float Motor_Price() const { return m_sngMotor_Price; } // money
    void SetMotor_Price(float Value);
    int32_t Motor_Rpm() const { return m_intMotor_Rpm; }
    void SetMotor_Rpm(int32_t Value);
    float Mtr_Eff() const { return m_sngMotor_Efficiency; } // percent
    void SetMtr_Eff(float Value);
    float Mtr_Hp() const { return m_sngMotor_PowerHp; }
    void SetMtr_Hp(float Value); // also sets the kW, fires only the hp code
    float Mtr_Kw() const { return m_sngMotor_PowerKw; }
    void SetMtr_Kw(float Value);                              // also sets the hp, fires only the kW code
    uint16_t Systems() const { return m_wrdNumberOfSystems; } // identical systems this entry stands for
    void SetSystems(uint16_t Value);
    float Utility_MotorPowerRebate() const { return m_sngUtility_MotorPowerRebate; } // money
    void SetUtility_MotorPowerRebate(float Value);
    uint16_t Utility_MotorPowerRebateInterval() const { return m_wrdUtility_MotorPowerRebateInterval; }
    void SetUtility_MotorPowerRebateInterval(uint16_t Value); // 0 every year, 1 once
    int32_t Utility_MotorPowerRebatePer() const { return m_intUtility_MotorPowerRebatePer; }
    void SetUtility_MotorPowerRebatePer(int32_t Value); // 0 per unit of motor power, else per system
    QString Utility_Name() const { return m_strUtility_Name; }
    void SetUtility_Name(const QString &Value) { m_strUtility_Name = Value; }
    float Utility_Rate() const { return m_sngUtility_Rate; } // money per kWh
    void SetUtility_Rate(float Value);
    int32_t Voltage() const { return m_intMotor_Voltage; }
    void SetVoltage(int32_t Value) { m_intMotor_Voltage = Value; }
    uint16_t Weeks_PerYear() const { return m_wrdOperation_WeeksPerYear; }
    void SetWeeks_PerYear(uint16_t Value);

    // ---- Duty points, index 1..10: reads outside answer 0, empty or false; writes are ignored ----
    uint16_t Flow_Percent(TFlowPercentRange Index) const; // percent of full flow
    void SetFlow_Percent(TFlowPercentRange Index, uint16_t Value);
    QString Flow_PercentLabel(TFlowPercentRange Index) const;
    void SetFlow_PercentLabel(TFlowPercentRange Index, const QString &Value);
    uint16_t Flow_Time(TFlowPercentRange Index) const; // percent of the operating time
    void SetFlow_Time(TFlowPercentRange Index, uint16_t Value);
    bool Peak_Select(TFlowPercentRange Index) const; // billed at the alternate rate
    void SetPeak_Select(TFlowPercentRange Index, bool Value);

private:
    struct HandlerEntry
    {
        const void *owner = nullptr;
        const void *key = nullptr;
        TKvsEnergySystemChangeEvent handler;
        bool removed = false;
    };

    [[nodiscard]] bool isInitialized() const { return m_bcsClassState == TKvsClassState::Initialized; }
    void create(bool &success);
    // Setter rule for Singles: refuse negative and NaN values, then the common rule.
    void setSingle(float &field, float value, TKvsEnergySystemValue code);
    template <typename T> void setValue(T &field, const T &value, TKvsEnergySystemValue code);
    void notifyChange(TKvsEnergySystemValue code);
    void compactHandlers();
    // Marks (during a notification) or drops the handlers of Owner, of one Key unless any key.
    void removeHandlers(const void *owner, const void *key, bool anyKey);
    // Copies (Source given) or clears (Source null) every input in the visiting order.
    void assignFrom(const TKvsEnergySystem *source);

    TKvsClassState m_bcsClassState = TKvsClassState::Uninitialized;
    bool m_blnFlow_IsAcrossTheLine = false;
    TFlowPercentArray_Boolean m_blnFlow_IsPeak{};
    bool m_blnAutoSearch_Changed = false;
    bool m_blnAutoSearch_Drive = false;
    int32_t m_intApplication_Type = 0;
    int32_t m_intFlow_Type = 0;
    int32_t m_intKwKva = 0;
    int32_t m_intMotor_Rpm = 0;
    int32_t m_intMotor_Voltage = 0;
    int32_t m_intUtility_MotorPowerRebatePer = 0;
    // Entries live on the heap, so a handler being called stays where it is while others are
    // added (the list may grow) or removed (they are only marked until the outermost notification
    // ends; the mark says the list has entries to drop).
    std::vector<std::shared_ptr<HandlerEntry>> m_lstChangeEventHandlers;
    int m_notifyDepth = 0;
    bool m_handlersMarkedRemoved = false;
    std::shared_ptr<int> m_lifeToken; // registrations see through it whether the system is gone
    float m_sngDrive_InstallationCost = 0.0F;
    float m_sngDrive_MotorEfficiency = 0.0F;
    float m_sngDrive_Price = 0.0F;
    float m_sngFlow_MinimumHead = 0.0F;
    float m_sngMotor_Efficiency = 0.0F;
    float m_sngMotor_EfficiencyLostPerRewind = 0.0F;
    float m_sngMotor_Fla = 0.0F;
    float m_sngMotor_NumberOfTimesRewound = 0.0F;
    float m_sngMotor_PowerHp = 0.0F;
    float m_sngMotor_PowerKw = 0.0F;
    float m_sngMotor_Price = 0.0F;
    float m_sngUtility_AlternateRate = 0.0F;
    float m_sngUtility_DemandCharge = 0.0F;
    float m_sngUtility_DemandChargeRebate = 0.0F;
    float m_sngUtility_MotorPowerRebate = 0.0F;
    float m_sngUtility_Rate = 0.0F;
    QString m_strApplication_Description;
    QString m_strCatalogNumber;
    TFlowPercentArray_String m_strFlow_PercentLabel{};
    QString m_strUtility_Name;
    uint16_t m_wrdBypassRequired = 0;
    TFlowPercentArray_Word m_wrdFlow_Percent{};
    TFlowPercentArray_Word m_wrdFlow_Time{};
    uint16_t m_wrdNumberOfSystems = 0;
    uint16_t m_wrdUtility_MotorPowerRebateInterval = 0;
    uint16_t m_wrdOperation_DaysPerWeek = 0;
    uint16_t m_wrdOperation_HoursPerDay = 0;
    uint16_t m_wrdOperation_HoursPerYear = 0;
    uint16_t m_wrdOperation_HoursSelection = 0;
    uint16_t m_wrdOperation_WeeksPerYear = 0;

    friend class KvsEnergySystemChangeRegistration;
};

// A change handler held by its owner: registered on construction, removed when the registration
// is destroyed or reset. It is safe when the system goes first (nothing is left to remove then).
class KvsEnergySystemChangeRegistration
{
public:
    KvsEnergySystemChangeRegistration() = default;
    KvsEnergySystemChangeRegistration(bool &Success, TKvsEnergySystem &System, const void *Owner,
                                      TKvsEnergySystemChangeEvent Handler);
    KvsEnergySystemChangeRegistration(bool &Success, TKvsEnergySystem &System, const void *Owner,
                                      const void *Key, TKvsEnergySystemChangeEvent Handler);
    ~KvsEnergySystemChangeRegistration();
    KvsEnergySystemChangeRegistration(const KvsEnergySystemChangeRegistration &) = delete;
    KvsEnergySystemChangeRegistration &operator=(const KvsEnergySystemChangeRegistration &) = delete;
    KvsEnergySystemChangeRegistration(KvsEnergySystemChangeRegistration &&other) noexcept;
    KvsEnergySystemChangeRegistration &operator=(KvsEnergySystemChangeRegistration &&other) noexcept;

    void reset();

private:
    TKvsEnergySystem *m_system = nullptr;
    std::weak_ptr<int> m_systemLife;
    const void *m_owner = nullptr;
    const void *m_key = nullptr;
};

// ---- System analysis ------------------------------------------------------------------------

// The results an analysis caches, one mark each; the stored numbers never change.
enum class TKvsEnergySystemAnalysisValue {
    savOperatingTimePerYear = 0,
    savFlowPercent_FlowTime = 1,
    savFlowPercent_OperatingTimePerYear = 2,
    savFlowPercent_FlowPercent = 3,
    savFlowPercent_ShaftPower = 4,
    savFlowPercent_OperatingPowerRequired = 5,
    savFlowPercent_OperatingCostPerHour = 6,
    savFlowPercent_OperatingCostPerYear = 7,
    savFlowPercent_OperatingPowerPerYear = 8,
    savFlowControl_OperatingCostPerYear = 9,
    savFlowControl_OperatingPowerPerYear = 10,
    savFlowControl_SavedPowerRequiredMinimum = 11,
    savFlowControl_SavedUtilityDemandChargePerYear = 12,
    savFlowControl_EarnedUtilityDemandChargeRebate = 13,
    savFlowControl_SavedOperatingCostPerYear = 14,
    savFlowControl_SavedOperatingPowerPerYear = 15,
    savFlowControl_SavedCostPerYear = 16,
    savEquipmentCost = 17,
    savInstallationCost = 18,
    savUtilityMotorPowerRebate = 19,
    savPaybackPerYear_SavedOperatingCost = 20,
    savPaybackPerYear_EquipmentCost = 21,
    savPaybackPerYear_InstallationCost = 22,
    savPaybackPerYear_SavedUtilityDemandCharge = 23,
    savPaybackPerYear_UtilityRebate = 24,
    savPaybackPerYear_Expenses = 25,
    savPaybackPerYear_Savings = 26,
    savPaybackPerYear_Payback = 27,
    savFlowControl_PaybackTime = 28,
    savCo2WeightPerPower = 29,
    savFlowControl_Co2WeightPerYear = 30,
    savFlowControl_SavedCo2WeightPerYear = 31,
    savFlowPercent_Co2WeightPerYear = 32,
    savFlowPercent_SavedOperatingPowerPerYear = 33,
    savPaybackPerYear_SavedCost = 34,
    savPaybackPerYear_CumulativePayback = 35,
};
inline constexpr int kEnergySystemAnalysisValueCount = 36;
using TKvsEnergySystemAnalysisValues = std::bitset<kEnergySystemAnalysisValueCount>;

// What the project hands each system analysis.
struct TKvsEnergySystemAnalysisSettings
{
    int32_t Carbon_Foot_Print_Selection = 0; // 0 coal, 1 natural gas, 2 oil, 3 custom
    double Cfp_Lbs = 0.0;                    // CO2 weight per kWh, custom
    double Cfp_Lbs1 = 0.0;                   // CO2 weight per kWh, coal
    double Cfp_Lbs2 = 0.0;                   // CO2 weight per kWh, natural gas
    double Cfp_Lbs3 = 0.0;                   // CO2 weight per kWh, oil
    TKvsCompatibilityMode CompatibilityMode = TKvsCompatibilityMode::bcmKorvane;
    // Efficiency row of each slot: [slot - 1][point - 1]; the points belong to the flows 100, 90,
    // ..., 10 percent. Slot 1 holds the drive efficiency in percent, the others factors.
    std::array<std::array<double, kFlowPercentCount>, kFlowControlCount> Efficiency{};
    double Kva_Conversion = 0.0; // power factor: kVA = kW / Kva_Conversion
    bool L3s = false;            // payback rows are cumulative
    bool Power_Kw_Selected = false;
};

// Stored results of one duty point of one slot.
struct TKvsEnergySystemAnalysisPointResults
{
    double FlowTime = 0.0;                   // percent of the operating time
    double OperatingTimePerYear = 0.0;       // h per year
    double FlowPercent = 0.0;                // percent of full flow
    double ShaftPower = 0.0;                 // hp
    double OperatingPowerRequired = 0.0;     // kW
    double OperatingCostPerHour = 0.0;       // money per hour
    double OperatingCostPerYear = 0.0;       // money per year
    double OperatingPowerPerYear = 0.0;      // kWh per year
    double SavedOperatingPowerPerYear = 0.0; // kWh per year against slot 1
    double Co2WeightPerYear = 0.0;           // CO2 weight per year
};

// Stored results of one payback column of one slot (money).
struct TKvsEnergySystemAnalysisPaybackResults
{
    double SavedOperatingCost = 0.0;
    double EquipmentCost = 0.0;
    double InstallationCost = 0.0;
    double SavedUtilityDemandCharge = 0.0;
    double UtilityRebate = 0.0;
    double Expenses = 0.0;
    double Savings = 0.0;
    double Payback = 0.0;
    double SavedCost = 0.0;
    double CumulativePayback = 0.0;
};

// Stored results of one slot.
struct TKvsEnergySystemAnalysisSlotResults
{
    double OperatingCostPerYear = 0.0;                                                 // money per year
    double OperatingPowerPerYear = 0.0;                                                // kWh per year
    double SavedPowerRequiredMinimum = 0.0;                                            // kW
    double SavedUtilityDemandChargePerYear = 0.0;                                      // money per year
    double EarnedUtilityDemandChargeRebate = 0.0;                                      // money, once
    double SavedOperatingCostPerYear = 0.0;                                            // money per year
    double SavedOperatingPowerPerYear = 0.0;                                           // kWh per year
    double SavedCostPerYear = 0.0;                                                     // money per year
    double PaybackTime = 0.0;                                                          // years
    double Co2WeightPerYear = 0.0;                                                     // CO2 weight per year
    double SavedCo2WeightPerYear = 0.0;                                                // CO2 weight per year
    std::array<TKvsEnergySystemAnalysisPointResults, kFlowPercentCount> FlowPercent{}; // [point - 1]
    std::array<TKvsEnergySystemAnalysisPaybackResults, kPaybackYearCount> PaybackPerYear{}; // [column - 1]
};

struct TKvsEnergySystemAnalysisParameters
{
    double Co2WeightPerPower = 0.0;                                                   // CO2 weight per kWh
    double EquipmentCost = 0.0;                                                       // money
    std::array<TKvsEnergySystemAnalysisSlotResults, kFlowControlCount> FlowControl{}; // [slot - 1]
    double InstallationCost = 0.0;                                                    // money
    TKvsEnergySystemAnalysisSettings Settings;
    int32_t OperatingTimePerYear = 0;     // h per year
    double UtilityMotorPowerRebate = 0.0; // money
};

class TKvsEnergySystemAnalysis;
using TKvsEnergySystemAnalysisResetEvent = std::function<void(TKvsEnergySystemAnalysis *Sender)>;

// One system's results for 7 flow-control slots and 10 duty points. Each result is computed on
// first demand for every slot and point it covers, stored, and marked in the cache until an
// input that affects results changes (the cache is then emptied and OnReset fires). All result
// functions answer 0 (false) unless the analysis' own state is Initialized and the indices lie in
// range.
class TKvsEnergySystemAnalysis : public TKvsEnergySystem
{
public:
    TKvsEnergySystemAnalysis();
    explicit TKvsEnergySystemAnalysis(bool &Success);
    ~TKvsEnergySystemAnalysis() override;

    using TKvsEnergySystem::Clear;
    // A settings record of zeros (bcmKorvane, every efficiency 0, Kva_Conversion 0).
    static void Clear(bool &Success, TKvsEnergySystemAnalysisSettings &Settings);
    // Takes the settings. Unchanged settings keep the cached results; changed ones empty the
    // cache (without firing OnReset). Slots that run across the line store 1.0 at every point.
    void Initialize(bool &Success, const TKvsEnergySystemAnalysisSettings &Settings);

    const TKvsEnergySystemAnalysisResetEvent &OnReset() const { return m_evtReset; }
    void SetOnReset(TKvsEnergySystemAnalysisResetEvent Handler) { m_evtReset = std::move(Handler); }

    // ---- Operating-point chain ----
    int32_t OperatingTimePerYear() const;     // h per year
    double OperatingTimePerYearTotal() const; // x Systems
    bool FlowControl_IsAcrossTheLine(TFlowControlRange FlowControlIndex) const;
    double FlowPercent_FlowTime(TFlowControlRange FlowControlIndex, TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_FlowPercent(TFlowControlRange FlowControlIndex,
                                   TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_Efficiency(TFlowControlRange FlowControlIndex,
                                  TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_ShaftPower(TFlowControlRange FlowControlIndex,
                                  TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_OperatingPowerRequired(TFlowControlRange FlowControlIndex,
                                              TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_OperatingCostPerHour(TFlowControlRange FlowControlIndex,
                                            TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_OperatingTimePerYear(TFlowControlRange FlowControlIndex,
                                            TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_OperatingCostPerYear(TFlowControlRange FlowControlIndex,
                                            TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_OperatingPowerPerYear(TFlowControlRange FlowControlIndex,
                                             TFlowPercentRange FlowPercentIndex) const;
    double FlowControl_OperatingCostPerYear(TFlowControlRange FlowControlIndex) const;
    double FlowControl_OperatingPowerPerYear(TFlowControlRange FlowControlIndex) const;
    double FlowPercent_OperatingPowerRequiredTotal(TFlowControlRange FlowControlIndex,
                                                   TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex,
                                                  TFlowPercentRange FlowPercentIndex) const;
    double FlowControl_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const;

    // ---- Savings, rebates, payback and CO2 ----
    double FlowPercent_SavedOperatingPowerPerYear(TFlowControlRange FlowControlIndex,
                                                  TFlowPercentRange FlowPercentIndex) const;
    double FlowControl_SavedOperatingCostPerYear(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedOperatingPowerPerYear(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedPowerRequiredMinimum(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedUtilityDemandChargePerYear(TFlowControlRange FlowControlIndex) const;
    double FlowControl_EarnedUtilityDemandChargeRebate(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedCostPerYear(TFlowControlRange FlowControlIndex) const;
    double EquipmentCost() const;
    double InstallationCost() const;
    double UtilityMotorPowerRebate() const;
    double PaybackPerYear_SavedOperatingCost(TFlowControlRange FlowControlIndex,
                                             TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_EquipmentCost(TFlowControlRange FlowControlIndex,
                                        TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_InstallationCost(TFlowControlRange FlowControlIndex,
                                           TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedUtilityDemandCharge(TFlowControlRange FlowControlIndex,
                                                   TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_UtilityRebate(TFlowControlRange FlowControlIndex,
                                        TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_Expenses(TFlowControlRange FlowControlIndex,
                                   TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_Savings(TFlowControlRange FlowControlIndex,
                                  TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_Payback(TFlowControlRange FlowControlIndex,
                                  TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedCost(TFlowControlRange FlowControlIndex,
                                    TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_CumulativePayback(TFlowControlRange FlowControlIndex,
                                            TPaybackYearRange PaybackYearIndex) const;
    double FlowControl_PaybackTime(TFlowControlRange FlowControlIndex) const; // years, +infinity when never
    double Co2WeightPerPower() const;
    double FlowControl_Co2WeightPerYear(TFlowControlRange FlowControlIndex) const;
    double FlowPercent_Co2WeightPerYear(TFlowControlRange FlowControlIndex,
                                        TFlowPercentRange FlowPercentIndex) const;
    double FlowControl_SavedCo2WeightPerYear(TFlowControlRange FlowControlIndex) const;

    // Totals: the base result x Systems, not cached.
    double FlowPercent_SavedOperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex,
                                                       TFlowPercentRange FlowPercentIndex) const;
    double FlowPercent_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex,
                                             TFlowPercentRange FlowPercentIndex) const;
    double FlowControl_SavedOperatingCostPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedOperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedUtilityDemandChargePerYearTotal(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedCostPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double FlowControl_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double FlowControl_SavedCo2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const;
    double PaybackPerYear_EquipmentCostTotal(TFlowControlRange FlowControlIndex,
                                             TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_InstallationCostTotal(TFlowControlRange FlowControlIndex,
                                                TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedOperatingCostTotal(TFlowControlRange FlowControlIndex,
                                                  TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedUtilityDemandChargeTotal(TFlowControlRange FlowControlIndex,
                                                        TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_SavedCostTotal(TFlowControlRange FlowControlIndex,
                                         TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_UtilityRebateTotal(TFlowControlRange FlowControlIndex,
                                             TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_ExpensesTotal(TFlowControlRange FlowControlIndex,
                                        TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_PaybackTotal(TFlowControlRange FlowControlIndex,
                                       TPaybackYearRange PaybackYearIndex) const;
    double PaybackPerYear_CumulativePaybackTotal(TFlowControlRange FlowControlIndex,
                                                 TPaybackYearRange PaybackYearIndex) const;

    // ---- Exports for the charts: filled only when Initialized and the slot is 1..7 ----
    void FlowPercent_Co2WeightPerYearTotal_AsArray(TFlowControlRange FlowControlIndex,
                                                   TFlowPercentArray_Single &Values) const;
    void FlowPercent_OperatingPowerPerYearTotal_AsArray(TFlowControlRange FlowControlIndex,
                                                        TFlowPercentArray_Single &Values) const;
    void FlowPercent_OperatingPowerRequiredTotal_AsArray(TFlowControlRange FlowControlIndex,
                                                         TFlowPercentArray_Single &Values) const;
    void FlowPercent_SavedOperatingPowerPerYearTotal_AsArray(TFlowControlRange FlowControlIndex,
                                                             TFlowPercentArray_Single &Values) const;
    void PaybackPerYear_PaybackTotal_AsArray(TFlowControlRange FlowControlIndex,
                                             TPaybackYearArray_Single &Values) const;

    // The stored results of slots 1..7 with Value computed (now, if it was not yet), for callers
    // that read one result of every slot at once, as the project totals do; nullptr unless
    // Initialized. The entries stay valid until an input or the settings change.
    [[nodiscard]] const std::array<TKvsEnergySystemAnalysisSlotResults, kFlowControlCount> *
    ComputedSlots(TKvsEnergySystemAnalysisValue Value) const
    {
        if (!isAnalysisInitialized()) {
            return nullptr;
        }
        need(Value);
        return &m_bepParameters.FlowControl;
    }

    // Settings, inputs and the results of slots 1..3 to the developer log, one line per value.
    void DebugLog() const;

protected:
    // The cache: testing and marking answer only while the analysis is Initialized.
    [[nodiscard]] bool IsCalculated(TKvsEnergySystemAnalysisValue Value) const;
    void SetCalculated(TKvsEnergySystemAnalysisValue Value) const;
    [[nodiscard]] const TKvsEnergySystemAnalysisValues &calculatedValues() const
    {
        return m_savCalculatedValues;
    }
    [[nodiscard]] const TKvsEnergySystemAnalysisSettings &storedSettings() const
    {
        return m_bepParameters.Settings;
    }
    // The dump of DebugLog into a given file (appended to).
    void debugLogTo(const QString &fileName) const;

private:
    [[nodiscard]] bool isAnalysisInitialized() const
    {
        return m_bcsClassState == TKvsClassState::Initialized;
    }
    // Whether a slot runs across the line: slot 2 always, slots 3..7 when the present method
    // does, slot 1 never. Looks only at the inputs, so it also answers while initializing.
    [[nodiscard]] bool slotRunsAcrossTheLine(TFlowControlRange FlowControlIndex) const;
    [[nodiscard]] TKvsEnergySystemAnalysisSlotResults &slot(TFlowControlRange FlowControlIndex) const
    {
        return m_bepParameters.FlowControl[static_cast<size_t>(FlowControlIndex - 1)];
    }
    void create(bool &success);
    void SystemValueChanged(TKvsEnergySystem *Sender, TKvsEnergySystemValue ValueChanged);
    void emptyCache() const { m_savCalculatedValues.reset(); }

    // Computation passes (defined beside the results they fill): each computes one cached value
    // for every slot and point it covers, stores it and marks it.
    void calculateChain(TKvsEnergySystemAnalysisValue Value) const;
    void calculateSavings(TKvsEnergySystemAnalysisValue Value) const;
    void calculate(TKvsEnergySystemAnalysisValue Value) const;
    // Readers of the stored results: 0 unless Initialized and the indices lie in range; the value
    // is computed first when it is not marked.
    [[nodiscard]] double pointResult(TKvsEnergySystemAnalysisValue Value,
                                     double TKvsEnergySystemAnalysisPointResults::*Field,
                                     TFlowControlRange FlowControlIndex,
                                     TFlowPercentRange FlowPercentIndex) const
    {
        if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex) ||
            !isFlowPercentIndex(FlowPercentIndex)) {
            return 0.0;
        }
        need(Value);
        return slot(FlowControlIndex).FlowPercent[static_cast<size_t>(FlowPercentIndex - 1)].*Field;
    }
    [[nodiscard]] double slotResult(TKvsEnergySystemAnalysisValue Value,
                                    double TKvsEnergySystemAnalysisSlotResults::*Field,
                                    TFlowControlRange FlowControlIndex) const
    {
        if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex)) {
            return 0.0;
        }
        need(Value);
        return slot(FlowControlIndex).*Field;
    }
    [[nodiscard]] double columnResult(TKvsEnergySystemAnalysisValue Value,
                                      double TKvsEnergySystemAnalysisPaybackResults::*Field,
                                      TFlowControlRange FlowControlIndex,
                                      TPaybackYearRange PaybackYearIndex) const
    {
        if (!isAnalysisInitialized() || !isFlowControlIndex(FlowControlIndex) ||
            !isPaybackYearIndex(PaybackYearIndex)) {
            return 0.0;
        }
        need(Value);
        return slot(FlowControlIndex).PaybackPerYear[static_cast<size_t>(PaybackYearIndex - 1)].*Field;
    }
    [[nodiscard]] double scalarResult(TKvsEnergySystemAnalysisValue Value,
                                      double TKvsEnergySystemAnalysisParameters::*Field) const
    {
        if (!isAnalysisInitialized()) {
            return 0.0;
        }
        need(Value);
        return m_bepParameters.*Field;
    }
    // Makes sure Value is computed; callers have checked that the analysis is Initialized, so a
    // computed value costs one test of its mark and nothing more.
    void need(TKvsEnergySystemAnalysisValue Value) const
    {
        if (!m_savCalculatedValues[static_cast<size_t>(Value)]) {
            calculate(Value);
        }
    }

    mutable TKvsEnergySystemAnalysisValues m_savCalculatedValues;
    TKvsClassState m_bcsClassState = TKvsClassState::Uninitialized;
    mutable TKvsEnergySystemAnalysisParameters m_bepParameters;
    TKvsEnergySystemAnalysisResetEvent m_evtReset;
};

// ---- Reading the stored results ------------------------------------------------------------------
//
// Defined here so that a caller reading many results pays for one test of the value's mark, not
// for a call; the computation itself stays out of line.

inline int32_t TKvsEnergySystemAnalysis::OperatingTimePerYear() const
{
    if (!isAnalysisInitialized()) {
        return 0;
    }
    need(TKvsEnergySystemAnalysisValue::savOperatingTimePerYear);
    return m_bepParameters.OperatingTimePerYear;
}

inline double TKvsEnergySystemAnalysis::OperatingTimePerYearTotal() const
{
    return static_cast<double>(OperatingTimePerYear()) * Systems();
}

inline double TKvsEnergySystemAnalysis::FlowPercent_FlowTime(TFlowControlRange FlowControlIndex,
                                                             TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_FlowTime,
                       &TKvsEnergySystemAnalysisPointResults::FlowTime, FlowControlIndex, FlowPercentIndex);
}

inline double TKvsEnergySystemAnalysis::FlowPercent_FlowPercent(TFlowControlRange FlowControlIndex,
                                                                TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_FlowPercent,
                       &TKvsEnergySystemAnalysisPointResults::FlowPercent, FlowControlIndex,
                       FlowPercentIndex);
}

inline double TKvsEnergySystemAnalysis::FlowPercent_ShaftPower(TFlowControlRange FlowControlIndex,
                                                               TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_ShaftPower,
                       &TKvsEnergySystemAnalysisPointResults::ShaftPower, FlowControlIndex, FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerRequired(TFlowControlRange FlowControlIndex,
                                                             TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_OperatingPowerRequired,
                       &TKvsEnergySystemAnalysisPointResults::OperatingPowerRequired, FlowControlIndex,
                       FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingCostPerHour(TFlowControlRange FlowControlIndex,
                                                           TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_OperatingCostPerHour,
                       &TKvsEnergySystemAnalysisPointResults::OperatingCostPerHour, FlowControlIndex,
                       FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingTimePerYear(TFlowControlRange FlowControlIndex,
                                                           TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_OperatingTimePerYear,
                       &TKvsEnergySystemAnalysisPointResults::OperatingTimePerYear, FlowControlIndex,
                       FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingCostPerYear(TFlowControlRange FlowControlIndex,
                                                           TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_OperatingCostPerYear,
                       &TKvsEnergySystemAnalysisPointResults::OperatingCostPerYear, FlowControlIndex,
                       FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerPerYear(TFlowControlRange FlowControlIndex,
                                                            TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_OperatingPowerPerYear,
                       &TKvsEnergySystemAnalysisPointResults::OperatingPowerPerYear, FlowControlIndex,
                       FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowControl_OperatingCostPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_OperatingCostPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::OperatingCostPerYear, FlowControlIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowControl_OperatingPowerPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_OperatingPowerPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::OperatingPowerPerYear, FlowControlIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerRequiredTotal(TFlowControlRange FlowControlIndex,
                                                                  TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_OperatingPowerRequired(FlowControlIndex, FlowPercentIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex,
                                                                 TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_OperatingPowerPerYear(FlowControlIndex, FlowPercentIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowControl_OperatingPowerPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_OperatingPowerPerYear(FlowControlIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_SavedOperatingPowerPerYear(TFlowControlRange FlowControlIndex,
                                                                 TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_SavedOperatingPowerPerYear,
                       &TKvsEnergySystemAnalysisPointResults::SavedOperatingPowerPerYear, FlowControlIndex,
                       FlowPercentIndex);
}

inline double TKvsEnergySystemAnalysis::FlowPercent_Co2WeightPerYear(TFlowControlRange FlowControlIndex,
                                                                     TFlowPercentRange FlowPercentIndex) const
{
    return pointResult(TKvsEnergySystemAnalysisValue::savFlowPercent_Co2WeightPerYear,
                       &TKvsEnergySystemAnalysisPointResults::Co2WeightPerYear, FlowControlIndex,
                       FlowPercentIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedOperatingCostPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_SavedOperatingCostPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::SavedOperatingCostPerYear, FlowControlIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedOperatingPowerPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_SavedOperatingPowerPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::SavedOperatingPowerPerYear, FlowControlIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedPowerRequiredMinimum(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_SavedPowerRequiredMinimum,
                      &TKvsEnergySystemAnalysisSlotResults::SavedPowerRequiredMinimum, FlowControlIndex);
}

inline double TKvsEnergySystemAnalysis::FlowControl_SavedUtilityDemandChargePerYear(
    TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_SavedUtilityDemandChargePerYear,
                      &TKvsEnergySystemAnalysisSlotResults::SavedUtilityDemandChargePerYear,
                      FlowControlIndex);
}

inline double TKvsEnergySystemAnalysis::FlowControl_EarnedUtilityDemandChargeRebate(
    TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_EarnedUtilityDemandChargeRebate,
                      &TKvsEnergySystemAnalysisSlotResults::EarnedUtilityDemandChargeRebate,
                      FlowControlIndex);
}

inline double TKvsEnergySystemAnalysis::FlowControl_SavedCostPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_SavedCostPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::SavedCostPerYear, FlowControlIndex);
}

inline double TKvsEnergySystemAnalysis::FlowControl_PaybackTime(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_PaybackTime,
                      &TKvsEnergySystemAnalysisSlotResults::PaybackTime, FlowControlIndex);
}

inline double TKvsEnergySystemAnalysis::FlowControl_Co2WeightPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_Co2WeightPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::Co2WeightPerYear, FlowControlIndex);
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedCo2WeightPerYear(TFlowControlRange FlowControlIndex) const
{
    return slotResult(TKvsEnergySystemAnalysisValue::savFlowControl_SavedCo2WeightPerYear,
                      &TKvsEnergySystemAnalysisSlotResults::SavedCo2WeightPerYear, FlowControlIndex);
}

inline double TKvsEnergySystemAnalysis::EquipmentCost() const
{
    return scalarResult(TKvsEnergySystemAnalysisValue::savEquipmentCost,
                        &TKvsEnergySystemAnalysisParameters::EquipmentCost);
}

inline double TKvsEnergySystemAnalysis::InstallationCost() const
{
    return scalarResult(TKvsEnergySystemAnalysisValue::savInstallationCost,
                        &TKvsEnergySystemAnalysisParameters::InstallationCost);
}

inline double TKvsEnergySystemAnalysis::UtilityMotorPowerRebate() const
{
    return scalarResult(TKvsEnergySystemAnalysisValue::savUtilityMotorPowerRebate,
                        &TKvsEnergySystemAnalysisParameters::UtilityMotorPowerRebate);
}

inline double TKvsEnergySystemAnalysis::Co2WeightPerPower() const
{
    return scalarResult(TKvsEnergySystemAnalysisValue::savCo2WeightPerPower,
                        &TKvsEnergySystemAnalysisParameters::Co2WeightPerPower);
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_SavedOperatingCost(TFlowControlRange FlowControlIndex,
                                                            TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_SavedOperatingCost,
                        &TKvsEnergySystemAnalysisPaybackResults::SavedOperatingCost, FlowControlIndex,
                        PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_EquipmentCost(TFlowControlRange FlowControlIndex,
                                                                     TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_EquipmentCost,
                        &TKvsEnergySystemAnalysisPaybackResults::EquipmentCost, FlowControlIndex,
                        PaybackYearIndex);
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_InstallationCost(TFlowControlRange FlowControlIndex,
                                                          TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_InstallationCost,
                        &TKvsEnergySystemAnalysisPaybackResults::InstallationCost, FlowControlIndex,
                        PaybackYearIndex);
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_SavedUtilityDemandCharge(TFlowControlRange FlowControlIndex,
                                                                  TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_SavedUtilityDemandCharge,
                        &TKvsEnergySystemAnalysisPaybackResults::SavedUtilityDemandCharge, FlowControlIndex,
                        PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_UtilityRebate(TFlowControlRange FlowControlIndex,
                                                                     TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_UtilityRebate,
                        &TKvsEnergySystemAnalysisPaybackResults::UtilityRebate, FlowControlIndex,
                        PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_Expenses(TFlowControlRange FlowControlIndex,
                                                                TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_Expenses,
                        &TKvsEnergySystemAnalysisPaybackResults::Expenses, FlowControlIndex,
                        PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_Savings(TFlowControlRange FlowControlIndex,
                                                               TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_Savings,
                        &TKvsEnergySystemAnalysisPaybackResults::Savings, FlowControlIndex, PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_Payback(TFlowControlRange FlowControlIndex,
                                                               TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_Payback,
                        &TKvsEnergySystemAnalysisPaybackResults::Payback, FlowControlIndex, PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_SavedCost(TFlowControlRange FlowControlIndex,
                                                                 TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_SavedCost,
                        &TKvsEnergySystemAnalysisPaybackResults::SavedCost, FlowControlIndex,
                        PaybackYearIndex);
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_CumulativePayback(TFlowControlRange FlowControlIndex,
                                                           TPaybackYearRange PaybackYearIndex) const
{
    return columnResult(TKvsEnergySystemAnalysisValue::savPaybackPerYear_CumulativePayback,
                        &TKvsEnergySystemAnalysisPaybackResults::CumulativePayback, FlowControlIndex,
                        PaybackYearIndex);
}

inline double TKvsEnergySystemAnalysis::FlowPercent_SavedOperatingPowerPerYearTotal(
    TFlowControlRange FlowControlIndex, TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_SavedOperatingPowerPerYear(FlowControlIndex, FlowPercentIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowPercent_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex,
                                                            TFlowPercentRange FlowPercentIndex) const
{
    return FlowPercent_Co2WeightPerYear(FlowControlIndex, FlowPercentIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedOperatingCostPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedOperatingCostPerYear(FlowControlIndex) * Systems();
}

inline double TKvsEnergySystemAnalysis::FlowControl_SavedOperatingPowerPerYearTotal(
    TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedOperatingPowerPerYear(FlowControlIndex) * Systems();
}

inline double TKvsEnergySystemAnalysis::FlowControl_SavedUtilityDemandChargePerYearTotal(
    TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedUtilityDemandChargePerYear(FlowControlIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedCostPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedCostPerYear(FlowControlIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowControl_Co2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_Co2WeightPerYear(FlowControlIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::FlowControl_SavedCo2WeightPerYearTotal(TFlowControlRange FlowControlIndex) const
{
    return FlowControl_SavedCo2WeightPerYear(FlowControlIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_EquipmentCostTotal(TFlowControlRange FlowControlIndex,
                                                            TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_EquipmentCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_InstallationCostTotal(TFlowControlRange FlowControlIndex,
                                                               TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_InstallationCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_SavedOperatingCostTotal(TFlowControlRange FlowControlIndex,
                                                                 TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_SavedOperatingCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_SavedUtilityDemandChargeTotal(
    TFlowControlRange FlowControlIndex, TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_SavedUtilityDemandCharge(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_SavedCostTotal(TFlowControlRange FlowControlIndex,
                                                        TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_SavedCost(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_UtilityRebateTotal(TFlowControlRange FlowControlIndex,
                                                            TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_UtilityRebate(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_ExpensesTotal(TFlowControlRange FlowControlIndex,
                                                                     TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_Expenses(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double TKvsEnergySystemAnalysis::PaybackPerYear_PaybackTotal(TFlowControlRange FlowControlIndex,
                                                                    TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_Payback(FlowControlIndex, PaybackYearIndex) * Systems();
}

inline double
TKvsEnergySystemAnalysis::PaybackPerYear_CumulativePaybackTotal(TFlowControlRange FlowControlIndex,
                                                                TPaybackYearRange PaybackYearIndex) const
{
    return PaybackPerYear_CumulativePayback(FlowControlIndex, PaybackYearIndex) * Systems();
}
