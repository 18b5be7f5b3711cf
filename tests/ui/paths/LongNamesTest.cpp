// Names far wider than the editor: a project whose names run to hundreds of characters opens in an
// editor as wide as one with short names, every step and view stays unclipped with its commands
// inside the window, and the labels that show a name cut it with "…" and show it whole in their
// tool tip.

#include <QHelpEvent>
#include <QToolTip>

#include "GeneratedProject.h"
#include "KvsElidedLabel.h"
#include "LayoutCheck.h"
#include "PathsFixture.h"
#include "ShownToolTip.h"
#include "uLink.h"

namespace {

using pathstest::ProgramTest;

// A name of exactly length characters made of words, with the characters the file and the labels
// must keep as typed.
QString longName(const QString &start, int length)
{
    QString name = start;
    while (name.size() < length) {
        name += QStringLiteral(" K\u00fchlwasser & <Nord> S\u00fcd");
    }
    name.truncate(length);
    if (name.endsWith(u' ')) {
        name[name.size() - 1] = u'x';
    }
    return name;
}

struct NamedProject
{
    QString text;
    QString projectName;
    QStringList systemNames;
};

// The generated project with every name a user types (project, contact, company, utility,
// systems, catalogue numbers) made length characters long.
NamedProject withLongNames(const generatedproject::Project &project, int length)
{
    NamedProject named;
    named.projectName = longName(QStringLiteral("Plant retrofit"), length);
    QStringList lines = project.text.split(QStringLiteral("\r\n"));
    int system = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        const auto nextLine = [&](const QString &value) {
            if (i + 1 < lines.size()) {
                lines[i + 1] = value;
            }
        };
        if (line == u"[PROJECT]") {
            nextLine(named.projectName);
        } else if (line == u"[CONTACT]") {
            nextLine(longName(QStringLiteral("Zo\u00eb M\u00fcller"), length));
        } else if (line == u"[COMPANY]") {
            nextLine(longName(QStringLiteral("Br\u00e4ndle & S\u00f6hne GmbH"), length));
        } else if (line.startsWith(u"APP=")) {
            named.systemNames << longName(QStringLiteral("System %1").arg(++system), length);
            line = QStringLiteral("APP=") + named.systemNames.constLast();
        } else if (line.startsWith(u"UNM=")) {
            line = QStringLiteral("UNM=") + longName(QStringLiteral("Stadtwerke"), length);
        } else if (line.startsWith(u"CAT=")) {
            line = QStringLiteral("CAT=") + longName(QStringLiteral("VX-4410"), length);
        }
    }
    named.text = lines.join(QStringLiteral("\r\n"));
    return named;
}

NamedProject withGeneratedNames(const generatedproject::Project &project)
{
    return {project.text, project.projectName, project.systemNames};
}

struct LongNamesCase
{
    const char *name;
    int length;
    int systems; // 1: a single-system project
};

