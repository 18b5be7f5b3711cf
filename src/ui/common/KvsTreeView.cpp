/*
 * Drives a QTreeWidget as a fixed root, a fixed category node for each settings category beneath
 * it, and child nodes (with possible descendants) under the categories. Each item stores an opaque
 * pointer and two image indices in column-0 user roles. Its icon is rebuilt from an image list
 * kept as a property on the tree, and the record helpers copy between items and TKvsTreeNode
 * records. GetFirst/GetNext walk the categories' direct children, leaving a current child that
 * DeleteCurrent and UpdateCurrent act on. Drag and drop runs through an event filter on the tree
 * and its viewport: a left press below category level records the node's pre-order index, and a
 * drop reorders it among its siblings and emits nodeDropped.
 */
#include "KvsTreeView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "KvsUiHelper.h"

namespace {

// Column-0 roles hold the pointer as a quintptr, the normal image index and the selected image
// index. An unset index reads back as -1 through intRole.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageIndexRole = Qt::UserRole + 1;
constexpr int kSelectedIndexRole = Qt::UserRole + 2;
// The image list lives on the tree widget, so any item reaches it through treeWidget().
constexpr const char *kImageListProperty = "kvsTreeImages";

// The root and the categories can be selected but not dragged. Children also get the drag flag,
// and no item gets a drop flag because drops are handled in the filter.
constexpr Qt::ItemFlags kFixedNodeFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kChildNodeFlags = kFixedNodeFlags | Qt::ItemIsDragEnabled;

// The pointer round-trips through quintptr. An item without the role yields 0, which is a null
// pointer.
void *dataOf(const QTreeWidgetItem *item)
{
    return reinterpret_cast<void *>(item->data(0, kDataRole).value<quintptr>());
}

// -1 when the role was never set, so "no image" and "unset" read the same.
int intRole(const QTreeWidgetItem *item, int role)
{
    const QVariant value = item->data(0, role);
    return value.isValid() ? value.toInt() : -1;
}

// Counts parents: the root is 0, a category 1 and a category's child 2.
int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p != nullptr; p = p->parent()) {
        ++level;
    }
    return level;
}

// An empty list when there is no tree or the property was never set.
QList<QIcon> imageListOf(const QTreeWidget *tree)
{
    return tree == nullptr ? QList<QIcon>() : tree->property(kImageListProperty).value<QList<QIcon>>();
}

// An item outside a tree, or a tree without images, is left as it is. setImageList applies icons
// later.
void applyIcon(QTreeWidgetItem *item)
{
    const QList<QIcon> images = imageListOf(item->treeWidget());
    if (images.isEmpty()) {
        return;
    }
    const int normal = intRole(item, kImageIndexRole);
    const int selected = intRole(item, kSelectedIndexRole);
    // Pixmaps are taken at the tree's icon size, or 16x16 when that size is invalid.
    const QSize size =
        item->treeWidget()->iconSize().isValid() ? item->treeWidget()->iconSize() : QSize(16, 16);
    QIcon icon;
    // An index out of range adds no pixmap for that state. For example, index 5 with 3 images
    // leaves the normal state without a picture.
    if (normal >= 0 && normal < images.size()) {
        icon.addPixmap(images[normal].pixmap(size), QIcon::Normal);
    }
    if (selected >= 0 && selected < images.size()) {
        icon.addPixmap(images[selected].pixmap(size), QIcon::Selected);
    }
    item->setIcon(0, icon);
}

void writeData(QTreeWidgetItem *item, void *data)
{
    // Writes only when the value differs, so copying an unchanged record leaves the item's data as
    // it was.
    if (dataOf(item) != data) {
        item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    }
}

