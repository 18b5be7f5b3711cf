#include "uHelp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "LayoutCheck.h"
#include "NamedCase.h"

#include "KvsServices.h"

namespace {

using testsupport::PrintTo;

const QString kHelpName = QStringLiteral("VLM32M_US");

// The folder the build put the help collection in, named by the build in every build type.
QString builtHelpFolder()
{
#ifdef VLM_BUILT_HELP_DIR
    const QString folder = QStringLiteral(VLM_BUILT_HELP_DIR);
    return QFileInfo::exists(folder + QStringLiteral("/VLM32M_US.qhc")) ? folder : QString();
#else
    return QString(); // built without the help compiler
#endif
}

class HelpComponent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = builtHelpFolder();
        ASSERT_FALSE(m_folder.isEmpty()) << "the build did not compile the help collection";
        TCustomHelp::setSearchFolders({m_folder});
    }

    void TearDown() override { TCustomHelp::setSearchFolders({}); }

    [[nodiscard]] QTextBrowser *browser() const
    {
        QWidget *window = m_help.helpWindow();
        return window ? window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser")) : nullptr;
    }

    // The file name of the page the help window shows.
    [[nodiscard]] QString shownPage() const
    {
        const QTextBrowser *view = browser();
        return view ? QFileInfo(view->source().path()).fileName() : QString();
    }

    // The first heading of the page shown: what the reader sees at the top.
    [[nodiscard]] QString shownHeading() const
    {
        const QTextBrowser *view = browser();
        if (view == nullptr) {
            return QString();
        }
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() == 1) {
                return block.text();
            }
        }
        return QString();
    }

    // The text colour of the first heading: the one the pages' style sheet gives headings, or the
    // default black when the style sheet was not found.
    [[nodiscard]] QColor shownHeadingColor() const
    {
        for (QTextBlock block = browser()->document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() == 1) {
                return block.begin().fragment().charFormat().foreground().color();
            }
        }
        return QColor();
    }

    // Every link target of the page shown, resolved against it.
    [[nodiscard]] QList<QUrl> shownLinks() const
    {
        QList<QUrl> links;
        const QTextBrowser *view = browser();
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QString href = fragment.fragment().charFormat().anchorHref();
                if (!href.isEmpty()) {
                    links.append(view->source().resolved(QUrl(href)));
                }
            }
        }
        return links;
    }

    QString m_folder;
    THelp m_help;
};

struct TopicCase
{
    const char *topic;   // as a window asks for it
    const char *page;    // the page file shown
    const char *heading; // the page's title line, as written in the page
};

class HelpTopics : public HelpComponent, public ::testing::WithParamInterface<TopicCase>
{
};

TEST_P(HelpTopics, EveryTopicTheWindowsRequestOpensItsPage)
{
    const TopicCase &c = GetParam();
    m_help.SetChmFile(kHelpName);
    ASSERT_EQ(m_help.HelpTopic(QString::fromLatin1(c.topic)), 1) << c.topic;
    ASSERT_NE(m_help.helpWindow(), nullptr);
    EXPECT_TRUE(m_help.helpWindow()->isVisible());
    EXPECT_EQ(shownPage(), QString::fromLatin1(c.page));
    EXPECT_EQ(shownHeading(), QString::fromLatin1(c.heading));
    EXPECT_EQ(shownHeadingColor(), QColor(0x1f, 0x5f, 0x2f)); // h1 colour of help.css
    // A real page, not an empty one: the shortest, the table of contents, holds about 330
    // characters of text.
    EXPECT_GT(browser()->toPlainText().size(), 250) << c.topic;
    EXPECT_TRUE(m_help.helpWindow()->windowTitle().startsWith(QString::fromLatin1(c.heading)));
}

// The topics the windows ask for: the main window (contents), the new-project chooser, the
// project information, the calculators, the editor's five steps and its fallback, plus the setup
// page the contents lead to.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpTopics,
    ::testing::Values(TopicCase{"HLP_CONTENTS", "HLP_CONTENTS.htm", "Velmora for VFDs Help"},
                      TopicCase{"contents", "contents.htm", "Table of Contents"},
                      TopicCase{"NEW_PROJECT", "NEW_PROJECT.htm", "Starting a New Project"},
                      TopicCase{"Project_Information", "Project_Information.htm", "Project Information"},
                      TopicCase{"FORMULAS", "FORMULAS.htm", "Useful Formulas"},
                      TopicCase{"Step_1", "Step_1.htm", "Step 1. Customer Information"},
                      TopicCase{"Step_2", "Step_2.htm", "Step 2. Utility Information"},
                      TopicCase{"Step_3", "Step_3.htm", "Step 3. Define System(s)"},
                      TopicCase{"Step_4", "Step_4.htm", "Step 4. Energy Estimation"},
                      TopicCase{"Step_5", "Step_5.htm", "Step 5. Final Report"},
                      TopicCase{"Program_Setup", "Program_Setup.htm", "Program Setup"},
                      // The extension is replaced by ".htm"; letter case does not matter.
                      TopicCase{"Step_2.html", "Step_2.htm", "Step 2. Utility Information"},
                      TopicCase{"step_1", "Step_1.htm", "Step 1. Customer Information"},
                      TopicCase{"hlp_contents.HTM", "HLP_CONTENTS.htm", "Velmora for VFDs Help"}),
    [](const auto &info) {
        std::string name = info.param.topic;
        for (char &ch : name) {
            if (ch == '.') {
                ch = '_';
            }
        }
        return name + "_" + std::to_string(info.index);
    });

