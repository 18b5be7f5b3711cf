// The curve engine of the program setup (settings, the five modes, copies to other
// applications), the stored numbers, the CO2 group, the resets and the method names.

#include <QCheckBox>
#include <QRadioButton>

#include "MultipFixture.h"
#include "NamedCase.h"

using namespace setuptest;

namespace {

// Reads one point of the project analysis table. It casts plain ints to the range enums so the
// tests can use the numbers from the settings table below. Point p stands for a flow of 110 − 10·p
// percent, as the registry names show: point 1 is 100 %, point 4 is 70 % and point 10 is 10 %.
double efficiency(int application, int slot, int point)
{
    return ProjectAnalysis->GetApplicationEfficiency(application, static_cast<TFlowControlRange>(slot),
                                                     static_cast<TFlowPercentRange>(point));
}

// Writes one point of the analysis table. The tests use it to plant a value that a transfer must
// either overwrite or leave alone.
void setEfficiency(int application, int slot, int point, double value)
{
    ProjectAnalysis->SetApplicationEfficiency(application, static_cast<TFlowControlRange>(slot),
                                              static_cast<TFlowPercentRange>(point), value);
}

} // namespace

using testsupport::PrintTo;

// One row of what GetEfficiencySettings must report for a curve type. An application index of 0
// marks an unused application, and slot is the flow control index the curve fills in each listed
// application.
struct SettingsCase
{
    const char *name;
    TVarq7EfficiencyType type;
    bool valid;
    int application1, application2, application3;
    int slot;
    const char *base;
    int firstParameter; // point 1; the others follow (the drive uses 11 for all ten)
    int lastParameter;  // point 10
};

// Runs the describe test once for each SettingsCase row. The fixture adds no members of its own.
class CurveSettings : public SetupTest, public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(CurveSettings, DescribeWhereEachCurveLives)
{
    const SettingsCase &c = GetParam();
    // Starts valid at the opposite of the expected answer, so the test passes only if
    // GetEfficiencySettings really writes the flag.
    bool valid = !c.valid;
    TMultEfficiencySettings s;
    // 99 is a value no row expects. The invalid rows expect 0, so the call must clear the slot
    // rather than leave it untouched.
    s.FlowControlIndex = 99;
    TMultip::GetEfficiencySettings(valid, c.type, s);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(s.ApplicationIndex1, c.application1);
    EXPECT_EQ(s.ApplicationIndex2, c.application2);
    EXPECT_EQ(s.ApplicationIndex3, c.application3);
    EXPECT_EQ(s.FlowControlIndex, c.slot);
    EXPECT_EQ(s.RegistryKeyBase, QLatin1String(c.base));
    EXPECT_EQ(s.PrmIndex[0], c.firstParameter);
    EXPECT_EQ(s.PrmIndex[9], c.lastParameter);
    // Only point 1's default text is compared. It must equal the text of the curve's first
    // parameter, and it must be empty when the type is invalid.
    EXPECT_EQ(s.DefaultEditText[0],
              c.valid ? GetPrmDefaultText(static_cast<uint8_t>(c.firstParameter)) : QString());
}

