// The system editor's multi-system side: the settings and tab choices the systems tree asks for,
// the aggregates of one application type, a system's main data, and the commands of the project
// page, its popup menu and the step-4 overview.

#include "Fan.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyHelper.h"
#include "KvsEnergyProject.h"
#include "KvsEnergyUiHelper.h"
#include "KvsNamedChild.h"
#include "KvsTreeViewHelper.h"
#include "KvsUiHelper.h"
#include "VarQ7.h"
#include "ui_FanButtons.h"
#include "ui_FanGraphs2.h"
#include "ui_FanStep1.h"
#include "ui_FanStep3Proj.h"
#include "ui_FanStep3Syst.h"
#include "ui_FanStep4Over.h"
#include "ui_Fan.h"

namespace {

// Features that offer each application type (fan, pump, cooling tower) and the titles and
// images of their categories.
struct ApplicationCategory
{
    // Feature number passed to IsFeatureEnabled: when it is off, the type gets no tree category
    // and its entry in m_intApplicationTypeToCategory stays -1.
    std::uint8_t feature;
    const char *title;
    int image;
};
// The position in this array is the application type (0, 1, 2). InitializeSystemsUi_Systems and
// UpdateSystemsAggregates index it by type, so reordering the entries changes which type each
// title, feature and picture belongs to.
constexpr std::array<ApplicationCategory, 3> kApplicationCategories{{
    {12, "Fan Systems", 1},
    {32, "Pump Systems", 2},
    {6, "Cooling Tower Systems", 3},
}};

// Indices into the list from treeImages, which match the cases of drawTreeImage. The empty-project
// placeholder reuses picture 1, the fan wheel.
constexpr int kProjectImage = 0;
constexpr int kNoSystemsImage = 1;
constexpr int kSystemImage = 4;
constexpr std::uint8_t kDutyCycleFeature = 11;

// The tree's pictures, drawn for 1x and 2x screens: 0 the project, 1 fans, 2 pumps, 3 cooling
// towers, 4 a system.
QIcon drawTreeImage(int image)
{
    // The icon gets one pixmap per ratio, so the screen can pick the sharper one.
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // At ratio 2.0 the pixmap is 32×32 device pixels. With its device pixel ratio set, the
        // painter still works in 16×16 logical units, so the same drawing code below serves both
        // sizes.
        QPixmap pixmap(QSize(16, 16) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new QPixmap's contents are undefined, so it is cleared before the outlines are drawn.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Coordinates such as 1.5 and 13.5 put this 1-unit pen on pixel centres, so edges at 1x
        // come out as single crisp lines.
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.0));
        switch (image) {
        case 0: { // a folder
            p.setBrush(QColor(0xE8, 0xB8, 0x3A));
            QPainterPath folder;
            folder.moveTo(1.5, 3.5);
            folder.lineTo(6.5, 3.5);
            folder.lineTo(8.0, 5.0);
            folder.lineTo(14.5, 5.0);
            folder.lineTo(14.5, 13.5);
            folder.lineTo(1.5, 13.5);
            folder.closeSubpath();
            p.drawPath(folder);
            break;
        }
        case 1: { // a fan wheel
            p.setBrush(QColor(0x4A, 0x90, 0xD9));
            p.drawEllipse(QRectF(1.5, 1.5, 13.0, 13.0));
            p.setBrush(Qt::white);
            // Each blade is the same ellipse turned a further 90° about the centre (8, 8).
            // save/restore makes each rotation start from the unrotated painter rather than adding
            // up.
            for (int blade = 0; blade < 4; ++blade) {
                p.save();
                p.translate(8.0, 8.0);
                p.rotate(90.0 * blade);
                p.drawEllipse(QRectF(-1.5, -6.0, 3.0, 5.5));
                p.restore();
            }
            break;
        }
        case 2: { // a pump casing with its outlet
            p.setBrush(QColor(0x3C, 0xA0, 0x5A));
            p.drawRect(QRectF(8.5, 1.5, 5.0, 4.0));
            p.drawEllipse(QRectF(1.5, 3.5, 11.0, 11.0));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(5.0, 7.0, 4.0, 4.0));
            break;
        }
        case 3: { // a cooling tower
            p.setBrush(QColor(0x9A, 0x9A, 0xA8));
            QPainterPath tower;
            tower.moveTo(3.5, 14.5);
            tower.quadTo(6.0, 8.0, 4.5, 2.5);
            tower.lineTo(11.5, 2.5);
            tower.quadTo(10.0, 8.0, 12.5, 14.5);
            tower.closeSubpath();
            p.drawPath(tower);
            break;
        }
        // Catches kSystemImage (4) and any other value not handled above.
        default: // a system: a motor block
            p.setBrush(QColor(0xD0, 0x60, 0x40));
            p.drawRoundedRect(QRectF(2.5, 4.5, 9.0, 8.0), 1.5, 1.5);
            p.drawRect(QRectF(11.5, 7.5, 3.0, 2.0));
            break;
        }
        // Painting is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QList<QIcon> treeImages()
{
    QList<QIcon> images;
    // Pictures are appended in index order, so list position equals the image index that the tree
    // settings refer to.
    for (int image = 0; image <= kSystemImage; ++image) {
        images.append(drawTreeImage(image));
    }
    return images;
}

