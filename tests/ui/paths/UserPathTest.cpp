// Single steps of the user's path through the real windows: leaving the editor keeps the last
// inputs, a project opens with its own incentive and interval, a step change recalculates every
// system, looking at a system keeps its file values, the order of the systems tree is the saved
// order, the kW/kVA choice is a change, and the program setup shows the stored options.

#include <array>

#include <QPlainTextEdit>
#include <QRegularExpression>

#include "KvsUiHelper.h"
#include "Multip.h"

#include "FixtureProjects.h"
#include "GeneratedProject.h"
#include "PathsFixture.h"

namespace {

using pathstest::kSaveActive;
using pathstest::kSaved;
using pathstest::ProgramTest;

QString itemValue(const QByteArray &file, const char *key, int item = 1)
{
    const QStringList lines = decodeWindows1252(file).split(QStringLiteral("\r\n"));
    int seen = 0;
    for (const QString &line : lines) {
        if (line == u"[SYSTEM ITEM START]") {
            ++seen;
        } else if (seen == item && line.startsWith(QLatin1String(key) + u'=')) {
            return line.mid(4);
        }
    }
    return QStringLiteral("<none>");
}

QString sectionValue(const QByteArray &file, const char *section)
{
    const QStringList lines = decodeWindows1252(file).split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(QStringLiteral("[%1]").arg(QLatin1String(section)));
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QStringLiteral("<none>");
}

// ---- Leaving the editor ----

struct LeaveCase
{
    const char *name;
    std::function<void()> leave;
};

void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class LeavingTheEditor : public ProgramTest, public ::testing::WithParamInterface<LeaveCase>
{
};

// The user types into step 1, then into step 3 and leaves at once, the last edit still focused:
// what he typed is in the project that F2 saves.
TEST_P(LeavingTheEditor, StoresTheLastInputs)
{
    const QString file =
        writeFile(QStringLiteral("leave.VLMProj"), generatedproject::makeProject(201, 1).text);
    inEditor([] {
        goToStep(1);
        QLineEdit *name = edit(QStringLiteral("ProjectName"));
        name->setFocus(Qt::TabFocusReason);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Left at once"));
        goToStep(3);
        QLineEdit *price = edit(QStringLiteral("A112"));
        price->setFocus(Qt::TabFocusReason);
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("23456"));
        GetParam().leave();
    });
    openWithKeys(file);
    ASSERT_EQ(editorShows, 1);
    EXPECT_FALSE(FanForm->isVisible());
    EXPECT_TRUE(ProjectModified);
    services->expectMessage(kSaved, KvsMessageAnswer::Ok);
    pressOnMainWindow(Qt::Key_F2);
    EXPECT_EQ(itemValue(bytes(file), "SPR"), QStringLiteral("23456"));
    EXPECT_EQ(sectionValue(bytes(file), "PROJECT"), QStringLiteral("Left at once"));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheEditor,
                         ::testing::Values(LeaveCase{"Escape",
                                                     [] { QTest::keyClick(FanForm, Qt::Key_Escape); }},
                                           LeaveCase{"CloseBox", [] { FanForm->close(); }}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Opening ----

// The stored pump's flow control (the outlet damper) is none of a pump's list: opening says so
// once, and not again while the user walks the steps; once the user has chosen a method of the
// list and saved, the file opens without a word.
TEST_F(ProgramTest, UnlistedFlowControlIsToldOnceOnOpeningUntilOneIsChosen)
{
    const QString file = path(QStringLiteral("three.VLMProj"));
    ASSERT_TRUE(QFile::copy(uitest::kThreeSystemsProject, file));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    services->expectMessage(KvsMessageKind::Warning, uitest::kThreeSystemsNotice, KvsMessageButtons::Ok,
                            KvsMessageAnswer::Ok);
    inEditor([] {
        for (int step = 1; step <= 5; ++step) {
            goToStep(step);
        }
        goToStep(3);
        editSystemFromTree(2);
        auto *methods = child<QComboBox>("PumpFlowControl");
        EXPECT_EQ(methods->currentIndex(), -1); // no method of the list is shown
        chooseByKeys(methods, ComboIndexOfObject(methods, 0));
        EXPECT_EQ(methods->currentText(), QStringLiteral("Throttling Valve"));
        click(child<QPushButton>("bibUpdateSystem"));
        goToStep(4);
        goToStep(5);
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    ASSERT_EQ(editorShows, 1);
    EXPECT_EQ(services->messages.size(), 1);
    EXPECT_EQ(ProjectAnalysis->GetSystemAnalysis(2)->Flow_Control(), 0);
    services->expectMessage(kSaved, KvsMessageAnswer::Ok);
    pressOnMainWindow(Qt::Key_F2);
    // The file lists the systems in tree order, fans first: the pump is the third item.
    ASSERT_EQ(itemValue(bytes(file), "APP", 3), QStringLiteral("Chilled Water Pump"));
    EXPECT_EQ(itemValue(bytes(file), "FLW", 3), QStringLiteral("0"));

    restartProgram();
    inEditor([] { QTest::keyClick(FanForm, Qt::Key_Escape); });
    openWithKeys(file);
    EXPECT_EQ(services->messages.size(), 2); // the warning and "Project Saved." before
}

// Two single-system projects one after the other, each with an incentive of its own: the second
// shows and computes with its own (its URB), not the first one's.
TEST_F(ProgramTest, SingleSystemProjectOpensWithItsOwnIncentive)
{
    QStringList shownIncentives;
    QList<float> fileIncentives;
    for (const uint32_t seed : {301U, 302U}) {
        const generatedproject::Project project = generatedproject::makeProject(seed, 1);
        fileIncentives << project.incentive;
        const QString file = writeFile(QStringLiteral("incentive %1.VLMProj").arg(seed), project.text);
        inEditor([&] {
            goToStep(2);
            shownIncentives << edit(QStringLiteral("A107"))->text();
            QTest::keyClick(FanForm, Qt::Key_Escape);
        });
        openWithKeys(file);
        EXPECT_FALSE(ProjectModified);
        EXPECT_FLOAT_EQ(ProjectAnalysis->Utility_Rebate(), project.incentive) << seed;
    }
    ASSERT_NE(fileIncentives[0], fileIncentives[1]);
    ASSERT_EQ(shownIncentives.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shownIncentives[i], FormatPrmValue(7, 0, fileIncentives[i])) << i;
    }
}

// Where the product offers the incentive's interval, opening brings both the incentive and its
// interval (URB and URI) into step 2 and into the project's payback, also when the project
// open before had the other interval.
TEST_F(ProgramTest, ProjectOpensWithItsOwnIncentiveAndInterval)
{
    TKvsFeatureSet features = currentFeatureSet();
    features.reset(44); // the interval choice, with the incentive (43)
    const KvsFeatureSetOverride scope(features);
    ASSERT_TRUE(IsFeatureEnabled(43) && IsFeatureEnabled(44));
    restartProgram();
    struct Row
    {
        const char *name;
        uint32_t seed;
        int systems; // a single-system project also takes the interval with its system
        float incentive;
        int interval; // 1 one-time, 0 yearly
    };
    const Row rows[] = {{"Yearly", 311U, 1, 1250.5F, 0},
                        {"OneTime", 312U, 1, 800.0F, 1},
                        {"MultiSystemYearly", 313U, 2, 42.0F, 0},
                        {"MultiSystemOneTime", 314U, 3, 9000.0F, 1},
                        {"MultiSystemYearlyAgain", 315U, 2, 0.5F, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString text = generatedproject::makeProject(row.seed, row.systems).text;
        text.replace(QRegularExpression(QStringLiteral("\r\nURB=[^\r]*")),
                     QStringLiteral("\r\nURB=") + FormatPrmValue(7, 1, row.incentive));
        text.replace(QRegularExpression(QStringLiteral("\r\nURI=[^\r]*")),
                     QStringLiteral("\r\nURI=%1").arg(row.interval));
        const QString file = writeFile(QStringLiteral("%1.VLMProj").arg(QLatin1String(row.name)), text);
        QString shownIncentive;
        bool oneTime = false;
        bool yearly = false;
        inEditor([&] {
            goToStep(2);
            shownIncentive = edit(QStringLiteral("A107"))->text();
            oneTime = child<QRadioButton>("Incentive01")->isChecked();
            yearly = child<QRadioButton>("Incentive02")->isChecked();
            QTest::keyClick(FanForm, Qt::Key_Escape);
        });
        openWithKeys(file);
        EXPECT_FALSE(ProjectModified);
        EXPECT_EQ(shownIncentive, FormatPrmValue(7, 0, row.incentive));
        EXPECT_EQ(oneTime, row.interval == 1);
        EXPECT_EQ(yearly, row.interval == 0);
        EXPECT_FLOAT_EQ(ProjectAnalysis->Utility_Rebate(), row.incentive);
        EXPECT_EQ(ProjectAnalysis->Utility_IncentiveRebateInterval(), row.interval);
    }
}

// ---- Step changes ----

// A step change recalculates every system of a multi-system project, not only the one shown: a
// utility rate typed on step 2 reaches each system and the project totals at once.
struct StepChangeCase
{
    const char *name;
    std::function<void()> change; // from step 2
    int stepAfter;
};

void PrintTo(const StepChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class StepChange : public ProgramTest, public ::testing::WithParamInterface<StepChangeCase>
{
};

TEST_P(StepChange, RecalculatesEverySystemOfTheProject)
{
    const StepChangeCase &c = GetParam();
    constexpr int kSystems = 3;
    const QString file =
        writeFile(QStringLiteral("steps.VLMProj"), generatedproject::makeProject(401, kSystems).text);
    std::array<float, kSystems> rates{};
    double totalAfterChange = 0.0;
    QString totalShown;
    double totalRecalculated = 0.0;
    QString totalShownRecalculated;
    inEditor([&] {
        goToStep(2);
        typeInto(edit(QStringLiteral("A104")), QStringLiteral("0.321"));
        c.change();
        ASSERT_EQ(child<QTabWidget>("PageControl1")->currentIndex(), c.stepAfter - 1);
        for (int i = 1; i <= kSystems; ++i) {
            rates.at(static_cast<size_t>(i - 1)) = ProjectAnalysis->GetSystemAnalysis(i)->Utility_Rate();
        }
        totalAfterChange = ProjectAnalysis->FlowControl_SavedCostPerYearTotal(3);
        totalShown = child<QLabel>("Tot_Multi3")->text();
        // Every system calculated again, one by one: what the step change must have given.
        for (int i = 1; i <= kSystems; ++i) {
            FanForm->Calculate_Single_System(i, 0);
        }
        totalRecalculated = ProjectAnalysis->FlowControl_SavedCostPerYearTotal(3);
        totalShownRecalculated = child<QLabel>("Tot_Multi3")->text();
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    ASSERT_EQ(editorShows, 1);
    for (int i = 0; i < kSystems; ++i) {
        EXPECT_EQ(rates.at(static_cast<size_t>(i)), 0.321F) << "system " << i + 1;
    }
    EXPECT_EQ(totalAfterChange, totalRecalculated);
    EXPECT_EQ(totalShown, totalShownRecalculated);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StepChange,
    ::testing::Values(
        StepChangeCase{"Continue", [] { ProgramTest::click(ProgramTest::child<QPushButton>("Continue")); },
                       3},
        StepChangeCase{"GoBack", [] { ProgramTest::click(ProgramTest::child<QPushButton>("GoBack")); }, 1},
        StepChangeCase{"TabClick", [] { ProgramTest::goToStep(4); }, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Looking ----

// A file may give fractions where the edits show whole numbers. Looking at the system and moving
// on keeps the file's values and changes nothing; what the user types is rounded by its edit.
TEST_F(ProgramTest, LookingKeepsTheFilesFractionsTypingRoundsThem)
{
    // Motor price, times rewound and efficiency lost per rewind offered (a set bit disables).
    TKvsFeatureSet features = currentFeatureSet();
    for (const size_t feature : {19U, 20U, 21U}) {
        features.reset(feature);
    }
    const KvsFeatureSetOverride offered(features);
    restartProgram();
    QString text = generatedproject::makeProject(401, 1).text;
    struct Fraction
    {
        const char *key;
        const char *value;
        float expected;
        float (TKvsEnergySystem::*get)() const;
    };
    const Fraction fractions[] = {
        {"SPR", "2999.6", 2999.6F, &TKvsEnergySystem::Drive_Sell_Price},
        {"INC", "100.4", 100.4F, &TKvsEnergySystem::Installation_Cost},
        {"MPR", "850.5", 850.5F, &TKvsEnergySystem::Motor_Price},
        {"MNR", "1.4", 1.4F, &TKvsEnergySystem::Motor_NumberOfTimesRewound},
        {"MEL", "0.6", 0.6F, &TKvsEnergySystem::Motor_EfficiencyLostPerRewind},
    };
    for (const Fraction &f : fractions) {
        const qsizetype start = text.indexOf(QLatin1String(f.key) + u'=');
        ASSERT_GE(start, 0) << f.key;
        const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
        text.replace(start, end - start, QLatin1String(f.key) + u'=' + QLatin1String(f.value));
    }
    const QString file = writeFile(QStringLiteral("fractions.VLMProj"), text);
    bool modified = true;
    inEditor([&] {
        for (int step = 1; step <= 5; ++step) {
            goToStep(step);
        }
        goToStep(3);
        click(child<QPushButton>("Continue"));
        modified = ProjectModified;
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    EXPECT_FALSE(modified);
    EXPECT_FALSE(ProjectModified);
    const TKvsEnergySystem *system = ProjectAnalysis->GetSystemAnalysis(1);
    for (const Fraction &f : fractions) {
        EXPECT_FLOAT_EQ((system->*f.get)(), f.expected) << f.key;
    }

    // Typed, the same fraction is rounded to what its edit shows.
    inEditor([] {
        goToStep(3);
        typeInto(edit(QStringLiteral("A112")), QStringLiteral("2999.6"));
        EXPECT_EQ(edit(QStringLiteral("A112"))->text(), QStringLiteral("3,000"));
        click(child<QPushButton>("Continue"));
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    pressOnMainWindow(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(system->Drive_Sell_Price(), 3000.0F);
    EXPECT_TRUE(ProjectModified);
}

// ---- The order of the systems tree ----

// The user drags the last fan above the first; the saved file and the next opening follow the
// tree.
TEST_F(ProgramTest, SavedFileFollowsTheSystemsTree)
{
    const generatedproject::Project project = generatedproject::makeProject(501, 4); // fans 1, 2
    const QString file = writeFile(QStringLiteral("order.VLMProj"), project.text);
    inEditor([] {
        goToStep(3);
        auto *tree = child<QTreeWidget>("tvwSystems");
        tree->expandAll();
        QTreeWidgetItem *fans = tree->topLevelItem(0)->child(0);
        ASSERT_EQ(fans->childCount(), 2);
        const QPoint from = tree->visualItemRect(fans->child(1)).center();
        const QPoint to = tree->visualItemRect(fans->child(0)).center();
        bool moved = false;
        FanForm->SystemsTree()->MouseDown(moved, tree->viewport(), Qt::LeftButton, Qt::NoModifier, from.x(),
                                          from.y());
        FanForm->SystemsTree()->DragDrop(moved, tree, tree, to.x(), to.y());
        ASSERT_TRUE(moved);
        FanForm->tvwSystemsDragDrop();
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    EXPECT_TRUE(ProjectModified);
    services->expectMessage(kSaved, KvsMessageAnswer::Ok);
    pressOnMainWindow(Qt::Key_F2);
    const QStringList want{project.systemNames[1], project.systemNames[0], project.systemNames[2],
                           project.systemNames[3]};
    QStringList written;
    for (int item = 1; item <= 4; ++item) {
        written << itemValue(bytes(file), "APP", item);
    }
    EXPECT_EQ(written, want);

    restartProgram();
    QStringList listed;
    inEditor([&] {
        goToStep(3);
        auto *combo = child<QComboBox>("cboDefinedSystems");
        for (int i = 0; i < combo->count(); ++i) {
            listed << combo->itemText(i);
        }
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    EXPECT_EQ(listed, want);
}

// ---- Step 2's kW/kVA choice ----

// In a multi-system project the choice reaches no system until a calculation: the user's change
// itself marks the project, so that leaving the program asks.
TEST_F(ProgramTest, KwKvaChoiceIsAChange)
{
    const QString file = writeFile(QStringLiteral("kva.VLMProj"), generatedproject::makeProject(601, 3).text);
    bool modified = false;
    inEditor([&] {
        goToStep(2);
        auto *kvaKw = child<QComboBox>("KvaKw");
        chooseByKeys(kvaKw, 1 - kvaKw->currentIndex());
        modified = ProjectModified;
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    EXPECT_TRUE(modified);
    services->expectMessage(kSaveActive, KvsMessageAnswer::No);
    pressOnMainWindow(Qt::Key_X, Qt::AltModifier);
}

// ---- Program setup ----

// F5 shows the options stored now, also those written since the program started.
TEST_F(ProgramTest, ProgramSetupShowsTheStoredOptions)
{
    uitest::seed(QStringLiteral("USER"), QStringLiteral("PREP"), QStringLiteral("J\u00f6rg & <Partner>"));
    QString shownPreparedBy;
    onModal = [&](QDialog &dialog) {
        if (auto *prepared = dialog.findChild<QPlainTextEdit *>(QStringLiteral("PrBy"))) {
            shownPreparedBy = prepared->toPlainText();
        }
        return int(QDialog::Rejected);
    };
    pressOnMainWindow(Qt::Key_F5);
    EXPECT_EQ(modalShown, QStringList{Multip->objectName()});
    EXPECT_EQ(shownPreparedBy, QStringLiteral("J\u00f6rg & <Partner>"));
}

} // namespace