void writeImages(QTreeWidgetItem *item, int imageIndex, int selectedIndex)
{
    bool changed = false;
    if (intRole(item, kImageIndexRole) != imageIndex) {
        item->setData(0, kImageIndexRole, imageIndex);
        changed = true;
    }
    if (intRole(item, kSelectedIndexRole) != selectedIndex) {
        item->setData(0, kSelectedIndexRole, selectedIndex);
        changed = true;
    }
    // The icon is rebuilt only when either index changed.
    if (changed) {
        applyIcon(item);
    }
}

void writeTitle(QTreeWidgetItem *item, const QString &title)
{
    if (item->text(0) != title) {
        item->setText(0, title);
    }
    // A name wider than the tree is cut where the column ends: its tool tip shows it whole. Also
    // for a node made with its text already, whose title is the same.
    const QString toolTip = plainTextToolTip(title);
    if (item->toolTip(0) != toolTip) {
        item->setToolTip(0, toolTip);
    }
}

// Selection written by code does not reach the handlers of the tree's signals.
void writeSelected(QTreeWidgetItem *item, bool selected)
{
    // Already in the wanted state: returning here leaves the current item where it is.
    if (item->isSelected() == selected) {
        return;
    }
    QTreeWidget *tree = item->treeWidget();
    if (tree == nullptr) {
        item->setSelected(selected);
        return;
    }
    const QSignalBlocker blocker(tree);
    if (selected) {
        // Selecting also makes the item current, so single selection and the current item stay
        // together.
        tree->setCurrentItem(item);
    }
    item->setSelected(selected);
}

} // namespace

// ---- Record helpers ----

void TKvsTreeView::Clear(bool &Success, TKvsTreeNode &Node)
{
    // Resets every field to its default, including Data, Selected and Category.
    Node = TKvsTreeNode{};
    Success = true;
}

void TKvsTreeView::Clear(bool &Success, TKvsTreeViewSettings &Settings)
{
    Settings = TKvsTreeViewSettings{};
    Success = true;
}

void TKvsTreeView::Clone(bool &Success, TKvsTreeNode &Destination, const TKvsTreeCategory &Source)
{
    // Copies only the images and the title. Data, selection and category stay as the record
    // already had them, which is why the constructor clears the record first.
    Destination.ImageIndex = Source.ImageIndex;
    Destination.SelectedIndex = Source.SelectedIndex;
    Destination.Title = Source.Title;
    Success = true;
}

void TKvsTreeView::Clone(bool &Success, TKvsTreeNode &Destination, const QTreeWidgetItem *Source)
{
    Success = false;
    if (Source == nullptr) {
        return;
    }
    // Category is not read here; describe adds it.
    Destination.Data = dataOf(Source);
    Destination.ImageIndex = intRole(Source, kImageIndexRole);
    Destination.Selected = Source->isSelected();
    Destination.SelectedIndex = intRole(Source, kSelectedIndexRole);
    Destination.Title = Source->text(0);
    Success = true;
}

void TKvsTreeView::Clone(bool &Success, QTreeWidgetItem *Destination, const TKvsTreeNode &Source)
{
    Success = false;
    if (Destination == nullptr) {
        return;
    }
    // Category is ignored: moving a node between categories is left to UpdateCurrent.
    writeData(Destination, Source.Data);
    writeImages(Destination, Source.ImageIndex, Source.SelectedIndex);
    writeSelected(Destination, Source.Selected);
    writeTitle(Destination, Source.Title);
    Success = true;
}

void TKvsTreeView::Clone(bool &Success, QTreeWidgetItem *Destination, const TKvsTreeViewSettings &Source)
{
    Success = false;
    if (Destination == nullptr) {
        return;
    }
    // The root carries only its images and title, with no data or selection.
    writeImages(Destination, Source.ImageIndex, Source.SelectedIndex);
    writeTitle(Destination, Source.Title);
    Success = true;
}

