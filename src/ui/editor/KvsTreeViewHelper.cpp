/*
 * Keeps the editor's systems tree, tabs and defined-systems combo in step with the project's
 * numbered systems 1..SystemCount. The state lives in shared globals: ProjectAnalysis,
 * SystemCount, CurrentSystemIndex, SystemOrder and ProjectModified. Adding, deleting, editing and
 * storing change a system's record through IKvsSystemsTreeEditor, then fix its tree node, rebuild
 * SystemOrder from the tree's node order and run SystemsTreeSelectionChanged. That routine sets
 * CurrentSystemIndex from the selected node, picks the visible tabs and refills the combo. Each
 * node points at its system's analysis object through Data, and SystemIndexOf maps the pointer
 * back to an index. Most helpers report through a bool out parameter that they set to false first.
 */
#include "KvsTreeViewHelper.h"

#include <algorithm>
#include <array>

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "VarQ7.h"

namespace {

// The modes of RequireSystems: say nothing, show an information box, or offer to add a system.
constexpr std::uint8_t kSilent = 0;
constexpr std::uint8_t kTell = 1;
constexpr std::uint8_t kOfferToAdd = 2;

bool isMultiSystemProject()
{
    // Type 1 is the project with several systems. RequireSystems restricts only this type.
    return ProjectType == 1;
}

TKvsEnergySystemAnalysis *analysisOf(int systemIndex)
{
    return ProjectAnalysis != nullptr ? ProjectAnalysis->GetSystemAnalysis(systemIndex) : nullptr;
}

bool isDefinedSystem(int systemIndex)
{
    // True when the index is valid and the project holds an analysis object for it.
    return TKvsEnergyProjectAnalysis::IsValidSystemIndex(systemIndex) && analysisOf(systemIndex) != nullptr;
}

const TKvsEnergySystemAnalysis *systemOfNode(const TKvsTreeNode &node)
{
    // Data holds the analysis pointer set by describeSystemNode. Nodes with no system give null,
    // which SystemIndexOf maps to -1.
    return static_cast<const TKvsEnergySystemAnalysis *>(node.Data);
}

// The node record of system systemIndex as the tree shows it; False when it cannot have one
// (no category for its type).
bool describeSystemNode(IKvsSystemsTreeEditor &editor, int systemIndex, TKvsTreeNode &node)
{
    const TKvsEnergySystemAnalysis *system = analysisOf(systemIndex);
    if (system == nullptr) {
        return false;
    }
    bool ok = false;
    // The node starts cleared, so nothing is left over from an earlier use of the record.
    TKvsTreeView::Clear(ok, node);
    editor.AddSystemUi_Settings(node);
    node.Category = editor.GetSystemCategory(system->Application_Type());
    // SystemIndexOf later finds the index by comparing this pointer, so a node keeps pointing at a
    // slot and not at a number.
    node.Data = const_cast<TKvsEnergySystemAnalysis *>(system);
    // Only the current system's node is marked selected. AddSystem and RebuildSystemsTree rely on
    // this to select the node they want.
    node.Selected = systemIndex == CurrentSystemIndex;
    GetSystemDisplayName(systemIndex, node.Title);
    return node.Category >= 0 && !node.Title.isEmpty();
}

// Makes the node of system systemIndex the wrapper's current child.
bool findSystemNode(TKvsTreeView *tree, int systemIndex, TKvsTreeNode &node)
{
    const TKvsEnergySystemAnalysis *system = analysisOf(systemIndex);
    if (tree == nullptr || system == nullptr) {
        return false;
    }
    bool ok = false;
    // Finds the node by its Data pointer. ok stays false when the tree has no node for this
    // system.
    tree->FindFirst(ok, system, node);
    return ok;
}

// Selects the node of system systemIndex without running the selection routine.
void markSystemNodeSelected(TKvsTreeView *tree, int systemIndex)
{
    TKvsTreeNode node;
    if (!findSystemNode(tree, systemIndex, node)) {
        return;
    }
    // The node is marked selected without running SystemsTreeSelectionChanged, so the tabs and the
    // combo are not updated here.
    node.Selected = true;
    bool ok = false;
    tree->UpdateCurrent(ok, node);
}

// SystemOrder names every system 1..SystemCount exactly once.
bool isCompleteSystemOrder()
{
    // seen is indexed 1..maximum, hence the extra element. Example: with 3 systems, {2,3,1}
    // passes, {2,2,1} fails on the duplicate and {1,4,2} fails on the range. Positions past the
    // count are not checked.
    const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
    std::array<bool, kSystemCountMaximum + 1> seen{};
    for (int position = 0; position < count; ++position) {
        const int index = SystemOrder[static_cast<size_t>(position)];
        if (index < 1 || index > count || seen[static_cast<size_t>(index)]) {
            return false;
        }
        seen[static_cast<size_t>(index)] = true;
    }
    return true;
}

void applyVisibleTabs(QTabWidget *tabs, int activeTab, const TKvsVisibleTabs &visibleTabs)
{
    if (tabs == nullptr) {
        return;
    }
    // An active tab out of range is ignored, and every page then follows visibleTabs.
    const bool activeValid = activeTab >= 0 && activeTab < tabs->count();
    if (activeValid && tabs->currentIndex() != activeTab) {
        // A hidden tab cannot be the current one: show it first.
        tabs->setTabVisible(activeTab, true);
        tabs->setCurrentIndex(activeTab);
    }
    for (int page = 0; page < tabs->count(); ++page) {
        if (activeValid && page == activeTab) {
            continue;
        }
        // Pages missing from visibleTabs are hidden. A page's visibility is changed only when it
        // differs.
        const bool visible = visibleTabs.contains(page);
        if (tabs->isTabVisible(page) != visible) {
            tabs->setTabVisible(page, visible);
        }
    }
}

} // namespace

