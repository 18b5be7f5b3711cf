// A project written and read back is the same project: a property over seeded random projects.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include <QDir>

#include "FileQ7Test.h"
#include "KvsCodepage.h"
#include "ProjectSnapshot.h"
#include "VariedProject.h"

namespace {

using testsupport::PrintTo;

using fileq7test::FakeEditor;
using fileq7test::ProjectFileTest;

// Every input of a system as text, Singles with all their digits, so that a failing comparison
// shows the field that changed.
QString describe(const TKvsEnergySystem &s)
{
    auto f = [](float v) { return QString::number(v, 'g', 9); };
    QStringList p;
    p << QStringLiteral("alt=") + f(s.Alternate_Rate())
      << QStringLiteral("app=") + s.Application_Description()
      << QStringLiteral("atp=%1").arg(s.Application_Type())
      << QStringLiteral("asc=%1").arg(s.AutoSearchChanged())
      << QStringLiteral("asd=%1").arg(s.AutoSearchDrive())
      << QStringLiteral("byr=%1").arg(s.Bypass_Required()) << QStringLiteral("cat=") + s.Catalog_Number()
      << QStringLiteral("dpw=%1").arg(s.Days_PerWeek()) << QStringLiteral("dch=") + f(s.Demand_Charge())
      << QStringLiteral("dmr=") + f(s.Demand_Rebate())
      << QStringLiteral("dme=") + f(s.Drive_MotorEfficiency())
      << QStringLiteral("spr=") + f(s.Drive_Sell_Price()) << QStringLiteral("fla=") + f(s.Fla())
      << QStringLiteral("flw=%1").arg(s.Flow_Control())
      << QStringLiteral("atl=%1").arg(s.Flow_IsAcrossTheLine()) << QStringLiteral("head=") + f(s.Head())
      << QStringLiteral("hpd=%1").arg(s.Hours_PerDay()) << QStringLiteral("hpy=%1").arg(s.Hours_PerYear())
      << QStringLiteral("hsl=%1").arg(s.HoursSelect()) << QStringLiteral("inc=") + f(s.Installation_Cost())
      << QStringLiteral("kva=%1").arg(s.Kw_Kva())
      << QStringLiteral("mel=") + f(s.Motor_EfficiencyLostPerRewind())
      << QStringLiteral("mnr=") + f(s.Motor_NumberOfTimesRewound())
      << QStringLiteral("mpr=") + f(s.Motor_Price()) << QStringLiteral("rpm=%1").arg(s.Motor_Rpm())
      << QStringLiteral("mef=") + f(s.Mtr_Eff()) << QStringLiteral("hp=") + f(s.Mtr_Hp())
      << QStringLiteral("kw=") + f(s.Mtr_Kw()) << QStringLiteral("nsy=%1").arg(s.Systems())
      << QStringLiteral("umr=") + f(s.Utility_MotorPowerRebate())
      << QStringLiteral("umi=%1").arg(s.Utility_MotorPowerRebateInterval())
      << QStringLiteral("urp=%1").arg(s.Utility_MotorPowerRebatePer())
      << QStringLiteral("unm=") + s.Utility_Name() << QStringLiteral("urt=") + f(s.Utility_Rate())
      << QStringLiteral("mvl=%1").arg(s.Voltage()) << QStringLiteral("wpy=%1").arg(s.Weeks_PerYear());
    for (int point = 1; point <= 10; ++point) {
        p << QStringLiteral("p%1=%2/%3/%4/%5")
                 .arg(point)
                 .arg(s.Flow_Percent(point))
                 .arg(s.Flow_PercentLabel(point))
                 .arg(s.Flow_Time(point))
                 .arg(s.Peak_Select(point));
    }
    return p.join(u' ');
}

// The utility values travel in the items only: a project without systems has none to give back.
QString describe(const FileQ7EditorFields &e, bool withUtility)
{
    QStringList p{e.ProjectName, e.ContactFor, e.CompanyFor,  e.TitleFor, e.AddressFor, e.CityFor, e.StateFor,
                  e.ZipFor,      e.CountryFor, e.AreaCodeFor, e.TelFor,   e.FaxFor,     e.EmailFor};
    if (withUtility) {
        p << QString::number(e.KvaKwIndex) << QString::number(e.Incentive02Checked) << e.UtilityName
          << QString::number(e.UtilityRate, 'g', 9) << QString::number(e.AlternateRate, 'g', 9)
          << QString::number(e.DemandCharge, 'g', 9) << QString::number(e.UtilityRebate, 'g', 9);
    }
    return p.join(u'|');
}

// The project-wide options the file carries, as the program holds them.
QString describeOptions()
{
    QStringList p{QString::number(CurrencyMode),
                  CustomCurrency,
                  QString::number(UseMetricUnits),
                  QString::number(ProjectAnalysis->Power_Kw_Selected()),
                  QString::number(ProjectAnalysis->Carbon_Foot_Print_Selection()),
                  CarbonFootprintTitle,
                  Custom1Title,
                  Custom2Title,
                  QString::number(Custom1Selected),
                  QString::number(Custom2Selected),
                  QString::number(ProjectType)};
    for (uint8_t n : {uint8_t{11}, uint8_t{38}, uint8_t{39}, uint8_t{40}, uint8_t{41}})
        p << QString::number(GetPrmValue(n), 'g', 9);
    for (uint8_t n = 42; n <= 91; ++n)
        p << QString::number(GetPrmValue(n), 'g', 9);
    return p.join(u'|');
}

// Values as the editor makes them: whole units of the parameter's decimals within its limits.
class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool flag() { return integer(0, 1) == 1; }
    float number(double low, double high, int decimals)
    {
        const double scale = std::pow(10.0, decimals);
        return static_cast<float>(integer(static_cast<int>(low * scale), static_cast<int>(high * scale)) /
                                  scale);
    }
    // No blanks at the ends (the reader trims them), none of the file's structure characters.
    QString text(int maxLength, bool mayBeEmpty = true)
    {
        static const QString kCharacters =
            QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                           ".-&/()#'@+:\u00e9\u00fc\u00df\u00c4\u20ac");
        const int length = integer(mayBeEmpty ? 0 : 1, maxLength);
        QString s;
        for (int i = 0; i < length; ++i)
            s.append(kCharacters.at(integer(0, static_cast<int>(kCharacters.size()) - 1)));
        s = s.trimmed();
        return s.isEmpty() && !mayBeEmpty ? QStringLiteral("x") : s;
    }
    std::mt19937 &engine() { return m_random; }

