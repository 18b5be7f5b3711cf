/*
 * Drives the systems-tree helpers (rebuilding, adding, deleting, storing, dragging, selection,
 * editing and the guards) against a FakeEditor. The fake owns a real QTreeWidget, QTabWidget and
 * QComboBox and records the editor routines it is asked to run. The fixture's SetUp resets the
 * global project state: ProjectAnalysis, SystemCount, SystemOrder, CurrentSystemIndex,
 * ProjectModified and ProjectType. Tests then change that state through the helpers, or directly
 * with makeProject. Before a message box appears, a test announces its text and answer to
 * FakeServices with expectMessage. After each step, expectInStep checks that the tree,
 * SystemOrder, the combo, the tool tips and the selection agree.
 */
#include <array>
#include <set>

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "FakeServices.h"
#include "NamedCase.h"
#include "ShownToolTip.h"

#include "FileQ7.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsTreeViewHelper.h"
#include "VarQ7.h"

namespace {

using testsupport::PrintTo;
using testsupport::shownToolTip;

// Converts to std::string so EXPECT_EQ compares and prints plain strings.
std::string str(const QString &text)
{
    return text.toStdString();
}

// Texts that tests pass to expectMessage together with the message kind, buttons and answer.
const QString kMaximumReached = QStringLiteral("Maximum number of systems reached.");
const QString kDeleteSystem = QStringLiteral("Delete system?");
const QString kNoSystems = QStringLiteral("No systems have been defined.");
const QString kOfferToAdd = QStringLiteral(
    "This project does not contain any systems, would you like to add a system to the active project?");
const QString kSelectSystem = QStringLiteral("Please select a system by clicking on the \"System Name\".");

// The tabs of the systems tab control, by page index.
enum Tab { kNavigation = 0, kAggregates = 1, kMainData = 2, kDutyCycle = 3 };

// An editor over a bare tree, tab control and combo: its "form" is the few inputs the tests set,
// and its callbacks answer as the system editor's do.
class FakeEditor final : public IKvsSystemsTreeEditor
{
public:
    // Adds the four tabs in the order of Tab, so page indices match kNavigation to kDutyCycle;
    // every widget is a child of window, which Qt destroys with it.
    FakeEditor()
    {
        auto *layout = new QVBoxLayout(&window);
        tree = new QTreeWidget(&window);
        tree->setHeaderHidden(true);
        tabs = new QTabWidget(&window);
        for (const char *title : {"Navigation", "Aggregates", "Main System Data", "Duty Cycle Data"}) {
            tabs->addTab(new QWidget(tabs), QString::fromLatin1(title));
        }
        combo = new QComboBox(&window);
        layout->addWidget(tree);
        layout->addWidget(tabs);
        layout->addWidget(combo);
        window.resize(400, 600);
    }

    // ---- Controls ----
    QTreeWidget *systemsTreeControl() const override { return tree; }
    // Returns whatever the helper last handed to setSystemsTree.
    TKvsTreeView *systemsTree() const override { return wrapper.get(); }
    // Takes ownership of the new wrapper and counts each replacement in treesCreated.
    void setSystemsTree(std::unique_ptr<TKvsTreeView> replacement) override
    {
        wrapper = std::move(replacement);
        ++treesCreated;
    }
    QTabWidget *systemsTabs() const override { return tabs; }
    QComboBox *definedSystemsCombo() const override { return combo; }
    QString projectNameText() const override { return projectName; }
    void setEditSystem(bool editing) override { editSystem = editing; }
    void activateStep3() override { calls.append(QStringLiteral("Step3")); }

    // ---- Routines ----
    void Show_Add_System_Page() override { calls.append(QStringLiteral("Show_Add_System_Page")); }
    void Show_System_Page() override { calls.append(QStringLiteral("Show_System_Page")); }
    void AppTypeChange() override { calls.append(QStringLiteral("AppTypeChange")); }
    void Transfer_Record_To_System(int Index) override
    {
        calls.append(QStringLiteral("Transfer_Record_To_System %1").arg(Index));
    }
    void Set_Fields(std::uint8_t Mode) override { calls.append(QStringLiteral("Set_Fields %1").arg(Mode)); }
    // Copies the form fields into the system, doing nothing for an invalid index or a missing
    // analysis. ProjectModified is set only when a field actually differed, so storing unchanged
    // values leaves it false.
    void Update_Record_System(int Index) override
    {
        TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(Index);
        if (!TKvsEnergyProjectAnalysis::IsValidSystemIndex(Index) || system == nullptr) {
            return;
        }
        const bool changed = system->Application_Description() != formName ||
                             system->Application_Type() != formType || system->Motor_Power() != formPowerHp;
        system->SetApplication_Description(formName);
        system->SetApplication_Type(formType);
        system->SetMotor_Power(formPowerHp);
        if (changed) {
            ProjectModified = true;
        }
    }
    void Calculate_Single_System(int Index, int Mode) override
    {
        calls.append(QStringLiteral("Calculate_Single_System %1 %2").arg(Index).arg(Mode));
    }
    // Mirrors SystemCount into counter, which stays -1 until a helper calls this.
    void Update_System_Counter() override { counter = SystemCount; }