// ---- Systems ----

void AddSystem(IKvsSystemsTreeEditor &Editor)
{
    // The new system would go past the fixed slots, so nothing is changed.
    if (SystemCount >= kSystemCountMaximum) {
        showMessageBox(KvsMessageKind::Information, QStringLiteral("Maximum number of systems reached."));
        return;
    }
    // Kept so that a failed add can undo every change.
    const int previousCurrent = CurrentSystemIndex;
    const bool previousModified = ProjectModified;
    // The new system takes the next slot and becomes the current one. Update_Record_System then
    // writes the editor's record into that slot.
    SystemCount = SystemCount + 1;
    CurrentSystemIndex = SystemCount;
    Editor.Update_Record_System(SystemCount);

    const bool firstSystem = SystemCount == 1;
    bool ok = true;
    // The tree of a project without systems was built with the no-systems settings, so the first
    // system builds it again with the settings for systems.
    if (firstSystem) {
        CreateSystemsTree(Editor, ok);
    }
    if (ok) {
        AddSystemNode(Editor, ok, CurrentSystemIndex);
    }
    if (!ok) {
        // A system without a node would be saved and reported but never shown: store nothing.
        ResetSystem(analysisOf(SystemCount));
        SystemCount = SystemCount - 1;
        CurrentSystemIndex = previousCurrent;
        ProjectModified = previousModified;
        // With the count back at 0, the tree is built once more with the no-systems settings.
        if (firstSystem) {
            bool rebuilt = false;
            CreateSystemsTree(Editor, rebuilt);
        }
        return;
    }
    // The new node was marked selected because CurrentSystemIndex equals its index. The selection
    // routine therefore makes it the current system.
    BuildSystemOrder(Editor);
    SystemsTreeSelectionChanged(Editor);
    Editor.Calculate_Single_System(CurrentSystemIndex, 1);
    Editor.Update_System_Counter();
}

