/*
 * Tests the global program state built by InitializeGlobals and the helpers beside it. This covers
 * the defaults of all 250 system analyses and of the project, the restoring of every start value
 * on a repeated call, ResetSystem, and motor power reported in hp or kW under the project variant.
 * It also covers band-based default motor efficiency under feature bit 23, the choice of decimal
 * and thousand separators, the file-error warning, project file filters, the temporary folder and
 * the motor full-load-current table. GlobalState calls InitializeGlobals before each test, so its
 * tests may change globals freely, and its FakeMessageService fails a test on any message.
 * Separators restores the number locale and separator source in TearDown.
 */
#include <cmath>
#include <functional>
#include <ostream>
#include <optional>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "FakeMessageService.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsShared.h"
#include "VarQ7.h"

namespace {

using testsupport::PrintTo;

// The default duty cycle of every profile: flow 100, 90 .. 10 % with these shares of time.
constexpr std::array<uint16_t, 10> kDefaultFlow{100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
// The ten shares add up to 100 (1+2+9+17+24+17+13+11+6+0), which expectDefaultSystem checks as a
// sum as well as point by point.
constexpr std::array<uint16_t, 10> kDefaultTime{1, 2, 9, 17, 24, 17, 13, 11, 6, 0};

// Points are numbered 1 to 10, so each is read from the arrays at point - 1, and peak selection
// must be off at every point.
void expectDefaultSystem(const TKvsEnergySystem &system)
{
    int timeSum = 0;
    for (int point = 1; point <= 10; ++point) {
        EXPECT_EQ(system.Flow_Percent(point), kDefaultFlow[static_cast<size_t>(point) - 1]) << point;
        EXPECT_EQ(system.Flow_Time(point), kDefaultTime[static_cast<size_t>(point) - 1]) << point;
        EXPECT_FALSE(system.Peak_Select(point)) << point;
        timeSum += system.Flow_Time(point);
    }
    EXPECT_EQ(timeSum, 100);
    EXPECT_EQ(system.Systems(), 1);
    EXPECT_EQ(system.Flow_Control(), 0);
    EXPECT_FALSE(system.Flow_IsAcrossTheLine());
    EXPECT_EQ(system.Bypass_Required(), 0);
    EXPECT_EQ(system.Utility_MotorPowerRebateInterval(), 1);
    EXPECT_EQ(system.Utility_MotorPowerRebatePer(), 0);
    EXPECT_FLOAT_EQ(system.Mtr_Hp(), 0.0F);
    EXPECT_FLOAT_EQ(system.Utility_Rate(), 0.0F);
}

class GlobalState : public ::testing::Test
{
protected:
    // Reinitializing before each test gives every TEST_F the start values, whatever an earlier
    // test changed.
    void SetUp() override { InitializeGlobals(); }
    FakeMessageService messages; // any message fails the test
};

TEST_F(GlobalState, StartsWithNoSystemsAndDefaultInputsEverywhere)
{
    EXPECT_EQ(SystemCount, 0);
    EXPECT_EQ(CurrentSystemIndex, 0);
    EXPECT_FALSE(ProjectActive);
    EXPECT_FALSE(ProjectModified);
    EXPECT_EQ(SelectedDriveIndex, -1);
    EXPECT_FLOAT_EQ(DrivePriceOnEnter, 0.99F);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("$"));
    EXPECT_EQ(CarbonFootprintTitle, QStringLiteral("<None>"));
    ASSERT_NE(ProjectAnalysis, nullptr);
    ASSERT_NE(WorkSystem, nullptr);
    ASSERT_NE(LoadBufferSystem, nullptr);
    // Analyses are reached by a 1-based index from 1 to 250; each must exist and hold the default
    // duty cycle.
    for (int index = 1; index <= 250; ++index) {
        SCOPED_TRACE(index);
        const TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(index);
        ASSERT_NE(system, nullptr);
        expectDefaultSystem(*system);
    }
}

TEST_F(GlobalState, StartsTheProjectWithItsDefaultSettings)
{
    EXPECT_EQ(ProjectAnalysis->CompatibilityMode(), TKvsCompatibilityMode::bcmKorvane);
    EXPECT_DOUBLE_EQ(ProjectAnalysis->Kva_Conversion(), 0.98);
    EXPECT_TRUE(ProjectAnalysis->L3s());
    EXPECT_FALSE(ProjectAnalysis->Power_Kw_Selected());
    EXPECT_EQ(ProjectAnalysis->Utility_IncentiveRebateInterval(), 1);
    EXPECT_EQ(ProjectAnalysis->Carbon_Foot_Print_Selection(), 0);
    EXPECT_DOUBLE_EQ(ProjectAnalysis->Cfp_Lbs(), 1.0);
    EXPECT_DOUBLE_EQ(ProjectAnalysis->Cfp_Lbs1(), 0.0); // the program setup loads the source factors
    for (int application = 1; application <= 3; ++application) {
        for (int point = 1; point <= 10; ++point) {
            SCOPED_TRACE(application * 100 + point);
            // Only the across-the-line slot is filled at start; the program setup fills the rest.
            EXPECT_DOUBLE_EQ(ProjectAnalysis->GetApplicationEfficiency(application, 7, point), 1.0);
            // Slots 1 and 3 are sampled as slots that start at zero.
            EXPECT_DOUBLE_EQ(ProjectAnalysis->GetApplicationEfficiency(application, 1, point), 0.0);
            EXPECT_DOUBLE_EQ(ProjectAnalysis->GetApplicationEfficiency(application, 3, point), 0.0);
        }
    }
}

TEST_F(GlobalState, StartsOverWhenInitializedAgain)
{
    // Every value is moved off its start value first so the second InitializeGlobals call has
    // something to undo; the system count of analysis 3 and the L3s flag show that the analyses
    // are rebuilt too.
    SystemCount = 5;
    ProjectModified = true;
    CurrencySymbol = QStringLiteral("EUR");
    FileHistory[0] = QStringLiteral("old.VLMProj");
    ProjectAnalysis->GetSystemAnalysis(3)->SetSystems(9);
    ProjectAnalysis->SetL3s(false);

    InitializeGlobals();

    EXPECT_EQ(SystemCount, 0);
    EXPECT_FALSE(ProjectModified);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("$"));
    EXPECT_TRUE(FileHistory[0].isEmpty());
    EXPECT_EQ(ProjectAnalysis->GetSystemAnalysis(3)->Systems(), 1);
    EXPECT_TRUE(ProjectAnalysis->L3s());
}