    // ---- Tree callbacks ----
    void InitializeSystemsUi_Systems(TKvsTreeViewSettings &Settings) override
    {
        static const std::array<const char *, 3> titles = {"Fan Systems", "Pump Systems",
                                                           "Cooling Tower Systems"};
        for (int type = 0; type < 3; ++type) {
            if (typeToCategory[static_cast<size_t>(type)] >= 0) {
                Settings.Categories.append(
                    {type + 1, type + 1, QString::fromLatin1(titles[static_cast<size_t>(type)])});
            }
        }
        Settings.ImageIndex = 0;
        Settings.SelectedIndex = 0;
    }
    // With no systems, the tree gets the single "No Systems Defined" category.
    void InitializeSystemsUi_NoSystems(TKvsTreeViewSettings &Settings) override
    {
        Settings.Categories = {{1, 1, QStringLiteral("No Systems Defined")}};
        Settings.ImageIndex = 0;
        Settings.SelectedIndex = 0;
    }
    void UpdateProjectUi_Settings(TKvsTreeViewSettings &Settings) override
    {
        Settings.ImageIndex = 0;
        Settings.SelectedIndex = 0;
    }
    void AddSystemUi_Settings(TKvsTreeNode &Node) override
    {
        Node.ImageIndex = 4;
        Node.SelectedIndex = 4;
    }
    // Types 0 to 2 map through typeToCategory; any other type gives -1, as does a switched-off
    // type.
    int GetSystemCategory(int ApplicationType) const override
    {
        return ApplicationType >= 0 && ApplicationType <= 2
                   ? typeToCategory[static_cast<size_t>(ApplicationType)]
                   : -1;
    }
    void SelectApplicationTypeUi(int Category) override
    {
        calls.append(QStringLiteral("SelectApplicationTypeUi %1").arg(Category));
    }
    // The project node shows navigation and leaves the visible-tab list untouched.
    void UpdateSystemsTabs_Project(int &ActiveTab, TKvsVisibleTabs &) override { ActiveTab = kNavigation; }
    void UpdateSystemsTabs_NoSystems(int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        VisibleTabs.clear();
        ActiveTab = kNavigation;
    }
    // A category node shows aggregates with no extra visible tab.
    void UpdateSystemsTabs_SystemCategory(int, int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        VisibleTabs.clear();
        ActiveTab = kAggregates;
    }
    // Keeps the duty-cycle tab active if it is showing, otherwise main data, and also makes the
    // other of the pair visible. For example, current tab 3 gives active 3 with tab 2 visible.
    void UpdateSystemsTabs_System(int, int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        VisibleTabs.clear();
        const bool dutyShown = tabs->currentIndex() == kDutyCycle;
        ActiveTab = dutyShown ? kDutyCycle : kMainData;
        VisibleTabs.append(dutyShown ? kMainData : kDutyCycle);
    }
    void UpdateSystemsAggregates(int Category) override
    {
        calls.append(QStringLiteral("UpdateSystemsAggregates %1").arg(Category));
    }
    void UpdateMainSystemData(int SystemIndex) override
    {
        calls.append(QStringLiteral("UpdateMainSystemData %1").arg(SystemIndex));
    }

    // Adds a system from the "form".
    void add(const QString &name, int type, float powerHp = 10.0F)
    {
        formName = name;
        formType = type;
        formPowerHp = powerHp;
        AddSystem(*this);
    }

    // Item 0 is the project node; category(i) is its i-th child.
    QTreeWidgetItem *root() const { return tree->topLevelItem(0); }
    QTreeWidgetItem *category(int i) const { return root()->child(i); }

    QWidget window;
    QTreeWidget *tree = nullptr;
    QTabWidget *tabs = nullptr;
    QComboBox *combo = nullptr;
    std::unique_ptr<TKvsTreeView> wrapper;
    int treesCreated = 0;
    QString projectName;
    bool editSystem = false;
    // Stays -1 until Update_System_Counter runs, so tests can tell whether the counter was
    // updated.
    int counter = -1;
    QStringList calls;
    // The identity mapping by default; setting an entry to -1 removes that type's category.
    std::array<int, 3> typeToCategory{0, 1, 2};
    QString formName;
    int formType = 0;
    float formPowerHp = 10.0F;
};

class SystemsTree : public ::testing::Test
{
protected:
    // Starts every test from a freshly initialized, non-single-system project with no systems and
    // no selection, already shown in the tree.
    void SetUp() override
    {
        InitializeGlobals();
        ProjectType = 1;
        SystemCount = 0;
        CurrentSystemIndex = -1;
        ProjectModified = false;
        RebuildSystemsTree(editor);
    }