TEST_F(HelpComponent, EveryLinkOfEveryPageLeadsToAPage)
{
    m_help.SetChmFile(kHelpName);
    const QStringList pages{QStringLiteral("HLP_CONTENTS"), QStringLiteral("contents"),
                            QStringLiteral("NEW_PROJECT"),  QStringLiteral("Project_Information"),
                            QStringLiteral("FORMULAS"),     QStringLiteral("Step_1"),
                            QStringLiteral("Step_2"),       QStringLiteral("Step_3"),
                            QStringLiteral("Step_4"),       QStringLiteral("Step_5"),
                            QStringLiteral("Program_Setup")};
    QSet<QString> targets;
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_EQ(m_help.HelpTopic(page), 1);
        for (const QUrl &link : shownLinks()) {
            EXPECT_EQ(link.scheme(), QStringLiteral("qthelp"))
                << link.toString().toStdString(); // none leaves
            targets.insert(QFileInfo(link.path()).fileName());
        }
    }
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        ASSERT_EQ(m_help.HelpTopic(target), 1);
        EXPECT_EQ(shownPage(), target); // the exact spelling of an existing page
    }
    // Followed from page to page, the links reach every page.
    EXPECT_EQ(targets.size(), pages.size());
}

TEST_F(HelpComponent, OpensTheCollectionOnlyWhenHelpIsFirstNeeded)
{
    // The help engine reads its collection through a database connection of its own.
    const QStringList before = QSqlDatabase::connectionNames();
    m_help.SetChmFile(kHelpName);
    EXPECT_EQ(QSqlDatabase::connectionNames(), before) << "nothing opened at the program's start";
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_3")), 1);
    EXPECT_NE(QSqlDatabase::connectionNames(), before);
}