// spoil must make holdsStartValue false, or the row would prove nothing about the
// reinitialization.
struct StartValueCase
{
    const char *name;
    std::function<void()> spoil; // leaves the variable off its start value
    std::function<bool()> holdsStartValue;
};

// Each variable with its value after start-up (zero, False or empty unless the start table
// names another value).
std::vector<StartValueCase> startValueCases()
{
    return {
        {"SystemCount", [] { SystemCount = 4; }, [] { return SystemCount == 0; }},
        {"CurrentSystemIndex", [] { CurrentSystemIndex = 3; }, [] { return CurrentSystemIndex == 0; }},
        {"ProjectActive", [] { ProjectActive = true; }, [] { return !ProjectActive; }},
        {"ProjectModified", [] { ProjectModified = true; }, [] { return !ProjectModified; }},
        {"ExistingProject", [] { ExistingProject = true; }, [] { return !ExistingProject; }},
        {"OptionsFromProject", [] { OptionsFromProject = true; }, [] { return !OptionsFromProject; }},
        {"CurrentFileName", [] { CurrentFileName = QStringLiteral("a.VLMProj"); },
         [] { return CurrentFileName.isEmpty(); }},
        {"CmdLineFile", [] { CmdLineFile = QStringLiteral("b.VLMProj"); },
         [] { return CmdLineFile.isEmpty(); }},
        {"CmdLineFileExists", [] { CmdLineFileExists = true; }, [] { return !CmdLineFileExists; }},
        {"UseMetricUnits", [] { UseMetricUnits = true; }, [] { return !UseMetricUnits; }},
        // 1 is the dollar, shown as "$".
        {"CurrencyMode", [] { CurrencyMode = 0; }, [] { return CurrencyMode == 1; }},
        {"CurrencySymbol", [] { CurrencySymbol = QStringLiteral("EUR"); },
         [] { return CurrencySymbol == QStringLiteral("$"); }},
        {"Custom1Title", [] { Custom1Title = QStringLiteral("Mine"); },
         [] { return Custom1Title == QStringLiteral("Custom 1"); }},
        {"Custom2Title", [] { Custom2Title = QStringLiteral("Mine"); },
         [] { return Custom2Title == QStringLiteral("Custom 2"); }},
        {"CarbonFootprintTitle", [] { CarbonFootprintTitle = QStringLiteral("Coal"); },
         [] { return CarbonFootprintTitle == QStringLiteral("<None>"); }},
        {"DebugLogEnabled", [] { DebugLogEnabled = true; }, [] { return !DebugLogEnabled; }},
        {"FanFormInitialized", [] { FanFormInitialized = true; }, [] { return !FanFormInitialized; }},
        {"EditAutoSearchChanged", [] { EditAutoSearchChanged = true; },
         [] { return !EditAutoSearchChanged; }},
        {"MotorPowerOnEnter", [] { MotorPowerOnEnter = 5.0F; }, [] { return MotorPowerOnEnter == 0.0F; }},
        {"MotorFlaOnEnter", [] { MotorFlaOnEnter = 5.0F; }, [] { return MotorFlaOnEnter == 0.0F; }},
        {"MotorEfficiencyOnEnter", [] { MotorEfficiencyOnEnter = 5.0F; },
         [] { return MotorEfficiencyOnEnter == 0.0F; }},
        {"DrivePriceOnEnter", [] { DrivePriceOnEnter = 5.0F; }, [] { return DrivePriceOnEnter == 0.99F; }},
        // -1: no row of the drive catalogue is chosen.
        {"SelectedDriveIndex", [] { SelectedDriveIndex = 2; }, [] { return SelectedDriveIndex == -1; }},
        {"TempFolder", [] { TempFolder.clear(); },
         [] {
             QString folder;
             // The start value of TempFolder is the folder GetTempFolder reports, which the
             // TempFolder test shows is the same at every call in one run.
             GetTempFolder(folder);
             return !TempFolder.isEmpty() && TempFolder == folder;
         }},
        {"SystemDecimalSeparator", [] { SystemDecimalSeparator = QChar(); },
         [] { return !SystemDecimalSeparator.isNull(); }},
    };
}

