/*
 * Exercises TKvsTreeView, a wrapper that builds a project tree in a QTreeWidget: one root item,
 * one item per category beneath it, and system nodes added under their category, each carrying a
 * data pointer. Every call reports success through its leading bool& argument, and the tests
 * preset that flag to the opposite of the expected value so an untouched flag is caught. GetFirst,
 * GetNext and FindFirst set a current child, which UpdateCurrent and DeleteCurrent act on. A left
 * press on a child records a drag index that DragOver and DragDrop consult. Drops are tested both
 * as direct DragDrop calls and as Qt drag events replayed on the viewport.
 */
#include <array>

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsTreeView.h"

namespace {

using testsupport::PrintTo;

std::string str(const QString &text)
{
    // Comparing std::string lets gtest print both texts on a mismatch.
    return text.toStdString();
}

TKvsTreeViewSettings threeCategories()
{
    // Category indices are positions in Categories: 0 Fan Systems, 1 Pump Systems, 2 Cooling Tower
    // Systems. The root uses image 0, and image 1 when selected.
    TKvsTreeViewSettings settings;
    settings.Title = QStringLiteral("Project: <No Name>");
    settings.ImageIndex = 0;
    settings.SelectedIndex = 1;
    settings.Categories = {{2, 2, QStringLiteral("Fan Systems")},
                           {2, 2, QStringLiteral("Pump Systems")},
                           {2, 2, QStringLiteral("Cooling Tower Systems")}};
    return settings;
}

TKvsTreeNode node(int category, const QString &title, void *data)
{
    TKvsTreeNode n;
    n.Category = category;
    n.Title = title;
    n.Data = data;
    // Children use image 4 in both states; the image-list test expects that picture on a child.
    n.ImageIndex = 4;
    n.SelectedIndex = 4;
    return n;
}

// A shown tree with the root, three categories and the systems A, B, C (fans) and D (pump).
// Absolute indices: 0 root, 1 Fan Systems, 2 A, 3 B, 4 C, 5 Pump Systems, 6 D, 7 Cooling Tower Systems.
class ProjectTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.setHeaderHidden(true);
        // The size leaves room for all eight rows, so visualItemRect gives a real point for each
        // item.
        m_tree.resize(300, 400);
        bool ok = false;
        // The wrapper is built on m_tree, which is declared before m_view and so outlives it when
        // the fixture is torn down.
        m_view = std::make_unique<TKvsTreeView>(ok, &m_tree, threeCategories());
        ASSERT_TRUE(ok);
        for (int i = 0; i < 4; ++i) {
            const QString title = QString(QChar(u'A' + i));
            // A, B and C go under Fan Systems (0), and D under Pump Systems (1). Each node's data
            // is the address of its m_systems slot, which FindFirst later looks for.
            m_nodes[i] = m_view->AddChild(ok, node(i < 3 ? 0 : 1, title, &m_systems[i]));
            ASSERT_TRUE(ok) << i;
        }
        // Building expands only the root. Expanding all makes every child visible, so it can be
        // pressed and dropped on.
        m_tree.expandAll();
        m_tree.show();
        // Mouse events need an exposed window to land on the items.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree));
    }

    QStringList titlesOf(int category) const
    {
        QStringList titles;
        // A category is found as the root's child at its index, so this lists the titles beneath
        // category 0, 1 or 2 in their order.
        const QTreeWidgetItem *parent = m_tree.topLevelItem(0)->child(category);
        for (int i = 0; i < parent->childCount(); ++i) {
            titles.append(parent->child(i)->text(0));
        }
        return titles;
    }

    QPoint pointOf(const QTreeWidgetItem *item) const { return m_tree.visualItemRect(item).center(); }

    // A press without a release, which is what starts a drag of a child in the wrapper.
    void press(const QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(m_tree.viewport(), button, Qt::NoModifier, pointOf(item));
    }

    void dropDirectly(const QTreeWidgetItem *onto, bool &moved)
    {
        const QPoint p = pointOf(onto);
        // Calls DragDrop directly, with the tree as both target and source; no Qt drag events are
        // involved.
        m_view->DragDrop(moved, &m_tree, &m_tree, p.x(), p.y());
    }

    QTreeWidgetItem *root() const { return m_tree.topLevelItem(0); }
    QTreeWidgetItem *category(int i) const { return root()->child(i); }

    // Only the addresses of these ints matter: they are the nodes' data.
    std::array<int, 4> m_systems{};
    std::array<QTreeWidgetItem *, 4> m_nodes{};
    QTreeWidget m_tree;
    std::unique_ptr<TKvsTreeView> m_view;
};