void TKvsTreeView::Clone(bool &Success, QTreeWidgetItem *Destination, const QTreeWidgetItem *Source)
{
    Success = false;
    if (Destination == nullptr || Source == nullptr) {
        return;
    }
    // Copies through a record, so Category and the item's place in the tree are not copied.
    // Success ends as the result of the second Clone.
    TKvsTreeNode node;
    Clone(Success, node, Source);
    Clone(Success, Destination, node);
}

void TKvsTreeView::setImageList(QTreeWidget *tree, const QList<QIcon> &images)
{
    if (tree == nullptr) {
        return;
    }
    // Icons are built pixmaps, not references to the list, so every item is redone after the list
    // changes.
    tree->setProperty(kImageListProperty, QVariant::fromValue(images));
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        applyIcon(*it);
    }
}

// ---- Life cycle ----

TKvsTreeView::TKvsTreeView(bool &Success, QTreeWidget *Tree, const TKvsTreeViewSettings &Settings,
                           QObject *parent)
    : QObject(parent)
{
    Success = false;
    // Without a tree or a root title, nothing is touched and m_tvwTree stays unset.
    if (Tree == nullptr || Settings.Title.isEmpty()) {
        return;
    }
    // The Initializing state lets AddChild (with an explicit parent) accept the category nodes
    // before construction ends.
    m_bcsClassState = TKvsClassState::Initializing;
    m_tvwTree = Tree;
    m_nodCategories.reserve(Settings.Categories.size());

    // Signals are blocked and painting is off while the tree is cleared and rebuilt. Any earlier
    // items are removed.
    const QSignalBlocker blocker(Tree);
    Tree->setUpdatesEnabled(false);
    Tree->clear();
    auto *root = new QTreeWidgetItem(Tree, QStringList(Settings.Title));
    root->setFlags(kFixedNodeFlags);
    bool ok = false;
    Clone(ok, root, Settings);
    writeSelected(root, true);

    for (const TKvsTreeCategory &category : Settings.Categories) {
        TKvsTreeNode node;
        Clear(ok, node);
        Clone(ok, node, category);
        QTreeWidgetItem *categoryNode = AddChild(ok, node, root);
        // A category with an empty title fails AddChild. The state then returns to Uninitialized,
        // so every public call refuses, while items already made stay in the tree.
        if (!ok) {
            Tree->setUpdatesEnabled(true);
            m_nodCategories.clear();
            m_nodLastAddedChild = nullptr;
            m_bcsClassState = TKvsClassState::Uninitialized;
            return;
        }
        // AddChild gave the drag flag; categories lose it here so they can never be dragged.
        categoryNode->setFlags(kFixedNodeFlags);
        m_nodCategories.append(categoryNode);
    }
    root->setExpanded(true);
    Tree->setUpdatesEnabled(true);

    // Drops are handled here: the tree must neither move nor delete the dragged item itself.
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->setDragEnabled(true);
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    Tree->setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is the default drop action, so the view never deletes the source item after a drop.
    Tree->setDefaultDropAction(Qt::CopyAction);
    // The viewport receives the mouse and drag events, and the tree itself receives ChildRemoved
    // for the drag object.
    Tree->viewport()->installEventFilter(this);
    Tree->installEventFilter(this);
    connect(Tree, &QTreeWidget::itemCollapsed, this, &TKvsTreeView::onItemCollapsed);

    m_bcsClassState = TKvsClassState::Initialized;
    Success = true;
}

TKvsTreeView::~TKvsTreeView() = default;

// ---- Object operations ----

QTreeWidgetItem *TKvsTreeView::CategoryNode(int category) const
{
    // Out-of-range indices, including -1, give null.
    return category >= 0 && category < m_nodCategories.size() ? m_nodCategories[category] : nullptr;
}

QTreeWidgetItem *TKvsTreeView::AddChild(bool &Success, const TKvsTreeNode &Child)
{
    Success = false;
    if (!isInitialized()) {
        return nullptr;
    }
    // Child.Category picks the parent category. An unknown index fails with Success false.
    QTreeWidgetItem *parent = CategoryNode(Child.Category);
    if (parent == nullptr) {
        return nullptr;
    }
    return AddChild(Success, Child, parent);
}