TEST_F(HelpComponent, NoTwoOfItsButtonsShareAMnemonic)
{
    m_help.SetChmFile(kHelpName);
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_1")), 1);
    const QStringList problems =
        testsupport::checkMnemonicKeys(m_help.helpWindow(), QStringLiteral("a topic"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(HelpComponent, UnknownTopicShowsNothing)
{
    m_help.SetChmFile(kHelpName);
    EXPECT_EQ(m_help.HelpTopic(QStringLiteral("NoSuchTopic")), 0);
    EXPECT_EQ(m_help.helpWindow(), nullptr);
}

TEST_F(HelpComponent, WithoutHelpFileTopicsReturnZero)
{
    const struct
    {
        const char *name;
        QString chmFile;
    } rows[] = {
        {"NeverSet", QString()},
        {"MissingFile", QStringLiteral("NoSuchHelp")},
        {"OnlyAFolder", QStringLiteral("/usr/share/")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        THelp help;
        if (!row.chmFile.isNull()) {
            help.SetChmFile(row.chmFile);
        }
        EXPECT_TRUE(help.ChmFile().isEmpty());
        EXPECT_EQ(help.HelpTopic(QStringLiteral("HLP_CONTENTS")), 0);
        EXPECT_EQ(help.helpWindow(), nullptr);
    }
}

TEST_F(HelpComponent, OnlyTheNamePartOfTheFileCounts)
{
    const QString expected = QFileInfo(m_folder + QStringLiteral("/VLM32M_US.qhc")).absoluteFilePath();
    const QString given[] = {
        QStringLiteral("VLM32M_US"),
        QStringLiteral("VLM32M_US.chm"),
        QStringLiteral("/some/other/folder/VLM32M_US.chm"),
        QStringLiteral("C:\\Program Files\\Velmora\\VLM32M_US.hlp"),
    };
    for (const QString &value : given) {
        SCOPED_TRACE(value.toStdString());
        THelp help;
        help.SetChmFile(value);
        EXPECT_EQ(help.ChmFile(), expected);
    }

    // A collection that exists only in the folder named, not in the search folders, is not used.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QFile::copy(m_folder + QStringLiteral("/VLM32M_US.qhc"),
                            elsewhere.filePath(QStringLiteral("Other.qhc"))));
    ASSERT_TRUE(QFile::copy(m_folder + QStringLiteral("/VLM32M_US.qch"),
                            elsewhere.filePath(QStringLiteral("VLM32M_US.qch"))));
    THelp help;
    help.SetChmFile(elsewhere.filePath(QStringLiteral("Other.chm")));
    EXPECT_TRUE(help.ChmFile().isEmpty());
}

TEST_F(HelpComponent, MissingFileKeepsTheHelpFileInUse)
{
    m_help.SetChmFile(kHelpName);
    const QString inUse = m_help.ChmFile();
    ASSERT_FALSE(inUse.isEmpty());
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_4")), 1);
    const QWidget *window = m_help.helpWindow();

    m_help.SetChmFile(QStringLiteral("NoSuchHelp"));
    EXPECT_EQ(m_help.ChmFile(), inUse);
    // Naming the file in use again changes nothing either: the page stays on screen.
    m_help.SetChmFile(kHelpName);
    EXPECT_EQ(m_help.ChmFile(), inUse);
    EXPECT_EQ(m_help.helpWindow(), window);
    EXPECT_EQ(shownPage(), QStringLiteral("Step_4.htm"));
    EXPECT_EQ(m_help.HelpTopic(QStringLiteral("Step_5")), 1);
}

TEST_F(HelpComponent, AnswersTheHelpRequestsOfOtherWindows)
{
    KvsDesktopServices desktop;
    {
        THelp help;
        help.SetChmFile(kHelpName);
        desktop.showHelp(QStringLiteral("Step_3"));
        ASSERT_NE(help.helpWindow(), nullptr);
        EXPECT_EQ(QFileInfo(help.helpWindow()->findChild<QTextBrowser *>()->source().path()).fileName(),
                  QStringLiteral("Step_3.htm"));
    }
    // With the help gone a request does nothing (and touches nothing freed).
    desktop.showHelp(QStringLiteral("Step_3"));
}

TEST_F(HelpComponent, LinksAndButtonsOfTheWindowMoveBetweenPages)
{
    m_help.SetChmFile(kHelpName);
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("contents")), 1);
    QTextBrowser *view = browser();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_help.helpWindow()));

    // Tab moves to the first link of the page (the main help page), Return follows it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(shownPage(), QStringLiteral("HLP_CONTENTS.htm"));

    auto *back = m_help.helpWindow()->findChild<QPushButton *>(QStringLiteral("HelpBack"));
    auto *forward = m_help.helpWindow()->findChild<QPushButton *>(QStringLiteral("HelpForward"));
    auto *contents = m_help.helpWindow()->findChild<QPushButton *>(QStringLiteral("HelpContents"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(contents, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(shownPage(), QStringLiteral("contents.htm"));
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(shownPage(), QStringLiteral("HLP_CONTENTS.htm"));
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_5")), 1);
    QTest::mouseClick(contents, Qt::LeftButton);
    EXPECT_EQ(shownPage(), QStringLiteral("contents.htm"));
}

TEST_F(HelpComponent, ClosedWindowOpensAgainOnTheNextTopic)
{
    m_help.SetChmFile(kHelpName);
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_1")), 1);
    m_help.helpWindow()->close(); // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_help.helpWindow(), nullptr);
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_2")), 1);
    EXPECT_EQ(shownPage(), QStringLiteral("Step_2.htm"));
}

TEST_F(HelpComponent, WindowOverAModalDialogBelongsToIt)
{
    m_help.SetChmFile(kHelpName);
    {
        // The system editor runs modally; a help window of its own would be blocked by it.
        QDialog editor;
        editor.setWindowModality(Qt::ApplicationModal);
        editor.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &editor);
        ASSERT_EQ(m_help.HelpTopic(QStringLiteral("Step_3")), 1);
        EXPECT_EQ(m_help.helpWindow()->parentWidget(), &editor);
        EXPECT_TRUE(m_help.helpWindow()->isWindow());
    }
    // The dialog took the window with it; the next topic makes a new one.
    EXPECT_EQ(m_help.helpWindow(), nullptr);
    ASSERT_EQ(m_help.HelpTopic(QStringLiteral("HLP_CONTENTS")), 1);
    EXPECT_EQ(m_help.helpWindow()->parentWidget(), nullptr);
}

// A Release or installed program has no build tree to look in: its help is the collection beside
// the executable. With the program's own search folders (no test's folder), a collection placed
// beside the running executable, and found nowhere else, answers the topics.
TEST(HelpBesideTheProgram, IsFoundWithTheProgramsOwnSearchFolders)
{
    const QString built = builtHelpFolder();
    ASSERT_FALSE(built.isEmpty()) << "the build did not compile the help collection";
    TCustomHelp::setSearchFolders({});
    const QDir program(QCoreApplication::applicationDirPath());
    const QString base = QStringLiteral("HelpBesideTheProgram%1").arg(QCoreApplication::applicationPid());
    const QString documentation = program.filePath(base + QStringLiteral(".qch"));
    const QString collection = program.filePath(base + QStringLiteral(".qhc"));
    const auto removeFiles = qScopeGuard([&] {
        QFile::remove(documentation);
        QFile::remove(collection);
    });
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/VLM32M_US.qch"), documentation));
    {
        QHelpEngineCore engine(collection);
        engine.setReadOnly(false);
        ASSERT_TRUE(engine.setupData()) << engine.error().toStdString();
        ASSERT_TRUE(engine.registerDocumentation(documentation)) << engine.error().toStdString();
    }
    THelp help;
    help.SetChmFile(base);
    EXPECT_EQ(help.ChmFile().toStdString(), collection.toStdString());
    EXPECT_EQ(help.HelpTopic(QStringLiteral("Step_1")), 1);
}

} // namespace