    // Builds a project of count systems directly in the model (types cycling fan, pump, cooling
    // tower when mixed, names "S1", "S2", ... or none) and shows it as the editor does.
    void makeProject(int count, bool mixed = true, bool named = true)
    {
        for (int i = 1; i <= count; ++i) {
            TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
            system->SetApplication_Type(mixed ? (i - 1) % 3 : 0);
            system->SetApplication_Description(named ? QStringLiteral("S%1").arg(i) : QString());
        }
        SystemCount = count;
        ResetSystemOrder();
        RebuildSystemsTree(editor);
    }

    // The systems of the nodes in tree order.
    std::vector<int> treeOrder() const
    {
        std::vector<int> order;
        QTreeWidgetItem *root = editor.root();
        for (int c = 0; c < root->childCount(); ++c) {
            for (int n = 0; n < root->child(c)->childCount(); ++n) {
                TKvsTreeNode node;
                bool ok = false;
                TKvsTreeView::Clone(ok, node, root->child(c)->child(n));
                order.push_back(SystemIndexOf(static_cast<TKvsEnergySystemAnalysis *>(node.Data)));
            }
        }
        return order;
    }

    // Looks the node up by its analysis pointer and returns an empty title if none is found.
    QString titleOfSystem(int index) const
    {
        TKvsTreeNode node;
        bool ok = false;
        editor.systemsTree()->FindFirst(ok, ProjectAnalysis->GetSystemAnalysis(index), node);
        return ok ? node.Title : QString();
    }

    // Relies on FindFirst leaving the found item as the wrapper's CurrentChild.
    QTreeWidgetItem *nodeOfSystem(int index) const
    {
        bool ok = false;
        TKvsTreeNode node;
        editor.systemsTree()->FindFirst(ok, ProjectAnalysis->GetSystemAnalysis(index), node);
        return ok ? editor.systemsTree()->CurrentChild() : nullptr;
    }

    // What must hold after every step: every node refers to a live system 1..SystemCount, every
    // system has exactly one node under the category of its type, SystemOrder and the combo
    // follow the tree, and the selected node is the current system.
    void expectInStep() const
    {
        // The multiset catches nodes that appear twice, which a plain size check would miss.
        const std::vector<int> order = treeOrder();
        std::multiset<int> seen(order.begin(), order.end());
        ASSERT_EQ(static_cast<int>(order.size()), SystemCount);
        for (int i = 1; i <= SystemCount; ++i) {
            EXPECT_EQ(seen.count(i), 1U) << "system " << i;
        }
        for (size_t p = 0; p < SystemOrder.size(); ++p) {
            // SystemOrder positions after the last node must hold 0.
            EXPECT_EQ(SystemOrder[p], p < order.size() ? order[p] : 0) << "position " << p + 1;
        }
        // Each combo item's data holds a system index in tree order; its text and tool tip must
        // equal the display name.
        ASSERT_EQ(editor.combo->count(), SystemCount);
        for (int p = 0; p < SystemCount; ++p) {
            EXPECT_EQ(editor.combo->itemData(p).toInt(), order[static_cast<size_t>(p)]) << "combo item " << p;
            QString name;
            GetSystemDisplayName(order[static_cast<size_t>(p)], name);
            EXPECT_EQ(str(editor.combo->itemText(p)), str(name));
            EXPECT_EQ(str(shownToolTip(editor.combo->itemData(p, Qt::ToolTipRole).toString())), str(name));
            const QTreeWidgetItem *node = nodeOfSystem(order[static_cast<size_t>(p)]);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(str(shownToolTip(node->toolTip(0))), str(name));
        }
        EXPECT_EQ(str(shownToolTip(editor.combo->toolTip())), str(editor.combo->currentText()));
        // The combo is hidden exactly when there are no systems.
        EXPECT_EQ(editor.combo->isHidden(), SystemCount == 0);
        const QList<QTreeWidgetItem *> selected = editor.tree->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        // A selected system node sits two levels below the root. Its category position equals its
        // application type, which holds while category i holds type i.
        if (CurrentSystemIndex >= 1) {
            EXPECT_EQ(selected.first(), nodeOfSystem(CurrentSystemIndex));
            EXPECT_EQ(editor.combo->currentData().toInt(), CurrentSystemIndex);
            EXPECT_EQ(selected.first()->parent()->parent(), editor.root());
            EXPECT_EQ(editor.root()->indexOfChild(selected.first()->parent()),
                      ProjectAnalysis->GetSystemAnalysis(CurrentSystemIndex)->Application_Type());
        }
    }