QTreeWidgetItem *TKvsTreeView::AddChild(bool &Success, const TKvsTreeNode &Child, QTreeWidgetItem *Parent)
{
    Success = false;
    // Also accepts Initializing for the constructor's categories. An empty title is refused, so
    // every node has visible text.
    if ((m_bcsClassState != TKvsClassState::Initialized && m_bcsClassState != TKvsClassState::Initializing) ||
        Parent == nullptr || Child.Title.isEmpty()) {
        return nullptr;
    }
    auto *node = new QTreeWidgetItem(QStringList(Child.Title));
    node->setFlags(kChildNodeFlags);
    Parent->addChild(node);
    bool ok = false;
    Clone(ok, node, Child);
    // Remembered for AddChildBeneathLastAdded, which nests the next node under this one.
    m_nodLastAddedChild = node;
    Success = true;
    return node;
}

QTreeWidgetItem *TKvsTreeView::AddChildBeneathLastAdded(bool &Success, const TKvsTreeNode &Child)
{
    Success = false;
    if (m_bcsClassState != TKvsClassState::Initialized && m_bcsClassState != TKvsClassState::Initializing) {
        return nullptr;
    }
    // A null last-added node (none yet, or it was deleted) makes AddChild fail.
    return AddChild(Success, Child, m_nodLastAddedChild);
}

void TKvsTreeView::deleteNode(QTreeWidgetItem *item)
{
    // Removing the selected node moves the selection: that is code, not the user.
    const QSignalBlocker blocker(m_tvwTree);
    // Deleting an item deletes its subtree. If that subtree holds the last-added node, the pointer
    // is cleared before it dangles.
    for (QTreeWidgetItem *p = m_nodLastAddedChild; p != nullptr; p = p->parent()) {
        if (p == item) {
            m_nodLastAddedChild = nullptr;
            break;
        }
    }
    // A recorded drag refers to a pre-order index that shifts once an item goes, so any drag in
    // progress is dropped.
    if (m_intDragIndex != 0) {
        m_intDragIndex = 0;
    }
    // Deletes the item's subtree from the tree. The caller must clear m_nodCurrentChild itself if
    // it pointed there.
    delete item;
}

void TKvsTreeView::DeleteCurrent(bool &Success)
{
    Success = false;
    if (!isInitialized() || m_nodCurrentChild == nullptr) {
        return;
    }
    deleteNode(m_nodCurrentChild);
    m_nodCurrentChild = nullptr;
    Success = true;
}

void TKvsTreeView::FindFirst(bool &Success, const void *Data, TKvsTreeNode &Node)
{
    Success = false;
    if (!isInitialized()) {
        return;
    }
    // A linear walk over the categories' direct children in tree order. A match stays current;
    // with none, Success ends false and there is no current node.
    for (GetFirst(Success, Node); Success; GetNext(Success, Node)) {
        if (Node.Data == Data) {
            return;
        }
    }
}

int TKvsTreeView::GetCategory(bool &Success, const QTreeWidgetItem *Node, bool MustBeChild) const
{
    Success = false;
    if (!isInitialized() || Node == nullptr) {
        return -1;
    }
    if (m_nodCategories.isEmpty()) {
        Success = !MustBeChild;
        return -1;
    }
    // A node whose parent is a category answers that category's index. For example, a grandchild
    // of a category answers -1 and fails.
    const auto parentIndex = m_nodCategories.indexOf(Node->parent());
    if (Node->parent() != nullptr && parentIndex >= 0) {
        Success = true;
        return static_cast<int>(parentIndex);
    }
    // Only when MustBeChild is false does a category node answer its own index. The root answers
    // -1 and fails either way.
    if (!MustBeChild) {
        const auto ownIndex = m_nodCategories.indexOf(const_cast<QTreeWidgetItem *>(Node));
        if (ownIndex >= 0) {
            Success = true;
            return static_cast<int>(ownIndex);
        }
    }
    return -1;
}