TEST_F(GlobalState, InitializingAgainRestoresEveryStartValue)
{
    // Rows run one after another on one fixture; the InitializeGlobals call in each row also
    // undoes that row's change before the next row spoils its own variable.
    for (const StartValueCase &c : startValueCases()) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // ASSERT ends the loop at once when a spoil leaves the value unchanged, because the EXPECT
        // after reinitializing would then pass without testing anything.
        ASSERT_FALSE(c.holdsStartValue()) << "the row must leave the start value";
        InitializeGlobals();
        EXPECT_TRUE(c.holdsStartValue());
    }
}

TEST_F(GlobalState, ResetSystemRestoresTheDefaultsOfAChangedSystem)
{
    // Every field that expectDefaultSystem checks, plus AutoSearchDrive, is changed first so the
    // reset is visible on each of them.
    TKvsEnergySystem &system = *WorkSystem;
    system.SetMtr_Hp(40.0F);
    system.SetUtility_Rate(0.12F);
    system.SetFlow_Control(4);
    system.SetFlow_IsAcrossTheLine(true);
    system.SetSystems(7);
    system.SetFlow_Percent(3, 55);
    system.SetFlow_Time(3, 33);
    system.SetPeak_Select(2, true);
    system.SetAutoSearchDrive(true);

    ResetSystem(&system);

    expectDefaultSystem(system);
    EXPECT_FALSE(system.AutoSearchDrive());
    ResetSystem(nullptr); // nothing to reset, nothing happens
}

TEST_F(GlobalState, ConversionsAndMotorPowerFollowTheProject)
{
    // 100 hp is 74.57 kW with 0.7457 kW/hp and 74.6 kW with 0.746 kW/hp.
    EXPECT_NEAR(HpToKw(100.0), 74.57, 1e-9);
    // The variant is read from ProjectAnalysis at each call, so switching it changes the next
    // conversion; it is switched back because the motor power checks below rely on 0.7457.
    ProjectAnalysis->SetCompatibilityMode(TKvsCompatibilityMode::bcmDravell);
    EXPECT_NEAR(HpToKw(100.0), 74.6, 1e-9);
    EXPECT_NEAR(KwToHp(74.6), 100.0, 1e-9);
    ProjectAnalysis->SetCompatibilityMode(TKvsCompatibilityMode::bcmKorvane);

    // 20 hp x 0.7457 = 14.914 kW, read back when the project enters power in kW.
    WorkSystem->SetMtr_Hp(20.0F);
    // Mtr_Hp is stored as a float, hence the looser 1e-5 tolerance; with kW entry off the value
    // comes back in hp unchanged.
    EXPECT_NEAR(WorkSystem->Motor_Power(), 20.0, 1e-5);
    ProjectAnalysis->SetPower_Kw_Selected(true);
    EXPECT_NEAR(WorkSystem->Motor_Power(), 14.914, 1e-5);
    // Back to hp entry, the state the test started from.
    ProjectAnalysis->SetPower_Kw_Selected(false);
}

