// The editor's mnemonics in every view a user can reach: no Alt+letter answered by two shown
// controls (Qt would then only move the focus between them), every label's letter leads to its
// control, and a button's letter presses it.

#include <functional>
#include <ostream>

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsEnergyUiHelper.h"
#include "LayoutCheck.h"

namespace {

using testsupport::EditorTest;

class EditorKeys : public EditorTest
{
public:
    using EditorTest::form;
    using EditorTest::services;

    QTabWidget *pages() { return find<QTabWidget>("PageControl1"); }

    // A single-system project (type 0) or one of three systems (type 1), on the main screen.
    void openProject(int projectType)
    {
        ProjectType = projectType;
        ShowProjectIntroduction = false;
        if (projectType == 1) {
            for (int i = 1; i <= 3; ++i) {
                TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
                system->SetApplication_Type((i - 1) % 2);
                system->SetApplication_Description(QStringLiteral("S%1").arg(i));
                system->SetMotor_Power(10.0F * static_cast<float>(i));
            }
            SystemCount = 3;
            CurrentSystemIndex = 1;
            ResetSystemOrder();
        }
        showEditor();
    }

    // The step as Continue brings the user there (the finish button follows the step).
    void goToStep(int index)
    {
        while (pages()->currentIndex() < index) {
            form().NavigateStep(true);
        }
        while (pages()->currentIndex() > index) {
            form().NavigateStep(false);
        }
        ASSERT_EQ(pages()->currentIndex(), index);
    }

    // Selects the first system's node of the multi-system tree, as a click does.
    void selectFirstSystem()
    {
        auto *tree = find<QTreeWidget>("tvwSystems");
        tree->expandAll();
        QTreeWidgetItem *node = tree->topLevelItem(0)->child(0)->child(0);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(node).center());
    }

    void walkEveryView();

    QString m_views; // the feature set the views are shown under, for the messages

    void expectGoodMnemonics(const QString &view)
    {
        const QString state = m_views + QStringLiteral(", ") + view;
        const QStringList problems = testsupport::checkMnemonicKeys(&form(), state);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
};

// Every view of the editor, each named with the given prefix.
void EditorKeys::walkEveryView()
{
    // A new single-system project: the introduction screen, then each step.
    ProjectType = 0;
    ShowProjectIntroduction = true;
    ExistingProject = false;
    showEditor();
    expectGoodMnemonics(QStringLiteral("introduction screen"));
    find<QPushButton>("BitBtn22")->click();
    for (int step = 0; step < 5; ++step) {
        goToStep(step);
        expectGoodMnemonics(QStringLiteral("single system, step %1").arg(step + 1));
    }
    // Step 3 of each application type and hours entry.
    goToStep(2);
    for (const int type : {0, 1, 2}) {
        form().Set_Application_Type(type);
        for (const char *hours : {"YearSelect2", "YearSelect1"}) {
            find<QAbstractButton>(hours)->click();
            expectGoodMnemonics(QStringLiteral("single system, step 3, application %1, %2")
                                    .arg(type)
                                    .arg(QLatin1String(hours)));
        }
    }
    form().Set_Application_Type(0);
    // The graph pages of step 4, each tab.
    goToStep(3);
    find<QPushButton>("bibStp4_Over_Payb")->click();
    auto *graphs = find<QTabWidget>("GraphControl");
    for (int tab = 0; tab < graphs->count(); ++tab) {
        if (graphs->isTabVisible(tab)) {
            graphs->setCurrentIndex(tab);
            expectGoodMnemonics(QStringLiteral("single system, graph page %1").arg(graphs->tabText(tab)));
        }
    }
    find<QPushButton>("BitBtn5")->click();
    form().hide();

    // A project of three systems: the project page, adding, updating, the overview, one
    // system's results and the graph pages.
    openProject(1);
    for (int step = 0; step < 5; ++step) {
        goToStep(step);
        expectGoodMnemonics(QStringLiteral("three systems, step %1").arg(step + 1));
    }
    goToStep(2);
    find<QPushButton>("Add")->click();
    expectGoodMnemonics(QStringLiteral("three systems, step 3, adding a system"));
    find<QPushButton>("AddSystemGoBack")->click();
    selectFirstSystem();
    find<QPushButton>("Edit")->click();
    expectGoodMnemonics(QStringLiteral("three systems, step 3, updating a system"));
    find<QPushButton>("BitBtn11")->click();
    selectFirstSystem();
    find<QPushButton>("Calc")->click();
    ASSERT_EQ(pages()->currentIndex(), 3);
    expectGoodMnemonics(QStringLiteral("three systems, step 4, one system's results"));
    find<QPushButton>("DutyCycleGraph")->click();
    expectGoodMnemonics(QStringLiteral("three systems, system graph page"));
    find<QPushButton>("BitBtn5")->click();
    form().NavigateStep(false); // from the results back to the overview
    find<QPushButton>("BitBtn14")->click();
    expectGoodMnemonics(QStringLiteral("three systems, project payback graph page"));
    find<QPushButton>("BitBtn1")->click();
    form().hide();
}

TEST_F(EditorKeys, NoTwoShownControlsShareAMnemonicInAnyView)
{
    m_views = QStringLiteral("program's features");
    walkEveryView();
    // Every feature on shows the most controls at once (drive selection, voltage, cooling tower).
    buildWithFeatures(allEnabledBut({}));
    m_views = QStringLiteral("every feature");
    walkEveryView();
}

// A button's letter presses it, pressed on the window as a user does (the press shows before the
// click, so the effect is waited for).
struct KeyCase
{
    const char *name;
    int projectType;                           // 0 single system, 1 three systems
    std::function<void(EditorKeys &)> prepare; // brings the editor to the view
    Qt::Key key;
    std::function<bool(EditorKeys &)> pressed; // the button's effect is there
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorKeyPress : public EditorKeys, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(EditorKeyPress, PressesItsButton)
{
    const KeyCase &c = GetParam();
    if (c.projectType == 0) {
        ProjectType = 0;
        ShowProjectIntroduction = true;
        ExistingProject = false;
        showEditor();
    } else {
        openProject(1);
    }
    c.prepare(*this);
    QApplication::processEvents();
    ASSERT_FALSE(c.pressed(*this)) << "the effect is there before the key";
    QTest::keyClick(&form(), c.key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.pressed(*this); }, 2000));
}

