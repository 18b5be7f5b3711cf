#pragma once

// The systems tree of the system editor and the project's list of systems, kept in step: adding
// a system at the end of the list (at most 250), deleting the selected one and closing the gap,
// node titles and categories, the selection that makes a system current, the defined-systems
// combo and the order of systems that the project file and the report follow.
//
// Every system node carries its system analysis as Data, so moving systems in the list only
// re-points nodes. The routines work on the editor through IKvsSystemsTreeEditor: the system
// editor implements it, and tests implement it over a bare tree.

#include <cstdint>
#include <memory>

#include <QList>
#include <QString>

#include "KvsTreeView.h"

class QComboBox;
class QTabWidget;
class QTreeWidget;
class TKvsEnergySystemAnalysis;

// Page indices of the systems tab control that are to be visible.
using TKvsVisibleTabs = QList<int>;

// What the systems-tree routines need of the system editor.
class IKvsSystemsTreeEditor
{
public:
    IKvsSystemsTreeEditor() = default;
    virtual ~IKvsSystemsTreeEditor() = default;
    IKvsSystemsTreeEditor(const IKvsSystemsTreeEditor &) = delete;
    IKvsSystemsTreeEditor &operator=(const IKvsSystemsTreeEditor &) = delete;
    IKvsSystemsTreeEditor(IKvsSystemsTreeEditor &&) = delete;
    IKvsSystemsTreeEditor &operator=(IKvsSystemsTreeEditor &&) = delete;

    // ---- Controls and state of the editor ----
    [[nodiscard]] virtual QTreeWidget *systemsTreeControl() const = 0; // tvwSystems
    [[nodiscard]] virtual TKvsTreeView *systemsTree() const = 0;       // m_btvSystems (may be null)
    // Replaces m_btvSystems (the previous wrapper goes away).
    virtual void setSystemsTree(std::unique_ptr<TKvsTreeView> tree) = 0;
    [[nodiscard]] virtual QTabWidget *systemsTabs() const = 0;        // tpcSystems
    [[nodiscard]] virtual QComboBox *definedSystemsCombo() const = 0; // cboDefinedSystems
    [[nodiscard]] virtual QString projectNameText() const = 0;        // ProjectName's text
    virtual void setEditSystem(bool editing) = 0;                     // EDIT_SYSTEM
    virtual void activateStep3() = 0;                                 // PageControl1 shows Step3

    // ---- Editor routines ----
    virtual void Show_Add_System_Page() = 0;
    virtual void Show_System_Page() = 0;
    virtual void AppTypeChange() = 0; // the application-type change handler, as if by code
    virtual void Transfer_Record_To_System(int Index) = 0;
    virtual void Set_Fields(std::uint8_t Mode) = 0;
    virtual void Update_Record_System(int Index) = 0;
    virtual void Calculate_Single_System(int Index, int Mode) = 0;
    virtual void Update_System_Counter() = 0;

    // ---- Settings and tab choices the tree asks for ----
    virtual void InitializeSystemsUi_Systems(TKvsTreeViewSettings &Settings) = 0;
    virtual void InitializeSystemsUi_NoSystems(TKvsTreeViewSettings &Settings) = 0;
    virtual void UpdateProjectUi_Settings(TKvsTreeViewSettings &Settings) = 0;
    virtual void AddSystemUi_Settings(TKvsTreeNode &Node) = 0;
    [[nodiscard]] virtual int GetSystemCategory(int ApplicationType) const = 0;
    virtual void SelectApplicationTypeUi(int Category) = 0;
    virtual void UpdateSystemsTabs_Project(int &ActiveTab, TKvsVisibleTabs &VisibleTabs) = 0;
    virtual void UpdateSystemsTabs_NoSystems(int &ActiveTab, TKvsVisibleTabs &VisibleTabs) = 0;
    virtual void UpdateSystemsTabs_SystemCategory(int Category, int &ActiveTab,
                                                  TKvsVisibleTabs &VisibleTabs) = 0;
    virtual void UpdateSystemsTabs_System(int Category, int &ActiveTab, TKvsVisibleTabs &VisibleTabs) = 0;
    virtual void UpdateSystemsAggregates(int Category) = 0;
    virtual void UpdateMainSystemData(int SystemIndex) = 0;
};

// ---- Systems ----

// Stores the editor's form as a new system at the end of the list and gives it a node.
void AddSystem(IKvsSystemsTreeEditor &Editor);
// Deletes the current system after "Delete system?"; the later systems move down one place.
void DeleteSystem(IKvsSystemsTreeEditor &Editor);
// Opens the current system on the editor's system page (Quiet: no message without a selection).
void EditSystem(IKvsSystemsTreeEditor &Editor, bool Quiet);
// The editor's form into system SystemIndex, its node refreshed, the system recalculated.
void StoreSystem(IKvsSystemsTreeEditor &Editor, int SystemIndex);

// ---- Tree ----

// The tree anew, one node per system in the order of SystemOrder (list order when SystemOrder
// does not name every system once); the last system of the list becomes current.
void RebuildSystemsTree(IKvsSystemsTreeEditor &Editor);
void CreateSystemsTree(IKvsSystemsTreeEditor &Editor, bool &Success);
void AddSystemNode(IKvsSystemsTreeEditor &Editor, bool &Success, int SystemIndex);
void DeleteSystemNode(IKvsSystemsTreeEditor &Editor, bool &Success, int SystemIndex);
void RefreshSystemNode(IKvsSystemsTreeEditor &Editor, int SystemIndex);
void UpdateSystemNode(IKvsSystemsTreeEditor &Editor, int SystemIndex);
void UpdateProjectNode(IKvsSystemsTreeEditor &Editor);

// ---- Names and order ----

void GetProjectTitle(const IKvsSystemsTreeEditor &Editor, QString &Title);
// The system's description, or "<No Name>: " and the index in three digits; empty for an
// invalid index.
void GetSystemDisplayName(int SystemIndex, QString &Name);
// 1..SystemCount; -1 when Analysis is none of the defined systems.
[[nodiscard]] int SystemIndexOf(const TKvsEnergySystemAnalysis *Analysis);
// SystemOrder := the systems in tree order (1 alone in a single-system project), zeros after.
void BuildSystemOrder(IKvsSystemsTreeEditor &Editor);
// SystemOrder := 1..SystemCount, zeros after: the order of a project just opened or started.
void ResetSystemOrder();

// ---- Selection ----

// The selected node decides the current system, the visible tabs and the combo's entries.
void SystemsTreeSelectionChanged(IKvsSystemsTreeEditor &Editor);
void FillDefinedSystemsCombo(IKvsSystemsTreeEditor &Editor);
// After the user dropped a system node in a new place: the order follows the tree, the project
// is modified (Save writes the new order) and the selection routine runs.
void systemNodeMoved(IKvsSystemsTreeEditor &Editor);

// ---- Guards ----

// Mode 0 silent, 1 "No systems have been defined.", 2 offers to add a system.
void RequireSystems(IKvsSystemsTreeEditor &Editor, bool &Ok, std::uint8_t Mode);
void RequireSelectedSystem(bool &Ok, bool ShowMessage);