// Hands the tree's keys and the project name's exit to the editor.
class SystemsEventFilter final : public QObject
{
public:
    // Whatever the callable returns becomes the filter's answer: true stops the event, false lets
    // the watched object get it.
    explicit SystemsEventFilter(std::function<bool(QObject *, QEvent *)> filter) : m_filter(std::move(filter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_filter;
};

} // namespace

// The editor as the systems-tree routines see it.
class FanSystemsTreeEditor final : public IKvsSystemsTreeEditor
{
public:
    // Adapter that lets the shared systems-tree routines drive this form. Each override forwards
    // to the matching member of the form; only setSystemsTree adds wiring of its own.
    explicit FanSystemsTreeEditor(TFanForm &form) : m_form(form) {}

    QTreeWidget *systemsTreeControl() const override { return m_form.m_step3Proj->tvwSystems; }
    TKvsTreeView *systemsTree() const override { return m_form.m_btvSystems.get(); }
    void setSystemsTree(std::unique_ptr<TKvsTreeView> tree) override
    {
        // The form takes ownership of the new wrapper. The drop connection uses m_systemsContext
        // as its context object, so the connection is cut when that object is destroyed.
        m_form.m_btvSystems = std::move(tree);
        if (TKvsTreeView *wrapper = m_form.m_btvSystems.get()) {
            TFanForm *form = &m_form;
            QObject::connect(wrapper, &TKvsTreeView::nodeDropped, form->m_systemsContext.get(),
                             [form] { form->tvwSystemsDragDrop(); });
        }
    }
    QTabWidget *systemsTabs() const override { return m_form.m_step3Proj->tpcSystems; }
    QComboBox *definedSystemsCombo() const override { return m_form.m_step4Over->cboDefinedSystems; }
    QString projectNameText() const override { return m_form.m_step1->ProjectName->text(); }
    // EDIT_SYSTEM tells the system page whether it edits a stored system (true) or adds a new one
    // (false).
    void setEditSystem(bool editing) override { m_form.EDIT_SYSTEM = editing; }
    // activateStep switches the step with signals blocked, so the switch is not treated as a user
    // tab click.
    void activateStep3() override { m_form.activateStep(m_form.m_ui->Step3); }