// ---- Building ----

TEST_F(ProjectTree, BuildsTheRootAndTheCategoriesWithTheRootSelectedAndExpanded)
{
    bool ok = false;
    QTreeWidget tree;
    // A separate, unshown tree, so the state right after building is seen without the fixture's
    // added nodes and expandAll.
    const TKvsTreeView view(ok, &tree, threeCategories());
    ASSERT_TRUE(ok);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    const QTreeWidgetItem *top = tree.topLevelItem(0);
    EXPECT_EQ(str(top->text(0)), "Project: <No Name>");
    QStringList categories;
    for (int i = 0; i < top->childCount(); ++i) {
        categories.append(top->child(i)->text(0));
        EXPECT_FALSE(top->child(i)->isExpanded()) << i; // only the root is expanded
    }
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Fan Systems"), QStringLiteral("Pump Systems"),
                                       QStringLiteral("Cooling Tower Systems")}));
    EXPECT_TRUE(top->isExpanded());
    TKvsTreeNode selected;
    view.Selected(ok, selected);
    ASSERT_TRUE(ok);
    // A Category of -1 marks the root; the record also carries the root's title and images.
    EXPECT_EQ(selected.Category, -1);
    EXPECT_EQ(str(selected.Title), "Project: <No Name>");
    EXPECT_EQ(selected.ImageIndex, 0);
    EXPECT_EQ(selected.SelectedIndex, 1);
}

void expectEveryCallFails(TKvsTreeView &view, const TKvsTreeViewSettings &settings)
{
    int data = 0;
    // success is preset to true before each call, so a call that forgets to report failure is
    // caught.
    bool success = true;
    EXPECT_EQ(view.AddChild(success, node(0, QStringLiteral("A"), &data)), nullptr);
    EXPECT_FALSE(success);
    TKvsTreeNode found;
    success = true;
    view.GetFirst(success, found);
    EXPECT_FALSE(success);
    success = true;
    view.Selected(success, found);
    EXPECT_FALSE(success);
    success = true;
    view.UpdateRoot(success, settings);
    EXPECT_FALSE(success);
}

TEST(ProjectTreeRefused, WithoutATitleOrATreeNothingIsBuiltAndEveryCallFails)
{
    struct Row
    {
        const char *name;
        bool withTree;
        const char *title;
    };
    const Row rows[] = {{"EmptyTitle", true, ""}, {"NoTree", false, "Project"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTreeWidget tree;
        // An item already in the tree must survive a refused build untouched, neither cleared nor
        // joined by a root.
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("left alone"))));
        TKvsTreeViewSettings settings = threeCategories();
        settings.Title = QString::fromLatin1(row.title);
        bool ok = true;
        TKvsTreeView view(ok, row.withTree ? &tree : nullptr, settings);
        EXPECT_FALSE(ok);
        EXPECT_EQ(view.ClassState(), TKvsClassState::Uninitialized);
        EXPECT_EQ(tree.topLevelItemCount(), 1);
        EXPECT_EQ(str(tree.topLevelItem(0)->text(0)), "left alone");
        expectEveryCallFails(view, settings);
    }
}

TEST(ProjectTreeRefused, CategoryWithoutATitleStopsTheBuilding)
{
    QTreeWidget tree;
    TKvsTreeViewSettings settings = threeCategories();
    // A single category without a title refuses the whole tree, not just that category.
    settings.Categories[1].Title.clear();
    bool ok = true;
    TKvsTreeView view(ok, &tree, settings);
    EXPECT_FALSE(ok);
    EXPECT_EQ(view.ClassState(), TKvsClassState::Uninitialized);
    expectEveryCallFails(view, settings);
}

// ---- Records ----

