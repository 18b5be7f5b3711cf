// Showing, stepping through and closing the editor; its step-level buttons; the report options
// kept between sessions; the controls each feature hides.

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "EditorFixture.h"
#include "KvsEnergyUiHelper.h"

namespace {

using testsupport::EditorTest;

// Fixture for the navigation tests. Its helpers reach the step tab widget and show the editor
// straight on the step pages.
class EditorNavigation : public EditorTest
{
protected:
    // The step pages live in this tab widget. Tests read the current step from its index, 0 for
    // step 1 through 4 for step 5.
    QTabWidget *pages() { return find<QTabWidget>("PageControl1"); }
    // Sets the globals the editor reads when shown, then shows it. ShowProjectIntroduction is
    // cleared so the introduction panel is skipped. Types 0 and 1 give the two title sets checked
    // in TitlesFollowTheProjectType.
    void openMainScreen(int projectType)
    {
        ProjectType = projectType;
        ShowProjectIntroduction = false;
        showEditor();
    }
};

// There are five steps: four Continue clicks move from index 0 to 4. On the last page Continue is
// hidden and CloseButton takes its place.
TEST_F(EditorNavigation, ContinueWalksTheStepsAndTheLastShowsClose)
{
    openMainScreen(0);
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), edit("ProjectName"));
    auto *next = find<QPushButton>("Continue");
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    // VLM_GRAB_DIR=folder keeps a picture of each step at the scale the test runs at.
    const QString grabs = qEnvironmentVariable("VLM_GRAB_DIR");
    // QT_SCALE_FACTOR defaults to "1", so picture names always carry a scale even when the
    // variable is unset, e.g. editor-step3-scale1.png.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    const auto keepPicture = [&](const QString &name) {
        // With VLM_GRAB_DIR unset no picture is saved and no expectation is added, so ordinary
        // runs never touch the file system.
        if (grabs.isEmpty())
            return;
        EXPECT_TRUE(form().grab().save(QStringLiteral("%1/editor-%2-scale%3.png").arg(grabs, name, scale)));
    };
    keepPicture(QStringLiteral("step1"));
    // Each click must land on index step. The picture after it is named step+1 because picture
    // names count steps from 1: the click at step 1 saves step2.
    for (int step = 1; step <= 4; ++step) {
        next->click(); // as its shortcut does: the focus stays where it is
        EXPECT_EQ(pages()->currentIndex(), step);
        keepPicture(QStringLiteral("step%1").arg(step + 1));
    }
    EXPECT_TRUE(find<QWidget>("Continue")->isHidden());
    EXPECT_FALSE(find<QWidget>("CloseButton")->isHidden());
    // Continue on the last page does not move.
    form().NavigateStep(true);
    // NavigateStep(true) is called directly because the hidden Continue cannot be clicked. The
    // index staying at 4 shows it does not run past the last page.
    EXPECT_EQ(pages()->currentIndex(), 4);
    // Go Back returns and shows Continue again.
    QTest::mouseClick(find<QPushButton>("GoBack"), Qt::LeftButton);
    // Going back from the last page must make Continue visible again, which the next expectation
    // checks.
    EXPECT_EQ(pages()->currentIndex(), 3);
    EXPECT_FALSE(find<QWidget>("Continue")->isHidden());
}

