/*
 * Drives the editor's systems tree, combo and project page for a multi-system project through
 * clicks, keys, menu actions and drag-and-drop, then checks the global model (SystemCount,
 * CurrentSystemIndex, SystemOrder, ProjectModified) against what is shown. The fixture seeds the
 * global ProjectAnalysis directly, shows the editor and switches to step 3; helpers find a
 * system's node by comparing each tree item's cloned Data pointer with the system object.
 * expectInStep checks the invariant tying tree order, combo order, SystemOrder and the form's
 * systemOrder together. Any message box a step raises is answered by an expectation registered on
 * services() before that step runs.
 */
#include <algorithm>
#include <set>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "FileQ7.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsTreeViewHelper.h"

namespace {

using testsupport::EditorTest;

// Converts to std::string so failed EXPECT_EQs print readable text.
std::string str(const QString &text)
{
    return text.toStdString();
}

// Texts the fake message service must see; expectMessage compares them exactly, so they must match
// the editor's wording character for character.
const QString kDeleteSystem = QStringLiteral("Delete system?");
const QString kOfferToAdd = QStringLiteral(
    "This project does not contain any systems, would you like to add a system to the active project?");
const QString kSelectSystem = QStringLiteral("Please select a system by clicking on the \"System Name\".");

// A multi-system project shown in the editor, on its project page.
class MultiSystemEditor : public EditorTest
{
protected:
    // count systems in the model, types alternating fan and pump (or all fans), named
    // "S1", "S2", ..., then the editor shown on step 3 as after opening the project.
    void openProject(int count, bool mixed = true)
    {
        // Sets project type 1, the type these tests open with.
        ProjectType = 1;
        for (int i = 1; i <= count; ++i) {
            TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
            // With mixed, (i - 1) % 2 gives system 1 type 0, system 2 type 1, system 3 type 0, and
            // so on, so fans are the odd systems and pumps the even ones.
            system->SetApplication_Type(mixed ? (i - 1) % 2 : 0);
            system->SetApplication_Description(QStringLiteral("S%1").arg(i));
            // Gives each system a nonzero power (10, 20, 30 ...), so result labels such as the
            // project motor power show a value rather than N/A.
            system->SetMotor_Power(10.0F * static_cast<float>(i));
        }
        SystemCount = count;
        // No system means no current index, which is -1 here.
        CurrentSystemIndex = count > 0 ? 1 : -1;
        ResetSystemOrder();
        // Cleared before the editor is shown, so a later true can only come from the step under
        // test.
        ProjectModified = false;
        showEditor();
        goToStep3();
    }

    void goToStep3()
    {
        auto *pages = find<QTabWidget>("PageControl1");
        pages->setCurrentWidget(find<QWidget>("Step3"));
    }

    QTreeWidget *tree() { return find<QTreeWidget>("tvwSystems"); }
    QComboBox *combo() { return find<QComboBox>("cboDefinedSystems"); }
    QTabWidget *tabs() { return find<QTabWidget>("tpcSystems"); }
    QTreeWidgetItem *root() { return tree()->topLevelItem(0); }
    QTreeWidgetItem *category(int i) { return root()->child(i); }

    QTreeWidgetItem *nodeOf(int index)
    {
        // Walks every item in the tree, not only the visible ones.
        for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it) {
            TKvsTreeNode node;
            bool ok = false;
            TKvsTreeView::Clone(ok, node, *it);
            // Requires a grandparent, so only system nodes (root, category, system) match and the
            // root or a category can never be returned. Returns nullptr for a system with no node,
            // such as one of a type that is not offered.
            if ((*it)->parent() != nullptr && (*it)->parent()->parent() != nullptr &&
                node.Data == ProjectAnalysis->GetSystemAnalysis(index)) {
                return *it;
            }
        }
        return nullptr;
    }