private:
    std::mt19937 m_random;
};

class RoundTrip : public ProjectFileTest, public ::testing::WithParamInterface<int>
{
protected:
    RoundTrip() : ProjectFileTest(fileq7test::everyFeatureOn()) {}

    void generateProject(Generator &g, int count)
    {
        editor.fields = FileQ7EditorFields{.ProjectName = g.text(30),
                                           .ContactFor = g.text(20),
                                           .CompanyFor = g.text(20),
                                           .TitleFor = g.text(20),
                                           .AddressFor = g.text(30),
                                           .CityFor = g.text(15),
                                           .StateFor = g.text(5),
                                           .ZipFor = g.text(8),
                                           .CountryFor = g.text(10),
                                           .AreaCodeFor = g.text(4),
                                           .TelFor = g.text(10),
                                           .FaxFor = g.text(10),
                                           .EmailFor = g.text(20),
                                           .KvaKwIndex = g.integer(0, 1),
                                           .Incentive02Checked = g.flag(),
                                           .UtilityName = g.text(20),
                                           .UtilityRate = g.number(0, 10, 3),
                                           .AlternateRate = g.number(0, 10, 3),
                                           .DemandCharge = g.number(0, 100, 2),
                                           .UtilityRebate = g.number(0, 99999, 1)};
        ProjectAnalysis->SetPower_Kw_Selected(g.flag());
        CurrencyMode = g.integer(0, 3);
        CustomCurrency = g.text(4);
        UseMetricUnits = g.flag();
        ProjectAnalysis->SetCarbon_Foot_Print_Selection(g.integer(0, 3));
        CarbonFootprintTitle = g.text(20, false);
        Custom1Title = g.text(20, false);
        Custom2Title = g.text(20, false);
        Custom1Selected = g.flag();
        Custom2Selected = g.flag();
        ProjectType = count > 1 ? 1 : g.integer(0, 1);
        SetPrmValue(11, false, g.number(50, 100, 1));
        for (uint8_t n = 38; n <= 41; ++n)
            SetPrmValue(n, false, g.number(0, 2, 3));
        for (uint8_t n = 42; n <= 91; ++n)
            SetPrmValue(n, false, g.number(0, 1, 4));

        originals.clear();
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            originals.push_back(std::make_unique<TKvsEnergySystem>(ok));
            ASSERT_TRUE(ok);
            generateSystem(g, *originals.back());
        }
        editor.order.resize(static_cast<size_t>(count));
        std::iota(editor.order.begin(), editor.order.end(), 1);
        std::shuffle(editor.order.begin(), editor.order.end(), g.engine());
        SystemCount = count;
        for (int i = 1; i <= count; ++i) {
            bool ok = false;
            system(i).Clone(ok, originals[static_cast<size_t>(i - 1)].get());
            ASSERT_TRUE(ok);
        }
    }

    void generateSystem(Generator &g, TKvsEnergySystem &s)
    {
        s.SetApplication_Description(g.text(25));
        s.SetApplication_Type(g.integer(0, 2));
        s.SetBypass_Required(static_cast<uint16_t>(g.integer(0, 1)));
        s.SetCatalog_Number(g.text(10));
        s.SetInstallation_Cost(g.number(0, 1000000, 0));
        // A drive motor efficiency of 0 would be filled from the motor's on reading.
        s.SetDrive_MotorEfficiency(g.number(0.1, 1, 1));
        s.SetDrive_Sell_Price(g.number(0, 1000000, 0));
        s.SetHead(g.number(0, 1000, 1));
        const int flowControl = g.integer(0, 4);
        s.SetFlow_Control(flowControl);
        s.SetFlow_IsAcrossTheLine(flowControl == 4);
        s.SetMtr_Eff(g.number(50, 100, 1));
        s.SetMotor_EfficiencyLostPerRewind(g.number(0, 5, 0));
        s.SetFla(g.number(0, 2000, 1));
        s.SetMotor_NumberOfTimesRewound(g.number(0, 10, 0));
        // The power as typed, in the project's unit, with the edit's one decimal.
        const float power = g.number(0.2, 5000, 1);
        if (ProjectAnalysis->Power_Kw_Selected())
            s.SetMtr_Kw(power);
        else
            s.SetMtr_Hp(power);
        s.SetMotor_Price(g.number(0, 1000000, 0));
        s.SetMotor_Rpm(g.integer(0, 3600));
        s.SetVoltage(g.integer(0, 2));
        s.SetSystems(static_cast<uint16_t>(g.integer(1, 100)));
        s.SetDays_PerWeek(static_cast<uint16_t>(g.integer(1, 7)));
        s.SetHours_PerDay(static_cast<uint16_t>(g.integer(1, 24)));
        s.SetHours_PerYear(static_cast<uint16_t>(g.integer(0, 8760)));
        s.SetHoursSelect(static_cast<uint16_t>(g.integer(0, 1)));
        s.SetWeeks_PerYear(static_cast<uint16_t>(g.integer(1, 52)));
        s.SetDemand_Rebate(g.number(0, 100, 2));
        s.SetUtility_MotorPowerRebate(g.number(0, 99999, 1));
        s.SetUtility_MotorPowerRebateInterval(static_cast<uint16_t>(g.integer(0, 1)));
        s.SetUtility_MotorPowerRebatePer(g.integer(0, 1));
        int timeLeft = 100;
        for (int point = 1; point <= 10; ++point) {
            s.SetFlow_Percent(point, static_cast<uint16_t>(g.integer(0, 100)));
            s.SetFlow_PercentLabel(point, g.text(8));
            const int time = point == 10 ? timeLeft : g.integer(0, timeLeft);
            timeLeft -= time;
            s.SetFlow_Time(point, static_cast<uint16_t>(time));
            s.SetPeak_Select(point, g.flag());
        }
        // The project-wide utility values are the editor's in every system.
        s.SetAlternate_Rate(editor.fields.AlternateRate);
        s.SetDemand_Charge(editor.fields.DemandCharge);
        s.SetUtility_Rate(editor.fields.UtilityRate);
        s.SetUtility_Name(editor.fields.UtilityName);
        s.SetKw_Kva(editor.fields.KvaKwIndex);
    }

    void checkRoundTrip(int count, unsigned seed)
    {
        Generator g(seed);
        generateProject(g, count);
        const QString options = describeOptions();
        const QString path = tempPath(QStringLiteral("p.VLMProj"));
        SetProjectFileEditorSource(&editor);
        ASSERT_TRUE(SaveProjectFile(path));
        const QByteArray firstBytes = fileq7test::readBytes(path);

        // A fresh program opens the file.
        InitializeGlobals();
        ASSERT_TRUE(InitializeParameters(editorEdits, setupEdits));
        setup = fileq7test::RecordingSetup{};
        ASSERT_TRUE(open(path)) << messages.texts.join(u'|').toStdString();
        EXPECT_TRUE(messages.texts.isEmpty());

        ASSERT_EQ(SystemCount, count);
        for (int i = 1; i <= count; ++i) {
            const TKvsEnergySystem &original =
                *originals[static_cast<size_t>(editor.order[static_cast<size_t>(i - 1)] - 1)];
            EXPECT_EQ(describe(system(i)).toStdString(), describe(original).toStdString()) << "system " << i;
            bool ok = false;
            EXPECT_TRUE(system(i).IsEqual(ok, &original)) << "system " << i;
        }
        EXPECT_EQ(describe(EditorFieldsFromCustomerInfo(), count > 0).toStdString(),
                  describe(editor.fields, count > 0).toStdString());
        EXPECT_EQ(describeOptions().toStdString(), options.toStdString());

        // Saved again, in the order it was read, the file is the same.
        editor.order.resize(static_cast<size_t>(count));
        std::iota(editor.order.begin(), editor.order.end(), 1);
        ASSERT_TRUE(SaveProjectFile(path));
        const QList<QByteArray> first = fileq7test::crlfLines(firstBytes);
        const QList<QByteArray> second = fileq7test::crlfLines(fileq7test::readBytes(path));
        ASSERT_EQ(first.size(), second.size());
        for (qsizetype i = 3; i < first.size(); ++i)
            ASSERT_EQ(second[i].toStdString(), first[i].toStdString()) << "line " << i + 1;
    }

    FakeEditor editor;
    std::vector<std::unique_ptr<TKvsEnergySystem>> originals;
};