void DeleteSystem(IKvsSystemsTreeEditor &Editor)
{
    bool ok = false;
    // Shows a message when a multi-system project has no systems.
    RequireSystems(Editor, ok, kTell);
    if (!ok) {
        return;
    }
    // Shows a message when no system node is selected.
    RequireSelectedSystem(ok, true);
    if (!ok) {
        return;
    }
    if (showMessageBox(KvsMessageKind::Confirmation, QStringLiteral("Delete system?"),
                       KvsMessageButtons::YesNo) != KvsMessageAnswer::Yes) {
        return;
    }
    const int deleted = CurrentSystemIndex;
    // The node is removed before the data moves. A failed removal leaves the project unchanged.
    DeleteSystemNode(Editor, ok, deleted);
    if (!ok) {
        return;
    }

    // Close the gap: every later system moves down one place.
    const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
    // moved[j] records whether system j cloned into slot j - 1. Only those nodes are pointed at
    // their new slot. Example: with 4 systems, deleting 2 moves 3 into 2 and 4 into 3, and slot 4
    // is then reset.
    std::array<bool, kSystemCountMaximum + 1> moved{};
    for (int j = deleted + 1; j <= count; ++j) {
        TKvsEnergySystemAnalysis *target = analysisOf(j - 1);
        if (target != nullptr) {
            target->Clone(moved[static_cast<size_t>(j)], analysisOf(j));
        }
    }
    // One pass over the nodes: each node of a moved system now refers to its new place.
    if (TKvsTreeView *tree = Editor.systemsTree()) {
        TKvsTreeNode node;
        for (tree->GetFirst(ok, node); ok; tree->GetNext(ok, node)) {
            // SystemCount is lowered only after this pass, because SystemIndexOf searches only
            // 1..SystemCount and must still find the last slot.
            const int index = SystemIndexOf(systemOfNode(node));
            if (index > deleted && moved[static_cast<size_t>(index)]) {
                node.Data = analysisOf(index - 1);
                bool updated = false;
                tree->UpdateCurrent(updated, node);
            }
        }
    }

    SystemCount = SystemCount - 1;
    // Deleting the last system leaves the new last one current.
    if (CurrentSystemIndex > SystemCount) {
        CurrentSystemIndex = SystemCount;
    }
    Editor.Update_System_Counter();
    // Clears the slot that fell out of use, the old last one.
    ResetSystem(analysisOf(SystemCount + 1));
    // Save writes the shorter list: Exit must ask.
    ProjectModified = true;
    BuildSystemOrder(Editor);
    Editor.Calculate_Single_System(CurrentSystemIndex, 1);

    // Deleting the only system of a multi-system project fails this check, and the tree is built
    // again with the no-systems settings.
    RequireSystems(Editor, ok, kSilent);
    if (!ok) {
        CreateSystemsTree(Editor, ok);
        if (!ok) {
            return;
        }
    } else {
        // The system now at the deleted place (or the new last one) stays the current one.
        markSystemNodeSelected(Editor.systemsTree(), CurrentSystemIndex);
    }
    SystemsTreeSelectionChanged(Editor);
}

void EditSystem(IKvsSystemsTreeEditor &Editor, bool Quiet)
{
    // A project that is not multi-system has no tree to check: the add page opens on step 3
    // directly.
    if (!isMultiSystemProject()) {
        Editor.Show_Add_System_Page();
        Editor.activateStep3();
        return;
    }
    bool ok = false;
    RequireSystems(Editor, ok, kOfferToAdd);
    if (!ok) {
        return;
    }
    // Quiet suppresses the message when nothing is selected, but not the check.
    RequireSelectedSystem(ok, !Quiet);
    if (!ok) {
        return;
    }
    // The stored system is copied into the editor's fields before the page opens in edit mode.
    Editor.Transfer_Record_To_System(CurrentSystemIndex);
    Editor.Set_Fields(2);
    Editor.setEditSystem(true);
    Editor.Show_Add_System_Page();
    Editor.AppTypeChange();
}

void StoreSystem(IKvsSystemsTreeEditor &Editor, int SystemIndex)
{
    // An undefined index changes nothing. Otherwise the editor's record is written back into the
    // slot.
    if (!isDefinedSystem(SystemIndex)) {
        return;
    }
    Editor.Update_Record_System(SystemIndex);
    RefreshSystemNode(Editor, SystemIndex);
    // A changed type moved the node into another category.
    BuildSystemOrder(Editor);
    Editor.Calculate_Single_System(SystemIndex, 0);
    Editor.Update_System_Counter();
}

// ---- Tree ----