    FakeServices services;
    FakeEditor editor;
};

// ---- Names ----

TEST_F(SystemsTree, NamesAnUnnamedSystemByItsNumberInThreeDigitsAndAnUnnamedProjectByDefault)
{
    // Uses seven systems without names; index 8 lies beyond SystemCount and 0 is no system, and
    // both must give an empty name. Starting from "stale" shows that the name is overwritten
    // rather than left as it was.
    makeProject(7, true, false);
    struct Row
    {
        const char *name;
        int index;
        const char *description;
        const char *expected;
    };
    const Row rows[] = {{"Unnamed7", 7, "", "<No Name>: 007"},
                        {"Unnamed1", 1, "", "<No Name>: 001"},
                        {"Named", 2, "Boiler fan", "Boiler fan"},
                        {"NotDefined", 8, "", ""},
                        {"Zero", 0, "", ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(row.index)) {
            system->SetApplication_Description(QString::fromLatin1(row.description));
        }
        QString name = QStringLiteral("stale");
        GetSystemDisplayName(row.index, name);
        EXPECT_EQ(str(name), row.expected);
    }

    QString title;
    // An empty project name gives "Project: <No Name>"; a given name appears alone, without the
    // prefix.
    GetProjectTitle(editor, title);
    EXPECT_EQ(str(title), "Project: <No Name>");
    editor.projectName = QStringLiteral("Plant 4");
    GetProjectTitle(editor, title);
    EXPECT_EQ(str(title), "Plant 4");
    UpdateProjectNode(editor);
    EXPECT_EQ(str(editor.root()->text(0)), "Plant 4");
}

// Only indices 1 to SystemCount count: once SystemCount is 0, system 1 is unknown even though its
// analysis still exists.
TEST_F(SystemsTree, FindsASystemsIndexByItsAnalysisOnlyAmongTheDefinedSystems)
{
    makeProject(3);
    EXPECT_EQ(SystemIndexOf(ProjectAnalysis->GetSystemAnalysis(2)), 2);
    EXPECT_EQ(SystemIndexOf(ProjectAnalysis->GetSystemAnalysis(4)), -1); // beyond SystemCount
    EXPECT_EQ(SystemIndexOf(nullptr), -1);
    SystemCount = 0;
    EXPECT_EQ(SystemIndexOf(ProjectAnalysis->GetSystemAnalysis(1)), -1);
}

// ---- Whole names in the tool tips ----

struct ToolTipCase
{
    const char *name;
    QString text; // the project's and system 2's name
};

// Combines the systems fixture with a parameter, so every name case starts from the same SetUp.
class SystemsTreeToolTips : public SystemsTree, public ::testing::WithParamInterface<ToolTipCase>
{
};

// The tree and the combo cut a long name where they end; the tool tip shows it whole and as
// typed, whatever it looks like.
TEST_P(SystemsTreeToolTips, ShowTheWholeNameAsItWasTyped)
{
    const ToolTipCase &c = GetParam();
    editor.projectName = c.text;
    makeProject(3);
    ProjectAnalysis->GetSystemAnalysis(2)->SetApplication_Description(c.text);
    // The description was changed directly in the model, so the node has to be retitled before the
    // tool tips are read.
    RefreshSystemNode(editor, 2);
    UpdateSystemNode(editor, 2); // chosen in the combo
    ASSERT_EQ(CurrentSystemIndex, 2);

    EXPECT_EQ(str(shownToolTip(editor.root()->toolTip(0))), str(c.text));
    EXPECT_EQ(str(shownToolTip(nodeOfSystem(2)->toolTip(0))), str(c.text));
    const int item = editor.combo->findData(2);
    ASSERT_GE(item, 0);
    EXPECT_EQ(str(shownToolTip(editor.combo->itemData(item, Qt::ToolTipRole).toString())), str(c.text));
    EXPECT_EQ(editor.combo->currentIndex(), item);
    EXPECT_EQ(str(shownToolTip(editor.combo->toolTip())), str(c.text));
    // Another choice: the combo's tool tip follows the shown name.
    UpdateSystemNode(editor, 3);
    // The name "S3" comes from makeProject's naming.
    EXPECT_EQ(str(shownToolTip(editor.combo->toolTip())), "S3");
    expectInStep();
}

// As long as a name the project file keeps.
QString longSystemName()
{
    QString name;
    // Repeats a phrase with non-ASCII letters, angle brackets and an ampersand past the limit. It
    // is then cut to one character less and ends with 'x', so the length is exactly
    // kMaximumTextLength and a cut tool tip would lose the final x.
    while (name.size() < fileq7::kMaximumTextLength) {
        name += QStringLiteral("K\u00fchlwasser <Nord> & S\u00fcd ");
    }
    name.truncate(fileq7::kMaximumTextLength - 1);
    return name + u'x';
}

INSTANTIATE_TEST_SUITE_P(
    Names, SystemsTreeToolTips,
    ::testing::Values(ToolTipCase{"Short", QStringLiteral("P2")}, ToolTipCase{"Long", longSystemName()},
                      ToolTipCase{"LooksLikeMarkup", QStringLiteral("<b>Boiler</b> <i>feed</i><br>pump")},
                      ToolTipCase{"EntitiesAndBlanks", QStringLiteral("  Fan &amp;  pump &lt;2&gt;  ")}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Building ----

TEST_F(SystemsTree, WithoutSystemsShowsTheNoSystemsEntryAndHidesTheCombo)
{
    // The empty project shows the one entry under the project node, hides every tab but
    // navigation, and leaves SystemOrder all zero.
    ASSERT_EQ(editor.root()->childCount(), 1);
    EXPECT_EQ(str(editor.category(0)->text(0)), "No Systems Defined");
    EXPECT_EQ(str(editor.root()->text(0)), "Project: <No Name>");
    EXPECT_EQ(CurrentSystemIndex, -1);
    EXPECT_TRUE(editor.combo->isHidden());
    EXPECT_EQ(editor.combo->count(), 0);
    EXPECT_EQ(editor.tabs->currentIndex(), kNavigation);
    for (int tab : {kAggregates, kMainData, kDutyCycle}) {
        EXPECT_FALSE(editor.tabs->isTabVisible(tab)) << tab;
    }
    EXPECT_TRUE(std::all_of(SystemOrder.begin(), SystemOrder.end(), [](int i) { return i == 0; }));
}

TEST_F(SystemsTree, RebuildingShowsEverySystemUnderItsTypeAndSelectsTheLast)
{
    makeProject(3);
    EXPECT_EQ(editor.root()->childCount(), 3);
    EXPECT_EQ(str(editor.category(0)->text(0)), "Fan Systems");
    EXPECT_EQ(str(editor.category(2)->text(0)), "Cooling Tower Systems");
    EXPECT_EQ(CurrentSystemIndex, 3);
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("UpdateMainSystemData 3")));
    EXPECT_EQ(editor.tabs->currentIndex(), kMainData);
    EXPECT_TRUE(editor.tabs->isTabVisible(kDutyCycle));
    EXPECT_FALSE(editor.tabs->isTabVisible(kNavigation));
    EXPECT_FALSE(editor.tabs->isTabVisible(kAggregates));
    EXPECT_EQ((std::vector<int>{SystemOrder[0], SystemOrder[1], SystemOrder[2]}),
              (std::vector<int>{1, 2, 3}));
    expectInStep();
}

TEST_F(SystemsTree, ASingleSystemProjectOrdersSystemOneAloneAndKeepsTheComboHidden)
{
    ProjectType = 0;
    makeProject(1);
    EXPECT_EQ(SystemOrder[0], 1);
    EXPECT_TRUE(std::all_of(SystemOrder.begin() + 1, SystemOrder.end(), [](int i) { return i == 0; }));
    EXPECT_TRUE(editor.combo->isHidden());
    EXPECT_EQ(editor.combo->count(), 1);
}

// ---- Adding ----

TEST_F(SystemsTree, AddingBuildsTheCategoriesWithTheFirstSystemAndSelectsEachNewSystem)
{
    editor.add(QStringLiteral("Supply fan"), 0);
    EXPECT_EQ(SystemCount, 1);
    EXPECT_EQ(editor.root()->childCount(), 3);
    EXPECT_EQ(CurrentSystemIndex, 1);
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("Calculate_Single_System 1 1")));
    EXPECT_EQ(editor.counter, 1);
    EXPECT_TRUE(ProjectModified);
    expectInStep();

    editor.add(QString(), 1);
    editor.add(QStringLiteral("Return fan"), 0);
    EXPECT_EQ(SystemCount, 3);
    EXPECT_EQ(CurrentSystemIndex, 3);
    EXPECT_EQ(str(titleOfSystem(2)), "<No Name>: 002");
    // Fan 3 goes under the fan category ahead of pump 2, so the tree order differs from the index
    // order.
    EXPECT_EQ(treeOrder(), (std::vector<int>{1, 3, 2}));
    expectInStep();
}

