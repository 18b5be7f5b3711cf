// The view setters and composite views of the editor, and the arranging of its control groups.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "EditorFixture.h"
#include "KvsEnergyUiHelper.h"

namespace {

using testsupport::EditorTest;
using View = TKvsEnergyUiHelper;

// Fixture for the view setters. views() reaches the editor's view helper through form(). hidden()
// looks up a child by object name and reads its own hidden flag.
class EditorViews : public EditorTest
{
protected:
    TKvsEnergyUiHelper &views() { return form().UiHelper(); }
    // isHidden reads only the widget's own flag, so it keeps working while the editor window is
    // not shown; isVisible would report false for every child of a hidden window.
    bool hidden(const char *name) { return find<QWidget>(name)->isHidden(); }
};

// The members of each set and what each mode shows, as the editor's view table gives them.
struct ViewCase
{
    const char *name;
    // Pointer to the view setter under test, called as (views().*setter)(mode), so one table
    // drives every setter.
    void (TKvsEnergyUiHelper::*setter)(uint8_t);
    uint8_t mode;
    // Every widget the setter controls. A widget missing from members is never checked, so a new
    // panel added to a set needs its name listed here.
    std::vector<const char *> members;
    // The subset of members expected visible after the call. Empty, as in ToolsNone and
    // NavUnknownHidesAll, means every member ends hidden.
    std::vector<const char *> shown;
};

// The table is built once in a function-local static and shared by reference. Navigation mode 9
// lies outside the modes 2 to 5 that the table lists, and it is expected to hide all four
// navigation members.
const std::vector<ViewCase> &viewCases()
{
    static const std::vector<ViewCase> cases = {
        {"ToolsNone", &View::SetToolButtonsMode, 1, {"ButtonPanel2"}, {}},
        {"ToolsShown", &View::SetToolButtonsMode, 2, {"ButtonPanel2"}, {"ButtonPanel2"}},
        {"NavAdd",
         &View::SetNavigationButtonsMode,
         2,
         {"ButtonPanelOverview", "pnlAddSystemButtons", "pnlUpdateSystemButtons", "StandardButtonBar"},
         {"pnlAddSystemButtons"}},
        {"NavStandard",
         &View::SetNavigationButtonsMode,
         3,
         {"ButtonPanelOverview", "pnlAddSystemButtons", "pnlUpdateSystemButtons", "StandardButtonBar"},
         {"StandardButtonBar"}},
        {"NavOverview",
         &View::SetNavigationButtonsMode,
         4,
         {"ButtonPanelOverview", "pnlAddSystemButtons", "pnlUpdateSystemButtons", "StandardButtonBar"},
         {"ButtonPanelOverview"}},
        {"NavUpdate",
         &View::SetNavigationButtonsMode,
         5,
         {"ButtonPanelOverview", "pnlAddSystemButtons", "pnlUpdateSystemButtons", "StandardButtonBar"},
         {"pnlUpdateSystemButtons"}},
        {"NavUnknownHidesAll",
         &View::SetNavigationButtonsMode,
         9,
         {"ButtonPanelOverview", "pnlAddSystemButtons", "pnlUpdateSystemButtons", "StandardButtonBar"},
         {}},
        {"FinishClose", &View::SetFinishButtonMode, 1, {"CloseButton", "Continue"}, {"CloseButton"}},
        {"FinishContinue", &View::SetFinishButtonMode, 2, {"CloseButton", "Continue"}, {"Continue"}},
        {"MainProjectGraph",
         &View::SetMainViewMode,
         1,
         {"ButtonPanel", "GraphPanel", "GraphPanel2", "PageControl1"},
         {"GraphPanel2"}},
        {"MainSystemGraph",
         &View::SetMainViewMode,
         2,
         {"ButtonPanel", "GraphPanel", "GraphPanel2", "PageControl1"},
         {"GraphPanel"}},
        {"MainSteps",
         &View::SetMainViewMode,
         3,
         {"ButtonPanel", "GraphPanel", "GraphPanel2", "PageControl1"},
         {"ButtonPanel", "PageControl1"}},
        {"HoursPerDay", &View::SetOperatingHoursMode, 1, {"Hrs1", "Hrs2"}, {"Hrs1"}},
        {"HoursPerYear", &View::SetOperatingHoursMode, 2, {"Hrs1", "Hrs2"}, {"Hrs2"}},
        {"ScreenIntro", &View::SetScreenMode, 1, {"MainPage", "ProjectPanel"}, {"ProjectPanel"}},
        {"ScreenMain", &View::SetScreenMode, 2, {"MainPage", "ProjectPanel"}, {"MainPage"}},
        {"Step3System",
         &View::SetStep3Mode,
         1,
         {"pnlStp3_EditSyst", "pnlStp3_ProjMgmt"},
         {"pnlStp3_EditSyst"}},
        {"Step3Project",
         &View::SetStep3Mode,
         2,
         {"pnlStp3_EditSyst", "pnlStp3_ProjMgmt"},
         {"pnlStp3_ProjMgmt"}},
        {"Step4Multi",
         &View::SetStep4Mode,
         1,
         {"pnlStp4_Over", "pnlStp4_Over_Btns_Mult", "shpStp4_Over_Btns_Sngl", "pnlStp4_SystCalc"},
         {"pnlStp4_Over", "pnlStp4_Over_Btns_Mult"}},
        {"Step4Single",
         &View::SetStep4Mode,
         2,
         {"pnlStp4_Over", "pnlStp4_Over_Btns_Mult", "shpStp4_Over_Btns_Sngl", "pnlStp4_SystCalc"},
         {"pnlStp4_Over", "shpStp4_Over_Btns_Sngl"}},
        {"Step4System",
         &View::SetStep4Mode,
         3,
         {"pnlStp4_Over", "pnlStp4_Over_Btns_Mult", "shpStp4_Over_Btns_Sngl", "pnlStp4_SystCalc"},
         {"pnlStp4_SystCalc"}},
    };
    return cases;
}

// Each row starts from a fresh build, forces all of its members visible, applies one mode, and
// then checks that exactly the listed members stayed visible.
TEST_F(EditorViews, EachModeShowsItsMembersAndHidesTheRestWhileTheEditorIsHidden)
{
    // The editor window stays hidden for this test, so it also shows that the setters work on
    // widgets that are not on screen.
    ASSERT_TRUE(form().isHidden());
    for (const ViewCase &c : viewCases()) {
        SCOPED_TRACE(c.name);
        build(); // fresh state bytes: the first request always applies
        for (const char *member : c.members) {
            // Forcing the members visible first makes hiding observable. A member that was already
            // hidden after the build would otherwise pass a hidden expectation with no work from
            // the setter.
            find<QWidget>(member)->setVisible(true);
        }
        (views().*c.setter)(c.mode);
        for (const char *member : c.members) {
            // Names are compared by strcmp, not by pointer, because equal string literals need not
            // share one address.
            const bool shouldShow = std::find_if(c.shown.begin(), c.shown.end(), [member](const char *s) {
                                        return std::strcmp(s, member) == 0;
                                    }) != c.shown.end();
            EXPECT_EQ(hidden(member), !shouldShow) << member;
        }
    }
}

// The helper remembers the last mode of each group, readable through mode(). A request equal to
// the stored mode is skipped, and mode 0 is skipped too, so neither one repairs a member that
// other code has shown.
TEST_F(EditorViews, RepeatedModeAndModeZeroChangeNothing)
{
    views().SetStep3Mode(2);
    ASSERT_FALSE(hidden("pnlStp3_ProjMgmt"));
    // Other code shows a member: a repeated request does not correct it, mode 0 neither.
    find<QWidget>("pnlStp3_EditSyst")->setVisible(true);
    views().SetStep3Mode(2);
    EXPECT_FALSE(hidden("pnlStp3_EditSyst"));
    views().SetStep3Mode(0);
    EXPECT_FALSE(hidden("pnlStp3_EditSyst"));
    // Mode 0 does not overwrite the stored mode; it stays 2.
    EXPECT_EQ(views().mode(View::Step3), 2);
    // A different mode applies again.
    views().SetStep3Mode(1);
    // A different mode does apply: mode 1 shows EditSyst and hides ProjMgmt, which the earlier
    // repeat of mode 2 did not do.
    EXPECT_FALSE(hidden("pnlStp3_EditSyst"));
    EXPECT_TRUE(hidden("pnlStp3_ProjMgmt"));
}

// One row per application: the feature indices to switch off, the application mode to apply, and
// the expected visibility of the two flow-control lists and the three step-3 panels.
struct ApplicationCase
{
    const char *name;
    std::initializer_list<int> disabled;
    uint8_t mode;
    bool fanList, pumpList, flowType, minimumHead, wetBulb;
};

TEST_F(EditorViews, ApplicationModeFollowsTheFlowTypeAndMinimumHeadFeatures)
{
    // In this table the fan list shows only in mode 2, the pump list only in mode 3 and the
    // wet-bulb panel only in mode 4. The flow-type panel shows in modes 2 and 3 unless feature 15
    // is off, and the minimum-head panel shows in mode 3 unless feature 16 is off.
    const ApplicationCase cases[] = {
        {"Fan", {}, 2, true, false, true, false, false},
        {"FanWithoutFlowType", {15}, 2, true, false, false, false, false},
        {"Pump", {}, 3, false, true, true, true, false},
        {"PumpWithoutMinimumHead", {16}, 3, false, true, true, false, false},
        {"PumpWithoutFlowType", {15}, 3, false, true, false, true, false},
        {"CoolingTower", {}, 4, false, false, false, false, true},
        {"CoolingTowerWithoutFeatures", {15, 16}, 4, false, false, false, false, true},
    };
    for (const ApplicationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row rebuilds the editor with every feature on except those the row lists.
        buildWithFeatures(allEnabledBut(c.disabled));
        // The freshly built state may already hold the target mode, and an equal request is
        // skipped. Hopping to another mode first forces the second call to apply: mode 2 goes by
        // way of 3, and every other mode by way of 2.
        views().SetApplicationMode(c.mode == 2 ? 3 : 2); // leave the start mode first
        views().SetApplicationMode(c.mode);
        EXPECT_EQ(!hidden("FanFlowControl"), c.fanList);
        EXPECT_EQ(!hidden("PumpFlowControl"), c.pumpList);
        EXPECT_EQ(!hidden("pnlStp3_EditSyst_FlowType"), c.flowType);
        EXPECT_EQ(!hidden("pnlStp3_EditSyst_FlowMiniHead"), c.minimumHead);
        EXPECT_EQ(!hidden("pnlStp3_EditSyst_WetBulbTemp"), c.wetBulb);
    }
}

// ShowSystemGraph acts only for a tab page of the graph page control. A tab of another control and
// a null pointer both leave the main view in mode 3, with its graph panel hidden.
TEST_F(EditorViews, SystemGraphOnlyForATabOfTheGraphPages)
{
    views().SetMainViewMode(3);
    // A tab of another page control: no tab change and no graph view.
    views().ShowSystemGraph(find<QWidget>("ttsNavigation"));
    views().ShowSystemGraph(nullptr);
    EXPECT_EQ(views().mode(View::MainView), 3);
    EXPECT_TRUE(hidden("GraphPanel"));
    // A graph tab switches the main view to the system graph: GraphPanel is shown and PageControl1
    // hidden, as mode 2 in the view table. The passed tab also becomes the current tab of
    // GraphControl.
    views().ShowSystemGraph(find<QWidget>("tasGrph_Syst_EnrgSvng"));
    EXPECT_FALSE(hidden("GraphPanel"));
    EXPECT_TRUE(hidden("PageControl1"));
    EXPECT_EQ(find<QTabWidget>("GraphControl")->currentWidget()->objectName(),
              QStringLiteral("tasGrph_Syst_EnrgSvng"));
}

// ProjectType is a global that the helper reads. With 0 the overview request is ignored. With 1 it
// sets step 3 to the project view (2) and the navigation to the standard bar (3).
TEST_F(EditorViews, ProjectOverviewOnlyInAMultiSystemProject)
{
    ProjectType = 0;
    views().SetStep3Mode(1);
    views().ShowProjectOverviewView();
    EXPECT_EQ(views().mode(View::Step3), 1);
    ProjectType = 1;
    views().ShowProjectOverviewView();
    EXPECT_EQ(views().mode(View::Step3), 2);
    EXPECT_EQ(views().mode(View::NavigationButtons), 3);
}

// ShowSystemEditView picks the navigation bar by project and editing state: 3 for a single-system
// project, 2 for adding to a multi-system project, and 5 for updating one (EDIT_SYSTEM set). Step
// 3 always goes to mode 1 and the tool buttons to mode 2.
TEST_F(EditorViews, SystemEditViewPicksTheButtonBarByProjectAndEditing)
{
    struct Case
    {
        const char *name;
        int projectType;
        bool editing;
        uint8_t navigation;
    };
    for (const Case &c :
         {Case{"Single", 0, false, 3}, Case{"MultiAdding", 1, false, 2}, Case{"MultiUpdating", 1, true, 5}}) {
        SCOPED_TRACE(c.name);
        // A rebuild for each case clears the stored modes, so the first request of each case
        // applies.
        build();
        ProjectType = c.projectType;
        form().EDIT_SYSTEM = c.editing;
        // Starting on page 0 lets the final check see whether the call turned the pages to index
        // 2.
        find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        views().ShowSystemEditView();
        EXPECT_EQ(views().mode(View::NavigationButtons), c.navigation);
        EXPECT_EQ(views().mode(View::Step3), 1);
        EXPECT_EQ(views().mode(View::ToolButtons), 2);
        // A multi-system project also turns to step 3.
        EXPECT_EQ(find<QTabWidget>("PageControl1")->currentIndex(), c.projectType == 1 ? 2 : 0);
    }
}

TEST_F(EditorViews, FinishButtonIsCloseOnTheLastStepAndTheOverviewFollowsTheProjectName)
{
    auto *pages = find<QTabWidget>("PageControl1");
    // A project name with markup: the overview label must show it as typed, so its format has to
    // be plain text.
    edit("ProjectName")->setText(QStringLiteral("Plant <b>4</b>"));
    // Index 4 is the last step, which shows the close button. At index 3 the same call shows
    // Continue instead.
    pages->setCurrentIndex(4);
    views().UpdateFinishButton();
    EXPECT_FALSE(hidden("CloseButton"));
    EXPECT_TRUE(hidden("Continue"));
    EXPECT_EQ(find<QLabel>("ProjectNameLabel")->text(), QStringLiteral("Plant <b>4</b>"));
    EXPECT_EQ(find<QLabel>("ProjectNameLabel")->textFormat(), Qt::PlainText);
    pages->setCurrentIndex(3);
    views().UpdateFinishButton();
    EXPECT_TRUE(hidden("CloseButton"));
    EXPECT_FALSE(hidden("Continue"));
}

// The layout check needs the editor on screen and pending events processed, so that the widget
// positions are real geometry rather than defaults.
TEST_F(EditorViews, HiddenPanelsLeaveNoGapInTheirStacks)
{
    buildWithFeatures(allEnabledBut({}));
    showEditor();
    form().UiHelper().ShowMainScreen();
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QApplication::processEvents();
    QWidget *kvaKw = find<QWidget>("pnlStp2_KvaKw");
    QWidget *restore = find<QWidget>("bibStp2_Rstr");
    // The tops are measured in form coordinates before the hide, so moves inside nested panels
    // count too.
    const int restoreTop = restore->mapTo(&form(), QPoint()).y();
    const int kvaTop = kvaKw->mapTo(&form(), QPoint()).y();
    kvaKw->setVisible(false);
    // Group 14 is the control group that stacks these step-2 panels. After re-arranging and
    // processing events, the Restore button must sit higher, and the fill picture must start no
    // lower than the hidden panel's old top.
    form().UiHelper().ArrangeControlGroup(14);
    QApplication::processEvents();
    // The fill picture and the Restore button move up into the place of the hidden panel.
    EXPECT_LT(restore->mapTo(&form(), QPoint()).y(), restoreTop);
    // One pixel of slack is allowed against rounding in the layout.
    EXPECT_LE(find<QWidget>("imgStp2_Fill")->mapTo(&form(), QPoint()).y(), kvaTop + 1);
}

} // namespace