    void Show_Add_System_Page() override { m_form.Show_Add_System_Page(); }
    void Show_System_Page() override { m_form.Show_System_Page(); }
    void AppTypeChange() override { m_form.AppTypeChange(); }
    void Transfer_Record_To_System(int Index) override { m_form.Transfer_Record_To_System(Index); }
    void Set_Fields(std::uint8_t Mode) override { m_form.Set_Fields(Mode); }
    void Update_Record_System(int Index) override { m_form.Update_Record_System(Index); }
    void Calculate_Single_System(int Index, int Mode) override
    {
        m_form.Calculate_Single_System(Index, Mode);
    }
    void Update_System_Counter() override { m_form.Update_System_Counter(); }

    void InitializeSystemsUi_Systems(TKvsTreeViewSettings &Settings) override
    {
        m_form.InitializeSystemsUi_Systems(Settings);
    }
    void InitializeSystemsUi_NoSystems(TKvsTreeViewSettings &Settings) override
    {
        m_form.InitializeSystemsUi_NoSystems(Settings);
    }
    void UpdateProjectUi_Settings(TKvsTreeViewSettings &Settings) override
    {
        m_form.UpdateProjectUi_Settings(Settings);
    }
    void AddSystemUi_Settings(TKvsTreeNode &Node) override { m_form.AddSystemUi_Settings(Node); }
    int GetSystemCategory(int ApplicationType) const override
    {
        return m_form.GetSystemCategory(ApplicationType);
    }
    void SelectApplicationTypeUi(int Category) override { m_form.SelectApplicationTypeUi(Category); }
    void UpdateSystemsTabs_Project(int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        m_form.UpdateSystemsTabs_Project(ActiveTab, VisibleTabs);
    }
    void UpdateSystemsTabs_NoSystems(int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        m_form.UpdateSystemsTabs_NoSystems(ActiveTab, VisibleTabs);
    }
    void UpdateSystemsTabs_SystemCategory(int Category, int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        m_form.UpdateSystemsTabs_SystemCategory(Category, ActiveTab, VisibleTabs);
    }
    void UpdateSystemsTabs_System(int Category, int &ActiveTab, TKvsVisibleTabs &VisibleTabs) override
    {
        m_form.UpdateSystemsTabs_System(Category, ActiveTab, VisibleTabs);
    }
    void UpdateSystemsAggregates(int Category) override { m_form.UpdateSystemsAggregates(Category); }
    void UpdateMainSystemData(int SystemIndex) override { m_form.UpdateMainSystemData(SystemIndex); }

private:
    TFanForm &m_form;
};

IKvsSystemsTreeEditor &TFanForm::SystemsEditor()
{
    // Created on first use and kept, so every caller gets the same adapter for the form's
    // lifetime.
    if (!m_systemsEditor) {
        m_systemsEditor = std::make_shared<FanSystemsTreeEditor>(*this);
    }
    return *m_systemsEditor;
}

// Example: with 4 systems and SystemOrder {3, 1, 0, 0}, only 3 and 1 are in the tree, so treeOrder
// is [3, 1]. Slots 1 and 3 take them in that order, slots 2 and 4 keep their own index, and the
// result is [3, 2, 1, 4]. Out-of-range and repeated entries are skipped, so next never runs past
// treeOrder.
std::vector<int> TFanForm::systemOrder() const
{
    // The tree holds the systems of the types it shows, in the order the user gave them. A system
    // of a switched-off type has no node: it keeps its place in the list, and the places of the
    // shown systems take them in tree order.
    const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
    // One extra slot so a 1-based system index can be used as the position directly.
    std::vector<bool> inTree(static_cast<size_t>(count) + 1, false);
    std::vector<int> treeOrder;
    for (int position = 0; position < count; ++position) {
        const int index = SystemOrder[static_cast<size_t>(position)];
        if (index >= 1 && index <= count && !inTree[static_cast<size_t>(index)]) {
            inTree[static_cast<size_t>(index)] = true;
            treeOrder.push_back(index);
        }
    }
    std::vector<int> order;
    order.reserve(static_cast<size_t>(count));
    auto next = treeOrder.cbegin();
    for (int index = 1; index <= count; ++index) {
        order.push_back(inTree[static_cast<size_t>(index)] ? *next++ : index);
    }
    return order;
}

void TFanForm::buildSystemOrder()
{
    BuildSystemOrder(SystemsEditor());
}

// ---- Set-up ----

void TFanForm::connectSystemsControls()
{
    // Besides filtering, this object is the context of every connection below, so all of them are
    // dropped together when m_systemsContext is replaced or destroyed. It must exist before
    // setSystemsTree connects to it.
    m_systemsContext = std::make_unique<SystemsEventFilter>(
        [this](QObject *watched, QEvent *event) { return systemsEventFilter(watched, event); });
    QObject *context = m_systemsContext.get();
    QTreeWidget *tree = m_step3Proj->tvwSystems;
    TKvsTreeView::setImageList(tree, treeImages());
    // Without CustomContextMenu the tree would not emit customContextMenuRequested, and the
    // handler below would never run.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The user's selection, by mouse or keyboard; the tree routines select silently.
    connect(tree, &QTreeWidget::itemSelectionChanged, context, [this] { tvwSystemsClick(); });
    connect(tree, &QTreeWidget::itemDoubleClicked, context, [this] { tvwSystemsDblClick(); });
    // The position arrives in viewport coordinates, which is why it is mapped to global
    // coordinates through the viewport and not the tree.
    connect(tree, &QWidget::customContextMenuRequested, context, [tree](const QPoint &pos) {
        if (QMenu *menu = findNamedChild<QMenu>(tree, QStringLiteral("ppmSystems"))) {
            menu->popup(tree->viewport()->mapToGlobal(pos));
        }
    });
    // One filter watches both the tree and the project name; systemsEventFilter tells them apart
    // by the watched object.
    tree->installEventFilter(context);
    m_step1->ProjectName->installEventFilter(context);
    // If the tree has no child menu by this name, no menu commands are connected at all.
    if (QMenu *menu = findNamedChild<QMenu>(tree, QStringLiteral("ppmSystems"))) {
        const auto action = [menu](const char *name) {
            return findNamedChild<QAction>(menu, QString::fromLatin1(name));
        };
        connect(action("mnuAddSystem"), &QAction::triggered, context, [this] { mnuAddSystemClick(); });
        connect(action("mnuEditSystem"), &QAction::triggered, context, [this] { mnuEditSystemClick(); });
        connect(action("mnuSystemCalc"), &QAction::triggered, context, [this] { SystemCalcClick(); });
        connect(action("mnuRemoveSystem"), &QAction::triggered, context, [this] { mnuRemoveSystemClick(); });
    }
    // activated fires only on a user choice, not when code changes the current index, so refilling
    // the combo does not move tree nodes.
    connect(m_step4Over->cboDefinedSystems, &QComboBox::activated, context,
            [this] { cboDefinedSystemsChange(); });
}

bool TFanForm::systemsEventFilter(QObject *watched, QEvent *event)
{
    // Returns false so the edit still receives its own focus-out after the project node is
    // updated.
    if (watched == m_step1->ProjectName && event->type() == QEvent::FocusOut) {
        ProjectNameExit();
        return false;
    }
    if (watched != m_step3Proj->tvwSystems || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    QTreeWidget *tree = m_step3Proj->tvwSystems;
    // The key is consumed so the tree does not also handle Enter itself.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter on a node is the double click: it opens the system.
        tvwSystemsDblClick();
        return true;
    }
    // Shift+F10 counts only with Shift alone; Ctrl+Shift+F10 falls through. The menu opens at the
    // current node's bottom-left, or at the viewport's corner when there is no current node.
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
        QMenu *menu = findNamedChild<QMenu>(tree, QStringLiteral("ppmSystems"));
        // With no menu, the key is passed on unhandled instead of being swallowed.
        if (menu == nullptr) {
            return false;
        }
        const QTreeWidgetItem *item = tree->currentItem();
        const QPoint at = item != nullptr ? tree->visualItemRect(item).bottomLeft() : QPoint(0, 0);
        menu->popup(tree->viewport()->mapToGlobal(at));
        return true;
    }
    return false;
}

