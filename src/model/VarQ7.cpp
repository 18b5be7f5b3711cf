/*
 * Holds the program's process-wide model state. This covers constant tables (parameter defaults
 * and limits, flow profiles, the motor current table) and the globals for the open project, files,
 * options and editing. InitializeGlobals resets those globals, then creates the work, project and
 * load-buffer objects, which are owned by a static holder. It also points the unit-conversion and
 * power-unit sources at the project and resets every system of the project to the first flow
 * profile. The object pointers stay null until InitializeGlobals runs. The other helpers set the
 * number separators, build file-dialog filters, report file errors, provide a temporary folder and
 * estimate motor efficiency by power band.
 */
#include "VarQ7.h"

#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsMessages.h"
#include "KvsShared.h"

// ---- Constant tables -----------------------------------------------------------------------------

// Default, minimum, maximum, step scale, title. Rows 17..25, 27..35, 43..51, 53..61, 63..71,
// 73..81 and 83..91 hold their own default only: their family's first row gives limits and scale.
const std::array<TVarq7PrmValue, kParameterCount> PrmValues{{
    {24.0F, 1.0F, 24.0F, 1.0F, ""},                     // 1 operating hours per day
    {7.0F, 1.0F, 7.0F, 1.0F, ""},                       // 2 operating days per week
    {52.0F, 1.0F, 52.0F, 1.0F, ""},                     // 3 operating weeks per year
    {0.1F, 0.0F, 10.0F, 1000.0F, "Cost per kWh"},       // 4 utility rate per kWh
    {0.1F, 0.0F, 10.0F, 1000.0F, ""},                   // 5 alternate (peak) rate per kWh
    {0.0F, 0.0F, 100.0F, 100.0F, ""},                   // 6 demand charge
    {0.0F, 0.0F, 99999.0F, 10.0F, "Utility Rebate"},    // 7 utility incentive rebate (project)
    {20.0F, 0.2F, 5000.0F, 10.0F, ""},                  // 8 motor power, hp or kW
    {4.0F, 0.0F, 2000.0F, 10.0F, ""},                   // 9 motor full-load current, A
    {95.0F, 50.0F, 100.0F, 10.0F, "Efficiency"},        // 10 motor efficiency, %
    {97.0F, 50.0F, 100.0F, 10.0F, ""},                  // 11 drive efficiency, %
    {3000.0F, 0.0F, 1000000.0F, 1.0F, "Drive Cost"},    // 12 drive price
    {0.0F, 0.0F, 100.0F, 100.0F, "Utility Rebate"},     // 13 demand-charge rebate
    {0.0F, 0.0F, 1000000.0F, 1.0F, ""},                 // 14 installation cost
    {1.0F, 1.0F, 100.0F, 1.0F, ""},                     // 15 number of identical systems
    {1.0F, 0.0F, 100.0F, 1.0F, ""},                     // 16 time share of duty point 1, %
    {2.0F, 0.0F, 0.0F, 0.0F, ""},                       // 17
    {9.0F, 0.0F, 0.0F, 0.0F, ""},                       // 18
    {17.0F, 0.0F, 0.0F, 0.0F, ""},                      // 19
    {24.0F, 0.0F, 0.0F, 0.0F, ""},                      // 20
    {17.0F, 0.0F, 0.0F, 0.0F, ""},                      // 21
    {13.0F, 0.0F, 0.0F, 0.0F, ""},                      // 22
    {11.0F, 0.0F, 0.0F, 0.0F, ""},                      // 23
    {6.0F, 0.0F, 0.0F, 0.0F, ""},                       // 24
    {0.0F, 0.0F, 0.0F, 0.0F, ""},                       // 25 time share of duty point 10
    {100.0F, 0.0F, 100.0F, 1.0F, ""},                   // 26 flow of duty point 1, %
    {90.0F, 0.0F, 0.0F, 0.0F, ""},                      // 27
    {80.0F, 0.0F, 0.0F, 0.0F, ""},                      // 28
    {70.0F, 0.0F, 0.0F, 0.0F, ""},                      // 29
    {60.0F, 0.0F, 0.0F, 0.0F, ""},                      // 30
    {50.0F, 0.0F, 0.0F, 0.0F, ""},                      // 31
    {40.0F, 0.0F, 0.0F, 0.0F, ""},                      // 32
    {30.0F, 0.0F, 0.0F, 0.0F, ""},                      // 33
    {20.0F, 0.0F, 0.0F, 0.0F, ""},                      // 34
    {10.0F, 0.0F, 0.0F, 0.0F, ""},                      // 35 flow of duty point 10
    {10.0F, 0.0F, 1000.0F, 10.0F, ""},                  // 36 minimum head
    {8760.0F, 0.0F, 8760.0F, 1.0F, ""},                 // 37 operating hours per year
    {1.0F, 0.0F, 2.0F, 1000.0F, ""},                    // 38 custom CO2 factor
    {0.705F, 0.0F, 2.0F, 1000.0F, ""},                  // 39 CO2 factor, first source
    {0.419F, 0.0F, 2.0F, 1000.0F, ""},                  // 40 CO2 factor, second source
    {0.55F, 0.0F, 2.0F, 1000.0F, ""},                   // 41 CO2 factor, third source
    {1.0F, 0.0F, 1.0F, 10000.0F, ""},                   // 42 outlet damper at 100 % flow
    {0.7683F, 0.0F, 0.0F, 0.0F, ""},                    // 43 .. at 90 %
    {0.5725F, 0.0F, 0.0F, 0.0F, ""},                    // 44
    {0.4098F, 0.0F, 0.0F, 0.0F, ""},                    // 45
    {0.2789F, 0.0F, 0.0F, 0.0F, ""},                    // 46
    {0.1767F, 0.0F, 0.0F, 0.0F, ""},                    // 47
    {0.1012F, 0.0F, 0.0F, 0.0F, ""},                    // 48
    {0.049F, 0.0F, 0.0F, 0.0F, ""},                     // 49
    {0.0179F, 0.0F, 0.0F, 0.0F, ""},                    // 50
    {0.0033F, 0.0F, 0.0F, 0.0F, ""},                    // 51 .. at 10 %
    {1.0F, 0.0F, 1.0F, 10000.0F, ""},                   // 52 inlet vane at 100 % flow
    {0.81F, 0.0F, 0.0F, 0.0F, ""},                      // 53
    {0.64F, 0.0F, 0.0F, 0.0F, ""},                      // 54
    {0.49F, 0.0F, 0.0F, 0.0F, ""},                      // 55
    {0.36F, 0.0F, 0.0F, 0.0F, ""},                      // 56
    {0.25F, 0.0F, 0.0F, 0.0F, ""},                      // 57
    {0.16F, 0.0F, 0.0F, 0.0F, ""},                      // 58
    {0.091F, 0.0F, 0.0F, 0.0F, ""},                     // 59
    {0.04F, 0.0F, 0.0F, 0.0F, ""},                      // 60
    {0.01F, 0.0F, 0.0F, 0.0F, ""},                      // 61
    {1.0F, 0.0F, 1.0F, 10000.0F, ""},                   // 62 throttling valve at 100 % flow
    {0.7683F, 0.0F, 0.0F, 0.0F, ""},                    // 63
    {0.5725F, 0.0F, 0.0F, 0.0F, ""},                    // 64
    {0.4098F, 0.0F, 0.0F, 0.0F, ""},                    // 65
    {0.2789F, 0.0F, 0.0F, 0.0F, ""},                    // 66
    {0.1767F, 0.0F, 0.0F, 0.0F, ""},                    // 67
    {0.1012F, 0.0F, 0.0F, 0.0F, ""},                    // 68
    {0.049F, 0.0F, 0.0F, 0.0F, ""},                     // 69
    {0.0179F, 0.0F, 0.0F, 0.0F, ""},                    // 70
    {0.0033F, 0.0F, 0.0F, 0.0F, ""},                    // 71
    {1.0F, 0.0F, 1.0F, 10000.0F, ""},                   // 72 custom method 1 at 100 % flow
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 73
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 74
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 75
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 76
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 77
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 78
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 79
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 80
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 81
    {1.0F, 0.0F, 1.0F, 10000.0F, ""},                   // 82 custom method 2 at 100 % flow
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 83
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 84
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 85
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 86
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 87
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 88
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 89
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 90
    {1.0F, 0.0F, 0.0F, 0.0F, ""},                       // 91
    {0.0F, 0.0F, 99999.0F, 10.0F, "Utility Incentive"}, // 92 motor power rebate (per system)
    {0.0F, 0.0F, 1.0F, 10.0F, "New Motor Eff."},        // 93 drive-motor efficiency
    {0.0F, 0.0F, 10.0F, 1.0F, ""},                      // 94 times the motor was rewound
    {0.0F, 0.0F, 1000000.0F, 1.0F, "Rewind Cost"},      // 95 motor price
    {0.0F, 0.0F, 3600.0F, 1.0F, ""},                    // 96 motor speed, rpm
    {0.0F, 0.0F, 5.0F, 1.0F, ""},                       // 97 efficiency lost per rewind, %
}};

