/*
 * Moves system inputs between the global model and the editor's controls and checks them both
 * ways: into the form with Transfer_Record_To_System and Set_Fields, back with
 * Update_Record_System, plus calculation, project info, memo, restore and debug dump paths. The
 * FanTransfer fixture installs a feature override that offers every input and an English US number
 * locale before building the editor, and puts both back in TearDown after the base teardown.
 * fillDistinct fills a system so each field differs from a cleared one, and expectSameInputs
 * compares the fields one by one so a failure names the field. Tests that raise a message or halt
 * register it on services() first.
 */
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "EditorFixture.h"
#include "NamedCase.h"

#include "Default.h"
#include "KvsDebugLog.h"
#include "KvsChart.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyHelper.h"
#include "KvsEnergyProject.h"
#include "KvsPrmEdit.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "VarQ7.h"
#include "VariedProject.h"

namespace {

using testsupport::PrintTo;

// The editor with every input it can carry: bypass (3), cooling towers (6), motor estimates (23),
// full-load current (24), voltage (25) and both rebate units (47, 48).
TKvsFeatureSet allInputs()
{
    // Starts from the current set and only clears bits, so other features keep their state.
    TKvsFeatureSet set = currentFeatureSet();
    for (const int feature : {3, 6, 23, 24, 25, 47, 48}) {
        // A cleared bit offers the feature, so each listed input gets its control.
        set.set(static_cast<size_t>(feature), false);
    }
    return set;
}

class FanTransfer : public testsupport::EditorTest
{
protected:
    void SetUp() override
    {
        // Made before build so the editor is built with every input offered.
        m_features = std::make_unique<KvsFeatureSetOverride>(allInputs());
        m_previousLocale = NumberLocale();
        // Fixed to English US so texts such as "0.12" and "95.5" in these tests parse with a dot
        // as decimal separator.
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        build();
    }
    void TearDown() override
    {
        // Base teardown first, while the override and locale are still the ones the editor was
        // built with; the globals set by tests are then cleared.
        EditorTest::TearDown();
        SystemCount = 0;
        ProjectType = 0;
        SetNumberLocale(m_previousLocale);
        // Reset last; the override puts back the set it found when made.
        m_features.reset();
    }

    static TKvsEnergySystemAnalysis &system(int i) { return *ProjectAnalysis->GetSystemAnalysis(i); }

    // A system whose every input differs from a cleared one and from the defaults.
    static void fillDistinct(TKvsEnergySystem &s, int32_t applicationType, int32_t flowControl)
    {
        // flowControl 4 counts as across the line, and the flag is kept consistent with it.
        s.SetApplication_Type(applicationType);
        s.SetFlow_Control(flowControl);
        s.SetFlow_IsAcrossTheLine(flowControl == 4);
        s.SetAlternate_Rate(0.05F);
        // The angle brackets and %1 must come back unchanged; the tests expect the same text back.
        s.SetApplication_Description(QStringLiteral("AHU <1> %1"));
        s.SetAutoSearchChanged(true);
        s.SetAutoSearchDrive(true);
        s.SetBypass_Required(1);
        s.SetCatalog_Number(QStringLiteral("VFD-40"));
        s.SetDays_PerWeek(6);
        s.SetDemand_Charge(12.4F);
        s.SetDemand_Rebate(3.5F);
        s.SetDrive_MotorEfficiency(96.2F);
        s.SetDrive_Sell_Price(8000.0F);
        s.SetFla(52.3F);
        s.SetHead(12.5F);
        s.SetHours_PerDay(20);
        s.SetHours_PerYear(6000);
        s.SetHoursSelect(1);
        s.SetInstallation_Cost(1500.0F);
        s.SetKw_Kva(1);
        s.SetMotor_EfficiencyLostPerRewind(1.0F);
        s.SetMotor_NumberOfTimesRewound(2.0F);
        s.SetMotor_Power(40.0F);
        s.SetMotor_Price(1200.0F);
        s.SetMotor_Rpm(1780);
        s.SetMtr_Eff(95.5F);
        s.SetSystems(3);
        s.SetUtility_MotorPowerRebate(25.0F);
        s.SetUtility_MotorPowerRebateInterval(0);
        s.SetUtility_MotorPowerRebatePer(1);
        s.SetUtility_Name(QStringLiteral("Power & Light"));
        s.SetUtility_Rate(0.085F);
        s.SetVoltage(2);
        s.SetWeeks_PerYear(50);
        // The times add up to 5 + 5 + 10 + 10 + 20 + 20 + 10 + 10 + 5 + 5 = 100, so the duty cycle
        // is valid. Points run 1 to 10, hence i - 1 into the arrays.
        const uint16_t flows[10] = {95, 85, 75, 65, 55, 45, 35, 25, 15, 5};
        const uint16_t times[10] = {5, 5, 10, 10, 20, 20, 10, 10, 5, 5};
        for (int i = 1; i <= 10; ++i) {
            s.SetFlow_Percent(i, flows[i - 1]);
            s.SetFlow_Time(i, times[i - 1]);
            // Peak on points 2 and 5 only, and a label on point 4 only, so a swapped point index
            // shows up as a mismatch.
            s.SetPeak_Select(i, i == 2 || i == 5);
            s.SetFlow_PercentLabel(i, i == 4 ? QStringLiteral("Night") : QString());
        }
    }

