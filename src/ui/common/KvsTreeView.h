#pragma once

// The project tree: a root (the project), one node per category below it and the caller's
// nodes below the categories. The wrapper builds the root and categories from a settings record,
// adds, finds, iterates, updates and deletes child nodes through a plain node record, and keeps
// the tree's rules: only child nodes are dragged, a child is dropped only among the children of
// its own parent, and the root never collapses. It does not own the tree control.
//
// Selection changes made through the wrapper are silent (the tree's signals are blocked while
// it writes), so handlers connected to the tree's signals see the user's changes only; a user's
// drop that moved a node is announced by nodeDropped().

#include <cstdint>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include "KvsShared.h"

class QDropEvent;
class QTreeWidget;
class QTreeWidgetItem;

struct TKvsTreeCategory
{
    std::int32_t ImageIndex = -1;
    std::int32_t SelectedIndex = -1;
    QString Title;
};

struct TKvsTreeNode
{
    std::int32_t Category = -1; // index of the category, -1 none
    void *Data = nullptr;       // the caller's object
    std::int32_t ImageIndex = -1;
    bool Selected = false;
    std::int32_t SelectedIndex = -1;
    QString Title;
};

struct TKvsTreeViewSettings
{
    QList<TKvsTreeCategory> Categories;
    std::int32_t ImageIndex = -1; // the root's images
    std::int32_t SelectedIndex = -1;
    QString Title; // the root's text
};

class TKvsTreeView final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKvsTreeView)
public:
    // Builds the root and the categories in Tree (which it clears first). Fails, leaving the
    // wrapper Uninitialized and every later call without effect, without a tree or a root title.
    TKvsTreeView(bool &Success, QTreeWidget *Tree, const TKvsTreeViewSettings &Settings,
                 QObject *parent = nullptr);
    ~TKvsTreeView() override;

    // ---- Record helpers ----
    static void Clear(bool &Success, TKvsTreeNode &Node);
    static void Clear(bool &Success, TKvsTreeViewSettings &Settings);
    static void Clone(bool &Success, TKvsTreeNode &Destination, const TKvsTreeCategory &Source);
    static void Clone(bool &Success, TKvsTreeNode &Destination, const QTreeWidgetItem *Source);
    static void Clone(bool &Success, QTreeWidgetItem *Destination, const TKvsTreeNode &Source);
    static void Clone(bool &Success, QTreeWidgetItem *Destination, const TKvsTreeViewSettings &Source);
    static void Clone(bool &Success, QTreeWidgetItem *Destination, const QTreeWidgetItem *Source);

    // The pictures that ImageIndex and SelectedIndex name, kept with the tree control so that a
    // rebuilt wrapper finds them; existing nodes are refreshed.
    static void setImageList(QTreeWidget *tree, const QList<QIcon> &images);

    // ---- Object operations ----
    QTreeWidgetItem *AddChild(bool &Success, const TKvsTreeNode &Child);
    QTreeWidgetItem *AddChild(bool &Success, const TKvsTreeNode &Child, QTreeWidgetItem *Parent);
    QTreeWidgetItem *AddChildBeneathLastAdded(bool &Success, const TKvsTreeNode &Child);
    void DeleteCurrent(bool &Success);
    void FindFirst(bool &Success, const void *Data, TKvsTreeNode &Node);
    int GetCategory(bool &Success, const QTreeWidgetItem *Node, bool MustBeChild) const;
    void GetFirst(bool &Success, TKvsTreeNode &Node);
    void GetNext(bool &Success, TKvsTreeNode &Node);
    void Selected(bool &Success, TKvsTreeNode &Node) const;
    void UpdateCurrent(bool &Success, const TKvsTreeNode &Changes);
    void UpdateRoot(bool &Success, const TKvsTreeViewSettings &Changes);

    // The tree's event rules; the wrapper calls them from the tree's own events, and they may be
    // called directly. Sender and Source are the tree or its viewport; X and Y are viewport
    // coordinates.
    void Collapsing(bool &Success, const QObject *Sender, const QTreeWidgetItem *Node,
                    bool &AllowCollapse) const;
    void MouseDown(bool &Success, const QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                   int X, int Y);
    void DragOver(bool &Success, const QObject *Sender, const QObject *Source, int X, int Y,
                  bool &Accept) const;
    // Success tells that the node moved.
    void DragDrop(bool &Success, const QObject *Sender, const QObject *Source, int X, int Y);

    [[nodiscard]] TKvsClassState ClassState() const { return m_bcsClassState; }
    // The absolute index of the node being dragged; 0 while no drag is in progress.
    [[nodiscard]] int DragIndex() const { return m_intDragIndex; }
    [[nodiscard]] QTreeWidgetItem *CurrentChild() const { return m_nodCurrentChild; }
    [[nodiscard]] QTreeWidgetItem *CategoryNode(int category) const;

signals:
    // A user's drop moved a node (and selected it).
    void nodeDropped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool isInitialized() const { return m_bcsClassState == TKvsClassState::Initialized; }
    [[nodiscard]] bool isThisTree(const QObject *object) const;
    [[nodiscard]] bool isCategoryNode(const QTreeWidgetItem *item) const;
    [[nodiscard]] int absoluteIndexOf(const QTreeWidgetItem *item) const;
    [[nodiscard]] QTreeWidgetItem *itemAtAbsoluteIndex(int index) const;
    [[nodiscard]] QTreeWidgetItem *itemAt(int x, int y) const;
    void describe(const QTreeWidgetItem *item, TKvsTreeNode &node) const;
    void becomeCurrent(bool &Success, QTreeWidgetItem *item, TKvsTreeNode &Node);
    void deleteNode(QTreeWidgetItem *item);
    void onItemCollapsed(QTreeWidgetItem *item);
    [[nodiscard]] const QObject *dragSource(const QDropEvent *event) const;

    TKvsClassState m_bcsClassState = TKvsClassState::Uninitialized;
    QList<QTreeWidgetItem *> m_nodCategories;
    QTreeWidgetItem *m_nodCurrentChild = nullptr;
    QTreeWidgetItem *m_nodLastAddedChild = nullptr;
    QTreeWidget *m_tvwTree = nullptr;
    // Between the mouse press and the drop: the dragged node's absolute index (the root is 0,
    // and only deeper nodes are dragged, so 0 means no drag).
    int m_intDragIndex = 0;
};