bool shown(EditorKeys &t, const char *name)
{
    return t.form().findChild<QWidget *>(QLatin1String(name))->isVisible();
}

void toMainScreen(EditorKeys &t)
{
    t.form().findChild<QPushButton *>(QStringLiteral("BitBtn22"))->click();
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, EditorKeyPress,
    ::testing::Values(KeyCase{"StartProject", 0, [](EditorKeys &) {}, Qt::Key_S,
                              [](EditorKeys &t) { return shown(t, "MainPage"); }},
                      KeyCase{"Continue", 0, toMainScreen, Qt::Key_C,
                              [](EditorKeys &t) { return t.pages()->currentIndex() == 1; }},
                      KeyCase{"GoBack", 0,
                              [](EditorKeys &t) {
                                  toMainScreen(t);
                                  t.goToStep(1);
                              },
                              Qt::Key_G, [](EditorKeys &t) { return t.pages()->currentIndex() == 0; }},
                      KeyCase{"CloseOnTheLastStep", 0,
                              [](EditorKeys &t) {
                                  toMainScreen(t);
                                  t.goToStep(4);
                              },
                              Qt::Key_C, [](EditorKeys &t) { return !t.form().isVisible(); }},
                      KeyCase{"Calculator", 0, toMainScreen, Qt::Key_O,
                              [](EditorKeys &t) { return t.services().calculatorStarts == 1; }},
                      KeyCase{"DutyCycleGraph", 0,
                              [](EditorKeys &t) {
                                  toMainScreen(t);
                                  t.goToStep(2);
                              },
                              Qt::Key_A, [](EditorKeys &t) { return shown(t, "GraphPanel"); }},
                      KeyCase{"AddSystemOnTheProjectPage", 1, [](EditorKeys &t) { t.goToStep(2); }, Qt::Key_A,
                              [](EditorKeys &t) { return shown(t, "pnlAddSystemButtons"); }},
                      KeyCase{"AddSystemInTheBar", 1,
                              [](EditorKeys &t) {
                                  t.goToStep(2);
                                  t.form().findChild<QPushButton *>(QStringLiteral("Add"))->click();
                              },
                              Qt::Key_A, [](EditorKeys &) { return SystemCount == 4; }},
                      KeyCase{"UpdateSystem", 1,
                              [](EditorKeys &t) {
                                  t.goToStep(2);
                                  t.selectFirstSystem();
                                  t.form().findChild<QPushButton *>(QStringLiteral("Edit"))->click();
                              },
                              Qt::Key_U, [](EditorKeys &t) { return shown(t, "pnlStp3_ProjMgmt"); }}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

} // namespace