void TKvsTreeView::describe(const QTreeWidgetItem *item, TKvsTreeNode &node) const
{
    bool ok = false;
    Clear(ok, node);
    Clone(ok, node, item);
    // Category is -1 for the root and for nodes deeper than a category's child.
    node.Category = GetCategory(ok, item, false);
}

void TKvsTreeView::becomeCurrent(bool &Success, QTreeWidgetItem *item, TKvsTreeNode &Node)
{
    // The current node is replaced even by null, which ends a GetFirst/GetNext walk.
    m_nodCurrentChild = item;
    Success = item != nullptr;
    if (item != nullptr) {
        describe(item, Node);
    }
}

void TKvsTreeView::GetFirst(bool &Success, TKvsTreeNode &Node)
{
    Success = false;
    if (!isInitialized()) {
        return;
    }
    // The first child of the first non-empty category. When every category is empty, the current
    // node is cleared and Success stays false.
    for (QTreeWidgetItem *category : m_nodCategories) {
        if (category->childCount() > 0) {
            becomeCurrent(Success, category->child(0), Node);
            return;
        }
    }
    m_nodCurrentChild = nullptr;
}

void TKvsTreeView::GetNext(bool &Success, TKvsTreeNode &Node)
{
    Success = false;
    if (!isInitialized() || m_nodCurrentChild == nullptr) {
        return;
    }
    // The iterator continues in pre-order over the whole tree, and only items whose parent is a
    // category stop it. For example, with A (child A1) then B under category 0, GetNext from A
    // skips A1 and returns B. After category 0's last child, it moves to category 1's first child.
    QTreeWidgetItemIterator it(m_nodCurrentChild);
    for (++it; *it != nullptr; ++it) {
        if (isCategoryNode((*it)->parent())) {
            becomeCurrent(Success, *it, Node);
            return;
        }
    }
    m_nodCurrentChild = nullptr;
}

void TKvsTreeView::Selected(bool &Success, TKvsTreeNode &Node) const
{
    Success = false;
    if (!isInitialized()) {
        return;
    }
    // The tree is in single-selection mode, so the first selected item is the only one.
    const QList<QTreeWidgetItem *> selection = m_tvwTree->selectedItems();
    if (selection.isEmpty()) {
        return;
    }
    describe(selection.first(), Node);
    Success = true;
}

void TKvsTreeView::UpdateCurrent(bool &Success, const TKvsTreeNode &Changes)
{
    Success = false;
    if (!isInitialized() || m_nodCurrentChild == nullptr) {
        return;
    }
    bool ok = false;
    const int category = GetCategory(ok, m_nodCurrentChild, true);
    // The same category means an in-place update. Anything else is a move, which deletes the node
    // and adds a new one at the end of the target category.
    if (ok && Changes.Category == category) {
        Clone(Success, m_nodCurrentChild, Changes);
        return;
    }
    // Check the new place before taking the node away, so that a refused move loses nothing.
    if (CategoryNode(Changes.Category) == nullptr || Changes.Title.isEmpty()) {
        return;
    }
    deleteNode(m_nodCurrentChild);
    // The new node becomes both current and last-added. A failed add here leaves no current node.
    m_nodCurrentChild = AddChild(Success, Changes);
}

void TKvsTreeView::UpdateRoot(bool &Success, const TKvsTreeViewSettings &Changes)
{
    Success = false;
    if (!isInitialized()) {
        return;
    }
    // The root is the only top-level item, built by the constructor.
    Clone(Success, m_tvwTree->topLevelItem(0), Changes);
}

// ---- Event rules ----