// Each curve's parameters form a block of ten: damper 42–51, inlet vane 52–61, valve 62–71, custom
// 1 72–81, custom 2 82–91. The inlet vane and the throttling valve share slot 3 but sit in
// different applications (1 and 2). Casting 7 tests a value past the enumerators, which must give
// the same empty result as vetNone.
INSTANTIATE_TEST_SUITE_P(
    Table, CurveSettings,
    ::testing::Values(
        SettingsCase{"Custom1", TVarq7EfficiencyType::vetCustom1, true, 1, 2, 0, 5, "C1E", 72, 81},
        SettingsCase{"Custom2", TVarq7EfficiencyType::vetCustom2, true, 1, 2, 0, 6, "C2E", 82, 91},
        SettingsCase{"InletVane", TVarq7EfficiencyType::vetInletVane, true, 1, 0, 0, 3, "IVE", 52, 61},
        SettingsCase{"OutletDamper", TVarq7EfficiencyType::vetOutletDamper, true, 1, 0, 0, 4, "DE", 42, 51},
        SettingsCase{"ThrottlingValve", TVarq7EfficiencyType::vetThrottlingValve, true, 2, 0, 0, 3, "VAE", 62,
                     71},
        SettingsCase{"Drive", TVarq7EfficiencyType::vetVariableSpeedDrive, true, 1, 2, 3, 1, "VFDE", 11, 11},
        SettingsCase{"None", TVarq7EfficiencyType::vetNone, false, 0, 0, 0, 0, "", 0, 0},
        SettingsCase{"BeyondTheTypes", static_cast<TVarq7EfficiencyType>(7), false, 0, 0, 0, 0, "", 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The name is the base followed by the flow percent of the point, as in point 4 → "DE70". An empty
// base, or a point outside 1..10, gives an empty name.
TEST(CurveRegistryName, IsTheBaseAndTheFlowOfThePoint)
{
    EXPECT_EQ(TMultip::GetEfficiencyRegistryName(QStringLiteral("DE"), 1), QStringLiteral("DE100"));
    EXPECT_EQ(TMultip::GetEfficiencyRegistryName(QStringLiteral("DE"), 4), QStringLiteral("DE70"));
    EXPECT_EQ(TMultip::GetEfficiencyRegistryName(QStringLiteral("VFDE"), 10), QStringLiteral("VFDE10"));
    EXPECT_EQ(TMultip::GetEfficiencyRegistryName(QString(), 1), QString());
    EXPECT_EQ(TMultip::GetEfficiencyRegistryName(QStringLiteral("DE"), 0), QString());
    EXPECT_EQ(TMultip::GetEfficiencyRegistryName(QStringLiteral("DE"), 11), QString());
}

// Loads the stored options before every test, so the table, the parameters and the edits start at
// their loaded values. ASSERT_TRUE in SetUp stops the test if loading fails.
class CurveModes : public SetupTest
{
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        ASSERT_TRUE(dialog->Load_Opt2());
    }
};

TEST_F(CurveModes, DefaultsModeZeroPutTheParameterDefaultsIntoTableAndParameters)
{
    // Plants 0.3 at point 2 (90 %) of custom 1 in the fan and pump rows, and in parameter 73 (72 +
    // 1), so that mode 0 has something to overwrite.
    setEfficiency(1, 5, 2, 0.3);
    setEfficiency(2, 5, 2, 0.3);
    SetPrmValue(73, false, 0.3F);
    edit("C1E90")->setText(QStringLiteral("0.3000"));
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetCustom1, 0);
    EXPECT_NEAR(efficiency(1, 5, 2), 1.0, 1e-9); // custom defaults are all 1
    EXPECT_NEAR(efficiency(2, 5, 2), 1.0, 1e-9); // copied to the pump row
    EXPECT_NEAR(GetPrmValue(73), 1.0F, 1e-6F);
    EXPECT_EQ(edit("C1E90")->text(), QStringLiteral("0.3000")); // the edit is not touched
}

TEST_F(CurveModes, EditsModeOneReadTheEditsAndTakeZeroForNoNumber)
{
    // "abc" is no number, so mode 1 stores 0 for the 80 % point. Parameters 43 and 44 are damper
    // points 2 and 3.
    edit("DE90")->setText(QStringLiteral("0.6"));
    edit("DE80")->setText(QStringLiteral("abc"));
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetOutletDamper, 1);
    EXPECT_NEAR(efficiency(1, 4, 2), 0.6, 1e-9);
    EXPECT_NEAR(efficiency(1, 4, 3), 0.0, 1e-9);
    EXPECT_NEAR(GetPrmValue(43), 0.6F, 1e-6F);
    EXPECT_NEAR(GetPrmValue(44), 0.0F, 1e-6F);
    // The damper curve belongs to the fan alone.
    EXPECT_NEAR(efficiency(2, 4, 2), 0.0, 1e-9);
}

TEST_F(CurveModes, ShowModeTwoFillsTheEditsAndChangesNothingElse)
{
    // The table holds 0.5 and parameter 53 holds 0.25. Mode 2 must show the table value with four
    // decimals and change neither store.
    setEfficiency(1, 3, 2, 0.5);
    SetPrmValue(53, false, 0.25F);
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetInletVane, 2);
    EXPECT_EQ(edit("IvE90")->text(), QStringLiteral("0.5000"));
    EXPECT_NEAR(GetPrmValue(53), 0.25F, 1e-6F);
    EXPECT_NEAR(efficiency(1, 3, 2), 0.5, 1e-9);
}