struct EfficiencyCase
{
    double horsepower;
    double percent;
};

// Only the horsepower is printed, so each parameter case is identified by its power in the test
// output.
void PrintTo(const EfficiencyCase &c, std::ostream *os)
{
    *os << c.horsepower << " hp";
}

class MotorEfficiency : public ::testing::TestWithParam<EfficiencyCase>
{
};

TEST_P(MotorEfficiency, FollowsThePowerBandsWhileEstimatesAreOn)
{
    // Starting from the current feature set changes only bit 23; with it cleared the efficiency
    // comes from the bands, and with it set, as in MotorEfficiencyOff, the function returns 0.
    TKvsFeatureSet set = currentFeatureSet();
    set.reset(23);
    const KvsFeatureSetOverride estimatesOn(set);
    // For example 5.01 hp lies just above the 5 hp limit and so reads 91.5, and 40.5 hp reads
    // 94.5.
    EXPECT_DOUBLE_EQ(DefaultMotorEfficiency(GetParam().horsepower), GetParam().percent)
        << GetParam().horsepower;
}

// Bands: up to 5 hp 87.9 %, 15 hp 91.5 %, 40 hp 93.6 %, 100 hp 94.5 %, 200 hp 95.2 %, above 95.8 %;
// each limit belongs to its band. A value below every band (or NaN) takes the first.
INSTANTIATE_TEST_SUITE_P(Table, MotorEfficiency,
                         ::testing::Values(EfficiencyCase{5.0, 87.9}, EfficiencyCase{5.01, 91.5},
                                           EfficiencyCase{15.0, 91.5}, EfficiencyCase{40.0, 93.6},
                                           EfficiencyCase{40.5, 94.5}, EfficiencyCase{100.0, 94.5},
                                           EfficiencyCase{200.0, 95.2}, EfficiencyCase{201.0, 95.8},
                                           EfficiencyCase{-3.0, 87.9}, EfficiencyCase{std::nan(""), 87.9}));

TEST(MotorEfficiencyOff, IsZeroWhileEstimatesAreOff)
{
    TKvsFeatureSet set = currentFeatureSet();
    set.set(23);
    const KvsFeatureSetOverride estimatesOff(set);
    for (const double hp : {1.0, 50.0, 600.0}) {
        EXPECT_DOUBLE_EQ(DefaultMotorEfficiency(hp), 0.0) << hp;
    }
}

struct SeparatorCase
{
    const char *name;
    std::optional<TKvsLocaleSeparators> system;
    QChar decimal;
    QChar thousand;
    const char *screenText; // FloatToText of 1234.5 with 2 decimals in the locale form afterwards
};

class Separators : public ::testing::TestWithParam<SeparatorCase>
{
protected:
    // The previous locale is saved before switching to German so TearDown can restore it; the
    // expected screen texts are written for this German locale.
    void SetUp() override
    {
        m_previous = NumberLocale();
        SetNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // Clearing the source returns later tests to the real system lookup before the saved
        // locale comes back.
        SetSystemSeparatorSource(nullptr);
        SetNumberLocale(m_previous);
    }

private:
    QLocale m_previous;
};

TEST_P(Separators, TakeTheSystemLocaleUnlessBothAreOneCharacter)
{
    const SeparatorCase &c = GetParam();
    // The row's separators are returned as the system's, or nullopt stands for a locale that could
    // not be read.
    SetSystemSeparatorSource([&c] { return c.system; });
    // Coinciding or unreadable separators are replaced by "." and ","; a "." decimal with a null
    // thousand separator is kept as it is. Only in the replaced cases does FloatToText of 1234.5
    // give "1,234.50" instead of the German "1.234,50".
    InitializeSeparators();
    EXPECT_EQ(SystemDecimalSeparator, c.decimal) << c.name;
    EXPECT_EQ(SystemThousandSeparator, c.thousand) << c.name;
    EXPECT_EQ(FloatToText(0, 2, kNumberLocale, 1234.5), QString::fromLatin1(c.screenText)) << c.name;
}

