// Looking is not changing: a project opened, walked through step by step and system by system,
// and saved without typing is the file it was, and was never marked modified; a new project the
// program saved is such a file too.

#include "GeneratedProject.h"
#include "PathsFixture.h"

namespace {

using pathstest::kSaved;
using pathstest::ProgramTest;

struct UntouchedCase
{
    const char *name;
    uint32_t seed;
    int systems;
    int lookEvery; // every how many systems the user opens one
};

void PrintTo(const UntouchedCase &c, std::ostream *os)
{
    *os << c.name << ", seed " << c.seed << ", " << c.systems << " systems";
}

class UntouchedProject : public ProgramTest, public ::testing::WithParamInterface<UntouchedCase>
{
};

// Steps 1 to 5 by their tabs; in a multi-system project, systems opened from the tree and left
// with Go Back.
void lookAtEverything(int systems, int lookEvery, bool multiSystem)
{
    for (int step = 1; step <= 5; ++step) {
        ProgramTest::goToStep(step);
        if (step == 3 && multiSystem) {
            for (int index = 1; index <= systems; index += lookEvery) {
                ProgramTest::editSystemFromTree(index);
                ProgramTest::click(ProgramTest::child<QPushButton>("BitBtn11"));
            }
        }
    }
}

TEST_P(UntouchedProject, SavesTheFileItWasAndIsNeverModified)
{
    const UntouchedCase &c = GetParam();
    const generatedproject::Project project = generatedproject::makeProject(c.seed, c.systems);
    const QString file = writeFile(QStringLiteral("untouched.VLMProj"), project.text);
    const QByteArray before = bytes(file);
    bool modifiedWhileLooking = true;
    inEditor([&] {
        lookAtEverything(c.systems, c.lookEvery, project.multiSystem);
        modifiedWhileLooking = ProjectModified;
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    ASSERT_EQ(editorShows, 1);
    EXPECT_FALSE(modifiedWhileLooking);
    EXPECT_FALSE(ProjectModified);

    services->expectMessage(kSaved, KvsMessageAnswer::Ok);
    pressOnMainWindow(Qt::Key_F2);
    const QByteArray after = bytes(file);
    const QList<QByteArray> want = withoutDate(before).split('\n');
    const QList<QByteArray> got = withoutDate(after).split('\n');
    for (qsizetype line = 0; line < std::min(want.size(), got.size()); ++line) {
        ASSERT_EQ(got[line].toStdString(), want[line].toStdString()) << "first difference, line " << line + 1;
    }
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(Generated, UntouchedProject,
                         ::testing::Values(UntouchedCase{"SingleFan", 12, 1, 1},
                                           UntouchedCase{"SinglePump", 11, 1, 1},
                                           UntouchedCase{"ThreeSystems", 13, 3, 1},
                                           UntouchedCase{"TwoHundredFiftySystems", 14, 250, 31}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A new project of each kind the chooser offers, in either power unit and unit system, saved,
// opened and saved again: the second file is the first. Some rows type a system's motor
// efficiency and drive price as a user does before saving (which marks the drive search changed).
struct NewProjectCase
{
    const char *name;
    int applicationType;           // the chooser's single-system choice; -1: a multi-system project
    std::vector<int> addedSystems; // multi-system: the application types of the systems added
    bool kw;
    bool metric;
    bool typed;
};

void PrintTo(const NewProjectCase &c, std::ostream *os)
{
    *os << c.name;
}

class NewProject : public ProgramTest, public ::testing::WithParamInterface<NewProjectCase>
{
protected:
    // The chooser's answer: the single-system start with the application chosen, or the
    // multi-system start.
    void choose(const NewProjectCase &c)
    {
        onModal = [&c](QDialog &dialog) {
            dialog.show();
            if (c.applicationType < 0) {
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
            } else {
                auto *list = dialog.findChild<QComboBox *>(QStringLiteral("SystemSelect"));
                list->setCurrentIndex(list->findData(c.applicationType));
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
            }
            return dialog.result();
        };
    }

    static void typeSystem(int n)
    {
        typeInto(edit(QStringLiteral("A110")), QString::number(90 + n % 5) + QStringLiteral(".5"));
        typeInto(edit(QStringLiteral("A112")), QString::number(4000 + 250 * n));
    }
};

TEST_P(NewProject, SavedOpenedAndSavedAgainIsTheFileItWrote)
{
    const NewProjectCase &c = GetParam();
    const bool multiSystem = c.applicationType < 0;
    uitest::seed(QStringLiteral("PROGRAM"), QStringLiteral("PS"),
                 c.kw ? QStringLiteral("1") : QStringLiteral("0"));
    uitest::seed(QStringLiteral("PROGRAM"), QStringLiteral("DS"),
                 c.metric ? QStringLiteral("1") : QStringLiteral("0"));
    restartProgram();
    const QString file = path(QStringLiteral("new.VLMProj"));
    choose(c);
    inEditor([&] {
        QApplication::processEvents(); // the introduction's layout
        click(child<QPushButton>("BitBtn22"));
        if (multiSystem) {
            goToStep(3);
            for (size_t n = 0; n < c.addedSystems.size(); ++n) {
                click(child<QPushButton>("Add"));
                auto *type = child<QComboBox>("AppType");
                chooseByKeys(type, type->findData(c.addedSystems[n]));
                if (c.typed) {
                    typeSystem(static_cast<int>(n));
                }
                click(child<QPushButton>("bibAddSystem"));
            }
        } else {
            for (int step = 1; step < 5; ++step) {
                if (step == 3 && c.typed) {
                    typeSystem(0);
                }
                click(child<QPushButton>("Continue"));
            }
        }
        goToStep(5);
        services->fileAnswers.push_back(file);
        services->expectMessage(kSaved, KvsMessageAnswer::Ok);
        click(child<QPushButton>("SaveButton"));
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    pressOnMainWindow(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(editorShows, 1);
    const QByteArray before = bytes(file);
    ASSERT_FALSE(before.isEmpty());

    inEditor([&] {
        lookAtEverything(static_cast<int>(c.addedSystems.size()), 1, multiSystem);
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    ASSERT_EQ(editorShows, 2);
    EXPECT_FALSE(ProjectModified);
    services->expectMessage(kSaved, KvsMessageAnswer::Ok);
    pressOnMainWindow(Qt::Key_F2);
    const QList<QByteArray> want = withoutDate(before).split('\n');
    const QList<QByteArray> got = withoutDate(bytes(file)).split('\n');
    for (qsizetype line = 0; line < std::min(want.size(), got.size()); ++line) {
        EXPECT_EQ(got[line].toStdString(), want[line].toStdString()) << "line " << line + 1;
    }
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(
    Chooser, NewProject,
    ::testing::Values(NewProjectCase{"FanInHp", 0, {}, false, false, false},
                      NewProjectCase{"PumpInKw", 1, {}, true, false, false},
                      NewProjectCase{"FanInKwMetricTyped", 0, {}, true, true, true},
                      NewProjectCase{"PumpInHpTyped", 1, {}, false, false, true},
                      NewProjectCase{"MultiSystemInHp", -1, {0, 1, 0}, false, false, false},
                      NewProjectCase{"MultiSystemInKwMetricTyped", -1, {1, 0}, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