void RebuildSystemsTree(IKvsSystemsTreeEditor &Editor)
{
    bool ok = false;
    CreateSystemsTree(Editor, ok);
    if (!ok) {
        return;
    }
    const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
    if (count > 0) {
        // The last system is made current before the nodes are added, so its node is the one
        // marked selected.
        CurrentSystemIndex = count;
        // The order the user gave by dragging survives closing the editor; a project just
        // opened or started has no such order yet.
        if (!isCompleteSystemOrder()) {
            // An order that fails the check, including the all-zero order BuildSystemOrder leaves
            // when it finds no tree, is replaced by 1..count.
            ResetSystemOrder();
        }
        // The blocker and the paused painting last only while the nodes are added. The selection
        // routine below runs once, after both end.
        const QSignalBlocker blocker(Editor.systemsTreeControl());
        Editor.systemsTreeControl()->setUpdatesEnabled(false);
        for (int position = 0; position < count; ++position) {
            AddSystemNode(Editor, ok, SystemOrder[static_cast<size_t>(position)]);
        }
        Editor.systemsTreeControl()->setUpdatesEnabled(true);
    }
    // SystemOrder is read back from the tree, so a system whose node could not be added drops out
    // of it.
    BuildSystemOrder(Editor);
    SystemsTreeSelectionChanged(Editor);
}

void CreateSystemsTree(IKvsSystemsTreeEditor &Editor, bool &Success)
{
    Success = false;
    QTreeWidget *control = Editor.systemsTreeControl();
    if (control == nullptr) {
        return;
    }
    {
        const QSignalBlocker blocker(control);
        // Cleared while blocked, so removing the old items emits no selection signals.
        control->clear();
    }
    TKvsTreeViewSettings settings;
    bool ok = false;
    TKvsTreeView::Clear(ok, settings);
    // The root settings depend on whether the project has systems. A project that is not
    // multi-system always counts as having them.
    RequireSystems(Editor, ok, kSilent);
    if (ok) {
        Editor.InitializeSystemsUi_Systems(settings);
    } else {
        Editor.InitializeSystemsUi_NoSystems(settings);
    }
    GetProjectTitle(Editor, settings.Title);
    // The tree is built on the control and replaces the editor's tree. Success comes from its
    // constructor.
    auto tree = std::make_unique<TKvsTreeView>(Success, control, settings);
    Editor.setSystemsTree(std::move(tree));
}

void AddSystemNode(IKvsSystemsTreeEditor &Editor, bool &Success, int SystemIndex)
{
    Success = false;
    TKvsTreeView *tree = Editor.systemsTree();
    if (tree == nullptr || !isDefinedSystem(SystemIndex)) {
        return;
    }
    // A current index below 1, such as the -1 left when no system node was selected, becomes the
    // last system, so that some node is marked selected.
    if (CurrentSystemIndex < 1) {
        CurrentSystemIndex = SystemCount;
    }
    TKvsTreeNode node;
    if (!describeSystemNode(Editor, SystemIndex, node)) {
        return;
    }
    (void)tree->AddChild(Success, node);
}

void DeleteSystemNode(IKvsSystemsTreeEditor &Editor, bool &Success, int SystemIndex)
{
    Success = false;
    TKvsTreeView *tree = Editor.systemsTree();
    TKvsTreeNode node;
    if (!findSystemNode(tree, SystemIndex, node)) {
        return;
    }
    // findSystemNode made the node current, so DeleteCurrent removes this node.
    tree->DeleteCurrent(Success);
}

void RefreshSystemNode(IKvsSystemsTreeEditor &Editor, int SystemIndex)
{
    TKvsTreeView *tree = Editor.systemsTree();
    TKvsTreeNode node;
    if (!findSystemNode(tree, SystemIndex, node)) {
        return;
    }
    TKvsTreeNode fresh;
    if (!describeSystemNode(Editor, SystemIndex, fresh)) {
        return;
    }
    // Only the category and the title are copied. The found node keeps its Data and its selection.
    node.Category = fresh.Category;
    node.Title = fresh.Title;
    bool ok = false;
    tree->UpdateCurrent(ok, node);
    SystemsTreeSelectionChanged(Editor);
}

void UpdateSystemNode(IKvsSystemsTreeEditor &Editor, int SystemIndex)
{
    TKvsTreeView *tree = Editor.systemsTree();
    TKvsTreeNode node;
    if (!findSystemNode(tree, SystemIndex, node)) {
        return;
    }
    // Unlike markSystemNodeSelected, the selection routine runs afterwards.
    node.Selected = true;
    bool ok = false;
    tree->UpdateCurrent(ok, node);
    SystemsTreeSelectionChanged(Editor);
}

