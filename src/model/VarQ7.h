#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QChar>
#include <QString>

#include "KvsUnitConversion.h" // HpToKw and KwToHp follow the project's calculation variant

class TKvsEnergySystem;
class TKvsEnergyProjectAnalysis;

// Program-wide project state: the one project object, the state variables the windows and the
// project file share, the record types of the older units and the constant tables.
//
// The constant tables and arrays below are 0-based: entry k of a 1-based range is [k - 1].

constexpr int kSystemCountMaximum = 250; // systems of a project
constexpr int kParameterCount = 97;      // numbered parameters
constexpr int kFlowProfileCount = 3;     // duty-cycle profiles (one per application)
constexpr int kFlowPointCount = 10;      // duty points
constexpr int kFileHistoryCount = 4;     // recent project files
constexpr int kMotorFlaRowCount = 27;    // rows of the full-load current table

// The numbers of the parameters that carry a system's inputs.
namespace prmnumber {
enum Prm : uint8_t {
    kHoursPerDay = 1,
    kDaysPerWeek = 2,
    kWeeksPerYear = 3,
    kUtilityRate = 4,
    kAlternateRate = 5,
    kDemandCharge = 6,
    kUtilityRebate = 7,
    kMotorPower = 8,
    kMotorFla = 9,
    kMotorEfficiency = 10,
    kDrivePrice = 12,
    kDemandRebate = 13,
    kInstallationCost = 14,
    kSystems = 15,
    kFirstFlowTime = 16,    // 16..25
    kFirstFlowPercent = 26, // 26..35
    kMinimumHead = 36,
    kHoursPerYear = 37,
    kMotorPowerRebate = 92,
    kDriveMotorEfficiency = 93,
    kTimesRewound = 94,
    kMotorPrice = 95,
    kMotorRpm = 96,
    kLostPerRewind = 97,
};
} // namespace prmnumber

// The flow-control methods, in their stored order.
enum class TVarq7EfficiencyType {
    vetCustom1 = 0,
    vetCustom2 = 1,
    vetInletVane = 2,
    vetNone = 3,
    vetOutletDamper = 4,
    vetThrottlingValve = 5,
    vetVariableSpeedDrive = 6
};

enum class TVarq7EditType { vetEdit = 0, vetComboBox = 1, vetParameter = 2 };

// One parameter definition. StepSize is a scale that fixes the decimals shown, not an increment.
// Within a family of ten parameters only the first row holds limits and scale.
struct TVarq7PrmValue
{
    float DefaultValue = 0.0F;
    float RangeMinimum = 0.0F;
    float RangeMaximum = 0.0F;
    float StepSize = 0.0F;
    const char *Title = ""; // Latin-1 text
};

// Carried in every parameter record; nothing reads or writes it.
struct DESC_REC
{
    int32_t TOTAL = 0;
    std::array<uint8_t, 240> STRARRAY{};
    std::array<uint8_t, 240> ENABLE_A{};
};

// The run-time record of one numbered parameter.
struct PRM_REC
{
    float Default_Value = 0.0F;
    QString Default_Value_Text;
    TVarq7EditType Edit_Type = TVarq7EditType::vetEdit;
    QString Ext;
    uint8_t Help_Type = 0;
    QChar Menu;
    QChar Menu_Sub;
    uint8_t Num = 0;
    uint8_t PrmNum = 0;                // the number in the edit's name
    std::array<float, 3> Range_Step{}; // minimum, maximum, step scale
    QString Title;
    float Value_Index = 0.0F; // the current value
    DESC_REC ValueStr;
};

// The project record: customer, contact and utility data.
struct CustomerInfo_Rec
{
    QString Address;
    float Alternate_Rate = 0.0F; // money per kWh
    QString City;
    QString Company;
    QString Contact;
    QString Country;
    float Demand_Charge = 0.0F; // money per kW (or kVA) and month
    float Demand_Rebate = 0.0F; // money per kW (or kVA) saved
    QString E_Mail;
    QString Fax_Num;
    int32_t Kw_Kva = 0;
    QString Project;
    int32_t Project_Type = 0;
    QString State;
    QString Tel_Area;
    QString Tel_Num;
    QString Title;
    uint16_t Utility_IncentiveRebateInterval = 0;
    float Utility_MotorPowerRebate = 0.0F; // money
    uint16_t Utility_MotorPowerRebateInterval = 0;
    int32_t Utility_MotorPowerRebatePer = 0;
    QString Utility_Name;
    float Utility_Rate = 0.0F;   // money per kWh
    float Utility_Rebate = 0.0F; // money
    QString Zip;
};

struct MotorFlaRow
{
    double horsepowerHp = 0.0;
    double fullLoadCurrentA = 0.0;
};