TEST_F(EditorNavigation, GoBackOnStepOneClosesTheEditor)
{
    // Step 1 has no earlier step, so Go Back hides the whole form instead of changing the page.
    openMainScreen(0);
    QTest::mouseClick(find<QPushButton>("GoBack"), Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(EditorNavigation, GoBackOnStepFourLeavesTheSystemResultsForTheOverview)
{
    // Project type 1 is used here, and step 4 is switched to the system-results panel
    // pnlStp4_SystCalc before Go Back is pressed.
    openMainScreen(1);
    pages()->setCurrentIndex(3);
    form().UiHelper().ShowSystemCalculationView();
    ASSERT_FALSE(find<QWidget>("pnlStp4_SystCalc")->isHidden());
    // Go Back from the results view stays on step 4 (index 3). It swaps pnlStp4_SystCalc for
    // pnlStp4_Over rather than moving to step 3.
    QTest::mouseClick(find<QPushButton>("GoBack"), Qt::LeftButton);
    EXPECT_EQ(pages()->currentIndex(), 3);
    EXPECT_TRUE(find<QWidget>("pnlStp4_SystCalc")->isHidden());
    EXPECT_FALSE(find<QWidget>("pnlStp4_Over")->isHidden());
}

TEST_F(EditorNavigation, TitlesFollowTheProjectType)
{
    // One case per project type: the step-1 and step-3 titles, and whether DutyCycleButton shows.
    struct Case
    {
        int type;
        const char *step1;
        const char *step3;
        bool graphButton;
    };
    for (const Case &c :
         {Case{0, "Customer Information", "Define System", true},
          Case{1, "Project and Customer Information", "Define System(s) / Project Overview", false}}) {
        SCOPED_TRACE(c.type);
        openMainScreen(c.type);
        // Tab texts are the titles prefixed with "Step n. ", while the labels on the pages carry
        // the bare titles.
        EXPECT_EQ(pages()->tabText(0), QStringLiteral("Step 1. ") + QString::fromLatin1(c.step1));
        EXPECT_EQ(pages()->tabText(2), QStringLiteral("Step 3. ") + QString::fromLatin1(c.step3));
        EXPECT_EQ(find<QLabel>("lblStp1_Titl")->text(), QString::fromLatin1(c.step1));
        EXPECT_EQ(find<QLabel>("Step3Label")->text(), QString::fromLatin1(c.step3));
        EXPECT_EQ(find<QWidget>("DutyCycleButton")->isHidden(), !c.graphButton);
        // Type 1 hides the single-system panel pnlStp3_EditSyst; type 0 shows it.
        EXPECT_EQ(find<QWidget>("pnlStp3_EditSyst")->isHidden(), c.type == 1);
        // Hiding lets the next pass show the editor again with the other project type.
        form().hide();
    }
}

TEST_F(EditorNavigation, TheIntroductionScreenOpensANewProject)
{
    ProjectType = 0;
    ShowProjectIntroduction = true;
    // A new project with the introduction on shows ProjectPanel in place of MainPage.
    ExistingProject = false;
    showEditor();
    EXPECT_FALSE(find<QWidget>("ProjectPanel")->isHidden());
    EXPECT_TRUE(find<QWidget>("MainPage")->isHidden());
    // BitBtn22 is the start button on the introduction panel. It must answer Alt+S, and clicking
    // it shows MainPage and puts the focus on the project name.
    auto *start = find<QPushButton>("BitBtn22");
    EXPECT_EQ(start->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    start->click();
    EXPECT_FALSE(find<QWidget>("MainPage")->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), edit("ProjectName"));
    form().hide();
    // An existing project skips it; Main Menu closes the editor.
    ExistingProject = true;
    // With ExistingProject true the same show skips ProjectPanel.
    showEditor();
    EXPECT_TRUE(find<QWidget>("ProjectPanel")->isHidden());
    form().hide();
    ExistingProject = false;
    showEditor();
    // BitBtn23 on the introduction panel closes the editor.
    QTest::mouseClick(find<QPushButton>("BitBtn23"), Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(EditorNavigation, HelpNamesTheTopicOfTheStep)
{
    openMainScreen(0);
    // Each of the five pages is made current and Help is pressed once. So helpTopics must hold
    // exactly five entries, in page order.
    for (int i = 0; i < 5; ++i) {
        pages()->setCurrentIndex(i);
        QTest::mouseClick(find<QPushButton>("HelpButton"), Qt::LeftButton);
    }
    EXPECT_EQ(services().helpTopics,
              (QStringList{QStringLiteral("Step_1"), QStringLiteral("Step_2"), QStringLiteral("Step_3"),
                           QStringLiteral("Step_4"), QStringLiteral("Step_5")}));
}

TEST_F(EditorNavigation, TheCalculatorStartsOnlyWithoutShift)
{
    openMainScreen(0);
    // The first click counts one start. After services().modifiers is set to Shift, a second click
    // leaves the count at 1, and DebugLogEnabled must stay false.
    QTest::mouseClick(find<QPushButton>("CalculatorButton"), Qt::LeftButton);
    EXPECT_EQ(services().calculatorStarts, 1);
    services().modifiers = Qt::ShiftModifier;
    QTest::mouseClick(find<QPushButton>("CalculatorButton"), Qt::LeftButton);
    EXPECT_EQ(services().calculatorStarts, 1);
    EXPECT_FALSE(DebugLogEnabled);
}

TEST_F(EditorNavigation, StepOneTabOrderIsReadingOrder)
{
    openMainScreen(0);
    // The expected focus chain of step 1, starting from ProjectName, which has the focus after
    // openMainScreen.
    const char *order[] = {"ProjectName", "ContactFor", "TitleFor", "CompanyFor", "AddressFor",
                           "CityFor",     "StateFor",   "ZipFor",   "CountryFor", "AreaCodeFor",
                           "TelFor",      "FaxFor",     "EmailFor", "BitBtn10",   "ClearInfo"};
    for (const char *name : order) {
        SCOPED_TRACE(name);
        // The focus is read before each Tab. ClearInfo is the last name checked, and where the Tab
        // after it goes is not checked.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Tab reads the duty cycle as its rows: the flow, the time, the label and the alternate-rate box
// of one duty point, then the next point; after the last row it leaves the duty cycle.
TEST_F(EditorNavigation, StepThreeTabGoesThroughTheDutyCycleRowByRow)
{
    // Every feature is on, so the alternate-rate boxes and duty-point labels exist and can be
    // visible.
    buildWithFeatures(allEnabledBut({})); // the alternate rate and the duty-point labels shown
    openMainScreen(0);
    pages()->setCurrentWidget(find<QWidget>("Step3"));
    QApplication::processEvents();
    auto *dutyCycle = find<QWidget>("pnlStp3_EditSyst_DutyCyclCols");
    QStringList expected;
    // Row i holds flow edit A(125+i), time edit A(115+i), label i and alternate-rate box
    // Peak(110-10i). Row 1 is A126, A116, Labl1, Peak100; row 10 is A135, A125, Labl10, Peak10.
    for (int i = 1; i <= 10; ++i) {
        const QString row[] = {QStringLiteral("A%1").arg(125 + i), QStringLiteral("A%1").arg(115 + i),
                               QStringLiteral("ccbStp3_EditSyst_FlowPercLabl%1").arg(i),
                               QStringLiteral("Peak%1").arg(110 - 10 * i)};
        for (const QString &name : row) {
            const QWidget *w = form().findChild<QWidget *>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            // Only visible, enabled controls can take the focus, so only they go into the expected
            // order.
            if (w->isVisible() && w->isEnabled()) {
                expected << name;
            }
        }
    }
    // Requiring 40 names makes sure the visibility filter dropped none of the ten rows, so the
    // order check covers the whole duty cycle.
    ASSERT_EQ(expected.size(), 40) << "flow, time, label and alternate rate of ten rows";
    // The named control that has the focus (an editable combo passes it to its own edit).
    const auto focused = [] {
        QWidget *w = QApplication::focusWidget();
        // Walks up past unnamed widgets and Qt's internal "qt_" children, e.g. from an editable
        // combo's inner edit to the combo. That way visited names match the names in expected.
        while (w != nullptr && (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))) {
            w = w->parentWidget();
        }
        return w;
    };
    // A126 is the first control of row 1. It gets the focus with the Tab reason, as a Tab into it
    // would give.
    edit("A126")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        visited << focused()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
    // After 40 Tabs the focus must lie outside pnlStp3_EditSyst_DutyCyclCols, so the chain does
    // not loop back into the rows.
    EXPECT_FALSE(dutyCycle->isAncestorOf(focused())) << focused()->objectName().toStdString();
}

TEST_F(EditorNavigation, UserChangesOfProjectDataMarkTheProject)
{
    openMainScreen(0);
    ProjectModified = false;
    // Writing parameter 4 through SetPrmEditText is a program change and must leave
    // ProjectModified false.
    SetPrmEditText(4, QStringLiteral("0.12")); // the program writes a rate: no change by the user
    EXPECT_FALSE(ProjectModified);
    pages()->setCurrentIndex(1);
    // A104 is the rate edit on step 2 (index 1). Typing into it as the user does marks the
    // project.
    QLineEdit *rate = edit("A104");
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("5"));
    EXPECT_TRUE(ProjectModified);
    ProjectModified = false;
    // A radio click counts as a user change too, so the flag is cleared before it.
    QTest::mouseClick(find<QRadioButton>("Incentive02"), Qt::LeftButton);
    EXPECT_TRUE(ProjectModified);
    ProjectModified = false;
    // setText from code still marks the project here, unlike parameter 4 above.
    edit("CompanyFor")->setText(QStringLiteral("Acme")); // the step-1 edits count every change
    EXPECT_TRUE(ProjectModified);
}

TEST_F(EditorNavigation, ReportOptionsAreLoadedShownAndSavedOnClose)
{
    {
        // Writes three report options as false under PRG before the editor loads them. This TReg
        // lives only in this block.
        TReg reg;
        reg.SetPath(QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP"));
        reg.WriteBoolean(QStringLiteral("PRG"), QStringLiteral("PR1"), false);
        reg.WriteBoolean(QStringLiteral("PRG"), QStringLiteral("PR2"), false);
        reg.WriteBoolean(QStringLiteral("PRG"), QStringLiteral("G3"), false);
    }
    openMainScreen(0);
    // Neither layout chosen: the section and chart boxes are disabled.
    EXPECT_FALSE(find<QRadioButton>("Page_R1")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Page_R2")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Page_R2b")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("G1")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("G3")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("G4")->isChecked());
    pages()->setCurrentIndex(4);
    // Choosing the second layout enables the chart boxes.
    find<QRadioButton>("Page_R2")->click();
    EXPECT_TRUE(find<QCheckBox>("G1")->isEnabled());
    // At least one report section stays chosen.
    find<QCheckBox>("Page_R2b")->click();
    // The expected Information message is queued before the Page_R2c click. Afterwards Page_R2b is
    // checked and Page_R2c is not.
    services().expectMessage(KvsMessageKind::Information,
                             QStringLiteral("At least one report section has to be selected."),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    find<QCheckBox>("Page_R2c")->click();
    EXPECT_TRUE(find<QCheckBox>("Page_R2b")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("Page_R2c")->isChecked());
    find<QCheckBox>("IntroScreen")->click();
    // The intro state is read after the click, so the checks below hold whichever way the box
    // started.
    const bool intro = find<QCheckBox>("IntroScreen")->isChecked();
    // Accepting the dialog is the close that saves the options.
    form().done(QDialog::Accepted);
    EXPECT_FALSE(form().isVisible());
    TReg reg;
    reg.SetPath(QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP"));
    // Each read's default is the opposite of the expected value, so a key that was not saved fails
    // the check.
    EXPECT_TRUE(reg.ReadBoolean(QStringLiteral("PRG"), QStringLiteral("PR2"), false));
    EXPECT_FALSE(reg.ReadBoolean(QStringLiteral("PRG"), QStringLiteral("PR2C"), true));
    EXPECT_FALSE(reg.ReadBoolean(QStringLiteral("PRG"), QStringLiteral("G3"), true));
    // Default !intro for the same reason: only a saved L2 under PROGRAM can make the read equal
    // intro.
    EXPECT_EQ(reg.ReadBoolean(QStringLiteral("PROGRAM"), QStringLiteral("L2"), !intro), intro);
    EXPECT_EQ(ShowProjectIntroduction, intro);
    // Closing leaves the step pages and step 1 for the next show.
    EXPECT_EQ(pages()->currentIndex(), 0);
}

// One row of the feature table: a feature number and the object names of the controls it hides
// when off.
struct FeatureRow
{
    int feature;
    std::vector<const char *> hidden;
    // For example, row 11 lists 13, so with feature 11 off the duty-point label panels of row 13
    // are expected hidden too.
    std::vector<int> alsoHides = {}; // features whose controls go with this one's
};

TEST_F(EditorNavigation, EachFeatureHidesItsControls)
{
    const FeatureRow rows[] = {
        {1, {"pnlStp3_EditSyst_ApplType", "pnlStp3_ProjMgmt_ApplType", "pnlStp4_SystCalc_ApplType"}},
        {3, {"Bypass_Option"}},
        {4, {"pnlStp3_EditSyst_DrivSele", "pnlStp3_ProjMgmt_DrivSele"}},
        {10, {"pnlStp3_EditSyst_DrivMotrEffc", "pnlStp3_ProjMgmt_DrivMotrEffc"}},
        {11,
         {"G2", "bibStp4_Over_DutyCycl", "DutyCycleGraph", "pnlStp3_EditSyst_DutyCycl",
          "pnlStp3_ProjMgmt_DutyCycl"},
         {13}},
        {15, {"pnlStp3_EditSyst_FlowType", "pnlStp3_ProjMgmt_FlowType", "pnlStp4_SystCalc_FlowType"}},
        {16, {"pnlStp3_EditSyst_FlowMiniHead", "pnlStp3_ProjMgmt_FlowMiniHead"}},
        {13, {"pnlStp3_EditSyst_FlowPercLabl", "pnlStp3_ProjMgmt_FlowPercLabl"}},
        {19, {"pnlStp3_EditSyst_MotrEffcLostPerRwnd", "pnlStp3_ProjMgmt_MotrEffcLostPerRwnd"}},
        {20, {"pnlStp3_EditSyst_MotrNumbOfTimeRwnd", "pnlStp3_ProjMgmt_MotrNumbOfTimeRwnd"}},
        {21, {"pnlStp3_EditSyst_MotrPric", "pnlStp3_ProjMgmt_MotrPric"}},
        {22, {"pnlStp3_EditSyst_MotrRpm", "pnlStp3_ProjMgmt_MotrRpm"}},
        {24, {"pnlStp3_EditSyst_MotrFla", "pnlStp3_ProjMgmt_MotrFla"}},
        {25, {"pnlStp3_EditSyst_MotrVltg", "pnlStp3_ProjMgmt_MotrVltg"}},
        {27, {"pnlStp3_EditSyst_NumbOfSyst", "pnlStp3_ProjMgmt_NumbOfSyst"}},
        {40,
         {"pnlStp2_UtilAltrRate", "pnlStp3_EditSyst_UtilAltrRate", "pnlStp3_ProjMgmt_UtilAltrRate",
          "pnlStp3_ProjMgmt_UtilRateType"}},
        {41, {"pnlStp2_UtilDmndChrg", "pnlStp3_ProjMgmt_UtilDmndChrg"}},
        {42, {"pnlStp3_EditSyst_UtilDmndChrgRebt", "pnlStp3_ProjMgmt_UtilDmndChrgRebt"}},
        {43,
         {"lblStp4_SystCalc_PaybTime_Desc", "pnlStp2_UtilInctRebt", "pnlStp3_ProjMgmt_UtilInctRebt"},
         {44}},
        {44, {"Incentive01", "Incentive02"}},
        {45, {"pnlStp3_EditSyst_Inct"}, {46}},
        {46, {"rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime", "rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly"}},
    };
    // Every control of the table is shown with all features on; with one feature off exactly
    // that feature's controls (and those of the features that go with it) are hidden, so a
    // control filed under the wrong feature fails twice.
    const auto expectOnlyHidden = [&](const FeatureRow *off) {
        for (const FeatureRow &row : rows) {
            // A row counts as hidden when it is the disabled row or listed in that row's
            // alsoHides. With off null, every row is expected shown.
            const bool hidden =
                off != nullptr &&
                (&row == off || std::ranges::find(off->alsoHides, row.feature) != off->alsoHides.end());
            for (const char *name : row.hidden) {
                // pnlStp3_EditSyst_FlowMiniHead is skipped only where it is expected shown, since
                // the pump condition decides it then.
                if (!hidden && std::strcmp(name, "pnlStp3_EditSyst_FlowMiniHead") == 0) {
                    continue; // shown for a pump only
                }
                EXPECT_EQ(find<QWidget>(name)->isHidden(), hidden) << name;
            }
        }
    };
    {
        SCOPED_TRACE("all enabled");
        buildWithFeatures(allEnabledBut({}));
        expectOnlyHidden(nullptr);
    }
    // Each feature is turned off alone, one rebuild per row.
    for (const FeatureRow &row : rows) {
        SCOPED_TRACE(row.feature);
        buildWithFeatures(allEnabledBut({row.feature}));
        expectOnlyHidden(&row);
    }
    // Both demand-charge features off hide the kW/kVA choice.
    buildWithFeatures(allEnabledBut({41, 42}));
    EXPECT_TRUE(find<QWidget>("pnlStp2_KvaKw")->isHidden());
    // With 44 off, the step-2 incentive description reads the one-time text.
    buildWithFeatures(allEnabledBut({44}));
    EXPECT_EQ(find<QLabel>("lblStp2_UtilInctRebt_Desc")->text(),
              QStringLiteral(
                  "Some utilities offer a one-time incentive for customers that install a drive system."));
    // With 11 off, G2 is unchecked and GraphControl's first tab is hidden.
    buildWithFeatures(allEnabledBut({11}));
    EXPECT_FALSE(find<QCheckBox>("G2")->isChecked());
    EXPECT_FALSE(find<QTabWidget>("GraphControl")->isTabVisible(0));
}

TEST_F(EditorNavigation, ApplicationTypesAndFlowControlsFollowTheFeatures)
{
    // Each case lists disabled feature numbers and the AppType and FanFlowControl items expected,
    // in order.
    struct Case
    {
        const char *name;
        std::initializer_list<int> disabled;
        QStringList types;
        QStringList fanMethods;
    };
    const Case cases[] = {
        {"All",
         {},
         {"Fan", "Pump", "Cooling Tower"},
         {"None (Across-the-Line)", "Inlet Vane", "Outlet Damper", "Custom 1", "Custom 2"}},
        {"NoPumpNoCustom",
         {32, 7},
         {"Fan", "Cooling Tower"},
         {"None (Across-the-Line)", "Inlet Vane", "Outlet Damper"}},
        {"NoVanes",
         {18, 6},
         {"Fan", "Pump"},
         {"None (Across-the-Line)", "Outlet Damper", "Custom 1", "Custom 2"}},
    };
    // Item texts are compared as whole ordered lists, so a wrong order or an extra item fails.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        buildWithFeatures(allEnabledBut(c.disabled));
        QStringList types;
        for (int i = 0; i < find<QComboBox>("AppType")->count(); ++i) {
            types << find<QComboBox>("AppType")->itemText(i);
        }
        QStringList methods;
        for (int i = 0; i < find<QComboBox>("FanFlowControl")->count(); ++i) {
            methods << find<QComboBox>("FanFlowControl")->itemText(i);
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(methods, c.fanMethods);
    }
}

TEST_F(EditorNavigation, AMissingControlOfAFamilyHalts)
{
    // With every control present the arrays initialise. After Peak50, one of the alternate-rate
    // boxes, is deleted, the same call must report false.
    EXPECT_TRUE(form().InitializeControlArrays());
    delete find<QCheckBox>("Peak50");
    EXPECT_FALSE(form().InitializeControlArrays());
    // The single-family call with family 11, pattern "G%d" and bounds 1 and 1 must report false as
    // well.
    EXPECT_FALSE(form().InitializeControlArray(11, QStringLiteral("G%d"), 1, 1));
}

} // namespace