void TFanForm::rebuildSystemsTree()
{
    RebuildSystemsTree(SystemsEditor());
}

// ---- Tree settings ----

void TFanForm::InitializeSystemsUi_Systems(TKvsTreeViewSettings &Settings)
{
    // Categories are rebuilt from scratch and numbered by position among the enabled types.
    // Example: with the pump feature off, fan maps to 0, pump to -1 and cooling tower to 1.
    Settings.Categories.clear();
    for (size_t type = 0; type < kApplicationCategories.size(); ++type) {
        const ApplicationCategory &category = kApplicationCategories[type];
        // Reset first, so a type whose feature has been switched off no longer points at an old
        // category.
        m_intApplicationTypeToCategory[type] = -1;
        if (IsFeatureEnabled(category.feature)) {
            m_intApplicationTypeToCategory[type] = static_cast<int32_t>(Settings.Categories.size());
            // The same picture is used for the normal and the selected state.
            Settings.Categories.append({category.image, category.image, QString::fromLatin1(category.title)});
        }
    }
    Settings.ImageIndex = kProjectImage;
    Settings.SelectedIndex = kProjectImage;
}

void TFanForm::InitializeSystemsUi_NoSystems(TKvsTreeViewSettings &Settings)
{
    // A single placeholder category. The type-to-category map is left as it was.
    Settings.Categories = {{kNoSystemsImage, kNoSystemsImage, QStringLiteral("No Systems Defined")}};
    Settings.ImageIndex = kProjectImage;
    Settings.SelectedIndex = kProjectImage;
}