// Parameter definitions 1..97 ([n - 1]).
extern const std::array<TVarq7PrmValue, kParameterCount> PrmValues;
// Duty-cycle profiles [profile - 1][point - 1]: flow in percent of full flow and share of time in
// percent (the times of a profile add up to 100).
extern const std::array<std::array<uint16_t, kFlowPointCount>, kFlowProfileCount> FlowPercentProfiles;
extern const std::array<std::array<uint16_t, kFlowPointCount>, kFlowProfileCount> FlowTimeProfiles;
extern const std::array<int32_t, kFlowPointCount> DefaultFlowPercentLabels;
extern const std::array<const char *, 1> FlowPercentLabelTexts;
extern const std::array<const char *, 3> FlowControlNoneNames;
extern const std::array<std::array<float, kFlowPointCount>, 3> FixedEfficiencyCurves;
extern const std::array<int32_t, 3> MotorVoltages; // V
// Full-load current of three-phase induction motors at 460 V (NEC Table 430.250), ascending by power.
extern const std::array<MotorFlaRow, kMotorFlaRowCount> MotorFlaTable;

// State variables. The comment gives the value after InitializeGlobals where it is not zero,
// False or empty.
extern TKvsEnergyProjectAnalysis *ProjectAnalysis;           // created; owned by this unit
extern TKvsEnergySystem *WorkSystem;                         // created; the system editor's working copy
extern TKvsEnergySystem *LoadBufferSystem;                   // created; the project reader's scratch system
extern int32_t SystemCount;                                  // defined systems, 0..250
extern int32_t CurrentSystemIndex;                           // 1..250; -1 when none is selected
extern std::array<int32_t, kSystemCountMaximum> SystemOrder; // system numbers in tree order
extern int32_t ProjectType;                                  // 0 single-system, 1 multi-system project
extern bool ProjectActive;
extern bool ProjectModified;
extern bool ExistingProject;
extern bool OptionsFromProject;
extern QString CurrentFileName;
extern CustomerInfo_Rec CustomerInfo;
extern QString CmdLineFile;
extern bool CmdLineFileExists;
extern std::array<QString, kFileHistoryCount> FileHistory;
extern QString ProgramPath; // folder of the executable, no trailing separator
extern QString TempFolder;  // private folder of this run
extern QString MailAttachmentPath;
extern QString MailRecipientAddress;
extern QChar SystemDecimalSeparator;
extern QChar SystemThousandSeparator;
extern bool UseMetricUnits;
extern int32_t CurrencyMode;   // 1: 0 euro, 1 dollar, 2 pound, 3 custom
extern QString CurrencySymbol; // "$"
extern QString CustomCurrency;
extern QString Custom1Title; // "Custom 1"
extern QString Custom2Title; // "Custom 2"
extern bool Custom1Selected;
extern bool Custom2Selected;
extern bool DamperSelected;
extern bool InletVaneSelected;
extern bool ValveSelected;
extern QString CarbonFootprintTitle; // "<None>"
extern bool ShowWelcomeMessage;
extern bool ShowProjectIntroduction;
extern bool AutoPowerUnitSelection;
extern bool DebugLogEnabled;
extern bool FanFormInitialized;
extern bool EditAutoSearchChanged;
extern float MotorPowerOnEnter;
extern float MotorFlaOnEnter;
extern float MotorEfficiencyOnEnter;
extern float DrivePriceOnEnter;    // 0.99
extern int32_t SelectedDriveIndex; // -1: no catalogue row chosen
extern int32_t ReportNumber;
extern std::array<PRM_REC, kParameterCount> Prm; // [n - 1], filled by the parameter store

// Gives every variable above its start value and creates the project (250 system analyses) and
// the two work systems. Running it again starts over with new objects.
void InitializeGlobals();

// Clears one system and loads the default inputs and duty cycle; nothing for nullptr.
void ResetSystem(TKvsEnergySystem *System);

// Typical motor efficiency in percent by motor size; 0 while motor estimates are switched off.
[[nodiscard]] double DefaultMotorEfficiency(double Horsepower);

// Separators of the system's locale for the number key filters; when that locale gives the same
// character for both (or cannot be read), "." and "," are used here and for screen numbers.
void InitializeSeparators();

struct TKvsLocaleSeparators
{
    QChar decimalSeparator;
    QChar thousandSeparator; // QChar() when the locale groups no digits
};
// Where InitializeSeparators reads the system locale's separators (nullopt: it could not be
// read). An empty function restores the default, QLocale::system(). For tests.
void SetSystemSeparatorSource(std::function<std::optional<TKvsLocaleSeparators>()> source);

// A private folder for this run's report and mail files (created on first use, removed at the
// end of the run), without a trailing separator; empty when it cannot be created.
void GetTempFolder(QString &Folder);

// File-dialog filters of project files.
void GetOpenProjectFilter(QString &Filter);
void GetSaveProjectFilter(QString &Filter);

// Code 0: False, nothing shown. Any other code: the warning "File Error." and True.
[[nodiscard]] bool ShowFileError(int32_t Code);
// The same warning for a file that could not be written or read, followed by the file's path and
// the system's reason ("File Error.", a blank line, the path, then "No space left on device").
[[nodiscard]] bool ShowFileError(int32_t Code, const QString &FileName, const QString &Reason);