    // Every input of two systems, named, so a failing row says which one differs.
    static void expectSameInputs(const TKvsEnergySystem &a, const TKvsEnergySystem &b)
    {
        EXPECT_EQ(a.Alternate_Rate(), b.Alternate_Rate());
        EXPECT_EQ(a.Application_Description(), b.Application_Description());
        EXPECT_EQ(a.Application_Type(), b.Application_Type());
        EXPECT_EQ(a.AutoSearchChanged(), b.AutoSearchChanged());
        EXPECT_EQ(a.AutoSearchDrive(), b.AutoSearchDrive());
        EXPECT_EQ(a.Bypass_Required(), b.Bypass_Required());
        EXPECT_EQ(a.Catalog_Number(), b.Catalog_Number());
        EXPECT_EQ(a.Days_PerWeek(), b.Days_PerWeek());
        EXPECT_EQ(a.Demand_Charge(), b.Demand_Charge());
        EXPECT_EQ(a.Demand_Rebate(), b.Demand_Rebate());
        EXPECT_EQ(a.Drive_MotorEfficiency(), b.Drive_MotorEfficiency());
        EXPECT_EQ(a.Drive_Sell_Price(), b.Drive_Sell_Price());
        EXPECT_EQ(a.Fla(), b.Fla());
        EXPECT_EQ(a.Flow_Control(), b.Flow_Control());
        EXPECT_EQ(a.Flow_IsAcrossTheLine(), b.Flow_IsAcrossTheLine());
        EXPECT_EQ(a.Head(), b.Head());
        EXPECT_EQ(a.Hours_PerDay(), b.Hours_PerDay());
        EXPECT_EQ(a.Hours_PerYear(), b.Hours_PerYear());
        EXPECT_EQ(a.HoursSelect(), b.HoursSelect());
        EXPECT_EQ(a.Installation_Cost(), b.Installation_Cost());
        EXPECT_EQ(a.Kw_Kva(), b.Kw_Kva());
        EXPECT_EQ(a.Motor_EfficiencyLostPerRewind(), b.Motor_EfficiencyLostPerRewind());
        EXPECT_EQ(a.Motor_NumberOfTimesRewound(), b.Motor_NumberOfTimesRewound());
        // Compares both power forms, so a round trip through the kW display that shifts the stored
        // hp is caught.
        EXPECT_EQ(a.Mtr_Hp(), b.Mtr_Hp());
        EXPECT_EQ(a.Mtr_Kw(), b.Mtr_Kw());
        EXPECT_EQ(a.Motor_Price(), b.Motor_Price());
        EXPECT_EQ(a.Motor_Rpm(), b.Motor_Rpm());
        EXPECT_EQ(a.Mtr_Eff(), b.Mtr_Eff());
        EXPECT_EQ(a.Systems(), b.Systems());
        EXPECT_EQ(a.Utility_MotorPowerRebate(), b.Utility_MotorPowerRebate());
        EXPECT_EQ(a.Utility_MotorPowerRebateInterval(), b.Utility_MotorPowerRebateInterval());
        EXPECT_EQ(a.Utility_MotorPowerRebatePer(), b.Utility_MotorPowerRebatePer());
        EXPECT_EQ(a.Utility_Name(), b.Utility_Name());
        EXPECT_EQ(a.Utility_Rate(), b.Utility_Rate());
        EXPECT_EQ(a.Voltage(), b.Voltage());
        EXPECT_EQ(a.Weeks_PerYear(), b.Weeks_PerYear());
        for (int i = 1; i <= 10; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a.Flow_Percent(i), b.Flow_Percent(i));
            EXPECT_EQ(a.Flow_Time(i), b.Flow_Time(i));
            EXPECT_EQ(a.Peak_Select(i), b.Peak_Select(i));
            EXPECT_EQ(a.Flow_PercentLabel(i), b.Flow_PercentLabel(i));
        }
    }