    // Lists system indices category by category, each category's children top to bottom, which is
    // the order the combo and SystemOrder are expected to follow.
    std::vector<int> treeOrder()
    {
        std::vector<int> order;
        for (int c = 0; c < root()->childCount(); ++c) {
            for (int n = 0; n < category(c)->childCount(); ++n) {
                TKvsTreeNode node;
                bool ok = false;
                TKvsTreeView::Clone(ok, node, category(c)->child(n));
                // Maps the node's Data pointer back to its 1-based system index.
                order.push_back(SystemIndexOf(static_cast<TKvsEnergySystemAnalysis *>(node.Data)));
            }
        }
        return order;
    }

    // Every node is a live system 1..SystemCount, each system has one node, the combo and
    // SystemOrder follow the tree.
    void expectInStep()
    {
        // Assumes the tree is built as root, categories, systems; a system node shown anywhere
        // else is not counted.
        const std::vector<int> order = treeOrder();
        ASSERT_EQ(static_cast<int>(order.size()), SystemCount);
        const std::set<int> distinct(order.begin(), order.end());
        // A duplicate node would leave the set smaller than SystemCount even though the list has
        // the right length.
        EXPECT_EQ(static_cast<int>(distinct.size()), SystemCount);
        EXPECT_TRUE(
            std::all_of(order.begin(), order.end(), [](int i) { return i >= 1 && i <= SystemCount; }));
        ASSERT_EQ(combo()->count(), SystemCount);
        for (int p = 0; p < SystemCount; ++p) {
            EXPECT_EQ(combo()->itemData(p).toInt(), order[static_cast<size_t>(p)]) << p;
            EXPECT_EQ(SystemOrder[static_cast<size_t>(p)], order[static_cast<size_t>(p)]) << p;
        }
        EXPECT_EQ(form().systemOrder(), order);
    }