// Seeds 1..40 make projects of up to 12 systems in either power unit.
TEST_P(RoundTrip, GivesBackTheSameProject)
{
    const int seed = GetParam();
    Generator sizes(static_cast<unsigned>(seed) * 7919U);
    checkRoundTrip(sizes.integer(0, 12), static_cast<unsigned>(seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip, ::testing::Range(1, 41));

class FullProjectRoundTrip : public RoundTrip
{
};

TEST_F(FullProjectRoundTrip, GivesBackAll250Systems)
{
    checkRoundTrip(250, 250U);
}

// ---- The varied project: written, read and written again, the same file -------------------------

struct VariedCase
{
    const char *name;
    bool everyFeature; // else the features after start
    int systems;
};

void PrintTo(const VariedCase &c, std::ostream *os)
{
    *os << c.name;
}

class VariedProjectFile : public ProjectFileTest, public ::testing::WithParamInterface<VariedCase>
{
protected:
    VariedProjectFile()
        : ProjectFileTest(GetParam().everyFeature ? fileq7test::everyFeatureOn()
                                                  : fileq7test::featureSetAfterStart())
    {
    }
};

// The project holds values in inputs the product hides (bypass, rewinds, motor price, demand
// charge and rebate, a drive motor efficiency): what a reading skips must not reach the file, or
// the next save of the opened file would differ from it.
TEST_P(VariedProjectFile, WritesReadsAndWritesTheSameFile)
{
    const VariedCase &c = GetParam();
    SystemCount = c.systems;
    ProjectType = c.systems > 1 ? 1 : 0;
    ASSERT_TRUE(variedproject::build(*ProjectAnalysis, c.systems));
    // Within what the file's checks accept, as the editor holds a project: a type the product
    // does not offer is refused on reading, not skipped; the duty points after the used ones hold
    // no time (the generator leaves the reset profile there, over 100 % in all); the drive motor
    // efficiency is a fraction in the editor; the motor power rebate is one-time or yearly.
    for (int i = 1; i <= c.systems; ++i) {
        TKvsEnergySystemAnalysis &s = system(i);
        if (s.Application_Type() == 2 && !IsFeatureEnabled(6))
            s.SetApplication_Type(1);
        for (int point = 3 + (i - 1) % 8 + 1; point <= 10; ++point)
            s.SetFlow_Time(point, 0);
        s.SetDrive_MotorEfficiency(s.Drive_MotorEfficiency() / 100.0F);
        // Where the reader applies it, a drive motor efficiency of 0 is filled from the motor's.
        if (IsFeatureEnabled(10) && s.Drive_MotorEfficiency() == 0.0F)
            s.SetDrive_MotorEfficiency(0.9F);
        s.SetUtility_MotorPowerRebateInterval(static_cast<uint16_t>(i % 2));
        s.SetApplication_Description(QStringLiteral("System %1").arg(i));
    }
    FakeEditor editor;
    editor.fields.ProjectName = QStringLiteral("Varied");
    editor.fields.KvaKwIndex = 1;
    editor.fields.Incentive02Checked = true;
    editor.fields.UtilityName = QStringLiteral("Grid & Co");
    editor.fields.UtilityRate = 0.085F;
    editor.fields.AlternateRate = 0.15F;
    editor.fields.DemandCharge = 7.5F;
    editor.fields.UtilityRebate = 15000.0F;
    editor.order.resize(static_cast<size_t>(c.systems));
    std::iota(editor.order.begin(), editor.order.end(), 1);
    SetProjectFileEditorSource(&editor);
    const QString path = tempPath(QStringLiteral("varied.VLMProj"));
    ASSERT_TRUE(SaveProjectFile(path));
    const QByteArray firstBytes = fileq7test::readBytes(path);

    // A fresh program opens the file and saves it: the editor shows what was read.
    SetProjectFileEditorSource(nullptr);
    InitializeGlobals();
    ASSERT_TRUE(InitializeParameters(editorEdits, setupEdits));
    setup = fileq7test::RecordingSetup{};
    ASSERT_TRUE(open(path)) << messages.texts.join(u'|').toStdString();
    ASSERT_EQ(SystemCount, c.systems);
    ASSERT_TRUE(SaveProjectFile(path));
    const QList<QByteArray> first = fileq7test::crlfLines(firstBytes);
    const QList<QByteArray> second = fileq7test::crlfLines(fileq7test::readBytes(path));
    ASSERT_EQ(second.size(), first.size());
    for (qsizetype i = 3; i < first.size(); ++i)
        ASSERT_EQ(second[i].toStdString(), first[i].toStdString()) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Table, VariedProjectFile,
                         ::testing::Values(VariedCase{"AfterStartOneSystem", false, 1},
                                           VariedCase{"AfterStart250Systems", false, 250},
                                           VariedCase{"EveryFeature250Systems", true, 250}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Every file the reader accepts is a project that saves and opens again unchanged -------------

class OpenedFileRoundTrip : public ProjectFileTest
{
protected:
    // Opens the bytes, saves the project, opens what was saved: every input must be the same.
    // Answers False when the reader refused the bytes in the first place.
    bool roundTrip(const QByteArray &bytes)
    {
        messages.texts.clear();
        if (!openData(bytes))
            return false;
        const QStringList opened = projectsnapshot::take();
        const QByteArray written =
            encodeWindows1252(BuildProjectFileText(EditorFieldsFromCustomerInfo(), {}));
        EXPECT_TRUE(openData(written)) << messages.texts.join(u'|').toStdString() << "\n"
                                       << written.toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
        EXPECT_EQ(projectsnapshot::firstDifference(opened, projectsnapshot::take()).toStdString(), "");
        return true;
    }
};

struct OpenedCase
{
    const char *name;
    QByteArray data;
    // What the opened project holds where the file gave nothing or disagreed with itself.
    void (*check)();
};

class AcceptedFile : public OpenedFileRoundTrip, public ::testing::WithParamInterface<OpenedCase>
{
};

TEST_P(AcceptedFile, SavesAndOpensAgainWithTheSameInputs)
{
    ASSERT_TRUE(roundTrip(GetParam().data)) << messages.texts.join(u'|').toStdString();
    if (GetParam().check != nullptr)
        GetParam().check();
}

const QByteArray kCurrentHeader = "[POWER]\r\nHP\r\n[CURRENCY MODE]\r\n1\r\n[DIMENSION MODE]\r\n0\r\n";
const QByteArray kOldestHeader = "[FILE INFO]\r\nFILE TYPE : QWD ENERGY FILE 2.0\r\n";

QByteArray anItem(const QByteArray &keys)
{
    return "[SYSTEM ITEM START]\r\n" + keys + "[SYSTEM ITEM END]\r\n\r\n";
}

// Findings of the round-trip fuzzing and the cases behind them, each a file the reader accepts.
INSTANTIATE_TEST_SUITE_P(
    Findings, AcceptedFile,
    ::testing::Values(
        // No days, hours per day or weeks: hours-per-year mode with the 0 hours the item gave, the
        // factors at their defaults (24 h, 7 days, 52 weeks).
        OpenedCase{"ItemWithoutOperatingTime", kCurrentHeader + anItem("NSY=1\r\n"),
                   [] {
                       const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(1);
                       EXPECT_EQ(s.HoursSelect(), 1);
                       EXPECT_EQ(s.Hours_PerYear(), 0);
                       EXPECT_EQ(s.OperatingTimePerYear(), 0);
                       EXPECT_EQ(s.Hours_PerDay(), 24);
                       EXPECT_EQ(s.Days_PerWeek(), 7);
                       EXPECT_EQ(s.Weeks_PerYear(), 52);
                   }},
        // In hours-per-year mode already, the hours stay and only the factors are supplied.
        OpenedCase{"HoursPerYearModeWithoutFactors",
                   kCurrentHeader + anItem("HSL=1\r\nHPY=4000\r\nHPD=8\r\n"),
                   [] {
                       const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(1);
                       EXPECT_EQ(s.HoursSelect(), 1);
                       EXPECT_EQ(s.Hours_PerYear(), 4000);
                       EXPECT_EQ(s.Hours_PerDay(), 8);
                       EXPECT_EQ(s.Days_PerWeek(), 7);
                   }},
        // The oldest generation with two items and no project type: a multi-system project.
        OpenedCase{"OldestTwoItems", kOldestHeader + anItem("NSY=1\r\n") + anItem("NSY=2\r\n"),
                   [] {
                       EXPECT_EQ(CustomerInfo.Project_Type, 1);
                       EXPECT_EQ(SystemCount, 2);
                   }},
        OpenedCase{"OldestOneItem", kOldestHeader + anItem("NSY=1\r\n"),
                   [] { EXPECT_EQ(CustomerInfo.Project_Type, 0); }},
        // Project-level values that differ between items: every system takes the last item's.
        OpenedCase{"ItemsWithDifferentRates",
                   kCurrentHeader + anItem("URT=0.100\r\nUNM=North\r\nCHU=0\r\n") +
                       anItem("URT=0.200\r\nUNM=South\r\nCHU=1\r\n"),
                   [] {
                       for (int i = 1; i <= 2; ++i) {
                           const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(i);
                           EXPECT_FLOAT_EQ(s.Utility_Rate(), 0.2F);
                           EXPECT_EQ(s.Utility_Name(), QStringLiteral("South"));
                           EXPECT_EQ(s.Kw_Kva(), 1);
                       }
                   }},
        // A legacy efficiency of 1 (100 %) and a file-type line in the middle of a current file.
        OpenedCase{"LegacyEfficiencyOfOne", kOldestHeader + anItem("MEF=1\r\n"),
                   [] { EXPECT_FLOAT_EQ(ProjectAnalysis->GetSystemAnalysis(1)->Mtr_Eff(), 100.0F); }},
        OpenedCase{"LegacyLineInTheMiddle",
                   kCurrentHeader + anItem("MEF=90\r\n") + kOldestHeader +
                       anItem("MEF=0.9\r\nDTC=1,2,3,4,5,6,7,8,9,10;\r\n"),
                   [] {
                       EXPECT_FLOAT_EQ(ProjectAnalysis->GetSystemAnalysis(1)->Mtr_Eff(), 90.0F);
                       EXPECT_FLOAT_EQ(ProjectAnalysis->GetSystemAnalysis(2)->Mtr_Eff(), 90.0F);
                       EXPECT_EQ(ProjectAnalysis->GetSystemAnalysis(2)->Flow_Time(1), 10);
                   }},
        // The one-system generation: values within the current limits, hours from P-lines.
        OpenedCase{"OneSystemGeneration",
                   "[POWER]\r\nHP\r\n[CURRENCY MODE]\r\n1\r\n[DATA PELLWICK]\r\nP001=A1-01=16;\r\n"
                   "P002=A1-01=5;\r\nP003=A1-01=50;\r\nP005=A1-01=40;\r\nP006=A1-01=93.5;\r\n",
                   [] {
                       const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(1);
                       EXPECT_EQ(s.OperatingTimePerYear(), 16 * 5 * 50);
                       EXPECT_EQ(CustomerInfo.Project_Type, 0);
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenedFileRoundTrip, EveryFixtureSavesAndOpensAgain)
{
    const QDir fixtures(QStringLiteral(VLM_FIXTURES_DIR "/projects"));
    for (const QString &name : fixtures.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(roundTrip(fileq7test::readBytes(fixtures.filePath(name))))
            << messages.texts.join(u'|').toStdString();
    }
}

// The corpora of both fuzz targets: whatever of them opens must save and open again.
TEST_F(OpenedFileRoundTrip, EveryAcceptedCorpusFileSavesAndOpensAgain)
{
    int accepted = 0;
    for (const char *folder : {"/fuzz-corpus", "/roundtrip-corpus"}) {
        const QDir corpus(QStringLiteral(VLM_FIXTURES_DIR) + QLatin1String(folder));
        for (const QString &name : corpus.entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            accepted += roundTrip(fileq7test::readBytes(corpus.filePath(name))) ? 1 : 0;
        }
    }
    EXPECT_GT(accepted, 0);
}

} // namespace