void PrintTo(const LongNamesCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongNames : public ProgramTest, public ::testing::WithParamInterface<LongNamesCase>
{
protected:
    // The user walks through every step and view of the editor; at each stop the editor is
    // checked and its width noted.
    void walkThroughEditor(const NamedProject &project, const QString &run)
    {
        const LongNamesCase &c = GetParam();
        const bool multi = c.systems > 1;
        inEditor([&] {
            stop(run, QStringLiteral("step1"));
            goToStep(2);
            stop(run, QStringLiteral("step2"));
            goToStep(3);
            stop(run, QStringLiteral("step3"));
            if (multi) {
                expectName("lblStp3_ProjMgmt_SystIden_Valu", project.systemNames.constLast());
                // A system's results, by System Calculation on the project page.
                click(child<QPushButton>("Calc"));
                ASSERT_FALSE(child<QWidget>("pnlStp4_SystCalc")->isHidden());
                stop(run, QStringLiteral("system-results"));
                expectName("SystemIdLabel", project.systemNames.constLast());
                click(child<QPushButton>("GoBack"));
                stop(run, QStringLiteral("step4"));
                // A system's page, opened from the tree, and back.
                goToStep(3);
                editSystemFromTree(1);
                stop(run, QStringLiteral("system-page"));
                click(child<QPushButton>("BitBtn11"));
            }
            goToStep(4);
            stop(run, QStringLiteral("step4"));
            expectName("ProjectNameLabel", project.projectName);
            goToStep(5);
            stop(run, QStringLiteral("step5"));
            expectCommandsInside(child<QWidget>("Step5"));
            click(child<QPushButton>("CloseButton"));
        });
        openWithKeys(writeFile(QStringLiteral("%1.VLMProj").arg(run), project.text));
        ASSERT_EQ(editorShows, 1);
    }

    void stop(const QString &run, const QString &where)
    {
        SCOPED_TRACE(where.toStdString());
        // A panel just shown posts its layout request; the window then takes its new minimum
        // size and its pages lay out again.
        for (int round = 0; round < 5; ++round) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        widths.append(FanForm->width());
        EXPECT_EQ(testsupport::checkLayout(FanForm).join(u'\n').toStdString(), "");
        testsupport::keepPictureIfAsked(
            FanForm, QStringLiteral("long-names-%1-%2-%3").arg(QLatin1String(GetParam().name), run, where));
    }

    // The label shows the name: whole when it fits, else cut with its tool tip showing it whole.
    void expectName(const char *labelName, const QString &name)
    {
        SCOPED_TRACE(labelName);
        auto *label = child<KvsElidedLabel>(labelName);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), name);
        EXPECT_TRUE(FanForm->rect().contains(QRect(label->mapTo(FanForm, QPoint(0, 0)), label->size())));
        const bool fits = label->fontMetrics().horizontalAdvance(name) <= label->contentsRect().width();
        EXPECT_EQ(label->isElided(), !fits);
        if (fits) {
            EXPECT_EQ(label->shownText(), name);
            return;
        }
        EXPECT_TRUE(label->shownText().endsWith(u'\u2026')) << label->shownText().toStdString();
        QHelpEvent help(QEvent::ToolTip, label->rect().center(), label->mapToGlobal(label->rect().center()));
        QApplication::sendEvent(label, &help);
        EXPECT_EQ(testsupport::shownToolTip(QToolTip::text()), name);
        QToolTip::hideText();
    }

    // Every button and link shown on the page lies inside the editor.
    static void expectCommandsInside(const QWidget *page)
    {
        QList<const QWidget *> commands;
        for (const QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            commands << button;
        }
        for (const TLink *link : page->findChildren<TLink *>()) {
            commands << link;
        }
        ASSERT_FALSE(commands.isEmpty());
        for (const QWidget *w : commands) {
            if (w->isVisible()) {
                EXPECT_TRUE(FanForm->rect().contains(QRect(w->mapTo(FanForm, QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString();
            }
        }
    }

    QList<int> widths;
};

TEST_P(LongNames, KeepTheEditorAsWideAsShortNames)
{
    const LongNamesCase &c = GetParam();
    const generatedproject::Project generated = generatedproject::makeProject(77, c.systems);
    {
        SCOPED_TRACE("short names");
        walkThroughEditor(withGeneratedNames(generated), QStringLiteral("short"));
    }
    const QList<int> shortWidths = widths;
    ASSERT_FALSE(shortWidths.isEmpty());
    // A fresh program: the first showing of the editor is with the long names.
    restartProgram();
    editorShows = 0;
    widths.clear();
    {
        SCOPED_TRACE("long names");
        walkThroughEditor(withLongNames(generated, c.length), QStringLiteral("long"));
    }
    EXPECT_EQ(widths, QList<int>(shortWidths.size(), shortWidths.constFirst()));
    EXPECT_EQ(shortWidths, QList<int>(shortWidths.size(), shortWidths.constFirst()));
}

INSTANTIATE_TEST_SUITE_P(Table, LongNames,
                         ::testing::Values(LongNamesCase{"Multi150", 150, 3},
                                           LongNamesCase{"Multi1000", 1000, 3},
                                           LongNamesCase{"Single150", 150, 1},
                                           LongNamesCase{"Single1000", 1000, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