void TFanForm::UpdateProjectUi_Settings(TKvsTreeViewSettings &Settings)
{
    Settings.ImageIndex = kProjectImage;
    Settings.SelectedIndex = kProjectImage;
}

void TFanForm::AddSystemUi_Settings(TKvsTreeNode &Node)
{
    Node.ImageIndex = kSystemImage;
    Node.SelectedIndex = kSystemImage;
}

int32_t TFanForm::GetSystemCategory(int32_t ApplicationType) const
{
    // Types outside 0..2 give -1, just as a type whose feature is off does.
    return ApplicationType >= 0 && ApplicationType <= 2
               ? m_intApplicationTypeToCategory[static_cast<size_t>(ApplicationType)]
               : -1;
}

int32_t TFanForm::GetSystemApplicationType(int32_t Category) const
{
    // Reverse of the map filled in InitializeSystemsUi_Systems: a linear search over the three
    // types, giving -1 when no type owns Category.
    for (int32_t type = 0; type <= 2; ++type) {
        if (m_intApplicationTypeToCategory[static_cast<size_t>(type)] == Category) {
            return type;
        }
    }
    return -1;
}

void TFanForm::SelectApplicationTypeUi(int32_t Category)
{
    const int32_t type = GetSystemApplicationType(Category);
    if (type >= 0) {
        // Selects the type in the system page's combo and applies its UI, including the Flow
        // Control label's buddy.
        Set_Application_Type(type);
    }
}

// ---- Tabs ----

void TFanForm::UpdateSystemsTabs_Project(int &ActiveTab, TKvsVisibleTabs & /*VisibleTabs*/)
{
    // Only the active tab is set here; VisibleTabs is left untouched.
    ActiveTab = m_step3Proj->tpcSystems->indexOf(m_step3Proj->ttsNavigation);
}

void TFanForm::UpdateSystemsTabs_NoSystems(int &ActiveTab, TKvsVisibleTabs &VisibleTabs)
{
    VisibleTabs.clear();
    ActiveTab = m_step3Proj->tpcSystems->indexOf(m_step3Proj->ttsNavigation);
}

