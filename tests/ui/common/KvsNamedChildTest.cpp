#include <functional>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "KvsNamedChild.h"

namespace {

// A window whose names test findChild's order: the direct child "Dup" (a button) comes before the
// deeper "Dup" (a label), so the label is only found when a label is asked for.
struct Window
{
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    std::unique_ptr<QWidget> elsewhere = std::make_unique<QWidget>();
    QWidget *panel = nullptr;
    QLabel *deepDup = nullptr;
    QPushButton *dup = nullptr;
    QLineEdit *edit = nullptr;

    Window()
    {
        panel = new QWidget(root.get());
        panel->setObjectName(QStringLiteral("Panel"));
        deepDup = new QLabel(panel);
        deepDup->setObjectName(QStringLiteral("Dup"));
        dup = new QPushButton(root.get());
        dup->setObjectName(QStringLiteral("Dup"));
        edit = new QLineEdit(root.get());
        edit->setObjectName(QStringLiteral("Edit"));
    }
};

struct ChangeCase
{
    const char *name;
    std::function<void(Window &)> change;
};

const QStringList kNames{QStringLiteral("Panel"), QStringLiteral("Dup"),  QStringLiteral("Edit"),
                         QStringLiteral("Other"), QStringLiteral("Late"), QStringLiteral("Missing")};

// Every name with every type gives what findChild gives.
void expectSameAsFindChild(const Window &window)
{
    const QObject *root = window.root.get();
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(findNamedChild<QObject>(root, name), root->findChild<QObject *>(name));
        EXPECT_EQ(findNamedChild<QWidget>(root, name), root->findChild<QWidget *>(name));
        EXPECT_EQ(findNamedChild<QLabel>(root, name), root->findChild<QLabel *>(name));
        EXPECT_EQ(findNamedChild<QLineEdit>(root, name), root->findChild<QLineEdit *>(name));
        EXPECT_EQ(findNamedChild<QPushButton>(root, name), root->findChild<QPushButton *>(name));
    }
}

// After the index is made, the window changes; every answer must still be findChild's.
TEST(NamedChild, FindsWhatFindChildFindsAfterTheWindowChanges)
{
    const ChangeCase cases[] = {
        {"nothing changes", [](Window &) {}},
        {"the found control is deleted", [](Window &w) { delete w.edit; }},
        {"the found control is renamed",
         [](Window &w) { w.edit->setObjectName(QStringLiteral("Other")); }},
        {"the found control moves to another window", [](Window &w) { w.edit->setParent(w.elsewhere.get()); }},
        {"the container of a found control moves away", [](Window &w) { w.panel->setParent(w.elsewhere.get()); }},
        {"a control is added after the index",
         [](Window &w) {
             auto *late = new QLabel(w.panel);
             late->setObjectName(QStringLiteral("Late"));
         }},
        {"the first of two equal names is deleted", [](Window &w) { delete w.dup; }},
        {"another control takes a deleted control's name",
         [](Window &w) {
             delete w.edit;
             w.deepDup->setObjectName(QStringLiteral("Edit"));
         }},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        expectSameAsFindChild(window); // makes the index
        c.change(window);
        expectSameAsFindChild(window);
    }
}

TEST(NamedChild, NoRootOrNoName)
{
    Window window;
    EXPECT_EQ(findNamedChild<QWidget>(nullptr, QStringLiteral("Edit")), nullptr);
    // An empty name is any name, as for findChild.
    EXPECT_EQ(findNamedChild<QLineEdit>(window.root.get(), QString()), window.root->findChild<QLineEdit *>(QString()));
}

TEST(NamedChild, AWindowMadeWhereADeletedOneWasGetsItsOwnControls)
{
    // A new window often gets the address of one just deleted: what was known of the old one must
    // not answer for it.
    for (int i = 0; i < 20; ++i) {
        Window window;
        ASSERT_EQ(findNamedChild<QLineEdit>(window.root.get(), QStringLiteral("Edit")), window.edit);
        window.root.reset();
        auto fresh = std::make_unique<QWidget>();
        EXPECT_EQ(findNamedChild<QLineEdit>(fresh.get(), QStringLiteral("Edit")), nullptr);
        auto *edit = new QLineEdit(fresh.get());
        edit->setObjectName(QStringLiteral("Edit"));
        EXPECT_EQ(findNamedChild<QLineEdit>(fresh.get(), QStringLiteral("Edit")), edit);
    }
}

} // namespace
