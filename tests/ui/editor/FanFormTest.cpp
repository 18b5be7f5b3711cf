/*
 * Checks the editor's widget tree after it is built, with no user input. One test looks for each
 * result label by name and another for named controls of given classes. A third shows that the
 * step-five report pictures are made only when that step is reached, and a fourth that the editor
 * binds and tags its own parameter edits. Each test gets a freshly built editor from EditorTest
 * and finds controls only by object name, through findChild or findChildren, so renaming a widget
 * on the form makes these tests fail. Parameter edits are named "A1" plus a two-digit number, and
 * that number is also the edit's tag and the key PrmEdit looks it up by.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "KvsChart.h"
#include "KvsPrmEdit.h"
#include "uLink.h"

namespace {

using testsupport::EditorTest;

// The result label slots that the result display writes and the report reads back by name.
const char *const kResultLabels[] = {"lblApplTypeAggr_NumbOfSyst_Valu",
                                     "lblApplTypeAggr_TotlPowr_Valu",
                                     "lblStp3_ProjMgmt_CataNumb_Valu",
                                     "Co2LabelMain",
                                     "lblStp3_ProjMgmt_DrivInstCost_Valu",
                                     "lblStp3_ProjMgmt_DrivMotrEffc_Valu",
                                     "lblStp3_ProjMgmt_DrivPric_Valu",
                                     "lblStp3_ProjMgmt_FlowMiniHead_Valu",
                                     "Present_Co2",
                                     "Co2_System",
                                     "Tot_Present_Co2",
                                     "Tot_Present_Co23",
                                     "Tot_Co2_System",
                                     "Tot_Co2_System3",
                                     "Present_Kw",
                                     "Kw_System",
                                     "Tot_Present_Kw",
                                     "Tot_Present_Kw3",
                                     "Tot_Kw_System",
                                     "Tot_Kw_System3",
                                     "PaybackLabel02",
                                     "PaybackLabel023",
                                     "Co2_Saved",
                                     "Tot_Co2_Saved",
                                     "Tot_Co2_Saved3",
                                     "Tot_Single",
                                     "Tot_Multi",
                                     "Tot_Multi3",
                                     "Energy_Saved",
                                     "Tot_Energy_Saved",
                                     "Kw_Saved",
                                     "Tot_Kw_Saved",
                                     "Tot_Kw_Saved3",
                                     "Demand_Saved",
                                     "Tot_Demand_Saved",
                                     "FlowControlLabel2",
                                     "FlowType",
                                     "lblStp3_ProjMgmt_FlowType_Valu",
                                     "lblStp3_ProjMgmt_MotrEffc_Valu",
                                     "lblStp3_ProjMgmt_MotrEffcLostPerRwnd_Valu",
                                     "lblStp3_ProjMgmt_MotrFla_Valu",
                                     "lblStp3_ProjMgmt_MotrNumbOfTimeRwnd_Valu",
                                     "lblStp3_ProjMgmt_MotrPowr_Valu",
                                     "lblStp3_ProjMgmt_MotrPric_Valu",
                                     "lblStp3_ProjMgmt_MotrRpm_Valu",
                                     "lblStp3_ProjMgmt_MotrVltg_Valu",
                                     "lblStp3_ProjMgmt_NumbOfSyst_Valu",
                                     "Opr_Hours",
                                     "Tot_Opr_Hours",
                                     "lblStp3_ProjMgmt_DaysPerWeek_Valu",
                                     "lblStp3_ProjMgmt_HorsPerDayOrYear",
                                     "lblStp3_ProjMgmt_HorsPerDayOrYear_Valu",
                                     "lblStp3_ProjMgmt_WeekPerYear_Valu",
                                     "CmLabel",
                                     "CmLabel2",
                                     "Tot_Equipment_Cost_5Years",
                                     "Tot_Equipment_Cost3",
                                     "Tot_Equipment_Cost",
                                     "lblStp5_PaybPerYear_Expn_FlowCtrl_Year1",
                                     "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum",
                                     "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_Year1",
                                     "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum_Proj",
                                     "Tot_Install_Cost_5Years",
                                     "Tot_Install_Cost3",
                                     "Tot_Install_Cost",
                                     "Net_Cash_Flow_Total_5Year",
                                     "Net_Cash_Flow_Year1",
                                     "Net_Cash_Flow_Year2",
                                     "Net_Cash_Flow_Year3",
                                     "Net_Cash_Flow_Year4",
                                     "Net_Cash_Flow_Year5",
                                     "Tot_Energy_Saved_After_5Years",
                                     "Tot_Energy_Saved_Year1",
                                     "Tot_Energy_Saved3",
                                     "Tot_Energy_Saved_Year2",
                                     "Tot_Energy_Saved_Year3",
                                     "Tot_Energy_Saved_Year4",
                                     "Tot_Energy_Saved_Year5",
                                     "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Totl",
                                     "lblStp4_Over_ProjCostAndRebt_SavdUtilDmndChrgTotl_Valu",
                                     "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer1",
                                     "Tot_Demand_Saved3",
                                     "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer2",
                                     "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer3",
                                     "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer4",
                                     "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer5",
                                     "Tot_Util_Rebate_5Years",
                                     "Tot_Util_Rebate3",
                                     "Tot_Util_Rebate",
                                     "Tot_Util_Rebate_Year2",
                                     "Tot_Util_Rebate_Year3",
                                     "Tot_Util_Rebate_Year4",
                                     "Tot_Util_Rebate_Year5",
                                     "SystemIdLabel",
                                     "lblStp3_ProjMgmt_SystIden_Valu",
                                     "SystemType",
                                     "lblStp3_ProjMgmt_ApplType_Valu",
                                     "lblStp3_ProjMgmt_UtilAltrRate_Valu",
                                     "lblStp3_ProjMgmt_UtilDmndChrg_Valu",
                                     "lblStp3_ProjMgmt_UtilDmndChrgRebt_Valu",
                                     "lblStp3_ProjMgmt_UtilInctRebt_Valu",
                                     "lblStp3_ProjMgmt_UtilMotrPowrRebt_Valu",
                                     "lblStp3_ProjMgmt_UtilRate_Valu",
                                     "WeightLabelMain"};

// Counts the children that carry each name instead of finding one, so a second label with the same
// name also fails the test.
TEST_F(EditorTest, HasEveryResultLabelOnce)
{
    for (const char *name : kResultLabels) {
        SCOPED_TRACE(name);
        // findChildren searches the whole tree by default, so labels nested in panels and tabs
        // count. A count of 0 means a missing slot, and 2 or more a clash.
        EXPECT_EQ(form().findChildren<QLabel *>(QString::fromLatin1(name)).size(), 1);
    }
}

TEST_F(EditorTest, HasEveryNamedControlWithItsType)
{
    // Pairs an object name with the meta-object of the class the control must be, or derive from.
    struct Named
    {
        const char *name;
        const QMetaObject *type;
    };
    // inherits also accepts subclasses, so a QWidget entry passes for any widget. Only the
    // TKvsChart and TLink entries name the project's own classes.
    const Named named[] = {
        {"PageControl1", &QTabWidget::staticMetaObject},
        {"Step1", &QWidget::staticMetaObject},
        {"Step5", &QWidget::staticMetaObject},
        {"Panel12", &QWidget::staticMetaObject},
        {"PrepForMemo", &QPlainTextEdit::staticMetaObject},
        {"BitBtn10", &QPushButton::staticMetaObject},
        {"ClearInfo", &QPushButton::staticMetaObject},
        {"UtilityName", &QLineEdit::staticMetaObject},
        {"Incentive01", &QRadioButton::staticMetaObject},
        {"KvaKw", &QComboBox::staticMetaObject},
        {"bibStp2_Rstr", &QPushButton::staticMetaObject},
        {"SystemIndentification", &QLineEdit::staticMetaObject},
        {"AppType", &QComboBox::staticMetaObject},
        {"FanFlowControl", &QComboBox::staticMetaObject},
        {"PumpFlowControl", &QComboBox::staticMetaObject},
        {"VoltageClass", &QComboBox::staticMetaObject},
        {"AutoSearch", &QCheckBox::staticMetaObject},
        {"CatNumber", &QLineEdit::staticMetaObject},
        {"Bypass_Option", &QCheckBox::staticMetaObject},
        {"A111", &QLineEdit::staticMetaObject},
        {"YearSelect1", &QRadioButton::staticMetaObject},
        {"Hrs1", &QWidget::staticMetaObject},
        {"Hrs2", &QWidget::staticMetaObject},
        {"DuplicateLabel", &QLabel::staticMetaObject},
        {"TotalDutyCycle", &QLabel::staticMetaObject},
        {"DutyChart", &TKvsChart::staticMetaObject},
        {"tvwSystems", &QTreeWidget::staticMetaObject},
        {"tpcSystems", &QTabWidget::staticMetaObject},
        {"ttsNavigation", &QWidget::staticMetaObject},
        {"ttsDutyCycleData", &QWidget::staticMetaObject},
        {"chtDutyCycle", &TKvsChart::staticMetaObject},
        {"cboDefinedSystems", &QComboBox::staticMetaObject},
        {"pnlStp4_SystCalc", &QWidget::staticMetaObject},
        {"pnlStp4_Over", &QWidget::staticMetaObject},
        {"Page_R1", &QRadioButton::staticMetaObject},
        {"Page_R2b", &QCheckBox::staticMetaObject},
        {"IntroScreen", &QCheckBox::staticMetaObject},
        {"Url", &TLink::staticMetaObject},
        {"Link3", &TLink::staticMetaObject},
        {"ExportSelection", &QComboBox::staticMetaObject},
        {"GraphControl", &QTabWidget::staticMetaObject},
        {"GraphControl2", &QTabWidget::staticMetaObject},
        {"Co2Chart", &TKvsChart::staticMetaObject},
        {"PaybackChart2", &TKvsChart::staticMetaObject},
        {"ProjectPanel", &QWidget::staticMetaObject},
        {"MainPage", &QWidget::staticMetaObject},
        {"StandardButtonBar", &QWidget::staticMetaObject},
        {"SpeedButton36", &QPushButton::staticMetaObject},
    };
    for (const Named &n : named) {
        SCOPED_TRACE(n.name);
        QObject *found = form().findChild<QObject *>(QString::fromLatin1(n.name));
        // An ASSERT inside the loop ends the whole test, so the first missing name hides any later
        // ones.
        ASSERT_NE(found, nullptr);
        // On a mismatch, the message names the control's actual class.
        EXPECT_TRUE(found->metaObject()->inherits(n.type)) << found->metaObject()->className();
    }
    // GraphControl has 6 pages and PageControl1 has 5 steps, so index 4 is step 5.
    EXPECT_EQ(find<QTabWidget>("GraphControl")->count(), 6);
    EXPECT_EQ(find<QTabWidget>("PageControl1")->count(), 5);
}

// The report commands' pictures are made when step 5 first shows (reading them loads every image
// plugin), and are there before the step paints.
TEST_F(EditorTest, StepFivePicturesAreThereWhenTheStepShows)
{
    // The labels that hold the report commands' pictures.
    const char *const pictures[] = {"Image3", "Image6", "imgStp5_Expt", "imgStp5_Mail"};
    showEditor();
    auto *steps = find<QTabWidget>("PageControl1");
    // On step 1 none of the pictures may have a pixmap yet, since creating the editor must not
    // load them.
    steps->setCurrentIndex(0);
    for (const char *name : pictures) {
        EXPECT_TRUE(find<QLabel>(name)->pixmap().isNull()) << name << ": made with the editor";
    }
    // The pixmaps are checked right after the switch to step 5, with no event processing or
    // painting in between, so they have to exist before the step paints.
    steps->setCurrentIndex(4);
    for (const char *name : pictures) {
        EXPECT_FALSE(find<QLabel>(name)->pixmap().isNull()) << name;
    }
}

TEST_F(EditorTest, BindsItsOwnParameterEditsAndTagsThem)
{
    // The test stops here if form creation did not succeed, before any edit is looked up.
    ASSERT_TRUE(form().FormCreateSucceeded());
    // The parameter numbers the editor binds to its own edits. 11 is not in the list and is
    // checked on its own below.
    for (uint8_t n :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 25, 26, 35, 36, 37, 92, 93, 94, 95, 96, 97}) {
        SCOPED_TRACE(n);
        // The number is zero-padded to two digits, so 5 looks up "A105" and 92 looks up "A192".
        QLineEdit *e = form().findChild<QLineEdit *>(QStringLiteral("A1%1").arg(n, 2, 10, QLatin1Char('0')));
        ASSERT_NE(e, nullptr);
        // The tag stored on each edit equals its parameter number.
        EXPECT_EQ(controlTag(e), n);
        ASSERT_NE(PrmEdit(n), nullptr);
        // PrmEdit must return an edit for n whose text equals the named edit's text.
        EXPECT_EQ(PrmEdit(n)->text(), e->text());
    }
    // Parameter 11 is the program setup's: the editor's hidden edit stays unbound and untagged.
    EXPECT_EQ(controlTag(edit("A111")), 0);
    // A111 exists, as the named-control test requires, but carries tag 0 and stays hidden.
    EXPECT_TRUE(edit("A111")->isHidden());
}

} // namespace