TEST(ProjectTreeRecords, ClearGivesTheClearedValuesAndCloneCopiesOnlyItsFields)
{
    int data = 0;
    bool ok = false;
    // The fields in order are Category, Data, ImageIndex, Selected, SelectedIndex and Title, all
    // set to non-cleared values so that every reset is visible.
    TKvsTreeNode n{3, &data, 7, true, 8, QStringLiteral("x")};
    TKvsTreeView::Clear(ok, n);
    EXPECT_TRUE(ok);
    EXPECT_EQ(n.Category, -1);
    EXPECT_EQ(n.Data, nullptr);
    EXPECT_EQ(n.ImageIndex, -1);
    EXPECT_FALSE(n.Selected);
    EXPECT_EQ(n.SelectedIndex, -1);
    EXPECT_TRUE(n.Title.isEmpty());

    TKvsTreeViewSettings s = threeCategories();
    TKvsTreeView::Clear(ok, s);
    EXPECT_TRUE(s.Categories.isEmpty());
    EXPECT_EQ(s.ImageIndex, -1);
    EXPECT_EQ(s.SelectedIndex, -1);
    EXPECT_TRUE(s.Title.isEmpty());

    // From a category: images and title only; Category, Data and Selected keep their values.
    TKvsTreeNode target{2, &data, 0, true, 0, QStringLiteral("old")};
    // The category's three values are the image index, the selected image index and the title.
    TKvsTreeView::Clone(ok, target, TKvsTreeCategory{5, 6, QStringLiteral("Pump Systems")});
    EXPECT_EQ(target.Category, 2);
    EXPECT_EQ(target.Data, &data);
    EXPECT_TRUE(target.Selected);
    EXPECT_EQ(target.ImageIndex, 5);
    EXPECT_EQ(target.SelectedIndex, 6);
    EXPECT_EQ(str(target.Title), "Pump Systems");

    // Cloning from or to a null item fails instead of touching the record.
    TKvsTreeView::Clone(ok, target, static_cast<const QTreeWidgetItem *>(nullptr));
    EXPECT_FALSE(ok);
    TKvsTreeView::Clone(ok, static_cast<QTreeWidgetItem *>(nullptr), target);
    EXPECT_FALSE(ok);
}

// ---- Adding ----

TEST_F(ProjectTree, AddChildGoesUnderItsCategoryOrNowhere)
{
    struct Row
    {
        const char *name;
        int category;
        const char *title;
        bool expected;
    };
    // With three categories only 0 to 2 are valid, so -1 and 3 are refused, and an empty title is
    // refused in any category.
    const Row rows[] = {
        {"CoolingTower", 2, "E", true},
        {"NoCategory", -1, "F", false},
        {"PastTheCategories", 3, "G", false},
        {"EmptyTitle", 0, "", false},
    };
    int data = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = !row.expected;
        QTreeWidgetItem *added =
            m_view->AddChild(ok, node(row.category, QString::fromLatin1(row.title), &data));
        EXPECT_EQ(ok, row.expected);
        EXPECT_EQ(added != nullptr, row.expected);
    }
    // Only E landed: refused adds leave the fan and pump lists as SetUp made them.
    EXPECT_EQ(titlesOf(0), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(titlesOf(1), QStringList{QStringLiteral("D")});
    EXPECT_EQ(titlesOf(2), QStringList{QStringLiteral("E")});
}

TEST_F(ProjectTree, ChildBeneathTheLastAddedIsSkippedByTheIteration)
{
    bool ok = false;
    int data = 0;
    // The last node added in SetUp is D, so the detail goes beneath D rather than beneath Pump
    // Systems.
    QTreeWidgetItem *detail =
        m_view->AddChildBeneathLastAdded(ok, node(1, QStringLiteral("D detail"), &data));
    ASSERT_TRUE(ok);
    EXPECT_EQ(detail->parent(), m_nodes[3]);

    QStringList visited;
    TKvsTreeNode n;
    // The loop runs while ok stays true. It walks category by category and visits only direct
    // children of categories, so the grandchild D detail never appears.
    for (m_view->GetFirst(ok, n); ok; m_view->GetNext(ok, n)) {
        visited.append(n.Title + QLatin1Char('/') + QString::number(n.Category));
    }
    EXPECT_EQ(visited, (QStringList{QStringLiteral("A/0"), QStringLiteral("B/0"), QStringLiteral("C/0"),
                                    QStringLiteral("D/1")}));
    EXPECT_EQ(m_view->CurrentChild(), nullptr); // the end of the iteration leaves no current child
}