TEST_F(SystemsTree, AddingTheTwoHundredFiftiethWorksAndOneMoreIsRefused)
{
    makeProject(249, false);
    editor.add(QStringLiteral("Last"), 1);
    EXPECT_EQ(SystemCount, 250);
    EXPECT_EQ(CurrentSystemIndex, 250);
    expectInStep();

    ProjectModified = false;
    services.expectMessage(KvsMessageKind::Information, kMaximumReached, KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    editor.add(QStringLiteral("One too many"), 0);
    EXPECT_EQ(SystemCount, 250);
    EXPECT_EQ(CurrentSystemIndex, 250);
    EXPECT_FALSE(ProjectModified);
    expectInStep();
}

TEST_F(SystemsTree, ASystemWhoseTypeHasNoCategoryIsNotAddedAtAll)
{
    editor.typeToCategory = {0, -1, 1}; // pumps switched off
    makeProject(2, false);
    ProjectModified = false;
    editor.add(QStringLiteral("Pump"), 1);
    EXPECT_EQ(SystemCount, 2);
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_FALSE(ProjectModified);
    EXPECT_TRUE(ProjectAnalysis->GetSystemAnalysis(3)->Application_Description().isEmpty());
    expectInStep();

    // The first system: the tree goes back to the no-systems entry.
    makeProject(0);
    editor.add(QStringLiteral("Pump"), 1);
    EXPECT_EQ(SystemCount, 0);
    ASSERT_EQ(editor.root()->childCount(), 1);
    EXPECT_EQ(str(editor.category(0)->text(0)), "No Systems Defined");
}

// ---- Deleting ----

struct DeleteCase
{
    // count systems are built, deleted is selected and removed, and expectedCurrent is the system
    // selected afterwards (-1 for none).
    const char *name;
    int count;
    int deleted;
    int expectedCurrent;
};

class SystemsTreeDelete : public SystemsTree, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(SystemsTreeDelete, MovesTheLaterSystemsDownAndKeepsTheirNodesAndTitles)
{
    const DeleteCase &c = GetParam();
    makeProject(c.count, false);
    UpdateSystemNode(editor, c.deleted);
    ASSERT_EQ(CurrentSystemIndex, c.deleted);
    ProjectModified = false;
    QStringList titlesBefore;
    for (int i = 1; i <= c.count; ++i) {
        titlesBefore.append(titleOfSystem(i));
    }
    titlesBefore.removeAt(c.deleted - 1);

    services.expectMessage(KvsMessageKind::Confirmation, kDeleteSystem, KvsMessageButtons::YesNo,
                           KvsMessageAnswer::Yes);
    DeleteSystem(editor);

    EXPECT_EQ(SystemCount, c.count - 1);
    EXPECT_EQ(editor.counter, c.count - 1);
    EXPECT_EQ(CurrentSystemIndex, c.expectedCurrent);
    EXPECT_TRUE(ProjectModified);
    for (int i = 1; i < c.count; ++i) {
        EXPECT_EQ(str(titleOfSystem(i)), str(titlesBefore[i - 1])) << "system " << i;
        EXPECT_EQ(str(ProjectAnalysis->GetSystemAnalysis(i)->Application_Description()),
                  str(titlesBefore[i - 1]));
    }
    // The freed slot holds the defaults again (ResetSystem gives one system of each).
    EXPECT_TRUE(ProjectAnalysis->GetSystemAnalysis(c.count)->Application_Description().isEmpty());
    EXPECT_EQ(ProjectAnalysis->GetSystemAnalysis(c.count)->Systems(), 1);
    if (c.count == 1) {
        ASSERT_EQ(editor.root()->childCount(), 1);
        EXPECT_EQ(str(editor.category(0)->text(0)), "No Systems Defined");
        EXPECT_TRUE(editor.combo->isHidden());
    }
    expectInStep();
}

INSTANTIATE_TEST_SUITE_P(Table, SystemsTreeDelete,
                         ::testing::Values(DeleteCase{"FirstOfThree", 3, 1, 1},
                                           DeleteCase{"MiddleOfThree", 3, 2, 2},
                                           DeleteCase{"SecondOfFour", 4, 2, 2},
                                           DeleteCase{"LastOfThree", 3, 3, 2}, // the previous one
                                           DeleteCase{"OnlySystem", 1, 1, -1},
                                           DeleteCase{"FirstOf250", 250, 1, 1},
                                           DeleteCase{"LastOf250", 250, 250, 249}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SystemsTree, DeletingIsRefusedWithoutSystemsWithoutASelectionOrWithoutYes)
{
    services.expectMessage(KvsMessageKind::Information, kNoSystems, KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    DeleteSystem(editor);
    EXPECT_EQ(SystemCount, 0);

    makeProject(3);
    editor.tree->setCurrentItem(editor.category(1)); // the user picks a category
    SystemsTreeSelectionChanged(editor);
    ASSERT_EQ(CurrentSystemIndex, -1);
    services.expectMessage(KvsMessageKind::Information, kSelectSystem, KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    DeleteSystem(editor);
    EXPECT_EQ(SystemCount, 3);

    UpdateSystemNode(editor, 2);
    ProjectModified = false;
    services.expectMessage(kDeleteSystem, KvsMessageAnswer::No);
    DeleteSystem(editor);
    EXPECT_EQ(SystemCount, 3);
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_FALSE(ProjectModified);
    expectInStep();
}

// ---- Storing ----

TEST_F(SystemsTree, StoringARenamedSystemRetitlesItsNode)
{
    makeProject(3);
    UpdateSystemNode(editor, 2);
    editor.formName = QStringLiteral("Chilled water pump");
    editor.formType = 1;
    StoreSystem(editor, 2);
    EXPECT_EQ(str(titleOfSystem(2)), "Chilled water pump");
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("Calculate_Single_System 2 0")));
    expectInStep();
}

TEST_F(SystemsTree, StoringAChangedTypeMovesTheNodeToTheEndOfItsNewCategoryStillSelected)
{
    makeProject(6); // fans 1, 4; pumps 2, 5; cooling towers 3, 6
    UpdateSystemNode(editor, 1);
    editor.formName = QStringLiteral("S1");
    editor.formType = 1;
    StoreSystem(editor, 1);
    EXPECT_EQ(treeOrder(), (std::vector<int>{4, 2, 5, 1, 3, 6}));
    EXPECT_EQ(CurrentSystemIndex, 1);
    EXPECT_EQ(editor.tree->currentItem(), nodeOfSystem(1));
    expectInStep();
}

TEST_F(SystemsTree, StoringIgnoresAnIndexOutsideTheDefinedSystems)
{
    makeProject(2);
    editor.calls.clear();
    StoreSystem(editor, 3);
    StoreSystem(editor, 0);
    EXPECT_TRUE(editor.calls.isEmpty());
}

// ---- Order ----

TEST_F(SystemsTree, ADropWithinACategoryReordersTheSystemsAndSurvivesARebuild)
{
    // The window must be shown and expanded so that visualItemRect gives real positions for the
    // mouse and drop points.
    makeProject(9, true); // fans 1, 4, 7
    editor.window.show();
    editor.tree->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor.window));
    ProjectModified = false;

    // The last fan dragged onto the first takes its place.
    const QPoint from = editor.tree->visualItemRect(nodeOfSystem(7)).center();
    const QPoint onto = editor.tree->visualItemRect(nodeOfSystem(1)).center();
    bool ok = false;
    editor.systemsTree()->MouseDown(ok, editor.tree->viewport(), Qt::LeftButton, Qt::NoModifier, from.x(),
                                    from.y());
    editor.systemsTree()->DragDrop(ok, editor.tree, editor.tree, onto.x(), onto.y());
    ASSERT_TRUE(ok);
    // Nine mixed systems give fans 1, 4 and 7; dropping 7 onto 1 gives fans 7, 1, 4 and makes 7
    // current. systemNodeMoved then records the new order and sets ProjectModified.
    systemNodeMoved(editor);
    EXPECT_TRUE(ProjectModified);
    EXPECT_EQ(CurrentSystemIndex, 7);
    EXPECT_EQ(treeOrder(), (std::vector<int>{7, 1, 4, 2, 5, 8, 3, 6, 9}));
    expectInStep();

    // Closing and showing the editor again keeps the order.
    RebuildSystemsTree(editor);
    EXPECT_EQ(treeOrder(), (std::vector<int>{7, 1, 4, 2, 5, 8, 3, 6, 9}));
    expectInStep();
}

