// The load and save cycle of the program setup: settings into the controls, the globals and the
// project analysis, and back; the writers that stay silent while a project owns the options;
// the rule that marks the project modified; currency, power and unit captions; and a project
// file opened through the loader.

#include <functional>

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "FileQ7.h"
#include "MultipFixture.h"
#include "NamedCase.h"

using namespace setuptest;

namespace {

// Reads one point of the analysis table, casting plain ints to the range enums. Point 1 is 100 %
// flow and point 10 is 10 %.
double efficiency(int application, int slot, int point)
{
    return ProjectAnalysis->GetApplicationEfficiency(application, static_cast<TFlowControlRange>(slot),
                                                     static_cast<TFlowPercentRange>(point));
}

// Reads the whole file. A file that cannot be opened yields a marker text instead of an empty
// array, so comparing two missing files cannot pass as equal by accident.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

} // namespace

// Unlike CurveModes, this fixture loads nothing in SetUp. Each test calls Load_Opt2 itself, after
// seeding whatever it needs.
class SetupCycle : public SetupTest
{
};

TEST_F(SetupCycle, EmptySettingsLoadTheDefaultsAndWriteNothing)
{
    // Nothing has been seeded, so every value below is a built-in default. The last two checks
    // confirm that loading writes none of them back.
    ASSERT_TRUE(dialog->Load_Opt2());

    EXPECT_TRUE(ShowWelcomeMessage);
    EXPECT_TRUE(ShowProjectIntroduction);
    EXPECT_TRUE(ProjectAnalysis->L3s());
    EXPECT_FALSE(AutoPowerUnitSelection);
    EXPECT_FALSE(ProjectAnalysis->Power_Kw_Selected());
    EXPECT_TRUE(control<QRadioButton>("Hp")->isChecked());
    EXPECT_FALSE(UseMetricUnits);
    EXPECT_TRUE(control<QRadioButton>("English")->isChecked());
    EXPECT_EQ(CurrencyMode, 1);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("$"));
    // "-" is the default text of the user-defined currency edit, and mode 1 (the dollar) is the
    // default mode.
    EXPECT_EQ(edit("CurrCustom")->text(), QStringLiteral("-"));
    EXPECT_TRUE(control<QRadioButton>("Cur002")->isChecked());
    // The CO2 parameter defaults (custom 1, coal 0.705, gas 0.419, oil 0.55) with 3 decimals.
    EXPECT_EQ(edit("CfpLbs")->text(), QStringLiteral("1.000"));
    EXPECT_EQ(edit("CfpLbs1")->text(), QStringLiteral("0.705"));
    EXPECT_EQ(edit("CfpLbs2")->text(), QStringLiteral("0.419"));
    EXPECT_EQ(edit("CfpLbs3")->text(), QStringLiteral("0.550"));
    EXPECT_TRUE(control<QRadioButton>("Cfp01")->isChecked());
    EXPECT_EQ(CarbonFootprintTitle, QString());
    // Curve defaults with 4 decimals, drive efficiency 97 % with 1.
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7683"));
    EXPECT_EQ(edit("IvE10")->text(), QStringLiteral("0.0100"));
    EXPECT_EQ(edit("VfdE100")->text(), QStringLiteral("97.0"));
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7683, 1e-6);
    EXPECT_NEAR(efficiency(3, 1, 10), 97.0, 1e-6);
    EXPECT_EQ(edit("CustomTitle1")->text(), QStringLiteral("Custom 1"));
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("DE90")), kMissing);
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("CS")), kMissing);
}