void TFanForm::UpdateSystemsTabs_SystemCategory(int Category, int &ActiveTab, TKvsVisibleTabs &VisibleTabs)
{
    // A category that maps to no type is shown like an empty project.
    if (GetSystemApplicationType(Category) < 0) {
        UpdateSystemsTabs_NoSystems(ActiveTab, VisibleTabs);
        return;
    }
    VisibleTabs.clear();
    ActiveTab = m_step3Proj->tpcSystems->indexOf(m_step3Proj->ttsApplTypeAggr);
}

void TFanForm::UpdateSystemsTabs_System(int /*Category*/, int &ActiveTab, TKvsVisibleTabs &VisibleTabs)
{
    QTabWidget *tabs = m_step3Proj->tpcSystems;
    const int mainData = tabs->indexOf(m_step3Proj->ttsMainSystemData);
    const int dutyCycle = tabs->indexOf(m_step3Proj->ttsDutyCycleData);
    // When the duty-cycle feature is off, only the main data tab is active and nothing else is
    // listed. Otherwise the list holds the one of the two system tabs that is not active.
    VisibleTabs.clear();
    if (IsFeatureDisabled(kDutyCycleFeature)) {
        ActiveTab = mainData;
        return;
    }
    // Moving from system to system keeps the duty-cycle tab open.
    if (tabs->currentIndex() == dutyCycle) {
        ActiveTab = dutyCycle;
        VisibleTabs.append(mainData);
    } else {
        ActiveTab = mainData;
        VisibleTabs.append(dutyCycle);
    }
}

// ---- Aggregates and main data ----

void TFanForm::UpdateSystemsAggregates(int32_t Category)
{
    const int32_t type = GetSystemApplicationType(Category);
    if (type < 0) {
        return;
    }
    QTabWidget *tabs = m_step3Proj->tpcSystems;
    // The aggregates tab is titled after the type, e.g. "Pump Systems" for type 1.
    tabs->setTabText(tabs->indexOf(m_step3Proj->ttsApplTypeAggr),
                     QString::fromLatin1(kApplicationCategories[static_cast<size_t>(type)].title));
    int count = 0;
    float totalPower = 0.0F; // hp or kW, as the project enters motor power
    // Counts every stored system of this type by its 1-based index, whatever the tree shows.
    for (int32_t index = 1; index <= SystemCount; ++index) {
        const TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(index);
        if (system != nullptr && system->Application_Type() == type) {
            ++count;
            totalPower += system->Motor_Power();
        }
    }
    // Label 0 gets the system count, label 1 the summed motor power with the project's power unit.
    SetReportLabelNumber(0, QString(), QString(), count);
    SetReportLabelNumber(1, QString(), GetPowerUnits(), totalPower);
}

void TFanForm::UpdateMainSystemData(int32_t SystemIndex)
{
    // The main data belong to the project page of a multi-system project; a single-system
    // project shows its results only after the first calculation the user asks for.
    if (ProjectType == 0 || !TKvsEnergyProjectAnalysis::IsValidSystemIndex(SystemIndex)) {
        return;
    }
    const TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(SystemIndex);
    if (system == nullptr) {
        return;
    }
    const int32_t type = system->Application_Type();
    // Changes visibility only while each feature is on: the panel under feature 16 shows for type
    // 1 alone, the one under feature 15 for every type but 2.
    if (IsFeatureEnabled(16)) {
        m_step3Proj->pnlStp3_ProjMgmt_FlowMiniHead->setVisible(type == 1);
    }
    if (IsFeatureEnabled(15)) {
        m_step3Proj->pnlStp3_ProjMgmt_FlowType->setVisible(type != 2);
    }
    // Runs after the visibility changes above, so the groups are arranged around the panels as
    // they are now.
    m_uiHelper->ArrangeControlGroup(9);
    m_uiHelper->ArrangeControlGroup(5);
    // The days-per-week and weeks-per-year labels and their values show unless the system's hours
    // selection is 1.
    const bool perWeek = system->HoursSelect() != 1;
    for (QWidget *label : {static_cast<QWidget *>(m_step3Proj->lblStp3_ProjMgmt_DaysPerWeek),
                           static_cast<QWidget *>(m_step3Proj->lblStp3_ProjMgmt_DaysPerWeek_Valu),
                           static_cast<QWidget *>(m_step3Proj->lblStp3_ProjMgmt_WeekPerYear),
                           static_cast<QWidget *>(m_step3Proj->lblStp3_ProjMgmt_WeekPerYear_Valu)}) {
        label->setVisible(perWeek);
    }
    Calculate_Single_System(SystemIndex, 0);
}