bool TKvsTreeView::isThisTree(const QObject *object) const
{
    // Events arrive from both the tree and its viewport, and both count as this tree.
    return object != nullptr && m_tvwTree != nullptr &&
           (object == m_tvwTree || object == m_tvwTree->viewport());
}

bool TKvsTreeView::isCategoryNode(const QTreeWidgetItem *item) const
{
    return item != nullptr && m_nodCategories.contains(const_cast<QTreeWidgetItem *>(item));
}

// Pre-order index counting the root as 0, or -1 when the item is absent. The root is never
// dragged, so m_intDragIndex can use 0 to mean that no drag is in progress.
int TKvsTreeView::absoluteIndexOf(const QTreeWidgetItem *item) const
{
    int index = 0;
    for (QTreeWidgetItemIterator it(m_tvwTree); *it != nullptr; ++it, ++index) {
        if (*it == item) {
            return index;
        }
    }
    return -1;
}

QTreeWidgetItem *TKvsTreeView::itemAtAbsoluteIndex(int index) const
{
    // Steps forward in pre-order. An index past the end yields null.
    if (index < 0) {
        return nullptr;
    }
    QTreeWidgetItemIterator it(m_tvwTree);
    for (int i = 0; *it != nullptr && i < index; ++i) {
        ++it;
    }
    return *it;
}

QTreeWidgetItem *TKvsTreeView::itemAt(int x, int y) const
{
    return m_tvwTree->itemAt(x, y);
}

void TKvsTreeView::Collapsing(bool &Success, const QObject *Sender, const QTreeWidgetItem *Node,
                              bool &AllowCollapse) const
{
    Success = false;
    if (!isInitialized() || !isThisTree(Sender) || Node == nullptr) {
        return;
    }
    // Only the root refuses to collapse.
    AllowCollapse = Node->parent() != nullptr;
    Success = true;
}

void TKvsTreeView::onItemCollapsed(QTreeWidgetItem *item)
{
    bool ok = false;
    bool allow = true;
    // Collapsing is judged on the tree's behalf, after the tree has already collapsed the item.
    Collapsing(ok, m_tvwTree, item, allow);
    if (ok && !allow) {
        // The tree has no veto before collapsing: undo it at once.
        const QSignalBlocker blocker(m_tvwTree);
        item->setExpanded(true);
    }
}

void TKvsTreeView::MouseDown(bool &Success, const QObject *Sender, Qt::MouseButton Button,
                             Qt::KeyboardModifiers Shift, int X, int Y)
{
    Q_UNUSED(Shift)
    Success = false;
    if (!isInitialized() || !isThisTree(Sender)) {
        return;
    }
    Success = true;
    // Other buttons succeed but leave any drag state untouched.
    if (Button != Qt::LeftButton) {
        return;
    }
    // A press always ends a drag that never reached a drop (cancelled, or dropped elsewhere).
    m_intDragIndex = 0;
    const QTreeWidgetItem *node = itemAt(X, Y);
    // Only nodes below category level start a drag. For example, with root 0 and category 1, a
    // first child at index 2 is recorded.
    if (node != nullptr && levelOf(node) > 1) {
        m_intDragIndex = absoluteIndexOf(node);
    }
}

void TKvsTreeView::DragOver(bool &Success, const QObject *Sender, const QObject *Source, int X, int Y,
                            bool &Accept) const
{
    Success = false;
    Accept = false;
    if (!isInitialized() || !isThisTree(Sender) || !isThisTree(Source) || m_intDragIndex == 0) {
        return;
    }
    Success = true;
    const QTreeWidgetItem *dragged = itemAtAbsoluteIndex(m_intDragIndex);
    const QTreeWidgetItem *target = itemAt(X, Y);
    // Accepted only over a node sharing the dragged node's parent, which includes the dragged node
    // itself.
    Accept = dragged != nullptr && target != nullptr && target->parent() != nullptr &&
             target->parent() == dragged->parent();
}