TEST_F(SetupCycle, StoredOptionsReachControlsGlobalsAndTheAnalysis)
{
    const QString program = QStringLiteral("PROGRAM");
    // Seeds every section Load_Opt2 reads: PROGRAM, CARBONFP, EFF, USER and CUSTOMREP. Each value
    // differs from its default, so every assert below shows that a stored value was read.
    seed(program, QStringLiteral("L1"), QStringLiteral("0"));
    seed(program, QStringLiteral("L2"), QStringLiteral("0"));
    seed(program, QStringLiteral("L3"), QStringLiteral("0"));
    seed(program, QStringLiteral("L4"), QStringLiteral("1"));
    seed(program, QStringLiteral("PS"), QStringLiteral("1"));
    seed(program, QStringLiteral("DS"), QStringLiteral("1"));
    seed(program, QStringLiteral("CC"), QStringLiteral("CHF"));
    seed(program, QStringLiteral("CS"), QStringLiteral("3"));
    seed(QStringLiteral("CARBONFP"), QStringLiteral("CBFPCONV"), QStringLiteral("0.9"));
    seed(QStringLiteral("CARBONFP"), QStringLiteral("CBFPCONV1"), QStringLiteral("0.8"));
    seed(QStringLiteral("CARBONFP"), QStringLiteral("CFP"), QStringLiteral("2"));
    seed(QStringLiteral("CARBONFP"), QStringLiteral("CFPDES"), QStringLiteral("Hydro"));
    seed(QStringLiteral("EFF"), QStringLiteral("DE90"), QStringLiteral("0.75"));
    seed(QStringLiteral("EFF"), QStringLiteral("VFDE10"), QStringLiteral("95.5"));
    // CUSTOM1 "1" turns on both Custom1Selected and the Cust1Select box. CUSTOM1TITLE feeds both
    // the title global and its edit.
    seed(QStringLiteral("EFF"), QStringLiteral("CUSTOM1"), QStringLiteral("1"));
    seed(QStringLiteral("EFF"), QStringLiteral("CUSTOM1TITLE"), QStringLiteral("Coupling"));
    seed(QStringLiteral("USER"), QStringLiteral("PREP"), QStringLiteral("Jane Doe"));
    seed(QStringLiteral("USER"), QStringLiteral("CPINFO"), QStringLiteral("ACME\nMain Street 1"));
    seed(QStringLiteral("CUSTOMREP"), QStringLiteral("LOGOFN"), QStringLiteral("/srv/logo.png"));

    ASSERT_TRUE(dialog->Load_Opt2());

    EXPECT_FALSE(ShowWelcomeMessage);
    EXPECT_FALSE(control<QCheckBox>("L2")->isChecked());
    EXPECT_FALSE(ProjectAnalysis->L3s());
    EXPECT_TRUE(AutoPowerUnitSelection);
    EXPECT_TRUE(ProjectAnalysis->Power_Kw_Selected());
    EXPECT_TRUE(control<QRadioButton>("Kw")->isChecked());
    EXPECT_TRUE(UseMetricUnits);
    // Metric units also relabel the weight caption on the dialog itself.
    EXPECT_EQ(control<QLabel>("WeightLabel")->text(), QStringLiteral("kg"));
    EXPECT_EQ(CurrencyMode, 3);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("CHF"));
    // The four currency buttons Cur001..Cur004 stand for modes 0..3, so mode 3 checks Cur004.
    EXPECT_TRUE(control<QRadioButton>("Cur004")->isChecked());
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs(), 0.9, 1e-12);
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs1(), 0.8, 1e-12);
    EXPECT_EQ(edit("CfpLbs")->text(), QStringLiteral("0.900"));
    EXPECT_NEAR(GetPrmValue(38), 0.9F, 1e-6F); // the parameters follow the loaded factors
    EXPECT_EQ(ProjectAnalysis->Carbon_Foot_Print_Selection(), 2);
    EXPECT_TRUE(control<QRadioButton>("Cfp03")->isChecked());
    EXPECT_EQ(edit("CfpDes")->text(), QStringLiteral("Hydro"));
    EXPECT_NEAR(efficiency(1, 4, 2), 0.75, 1e-9);
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7500"));
    // The drive curve: points 1..9 read their missing values as the default 97, point 10 the
    // stored 95.5; parameter 11 and its edit keep the last point.
    EXPECT_NEAR(efficiency(1, 1, 1), 97.0, 1e-9);
    EXPECT_NEAR(efficiency(2, 1, 10), 95.5, 1e-9);
    EXPECT_NEAR(efficiency(3, 1, 10), 95.5, 1e-9);
    EXPECT_NEAR(GetPrmValue(11), 95.5F, 1e-6F);
    EXPECT_EQ(edit("VfdE100")->text(), QStringLiteral("95.5"));
    EXPECT_TRUE(Custom1Selected);
    EXPECT_TRUE(control<QCheckBox>("Cust1Select")->isChecked());
    EXPECT_EQ(Custom1Title, QStringLiteral("Coupling"));
    EXPECT_EQ(edit("CustomTitle1")->text(), QStringLiteral("Coupling"));
    EXPECT_EQ(control<QPlainTextEdit>("PrBy")->toPlainText(), QStringLiteral("Jane Doe"));
    EXPECT_EQ(control<QPlainTextEdit>("CompanyInfo")->toPlainText(), QStringLiteral("ACME\nMain Street 1"));
    EXPECT_EQ(edit("LogoFileN")->text(), QStringLiteral("/srv/logo.png"));
}