    // Asserts the button is visible first, because a click on a hidden button does nothing and the
    // test would then fail later for an unclear reason.
    void click(const char *button)
    {
        auto *b = find<QPushButton>(button);
        ASSERT_TRUE(b->isVisible()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    void clickNode(QTreeWidgetItem *item)
    {
        // Scrolls first because visualItemRect is empty for an item outside the viewport, and the
        // click would then miss it.
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree()->visualItemRect(item).center());
    }

    // A drop by the user: the wrapper's drag rules, then the editor's drop handler as its signal
    // runs it when the node moved.
    void drop(QTreeWidgetItem *dragged, QTreeWidgetItem *onto)
    {
        // Expands everything so both items have real rectangles; a collapsed child has an empty
        // rect and the drag would start or end on the wrong spot.
        tree()->expandAll();
        const QPoint from = tree()->visualItemRect(dragged).center();
        const QPoint to = tree()->visualItemRect(onto).center();
        bool moved = false;
        // moved comes back from the wrapper as an out parameter; it stays false when the drag
        // rules refuse the drop, for example across categories.
        form().SystemsTree()->MouseDown(moved, tree()->viewport(), Qt::LeftButton, Qt::NoModifier, from.x(),
                                        from.y());
        form().SystemsTree()->DragDrop(moved, tree(), tree(), to.x(), to.y());
        if (moved) {
            // Called by hand only when the node moved, as the editor's signal would have done, so
            // a refused drop leaves the model untouched.
            form().tvwSystemsDragDrop();
        }
    }
};

// ---- Tree settings ----

TEST_F(MultiSystemEditor, BuildsOneCategoryPerOfferedApplicationType)
{
    // A set bit hides a feature and a cleared bit offers it: here pumps are hidden and cooling
    // towers are shown.
    TKvsFeatureSet features = currentFeatureSet();
    features.set(32);  // pumps not offered
    features.reset(6); // cooling towers offered
    // Holds the changed set for this test's scope; build must run after it so the editor is made
    // with these features.
    const KvsFeatureSetOverride override(features);
    build();
    openProject(0);
    TKvsTreeViewSettings settings;
    form().InitializeSystemsUi_Systems(settings);
    // Only two categories: fans and cooling towers, since pumps are not offered.
    ASSERT_EQ(settings.Categories.size(), 2);
    EXPECT_EQ(str(settings.Categories[0].Title), "Fan Systems");
    EXPECT_EQ(str(settings.Categories[1].Title), "Cooling Tower Systems");
    EXPECT_EQ(settings.Categories[1].ImageIndex, 3);
    // Application type 2 (cooling tower) lands in category 1 and the hidden pump type 1 in none
    // (-1); the reverse lookup maps category 1 to type 2, and category 2, which does not exist, to
    // -1.
    EXPECT_EQ(form().GetSystemCategory(2), 1);
    EXPECT_EQ(form().GetSystemCategory(1), -1);
    EXPECT_EQ(form().GetSystemApplicationType(1), 2);
    EXPECT_EQ(form().GetSystemApplicationType(2), -1);
}

TEST_F(MultiSystemEditor, OpensWithTheLastSystemSelectedAndTheComboInTreeOrder)
{
    // 250 checks that a large project still ends with the last system selected; build is run again
    // for each count so each pass starts from a fresh editor.
    for (const int count : {1, 3, 250}) {
        SCOPED_TRACE(count);
        build();
        openProject(count);
        // After opening, the selection has moved from system 1, set by openProject, to the last
        // system.
        EXPECT_EQ(CurrentSystemIndex, count);
        EXPECT_EQ(tree()->currentItem(), nodeOf(count));
        EXPECT_EQ(str(root()->text(0)), "Project: <No Name>");
        EXPECT_FALSE(combo()->isHidden());
        EXPECT_EQ(combo()->currentData().toInt(), count);
        expectInStep();
    }
}

// ---- Keyboard ----

TEST_F(MultiSystemEditor, TheTreeWorksByKeyboardAlone)
{
    // All fans, so the tree is one category holding 1, 2, 3, and system 3 is selected on opening.
    openProject(3, false); // three fans
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Up);
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_EQ(combo()->currentData().toInt(), 2);
    EXPECT_EQ(tabs()->currentWidget(), find<QWidget>("ttsMainSystemData"));

    QTest::keyClick(tree(), Qt::Key_Up);
    // The second Up reaches system 1 and the third reaches the fan category; a category clears the
    // current system (-1) and shows its aggregate tab.
    QTest::keyClick(tree(), Qt::Key_Up); // the category
    EXPECT_EQ(CurrentSystemIndex, -1);
    EXPECT_EQ(tabs()->currentWidget(), find<QWidget>("ttsApplTypeAggr"));
    EXPECT_EQ(str(find<QLabel>("lblApplTypeAggr_NumbOfSyst_Valu")->text()), "3");

    // Enter on a system opens it for editing; Go Back returns to the project page.
    QTest::keyClick(tree(), Qt::Key_Down);
    // Return on a system node opens that system for editing, filling the edit panel from the
    // model.
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_TRUE(form().EDIT_SYSTEM);
    EXPECT_FALSE(find<QWidget>("pnlStp3_EditSyst")->isHidden());
    EXPECT_EQ(str(find<QLineEdit>("SystemIndentification")->text()), "S1");
    // BitBtn11 is the Go Back button here.
    click("BitBtn11");
    EXPECT_FALSE(find<QWidget>("pnlStp3_ProjMgmt")->isHidden());
}