    // Opens system i in the editor as the tree and the report do.
    void open(int i)
    {
        // Loads system i into the form, then Set_Fields(2) sets up the controls for it.
        form().Transfer_Record_To_System(i);
        form().Set_Fields(2);
    }

    std::unique_ptr<KvsFeatureSetOverride> m_features;
    QLocale m_previousLocale;
};

struct RoundTripCase
{
    const char *name;
    // Application type 0, 1 or 2, as fan, pump or cooling tower in the checks below.
    int32_t applicationType;
    int32_t flowControl;
    // Whether the project shows power in kW rather than hp.
    bool powerKw;
};

class FanTransferRoundTrip : public FanTransfer, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(FanTransferRoundTrip, EveryInputGoesToTheFormAndBackIntoAnotherSystem)
{
    const RoundTripCase &c = GetParam();
    // Project-level values, set before opening; they must stay as they are after the system is
    // stored.
    ProjectAnalysis->SetPower_Kw_Selected(c.powerKw);
    ProjectAnalysis->SetUtility_Rebate(500.0F);
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(1);
    SystemCount = 2;
    ProjectType = 1;
    fillDistinct(system(1), c.applicationType, c.flowControl);
    // The utility name belongs to the project: the form's text goes into every system first.
    edit("UtilityName")->setText(QStringLiteral("Power & Light"));
    open(1);