TEST_F(SetupCycle, SaveWritesEveryGroupInItsSectionAndSpelling)
{
    // Changes one control in each group before saving. The checks afterwards cover both the stored
    // text and the globals and analysis that Save_Opt updates.
    ASSERT_TRUE(dialog->Load_Opt2());
    control<QRadioButton>("Kw")->setChecked(true);
    control<QRadioButton>("Metric")->setChecked(true);
    control<QRadioButton>("Cur003")->setChecked(true);
    edit("CurrCustom")->setText(QStringLiteral("abc"));
    edit("CfpLbs1")->setText(QStringLiteral("0.650"));
    control<QRadioButton>("Cfp04")->setChecked(true);
    edit("CfpDes")->setText(QStringLiteral("Wind"));
    edit("DE90")->setText(QStringLiteral("0.7"));
    edit("IvE90")->setText(QStringLiteral("0.8"));
    edit("VfdE100")->setText(QStringLiteral("96"));
    edit("CustomTitle1")->setText(QStringLiteral("Eddy"));
    control<QCheckBox>("L2")->setChecked(false);
    control<QPlainTextEdit>("PrBy")->setPlainText(QStringLiteral("Prepared by me"));

    ASSERT_TRUE(dialog->Save_Opt());

    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("PS")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("DS")), QStringLiteral("1"));
    // Cur003 is stored as mode 2. The custom text "abc" is still stored under CC, even though the
    // chosen mode is the pound.
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("CS")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("CC")), QStringLiteral("abc"));
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("L2")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("CARBONFP"), QStringLiteral("CBFPCONV1")), QStringLiteral("0.650"));
    // Cfp04 is stored as selection 3, one below its button number.
    EXPECT_EQ(stored(QStringLiteral("CARBONFP"), QStringLiteral("CFP")), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("CARBONFP"), QStringLiteral("CFPDES")), QStringLiteral("Wind"));
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("DE90")), QStringLiteral("0.7"));
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("CUSTOM1TITLE")), QStringLiteral("Eddy"));
    EXPECT_EQ(stored(QStringLiteral("USER"), QStringLiteral("PREP")), QStringLiteral("Prepared by me"));
    // A single drive edit is written to all ten keys, from VFDE100 down to VFDE10.
    for (int flow = 100; flow >= 10; flow -= 10) {
        EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("VFDE%1").arg(flow)), QStringLiteral("96"))
            << flow;
    }
    // Value names are written as the settings have always spelled them.
    const QByteArray file = fileBytes(settingsFileName());
    // The key's case is checked in the raw file bytes, because the edit is named "IvE90" while the
    // key must be "IVE90".
    EXPECT_TRUE(file.contains("IVE90=")) << file.constData();
    EXPECT_FALSE(file.contains("IvE90=")) << file.constData();

    EXPECT_TRUE(ProjectAnalysis->Power_Kw_Selected());
    EXPECT_TRUE(UseMetricUnits);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("£"));
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs1(), 0.65, 1e-12);
    EXPECT_EQ(ProjectAnalysis->Carbon_Foot_Print_Selection(), 3);
    EXPECT_EQ(CarbonFootprintTitle, QStringLiteral("Wind"));
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7, 1e-9);
    EXPECT_EQ(Custom1Title, QStringLiteral("Eddy"));
    EXPECT_FALSE(ShowProjectIntroduction);
}