TEST_F(MultiSystemEditor, TheMenuKeyOpensThePopupMenuWhoseRemoveDeletesTheSystem)
{
    openProject(3);
    tree()->setFocus();
    // The popup menu is a child of the tree, so it is found there and not on the form.
    auto *menu = tree()->findChild<QMenu *>(QStringLiteral("ppmSystems"));
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(tree(), Qt::Key_Menu);
    ASSERT_TRUE(menu->isVisible());
    // Registered before the trigger, since the confirmation is asked during the trigger.
    services().expectMessage(kDeleteSystem, KvsMessageAnswer::Yes);
    menu->findChild<QAction *>(QStringLiteral("mnuRemoveSystem"))->trigger();
    // Hidden by hand because triggering the action does not close the open popup here.
    menu->hide();
    EXPECT_EQ(SystemCount, 2);
    // Mixed types give tree order 1, 3 (fans), 2 (pump) with system 3 selected; once it is
    // removed, system 2 is current.
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_TRUE(ProjectModified);
    expectInStep();
}

// ---- Aggregates ----

TEST_F(MultiSystemEditor, ACategoryShowsTheCountAndTotalPowerOfItsSystems)
{
    // Three pumps of 20, 30 and 50 hp: 3 systems, 20 + 30 + 50 = 100 hp.
    openProject(0);
    // Types are set after openProject(0), so the tree built on opening is empty;
    // rebuildSystemsTree below is needed to show these three systems.
    for (int i = 1; i <= 3; ++i) {
        TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
        system->SetApplication_Type(1);
        system->SetApplication_Description(QStringLiteral("P%1").arg(i));
    }
    ProjectAnalysis->GetSystemAnalysis(1)->SetMotor_Power(20.0F);
    ProjectAnalysis->GetSystemAnalysis(2)->SetMotor_Power(30.0F);
    ProjectAnalysis->GetSystemAnalysis(3)->SetMotor_Power(50.0F);
    SystemCount = 3;
    form().rebuildSystemsTree();
    // Category 1 is pumps here; the fan category stays empty.
    clickNode(category(1));
    EXPECT_EQ(str(find<QLabel>("lblApplTypeAggr_NumbOfSyst_Valu")->text()), "3");
    // The unit comes from the form, so the check holds both when kW and when HP is selected.
    EXPECT_EQ(str(find<QLabel>("lblApplTypeAggr_TotlPowr_Valu")->text()),
              str(QStringLiteral("100 ") + form().GetPowerUnits()));
    EXPECT_EQ(str(tabs()->tabText(tabs()->indexOf(find<QWidget>("ttsApplTypeAggr")))), "Pump Systems");
}

// ---- Order ----