TEST_F(CurveModes, ParameterModeThreeFillsTheTableAndCopiesButLeavesTheParameters)
{
    // Parameter 83 is point 2 of custom 2. The wider 1e-6 tolerance allows for the float parameter
    // widened to the double table.
    SetPrmValue(83, false, 0.4F);
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetCustom2, 3);
    EXPECT_NEAR(efficiency(1, 6, 2), 0.4, 1e-6);
    EXPECT_NEAR(efficiency(2, 6, 2), 0.4, 1e-6);
    EXPECT_NEAR(GetPrmValue(83), 0.4F, 1e-6F);
}

TEST_F(CurveModes, SettingsModeFourReadsTheStoredPoints)
{
    // VAE50 is the valve's 50 % point, which is point 6. Mode 4 puts it into the pump's slot 3 and
    // into parameter 67 (62 + 5).
    seed(QStringLiteral("EFF"), QStringLiteral("VAE50"), QStringLiteral("0.125"));
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetThrottlingValve, 4);
    EXPECT_NEAR(efficiency(2, 3, 6), 0.125, 1e-9);
    EXPECT_NEAR(GetPrmValue(67), 0.125F, 1e-6F);
    EXPECT_NEAR(efficiency(1, 3, 6), 0.25, 1e-9); // the fan's slot 3 is the inlet vane (0.25 at 50 %)
}

TEST_F(CurveModes, AnUnknownModeOrTypeDoesNothing)
{
    // Mode 5, mode −1 and type vetNone must all be ignored. The planted table value and the edit
    // text have to survive all three calls.
    setEfficiency(1, 4, 2, 0.5);
    edit("DE90")->setText(QStringLiteral("0.1"));
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetOutletDamper, 5);
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetOutletDamper, -1);
    dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetNone, 1);
    EXPECT_NEAR(efficiency(1, 4, 2), 0.5, 1e-9);
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.1"));
}

TEST_F(CurveModes, SavingTheDriveEfficiencyFillsSlotOneOfEveryApplication)
{
    // A single drive edit feeds the whole slot 1: all ten points of applications 1 to 3, parameter
    // 11 and the stored keys VFDE100 down to VFDE10. The stored text is written as typed ("96"),
    // not reformatted.
    edit("VfdE100")->setText(QStringLiteral("96"));
    ASSERT_TRUE(dialog->Save_Opt());
    for (int application = 1; application <= 3; ++application) {
        for (int point = 1; point <= 10; ++point) {
            EXPECT_NEAR(efficiency(application, 1, point), 96.0, 1e-9) << application << "/" << point;
        }
    }
    EXPECT_NEAR(GetPrmValue(11), 96.0F, 1e-6F);
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("VFDE100")), QStringLiteral("96"));
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("VFDE10")), QStringLiteral("96"));
}

TEST_F(CurveModes, EachCurveLandsInItsOwnRowAndSlot)
{
    // The 50 % edits of three curves map to point 6 in three different places: custom 1 to slot 5
    // of the fan and pump, the inlet vane to the fan's slot 3, and the valve to the pump's slot 3.
    edit("C1E50")->setText(QStringLiteral("0.55"));
    edit("IvE50")->setText(QStringLiteral("0.33"));
    edit("VaE50")->setText(QStringLiteral("0.22"));
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_NEAR(efficiency(1, 5, 6), 0.55, 1e-9);
    EXPECT_NEAR(efficiency(2, 5, 6), 0.55, 1e-9); // custom 1 is copied from the fan to the pump
    EXPECT_NEAR(efficiency(3, 5, 6), 0.0, 1e-9);  // but not to the cooling tower
    EXPECT_NEAR(efficiency(1, 3, 6), 0.33, 1e-9); // inlet vane: the fan's slot 3
    EXPECT_NEAR(efficiency(2, 3, 6), 0.22, 1e-9); // throttling valve: the pump's slot 3
}