TEST_F(SystemsTree, ADropOntoAnotherCategoryIsRefused)
{
    makeProject(3);
    editor.window.show();
    editor.tree->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor.window));
    const QPoint from = editor.tree->visualItemRect(nodeOfSystem(1)).center();
    const QPoint onto = editor.tree->visualItemRect(nodeOfSystem(2)).center();
    bool ok = false;
    editor.systemsTree()->MouseDown(ok, editor.tree->viewport(), Qt::LeftButton, Qt::NoModifier, from.x(),
                                    from.y());
    bool accept = true;
    editor.systemsTree()->DragOver(ok, editor.tree, editor.tree, onto.x(), onto.y(), accept);
    EXPECT_FALSE(accept);
    editor.systemsTree()->DragDrop(ok, editor.tree, editor.tree, onto.x(), onto.y());
    EXPECT_FALSE(ok);
    EXPECT_EQ(treeOrder(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SystemsTree, ARebuildTakesListOrderWhenTheStoredOrderDoesNotNameEverySystemOnce)
{
    makeProject(4, false);
    struct Row
    {
        const char *name;
        std::array<int, 4> order;
        std::vector<int> expected;
    };
    const Row rows[] = {{"Permutation", {4, 2, 3, 1}, {4, 2, 3, 1}},
                        {"Twice", {4, 4, 3, 1}, {1, 2, 3, 4}},
                        {"Zeros", {0, 0, 0, 0}, {1, 2, 3, 4}},
                        {"Beyond", {5, 2, 3, 1}, {1, 2, 3, 4}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SystemOrder.fill(0);
        std::copy(row.order.begin(), row.order.end(), SystemOrder.begin());
        RebuildSystemsTree(editor);
        EXPECT_EQ(treeOrder(), row.expected);
        expectInStep();
    }
}

// ---- Selection ----

TEST_F(SystemsTree, TheSelectedNodeDecidesTheCurrentSystemTheTabsAndTheAggregates)
{
    makeProject(3);
    editor.calls.clear();
    editor.tree->setCurrentItem(editor.category(1));
    SystemsTreeSelectionChanged(editor);
    EXPECT_EQ(CurrentSystemIndex, -1);
    EXPECT_EQ(editor.tabs->currentIndex(), kAggregates);
    EXPECT_FALSE(editor.tabs->isTabVisible(kMainData));
    EXPECT_EQ(editor.calls, (QStringList{QStringLiteral("UpdateSystemsAggregates 1"),
                                         QStringLiteral("SelectApplicationTypeUi 1")}));

    editor.tree->setCurrentItem(editor.root());
    SystemsTreeSelectionChanged(editor);
    EXPECT_EQ(editor.tabs->currentIndex(), kNavigation);
    for (int tab : {kAggregates, kMainData, kDutyCycle}) {
        EXPECT_FALSE(editor.tabs->isTabVisible(tab)) << tab;
    }
    EXPECT_EQ(editor.combo->currentIndex(), 0); // no selected system: the first entry

    // From system to system the duty-cycle tab stays open.
    UpdateSystemNode(editor, 1);
    // UpdateSystemsTabs_System reads the current tab, so opening duty cycle on system 1 keeps it
    // open for system 2.
    editor.tabs->setCurrentIndex(kDutyCycle);
    UpdateSystemNode(editor, 2);
    EXPECT_EQ(CurrentSystemIndex, 2);
    EXPECT_EQ(editor.tabs->currentIndex(), kDutyCycle);
    EXPECT_TRUE(editor.tabs->isTabVisible(kMainData));
    expectInStep();
}

TEST_F(SystemsTree, AClickOnTheNoSystemsEntryShowsOnlyTheNavigation)
{
    editor.calls.clear();
    editor.tree->setCurrentItem(editor.category(0));
    SystemsTreeSelectionChanged(editor);
    EXPECT_EQ(editor.tabs->currentIndex(), kNavigation);
    EXPECT_TRUE(editor.calls.isEmpty());
}

// ---- Editing and guards ----

TEST_F(SystemsTree, EditingLoadsTheCurrentSystemIntoTheEditor)
{
    // Editing the selected system 2 sets editSystem and runs the four routines in exactly this
    // order.
    makeProject(3);
    UpdateSystemNode(editor, 2);
    editor.calls.clear();
    EditSystem(editor, false);
    EXPECT_TRUE(editor.editSystem);
    EXPECT_EQ(editor.calls,
              (QStringList{QStringLiteral("Transfer_Record_To_System 2"), QStringLiteral("Set_Fields 2"),
                           QStringLiteral("Show_Add_System_Page"), QStringLiteral("AppTypeChange")}));
}

TEST_F(SystemsTree, EditingWithoutASelectedSystemTellsTheUserUnlessQuiet)
{
    makeProject(3);
    editor.tree->setCurrentItem(editor.root());
    SystemsTreeSelectionChanged(editor);
    editor.calls.clear();
    EditSystem(editor, true);
    services.expectMessage(KvsMessageKind::Information, kSelectSystem, KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    EditSystem(editor, false);
    EXPECT_FALSE(editor.editSystem);
    EXPECT_TRUE(editor.calls.isEmpty());
}

TEST_F(SystemsTree, EditingWithoutSystemsOffersToAddOneAndOpensTheSystemPageOnYes)
{
    struct Row
    {
        const char *name;
        KvsMessageAnswer answer;
        QStringList calls;
    };
    const Row rows[] = {{"Yes", KvsMessageAnswer::Yes, {QStringLiteral("Show_System_Page")}},
                        {"No", KvsMessageAnswer::No, {}},
                        {"Abort", KvsMessageAnswer::Abort, {}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        editor.calls.clear();
        editor.editSystem = true;
        services.expectMessage(KvsMessageKind::Confirmation, kOfferToAdd, KvsMessageButtons::YesNoAbort,
                               row.answer);
        EditSystem(editor, true);
        EXPECT_EQ(editor.calls, row.calls);
        EXPECT_EQ(editor.editSystem, row.answer != KvsMessageAnswer::Yes);
    }
}

TEST_F(SystemsTree, InASingleSystemProjectEditingOpensStepThreeAndTheGuardsPass)
{
    ProjectType = 0;
    SystemCount = 0;
    editor.calls.clear();
    EditSystem(editor, false);
    EXPECT_EQ(editor.calls, (QStringList{QStringLiteral("Show_Add_System_Page"), QStringLiteral("Step3")}));
    for (std::uint8_t mode : {0, 1, 2}) {
        bool ok = false;
        RequireSystems(editor, ok, mode);
        EXPECT_TRUE(ok) << int(mode);
    }
}

TEST_F(SystemsTree, RequireSelectedSystemPassesForAnySystemIndex)
{
    for (int index : {1, 250}) {
        CurrentSystemIndex = index;
        bool ok = false;
        RequireSelectedSystem(ok, true);
        EXPECT_TRUE(ok) << index;
    }
    CurrentSystemIndex = -1;
    bool ok = true;
    RequireSelectedSystem(ok, false);
    EXPECT_FALSE(ok);
}

} // namespace