TEST_F(MultiSystemEditor, ADropReordersTheSavedFileAlsoAfterTheEditorWasShownAgain)
{
    // Within fans the drop puts 5 before 1; the pumps' order is untouched.
    openProject(6); // fans 1, 3, 5; pumps 2, 4, 6
    drop(nodeOf(5), nodeOf(1));
    EXPECT_EQ(treeOrder(), (std::vector<int>{5, 1, 3, 2, 4, 6}));
    EXPECT_TRUE(ProjectModified);
    // The dragged system becomes the current one.
    EXPECT_EQ(CurrentSystemIndex, 5);
    expectInStep();

    // Refused across categories.
    drop(nodeOf(2), nodeOf(1));
    EXPECT_EQ(treeOrder(), (std::vector<int>{5, 1, 3, 2, 4, 6}));

    // Hiding and showing again rebuilds the tree; the custom order must come from SystemOrder and
    // not from index order.
    form().hide();
    showEditor();
    EXPECT_EQ(treeOrder(), (std::vector<int>{5, 1, 3, 2, 4, 6}));
    expectInStep();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.vlmproj"));
    // Makes the saver read from this editor; reset right after so other tests do not save through
    // a form that may no longer exist.
    SetProjectFileEditorSource(&form());
    ASSERT_TRUE(SaveProjectFile(path));
    SetProjectFileEditorSource(nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    std::vector<qsizetype> positions;
    for (const int i : {5, 1, 3, 2, 4, 6}) {
        // Each description is stored as a value ending in a carriage return, so "=S1\r" cannot
        // match inside a longer name such as S10.
        positions.push_back(text.indexOf(QStringLiteral("=S%1\r").arg(i)));
    }
    // Each description must be found, and each at a later position than the one before, which
    // proves the file keeps the tree order.
    for (size_t p = 0; p < positions.size(); ++p) {
        EXPECT_GE(positions[p], 0) << p;
        if (p > 0) {
            EXPECT_GT(positions[p], positions[p - 1]) << p;
        }
    }
}

// ---- Deleting ----

TEST_F(MultiSystemEditor, RemovingTheOnlySystemResetsTheResultLabels)
{
    openProject(1);
    // With a system present the motor power label shows a value, so the N/A after removal shows a
    // real reset.
    EXPECT_NE(str(find<QLabel>("lblStp3_ProjMgmt_MotrPowr_Valu")->text()), "N/A");
    clickNode(nodeOf(1));
    services().expectMessage(kDeleteSystem, KvsMessageAnswer::Yes);
    click("Remove");
    EXPECT_EQ(SystemCount, 0);
    // With no systems the first category holds a placeholder item.
    EXPECT_EQ(str(category(0)->text(0)), "No Systems Defined");
    EXPECT_TRUE(combo()->isHidden());
    EXPECT_EQ(str(find<QLabel>("lblStp3_ProjMgmt_MotrPowr_Valu")->text()), "N/A");
    EXPECT_EQ(str(find<QLabel>("lblApplTypeAggr_NumbOfSyst_Valu")->text()), "N/A");
}

// ---- Adding and updating ----

TEST_F(MultiSystemEditor, AddingTakesTheFormAsANewSystemAndUpdatingRetitlesAndMovesItsNode)
{
    openProject(3);
    // Add opens the empty edit panel; bibAddSystem stores it as a new system after the last one.
    click("Add");
    EXPECT_FALSE(find<QWidget>("pnlStp3_EditSyst")->isHidden());
    find<QLineEdit>("SystemIndentification")->setText(QStringLiteral("New fan"));
    click("bibAddSystem");
    ASSERT_EQ(SystemCount, 4);
    EXPECT_EQ(CurrentSystemIndex, 4);
    // The new node takes its title from the system identification text.
    EXPECT_EQ(str(nodeOf(4)->text(0)), "New fan");
    EXPECT_FALSE(find<QWidget>("pnlStp3_ProjMgmt")->isHidden());
    expectInStep();

    // Edit system 1 (a fan), rename it and make it a pump: the node moves to the pumps' end.
    clickNode(nodeOf(1));
    click("Edit");
    find<QLineEdit>("SystemIndentification")->setText(QStringLiteral("Now a pump"));
    // Set through the form, not the model, so the change only reaches the model via
    // bibUpdateSystem.
    form().Set_Application_Type(1);
    click("bibUpdateSystem");
    EXPECT_EQ(ProjectAnalysis->GetSystemAnalysis(1)->Application_Type(), 1);
    EXPECT_EQ(str(nodeOf(1)->text(0)), "Now a pump");
    // Changing type moves the node to the pump category and to its last place, and the selection
    // follows it.
    EXPECT_EQ(nodeOf(1)->parent(), category(1));
    EXPECT_EQ(category(1)->indexOfChild(nodeOf(1)), category(1)->childCount() - 1);
    EXPECT_EQ(tree()->currentItem(), nodeOf(1));
    EXPECT_EQ(CurrentSystemIndex, 1);
    expectInStep();
}

// ---- Guards ----

TEST_F(MultiSystemEditor, TheOverviewButtonsAskForASystemWhenThereIsNone)
{
    openProject(0);
    // The full form of the expectation also checks the kind and buttons; answering No leaves the
    // page as it is.
    services().expectMessage(KvsMessageKind::Confirmation, kOfferToAdd, KvsMessageButtons::YesNoAbort,
                             KvsMessageAnswer::No);
    form().BitBtn12Click();
    // Answering Yes to the other button opens the edit panel in add mode, which is why
    // bibAddSystem is shown.
    services().expectMessage(kOfferToAdd, KvsMessageAnswer::Yes);
    form().BitBtn14Click();
    EXPECT_FALSE(find<QWidget>("pnlStp3_EditSyst")->isHidden());
    EXPECT_FALSE(find<QPushButton>("bibAddSystem")->isHidden());
}

TEST_F(MultiSystemEditor, SystemCalculationWithoutASelectedSystemTellsTheUser)
{
    openProject(3);
    // The root is not a system, so Calc has nothing to calculate and asks for a selection.
    clickNode(root());
    services().expectMessage(kSelectSystem, KvsMessageAnswer::Ok);
    click("Calc");
    clickNode(nodeOf(2));
    click("Calc");
    // With a system selected, Calc moves to step 4 and shows the system calculation panel.
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentWidget(), find<QWidget>("Step4"));
    EXPECT_FALSE(find<QWidget>("pnlStp4_SystCalc")->isHidden());
}