void UpdateProjectNode(IKvsSystemsTreeEditor &Editor)
{
    TKvsTreeView *tree = Editor.systemsTree();
    if (tree == nullptr) {
        return;
    }
    TKvsTreeViewSettings settings;
    bool ok = false;
    TKvsTreeView::Clear(ok, settings);
    // Only the root is refreshed, with its title read again from the project-name edit.
    Editor.UpdateProjectUi_Settings(settings);
    GetProjectTitle(Editor, settings.Title);
    tree->UpdateRoot(ok, settings);
}

// ---- Names and order ----

void GetProjectTitle(const IKvsSystemsTreeEditor &Editor, QString &Title)
{
    Title = Editor.projectNameText();
    if (Title.isEmpty()) {
        Title = QStringLiteral("Project: <No Name>");
    }
}

void GetSystemDisplayName(int SystemIndex, QString &Name)
{
    Name.clear();
    if (!isDefinedSystem(SystemIndex)) {
        return;
    }
    Name = analysisOf(SystemIndex)->Application_Description();
    if (Name.isEmpty()) {
        // Example: system 7 with no description is shown as "<No Name>: 007". The index is padded
        // with zeros to three digits, and longer indices are not cut.
        Name = QStringLiteral("<No Name>: %1").arg(SystemIndex, 3, 10, QLatin1Char('0'));
    }
}

int SystemIndexOf(const TKvsEnergySystemAnalysis *Analysis)
{
    // A search by pointer over 1..SystemCount. It gives -1 for null, for no project, and for a
    // pointer outside that range.
    if (Analysis == nullptr || ProjectAnalysis == nullptr) {
        return -1;
    }
    const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
    for (int index = 1; index <= count; ++index) {
        if (ProjectAnalysis->GetSystemAnalysis(index) == Analysis) {
            return index;
        }
    }
    return -1;
}

void BuildSystemOrder(IKvsSystemsTreeEditor &Editor)
{
    // The order is cleared first, so every early return leaves it all zero.
    SystemOrder.fill(0);
    bool ok = false;
    RequireSystems(Editor, ok, kSilent);
    if (!ok) {
        return;
    }
    if (!isMultiSystemProject()) {
        // A single-system project always has the order {1}.
        SystemOrder[0] = 1;
        return;
    }
    TKvsTreeView *tree = Editor.systemsTree();
    if (tree == nullptr) {
        return;
    }
    size_t position = 0;
    TKvsTreeNode node;
    // Walks the nodes in tree order. Nodes without a system give -1 and are skipped. Positions
    // stop at the size of SystemOrder.
    for (tree->GetFirst(ok, node); ok && position < SystemOrder.size(); tree->GetNext(ok, node)) {
        const int index = SystemIndexOf(systemOfNode(node));
        if (index >= 1) {
            SystemOrder[position++] = index;
        }
    }
}

void ResetSystemOrder()
{
    SystemOrder.fill(0);
    const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
    for (int index = 1; index <= count; ++index) {
        // Example: 3 systems give {1,2,3} followed by zeros.
        SystemOrder[static_cast<size_t>(index - 1)] = index;
    }
}

// ---- Selection ----

void SystemsTreeSelectionChanged(IKvsSystemsTreeEditor &Editor)
{
    // Stays -1 unless the selected node is a system that SystemIndexOf finds.
    CurrentSystemIndex = -1;
    TKvsTreeView *tree = Editor.systemsTree();
    if (tree == nullptr) {
        return;
    }
    bool ok = false;
    TKvsTreeNode node;
    tree->Selected(ok, node);
    if (!ok) {
        return;
    }
    int activeTab = -1;
    TKvsVisibleTabs visibleTabs;
    // There are three kinds of node. A system node has a category and Data. A category node has a
    // category and no Data. A node with a negative category is the project root.
    if (node.Category >= 0 && node.Data != nullptr) {
        Editor.UpdateSystemsTabs_System(node.Category, activeTab, visibleTabs);
        const int index = SystemIndexOf(systemOfNode(node));
        if (index > 0) {
            Editor.UpdateMainSystemData(index);
            CurrentSystemIndex = index;
        }
        Editor.SelectApplicationTypeUi(node.Category);
    } else if (node.Category >= 0) {
        bool haveSystems = false;
        RequireSystems(Editor, haveSystems, kSilent);
        // A category node in a project without systems gets the no-systems tabs.
        if (!haveSystems) {
            Editor.UpdateSystemsTabs_NoSystems(activeTab, visibleTabs);
        } else {
            Editor.UpdateSystemsTabs_SystemCategory(node.Category, activeTab, visibleTabs);
            Editor.UpdateSystemsAggregates(node.Category);
            Editor.SelectApplicationTypeUi(node.Category);
        }
    } else {
        Editor.UpdateSystemsTabs_Project(activeTab, visibleTabs);
    }
    // The tabs change before the combo is refilled, and the combo reads the selection this routine
    // settled.
    applyVisibleTabs(Editor.systemsTabs(), activeTab, visibleTabs);
    FillDefinedSystemsCombo(Editor);
}

