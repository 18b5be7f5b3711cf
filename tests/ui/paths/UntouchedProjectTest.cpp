// Looking is not changing: a project opened, walked through step by step and system by system,
// and saved without typing is the file it was, and was never marked modified.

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
