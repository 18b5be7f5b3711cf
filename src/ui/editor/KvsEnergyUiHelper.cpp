/*
 * Lays out and switches the panels of the system editor form. KvsFlowLayout is a QLayout that
 * places visible items left to right at their size hints and starts a new row when the next item
 * would pass the right edge. Its heightForWidth and setGeometry share doLayout: the first only
 * measures, the second moves the items. TKvsEnergyUiHelper finds the form's widgets by object name
 * and drives nine view sets through applyMode, which stores the last mode of each set in m_modes
 * so that repeating a mode does nothing. The Show and Update methods call several setters in a
 * fixed order, and ArrangeControlGroup evens label widths or row heights, or wraps panel groups,
 * once panels have been shown or hidden.
 */
#include "KvsEnergyUiHelper.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

#include "Fan.h"
#include "KvsEnergyFeatures.h"
#include "KvsNamedChild.h"
#include "VarQ7.h"

// ---- KvsFlowLayout ----

KvsFlowLayout::KvsFlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    // The layout adds no frame of its own. doLayout and minimumSize still read contentsMargins, so
    // a later setContentsMargins call is taken into account.
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes every one that is left. Taking index 0 until takeAt
// returns null empties the list from the front.
KvsFlowLayout::~KvsFlowLayout()
{
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

// Items are placed in the order they are added. Nothing checks for duplicates.
void KvsFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int KvsFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *KvsFlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which Qt treats as the end of the items.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *KvsFlowLayout::takeAt(int index)
{
    // A null result for an index out of range ends the loop in the destructor.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations KvsFlowLayout::expandingDirections() const
{
    // No expanding direction: the rows never stretch past their items' hints.
    return {};
}

bool KvsFlowLayout::hasHeightForWidth() const
{
    // The parent layout then asks heightForWidth, so a narrower width that wraps into more rows
    // gets more height.
    return true;
}

int KvsFlowLayout::heightForWidth(int width) const
{
    // Runs doLayout with testOnly set on a zero-height rect, so the items are measured but not
    // moved.
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize KvsFlowLayout::minimumSize() const
{
    // At least the widest item, so that a row never clips one.
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty()) {
            // Hidden items are skipped. Only the widest and tallest minimum sizes count, because
            // each item may sit alone on its row.
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize KvsFlowLayout::sizeHint() const
{
    // Two items a row is the width the group asks for first.
    int width = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty() && shown < 2) {
            // Example: two visible items with hints 120 and 150 wide and a spacing of 6 give 276.
            // With one visible item the width is that item's alone, and with none it is 0 before
            // the minimum is applied.
            width += item->sizeHint().width() + (shown > 0 ? m_hSpacing : 0);
            ++shown;
        }
    }
    // The height comes from heightForWidth at the chosen width, so the hint matches how the rows
    // would wrap at that width.
    width = std::max(width, minimumSize().width());
    return {width, heightForWidth(width)};
}

void KvsFlowLayout::setGeometry(const QRect &rect)
{
    // The base call stores the rect first. doLayout then places each item inside it.
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int KvsFlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    // x and y are the cursor of the next item. lineHeight is the tallest item of the current row,
    // which sets how far the next row drops.
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue; // a hidden panel gives up its place
        }
        const QSize hint = item->sizeHint();
        // A new row starts only when the item is not the first of its row and its right edge would
        // pass the area. QRect::right() is x + width - 1, hence the + 1. An item wider than the
        // whole area still takes a row of its own instead of wrapping forever. Example: width 300,
        // spacing 6, three items 140 wide: they go at x 0 and 146, then 292 + 140 > 300 wraps the
        // third.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_vSpacing;
            lineHeight = 0;
        }
        if (!testOnly) {
            // Each item gets exactly its size hint. Items are never stretched to fill the row.
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x += hint.width() + m_hSpacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The height from the rect's top to the bottom of the last row, plus the bottom margin. In the
    // example, rows 30 high with spacing 6 give 36 + 30 = 66. With no visible items, only the two
    // margins remain.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

// ---- TKvsEnergyUiHelper ----

TKvsEnergyUiHelper::TKvsEnergyUiHelper(TFanForm &form) : m_form(form) {}

QWidget *TKvsEnergyUiHelper::widget(const QString &name) const
{
    // A null result means no child of the form has this name. Every caller checks for it.
    return findNamedChild<QWidget>(&m_form, name);
}

QList<QWidget *> TKvsEnergyUiHelper::widgets(const QStringList &names) const
{
    QList<QWidget *> result;
    for (const QString &name : names) {
        // Names without a widget are dropped, so the list can be shorter than names. The order is
        // kept.
        if (QWidget *w = widget(name)) {
            result.append(w);
        }
    }
    return result;
}

void TKvsEnergyUiHelper::applyMode(ViewSet set, uint8_t Mode, const QStringList &members,
                                   const QStringList &shown)
{
    // Mode 0 lets a caller pass "no change". m_modes starts at zero, so the first nonzero mode of
    // each set is always applied.
    if (Mode == 0 || Mode == m_modes[set]) {
        return;
    }
    // Everything is hidden before anything is shown, so a widget that is both a member and shown
    // ends up visible.
    for (QWidget *w : widgets(members)) {
        w->setVisible(false);
    }
    for (QWidget *w : widgets(shown)) {
        w->setVisible(true);
    }
    // A mode whose shown list is empty, such as an unknown number, hides the whole set and is
    // still stored.
    m_modes[set] = Mode;
}

void TKvsEnergyUiHelper::SetToolButtonsMode(uint8_t Mode)
{
    // Mode 2 shows ButtonPanel2, and any other nonzero mode hides it.
    applyMode(ToolButtons, Mode, {QStringLiteral("ButtonPanel2")},
              Mode == 2 ? QStringList{QStringLiteral("ButtonPanel2")} : QStringList{});
}

void TKvsEnergyUiHelper::SetNavigationButtonsMode(uint8_t Mode)
{
    QStringList shown;
    // Modes 2 to 5 each show one bar. Mode 1, or any number above 5, hides all four bars and is
    // still stored.
    switch (Mode) {
    case 2:
        shown = {QStringLiteral("pnlAddSystemButtons")};
        break;
    case 3:
        shown = {QStringLiteral("StandardButtonBar")};
        break;
    case 4:
        shown = {QStringLiteral("ButtonPanelOverview")};
        break;
    case 5:
        shown = {QStringLiteral("pnlUpdateSystemButtons")};
        break;
    default:
        break;
    }
    applyMode(NavigationButtons, Mode,
              {QStringLiteral("ButtonPanelOverview"), QStringLiteral("pnlAddSystemButtons"),
               QStringLiteral("pnlUpdateSystemButtons"), QStringLiteral("StandardButtonBar")},
              shown);
}

void TKvsEnergyUiHelper::SetFinishButtonMode(uint8_t Mode)
{
    QStringList shown;
    if (Mode == 1) {
        shown = {QStringLiteral("CloseButton")};
    } else if (Mode == 2) {
        shown = {QStringLiteral("Continue")};
    }
    applyMode(FinishButton, Mode, {QStringLiteral("CloseButton"), QStringLiteral("Continue")}, shown);
}

void TKvsEnergyUiHelper::SetApplicationMode(uint8_t Mode)
{
    // The same check as in applyMode, made here so that the re-arrangement below runs only when
    // the mode really changes.
    if (Mode == 0 || Mode == m_modes[Application]) {
        return;
    }
    const QString flowType = QStringLiteral("pnlStp3_EditSyst_FlowType");
    QStringList shown;
    switch (Mode) {
    case 2:
        shown << QStringLiteral("FanFlowControl");
        // The flow-type panel is added only when feature 15 is enabled, in mode 2 and in mode 3
        // alike. The mini-head panel in mode 3 depends on feature 16.
        if (IsFeatureEnabled(15)) {
            shown << flowType;
        }
        break;
    case 3:
        if (IsFeatureEnabled(15)) {
            shown << flowType;
        }
        shown << QStringLiteral("PumpFlowControl");
        if (IsFeatureEnabled(16)) {
            shown << QStringLiteral("pnlStp3_EditSyst_FlowMiniHead");
        }
        break;
    case 4:
        shown << QStringLiteral("pnlStp3_EditSyst_WetBulbTemp");
        break;
    default:
        break;
    }
    applyMode(Application, Mode,
              {QStringLiteral("FanFlowControl"), QStringLiteral("pnlStp3_EditSyst_FlowMiniHead"), flowType,
               QStringLiteral("pnlStp3_EditSyst_WetBulbTemp"), QStringLiteral("PumpFlowControl")},
              shown);
    // Label widths and row heights are measured again after the mode's panels have been shown or
    // hidden. Groups 4 and 0 run the same label evening, and group 1 levels the rows.
    ArrangeControlGroup(4);
    ArrangeControlGroup(0);
    ArrangeControlGroup(1);
}

void TKvsEnergyUiHelper::SetMainViewMode(uint8_t Mode)
{
    QStringList shown;
    switch (Mode) {
    case 1:
        shown = {QStringLiteral("GraphPanel2")};
        break;
    case 2:
        shown = {QStringLiteral("GraphPanel")};
        break;
    case 3:
        // Mode 3 is the only main view that shows two widgets together.
        shown = {QStringLiteral("ButtonPanel"), QStringLiteral("PageControl1")};
        break;
    default:
        break;
    }
    applyMode(MainView, Mode,
              {QStringLiteral("ButtonPanel"), QStringLiteral("GraphPanel"), QStringLiteral("GraphPanel2"),
               QStringLiteral("PageControl1")},
              shown);
}

void TKvsEnergyUiHelper::SetOperatingHoursMode(uint8_t Mode)
{
    QStringList shown;
    if (Mode == 1) {
        shown = {QStringLiteral("Hrs1")};
    } else if (Mode == 2) {
        shown = {QStringLiteral("Hrs2")};
    }
    applyMode(OperatingHours, Mode, {QStringLiteral("Hrs1"), QStringLiteral("Hrs2")}, shown);
}

void TKvsEnergyUiHelper::SetScreenMode(uint8_t Mode)
{
    QStringList shown;
    if (Mode == 1) {
        shown = {QStringLiteral("ProjectPanel")};
    } else if (Mode == 2) {
        shown = {QStringLiteral("MainPage")};
    }
    applyMode(Screen, Mode, {QStringLiteral("MainPage"), QStringLiteral("ProjectPanel")}, shown);
}

void TKvsEnergyUiHelper::SetStep3Mode(uint8_t Mode)
{
    QStringList shown;
    if (Mode == 1) {
        shown = {QStringLiteral("pnlStp3_EditSyst")};
    } else if (Mode == 2) {
        shown = {QStringLiteral("pnlStp3_ProjMgmt")};
    }
    applyMode(Step3, Mode, {QStringLiteral("pnlStp3_EditSyst"), QStringLiteral("pnlStp3_ProjMgmt")}, shown);
}

void TKvsEnergyUiHelper::SetStep4Mode(uint8_t Mode)
{
    QStringList shown;
    switch (Mode) {
    case 1:
        shown = {QStringLiteral("pnlStp4_Over"), QStringLiteral("pnlStp4_Over_Btns_Mult")};
        break;
    case 2:
        shown = {QStringLiteral("pnlStp4_Over"), QStringLiteral("shpStp4_Over_Btns_Sngl")};
        break;
    case 3:
        shown = {QStringLiteral("pnlStp4_SystCalc")};
        break;
    default:
        break;
    }
    applyMode(Step4, Mode,
              {QStringLiteral("pnlStp4_Over"), QStringLiteral("pnlStp4_Over_Btns_Mult"),
               QStringLiteral("shpStp4_Over_Btns_Sngl"), QStringLiteral("pnlStp4_SystCalc")},
              shown);
}

void TKvsEnergyUiHelper::ShowSystemEditView()
{
    // The application type is applied before the panels switch.
    m_form.AppTypeChange();
    uint8_t navigation = 3;
    if (ProjectType != 0) {
        // Project type 0 uses the standard bar (3). Other project types use the bar for updating a
        // system (5) when EDIT_SYSTEM is set, and the bar for adding one (2) otherwise.
        navigation = m_form.EDIT_SYSTEM ? 5 : 2;
        (void)m_form.IsDutyCycleValid();
    }
    SetStep3Mode(1);
    SetToolButtonsMode(2);
    SetNavigationButtonsMode(navigation);
    if (ProjectType != 0) {
        // Only projects of a nonzero type are moved to the Step3 page here.
        if (auto *pages = qobject_cast<QTabWidget *>(widget(QStringLiteral("PageControl1")))) {
            const QSignalBlocker quiet(pages); // a page change by code is no user tab click
            pages->setCurrentWidget(widget(QStringLiteral("Step3")));
        }
    }
}

void TKvsEnergyUiHelper::ShowProjectOverviewView()
{
    if (ProjectType == 0) {
        return;
    }
    // Runs only for project types other than 0. The system counter is refreshed before Step3
    // switches to project management with the standard bar.
    m_form.Update_System_Counter();
    SetStep3Mode(2);
    SetNavigationButtonsMode(3);
}

void TKvsEnergyUiHelper::ShowStep3View()
{
    // Project type 0 gets the system edit view, and every other type gets the project overview.
    if (ProjectType == 0) {
        ShowSystemEditView();
    } else {
        ShowProjectOverviewView();
    }
}

void TKvsEnergyUiHelper::ShowSystemCalculationView()
{
    SetStep4Mode(3);
    SetNavigationButtonsMode(3);
}

void TKvsEnergyUiHelper::UpdateFinishButton()
{
    const auto *pages = qobject_cast<QTabWidget *>(widget(QStringLiteral("PageControl1")));
    // Without a tab widget, or on any page but the last, the page counts as not last. Then
    // Continue (mode 2) is shown, and Close (mode 1) only on the last page.
    const bool last = pages != nullptr && pages->currentIndex() == pages->count() - 1;
    SetFinishButtonMode(last ? 1 : 2);
    UpdateOverviewView();
}

void TKvsEnergyUiHelper::UpdateOverviewView()
{
    // Project type 1 shows the overview with the buttons for multiple systems. Every other type
    // shows the single-system button shape.
    SetStep4Mode(ProjectType == 1 ? 1 : 2);
    auto *label = qobject_cast<QLabel *>(widget(QStringLiteral("ProjectNameLabel")));
    const auto *name = qobject_cast<QLineEdit *>(widget(QStringLiteral("ProjectName")));
    if (label != nullptr && name != nullptr) {
        // The label copies the project name only when both widgets exist.
        label->setText(name->text());
    }
}

void TKvsEnergyUiHelper::ShowIntroductionScreen()
{
    SetScreenMode(1);
}

void TKvsEnergyUiHelper::ShowMainScreen()
{
    SetScreenMode(2);
    if (QWidget *name = widget(QStringLiteral("ProjectName"))) {
        // The focus is set after the screen switch, so the edit is already visible.
        name->setFocus(Qt::OtherFocusReason);
    }
}

void TKvsEnergyUiHelper::ShowSystemGraph(QWidget *TabSheet)
{
    auto *graphs = qobject_cast<QTabWidget *>(widget(QStringLiteral("GraphControl")));
    // Only a page of GraphControl is accepted. Otherwise neither the current graph page nor the
    // main view mode changes.
    if (TabSheet == nullptr || graphs == nullptr || graphs->indexOf(TabSheet) < 0) {
        return;
    }
    graphs->setCurrentWidget(TabSheet);
    SetMainViewMode(2);
}

void TKvsEnergyUiHelper::flowGroup(const QString &container, const QStringList &panels)
{
    QWidget *parent = widget(container);
    if (parent == nullptr) {
        return;
    }
    // The flow layout is built only on the first call. When the container already has a
    // KvsFlowLayout, the panels it holds are kept and only the widths are done again.
    auto *flow = qobject_cast<KvsFlowLayout *>(parent->layout());
    if (flow == nullptr) {
        flow = new KvsFlowLayout(parent, 6, 6);
        for (QWidget *panel : widgets(panels)) {
            flow->addWidget(panel);
        }
    }
    equalizeLabels(panels);
    // Panels of one width make the wrapped rows read as columns.
    int width = 0;
    // The minimum width is cleared before measuring, so the measure comes from the contents and
    // not from the width an earlier call set. This lets the shared width shrink as well as grow.
    for (QWidget *panel : widgets(panels)) {
        panel->setMinimumWidth(0);
        width = std::max(width, panel->sizeHint().width());
    }
    for (QWidget *panel : widgets(panels)) {
        panel->setMinimumWidth(width);
    }
    // Makes the flow layout wrap its rows again with the new widths.
    flow->invalidate();
}

void TKvsEnergyUiHelper::equalizeLabels(const QStringList &panels)
{
    QList<QLabel *> labels;
    for (QWidget *panel : widgets(panels)) {
        if (panel->layout() != nullptr && panel->layout()->count() > 0) {
            // The caption is taken to be the first item of each panel's layout. Panels with no
            // layout, an empty one, or a first item that is not a QLabel give no caption.
            if (auto *label = qobject_cast<QLabel *>(panel->layout()->itemAt(0)->widget())) {
                labels.append(label);
            }
        }
    }
    int width = 0;
    for (QLabel *label : labels) {
        label->setMinimumWidth(0);
        // Reset and measure as in flowGroup: every found caption gets the width of the widest
        // hint.
        width = std::max(width, label->sizeHint().width());
    }
    for (QLabel *label : labels) {
        label->setMinimumWidth(width);
    }
}

void TKvsEnergyUiHelper::alignRows(const QStringList &columns, int rows)
{
    // Each column is a header and `rows` rows; the same height everywhere keeps the rows of the
    // columns side by side.
    QList<QWidget *> headers;
    QList<QWidget *> cells;
    for (QWidget *column : widgets(columns)) {
        QLayout *layout = column->layout();
        // A column needs its header plus rows items. With rows 10 that means at least 11 items,
        // and a shorter column is left out whole.
        if (layout == nullptr || layout->count() < rows + 1) {
            continue;
        }
        headers.append(layout->itemAt(0)->widget());
        for (int i = 1; i <= rows; ++i) {
            cells.append(layout->itemAt(i)->widget());
        }
    }
    // Spacers and nested layouts have no widget and give null entries, which are removed here.
    headers.removeAll(nullptr);
    cells.removeAll(nullptr);
    int headerHeight = 0;
    int rowHeight = 0;
    for (QWidget *w : headers) {
        // setFixedHeight from an earlier call fixes both the minimum and the maximum, so both are
        // reset before the hint is read.
        w->setMinimumHeight(0);
        w->setMaximumHeight(QWIDGETSIZE_MAX);
        headerHeight = std::max(headerHeight, w->sizeHint().height());
    }
    for (QWidget *w : cells) {
        w->setMinimumHeight(0);
        w->setMaximumHeight(QWIDGETSIZE_MAX);
        rowHeight = std::max(rowHeight, w->sizeHint().height());
    }
    for (QWidget *w : headers) {
        // Every header gets the height of the tallest header, and every cell the height of the
        // tallest cell in any column.
        w->setFixedHeight(headerHeight);
    }
    for (QWidget *w : cells) {
        w->setFixedHeight(rowHeight);
    }
}

void TKvsEnergyUiHelper::ArrangeControlGroup(uint8_t Group)
{
    // The stacks and rows are Qt layouts: a hidden panel already leaves no gap and the frames fit
    // what stays visible. What is left to do here is what layouts do not: wrapping rows, rows of
    // neighbouring columns kept level, and captions of one stack made one width.
    switch (Group % 128) {
    // Only the low seven bits select the group: 130 acts as group 2. Groups 0 and 4 run the same
    // code.
    case 0:
    case 4:
        equalizeLabels(
            {QStringLiteral("pnlStp3_EditSyst_SystIden"), QStringLiteral("pnlStp3_EditSyst_ApplType"),
             QStringLiteral("pnlStp3_EditSyst_FlowType"), QStringLiteral("pnlStp3_EditSyst_FlowMiniHead")});
        break;
    case 1:
        alignRows({QStringLiteral("pnlStp3_EditSyst_FlowPercAndFlowTime"),
                   QStringLiteral("pnlStp3_EditSyst_FlowPercLabl"),
                   QStringLiteral("pnlStp3_EditSyst_WetBulbTemp"),
                   QStringLiteral("pnlStp3_EditSyst_UtilAltrRate")},
                  10);
        break;
    case 2:
        flowGroup(
            QStringLiteral("pnlStp3_EditSyst_DrivFlow"),
            {QStringLiteral("pnlStp3_EditSyst_DrivPric"), QStringLiteral("pnlStp3_EditSyst_DrivInstCost"),
             QStringLiteral("pnlStp3_EditSyst_UtilDmndChrgRebt"),
             QStringLiteral("pnlStp3_EditSyst_NumbOfSyst"), QStringLiteral("pnlStp3_EditSyst_MotrPric")});
        break;
    case 3:
        flowGroup(QStringLiteral("pnlStp3_EditSyst_MotrFlow"),
                  {QStringLiteral("pnlStp3_EditSyst_MotrEffc"),
                   QStringLiteral("pnlStp3_EditSyst_DrivMotrEffc"),
                   QStringLiteral("pnlStp3_EditSyst_MotrPowr"), QStringLiteral("pnlStp3_EditSyst_MotrVltg"),
                   QStringLiteral("pnlStp3_EditSyst_MotrFla"), QStringLiteral("pnlStp3_EditSyst_MotrRpm"),
                   QStringLiteral("pnlStp3_EditSyst_MotrNumbOfTimeRwnd"),
                   QStringLiteral("pnlStp3_EditSyst_MotrEffcLostPerRwnd")});
        break;
    case 6:
        alignRows({QStringLiteral("pnlStp3_ProjMgmt_FlowPercLabl"),
                   QStringLiteral("pnlStp3_ProjMgmt_UtilRateType"),
                   QStringLiteral("pnlStp3_ProjMgmt_FlowPercAndFlowTime")},
                  10);
        break;
    case 14:
        equalizeLabels({QStringLiteral("pnlStp2_UtilName"), QStringLiteral("pnlStp2_UtilRate"),
                        QStringLiteral("pnlStp2_UtilAltrRate"), QStringLiteral("pnlStp2_UtilDmndChrg"),
                        QStringLiteral("pnlStp2_UtilInctRebt_Valu"), QStringLiteral("pnlStp2_KvaKw")});
        break;
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        break; // plain stacks: their layouts close up hidden panels by themselves
    default:
        // Numbers with no case, such as 13, return before updateGeometry. The plain stacks listed
        // above still reach it.
        return;
    }
    // Tells the layouts above the form that its size hint may have changed.
    m_form.updateGeometry();
}