void FillDefinedSystemsCombo(IKvsSystemsTreeEditor &Editor)
{
    QComboBox *combo = Editor.definedSystemsCombo();
    if (combo == nullptr) {
        return;
    }
    // Filled by code: the combo's own handler answers the user's choice only.
    const QSignalBlocker blocker(combo);
    // The combo starts empty, unselected and hidden. It is shown again only for a multi-system
    // project that has items.
    combo->clear();
    combo->setCurrentIndex(-1);
    combo->hide();
    bool ok = false;
    RequireSystems(Editor, ok, kSilent);
    TKvsTreeView *tree = Editor.systemsTree();
    if (ok && tree != nullptr) {
        TKvsTreeNode node;
        QString name;
        for (tree->GetFirst(ok, node); ok; tree->GetNext(ok, node)) {
            const int index = SystemIndexOf(systemOfNode(node));
            GetSystemDisplayName(index, name);
            // Nodes without a system, such as category nodes, give index -1 and an empty name, so
            // they are left out.
            if (name.isEmpty()) {
                continue;
            }
            // Each item carries its system index as data.
            ComboAddItem(combo, name, index);
            // The list cuts a long name where it ends: its tool tip shows it whole.
            combo->setItemData(combo->count() - 1, plainTextToolTip(name), Qt::ToolTipRole);
            if (node.Selected) {
                combo->setCurrentIndex(combo->count() - 1);
            }
        }
    }
    if (combo->count() > 0) {
        if (combo->currentIndex() < 0) {
            // When no listed node is selected, the first system is shown.
            combo->setCurrentIndex(0);
        }
        if (isMultiSystemProject()) {
            combo->show();
        }
    }
    // The closed combo cuts the shown name as well. Every choice of the user comes back here
    // through the tree's selection, so the combo's own tool tip follows the shown name.
    combo->setToolTip(combo->currentData(Qt::ToolTipRole).toString());
}

// ---- Guards ----

void RequireSystems(IKvsSystemsTreeEditor &Editor, bool &Ok, std::uint8_t Mode)
{
    // Ok is true for every project that is not multi-system, whatever its count.
    Ok = true;
    if (!isMultiSystemProject() || SystemCount >= 1) {
        return;
    }
    Ok = false;
    if (Mode == kTell) {
        showMessageBox(KvsMessageKind::Information, QStringLiteral("No systems have been defined."));
    } else if (Mode == kOfferToAdd) {
        const KvsMessageAnswer answer =
            showMessageBox(KvsMessageKind::Confirmation,
                           QStringLiteral("This project does not contain any systems, would you like to add "
                                          "a system to the active project?"),
                           KvsMessageButtons::YesNoAbort);
        // A No or Abort answer only leaves Ok false.
        if (answer == KvsMessageAnswer::Yes) {
            // The page opens to add a system: never with the bar of a system being edited.
            Editor.setEditSystem(false);
            Editor.Show_System_Page();
        }
    }
}

void RequireSelectedSystem(bool &Ok, bool ShowMessage)
{
    // A selection routine that found no system leaves -1, which fails here.
    Ok = CurrentSystemIndex >= 1;
    if (!Ok && ShowMessage) {
        showMessageBox(KvsMessageKind::Information,
                       QStringLiteral("Please select a system by clicking on the \"System Name\"."));
    }
}

void systemNodeMoved(IKvsSystemsTreeEditor &Editor)
{
    // After a drag, the order is read again from the tree's new node order.
    BuildSystemOrder(Editor);
    // Save writes the new order: Exit must ask.
    ProjectModified = true;
    SystemsTreeSelectionChanged(Editor);
}