// ---- Pages ----

void TFanForm::Show_Add_System_Page()
{
    // Adding and editing share one view; whether it adds or edits comes from EDIT_SYSTEM, which
    // callers set before.
    m_uiHelper->ShowSystemEditView();
}

void TFanForm::Show_System_Page()
{
    m_uiHelper->ShowSystemEditView();
}

void TFanForm::activateStep(QWidget *page)
{
    // The blocker restores the signals when it goes out of scope, right after the switch.
    const QSignalBlocker quiet(m_ui->PageControl1); // a page change by code is no user tab click
    m_ui->PageControl1->setCurrentWidget(page);
}

bool TFanForm::validateShownDutyCycle()
{
    // In a multi-system project the rows belong to the system page only: elsewhere they hold a
    // stored system or the report's last one, which the user cannot see or correct.
    if (ProjectType != 0 && m_ui->pnlStp3_EditSyst->isHidden()) {
        return true;
    }
    // Shows the error message box on a failed check.
    return ValidateDutyCycle(false);
}

// ---- Commands ----

void TFanForm::AddSystemClick()
{
    // Marks the page as adding a new system, not editing a stored one.
    EDIT_SYSTEM = false;
    m_uiHelper->ShowSystemEditView();
}

void TFanForm::mnuAddSystemClick()
{
    AddSystemClick();
}

void TFanForm::bibAddSystemClick()
{
    // The add is refused while the duty cycle has duplicates or does not total 100%; the message
    // has already been shown.
    if (!ValidateDutyCycle(false)) {
        return;
    }
    const int32_t before = SystemCount;
    AddSystem(SystemsEditor());
    m_uiHelper->ShowProjectOverviewView();
    // Only a changed system count marks the project modified, so an add that stores nothing leaves
    // the flag alone.
    if (SystemCount != before) {
        ProjectModified = true;
    }
}

void TFanForm::AddSystemGoBackClick()
{
    // The rows are reset to the selected type's defaults before the page is left.
    RestoreDutyCycleDefaults();
    m_uiHelper->ShowProjectOverviewView();
}

void TFanForm::mnuEditSystemClick()
{
    // Opened from the project page: its Go Back returns here.
    ReturnToOverview = false;
    EditSystem(SystemsEditor(), false);
}

void TFanForm::tvwSystemsDblClick()
{
    ReturnToOverview = false;
    EditSystem(SystemsEditor(), true);
}

void TFanForm::bibUpdateSystemClick()
{
    if (!ValidateDutyCycle(false)) {
        return;
    }
    // Writes the page back into the system at CurrentSystemIndex.
    StoreSystem(SystemsEditor(), CurrentSystemIndex);
    m_uiHelper->ShowProjectOverviewView();
}

void TFanForm::BitBtn11Click()
{
    RestoreDutyCycleDefaults();
    Update_System_Counter();
    returnToOverview();
    m_step3Syst->DuplicateLabel->clear();
    // Written after RestoreDutyCycleDefaults, so it overrides what that routine's check displayed.
    // It also covers the case where no type is selected and the restore returns early.
    m_step3Syst->TotalDutyCycle->setText(QStringLiteral("100 %"));
    QPalette palette = m_step3Syst->TotalDutyCycle->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_step3Syst->TotalDutyCycle->setPalette(palette);
}