TEST_F(CurveModes, WithTheFixedDriveCurveEveryModeGivesItsFixedValues)
{
    // The feature set is changed, and the options are then reloaded so they take effect. The loop
    // leaves out mode 2, which in the other tests only fills the edits.
    TKvsFeatureSet set = programFeatureSet();
    set.reset(9); // fixed drive curve on
    set.set(8);   // its prerequisite: no drive efficiency setup
    useFeatures(set);
    ASSERT_TRUE(dialog->Load_Opt2());
    // The fixed curve is 1.0 at every point of every application.
    for (const int mode : {0, 1, 3, 4}) {
        SCOPED_TRACE(mode);
        // Each pass replants 50, 80 and 90 so it can show that its own mode overwrote them.
        setEfficiency(3, 1, 7, 50.0);
        SetPrmValue(11, false, 80.0F);
        edit("VfdE100")->setText(QStringLiteral("90"));
        dialog->TransferEfficiencyCurve(TVarq7EfficiencyType::vetVariableSpeedDrive, mode);
        EXPECT_NEAR(efficiency(1, 1, 1), 1.0, 1e-9);
        EXPECT_NEAR(efficiency(3, 1, 7), 1.0, 1e-9);
        // Mode 3 takes its values from the parameters, so it leaves them as they were.
        EXPECT_NEAR(GetPrmValue(11), mode == 3 ? 80.0F : 1.0F, 1e-6F);
    }
}

// ---- Stored numbers ----

struct StoredNumberCase
{
    // The name gives the generated test its name. The stored text is seeded as the value of DE70.
    const char *name;
    const char *stored;
};

class StoredCurvePoint : public SetupTest, public ::testing::WithParamInterface<StoredNumberCase>
{
};

// Runs once in each of two locales, restarting the fixture with start(locale) each time. Whatever
// the unreadable stored text is, loading must put parameter 45's default into the table, the
// parameter and the edit, and write that default back to the settings.
TEST_P(StoredCurvePoint, AnUnreadableValueLoadsAndWritesBackTheDefault)
{
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        start(locale);
        seed(QStringLiteral("EFF"), QStringLiteral("DE70"), QLatin1String(GetParam().stored));
        ASSERT_TRUE(dialog->Load_Opt2());
        // Parameter 45 (outlet damper at 70 %) defaults to 0.4098.
        EXPECT_NEAR(efficiency(1, 4, 4), 0.4098, 1e-6);
        EXPECT_NEAR(GetPrmValue(45), 0.4098F, 1e-6F);
        // The edit uses the locale's decimal sign, so the German pass expects "0,4098".
        EXPECT_EQ(edit("DE70")->text(), locale.toString(0.4098, 'f', 4));
        // Written back in invariant form, whatever the locale groups with.
        EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("DE70")), QStringLiteral("0.4098"));
    }
}

// "0,5" counts as unreadable even in the German pass, because stored points are read in invariant
// form. "-1" is refused in the same way.
INSTANTIATE_TEST_SUITE_P(Table, StoredCurvePoint,
                         ::testing::Values(StoredNumberCase{"Letters", "abc"},
                                           StoredNumberCase{"MinusOne", "-1"},
                                           StoredNumberCase{"LocaleComma", "0,5"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CurveModes, InACommaLocaleAStoredPointStillReadsWithItsPoint)
{
    // Under a German locale, the stored "0.81" still loads as 0.81 and is shown as "0,8100". The
    // untouched drive default is shown as "97,0".
    start(QLocale(QLocale::German, QLocale::Germany));
    seed(QStringLiteral("EFF"), QStringLiteral("IVE90"), QStringLiteral("0.81"));
    seed(QStringLiteral("EFF"), QStringLiteral("IVE80"), QStringLiteral("0.6"));
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_NEAR(efficiency(1, 3, 2), 0.81, 1e-9);
    EXPECT_EQ(edit("IvE90")->text(), QStringLiteral("0,8100"));
    EXPECT_EQ(edit("VfdE100")->text(), QStringLiteral("97,0"));
    // Saving writes the locale edit text in invariant form.
    edit("IvE80")->setText(QStringLiteral("0,55"));
    // "0,55" is parsed with the locale and stored as "0.55". VFDE100 is written as "97.0" even
    // though nobody edited it.
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_NEAR(efficiency(1, 3, 3), 0.55, 1e-9);
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("IVE80")), QStringLiteral("0.55"));
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("VFDE100")), QStringLiteral("97.0"));
}

TEST_F(CurveModes, WithoutTheEfficiencySetupStoredPointsGiveWayToTheDefaults)
{
    // With feature 35 set, the stored DE90 of 0.5 is ignored on loading. The default 0.7683 goes
    // into the table and also replaces the stored value.
    TKvsFeatureSet set = programFeatureSet();
    set.set(35);
    useFeatures(set);
    seed(QStringLiteral("EFF"), QStringLiteral("DE90"), QStringLiteral("0.5"));
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7683, 1e-6);
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("DE90")), QStringLiteral("0.7683"));
}

// ---- CO2 ----