    // The form side of the rows.
    EXPECT_EQ(ComboSelectedObject(find<QComboBox>("AppType"), -1), c.applicationType);
    if (c.applicationType != 2) {
        // The flow control combo differs per application type, so it is looked up by type.
        EXPECT_EQ(ComboSelectedObject(form().GetFlowControlCombo(c.applicationType), -1), c.flowControl);
    } else {
        // A cooling tower runs across the line, also when opened.
        EXPECT_EQ(system(1).Flow_Control(), 4);
    }
    EXPECT_EQ(edit("SystemIndentification")->text(), QStringLiteral("AHU <1> %1"));
    EXPECT_EQ(edit("UtilityName")->text(), QStringLiteral("Power & Light"));
    EXPECT_EQ(edit("CatNumber")->text(), QStringLiteral("VFD-40"));
    EXPECT_TRUE(find<QCheckBox>("AutoSearch")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("Bypass_Option")->isChecked());
    EXPECT_EQ(find<QComboBox>("KvaKw")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("VoltageClass")->currentIndex(), 2);
    // HoursSelect 1 selects the second year option.
    EXPECT_TRUE(find<QRadioButton>("YearSelect2")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("YearSelect1")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Incentive01")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly")->isChecked());
    EXPECT_EQ(ComboSelectedObject(find<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit"), -1), 1);
    EXPECT_TRUE(find<QCheckBox>("Peak90")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Peak100")->isChecked());
    EXPECT_EQ(find<QComboBox>("ccbStp3_EditSyst_FlowPercLabl4")->currentText(), QStringLiteral("Night"));
    // Parameter edits show the stored values in the form; motor power 40 reads back as 40 in both
    // the kW and hp cases of the table.
    EXPECT_EQ(ReadPrmEdit(8, 0.0F), 40.0F);
    EXPECT_EQ(ReadPrmEdit(112 - 100, 0.0F), 8000.0F);
    EXPECT_EQ(ReadPrmEdit(26, 0.0F), 95.0F);
    EXPECT_EQ(ReadPrmEdit(25, 0.0F), 5.0F);
    // Set while the form is filled, from the system's AutoSearchChanged.
    EXPECT_TRUE(EditAutoSearchChanged);

    // Stored into the empty system 2: every input arrives, the project is marked modified.
    ProjectModified = false;
    // System 2 was never filled, so every matching field below must have come from the form.
    form().Update_Record_System(2);
    EXPECT_TRUE(ProjectModified);
    // IsEqual reports through compared whether the comparison ran, so both the result and the flag
    // are checked.
    bool compared = false;
    EXPECT_TRUE(system(2).IsEqual(compared, &system(1)));
    EXPECT_TRUE(compared);
    expectSameInputs(system(2), system(1));
    EXPECT_EQ(ProjectAnalysis->Utility_IncentiveRebateInterval(), 1);
    EXPECT_EQ(ProjectAnalysis->Utility_Rebate(), 500.0F);
}

// Covers each application type and both power units; the cooling tower row uses 4 because it is
// always across the line.
INSTANTIATE_TEST_SUITE_P(Table, FanTransferRoundTrip,
                         ::testing::Values(RoundTripCase{"FanDamperHp", 0, 1, false},
                                           RoundTripCase{"FanCustomKw", 0, 2, true},
                                           RoundTripCase{"PumpThrottleHp", 1, 0, false},
                                           RoundTripCase{"PumpAcrossTheLineKw", 1, 4, true},
                                           RoundTripCase{"CoolingTower", 2, 4, false}),
                         [](const ::testing::TestParamInfo<RoundTripCase> &info) {
                             // The row name becomes the test name suffix.
                             return std::string(info.param.name);
                         });

TEST_F(FanTransfer, ReopeningAndStoringChangesNothing)
{
    SystemCount = 2;
    ProjectType = 1;
    fillDistinct(system(1), 0, 1);
    // Shown in kW while stored in hp, so a rounding loss on the way back would change the system.
    ProjectAnalysis->SetPower_Kw_Selected(true); // kW shown from hp: the exact value must come back
    // Storing an unchanged form must keep ProjectModified as it was, whether it was false or true.
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        open(1);
        ProjectModified = modified;
        bool changed = false;
        // Each value change on system 1 fires the callback; changed is cleared afterwards so only
        // changes made by the store count.
        KvsEnergySystemChangeRegistration watch(
            changed, system(1), this,
            [&changed](TKvsEnergySystem *, TKvsEnergySystemValue) { changed = true; });
        changed = false;
        form().Update_Record_System(1);
        EXPECT_FALSE(changed);
        EXPECT_EQ(ProjectModified, modified);
    }
}

TEST_F(FanTransfer, ContinueInASingleSystemProjectStoresNothingNewAndShowsResults)
{
    SystemCount = 1;
    // Project type 0 is the single-system case named in the test.
    ProjectType = 0;
    fillDistinct(system(1), 0, 1);
    for (int point = 1; point <= 10; ++point) {
        // Efficiency data for all ten points, so the calculation has numbers to produce a payback.
        ProjectAnalysis->SetApplicationEfficiency(1, 1, point, 96.0);
        ProjectAnalysis->SetApplicationEfficiency(1, 4, point, 0.5);
    }
    open(1);
    ProjectModified = false;
    // Shown after opening so the results start at N/A and only NavigateStep fills them.
    showEditor();
    EXPECT_EQ(find<QLabel>("PaybackLabel02")->text(), QStringLiteral("N/A"));
    // Continue calculates and shows results without storing the form into the system, so
    // ProjectModified stays false.
    form().NavigateStep(true);
    EXPECT_FALSE(ProjectModified);
    EXPECT_NE(find<QLabel>("PaybackLabel02")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(find<QLabel>("SystemType")->text(), QStringLiteral("Fan System"));
    EXPECT_EQ(find<QLabel>("lblStp3_ProjMgmt_ApplType_Valu")->text(), QStringLiteral("Fan System"));
    EXPECT_EQ(find<QLabel>("FlowType")->text(), QStringLiteral("Outlet Damper"));
    EXPECT_EQ(find<QLabel>("lblStp3_ProjMgmt_CataNumb_Valu")->text(), QStringLiteral("VFD-40"));
    // Voltage index 2, set by fillDistinct, is shown as 480 V.
    EXPECT_EQ(find<QLabel>("lblStp3_ProjMgmt_MotrVltg_Valu")->text(), QStringLiteral("480 V"));
    // One chart point per duty cycle point, 10 in all.
    EXPECT_EQ(find<TKvsChart>("DutyChart3")->series(QStringLiteral("DutySeries2"))->points().size(), 10);
}

TEST_F(FanTransfer, WholeNumberInputsArriveWhole)
{
    SystemCount = 1;
    fillDistinct(system(1), 0, 1);
    open(1);
    // 95.5 stays 95.5; the whole-number inputs arrive whole.
    edit("A110")->setText(QStringLiteral("95.5"));
    edit("A112")->setText(QStringLiteral("1234.4"));
    edit("A196")->setText(QStringLiteral("1779.6"));
    edit("A101")->setText(QStringLiteral("19.7"));
    form().Update_Record_System(1);
    EXPECT_EQ(system(1).Mtr_Eff(), 95.5F);
    EXPECT_EQ(system(1).Drive_Sell_Price(), 1234.0F);
    EXPECT_EQ(system(1).Motor_Rpm(), 1780);
    EXPECT_EQ(system(1).Hours_PerDay(), 20);
}

TEST_F(FanTransfer, APumpMethodMissingFromItsListShowsNoChoiceAndIsKept)
{
    SystemCount = 1;
    fillDistinct(system(1), 1, 1);       // method 1 (outlet damper) is a fan method
    // System 2 is opened first so the combo has a selection, which opening system 1 must then
    // clear.
    form().Transfer_Record_To_System(2); // another system first: the combo had a choice
    open(1);
    // Outlet damper is not in the pump list, so no item is selected and the flow control text is
    // empty.
    EXPECT_EQ(form().GetFlowControlCombo(1)->currentIndex(), -1);
    EXPECT_EQ(form().GetSystemFlowControl(1), QString());
    // With no choice in the combo the store keeps the system's own method 1 rather than
    // overwriting it.
    form().Update_Record_System(1);
    EXPECT_EQ(system(1).Flow_Control(), 1);
}

TEST_F(FanTransfer, TextGetters)
{
    SystemCount = 2;
    fillDistinct(system(1), 1, 0);
    fillDistinct(system(2), 2, 4);
    // An empty catalog number is shown as N/A.
    system(2).SetCatalog_Number(QString());
    EXPECT_EQ(form().GetSystemType(1), QStringLiteral("Pump System"));
    EXPECT_EQ(form().GetSystemType(2), QStringLiteral("Cooling Tower System"));
    // System 3 is past SystemCount, so its type is N/A while its voltage below is an empty string.
    EXPECT_EQ(form().GetSystemType(3), QStringLiteral("N/A"));
    EXPECT_EQ(form().GetSystemFlowControl(1), QStringLiteral("Throttling Valve"));
    EXPECT_EQ(form().GetSystemFlowControl(2), QStringLiteral("Bypass"));
    // Index 0 gives the same text as system 2.
    EXPECT_EQ(form().GetSystemFlowControl(0), QStringLiteral("Bypass"));
    EXPECT_EQ(form().GetSystemCatalogNumber(1), QStringLiteral("VFD-40"));
    EXPECT_EQ(form().GetSystemCatalogNumber(2), QStringLiteral("N/A"));
    EXPECT_EQ(form().GetSystemVoltage(1), QStringLiteral("480"));
    EXPECT_EQ(form().GetSystemVoltageValue(1), 480.0);
    EXPECT_EQ(form().GetSystemVoltage(3), QString());
    EXPECT_EQ(form().GetSystemMotorPowerRebatePer(1), QStringLiteral("$/system"));
    EXPECT_EQ(form().GetSystemMotorPowerRebatePer(5), QString());
    EXPECT_EQ(form().GetPressureUnits(), QStringLiteral("ft wg"));
    // UseMetricUnits is global, so it is set back to false right after.
    UseMetricUnits = true;
    EXPECT_EQ(form().GetPressureUnits(), QStringLiteral("kPa"));
    UseMetricUnits = false;
    EXPECT_EQ(form().GetPowerUnits(), QStringLiteral("HP"));
    ProjectAnalysis->SetPower_Kw_Selected(true);
    EXPECT_EQ(form().GetPowerUnits(), QStringLiteral("kW"));
}

TEST_F(FanTransfer, MultiSystemCalculationPushesTheRatesButNotTheDemandRebate)
{
    SystemCount = 2;
    ProjectType = 1;
    fillDistinct(system(1), 0, 1);
    fillDistinct(system(2), 0, 1);
    // A value distinct from the form's demand rebate edit, so an overwrite by A113 would show up.
    system(2).SetDemand_Rebate(7.0F);
    edit("A104")->setText(QStringLiteral("0.12"));
    edit("A113")->setText(QStringLiteral("1.5"));
    // Index 0 in the form while the system has 1, so the check below proves the combo reached the
    // system.
    find<QComboBox>("KvaKw")->setCurrentIndex(0);
    // Rate and kW/kVA go from the form into system 2, while its demand rebate stays 7 despite A113
    // holding 1.5; system 1 is not touched.
    form().Calculate_Single_System(2, 0);
    EXPECT_EQ(system(2).Utility_Rate(), 0.12F);
    EXPECT_EQ(system(2).Kw_Kva(), 0);
    EXPECT_EQ(system(2).Demand_Rebate(), 7.0F);
    EXPECT_EQ(system(1).Utility_Rate(), 0.085F);
}

TEST_F(FanTransfer, SetFieldsModeOneWritesTheUtilityIntoEverySystem)
{
    SystemCount = 3;
    edit("UtilityName")->setText(QStringLiteral("City Power"));
    // Mode 1 writes the utility name into systems 1 to SystemCount; system 4, past the count,
    // keeps its empty name.
    form().Set_Fields(1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(system(i).Utility_Name(), QStringLiteral("City Power")) << i;
    }
    EXPECT_EQ(system(4).Utility_Name(), QString());
}

TEST_F(FanTransfer, AnUntaggedParameterEditHalts)
{
    // Registered first, since Initialize_Edit halts on an edit whose tag is 0.
    services().expectHalt(QStringLiteral("List Tag Number = 0"));
    QLineEdit *a101 = edit("A101");
    setControlTag(a101, 0);
    form().Initialize_Edit(a101, 1);
    // Tag put back so later use of the edit finds it tagged.
    setControlTag(a101, 1);
}

struct MemoCase
{
    const char *name;
    // Cleared bit 38 gives the city, state and zip layout; set gives the layout in which the zip
    // edit holds the whole city line.
    bool cityStateLayout; // feature 38
    const char *city;
    const char *state;
    const char *zip;
    const char *expected;
};

class CustomerMemo : public FanTransfer, public ::testing::WithParamInterface<MemoCase>
{
};

TEST_P(CustomerMemo, HasOneLinePerFilledField)
{
    const MemoCase &c = GetParam();
    // The override of the fixture goes first: each puts back the set it found.
    m_features.reset();
    TKvsFeatureSet set = allInputs();
    set.set(38, !c.cityStateLayout);
    m_features = std::make_unique<KvsFeatureSetOverride>(set);
    // Built again so the editor takes the new layout.
    build();
    ProjectType = 1;
    SystemCount = 0;
    edit("ContactFor")->setText(QStringLiteral("Ann Lee"));
    // An empty title gives no line; only filled fields appear.
    edit("TitleFor")->setText(QString());
    edit("CompanyFor")->setText(QStringLiteral("Acme <Mills>"));
    edit("AddressFor")->setText(QStringLiteral("1 Main St"));
    edit("CityFor")->setText(QString::fromLatin1(c.city));
    edit("StateFor")->setText(QString::fromLatin1(c.state));
    edit("ZipFor")->setText(QString::fromLatin1(c.zip));
    form().ApplyProjectInfo();
    EXPECT_EQ(find<QPlainTextEdit>("PrepForMemo")->toPlainText().toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CustomerMemo,
    ::testing::Values(MemoCase{"CityStateZip", true, "Springfield", "IL", "62701",
                               "Ann Lee\nAcme <Mills>\n1 Main St\nSpringfield, IL 62701"},
                      // No city, no city line, even with state and zip.
                      MemoCase{"NoCity", true, "", "IL", "62701", "Ann Lee\nAcme <Mills>\n1 Main St"},
                      // The other layout: the zip edit holds the whole city line.
                      MemoCase{"CityLineInZip", false, "", "", "Springfield IL 62701",
                               "Ann Lee\nAcme <Mills>\n1 Main St\nSpringfield IL 62701"}),
    [](const ::testing::TestParamInfo<MemoCase> &info) { return std::string(info.param.name); });

// Every label and chart of the editor, as the user sees them.
struct ShownResults
{
    QStringList labels;
    QList<QImage> charts;
};

// Collects each label as "objectName=text" and each chart rendered at 320x200, so two states of
// the form can be compared by value.
ShownResults shownResults(QWidget &form)
{
    ShownResults shown;
    for (const QLabel *label : form.findChildren<QLabel *>()) {
        shown.labels << label->objectName() + u'=' + label->text();
    }
    for (const TKvsChart *chart : form.findChildren<TKvsChart *>()) {
        shown.charts << chart->renderImage(QSize(320, 200));
    }
    return shown;
}

TEST_F(FanTransfer, StepChangeRecalculatesEverySystemAndShowsTheLastOne)
{
    ProjectType = 1;
    SystemCount = 3;
    // Fills the three systems with different inputs so that results differ per system.
    ASSERT_TRUE(variedproject::build(*ProjectAnalysis, SystemCount));
    // A new utility rate reaches every system on the next step change.
    edit("A104")->setText(QStringLiteral("0.23"));
    // Applying project info recalculates every system with the new rate and leaves the last one
    // shown; its shown labels and charts are captured here.
    form().ApplyProjectInfo();
    const ShownResults applied = shownResults(form());
    std::array<double, 3> saved{};
    for (int i = 1; i <= 3; ++i) {
        // Saved cost at point 3 of each system, from the calculation on apply.
        saved.at(static_cast<size_t>(i - 1)) = system(i).FlowControl_SavedCostPerYear(3);
    }
    // The same systems calculated one by one, the last one shown last: the independent result.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Recalculates each system alone, so system 3 is shown last as after apply; results and
        // shown state must match those captured after apply exactly.
        form().Calculate_Single_System(i, 0);
        EXPECT_EQ(system(i).Utility_Rate(), 0.23F);
        EXPECT_EQ(system(i).FlowControl_SavedCostPerYear(3), saved.at(static_cast<size_t>(i - 1)));
    }
    const ShownResults alone = shownResults(form());
    EXPECT_EQ(applied.labels, alone.labels);
    ASSERT_EQ(applied.charts.size(), alone.charts.size());
    for (qsizetype c = 0; c < alone.charts.size(); ++c) {
        // Charts compared pixel by pixel as QImage.
        EXPECT_TRUE(applied.charts[c] == alone.charts[c]) << "chart " << c;
    }
}

TEST_F(FanTransfer, LoadProjectInfoFillsStepsOneAndTwoAndClearsModified)
{
    // Cleared first so fields not set here hold default values.
    CustomerInfo = CustomerInfo_Rec{};
    CustomerInfo.Project = QStringLiteral("Plant 7");
    CustomerInfo.Contact = QStringLiteral("Ann Lee");
    CustomerInfo.City = QStringLiteral("Springfield");
    CustomerInfo.Zip = QStringLiteral("62701");
    CustomerInfo.Utility_Name = QStringLiteral("City Power");
    CustomerInfo.Kw_Kva = 5;
    CustomerInfo.Utility_IncentiveRebateInterval = 0;
    CustomerInfo.Utility_MotorPowerRebateInterval = 1;
    CustomerInfo.Utility_MotorPowerRebatePer = 1;
    CustomerInfo.Utility_Rate = 0.11F;
    CustomerInfo.Alternate_Rate = 0.07F;
    CustomerInfo.Demand_Charge = 9.0F;
    CustomerInfo.Demand_Rebate = 2.0F;
    CustomerInfo.Utility_Rebate = 750.0F;
    CustomerInfo.Utility_MotorPowerRebate = 30.0F;
    CustomerInfo.Project_Type = 1;
    // Set true so the false below shows LoadProjectInfo clears it.
    ProjectModified = true;
    form().LoadProjectInfo();
    EXPECT_FALSE(ProjectModified);
    EXPECT_EQ(ProjectType, 1);
    EXPECT_EQ(edit("ProjectName")->text(), QStringLiteral("Plant 7"));
    EXPECT_EQ(edit("ContactFor")->text(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(edit("UtilityName")->text(), QStringLiteral("City Power"));
    EXPECT_EQ(find<QComboBox>("KvaKw")->currentIndex(), 1);
    // Incentive interval 0 checks Incentive02, the other button from the round trip's 1, and motor
    // power rebate interval 1 gives the one-time button.
    EXPECT_TRUE(find<QRadioButton>("Incentive02")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Incentive01")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime")->isChecked());
    EXPECT_EQ(ComboSelectedObject(find<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit"), -1), 1);
    // Pairs of parameter number and expected value.
    const std::pair<uint8_t, float> values[] = {{4, 0.11F}, {5, 0.07F},  {6, 9.0F},
                                                {13, 2.0F}, {7, 750.0F}, {92, 30.0F}};
    for (const auto &[n, value] : values) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetPrmValue(n), value);
        // The edit shows the value formatted and may round it, so the expected text value is the
        // formatted value parsed back. The fallbacks -1 and -2 differ, so a parse failure on
        // either side cannot match.
        EXPECT_EQ(ReadPrmEdit(n, -1.0F),
                  TextToSingle(FormatPrmValue(n, kNumberLocale, value), kNumberLocale, -2.0F));
    }
}

TEST_F(FanTransfer, RestoreOnStepTwoPutsBackTheDefaults)
{
    find<QRadioButton>("Incentive02")->setChecked(true);
    find<QComboBox>("KvaKw")->setCurrentIndex(1);
    edit("UtilityName")->setText(QStringLiteral("City Power"));
    edit("A104")->setText(QStringLiteral("0.99"));
    // Restore on step 2 puts back the incentive button, the kW/kVA index, an empty utility name
    // and each listed parameter's default text.
    form().bibStp2_RstrClick();
    EXPECT_TRUE(find<QRadioButton>("Incentive01")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Incentive02")->isChecked());
    EXPECT_EQ(find<QComboBox>("KvaKw")->currentIndex(), 0);
    EXPECT_EQ(edit("UtilityName")->text(), QString());
    for (const uint8_t n : {4, 5, 6, 7, 13}) {
        EXPECT_EQ(PrmEdit(n)->text(), GetPrmDefaultText(n)) << int(n);
    }
}

TEST_F(FanTransfer, SystemCounterShowsTheCount)
{
    // 1234 % 251 = 1234 - 4 * 251 = 230.
    SystemCount = 1234 % 251;
    form().Update_System_Counter();
    EXPECT_EQ(find<QLabel>("SystemCounterLabel")->text(), QStringLiteral("230"));
}

TEST_F(FanTransfer, MotorEstimateFillsTheFlaEditAndItsValueOnEntry)
{
    edit("A108")->setText(QStringLiteral("10"));
    auto *voltage = find<QComboBox>("VoltageClass");
    voltage->setCurrentIndex(voltage->findText(QStringLiteral("480")));
    edit("A109")->setText(QStringLiteral("1.0"));
    // Estimates from the power in A108 and the voltage chosen in the combo, then writes the
    // current into A109 and MotorFlaOnEnter.
    form().EstimateMotorFla();
    // 10 hp: 14.0 A at 460 V x 0.96 = 13.44, shown with one decimal.
    EXPECT_EQ(edit("A109")->text(), QStringLiteral("13.4"));
    EXPECT_FLOAT_EQ(MotorFlaOnEnter, 13.4F);
    // No voltage chosen: the edit keeps its text.
    voltage->setCurrentIndex(-1);
    edit("A109")->setText(QStringLiteral("2.0"));
    form().EstimateMotorFla();
    EXPECT_EQ(edit("A109")->text(), QStringLiteral("2.0"));
    // The efficiency estimate uses the same 10 hp from A108.
    form().EstimateMotorEfficiency();
    EXPECT_EQ(ReadPrmEdit(10, 0.0F), 91.5F); // 10 hp lies in the band up to 15 hp
}

} // namespace

namespace {

TEST_F(FanTransfer, ShiftOnTheCalculatorButtonDumpsEverySystemAndTheProject)
{
    // Removed first so the file read below can only come from this click.
    const QString log = defaultDebugLogFileName();
    QFile::remove(log);
    SystemCount = 2;
    ProjectType = 1;
    fillDistinct(system(1), 0, 1);
    fillDistinct(system(2), 1, 0);
    // Shift held makes the click dump the systems and project to the debug log instead of starting
    // the calculator.
    services().modifiers = Qt::ShiftModifier;
    form().CalculatorButtonClick();
    // Logging is off again after the dump.
    EXPECT_FALSE(DebugLogEnabled);
    EXPECT_EQ(services().calculatorStarts, 0);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Two system dumps and two project dumps, one per recalculated system; the dump's own lines
    // are the model's.
    EXPECT_GT(text.count(QLatin1Char('\n')), 40);
    file.close();
    QFile::remove(log);
    // Without Shift the button starts the calculator and writes nothing.
    services().modifiers = Qt::NoModifier;
    form().CalculatorButtonClick();
    EXPECT_EQ(services().calculatorStarts, 1);
    EXPECT_FALSE(QFile::exists(log));
}

} // namespace