void TFanForm::mnuRemoveSystemClick()
{
    DeleteSystem(SystemsEditor());
    // When the last system is gone, the report labels are reset as well.
    if (SystemCount < 1) {
        ResetReportLabels();
    }
}

bool TFanForm::calculateSelectedSystem()
{
    bool ok = false;
    // With ok false no system is selected, and nothing is transferred or calculated.
    RequireSelectedSystem(ok, true);
    if (!ok) {
        return false;
    }
    const int32_t index = CurrentSystemIndex;
    // Order matters: the stored record is loaded into the form, the fields are set in mode 2, and
    // only then is the system calculated.
    Transfer_Record_To_System(index);
    Set_Fields(2);
    Calculate_Single_System(index, 0);
    return true;
}

void TFanForm::SystemCalcClick()
{
    if (!calculateSelectedSystem()) {
        return;
    }
    // Step 4 is opened only when a system was calculated.
    activateStep(m_ui->Step4);
    m_uiHelper->ShowSystemCalculationView();
}

bool TFanForm::projectHasSystems()
{
    // A single-system project always has its one system, so nothing is required.
    if (ProjectType == 0) {
        return true;
    }
    bool ok = false;
    RequireSystems(SystemsEditor(), ok, 2);
    return ok;
}

void TFanForm::BitBtn12Click()
{
    if (!projectHasSystems()) {
        return;
    }
    // In a multi-system project the selected system is calculated first; a single-system project
    // goes straight to the calculation view.
    if (ProjectType != 0 && !calculateSelectedSystem()) {
        return;
    }
    m_uiHelper->ShowSystemCalculationView();
    // Set after the view change, so the next returnToOverview goes back to step 4's overview.
    ReturnToOverview = true;
}

void TFanForm::BitBtn13Click()
{
    EditSystem(SystemsEditor(), false);
    // Set after EditSystem, so closing that edit returns to step 4's overview.
    ReturnToOverview = true;
}

void TFanForm::BitBtn14Click()
{
    if (!projectHasSystems()) {
        return;
    }
    Calculate_Single_System(CurrentSystemIndex, 0);
    m_uiHelper->SetMainViewMode(1);
    // With this tab current, a graph print picks the project payback chart.
    m_graphs2->GraphControl2->setCurrentWidget(m_graphs2->tasGrph_Proj_Payb);
}

void TFanForm::OverviewCloseClick()
{
    // A single-system project has no overview to close to.
    if (ProjectType == 0) {
        return;
    }
    returnToOverview();
}

void TFanForm::returnToOverview()
{
    // The flag is cleared as it is used, so it applies to only one return.
    if (ReturnToOverview) {
        ReturnToOverview = false;
        activateStep(m_ui->Step4);
        m_uiHelper->UpdateOverviewView();
    } else {
        m_uiHelper->ShowProjectOverviewView();
    }
}

void TFanForm::cboDefinedSystemsChange()
{
    QComboBox *combo = m_step4Over->cboDefinedSystems;
    const int item = combo->currentIndex();
    // An invalid item such as -1 (nothing chosen) is ignored.
    if (!ComboIndexValid(combo, item)) {
        return;
    }
    // Each combo item carries its system index as its object; only valid indices move the tree to
    // that node.
    const int index = ComboObjectAt(combo, item);
    if (TKvsEnergyProjectAnalysis::IsValidSystemIndex(index)) {
        UpdateSystemNode(SystemsEditor(), index);
    }
}

void TFanForm::tvwSystemsClick()
{
    // Runs on every selection change the tree signals, from the mouse or the keyboard.
    SystemsTreeSelectionChanged(SystemsEditor());
}

void TFanForm::tvwSystemsDragDrop()
{
    // Reached from the tree wrapper's nodeDropped signal connected in setSystemsTree.
    systemNodeMoved(SystemsEditor());
}

void TFanForm::ProjectNameExit()
{
    // Called when the project name edit loses focus, so the tree's root node picks up the edited
    // name.
    UpdateProjectNode(SystemsEditor());
}