TEST_F(CurveModes, AStoredCarbonSourceOutsideTheRangeSelectsCoal)
{
    // Selection 4 is outside the accepted range, so loading falls back to selection 0 and checks
    // the first source button.
    seed(QStringLiteral("CARBONFP"), QStringLiteral("CFP"), QStringLiteral("4"));
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_EQ(ProjectAnalysis->Carbon_Foot_Print_Selection(), 0);
    EXPECT_TRUE(control<QRadioButton>("Cfp01")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("Cfp04")->isChecked());
}

TEST_F(CurveModes, AFactorThatIsNoNumberKeepsTheAnalysisValueOnSaveAndZeroesItsParameterOnClose)
{
    // Saving with "x" keeps the previous factor in the analysis and in parameter 40.
    // FormDeactivate then writes 0 to parameter 40 only, so the parameter and the analysis differ
    // from then on.
    edit("CfpLbs2")->setText(QStringLiteral("x"));
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs2(), 0.419, 1e-9); // the previous (default) factor
    EXPECT_NEAR(GetPrmValue(40), 0.419F, 1e-6F);
    dialog->FormDeactivate();
    EXPECT_NEAR(GetPrmValue(40), 0.0F, 1e-9F);
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs2(), 0.419, 1e-9);
}

TEST_F(CurveModes, AnUntaggedFactorEditHaltsTheProgram)
{
    // A tag of 0 on the factor edit makes FormDeactivate halt through services. expectHalt must
    // register the message before the call.
    setControlTag(edit("CfpLbs"), 0);
    services->expectHalt(QStringLiteral("Mult: List Tag Number = 0"));
    dialog->FormDeactivate();
}

// ---- Resets ----

TEST_F(CurveModes, ResetOfTheEfficiencySetupActsAtOnceAndSurvivesCancel)
{
    // Saves values that differ from the defaults. It then makes a project active and unmodified,
    // so any change to the modified mark comes from the reset.
    edit("DE90")->setText(QStringLiteral("0.5"));
    edit("VfdE100")->setText(QStringLiteral("90"));
    ASSERT_TRUE(dialog->Save_Opt());
    ASSERT_NEAR(efficiency(1, 4, 2), 0.5, 1e-9);
    ProjectActive = true;
    ProjectModified = false;

    // The reset restores the defaults at once in the table, the edits and the parameters, and the
    // drive returns to 97 (checked at application 2, point 5). Because a project is active and
    // values changed, it sets ProjectModified.
    dialog->bibEffcSetp_RsetClick();
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7683, 1e-6);
    EXPECT_NEAR(efficiency(2, 1, 5), 97.0, 1e-9);
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7683"));
    EXPECT_NEAR(GetPrmValue(43), 0.7683F, 1e-6F);
    EXPECT_TRUE(ProjectModified);

    // Cancelling the dialog does not undo the reset.
    dialog->show();
    dialog->reject();
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7683, 1e-6);
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7683"));

    // A reset that changes nothing leaves the mark alone.
    ProjectModified = false;
    dialog->bibEffcSetp_RsetClick();
    EXPECT_FALSE(ProjectModified);
}

TEST_F(CurveModes, ResetOfTheCustomCurvesAlsoResetsTitlesAndSelections)
{
    // Saves a changed point, title and selection. No project is active, so the reset must not set
    // the modified mark.
    edit("C2E10")->setText(QStringLiteral("0.2"));
    edit("CustomTitle1")->setText(QStringLiteral("Coupling"));
    control<QCheckBox>("Cust1Select")->setChecked(true);
    ASSERT_TRUE(dialog->Save_Opt());
    ProjectActive = false;
    ProjectModified = false;

    // Resets both custom curves to 1.0 in the fan and pump rows. It also returns the title and
    // selection to their defaults, both in the controls and in the globals Custom1Title and
    // Custom1Selected.
    dialog->bibCustEffc_RsetClick();
    EXPECT_NEAR(efficiency(1, 6, 10), 1.0, 1e-9);
    EXPECT_NEAR(efficiency(2, 6, 10), 1.0, 1e-9);
    EXPECT_EQ(edit("C2E10")->text(), QStringLiteral("1.0000"));
    EXPECT_EQ(edit("CustomTitle1")->text(), QStringLiteral("Custom 1"));
    EXPECT_EQ(Custom1Title, QStringLiteral("Custom 1"));
    EXPECT_FALSE(control<QCheckBox>("Cust1Select")->isChecked());
    EXPECT_FALSE(Custom1Selected);
    EXPECT_FALSE(ProjectModified); // no project is open
}