TEST_F(SetupCycle, ProjectOwnedOptionsReachTheProjectButNotTheSettings)
{
    seed(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QStringLiteral("0"));
    seed(QStringLiteral("PROGRAM"), QStringLiteral("CC"), QStringLiteral("X"));
    ASSERT_TRUE(dialog->Load_Opt2());
    // From here on the project owns the options. Save_Opt must still update the globals and the
    // analysis, but it writes only the program checkboxes and the user text to the settings.
    OptionsFromProject = true;
    control<QRadioButton>("Cur003")->setChecked(true);
    edit("CurrCustom")->setText(QStringLiteral("abc"));
    control<QCheckBox>("L4")->setChecked(true);
    edit("DE90")->setText(QStringLiteral("0.7"));
    edit("CfpLbs1")->setText(QStringLiteral("0.600"));
    control<QPlainTextEdit>("PrBy")->setPlainText(QStringLiteral("Me"));

    ASSERT_TRUE(dialog->Save_Opt());

    // Cur003 gives mode 2 and the pound sign. The custom text is ignored because the mode is not
    // the user-defined one.
    EXPECT_EQ(CurrencyMode, 2);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("£"));
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7, 1e-9);
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs1(), 0.6, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("CS")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("CC")), QStringLiteral("X"));
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("PS")), kMissing);
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("DE90")), kMissing);
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("CUSTOM1TITLE")), kMissing);
    EXPECT_EQ(stored(QStringLiteral("CARBONFP"), QStringLiteral("CBFPCONV1")), kMissing);
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("L4")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("USER"), QStringLiteral("PREP")), QStringLiteral("Me"));

    // While the project owns them, a reload leaves the project's options in the controls.
    seed(QStringLiteral("PROGRAM"), QStringLiteral("L2"), QStringLiteral("0"));
    // Load_Opt still reads the seeded L2 into its checkbox. It keeps the project's currency and
    // curve in the controls and leaves the mode at 2.
    ASSERT_TRUE(dialog->Load_Opt());
    EXPECT_FALSE(control<QCheckBox>("L2")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Cur003")->isChecked());
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7"));
    EXPECT_EQ(CurrencyMode, 2);

    // Giving the options back brings the user's own values.
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_FALSE(OptionsFromProject);
    EXPECT_EQ(CurrencyMode, 0);
    EXPECT_TRUE(control<QRadioButton>("Cur001")->isChecked());
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7683"));
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7683, 1e-6);
}

// One gated writer. write performs a single write under EFF/V, and expected is the stored text
// that the write must produce.
struct GatedCase
{
    const char *name;
    std::function<void(TMultip &)> write;
    QString expected; // what the value reads after the write while the user owns the options
};
using testsupport::PrintTo;

class SetupGatedWriters : public SetupTest, public ::testing::WithParamInterface<GatedCase>
{
};

// The project pass runs first, so its kMissing check sees settings that nothing has written yet.
TEST_P(SetupGatedWriters, WriteOnlyWhileTheUserOwnsTheOptions)
{
    const GatedCase &c = GetParam();
    for (const bool fromProject : {true, false}) {
        SCOPED_TRACE(fromProject ? "project owns the options" : "user owns the options");
        OptionsFromProject = fromProject;
        c.write(*dialog);
        EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("V")), fromProject ? kMissing : c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetupGatedWriters,
    ::testing::Values(
        GatedCase{"Boolean",
                  [](TMultip &d) { d.WriteOptionBoolean(QStringLiteral("EFF"), QStringLiteral("V"), true); },
                  QStringLiteral("1")},
        GatedCase{"Integer",
                  [](TMultip &d) { d.WriteOptionInteger(QStringLiteral("EFF"), QStringLiteral("V"), -12); },
                  QStringLiteral("-12")},
        GatedCase{"String",
                  [](TMultip &d) {
                      d.WriteOptionString(QStringLiteral("EFF"), QStringLiteral("V"), QStringLiteral("a b"));
                  },
                  QStringLiteral("a b")},
        // Locale text in en_US: the group separator goes, the decimal point stays.
        GatedCase{"Number",
                  [](TMultip &d) {
                      d.WriteOptionNumber(QStringLiteral("EFF"), QStringLiteral("V"),
                                          QStringLiteral("1,234.5"));
                  },
                  QStringLiteral("1234.5")}),
    [](const auto &info) { return std::string(info.param.name); });

// change edits the loaded controls, and expectedModified says whether saving that change must mark
// the project.
struct ModifiedCase
{
    const char *name;
    std::function<void(SetupTest &, TMultip &)> change;
    bool expectedModified;
};

