/*
 * Exercises the KvsUiHelper routines with GoogleTest against real Qt widgets, from filter strings
 * and combo-box items up to key filters, number marks, label-like edits and the geometry helpers
 * that stretch, place, chain and flow controls. Most groups are table-driven: a case struct feeds
 * either a parameterized fixture through INSTANTIATE_TEST_SUITE_P or a local Row array looped
 * under SCOPED_TRACE, so a failure names its row. Each test builds its widgets on the stack, and
 * their parents delete the children made with new, so no test frees a widget itself. Tests that
 * change the default locale set the system locale back at their end.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "ShownToolTip.h"
#include "WindowTestSettings.h"

#include "KvsShared.h"
#include "KvsUiHelper.h"

namespace {

using testsupport::PrintTo;

// Lets expectations compare QString results with the plain C-string literals stored in the case
// tables.
std::string str(const QString &text)
{
    return text.toStdString();
}

// Creates a child owned by parent, so callers never delete the returned pointer. Such a child is
// not explicitly hidden, so isHidden() is false until a test calls setVisible(false) or hide(),
// even while the parent itself is never shown.
QWidget *childAt(QWidget *parent, QRect geometry)
{
    auto *child = new QWidget(parent);
    child->setGeometry(geometry);
    return child;
}

// ---- File-dialog filter ----

struct FilterCase
{
    // Suffix given to GoogleTest by the instantiation's name lambda; it must be unique within the
    // table and made only of letters, digits and underscores.
    const char *name;
    const char *description;
    QStringList extensions;
    // Whole text BuildFilterText must write: description, the patterns in parentheses, then the
    // patterns again, each part closed by a bar. It is empty when no extension is non-empty.
    const char *expected;
};

class FilterText : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterText, ListsTheNonEmptyExtensionsTwice)
{
    const FilterCase &c = GetParam();
    // Starts non-empty to show that BuildFilterText replaces its output argument instead of
    // appending to it.
    QString filter = QStringLiteral("left over from before");
    BuildFilterText(QString::fromLatin1(c.description), c.extensions, filter);
    EXPECT_EQ(str(filter), c.expected) << c.name;
}

// Traced cases: "Desc" with {"", "a", ""} keeps only "a" and gives "Desc (*.a)|*.a|". Without a
// description the text begins at the parenthesis. With no usable extension the result is empty,
// not a bare description.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterText,
    ::testing::Values(FilterCase{"TwoExtensions",
                                 "Energy Files",
                                 {QStringLiteral("VLMProj"), QStringLiteral("VLM")},
                                 "Energy Files (*.VLMProj;*.VLM)|*.VLMProj;*.VLM|"},
                      FilterCase{"NoDescription", "", {QStringLiteral("VLMProj")}, "(*.VLMProj)|*.VLMProj|"},
                      FilterCase{"EmptyExtensionsSkipped",
                                 "Desc",
                                 {QString(), QStringLiteral("a"), QString()},
                                 "Desc (*.a)|*.a|"},
                      FilterCase{"OnlyEmptyExtensions", "Desc", {QString(), QString()}, ""},
                      FilterCase{"NoExtensions", "Desc", {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct NameFilterCase
{
    const char *name;
    // A filter text in the bar-separated form BuildFilterText produces.
    const char *filterText;
    // One Qt name filter per description|patterns pair, in input order.
    QStringList expected;
};

class QtNameFilters : public ::testing::TestWithParam<NameFilterCase>
{
};

// Qt separates the patterns of one filter by blanks: "*.VLMProj;*.VLM" would match nothing.
TEST_P(QtNameFilters, SeparatePatternsByBlanks)
{
    const NameFilterCase &c = GetParam();
    // The expectations show that each pair keeps only its description part, with the semicolons
    // inside the parentheses turned into blanks. The pattern part after the bar is dropped. Two
    // pairs give two entries, and empty text gives an empty list.
    EXPECT_EQ(nameFiltersFromFilterText(QString::fromLatin1(c.filterText)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QtNameFilters,
    ::testing::Values(
        NameFilterCase{"TwoExtensions",
                       "Energy Files (*.VLMProj;*.VLM)|*.VLMProj;*.VLM|",
                       {QStringLiteral("Energy Files (*.VLMProj *.VLM)")}},
        NameFilterCase{"NoDescription", "(*.VLMProj)|*.VLMProj|", {QStringLiteral("(*.VLMProj)")}},
        NameFilterCase{
            "TwoFilters", "A (*.a)|*.a|B (*.b)|*.b|", {QStringLiteral("A (*.a)"), QStringLiteral("B (*.b)")}},
        NameFilterCase{"Empty", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Combo boxes ----

class ComboItems : public ::testing::Test
{
protected:
    // Builds the shared combo through ComboAddItem, which pairs each text with an int object. The
    // -1 call and the null-combo call test the helper's refusals and add nothing. That leaves four
    // items, with object 1 held twice so the search tests can check that the first match wins.
    void SetUp() override
    {
        ComboAddItem(&m_combo, QStringLiteral("Fan"), 0);
        ComboAddItem(&m_combo, QStringLiteral("None"), -1); // -1 is "no object": not added
        ComboAddItem(&m_combo, QStringLiteral("Pump"), 1);
        ComboAddItem(&m_combo, QStringLiteral("Cooling Tower"), 2);
        ComboAddItem(&m_combo, QStringLiteral("Pump again"), 1);
        ComboAddItem(nullptr, QStringLiteral("ignored"), 5);
        // Items: 0 Fan/0, 1 Pump/1, 2 Cooling Tower/2, 3 Pump again/1.
    }
    // Parentless combo on the fixture. GoogleTest builds a fresh fixture for each test, so
    // selections made by one test never reach another.
    QComboBox m_combo;
};

TEST_F(ComboItems, ReadByIndex)
{
    struct Row
    {
        int index;
        bool valid;
        int objectAt;    // 0 for an invalid index
        int objectOrDef; // default 99 for an invalid index
        const char *text;
    };
    // Index 3 reads the second item that holds object 1. Index 4 is one past the last of four
    // items and -1 lies before the first, so both take the invalid columns: ComboObjectAt gives 0,
    // ComboObjectAtDef gives the 99 passed in, and ComboTextAt gives the passed default.
    const Row rows[] = {
        {0, true, 0, 0, "Fan"},
        {3, true, 1, 1, "Pump again"},
        {4, false, 0, 99, "default"},
        {-1, false, 0, 99, "default"},
    };
    // Assert, not expect: if SetUp produced a different number of items, every row below would
    // test the wrong thing.
    ASSERT_EQ(m_combo.count(), 4);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(ComboIndexValid(&m_combo, row.index), row.valid);
        EXPECT_EQ(ComboObjectAt(&m_combo, row.index), row.objectAt);
        EXPECT_EQ(ComboObjectAtDef(&m_combo, row.index, 99), row.objectOrDef);
        // Seeded with "stale" to prove ComboTextAt always writes its out argument, the default
        // included.
        QString text = QStringLiteral("stale");
        ComboTextAt(&m_combo, row.index, QStringLiteral("default"), text);
        EXPECT_EQ(str(text), row.text);
    }
}

TEST_F(ComboItems, FindByObject)
{
    struct Row
    {
        int obj;
        int index;
        const char *text;
    };
    // Object 1 is held by indexes 1 and 3, and the search answers 1. An unknown object gives index
    // -1 and the default text.
    const Row rows[] = {
        {2, 2, "Cooling Tower"},
        {1, 1, "Pump"}, // the first of two items holding 1
        {7, -1, "default"},
        {-1, -1, "default"}, // -1 is never searched for
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.obj);
        EXPECT_EQ(ComboIndexOfObject(&m_combo, row.obj), row.index);
        // Starts empty. The default rows show the helper writes the fallback when no item holds
        // the object.
        QString text;
        ComboTextOfObject(&m_combo, row.obj, QStringLiteral("default"), text);
        EXPECT_EQ(str(text), row.text);
    }
}

TEST_F(ComboItems, ItemWhoseObjectIsMinusOneAnswersTheDefault)
{
    // Plain addItem can still put -1 into a combo as item data. The readers then treat that item
    // like an item with no object.
    m_combo.addItem(QStringLiteral("raw"), -1); // index 4, put there without the helper
    // Index 4 is valid, yet 42 comes back because the item's object is -1.
    EXPECT_EQ(ComboObjectAtDef(&m_combo, 4, 42), 42);
    m_combo.setCurrentIndex(4);
    // Both the item's data and the default are -1 here, so only -1 can be the right answer.
    EXPECT_EQ(ComboSelectedObject(&m_combo, -1), -1);
    EXPECT_EQ(ComboIndexOfObject(&m_combo, -1), -1);
}

TEST_F(ComboItems, SelectedObjectWithAndWithoutSelection)
{
    // Current index -1 means nothing is selected, so the passed default -1 comes back. Index 2
    // holds object 2.
    m_combo.setCurrentIndex(-1);
    EXPECT_EQ(ComboSelectedObject(&m_combo, -1), -1);
    m_combo.setCurrentIndex(2);
    EXPECT_EQ(ComboSelectedObject(&m_combo, -1), 2);
}

TEST_F(ComboItems, SelectByIndexAndObject)
{
    struct Row
    {
        const char *name;
        bool byObject;
        int value;
        bool expectedResult;
        int expectedIndex;
    };
    // A failed select leaves the current index alone. Each row resets it to 0 first, so an
    // expected index of 0 after a false result shows that nothing moved. Object 1 selects index 1,
    // its first holder, not index 3.
    const Row rows[] = {
        {"ValidIndex", false, 2, true, 2},      {"IndexPastTheEnd", false, 4, false, 0},
        {"NegativeIndex", false, -1, false, 0}, {"KnownObject", true, 1, true, 1},
        {"UnknownObject", true, 9, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Reset per row so each row starts from the same selection and a failing row is not hidden
        // by the previous one.
        m_combo.setCurrentIndex(0);
        const bool result =
            row.byObject ? ComboSelectObject(&m_combo, row.value) : ComboSelectIndex(&m_combo, row.value);
        EXPECT_EQ(result, row.expectedResult);
        EXPECT_EQ(m_combo.currentIndex(), row.expectedIndex);
    }
}

TEST_F(ComboItems, RenamingAnItemKeepsTheSelection)
{
    m_combo.setCurrentIndex(2);
    // Renames by object, not by index. Object 2 sits at index 2, which is also the current item.
    ComboSetTextOfObject(&m_combo, 2, QStringLiteral("Tower"));
    // Unknown object 9 and out-of-range index 7 must be ignored without touching any item.
    ComboSetTextOfObject(&m_combo, 9, QStringLiteral("nowhere"));
    ComboSetTextAt(&m_combo, 7, QStringLiteral("nowhere"));
    EXPECT_EQ(str(m_combo.itemText(2)), "Tower");
    // Changing the current item's text must neither move nor clear the selection.
    EXPECT_EQ(m_combo.currentIndex(), 2);
    const QStringList texts = {m_combo.itemText(0), m_combo.itemText(1), m_combo.itemText(3)};
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Fan"), QStringLiteral("Pump"), QStringLiteral("Pump again")}));
}

TEST_F(ComboItems, SelectionByCodeDoesNotLookLikeTheUsersChange)
{
    // QComboBox emits activated only for user interaction, not for changes made in code. The spy
    // therefore checks that ComboSelectObject behaves like a change made in code.
    QSignalSpy activated(&m_combo, &QComboBox::activated);
    m_combo.setCurrentIndex(0);
    ASSERT_TRUE(ComboSelectObject(&m_combo, 2));
    EXPECT_EQ(activated.count(), 0);
    // The user steps one item down with the keyboard: that is a user change.
    QTest::keyClick(&m_combo, Qt::Key_Down);
    // The key moved from index 2, where ComboSelectObject left the combo, to 3, so that call
    // really changed the current item.
    EXPECT_EQ(m_combo.currentIndex(), 3);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 3);
}

// Every helper accepts a null combo. Readers answer their neutral value (the default text, false,
// 0, the passed default, -1), and writers and selectors return without effect.
TEST(ComboNull, EveryRoutineAnswersItsNeutralResult)
{
    // Seeded so the expectation proves the null-combo path still writes the default text.
    QString text = QStringLiteral("stale");
    ComboTextAt(nullptr, 0, QStringLiteral("d"), text);
    EXPECT_EQ(str(text), "d");
    EXPECT_FALSE(ComboIndexValid(nullptr, 0));
    EXPECT_EQ(ComboObjectAt(nullptr, 0), 0);
    EXPECT_EQ(ComboObjectAtDef(nullptr, 0, 5), 5);
    EXPECT_EQ(ComboSelectedObject(nullptr, -1), -1);
    EXPECT_EQ(ComboIndexOfObject(nullptr, 1), -1);
    EXPECT_FALSE(ComboSelectIndex(nullptr, 0));
    EXPECT_FALSE(ComboSelectObject(nullptr, 1));
    ComboSetTextOfObject(nullptr, 1, QStringLiteral("x"));
    SelectIndexInAllCombos(nullptr, true, 0);
}

TEST(SelectInAllCombos, ReachesNestedCombosOnlyWhenRecursing)
{
    struct Row
    {
        const char *name;
        bool recurse;
        int index;
        int expectedDirect;
        int expectedNested;
        int expectedShort; // a combo with a single item
    };
    // Every row starts the two three-item combos at index 2 and the one-item combo at 0. Without
    // recursion only the direct child changes. Index 1 names no item of the short combo, so that
    // combo keeps 0. Index -1 changes no combo at all, so both three-item combos stay at 2.
    const Row rows[] = {
        {"DirectOnly", false, 1, 1, 2, 0},
        {"Recursive", true, 1, 1, 1, 0}, // index 1 names no item of the short combo: unchanged
        {"IndexZero", true, 0, 0, 0, 0},
        {"NegativeIndex", true, -1, 2, 2, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh form per row so one row's selection cannot leak into the next.
        QWidget form;
        auto *direct = new QComboBox(&form);
        auto *panel = new QWidget(&form);
        auto *nested = new QComboBox(panel);
        auto *shortCombo = new QComboBox(panel);
        for (QComboBox *combo : {direct, nested}) {
            combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            combo->setCurrentIndex(2);
        }
        // Adding the first item to an empty combo makes it current, so shortCombo starts at index
        // 0.
        shortCombo->addItem(QStringLiteral("only"));
        SelectIndexInAllCombos(&form, row.recurse, row.index);
        EXPECT_EQ(direct->currentIndex(), row.expectedDirect);
        EXPECT_EQ(nested->currentIndex(), row.expectedNested);
        EXPECT_EQ(shortCombo->currentIndex(), row.expectedShort);
    }
}

// ---- Tab pages ----

struct PageCase
{
    const char *name;
    QList<int> hidden; // tabs hidden among pages 0..4
    int start;
    // Selects the helper under test. selectIndex is read only for Select.
    enum Op { Next, Prev, Select } op;
    int selectIndex;
    // Current tab after the call. A value equal to start means the helper left the widget as it
    // was.
    int expectedIndex;
    bool expectedResult; // only for Select
};

class VisiblePages : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(VisiblePages, StepOverHiddenTabs)
{
    const PageCase &c = GetParam();
    QTabWidget tabs;
    for (int i = 0; i < 5; ++i) {
        tabs.addTab(new QWidget, QStringLiteral("Step %1").arg(i + 1));
    }
    // Set before any tab is hidden. No row hides its own start tab, so hiding leaves the current
    // index at start.
    tabs.setCurrentIndex(c.start);
    for (int i : c.hidden) {
        tabs.setTabVisible(i, false);
    }
    // Created after setup, so only a change made by the helper is counted.
    QSignalSpy changed(&tabs, &QTabWidget::currentChanged);
    bool result = false;
    switch (c.op) {
    case PageCase::Next:
        SelectNextVisiblePage(&tabs);
        break;
    case PageCase::Prev:
        SelectPrevVisiblePage(&tabs);
        break;
    case PageCase::Select:
        result = SelectVisiblePage(&tabs, c.selectIndex);
        EXPECT_EQ(result, c.expectedResult) << c.name;
        break;
    }
    EXPECT_EQ(tabs.currentIndex(), c.expectedIndex) << c.name;
    // The active page is written only when it changes.
    EXPECT_EQ(changed.count(), c.expectedIndex == c.start ? 0 : 1) << c.name;
}

// Traces: from 1 with tabs 2 and 3 hidden, Next lands on 4. From 3 with tabs 1 and 2 hidden, Prev
// lands on 0. When no visible tab lies in the step's direction the current tab stays and no signal
// fires. SelectActive answers true without a signal because the index already holds.
INSTANTIATE_TEST_SUITE_P(
    Table, VisiblePages,
    ::testing::Values(PageCase{"NextToNeighbour", {}, 1, PageCase::Next, 0, 2, false},
                      PageCase{"NextSkipsHidden", {2, 3}, 1, PageCase::Next, 0, 4, false},
                      PageCase{"NextOnLastStays", {}, 4, PageCase::Next, 0, 4, false},
                      PageCase{"NextWithLaterTabsHiddenStays", {3, 4}, 2, PageCase::Next, 0, 2, false},
                      PageCase{"PrevSkipsHidden", {1, 2}, 3, PageCase::Prev, 0, 0, false},
                      PageCase{"PrevOnFirstStays", {}, 0, PageCase::Prev, 0, 0, false},
                      PageCase{"PrevWithEarlierTabsHiddenStays", {0, 1}, 2, PageCase::Prev, 0, 2, false},
                      PageCase{"SelectVisible", {}, 0, PageCase::Select, 3, 3, true},
                      PageCase{"SelectActive", {}, 3, PageCase::Select, 3, 3, true},
                      PageCase{"SelectHidden", {3}, 0, PageCase::Select, 3, 0, false},
                      PageCase{"SelectPastTheEnd", {}, 0, PageCase::Select, 5, 0, false},
                      PageCase{"SelectNegative", {}, 0, PageCase::Select, -1, 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VisiblePagesKeyboard, ContinueAndGoBackButtonsNeverLandOnAHiddenStep)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *tabs = new QTabWidget;
    for (int i = 0; i < 5; ++i) {
        tabs->addTab(new QWidget, QStringLiteral("Step %1").arg(i + 1));
    }
    tabs->setTabVisible(1, false);
    tabs->setTabVisible(3, false);
    auto *goBack = new QPushButton(QStringLiteral("Go Back"));
    auto *next = new QPushButton(QStringLiteral("Continue"));
    layout->addWidget(tabs);
    layout->addWidget(goBack);
    layout->addWidget(next);
    // The buttons drive the helpers as Continue and Go Back steps would. Passing tabs as the
    // context object drops each connection if tabs is destroyed first.
    QObject::connect(next, &QPushButton::clicked, tabs, [tabs] { SelectNextVisiblePage(tabs); });
    QObject::connect(goBack, &QPushButton::clicked, tabs, [tabs] { SelectPrevVisiblePage(tabs); });
    form.show();
    // Key clicks go to real widgets, so the form must be on screen first. qWaitForWindowExposed
    // returns false if the window never appears, which stops the test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Space presses the focused button; visible steps are 0, 2 and 4.
    QList<int> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(next, Qt::Key_Space);
        visited.append(tabs->currentIndex());
    }
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(goBack, Qt::Key_Space);
        visited.append(tabs->currentIndex());
    }
    // Continue goes 0 to 2 to 4, then stays at 4 because no visible step follows. Go Back goes 4
    // to 2 to 0, then stays at 0.
    EXPECT_EQ(visited, (QList<int>{2, 4, 4, 2, 0, 0}));
}

// ---- Key filters ----

struct KeyCase
{
    const char *name;
    // One UTF-16 code unit. Values above 255 probe the byte range of the set.
    char16_t key;
    // Read as UTF-8 by the test, then turned into a key set by keySetOf.
    const char *set;
    bool rejectResult;    // RejectKeyInSet
    bool allowOnlyResult; // AllowOnlyKeyInSet
};

class KeyInSet : public ::testing::TestWithParam<KeyCase>
{
};

// Both helpers answer whether the key is in the set. RejectKeyInSet clears the key to QChar(0)
// when it is in the set. AllowOnlyKeyInSet clears it when it is not. A caller therefore sees a
// dropped key as a null character.
TEST_P(KeyInSet, DropsTheKeyByClearingIt)
{
    const KeyCase &c = GetParam();
    const TKvsByteSet keys = keySetOf(QString::fromUtf8(c.set));
    QChar rejected(c.key);
    EXPECT_EQ(RejectKeyInSet(rejected, keys), c.rejectResult) << c.name;
    EXPECT_EQ(rejected, c.rejectResult ? QChar(0) : QChar(c.key)) << c.name;
    QChar allowed(c.key);
    EXPECT_EQ(AllowOnlyKeyInSet(allowed, keys), c.allowOnlyResult) << c.name;
    EXPECT_EQ(allowed, c.allowOnlyResult ? QChar(c.key) : QChar(0)) << c.name;
}

// Backspace is checked like any other character: when it is listed, it counts as in the set.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyInSet,
    ::testing::Values(KeyCase{"InSet", u'=', "=[]", true, true},
                      KeyCase{"NotInSet", u'a', "=[]", false, false},
                      KeyCase{"BackspaceInSet", u'\b', "\b0123456789", true, true},
                      // Above 255 never counts as in a set, even when its low byte would.
                      KeyCase{"EuroSignAbove255", u'\u20ac', "\xc2\xac", false, false},
                      KeyCase{"Latin1InSet", u'\u00a0', "\xc2\xa0", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct FilteredEditCase
{
    const char *name;
    // Reject refuses the listed keys. AllowOnly accepts nothing else.
    KeyFilterMode mode;
    // Read as Latin-1, so each char is one key.
    const char *keys;
    // -1 sets no length limit. A positive value caps how long the user may make the text.
    int maxLength;
    const char *initial; // set by the program
    const char *typed;   // typed key by key
    const char *pasted;  // then pasted at the end (empty: nothing)
    // Edit text after program text, typing and paste, in that order.
    const char *expected;
};

class FilteredEdit : public ::testing::TestWithParam<FilteredEditCase>
{
protected:
    // The C locale fixes the separators to "." and ",", so the expected texts do not depend on the
    // machine's locale. TearDown sets the system locale back for later tests.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(FilteredEdit, RefusesFilteredTextTypedOrPasted)
{
    const FilteredEditCase &c = GetParam();
    QLineEdit edit;
    installKeyFilter(&edit, c.mode, keySetOf(QString::fromLatin1(c.keys)), c.maxLength);
    // Set after the filter is installed. The ProgramText rows show that text set by the program is
    // not filtered or cut.
    edit.setText(QString::fromLatin1(c.initial));
    // Moves the cursor to the end without selecting, so typing and pasting append instead of
    // replacing.
    edit.end(false);
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    // An empty pasted string means the row pastes nothing and leaves the clipboard untouched.
    if (*c.pasted != '\0') {
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(str(edit.text()), c.expected) << c.name;
}

// The text edits refuse the project file's syntax characters; the numeric edits allow only digits,
// the minus sign and the two separators (here those of the C locale).
INSTANTIATE_TEST_SUITE_P(
    Table, FilteredEdit,
    ::testing::Values(FilteredEditCase{"NameTypedDropsSyntax", KeyFilterMode::Reject, "=[]", -1, "",
                                       "Plant=A[1]", "", "PlantA1"},
                      // A paste keeps what typing it would have kept.
                      FilteredEditCase{"NamePasteDropsSyntax", KeyFilterMode::Reject, "=[]", -1, "Plant", "",
                                       "[x]=y", "Plantxy"},
                      FilteredEditCase{"NamePasteCleanAccepted", KeyFilterMode::Reject, "=[]", -1, "Plant",
                                       "", " North", "Plant North"},
                      FilteredEditCase{"NumberTypedDropsLetters", KeyFilterMode::AllowOnly, "-0123456789.,",
                                       -1, "", "-12a.5e", "", "-12.5"},
                      FilteredEditCase{"NumberPasteWithExponentRefused", KeyFilterMode::AllowOnly,
                                       "-0123456789.,", -1, "7", "", "1e5", "7"},
                      FilteredEditCase{"NumberPasteGroupedAccepted", KeyFilterMode::AllowOnly,
                                       "-0123456789.,", -1, "", "", "1,000.5", "1,000.5"},
                      FilteredEditCase{"MaxLengthStopsTyping", KeyFilterMode::AllowOnly, "-0123456789.,", 7,
                                       "", "12345678", "", "1234567"},
                      FilteredEditCase{"MaxLengthRefusesLongPaste", KeyFilterMode::AllowOnly, "-0123456789.,",
                                       7, "12", "", "345678", "12"},
                      // Text the program sets is never cut, however long; the user may not add to it.
                      FilteredEditCase{"ProgramTextKeptWhole", KeyFilterMode::AllowOnly, "-0123456789.,", 7,
                                       "1,000.00", "", "", "1,000.00"},
                      FilteredEditCase{"TooLongProgramTextRefusesGrowth", KeyFilterMode::AllowOnly,
                                       "-0123456789.,", 7, "1,000.00", "5", "", "1,000.00"},
                      FilteredEditCase{"TooLongProgramTextRefusesLetters", KeyFilterMode::AllowOnly,
                                       "-0123456789.,", 7, "1,000.00", "x", "x", "1,000.00"},
                      // A name read from an old file may hold a "=": it stays, but the user adds none.
                      FilteredEditCase{"ProgramSyntaxStaysButNoMoreIsAdded", KeyFilterMode::Reject, "=[]", -1,
                                       "a=b", "=c[", "]", "a=bc"}),
    [](const auto &info) { return std::string(info.param.name); });

// The 8-character program text exceeds the cap of 7, yet Backspace must still work. It removes the
// last character and leaves "1,000.0", which is 7 characters long.
TEST(FilteredEditLength, TooLongProgramTextCanStillBeShortened)
{
    QLineEdit edit;
    installKeyFilter(&edit, KeyFilterMode::AllowOnly, keySetOf(QStringLiteral("-0123456789.,")), 7);
    edit.setText(QStringLiteral("1,000.00"));
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(str(edit.text()), "1,000.0");
}

TEST(FilteredEditUnbound, ValidatorWithoutAnEditRefusesEveryBreach)
{
    // With a null edit there is no program text to excuse a breach. Any text that holds a refused
    // key or has more than 4 characters is Invalid, and empty text is Acceptable.
    const KvsKeyFilterValidator validator(KeyFilterMode::Reject, keySetOf(QStringLiteral("=[]")), 4, nullptr);
    struct Row
    {
        const char *text;
        QValidator::State expected;
    };
    const Row rows[] = {{"ab", QValidator::Acceptable},
                        {"a=b", QValidator::Invalid},
                        {"abcde", QValidator::Invalid}, // 5 > 4
                        {"", QValidator::Acceptable}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        QString text = QString::fromLatin1(row.text);
        // validate takes the cursor position by reference, so a local int is passed.
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), row.expected);
    }
}

TEST(FilteredEditInstall, ReplacesTheEarlierFilter)
{
    QLineEdit edit;
    installKeyFilter(&edit, KeyFilterMode::AllowOnly, keySetOf(QStringLiteral("0123456789")), -1);
    // The second install replaces the digits-only filter. With only "=" refused, "a" now passes
    // and the text ends as "a1". If both filters applied, "a" would be dropped as well.
    installKeyFilter(&edit, KeyFilterMode::Reject, keySetOf(QStringLiteral("=")), -1);
    QTest::keyClicks(&edit, QStringLiteral("a=1"));
    EXPECT_EQ(str(edit.text()), "a1");
    // A null edit gets no filter, and null is returned.
    EXPECT_EQ(installKeyFilter(nullptr, KeyFilterMode::Reject, TKvsByteSet(), -1), nullptr);
}

// ---- Number edits ----

// Records the text of every key press that reaches it.
class KeyRecorder final : public QObject
{
public:
    // Keeps a reference to the caller's list, which must outlive the recorder.
    explicit KeyRecorder(QStringList &texts) : m_texts(texts) {}

protected:
    // Returns false for every event, so recording never changes what the edit receives.
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            m_texts.append(static_cast<QKeyEvent *>(event)->text());
        }
        return false;
    }

private:
    QStringList &m_texts;
};

// A number edit filtered to the locale's keys and taking typed marks in the locale's form: the
// text it shows for what was typed key by key, and what that text reads as.
TEST(TypedNumberMarks, BecomeTheLocalesOwnMarks)
{
    struct Case
    {
        const char *name;
        // Set as the default locale for the row, which drives both the allowed keys and the mark
        // translation.
        QLocale locale;
        QString typed;
        // Edit text after the keys, with each typed mark turned into the locale's own mark where
        // that locale uses one.
        QString shown;
        double reads; // NaN: no number, the edit's last value stays
    };
    const double noNumber = std::numeric_limits<double>::quiet_NaN();
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Each locale has a grouping row and a misplaced row. In "12 5" or "12'5" the group mark
    // stands where none may stand, so TextToDouble answers its NaN default.
    const Case cases[] = {
        {"FrenchPoint", french, QStringLiteral("12.5"), QStringLiteral("12,5"), 12.5},
        // A keyboard's blank is the narrow no-break space French groups with, where it may stand.
        {"FrenchBlankGroups", french, QStringLiteral("1 234,5"), QStringLiteral("1\u202F234,5"), 1234.5},
        {"FrenchBlankMisplaced", french, QStringLiteral("12 5"), QStringLiteral("12\u202F5"), noNumber},
        {"SwedishBlankGroups", swedish, QStringLiteral("1 234.5"), QStringLiteral("1\u00A0234,5"), 1234.5},
        {"SwissComma", swiss, QStringLiteral("12,5"), QStringLiteral("12.5"), 12.5},
        // The apostrophe key types the Swiss group mark U+2019.
        {"SwissApostropheGroups", swiss, QStringLiteral("1'234,5"), QStringLiteral("1\u2019234.5"), 1234.5},
        {"SwissApostropheMisplaced", swiss, QStringLiteral("12'5"), QStringLiteral("12\u20195"), noNumber},
        // Where "." or "," groups, it stays a group mark: in the wrong place the text is no number.
        {"GermanGrouped", german, QStringLiteral("1.234,5"), QStringLiteral("1.234,5"), 1234.5},
        {"GermanPointMisplaced", german, QStringLiteral("12.5"), QStringLiteral("12.5"), noNumber},
        {"EnglishGrouped", english, QStringLiteral("1,234.5"), QStringLiteral("1,234.5"), 1234.5},
        {"EnglishCommaMisplaced", english, QStringLiteral("12,5"), QStringLiteral("12,5"), noNumber},
        // An apostrophe or blank groups nothing in English: kept as typed, the text is no number
        // (dropped, "12'5" would read 125).
        {"EnglishApostropheKept", english, QStringLiteral("12'5"), QStringLiteral("12'5"), noNumber},
        {"EnglishBlankKept", english, QStringLiteral("1 234"), QStringLiteral("1 234"), noNumber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before the edit is built and the filter made, so numberEditKeys and the
        // translation both see this row's locale.
        uitest::useLocale(c.locale);
        QLineEdit edit;
        // The filter is installed before the translation.
        installKeyFilter(&edit, KeyFilterMode::AllowOnly, numberEditKeys(true));
        takeTypedNumberMarks(&edit);
        takeTypedNumberMarks(&edit); // once is enough: a second call changes nothing
        // Events are sent directly with key code 0 and only a text, so the edit can tell which
        // mark was typed only from the event's text.
        for (const QChar ch : c.typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&edit, &press);
        }
        EXPECT_EQ(str(edit.text()), str(c.shown));
        // Reads with kNumberLocale and NaN as the value for text that is no number. NaN never
        // equals itself, hence the isnan branch below.
        const double reads = TextToDouble(edit.text(), kNumberLocale, noNumber);
        if (std::isnan(c.reads)) {
            EXPECT_TRUE(std::isnan(reads)) << reads;
        } else {
            EXPECT_EQ(reads, c.reads);
        }
    }
    // Failed EXPECT checks do not return early, so this restore runs after every row.
    uitest::useSystemLocale();
}

// A key with Ctrl is a shortcut, not a mark to type: it reaches the edit as it was pressed.
TEST(TypedNumberMarks, LeaveShortcutsAlone)
{
    uitest::useLocale(QLocale(QLocale::French, QLocale::France));
    QLineEdit edit;
    QStringList seen;
    // Owned by the test, not by the edit. It is declared after the edit, so it is destroyed first.
    const auto recorder = std::make_unique<KeyRecorder>(seen);
    edit.installEventFilter(recorder.get());
    takeTypedNumberMarks(&edit); // sees the keys before the recorder
    QKeyEvent ctrlPoint(QEvent::KeyPress, Qt::Key_Period, Qt::ControlModifier, QStringLiteral("."));
    QApplication::sendEvent(&edit, &ctrlPoint);
    QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(&edit, &point);
    // Ctrl+. arrives unchanged as "." because it is a shortcut. The plain "." arrives as ",", the
    // French decimal mark.
    EXPECT_EQ(seen, QStringList({QStringLiteral("."), QStringLiteral(",")}));
    uitest::useSystemLocale();
}

// ---- Pasting nothing ----

// A clipboard without text, pasted over a selection, changes nothing; deleting the selection by
// key still works.
TEST(EmptyPaste, LeavesTheSelectedTextAndDeletingStillWorks)
{
    // Installs the application-wide handling this test depends on. The second call below checks
    // that a repeat does no harm.
    keepLineEditsOnEmptyPaste();
    keepLineEditsOnEmptyPaste(); // once per application
    // Four clipboards with no usable text: HTML only, an image only, no data, and an empty text.
    // Each entry is a factory because setMimeData takes ownership of the object it gets, so every
    // paste needs a new one.
    const std::function<QMimeData *()> clipboards[] = {
        [] {
            auto *m = new QMimeData;
            m->setHtml(QStringLiteral("<b>1</b>"));
            return m;
        },
        [] {
            auto *m = new QMimeData;
            m->setImageData(QImage(4, 4, QImage::Format_RGB32));
            return m;
        },
        [] { return new QMimeData; },
        [] {
            auto *m = new QMimeData;
            m->setText(QString());
            return m;
        },
    };
    // Two paste key combinations are tried against each clipboard.
    const QKeyCombination pastes[] = {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert};
    for (std::size_t i = 0; i < std::size(clipboards); ++i) {
        for (const QKeyCombination paste : pastes) {
            SCOPED_TRACE(testing::Message() << "clipboard " << i << ", key " << paste.toCombined());
            QLineEdit edit;
            edit.setText(QStringLiteral("ACME Mills"));
            edit.selectAll();
            // A new mime object per paste, because the clipboard owns and may delete the previous
            // one.
            QApplication::clipboard()->setMimeData(clipboards[i]());
            QTest::keyClick(&edit, paste.key(), paste.keyboardModifiers());
            EXPECT_EQ(str(edit.text()), "ACME Mills");
        }
    }
    QLineEdit edit;
    edit.setText(QStringLiteral("ACME Mills"));
    edit.selectAll();
    // Delete and Backspace must still clear a full selection, so the empty-paste handling has not
    // taken over ordinary editing keys.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QString());
    edit.setText(QStringLiteral("ACME Mills"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
    // Text on the clipboard still replaces the selection.
    edit.setText(QStringLiteral("ACME Mills"));
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Korvane"));
    // The paste is expected to replace the whole selection with "Korvane".
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("Korvane"));
}

// ---- Edits and pictures ----

TEST(EditAsLabel, TakesNoInputAndIsAppliedOnlyOnce)
{
    QWidget form;
    auto *edit = new QLineEdit(QStringLiteral("42"), &form);
    edit->setToolTip(QStringLiteral("hint"));
    form.show();
    // The form is shown so the mouse and key clicks below reach a mapped widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The first call converts the edit and answers true. The second finds it already read-only and
    // answers false.
    EXPECT_TRUE(MakeEditLookLikeLabel(edit));
    EXPECT_FALSE(MakeEditLookLikeLabel(edit));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(edit->hasFrame());
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    // The tooltip is cleared as part of the conversion.
    EXPECT_TRUE(edit->toolTip().isEmpty());
    // The disabled base color is set to the form's window color, so the edit shows the form's
    // background like a label.
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base),
              form.palette().color(QPalette::Window));
    QTest::keyClicks(edit, QStringLiteral("99"));
    // Neither keys nor a click may alter the text, since the edit is read-only, disabled and takes
    // no focus.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(str(edit->text()), "42");
}

TEST(EditAsLabel, AlreadyReadOnlyEditIsLeftAlone)
{
    QLineEdit edit;
    edit.setReadOnly(true);
    // A read-only edit counts as already converted. The call answers false and leaves the edit
    // enabled with its frame.
    EXPECT_FALSE(MakeEditLookLikeLabel(&edit));
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_TRUE(edit.hasFrame());
    EXPECT_FALSE(MakeEditLookLikeLabel(nullptr));
}

TEST(AllEditTexts, WritesTheDirectChildEditsOnly)
{
    QWidget panel;
    auto *first = new QLineEdit(QStringLiteral("a"), &panel);
    auto *second = new QLineEdit(QStringLiteral("b"), &panel);
    auto *inner = new QWidget(&panel);
    auto *nested = new QLineEdit(QStringLiteral("c"), inner);
    auto *combo = new QComboBox(&panel);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("d"));
    // Only direct QLineEdit children are written. The edit inside inner keeps "c", and the
    // editable combo's own line edit, a child of the combo and not of the panel, keeps "d".
    SetAllEditTexts(&panel, QString());
    // Null parent is accepted and does nothing.
    SetAllEditTexts(nullptr, QString());
    EXPECT_EQ(QStringList({first->text(), second->text(), nested->text(), combo->currentText()}),
              QStringList({QString(), QString(), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST(ImageFromList, ShowsTheListedPictureForAValidIndexOnly)
{
    QPixmap small(4, 4);
    small.fill(Qt::red);
    QPixmap large(8, 6);
    large.fill(Qt::blue);
    const QList<QPixmap> images{small, large};
    struct Row
    {
        int index;
        QSize expected; // the size of the picture shown afterwards (starting from small)
    };
    // Index 1 loads the 8x6 picture. Index 2 is past the two images and -1 lies before them, so
    // the label keeps its 4x4 start picture.
    const Row rows[] = {{1, QSize(8, 6)}, {2, QSize(4, 4)}, {-1, QSize(4, 4)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        QLabel label;
        label.setPixmap(small);
        LoadImageFromImageList(&label, images, row.index);
        EXPECT_EQ(label.pixmap().size(), row.expected);
    }
    // A null label is accepted and does nothing.
    LoadImageFromImageList(nullptr, images, 0);
}

// ---- Geometry ----

TEST(Edges, AreTheFarSideAndTheGap)
{
    QWidget parent;
    const QWidget *control = childAt(&parent, QRect(10, 20, 30, 40));
    EXPECT_EQ(ControlBottomEdge(control, 5), 65); // 20 + 40 + 5
    EXPECT_EQ(ControlRightEdge(control, 5), 45);  // 10 + 30 + 5
    // A negative gap pulls the edge back: 10 + 30 - 10 = 30.
    EXPECT_EQ(ControlRightEdge(control, -10), 30);
    // A null control answers 0 for both edges.
    EXPECT_EQ(ControlBottomEdge(nullptr, 5), 0);
    EXPECT_EQ(ControlRightEdge(nullptr, 5), 0);
}

TEST(FitHeight, TakesTheLowestVisibleChildPlusTheMargin)
{
    QWidget container;
    container.resize(100, 300);
    childAt(&container, QRect(0, 10, 50, 20));                     // bottom 30
    childAt(&container, QRect(0, 50, 50, 25));                     // bottom 75
    childAt(&container, QRect(0, 150, 50, 50))->setVisible(false); // hidden: bottom 200 ignored
    // The container gets the lowest bottom among its visible children plus the margin. The hidden
    // child's bottom of 200 would otherwise win.
    FitHeightToChildren(&container, 4);
    EXPECT_EQ(container.height(), 79); // 4 + 75
}

TEST(FitHeight, LeavesTheContainerWithoutAMeasurableChild)
{
    QWidget empty;
    empty.resize(100, 300);
    FitHeightToChildren(&empty, 4);
    QWidget flat;
    flat.resize(100, 300);
    childAt(&flat, QRect(0, 0, 50, 0)); // edge 0 is below 1
    FitHeightToChildren(&flat, 4);
    // Neither container changes. With no child, or with a lowest edge below 1, the helper keeps
    // the 300 set by resize.
    EXPECT_EQ(QList<int>({empty.height(), flat.height()}), QList<int>({300, 300}));
}

TEST(FitHeightAndMatch, FollowerGetsTheHeightAndIsShown)
{
    QWidget frame;
    QWidget container(&frame);
    container.resize(100, 300);
    childAt(&container, QRect(0, 10, 50, 30)); // bottom 40
    // The follower is a sibling of the container, so it is not one of the measured children.
    auto *follower = childAt(&frame, QRect(0, 0, 10, 10));
    follower->setVisible(false);
    // Fits the container, then gives the follower the same height and shows it, although it
    // started hidden.
    FitHeightAndMatch(&container, 6, follower);
    EXPECT_EQ(container.height(), 46); // 6 + 40
    EXPECT_EQ(follower->height(), 46);
    EXPECT_FALSE(follower->isHidden());
}

TEST(FitHeightAndMatch, FollowerInsideTheContainerIsNotMeasured)
{
    QWidget container;
    container.resize(100, 300);
    childAt(&container, QRect(0, 10, 50, 30)); // bottom 40
    // A full-size background inside the container. If it were measured, its bottom of 300 would
    // keep the container at 300.
    auto *background = childAt(&container, QRect(0, 0, 100, 300));
    FitHeightAndMatch(&container, 0, background);
    // 40 + margin 0: the follower is skipped when measuring.
    EXPECT_EQ(container.height(), 40);
    EXPECT_EQ(background->height(), 40);
}

struct StretchCase
{
    const char *name;
    int parentWidth;
    QRect control;
    int minimumWidth;
    // Gap kept between the control's far edge and the parent's edge.
    std::uint8_t margin;
    // Bit flags. kLayoutHideBelowMin is the only flag these rows use.
    std::uint8_t options;
    // Lets a row start with the control already hidden, to test that the stretch shows it again.
    bool startHidden;
    int expectedWidth;
    bool expectedHidden;
};

class StretchWidth : public ::testing::TestWithParam<StretchCase>
{
};

TEST_P(StretchWidth, FillsTheParentUpToTheMargin)
{
    const StretchCase &c = GetParam();
    QWidget parent;
    parent.resize(c.parentWidth, 100);
    QWidget *control = childAt(&parent, c.control);
    // Setting a minimum also grows a smaller current width to that minimum.
    control->setMinimumWidth(c.minimumWidth);
    control->setVisible(!c.startHidden);
    StretchWidthToParent(control, c.margin, c.options);
    EXPECT_EQ(control->width(), c.expectedWidth) << c.name;
    EXPECT_EQ(control->isHidden(), c.expectedHidden) << c.name;
}

// Width = parent width - max(left, 0) - margin, so 200 - 20 - 10 = 170. A result below 1 leaves
// the width alone. Below the minimum with kLayoutHideBelowMin the control is hidden, and exactly
// at the minimum it is shown again. With a minimum of 0 it never hides, so 40 - 20 - 10 = 10 is
// applied.
INSTANTIATE_TEST_SUITE_P(
    Table, StretchWidth,
    ::testing::Values(
        StretchCase{"Plain", 200, QRect(20, 0, 50, 10), 0, 10, 0, false, 170, false}, // 200-20-10
        StretchCase{"NegativeLeftCountsAsZero", 200, QRect(-5, 0, 50, 10), 0, 10, 0, false, 190,
                    false},                                                                  // 200-0-10
        StretchCase{"NoRoomLeavesIt", 25, QRect(20, 0, 50, 10), 0, 10, 0, false, 50, false}, // 25-20-10 < 1
        // 170 < 180: hidden; Qt keeps the minimum width as the old toolkit did.
        StretchCase{"BelowMinimumHides", 200, QRect(20, 0, 190, 10), 180, 10, kLayoutHideBelowMin, false, 180,
                    true},
        StretchCase{"BackToMinimumShows", 210, QRect(20, 0, 190, 10), 180, 10, kLayoutHideBelowMin, true, 180,
                    false}, // 210-20-10 = 180
        StretchCase{"BelowMinimumWithoutOptionStays", 200, QRect(20, 0, 190, 10), 180, 10, 0, false, 180,
                    false},
        StretchCase{"NoMinimumNeverHides", 40, QRect(20, 0, 50, 10), 0, 10, kLayoutHideBelowMin, false, 10,
                    false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StretchHeight, FillsTheParentDownToTheMargin)
{
    QWidget parent;
    parent.resize(100, 300);
    QWidget *control = childAt(&parent, QRect(0, 40, 10, 10));
    // The minimum of 112 lies between the two stretched heights, 252 and 102, so the second call
    // crosses it.
    control->setMinimumHeight(112);
    StretchHeightToParent(control, 8, kLayoutHideBelowMin);
    EXPECT_EQ(control->height(), 252); // 300 - 40 - 8
    EXPECT_FALSE(control->isHidden());
    // The parent shrinks and the same control is stretched again, to check the hide direction.
    parent.resize(100, 150);
    StretchHeightToParent(control, 8, kLayoutHideBelowMin);
    EXPECT_TRUE(control->isHidden()); // 150 - 40 - 8 = 102 < 112
}

TEST(StretchWidthSteps, HiddenBelowTheMinimumComesBackWhenThereIsRoomForIt)
{
    // A control at Left 20 with a margin of 10 and a minimum width of 180 in a parent whose
    // width changes step by step: W = parent width - 20 - 10.
    struct Step
    {
        int parentWidth;
        int expectedWidth;
        bool expectedHidden;
    };
    const Step steps[] = {
        {220, 190, false}, // 190 >= 180
        {200, 180, true},  // 170 < 180: hidden, and kept at its minimum width
        {210, 180, false}, // 180: back at the minimum, shown although the width stayed 180
        {200, 180, true},  // 170 again
        {240, 210, false}, // 210
        {210, 180, false}, // 180 from above: fits, stays shown
    };
    QWidget parent;
    QWidget *control = childAt(&parent, QRect(20, 0, 50, 10));
    control->setMinimumWidth(180);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.parentWidth);
        parent.resize(step.parentWidth, 100);
        // The same control goes through every step. At 210 it reappears although its width stays
        // 180, so the helper shows again a control it hid itself. The next test shows it does not
        // do so for a control hidden by others.
        StretchWidthToParent(control, 10, kLayoutHideBelowMin);
        EXPECT_EQ(control->width(), step.expectedWidth);
        EXPECT_EQ(control->isHidden(), step.expectedHidden);
    }
}

TEST(StretchWidthSteps, ControlHiddenElsewhereStaysHiddenWhileItsWidthHolds)
{
    // Hidden by its window (a switched-off feature), not for want of room: a stretch that
    // leaves the width at 180 (200 - 10 - 10) does not show it.
    QWidget parent;
    parent.resize(200, 100);
    QWidget *control = childAt(&parent, QRect(10, 0, 180, 10));
    control->setMinimumWidth(180);
    // Hidden by the test, not by the helper, before any stretch.
    control->hide();
    StretchWidthToParent(control, 10, kLayoutHideBelowMin);
    EXPECT_TRUE(control->isHidden());
}

struct PlaceCase
{
    const char *name;
    int referenceStart;
    // Width or height of the reference along the tested axis.
    int referenceExtent;
    bool referenceHidden;
    int controlStart;
    int controlExtent;
    // Placement flags: kLayoutAlwaysAfter, kLayoutTakeHiddenPlace or none.
    std::uint8_t options;
    // Expected x or y of the control on the tested axis.
    int expectedStart;
};

class PlaceBeside : public ::testing::TestWithParam<PlaceCase>
{
};

// The same rows hold for both directions: x/width horizontally, y/height vertically.
TEST_P(PlaceBeside, PutsTheControlAfterOrBeforeTheReference)
{
    const PlaceCase &c = GetParam();
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        QWidget parent;
        parent.resize(400, 400);
        // Maps start and extent onto the tested axis. The other axis is fixed at 7 with size 9, so
        // any move on it would show.
        auto geometry = [&](int start, int extent) {
            return horizontal ? QRect(start, 7, extent, 9) : QRect(7, start, 9, extent);
        };
        QWidget *reference = childAt(&parent, geometry(c.referenceStart, c.referenceExtent));
        // The reference is a child of an unshown parent, so this only sets the explicit hidden
        // flag the helpers test.
        reference->setVisible(!c.referenceHidden);
        QWidget *control = childAt(&parent, geometry(c.controlStart, c.controlExtent));
        if (horizontal) {
            PlaceBesideHorizontally(reference, control, 5, c.options);
        } else {
            PlaceBesideVertically(reference, control, 5, c.options);
        }
        EXPECT_EQ(horizontal ? control->x() : control->y(), c.expectedStart) << c.name;
        EXPECT_EQ(horizontal ? control->y() : control->x(), 7) << c.name; // the other axis stays
    }
}

// A control that starts before the reference goes before it: 100 - 20 - 5 = 75. Otherwise it goes
// after: 10 + 50 + 5 = 65. kLayoutAlwaysAfter forces the after side. kLayoutTakeHiddenPlace puts
// the control at a hidden reference's own start, 10, and has no effect while the reference is
// visible.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaceBeside,
    ::testing::Values(
        PlaceCase{"AfterReference", 10, 50, false, 100, 20, 0, 65},                // 10 + 50 + 5
        PlaceCase{"BeforeReference", 100, 50, false, 10, 20, 0, 75},               // 100 - 20 - 5
        PlaceCase{"AlwaysAfter", 100, 50, false, 10, 20, kLayoutAlwaysAfter, 155}, // 100 + 50 + 5
        PlaceCase{"TakesHiddenPlace", 10, 50, true, 100, 20, kLayoutTakeHiddenPlace, 10},
        PlaceCase{"HiddenWithoutOptionStillAfter", 10, 50, true, 100, 20, 0, 65},
        PlaceCase{"VisibleWithOptionGoesAfter", 10, 50, false, 100, 20, kLayoutTakeHiddenPlace, 65}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlaceBesideNull, DoesNothing)
{
    QWidget parent;
    QWidget *control = childAt(&parent, QRect(30, 30, 10, 10));
    // Null reference, then null control: neither call may move anything.
    PlaceBesideHorizontally(nullptr, control, 5, 0);
    PlaceBesideVertically(control, nullptr, 5, 0);
    EXPECT_EQ(control->pos(), QPoint(30, 30));
}

struct ChainCase
{
    const char *name;
    bool vertical;
    int hiddenIndex; // -1: none
    int nullIndex;   // -1: none; the element is replaced by null
    // Starts of all four controls, the nulled one included, read from the saved list.
    QList<int> expectedStarts;
};

class Chain : public ::testing::TestWithParam<ChainCase>
{
};

// Four controls of extents 30, 40, 50, 60 at starts 10, 0, 0, 0; gap 6, options 2 and 4.
TEST_P(Chain, ClosesUpFromTheFirstControl)
{
    const ChainCase &c = GetParam();
    QWidget parent;
    parent.resize(500, 500);
    QList<QWidget *> controls;
    const int extents[] = {30, 40, 50, 60};
    for (int i = 0; i < 4; ++i) {
        // Only the first control starts away from zero. Its start of 10 anchors the chain.
        const int start = i == 0 ? 10 : 0;
        controls.append(
            childAt(&parent, c.vertical ? QRect(0, start, 5, extents[i]) : QRect(start, 0, extents[i], 5)));
    }
    if (c.hiddenIndex >= 0) {
        controls[c.hiddenIndex]->setVisible(false);
    }
    // Copied before nulling, so the nulled control's start can still be read afterwards.
    const QList<QWidget *> all = controls;
    if (c.nullIndex >= 0) {
        controls[c.nullIndex] = nullptr;
    }
    // Always after, so the chain runs forward, and hidden controls give up their place to the next
    // one.
    const std::uint8_t options = kLayoutAlwaysAfter | kLayoutTakeHiddenPlace;
    if (c.vertical) {
        ChainVertically(controls, 6, options);
    } else {
        ChainHorizontally(controls, 6, options);
    }
    QList<int> starts;
    for (const QWidget *w : all) {
        starts.append(c.vertical ? w->y() : w->x());
    }
    EXPECT_EQ(starts, c.expectedStarts) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Chain,
    ::testing::Values(
        // 10; 10+30+6 = 46; 46+40+6 = 92; 92+50+6 = 148
        ChainCase{"Horizontal", false, -1, -1, {10, 46, 92, 148}},
        ChainCase{"Vertical", true, -1, -1, {10, 46, 92, 148}},
        // The hidden second control is placed at 46 and gives its place to the third: 46, then 46+50+6.
        ChainCase{"HiddenGivesUpItsPlace", false, 1, -1, {10, 46, 46, 102}},
        // A null third element stops the chain: the fourth keeps its start 0.
        ChainCase{"NullStopsTheChain", false, -1, 2, {10, 46, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FlowChainRows, WrapAtTheParentsWidth)
{
    QWidget parent;
    parent.resize(100, 200);
    QList<QWidget *> controls;
    for (int i = 0; i < 4; ++i) {
        // The first control at (6, 6) anchors the flow. The other three start at the origin, and
        // all three are moved.
        controls.append(childAt(&parent, QRect(i == 0 ? 6 : 0, i == 0 ? 6 : 0, 40, 20)));
    }
    // Both gaps are 6, so the order of the two gap arguments does not matter here.
    FlowChain(controls, 6, 6, kLayoutAlwaysAfter);
    QList<QPoint> positions;
    for (const QWidget *w : controls) {
        positions.append(w->pos());
    }
    // Second: 6+40+6 = 52, ends at 92 <= 100. Third: 52+40+6 = 98 would end at 138 > 100, so it
    // wraps to x = 6 below the second: 6+20+6 = 32. Fourth: beside the third at 52 on that row.
    EXPECT_EQ(positions, (QList<QPoint>{{6, 6}, {52, 6}, {6, 32}, {52, 32}}));
}

TEST(FlowChainRows, ControlsOfDifferentParentsAreNotPlaced)
{
    QWidget first;
    QWidget second;
    QWidget *reference = childAt(&first, QRect(6, 6, 40, 20));
    QWidget *control = childAt(&second, QRect(0, 0, 40, 20));
    // Reference and control have different parents, so their coordinates are not comparable and
    // the control stays put.
    FlowPlace(reference, control, 6, 6, 0);
    FlowPlace(&first, control, 6, 6, 0); // no parents at all
    EXPECT_EQ(control->pos(), QPoint(0, 0));
}

// ---- Work for the first show ----

TEST(RunWhenFirstShown, RunsOnceBeforeTheFirstPaintOrAtOnceWhenShown)
{
    QWidget hidden;
    int runs = 0;
    // Registered on a hidden widget, the work waits for the first show and runs during it. Later
    // hide and show pairs do not repeat it.
    RunWhenFirstShown(&hidden, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "not while hidden";
    hidden.show();
    EXPECT_EQ(runs, 1) << "the show runs it";
    hidden.hide();
    hidden.show();
    EXPECT_EQ(runs, 1) << "only the first show";

    QWidget shown;
    shown.show();
    // The widget is already shown, so the work runs during this call.
    RunWhenFirstShown(&shown, [&] { ++runs; });
    EXPECT_EQ(runs, 2) << "a shown widget runs it at once";

    // A null widget runs nothing.
    RunWhenFirstShown(nullptr, [&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

// ---- Tool tips ----

struct ToolTipCase
{
    const char *name;
    // The name to show. The cases cover short, long, blank-free and markup-looking text.
    QString text;
};

class PlainTextToolTip : public ::testing::TestWithParam<ToolTipCase>
{
};

// A name as long as a project file keeps, with or without blanks, is shown whole and as typed,
// within the screen's width: a word too long for a line breaks inside.
TEST_P(PlainTextToolTip, ShowsAnyNameWholeWithinTheScreen)
{
    const ToolTipCase &c = GetParam();
    // The text goes through plainTextToolTip before it reaches QToolTip.
    QToolTip::showText(QPoint(0, 0), plainTextToolTip(c.text));
    const QWidget *tip = nullptr;
    // The tip widget is found among the top-level widgets by its class name QTipLabel. The last
    // visible one is kept.
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            tip = widget;
        }
    }
    ASSERT_NE(tip, nullptr);
    // The text shown must equal the original name, so markup-like text comes back literally and
    // long names are not cut.
    EXPECT_EQ(str(testsupport::shownToolTip(QToolTip::text())), str(c.text));
    // Bounded by the available geometry of the tip's own screen, so a long name must wrap instead
    // of growing past it.
    const QRect screen = tip->screen()->availableGeometry();
    EXPECT_LE(tip->width(), screen.width());
    EXPECT_LE(tip->height(), screen.height());
    // Hidden so the next case starts without a tip on screen.
    QToolTip::hideText();
}

QString repeatedTo(const QString &pattern, qsizetype length)
{
    // Builds a string of exactly length code units by repeating the pattern and cutting the last
    // repeat short.
    QString text;
    while (text.size() < length) {
        text += pattern;
    }
    text.truncate(length);
    return text;
}

// NoBlanks has 1024 units and no blank, so a line can only break inside a word. Blanks has 1023
// units of blank-separated words plus a final "x", so the last character is not a blank.
// LooksLikeMarkup must be shown literally.
INSTANTIATE_TEST_SUITE_P(
    Names, PlainTextToolTip,
    ::testing::Values(ToolTipCase{"Short", QStringLiteral("P2")},
                      ToolTipCase{"NoBlanks",
                                  repeatedTo(QStringLiteral("K\u00fchlwasserpumpe\U0001D400Nord"), 1024)},
                      ToolTipCase{"Blanks", repeatedTo(QStringLiteral("K\u00fchlwasser Nord "), 1023) + u'x'},
                      ToolTipCase{"LooksLikeMarkup", QStringLiteral("<b>Boiler</b>&amp;feed")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