TEST(ProjectTreeAdding, RightAfterBuildingTheLastCategoryIsTheLastAdded)
{
    // The categories are added like any child, so the last one built is the last added node; a
    // tree without categories has none, and adding beneath it fails.
    struct Row
    {
        const char *name;
        int categoryCount;
        bool added;
        const char *parentTitle;
    };
    const Row rows[] = {{"ThreeCategories", 3, true, "Cooling Tower Systems"},
                        {"OneCategory", 1, true, "Fan Systems"},
                        {"NoCategories", 0, false, ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTreeWidget tree;
        TKvsTreeViewSettings settings = threeCategories();
        // mid(0, n) keeps the first n categories; with 0 the tree has a root but nothing was added
        // after it.
        settings.Categories = settings.Categories.mid(0, row.categoryCount);
        bool ok = false;
        TKvsTreeView view(ok, &tree, settings);
        ASSERT_TRUE(ok);
        int data = 0;
        const QTreeWidgetItem *added = view.AddChildBeneathLastAdded(ok, node(0, QStringLiteral("A"), &data));
        EXPECT_EQ(ok, row.added);
        ASSERT_EQ(added != nullptr, row.added);
        if (added != nullptr) {
            EXPECT_EQ(str(added->parent()->text(0)), row.parentTitle);
            EXPECT_EQ(added->parent()->parent(), tree.topLevelItem(0));
        }
    }
}

// ---- Iterating and finding ----

TEST(ProjectTreeIteration, FirstSkipsEmptyCategoriesAndFailsWithoutChildren)
{
    QTreeWidget tree;
    bool ok = false;
    TKvsTreeView view(ok, &tree, threeCategories());
    TKvsTreeNode n;
    // A tree with only categories has no child to start from.
    view.GetFirst(ok, n);
    EXPECT_FALSE(ok);
    int data = 0;
    (void)view.AddChild(ok, node(2, QStringLiteral("Tower 1"), &data));
    // Categories 0 and 1 are empty, so the first child found is the one under category 2.
    view.GetFirst(ok, n);
    ASSERT_TRUE(ok);
    EXPECT_EQ(str(n.Title), "Tower 1");
    EXPECT_EQ(n.Category, 2);
    EXPECT_EQ(n.Data, &data);
    EXPECT_EQ(n.ImageIndex, 4);
}

TEST_F(ProjectTree, FindFirstMakesTheNodeOfTheDataCurrent)
{
    struct Row
    {
        const char *name;
        const void *data;
        bool found;
        const char *title;
    };
    // An address no node holds as data.
    const int stranger = 0;
    const Row rows[] = {
        {"Pump", &m_systems[3], true, "D"},
        {"Fan", &m_systems[1], true, "B"},
        {"Unknown", &stranger, false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = false;
        TKvsTreeNode n;
        // A miss also clears the current child, so a later UpdateCurrent or DeleteCurrent cannot
        // act on the node found before.
        m_view->FindFirst(ok, row.data, n);
        EXPECT_EQ(ok, row.found);
        if (row.found) {
            EXPECT_EQ(str(n.Title), row.title);
            EXPECT_EQ(str(m_view->CurrentChild()->text(0)), row.title);
        } else {
            EXPECT_EQ(m_view->CurrentChild(), nullptr);
        }
    }
}

TEST_F(ProjectTree, CategoryOfANode)
{
    struct Row
    {
        const char *name;
        QTreeWidgetItem *item;
        bool mustBeChild;
        int expected;
        bool success;
    };
    // The third argument requires a child. A category item is refused as a child but gives its own
    // index otherwise; the root and null always fail with -1.
    const Row rows[] = {
        {"Child", m_nodes[3], true, 1, true},
        {"CategoryAsChild", category(2), true, -1, false},
        {"CategoryItself", category(2), false, 2, true},
        {"Root", root(), false, -1, false},
        {"None", nullptr, false, -1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = !row.success;
        EXPECT_EQ(m_view->GetCategory(ok, row.item, row.mustBeChild), row.expected);
        EXPECT_EQ(ok, row.success);
    }
}

TEST(ProjectTreeWithoutCategories, CategoryIsNoneAndFailsOnlyForChildren)
{
    QTreeWidget tree;
    TKvsTreeViewSettings settings;
    settings.Title = QStringLiteral("Project");
    bool ok = false;
    const TKvsTreeView view(ok, &tree, settings);
    ASSERT_TRUE(ok);
    // Without categories the root still answers -1 with success, unless a child is required.
    EXPECT_EQ(view.GetCategory(ok, tree.topLevelItem(0), false), -1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(view.GetCategory(ok, tree.topLevelItem(0), true), -1);
    EXPECT_FALSE(ok);
}

// ---- Selection ----

TEST_F(ProjectTree, SelectedDescribesWhatTheUserClicked)
{
    struct Row
    {
        const char *name;
        QTreeWidgetItem *item;
        int category;
        const char *title;
    };
    // A category's record carries its own index as Category; the root's carries -1.
    const Row rows[] = {
        {"Child", m_nodes[1], 0, "B"},
        {"Category", category(1), 1, "Pump Systems"},
        {"Root", root(), -1, "Project: <No Name>"},
    };
    QSignalSpy userSelections(&m_tree, &QTreeWidget::itemSelectionChanged);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(row.item));
        bool ok = false;
        TKvsTreeNode n;
        m_view->Selected(ok, n);
        ASSERT_TRUE(ok);
        EXPECT_EQ(n.Category, row.category);
        EXPECT_EQ(str(n.Title), row.title);
        EXPECT_TRUE(n.Selected);
    }
    EXPECT_EQ(userSelections.count(), 3); // each click is the user's change

    // With nothing selected, Selected fails rather than describing some other item.
    m_tree.clearSelection();
    bool ok = true;
    TKvsTreeNode n;
    m_view->Selected(ok, n);
    EXPECT_FALSE(ok);
}

TEST_F(ProjectTree, SelectionWrittenByTheWrapperIsSilent)
{
    QSignalSpy selections(&m_tree, &QTreeWidget::itemSelectionChanged);
    QSignalSpy currents(&m_tree, &QTreeWidget::currentItemChanged);
    bool ok = false;
    TKvsTreeNode n;
    m_view->FindFirst(ok, &m_systems[2], n);
    n.Selected = true;
    // Setting Selected and writing the record back selects A's item while the tree's selection
    // signals stay silent, as both spies show.
    m_view->UpdateCurrent(ok, n);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(m_nodes[2]->isSelected());
    EXPECT_EQ(selections.count() + currents.count(), 0);
}

// ---- Updating and deleting ----

TEST_F(ProjectTree, UpdateCurrentRewritesInPlaceOrMovesToTheEndOfTheNewCategory)
{
    struct Row
    {
        const char *name;
        int newCategory;
        const char *newTitle;
        bool success;
        QStringList fans;
        QStringList pumps;
    };
    // Keeping the category rewrites the item in place; a new category moves it to the end of that
    // category's list.
    const Row rows[] = {
        {"SameCategoryKeepsThePlace", 0, "A2", true, {"A2", "B", "C"}, {"D"}},
        {"NewCategoryGoesLast", 1, "A2", true, {"B", "C"}, {"D", "A2"}},
        // A refused move loses nothing: the node stays as it was.
        {"UnknownCategoryRefused", 5, "A2", false, {"A", "B", "C"}, {"D"}},
        {"EmptyTitleInNewCategoryRefused", 1, "", false, {"A", "B", "C"}, {"D"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp(); // a fresh tree per row
        bool ok = false;
        TKvsTreeNode n;
        m_view->FindFirst(ok, &m_systems[0], n);
        ASSERT_TRUE(ok);
        // The record from FindFirst is edited and written back, so Data still points at A's
        // system.
        n.Category = row.newCategory;
        n.Title = QString::fromLatin1(row.newTitle);
        m_view->UpdateCurrent(ok, n);
        EXPECT_EQ(ok, row.success);
        EXPECT_EQ(titlesOf(0), row.fans);
        EXPECT_EQ(titlesOf(1), row.pumps);
        if (row.success) {
            EXPECT_EQ(str(m_view->CurrentChild()->text(0)), "A2");
            // The data pointer is stored on the item under Qt::UserRole as a quintptr and survives
            // the move.
            EXPECT_EQ(m_view->CurrentChild()->data(0, Qt::UserRole).value<quintptr>(),
                      reinterpret_cast<quintptr>(&m_systems[0]));
        }
    }
}

TEST_F(ProjectTree, DeleteCurrentRemovesTheNodeAndForgetsItAsLastAdded)
{
    bool ok = false;
    TKvsTreeNode n;
    m_view->FindFirst(ok, &m_systems[3], n); // D, the last added
    // D is both the current child and the last added node.
    m_view->DeleteCurrent(ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(titlesOf(1).isEmpty());
    EXPECT_EQ(m_view->CurrentChild(), nullptr);
    int data = 0;
    // Adding beneath the last added fails once that node is deleted, instead of reaching a removed
    // item.
    EXPECT_EQ(m_view->AddChildBeneathLastAdded(ok, node(1, QStringLiteral("x"), &data)), nullptr);
    EXPECT_FALSE(ok);
    m_view->DeleteCurrent(ok); // no current child any more
    EXPECT_FALSE(ok);
}

TEST_F(ProjectTree, UpdateRootRenamesTheProject)
{
    // Only the title differs from the settings the tree was built with.
    TKvsTreeViewSettings changes = threeCategories();
    changes.Title = QStringLiteral("Plant North");
    bool ok = false;
    m_view->UpdateRoot(ok, changes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(str(root()->text(0)), "Plant North");
    // The root is renamed in place; no second top-level item appears.
    EXPECT_EQ(m_tree.topLevelItemCount(), 1);
}

TEST_F(ProjectTree, ImagesNameThePicturesOfTheImageList)
{
    QList<QIcon> images;
    // The five colours are images 0 to 4.
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(colour);
        images.append(QIcon(pixmap));
    }
    TKvsTreeView::setImageList(&m_tree, images);
    // A child's image 4 is the magenta picture; the root shows 0 (red) normally.
    EXPECT_EQ(m_nodes[0]->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::magenta));
    // The root's image 0 (red) shows in the Normal state and its selected image 1 (green) in the
    // Selected state.
    EXPECT_EQ(root()->icon(0).pixmap(16, 16, QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(root()->icon(0).pixmap(16, 16, QIcon::Selected).toImage().pixelColor(8, 8), QColor(Qt::green));
}

// ---- Collapsing ----

TEST_F(ProjectTree, RootNeverCollapsesButACategoryDoes)
{
    struct Row
    {
        const char *name;
        QTreeWidgetItem *item;
        bool expandedAfter;
    };
    // The root must stay expanded whichever way a collapse is asked for, while a category
    // collapses.
    const Row rows[] = {{"Root", root(), true}, {"Category", category(0), false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.item->isExpanded());
        // Making the item current lets the Left key act on it.
        m_tree.setCurrentItem(row.item);
        QTest::keyClick(&m_tree, Qt::Key_Left); // the keyboard's collapse
        EXPECT_EQ(row.item->isExpanded(), row.expandedAfter);
        m_tree.collapseItem(row.item); // and the code's
        EXPECT_EQ(row.item->isExpanded(), row.expandedAfter);
    }
}

// ---- Dragging ----

TEST_F(ProjectTree, OnlyALeftPressOnAChildStartsADrag)
{
    struct Row
    {
        const char *name;
        int item; // -1 root, -2 category 0, else a child
        Qt::MouseButton button;
        int expectedDragIndex;
    };
    // DragIndex is the pressed child's absolute index in the fixture's numbering, and 0 means no
    // drag. Presses on the root or a category, or with the right button, start none.
    const Row rows[] = {
        {"LeftOnRoot", -1, Qt::LeftButton, 0},
        {"LeftOnCategory", -2, Qt::LeftButton, 0},
        {"RightOnChild", 1, Qt::RightButton, 0},
        {"LeftOnB", 1, Qt::LeftButton, 3}, // 0 root, 1 Fan Systems, 2 A, 3 B
        {"LeftOnD", 3, Qt::LeftButton, 6}, // 4 C, 5 Pump Systems, 6 D
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QTreeWidgetItem *item = row.item == -1   ? root()
                                      : row.item == -2 ? category(0)
                                                       : m_nodes[row.item];
        press(item, row.button);
        EXPECT_EQ(m_view->DragIndex(), row.expectedDragIndex);
        // Releasing without moving ends the drag, so each row starts from no drag.
        QTest::mouseRelease(m_tree.viewport(), row.button, Qt::NoModifier, pointOf(item));
        EXPECT_EQ(m_view->DragIndex(), 0); // released without dragging
    }
}

TEST_F(ProjectTree, DragIsAcceptedOnlyAmongTheDraggedNodesSiblings)
{
    QTreeWidget otherTree;
    struct Row
    {
        const char *name;
        bool pressFirst;
        QTreeWidgetItem *over;
        const QObject *source;
        bool accept;
    };
    // Only A's siblings under Fan Systems, A itself included, accept the drag. Another category's
    // child, a category, the root, no press at all, and a source other than this tree are all
    // refused.
    const Row rows[] = {
        {"Sibling", true, m_nodes[2], &m_tree, true},
        {"Itself", true, m_nodes[0], &m_tree, true},
        {"OtherCategorysChild", true, m_nodes[3], &m_tree, false},
        {"Category", true, category(0), &m_tree, false},
        {"Root", true, root(), &m_tree, false},
        {"NoDragInProgress", false, m_nodes[2], &m_tree, false},
        {"FromAnotherControl", true, m_nodes[2], &otherTree, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.pressFirst) {
            press(m_nodes[0]);
        }
        bool ok = false;
        // Preset to the opposite of the expected value, so a DragOver that never writes accept
        // fails.
        bool accept = !row.accept;
        const QPoint p = pointOf(row.over);
        m_view->DragOver(ok, &m_tree, row.source, p.x(), p.y(), accept);
        EXPECT_EQ(accept, row.accept);
        // Each row ends the drag it started before the next row presses again.
        QTest::mouseRelease(m_tree.viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(m_nodes[0]));
    }
}

struct DropCase
{
    const char *name;
    // dragged and onto index m_nodes; fans is the expected order under Fan Systems afterwards.
    int dragged; // 0 A, 1 B, 2 C, 3 D
    int onto;
    bool moved;
    QStringList fans;
};

class ProjectTreeDrop : public ProjectTree, public ::testing::WithParamInterface<DropCase>
{
};

// Moving down puts the node after the target, moving up before it; nothing else changes.
TEST_P(ProjectTreeDrop, TakesTheTargetsPlace)
{
    const DropCase &c = GetParam();
    press(m_nodes[c.dragged]);
    // Preset to the opposite, so DragDrop must write moved in every case.
    bool moved = !c.moved;
    dropDirectly(m_nodes[c.onto], moved);
    EXPECT_EQ(moved, c.moved) << c.name;
    EXPECT_EQ(titlesOf(0), c.fans) << c.name;
    EXPECT_EQ(titlesOf(1), QStringList{QStringLiteral("D")}) << c.name;
    // The drag ends with the drop whether or not anything moved.
    EXPECT_EQ(m_view->DragIndex(), 0);
    if (c.moved) {
        // The very node moved: its data, images and the wrapper's references stay valid, and it
        // is now the selected node.
        EXPECT_EQ(m_nodes[c.dragged]->data(0, Qt::UserRole).value<quintptr>(),
                  reinterpret_cast<quintptr>(&m_systems[c.dragged]));
        // The moved item becomes the selected one.
        EXPECT_TRUE(m_nodes[c.dragged]->isSelected());
    }
}

// A (0) onto C (2) moves down and lands after C: B, C, A. C onto A moves up and lands before A: C,
// A, B. Neighbours swap in either direction.
INSTANTIATE_TEST_SUITE_P(Table, ProjectTreeDrop,
                         ::testing::Values(DropCase{"FirstOntoThirdGoesLast", 0, 2, true, {"B", "C", "A"}},
                                           DropCase{"ThirdOntoFirstGoesFirst", 2, 0, true, {"C", "A", "B"}},
                                           DropCase{"FirstOntoSecondSwaps", 0, 1, true, {"B", "A", "C"}},
                                           DropCase{"SecondOntoFirstSwaps", 1, 0, true, {"B", "A", "C"}},
                                           DropCase{"OntoItselfChangesNothing", 1, 1, false, {"A", "B", "C"}},
                                           DropCase{
                                               "OntoAnotherCategoryRefused", 0, 3, false, {"A", "B", "C"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The offscreen platform runs no real drag: the events a drag delivers are replayed on the view.
class ProjectTreeDragEvents : public ProjectTree
{
protected:
    // Sends a drag-enter or drag-move over item; answers whether the view accepted it.
    bool dragOver(QEvent::Type type, const QTreeWidgetItem *item)
    {
        const QPoint p = pointOf(item);
        // An entered drag counts as accepted when the event is accepted.
        if (type == QEvent::DragEnter) {
            QDragEnterEvent enter(p, Qt::CopyAction | Qt::MoveAction, &m_mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(m_tree.viewport(), &enter);
            return enter.isAccepted();
        }
        QDragMoveEvent move(p, Qt::CopyAction | Qt::MoveAction, &m_mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_tree.viewport(), &move);
        // A move counts only when it is accepted and the view set a Copy action.
        return move.isAccepted() && move.dropAction() == Qt::CopyAction;
    }

    // Drops on item; answers the drop action the view reported back to the drag.
    Qt::DropAction drop(const QTreeWidgetItem *item)
    {
        QDropEvent event(QPointF(pointOf(item)), Qt::CopyAction | Qt::MoveAction, &m_mime, Qt::LeftButton,
                         Qt::NoModifier);
        // A Move is proposed, so the check after sending can see whether the view changed it.
        event.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(m_tree.viewport(), &event);
        return event.dropAction();
    }

    // The mime data stays empty; it is a member so it outlives every event that refers to it.
    QMimeData m_mime;
};

TEST_F(ProjectTreeDragEvents, UsersDropMovesTheNodeAndAnnouncesIt)
{
    QSignalSpy dropped(m_view.get(), &TKvsTreeView::nodeDropped);
    // The press on A starts the wrapper's drag; no real QDrag runs on this platform.
    press(m_nodes[0]);
    EXPECT_TRUE(dragOver(QEvent::DragEnter, m_nodes[0]));
    EXPECT_FALSE(dragOver(QEvent::DragMove, m_nodes[3])); // D is a pump
    // C is A's sibling under Fan Systems, so the move is accepted.
    EXPECT_TRUE(dragOver(QEvent::DragMove, m_nodes[2]));
    // Copy, never Move: after a Move the view would delete the dragged item itself.
    EXPECT_EQ(drop(m_nodes[2]), Qt::CopyAction);
    // A dropped on C moves down and goes after C.
    EXPECT_EQ(titlesOf(0), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(dropped.count(), 1);
}

TEST_F(ProjectTreeDragEvents, DropWithoutADragInProgressMovesNothing)
{
    struct Row
    {
        const char *name;
        const QTreeWidgetItem *pressed; // null: no press
        bool cancelDrag;                // the view's drag object goes away without a drop
    };
    // A press on a category starts no drag, and a cancelled drag must stop counting once the drag
    // object goes away.
    const Row rows[] = {{"NoPress", nullptr, false},
                        {"PressOnCategory", category(0), false},
                        {"CancelledDrag", m_nodes[0], true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new spy per row, so drops from an earlier row are not counted.
        QSignalSpy dropped(m_view.get(), &TKvsTreeView::nodeDropped);
        if (row.pressed != nullptr) {
            press(row.pressed);
        }
        if (row.cancelDrag) {
            delete new QObject(&m_tree); // as the view's drag object is deleted after a cancel
        }
        // Each of these cases must refuse the move over a sibling.
        EXPECT_FALSE(dragOver(QEvent::DragMove, m_nodes[2]));
        (void)drop(m_nodes[2]); // Qt delivers no drop after a refused move; were it to, nothing may move
        // The order stays A, B, C and no nodeDropped is sent.
        EXPECT_EQ(titlesOf(0), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        EXPECT_EQ(dropped.count(), 0);
    }
}

} // namespace