TEST_F(MultiSystemEditor, GoBackFromASystemOpenedOnTheOverviewReturnsToStepFour)
{
    openProject(3);
    // The combo is driven here from step 4, and Go Back must return to the page the system was
    // opened from.
    find<QTabWidget>("PageControl1")->setCurrentWidget(find<QWidget>("Step4"));
    combo()->setFocus();
    // Tree order 1, 3 (fans), 2 (pump); system 3 is shown, the user picks the next one.
    QTest::keyClick(combo(), Qt::Key_Down);
    // Down in the combo moves from 3 to the next entry in tree order, which is 2, and the tree
    // selection follows.
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_EQ(tree()->currentItem(), nodeOf(2));
    form().BitBtn13Click();
    EXPECT_TRUE(form().EDIT_SYSTEM);
    form().BitBtn11Click();
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentWidget(), find<QWidget>("Step4"));
}

// A system of a type the program does not offer has no node. The saved order keeps it in its place
// and gives the other places to the shown systems in tree order.
TEST_F(MultiSystemEditor, SystemOfAHiddenTypeKeepsItsPlaceInTheSavedOrder)
{
    TKvsFeatureSet features = currentFeatureSet();
    // Setting bit 6 hides cooling towers, so the cooling tower among the three systems has no
    // category and no node.
    features.set(6); // cooling towers not offered
    buildWithFeatures(features);
    ProjectType = 1;
    for (int i = 1; i <= 3; ++i) {
        TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
        // System 2 is the cooling tower; systems 1 and 3 are fans.
        system->SetApplication_Type(i == 2 ? 2 : 0);
        system->SetApplication_Description(QStringLiteral("S%1").arg(i));
    }
    SystemCount = 3;
    ResetSystemOrder();
    showEditor();
    goToStep3();
    ASSERT_EQ(treeOrder(), (std::vector<int>{1, 3}));
    EXPECT_EQ(form().systemOrder(), (std::vector<int>{1, 2, 3}));

    // The hidden system keeps place 2, and places 1 and 3 take the shown systems in their new tree
    // order 3, 1, which gives 3, 2, 1.
    drop(nodeOf(3), nodeOf(1));
    ASSERT_EQ(treeOrder(), (std::vector<int>{3, 1}));
    EXPECT_EQ(form().systemOrder(), (std::vector<int>{3, 2, 1}));
}

TEST_F(MultiSystemEditor, OffTheSystemPageAWrongDutyCycleDoesNotHoldTheUser)
{
    openProject(2);
    // A116 is one of the duty cycle time edits; 99 makes the times fail the sum check that the
    // system page applies.
    find<QLineEdit>("A116")->setText(QStringLiteral("99")); // times no longer sum to 100
    // NavigateStep(true) goes forward one step; off the system edit page the bad sum must not
    // block it.
    form().NavigateStep(true);
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentWidget(), find<QWidget>("Step4"));
}

} // namespace