// The screen numbers use the German locale set by the fixture ("1.234,50") unless the separators
// had to be replaced by "." and ",".
INSTANTIATE_TEST_SUITE_P(
    Table, Separators,
    ::testing::Values(SeparatorCase{"German", TKvsLocaleSeparators{u',', u'.'}, u',', u'.', "1.234,50"},
                      SeparatorCase{"English", TKvsLocaleSeparators{u'.', u','}, u'.', u',', "1.234,50"},
                      SeparatorCase{"NoGrouping", TKvsLocaleSeparators{u'.', QChar()}, u'.', QChar(),
                                    "1.234,50"},
                      SeparatorCase{"Coinciding", TKvsLocaleSeparators{u',', u','}, u'.', u',', "1,234.50"},
                      SeparatorCase{"Unreadable", std::nullopt, u'.', u',', "1,234.50"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileError, ShowsTheWarningForEveryCodeButZero)
{
    struct Row
    {
        int32_t code;
        bool shown;
    };
    // Any code other than 0, negatives included, shows the warning, and the return value tells
    // whether it was shown.
    for (const Row row : {Row{0, false}, Row{2, true}, Row{-1, true}, Row{103, true}}) {
        SCOPED_TRACE(row.code);
        // A new fake for each row, so an expectation set for one row cannot carry over into the
        // next.
        FakeMessageService messages;
        if (row.shown) {
            messages.expectMessage(TKvsMessageKind::Warning, QStringLiteral("File Error."),
                                   TKvsMessageButtons::Ok, TKvsMessageAnswer::Ok);
        }
        EXPECT_EQ(ShowFileError(row.code), row.shown);
    }
}

TEST(ProjectFilter, NamesTheProjectExtensions)
{
    QString open;
    QString save;
    GetOpenProjectFilter(open);
    GetSaveProjectFilter(save);
    // Each entry is a description and a pattern list, each followed by "|"; the open filter
    // accepts both extensions, the save filter only .VLMProj.
    EXPECT_EQ(open, QStringLiteral("Energy Files (*.VLMProj;*.VLM)|*.VLMProj;*.VLM|"));
    EXPECT_EQ(save, QStringLiteral("Velmora Files (*.VLMProj)|*.VLMProj|"));
}

TEST(TempFolder, IsOnePrivateFolderPerRun)
{
    QString first;
    QString second;
    GetTempFolder(first);
    GetTempFolder(second);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.endsWith(u'/'));
    const QFileInfo info(first);
    EXPECT_TRUE(info.isDir());
    // Any group or other permission bit on the folder leaves the masked value non-empty and fails
    // the test, so only the owner has access.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFile::Permissions());
}

TEST(MotorFlaTableRows, RiseWithPowerAndGiveTheEstimatesOfTheMotorDataPage)
{
    // Starting at 1 compares each row with the one before it, so both power and current must rise
    // strictly down the table.
    for (size_t row = 1; row < MotorFlaTable.size(); ++row) {
        EXPECT_GT(MotorFlaTable[row].horsepowerHp, MotorFlaTable[row - 1].horsepowerHp) << row;
        EXPECT_GT(MotorFlaTable[row].fullLoadCurrentA, MotorFlaTable[row - 1].fullLoadCurrentA) << row;
    }
    EXPECT_DOUBLE_EQ(MotorFlaTable.front().horsepowerHp, 0.5);
    EXPECT_DOUBLE_EQ(MotorFlaTable.front().fullLoadCurrentA, 1.1);
    EXPECT_DOUBLE_EQ(MotorFlaTable.back().horsepowerHp, 500.0);
    EXPECT_DOUBLE_EQ(MotorFlaTable.back().fullLoadCurrentA, 590.0);
    // 10 hp draws 14.0 A at 460 V; 12 hp reads 17.4 A off the line through the 15 hp and 20 hp
    // rows: 21 + (12 - 15) x (27 - 21) / 5.
    const auto row = [](double hp) {
        // The lambda returns the first row at or above the requested power, so 10 hp finds its own
        // row and 12 hp finds the 15 hp row; nullptr means the power lies above every row.
        for (const MotorFlaRow &r : MotorFlaTable) {
            if (r.horsepowerHp >= hp) {
                return &r;
            }
        }
        return static_cast<const MotorFlaRow *>(nullptr);
    };
    ASSERT_NE(row(10.0), nullptr);
    EXPECT_DOUBLE_EQ(row(10.0)->fullLoadCurrentA, 14.0);
    const MotorFlaRow *at15 = row(12.0);
    ASSERT_NE(at15, nullptr);
    // The row after the 15 hp row is the 20 hp row, and the line through both is evaluated at 12
    // hp: -3 x 6 / 5 = -3.6, plus 21 A gives 17.4 A.
    const MotorFlaRow *at20 = at15 + 1;
    const double amperes = (12.0 - at15->horsepowerHp) * (at20->fullLoadCurrentA - at15->fullLoadCurrentA) /
                               (at20->horsepowerHp - at15->horsepowerHp) +
                           at15->fullLoadCurrentA;
    EXPECT_NEAR(amperes, 17.4, 1e-9);
}

} // namespace