class SetupProjectModified : public SetupTest, public ::testing::WithParamInterface<ModifiedCase>
{
public:
    template <class T> T *find(const char *name) { return control<T>(name); }
};

// Each pass reloads, sets the mark as given, applies the change and saves. In the pass that starts
// already modified, the test only checks that saving keeps the mark.
TEST_P(SetupProjectModified, FollowsTheProjectDependentOptions)
{
    const ModifiedCase &c = GetParam();
    ASSERT_TRUE(dialog->Load_Opt2());
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "already modified" : "not modified");
        ASSERT_TRUE(dialog->Load_Opt2());
        ProjectModified = before;
        c.change(*this, *dialog);
        ASSERT_TRUE(dialog->Save_Opt());
        // A save never clears the mark.
        EXPECT_EQ(ProjectModified, before || c.expectedModified);
    }
}

namespace {
// Finds a named child of the dialog. The table's lambdas receive only the dialog, not the
// fixture's control helper.
template <class T> T *child(TMultip &d, const char *name)
{
    return d.findChild<T *>(QLatin1String(name));
}
} // namespace

// Power, units, currency, carbon and custom titles mark the project. Curve points, the drive
// efficiency and the program checkboxes do not. In CurrencyModeAlone the symbol stays "$" and only
// the mode changes from 1 to 3, which still marks the project.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupProjectModified,
    ::testing::Values(
        ModifiedCase{"NothingChanged", [](SetupTest &, TMultip &) {}, false},
        ModifiedCase{"PowerUnit",
                     [](SetupTest &, TMultip &d) { child<QRadioButton>(d, "Kw")->setChecked(true); }, true},
        ModifiedCase{"MeasurementSystem",
                     [](SetupTest &, TMultip &d) { child<QRadioButton>(d, "Metric")->setChecked(true); },
                     true},
        ModifiedCase{"Currency",
                     [](SetupTest &, TMultip &d) { child<QRadioButton>(d, "Cur001")->setChecked(true); },
                     true},
        // Only the mode differs: "$" typed as the user's own currency.
        ModifiedCase{"CurrencyModeAlone",
                     [](SetupTest &, TMultip &d) {
                         child<QLineEdit>(d, "CurrCustom")->setText(QStringLiteral("$"));
                         child<QRadioButton>(d, "Cur004")->setChecked(true);
                     },
                     true},
        ModifiedCase{
            "CustomCurrencyText",
            [](SetupTest &, TMultip &d) { child<QLineEdit>(d, "CurrCustom")->setText(QStringLiteral("Fr")); },
            true},
        ModifiedCase{"CarbonSource",
                     [](SetupTest &, TMultip &d) { child<QRadioButton>(d, "Cfp02")->setChecked(true); },
                     true},
        ModifiedCase{
            "CarbonFactor",
            [](SetupTest &, TMultip &d) { child<QLineEdit>(d, "CfpLbs3")->setText(QStringLiteral("0.500")); },
            true},
        ModifiedCase{
            "CarbonTitle",
            [](SetupTest &, TMultip &d) { child<QLineEdit>(d, "CfpDes")->setText(QStringLiteral("Hydro")); },
            true},
        ModifiedCase{"CustomTitle",
                     [](SetupTest &, TMultip &d) {
                         child<QLineEdit>(d, "CustomTitle2")->setText(QStringLiteral("VSD"));
                     },
                     true},
        ModifiedCase{
            "EfficiencyCurveAlone",
            [](SetupTest &, TMultip &d) { child<QLineEdit>(d, "DE90")->setText(QStringLiteral("0.5")); },
            false},
        ModifiedCase{
            "DriveEfficiencyAlone",
            [](SetupTest &, TMultip &d) { child<QLineEdit>(d, "VfdE100")->setText(QStringLiteral("95")); },
            false},
        ModifiedCase{"ProgramOptionsAlone",
                     [](SetupTest &, TMultip &d) {
                         child<QCheckBox>(d, "L2")->setChecked(false);
                         child<QCheckBox>(d, "L3")->setChecked(false);
                         child<QCheckBox>(d, "L4")->setChecked(true);
                     },
                     false}),
    [](const auto &info) { return std::string(info.param.name); });