// One row per profile of the flow percent for points 1 to 10. These match the defaults of
// parameter rows 26 to 35. ResetSystem reads only row 0.
const std::array<std::array<uint16_t, kFlowPointCount>, kFlowProfileCount> FlowPercentProfiles{{
    {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
    {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
    {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
}};

// Time share of each point, matching parameter rows 16 to 25. Each row sums to 100
// (1+2+9+17+24+17+13+11+6+0).
const std::array<std::array<uint16_t, kFlowPointCount>, kFlowProfileCount> FlowTimeProfiles{{
    {1, 2, 9, 17, 24, 17, 13, 11, 6, 0},
    {1, 2, 9, 17, 24, 17, 13, 11, 6, 0},
    {1, 2, 9, 17, 24, 17, 13, 11, 6, 0},
}};

const std::array<int32_t, kFlowPointCount> DefaultFlowPercentLabels{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

const std::array<const char *, 1> FlowPercentLabelTexts{""};

const std::array<const char *, 3> FlowControlNoneNames{"None (Across-the-Line)", "None (Across-the-Line)",
                                                       "None (Across-the-Line)"};

const std::array<std::array<float, kFlowPointCount>, 3> FixedEfficiencyCurves{{
    {1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F},
    {1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F},
    {1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F},
}};

const std::array<int32_t, 3> MotorVoltages{208, 240, 480};

// Pairs ordered by ascending first value, from 0.5 to 500.
const std::array<MotorFlaRow, kMotorFlaRowCount> MotorFlaTable{{
    {0.5, 1.1},     {0.75, 1.6},    {1.0, 2.1},     {1.5, 3.0},     {2.0, 3.4},     {3.0, 4.8},
    {5.0, 7.6},     {7.5, 11.0},    {10.0, 14.0},   {15.0, 21.0},   {20.0, 27.0},   {25.0, 34.0},
    {30.0, 40.0},   {40.0, 52.0},   {50.0, 65.0},   {60.0, 77.0},   {75.0, 96.0},   {100.0, 124.0},
    {125.0, 156.0}, {150.0, 180.0}, {200.0, 240.0}, {250.0, 302.0}, {300.0, 361.0}, {350.0, 414.0},
    {400.0, 477.0}, {450.0, 515.0}, {500.0, 590.0},
}};

// ---- State variables -----------------------------------------------------------------------------

TKvsEnergyProjectAnalysis *ProjectAnalysis = nullptr;
// This and the next two pointers are null until InitializeGlobals, which points them at objects
// held by OwnedObjects.
TKvsEnergySystem *WorkSystem = nullptr;
TKvsEnergySystem *LoadBufferSystem = nullptr;
int32_t SystemCount = 0;
int32_t CurrentSystemIndex = 0;
std::array<int32_t, kSystemCountMaximum> SystemOrder{};
int32_t ProjectType = 0;
bool ProjectActive = false;
bool ProjectModified = false;
bool ExistingProject = false;
bool OptionsFromProject = false;
QString CurrentFileName;
CustomerInfo_Rec CustomerInfo;
QString CmdLineFile;
bool CmdLineFileExists = false;
std::array<QString, kFileHistoryCount> FileHistory;
QString ProgramPath;
QString TempFolder;
QString MailAttachmentPath;
QString MailRecipientAddress;
QChar SystemDecimalSeparator;
QChar SystemThousandSeparator;
bool UseMetricUnits = false;
int32_t CurrencyMode = 0;
QString CurrencySymbol;
QString CustomCurrency;
QString Custom1Title;
QString Custom2Title;
bool Custom1Selected = false;
bool Custom2Selected = false;
bool DamperSelected = false;
bool InletVaneSelected = false;
bool ValveSelected = false;
QString CarbonFootprintTitle;
bool ShowWelcomeMessage = false;
bool ShowProjectIntroduction = false;
bool AutoPowerUnitSelection = false;
bool DebugLogEnabled = false;
bool FanFormInitialized = false;
bool EditAutoSearchChanged = false;
float MotorPowerOnEnter = 0.0F;
float MotorFlaOnEnter = 0.0F;
float MotorEfficiencyOnEnter = 0.0F;
float DrivePriceOnEnter = 0.0F;
int32_t SelectedDriveIndex = 0;
int32_t ReportNumber = 0;
// InitializeGlobals does not reset these records.
std::array<PRM_REC, kParameterCount> Prm;

namespace {

// The Flow_Control value ResetSystem compares against to set the across-the-line flag.
constexpr int kAcrossTheLineFlowType = 4; // "None (Across-the-Line)"
// Feature number checked by DefaultMotorEfficiency.
constexpr uint8_t kMotorEstimateFeature = 23;

// The objects behind the state variables' pointers. They live until the end of the run; the
// pointers are cleared before the objects go, so nothing reaches a destroyed project.
struct OwnedObjects
{
    std::unique_ptr<TKvsEnergySystem> workSystem;
    std::unique_ptr<TKvsEnergyProjectAnalysis> projectAnalysis;
    std::unique_ptr<TKvsEnergySystem> loadBufferSystem;

    // The body runs before the members are destroyed. The members then go in reverse declaration
    // order: load buffer, project analysis, work system.
    ~OwnedObjects()
    {
        ProjectAnalysis = nullptr;
        WorkSystem = nullptr;
        LoadBufferSystem = nullptr;
    }
};

// Constructed on the first call, which is in InitializeGlobals, and destroyed with the other
// statics at program exit.
OwnedObjects &ownedObjects()
{
    static OwnedObjects objects;
    return objects;
}

// Empty until SetSystemSeparatorSource installs a source. InitializeSeparators then falls back to
// the system locale.
std::function<std::optional<TKvsLocaleSeparators>()> &separatorSource()
{
    static std::function<std::optional<TKvsLocaleSeparators>()> source;
    return source;
}

std::optional<TKvsLocaleSeparators> systemLocaleSeparators()
{
    const QLocale locale = QLocale::system();
    // Only the first character of each locale string is kept. A locale with no group separator
    // yields a null QChar, and an empty decimal point yields nullopt.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (decimal.isEmpty()) {
        return std::nullopt;
    }
    return TKvsLocaleSeparators{decimal.front(), group.isEmpty() ? QChar() : group.front()};
}

// Returns the filter by value instead of through BuildFilterText's out parameter.
QString buildFilterText(const QString &description, const QStringList &extensions)
{
    QString filter;
    BuildFilterText(description, extensions, filter);
    return filter;
}

// Created lazily by GetTempFolder. QTemporaryDir removes the folder when this static is destroyed
// at exit.
std::unique_ptr<QTemporaryDir> &temporaryDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

} // namespace

void SetSystemSeparatorSource(std::function<std::optional<TKvsLocaleSeparators>()> source)
{
    separatorSource() = std::move(source);
}

void InitializeSeparators()
{
    // Cleared first, so a source answering nullopt leaves both null. Two null characters are
    // equal, so that case falls into the default pair below.
    SystemDecimalSeparator = QChar();
    SystemThousandSeparator = QChar();
    const auto &source = separatorSource();
    const std::optional<TKvsLocaleSeparators> separators = source ? source() : systemLocaleSeparators();
    if (separators) {
        SystemDecimalSeparator = separators->decimalSeparator;
        SystemThousandSeparator = separators->thousandSeparator;
    }
    // Example: a locale giving ',' for both, or no separators at all, ends as '.' and ','. Only
    // this branch calls SetNumberSeparators; otherwise the number routines keep their locale's own
    // separators.
    if (SystemDecimalSeparator == SystemThousandSeparator) {
        // Numbers cannot be read back when both separators are one character.
        SystemDecimalSeparator = u'.';
        SystemThousandSeparator = u',';
        SetNumberSeparators(SystemDecimalSeparator, SystemThousandSeparator);
    }
}

void GetTempFolder(QString &Folder)
{
    auto &dir = temporaryDir();
    // The folder is created once and later calls get the same path. If creation failed, Folder is
    // empty, and it is not retried because the pointer is already set.
    if (!dir) {
        // Created private to the user (0700) and removed when the run ends.
        dir = std::make_unique<QTemporaryDir>();
    }
    Folder = dir->isValid() ? dir->path() : QString();
}

void GetOpenProjectFilter(QString &Filter)
{
    // Gives "Energy Files (*.VLMProj;*.VLM)|*.VLMProj;*.VLM|".
    Filter =
        buildFilterText(QStringLiteral("Energy Files"), {QStringLiteral("VLMProj"), QStringLiteral("VLM")});
}

void GetSaveProjectFilter(QString &Filter)
{
    // Patterns part is "(*.VLMProj)|*.VLMProj|".
    Filter = buildFilterText(QStringLiteral("%1 Files").arg(QStringLiteral("Velmora")),
                             {QStringLiteral("VLMProj")});
}

bool ShowFileError(int32_t Code)
{
    // Zero means no error: no message and false. Any other code shows one generic warning and
    // returns true, without showing the code.
    if (Code == 0) {
        return false;
    }
    ShowMessageBox(TKvsMessageKind::Warning, QStringLiteral("File Error."), TKvsMessageButtons::Ok);
    return true;
}

bool ShowFileError(int32_t Code, const QString &FileName, const QString &Reason)
{
    if (Code == 0) {
        return false;
    }
    // The file name is shown with the platform's path separators, followed by the reason on its
    // own line.
    ShowMessageBox(TKvsMessageKind::Warning,
                   QStringLiteral("File Error.\n\n%1\n%2").arg(QDir::toNativeSeparators(FileName), Reason),
                   TKvsMessageButtons::Ok);
    return true;
}

double DefaultMotorEfficiency(double Horsepower)
{
    // With the feature disabled, the result is 0.0 rather than an estimate.
    if (IsFeatureDisabled(kMotorEstimateFeature)) {
        return 0.0;
    }
    // Bands checked from the smallest up; a value that compares with none (NaN) takes the first.
    if (std::isnan(Horsepower) || Horsepower <= 5.0) {
        return 87.9;
    }
    // Example: 20 hp is above 15 and at most 40, giving 93.6. Any negative value gives 87.9, and
    // infinity gives 95.8.
    if (Horsepower <= 15.0) {
        return 91.5;
    }
    if (Horsepower <= 40.0) {
        return 93.6;
    }
    if (Horsepower <= 100.0) {
        return 94.5;
    }
    if (Horsepower <= 200.0) {
        return 95.2;
    }
    return 95.8;
}

void ResetSystem(TKvsEnergySystem *System)
{
    if (System == nullptr) {
        return;
    }
    bool cleared = false;
    // Clear reports success through its out flag. On failure the system is left as Clear left it,
    // and no defaults are applied.
    System->Clear(cleared);
    if (!cleared) {
        return;
    }
    System->SetAutoSearchDrive(false);
    System->SetBypass_Required(0);
    System->SetFlow_Control(0);
    // The flag is derived from the Flow_Control value read back, so it agrees with whatever the
    // setter stored.
    System->SetFlow_IsAcrossTheLine(System->Flow_Control() == kAcrossTheLineFlowType);
    System->SetSystems(1);
    System->SetUtility_MotorPowerRebateInterval(1);
    System->SetUtility_MotorPowerRebatePer(0);
    // Points are 1-based while the tables are 0-based. Every system takes profile 0.
    for (int point = 1; point <= kFlowPointCount; ++point) {
        System->SetFlow_Percent(point, FlowPercentProfiles[0][static_cast<size_t>(point) - 1]);
        System->SetFlow_Time(point, FlowTimeProfiles[0][static_cast<size_t>(point) - 1]);
    }
}

void InitializeGlobals()
{
    // Every variable starts over; the parameter records belong to the parameter store.
    SystemOrder.fill(0);
    // Options and paths start over here. The parameter records in Prm are left untouched.
    ProjectType = 0;
    CustomerInfo = CustomerInfo_Rec{};
    FileHistory.fill(QString());
    MailAttachmentPath.clear();
    MailRecipientAddress.clear();
    CustomCurrency.clear();
    Custom1Selected = Custom2Selected = false;
    DamperSelected = InletVaneSelected = ValveSelected = false;
    ShowWelcomeMessage = ShowProjectIntroduction = AutoPowerUnitSelection = false;
    ReportNumber = 0;

    CurrentSystemIndex = 0;
    EditAutoSearchChanged = false;
    DebugLogEnabled = false;
    CarbonFootprintTitle = QStringLiteral("<None>");
    CmdLineFile.clear();

    CurrencySymbol = QStringLiteral("$");
    CurrencyMode = 1;
    Custom1Title = QStringLiteral("Custom 1");
    Custom2Title = QStringLiteral("Custom 2");
    ProjectModified = false;
    SelectedDriveIndex = -1;
    DrivePriceOnEnter = 0.99F;
    CurrentFileName.clear();
    OptionsFromProject = false;
    FanFormInitialized = false;
    UseMetricUnits = false;
    MotorPowerOnEnter = MotorFlaOnEnter = MotorEfficiencyOnEnter = 0.0F;
    SystemCount = 0;

    // Without a QCoreApplication, applicationDirPath is not called and ProgramPath stays empty.
    ProgramPath =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
    ProjectActive = false;
    ExistingProject = false;
    CmdLineFileExists = false;
    // The first call creates the temporary folder; a second InitializeGlobals reuses it.
    GetTempFolder(TempFolder);

    // Runs before any project object exists.
    InitializeSeparators();

    OwnedObjects &objects = ownedObjects();
    // Cleared before the unique_ptrs are replaced, because replacing one on a later call destroys
    // the previous object.
    ProjectAnalysis = nullptr;
    WorkSystem = nullptr;
    LoadBufferSystem = nullptr;
    bool created = false;
    objects.workSystem = std::make_unique<TKvsEnergySystem>(created);
    WorkSystem = objects.workSystem.get();
    objects.projectAnalysis = std::make_unique<TKvsEnergyProjectAnalysis>(created);
    ProjectAnalysis = objects.projectAnalysis.get();
    objects.loadBufferSystem = std::make_unique<TKvsEnergySystem>(created);
    LoadBufferSystem = objects.loadBufferSystem.get();

    // The conversions and the motor power of every system follow the one project's settings.
    SetCompatibilityModeSource([] {
        return ProjectAnalysis != nullptr ? ProjectAnalysis->CompatibilityMode()
                                          : TKvsCompatibilityMode::bcmKorvane;
    });
    SetPowerKwSelectedSource(
        [] { return ProjectAnalysis != nullptr && ProjectAnalysis->Power_Kw_Selected(); });

    // Systems are numbered 1 to kSystemCountMaximum. ResetSystem skips any index for which the
    // project returns null. ProjectAnalysis is non-null here because it was set just above.
    for (int32_t index = 1; index <= kSystemCountMaximum; ++index) {
        ResetSystem(ProjectAnalysis->GetSystemAnalysis(index));
    }

    ProjectAnalysis->SetCarbon_Foot_Print_Selection(0);
    ProjectAnalysis->SetCfp_Lbs(1.0);
    // After this, HpToKw and KwToHp use kind 4 through the source installed above.
    ProjectAnalysis->SetCompatibilityMode(TKvsCompatibilityMode::bcmKorvane);
    // Sets entry 7 to 1.0 for applications 1 to 3 at every flow point.
    for (int32_t application = 1; application <= 3; ++application) {
        for (int point = 1; point <= kFlowPointCount; ++point) {
            ProjectAnalysis->SetApplicationEfficiency(application, 7, point, 1.0);
        }
    }
    ProjectAnalysis->SetKva_Conversion(0.98);
    ProjectAnalysis->SetL3s(true);
    ProjectAnalysis->SetPower_Kw_Selected(false);
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(1);
}