TEST_F(CurveModes, ResetOfTheCarbonFactorsShowsTheDefaultsUntilDeactivationAndSave)
{
    edit("CfpLbs1")->setText(QStringLiteral("0.900"));
    ASSERT_TRUE(dialog->Save_Opt());
    // The reset changes only the edits. Parameter 39 and the analysis keep 0.9 until
    // FormDeactivate copies the edits into the parameters and Save_Opt copies them into the
    // analysis.
    dialog->bibCrbnFtpr_RsetClick();
    EXPECT_EQ(edit("CfpLbs1")->text(), QStringLiteral("0.705"));
    EXPECT_NEAR(GetPrmValue(39), 0.9F, 1e-6F);
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs1(), 0.9, 1e-9);
    dialog->FormDeactivate();
    EXPECT_NEAR(GetPrmValue(39), 0.705F, 1e-6F);
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs1(), 0.705, 1e-9);
}

// ---- Names ----

struct NameCase
{
    // One expected method name for a curve type and an application index. An empty expected text
    // means no name.
    const char *name;
    TVarq7EfficiencyType type;
    int application;
    const char *expected;
};

class EfficiencyName : public SetupTest, public ::testing::WithParamInterface<NameCase>
{
};

// Only applications 1 to 3 are named. Application 0, application 4 and an enum value outside the
// types all give an empty text.
TEST_P(EfficiencyName, NamesTheMethodForApplicationsOneToThree)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(dialog->GetEfficiencyName(c.type, c.application), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EfficiencyName,
    ::testing::Values(
        NameCase{"Custom1", TVarq7EfficiencyType::vetCustom1, 1, "Custom 1"},
        NameCase{"Custom2", TVarq7EfficiencyType::vetCustom2, 3, "Custom 2"},
        NameCase{"InletVane", TVarq7EfficiencyType::vetInletVane, 1, "Inlet Vane"},
        NameCase{"NoneForThePump", TVarq7EfficiencyType::vetNone, 2, "None (Across-the-Line)"},
        NameCase{"OutletDamper", TVarq7EfficiencyType::vetOutletDamper, 1, "Outlet Damper"},
        NameCase{"ThrottlingValve", TVarq7EfficiencyType::vetThrottlingValve, 2, "Throttling Valve"},
        NameCase{"Drive", TVarq7EfficiencyType::vetVariableSpeedDrive, 3, "Variable Frequency Drive"},
        NameCase{"ApplicationZero", TVarq7EfficiencyType::vetInletVane, 0, ""},
        NameCase{"ApplicationFour", TVarq7EfficiencyType::vetInletVane, 4, ""},
        NameCase{"UnknownType", static_cast<TVarq7EfficiencyType>(9), 1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CurveModes, CustomNamesComeFromTheTitleEditsAndReachTheEditorListsOnSave)
{
    // makeEditor creates the editor whose flow control lists the save refreshes. An empty first
    // title falls back to "Custom 1" in the name.
    makeEditor();
    edit("CustomTitle1")->setText(QString());
    edit("CustomTitle2")->setText(QStringLiteral("Hydraulic coupling"));
    EXPECT_EQ(dialog->GetEfficiencyName(TVarq7EfficiencyType::vetCustom1, 1), QStringLiteral("Custom 1"));
    auto *fan = editorControl<QComboBox>("FanFlowControl");
    // Selects the last list entry so the test can check that refreshing the list on save keeps the
    // selection.
    const int selected = fan->count() - 1;
    fan->setCurrentIndex(selected);
    ASSERT_TRUE(dialog->Save_Opt());
    for (const char *list : {"FanFlowControl", "PumpFlowControl"}) {
        QString first;
        QString second;
        // Entries 2 and 3 of both lists carry the custom names. kMissing is the text returned for
        // an index the combo lacks.
        ComboTextOfObject(editorControl<QComboBox>(list), 2, kMissing, first);
        ComboTextOfObject(editorControl<QComboBox>(list), 3, kMissing, second);
        EXPECT_EQ(first, QStringLiteral("Custom 1")) << list;
        EXPECT_EQ(second, QStringLiteral("Hydraulic coupling")) << list;
    }
    EXPECT_EQ(fan->currentIndex(), selected);
    EXPECT_EQ(Custom1Title, QString()); // the global keeps what was typed
}