// A nullptr storedMode means no value is seeded. expectedButton names the single currency button
// that must end up checked.
struct CurrencyCase
{
    const char *name;
    const char *storedMode; // nullptr: no value
    int expectedMode;
    const char *expectedButton;
};

class SetupStoredCurrency : public SetupTest, public ::testing::WithParamInterface<CurrencyCase>
{
};

TEST_P(SetupStoredCurrency, OutsideZeroToThreeGivesTheDollar)
{
    const CurrencyCase &c = GetParam();
    if (c.storedMode != nullptr) {
        seed(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QLatin1String(c.storedMode));
    }
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_EQ(CurrencyMode, c.expectedMode);
    EXPECT_TRUE(control<QRadioButton>(c.expectedButton)->isChecked());
    // Counts the checked currency buttons, which must come to exactly one, so a load cannot leave
    // a second button checked.
    int checked = 0;
    for (const char *name : {"Cur001", "Cur002", "Cur003", "Cur004"}) {
        checked += control<QRadioButton>(name)->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
}

// A missing value, an out-of-range value ("7", "-1") and a non-number ("abc") all give mode 1 and
// Cur002.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupStoredCurrency,
    ::testing::Values(CurrencyCase{"Missing", nullptr, 1, "Cur002"}, CurrencyCase{"Euro", "0", 0, "Cur001"},
                      CurrencyCase{"Pound", "2", 2, "Cur003"}, CurrencyCase{"UserDefined", "3", 3, "Cur004"},
                      CurrencyCase{"Seven", "7", 1, "Cur002"}, CurrencyCase{"Negative", "-1", 1, "Cur002"},
                      CurrencyCase{"Letters", "abc", 1, "Cur002"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SetupCycle, SavingWithNoCurrencyCheckedGivesTheDollar)
{
    ASSERT_TRUE(dialog->Load_Opt2());
    control<QRadioButton>("Cur003")->setChecked(true);
    // Qt refuses to uncheck the checked button of an auto-exclusive group. Auto-exclusivity is
    // switched off for the uncheck and then switched back on, so the save sees no currency
    // checked.
    control<QRadioButton>("Cur003")->setAutoExclusive(false);
    control<QRadioButton>("Cur003")->setChecked(false);
    control<QRadioButton>("Cur003")->setAutoExclusive(true);
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_EQ(CurrencyMode, 1);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("$"));
}

TEST_F(SetupCycle, CurrencyPowerAndUnitsReachTheEditorCaptions)
{
    // makeEditor must come first, so that Save_Opt has editor captions to update.
    makeEditor();
    ASSERT_TRUE(dialog->Load_Opt2());
    edit("CurrCustom")->setText(QStringLiteral("CHF"));
    control<QRadioButton>("Cur004")->setChecked(true);
    ASSERT_TRUE(dialog->Save_Opt());

    EXPECT_EQ(CurrencySymbol, QStringLiteral("CHF"));
    for (const char *name : {"Curr_01", "Curr_04", "Curr_07", "lblStp3_EditSyst_MotrPric_Unit"}) {
        EXPECT_EQ(editorText(name), QStringLiteral("CHF")) << name;
    }
    auto *rebate = editorControl<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit");
    // Selects entry 1 so the test can check that relabelling the rebate units on a later save
    // keeps the selection.
    rebate->setCurrentIndex(1);
    QString text;
    ComboTextOfObject(rebate, 0, kMissing, text);
    EXPECT_EQ(text, QStringLiteral("CHF/HP"));
    ComboTextOfObject(rebate, 1, kMissing, text);
    EXPECT_EQ(text, QStringLiteral("CHF/system"));
    EXPECT_EQ(editorText("Power_Label_01"), QStringLiteral("HP"));
    EXPECT_EQ(editorText("MinHeadExt"), QStringLiteral("ft wg"));

    // Switching to kW and metric units relabels the power, head and weight captions and the
    // per-power rebate entry. The currency text stays.
    control<QRadioButton>("Kw")->setChecked(true);
    control<QRadioButton>("Metric")->setChecked(true);
    ASSERT_TRUE(dialog->Save_Opt());
    ComboTextOfObject(rebate, 0, kMissing, text);
    EXPECT_EQ(text, QStringLiteral("CHF/kW"));
    EXPECT_EQ(rebate->currentIndex(), 1); // the selection stays
    EXPECT_EQ(editorText("Power_Label_01"), QStringLiteral("kW"));
    EXPECT_EQ(editorText("MinHeadExt"), QStringLiteral("kPa"));
    EXPECT_EQ(control<QLabel>("WeightLabel")->text(), QStringLiteral("kg"));
}

TEST_F(SetupCycle, WithoutAnEditorTheCaptionsStayHere)
{
    // No editor exists here, so the save updates only the global symbol and the dialog itself.
    ASSERT_EQ(FanForm, nullptr);
    ASSERT_TRUE(dialog->Load_Opt2());
    control<QRadioButton>("Cur001")->setChecked(true);
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_EQ(CurrencySymbol, QStringLiteral("€"));
}

TEST_F(SetupCycle, AProjectOpenedThroughTheLoaderSetsControlsAndGlobalsButNoSettings)
{
    seed(QStringLiteral("PROGRAM"), QStringLiteral("CS"), QStringLiteral("0"));
    seed(QStringLiteral("EFF"), QStringLiteral("C1E90"), QStringLiteral("0.5"));
    ASSERT_TRUE(dialog->Load_Opt2());
    // Saving fixes the settings file's contents before the project is opened, so the byte
    // comparison later shows that the loader wrote nothing.
    ASSERT_TRUE(dialog->Save_Opt()); // the user's settings as OK leaves them
    const QByteArray settingsBefore = fileBytes(settingsFileName());

    const QString file =
        QStringLiteral(VLM_FIXTURES_DIR) + QStringLiteral("/projects/current-three-systems.VLMProj");
    OptionsFromProject = true; // set by the open command before the second pass
    // Two passes of the loader, 0 and then 1, read the project file. The values below come from
    // the file, not from the seeded settings.
    ASSERT_TRUE(LoadProjectFile(file, 0));
    ASSERT_TRUE(LoadProjectFile(file, 1));

    // The file: HP, English units, dollar, user-defined carbon source "Grid mix 2026" with 0.812,
    // drive efficiency 96.5, custom 1 selected as "Eddy-current coupling" with 0.95 at 90 %.
    EXPECT_TRUE(control<QRadioButton>("Hp")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("English")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Cur002")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Cfp04")->isChecked());
    EXPECT_EQ(edit("CfpDes")->text(), QStringLiteral("Grid mix 2026"));
    EXPECT_EQ(edit("CfpLbs")->text(), QStringLiteral("0.812"));
    EXPECT_EQ(edit("VfdE100")->text(), QStringLiteral("96.5"));
    EXPECT_EQ(edit("C1E90")->text(), QStringLiteral("0.9500"));
    EXPECT_EQ(edit("CustomTitle1")->text(), QStringLiteral("Eddy-current coupling"));
    EXPECT_TRUE(control<QCheckBox>("Cust1Select")->isChecked());

    EXPECT_EQ(CurrencyMode, 1);
    EXPECT_EQ(CurrencySymbol, QStringLiteral("$"));
    EXPECT_EQ(Custom1Title, QStringLiteral("Eddy-current coupling"));
    EXPECT_TRUE(Custom1Selected);
    EXPECT_EQ(CarbonFootprintTitle, QStringLiteral("Grid mix 2026"));
    EXPECT_EQ(ProjectAnalysis->Carbon_Foot_Print_Selection(), 3);
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs(), 0.812, 1e-6);
    EXPECT_NEAR(efficiency(1, 5, 2), 0.95, 1e-6);
    EXPECT_NEAR(efficiency(2, 5, 2), 0.95, 1e-6); // custom curves are copied to the pump row
    EXPECT_NEAR(efficiency(1, 1, 1), 96.5, 1e-6);
    EXPECT_NEAR(efficiency(3, 1, 10), 96.5, 1e-6);

    EXPECT_EQ(fileBytes(settingsFileName()), settingsBefore);

    // Closing the project gives the user's own options back.
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_EQ(CurrencyMode, 0);
    EXPECT_NEAR(efficiency(1, 5, 2), 0.5, 1e-9);
    EXPECT_EQ(edit("C1E90")->text(), QStringLiteral("0.5000"));
}