void TKvsTreeView::DragDrop(bool &Success, const QObject *Sender, const QObject *Source, int X, int Y)
{
    Success = false;
    if (!isInitialized() || !isThisTree(Sender) || !isThisTree(Source) || m_intDragIndex == 0) {
        return;
    }
    QTreeWidgetItem *dragged = itemAtAbsoluteIndex(m_intDragIndex);
    // Cleared before the checks, so every drop ends the drag, even one that moves nothing.
    m_intDragIndex = 0;
    QTreeWidgetItem *target = itemAt(X, Y);
    if (dragged == nullptr || target == nullptr || dragged == target || dragged->parent() == nullptr ||
        target->parent() != dragged->parent()) {
        return;
    }

    // Moving down puts the node after the target, moving up before it.
    QTreeWidgetItem *before = target;
    // Moving down from A onto C among siblings A, B, C, D: the item after C is D, a sibling, so A
    // goes before D and ends up after C. With nothing of the same parent and level after C, A is
    // appended to the parent's end.
    if (absoluteIndexOf(dragged) < absoluteIndexOf(target)) {
        QTreeWidgetItem *next = itemAtAbsoluteIndex(absoluteIndexOf(target) + 1);
        before = next != nullptr && levelOf(next) == levelOf(dragged) && next->parent() == dragged->parent()
                     ? next
                     : nullptr;
    }

    // The node itself moves (with any nodes below it), so the wrapper's references stay valid.
    const QSignalBlocker blocker(m_tvwTree);
    QTreeWidgetItem *parent = dragged->parent();
    // The expanded state is kept and restored once the node is back in place.
    const bool expanded = dragged->isExpanded();
    // Taken out and reinserted rather than copied, so the item keeps its pointer, data and
    // children.
    parent->takeChild(parent->indexOfChild(dragged));
    if (before != nullptr) {
        parent->insertChild(parent->indexOfChild(before), dragged);
    } else {
        parent->addChild(dragged);
    }
    dragged->setExpanded(expanded);
    // The moved node becomes current and selected while signals stay blocked.
    m_tvwTree->setCurrentItem(dragged);
    dragged->setSelected(true);
    Success = true;
}

const QObject *TKvsTreeView::dragSource(const QDropEvent *event) const
{
    // Qt names no source for a drag it did not start in this process (and for a replayed one).
    // Such a drag counts as this tree's only while a press on a child started one: the rules
    // then still require a drag in progress.
    return event->source() != nullptr ? event->source() : m_tvwTree;
}

bool TKvsTreeView::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInitialized() || !isThisTree(watched)) {
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_tvwTree) {
        // The view's drag object is its child and is deleted once the drag is over, dropped or
        // cancelled: a cancelled drag must not leave a drag in progress behind.
        if (event->type() == QEvent::ChildRemoved &&
            !static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            // A non-widget child being removed is taken as the drag object ending, whether it was
            // dropped or cancelled.
            m_intDragIndex = 0;
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        bool ok = false;
        MouseDown(ok, m_tvwTree, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
        return false; // the tree still selects and starts its drag
    }
    case QEvent::MouseButtonRelease:
        // Released without dragging: no drag is in progress any more.
        m_intDragIndex = 0;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const QPoint pos = drag->position().toPoint();
        bool ok = false;
        bool accept = false;
        DragOver(ok, m_tvwTree, dragSource(drag), pos.x(), pos.y(), accept);
        // Entering is always accepted for our own drag, or no move events would follow.
        if (accept || (event->type() == QEvent::DragEnter && ok)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Handled here and never passed on, so the view's own drag handling never acts on these
        // events.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QPoint pos = drop->position().toPoint();
        bool moved = false;
        DragDrop(moved, m_tvwTree, dragSource(drop), pos.x(), pos.y());
        // Copy, never Move: after a Move the view would delete the dragged item itself.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (moved) {
            // Only a move that actually happened is announced.
            emit nodeDropped();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
