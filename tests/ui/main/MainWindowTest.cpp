// The main window: settings at the first show, status bar, recent files, the project commands
// and their messages, menus and shortcuts.

#include <unistd.h>

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

#include "FileQ7.h"
#include "FileWriteCounter.h"
#include "Formulas.h"
#include "Formulas2.h"
#include "KvsCodepage.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "MainFixture.h"
#include "ProjInfo.h"

using namespace maintest;

namespace {

// Returns the text of the main window's label with this object name, or kMissing when there is no
// such label, so a renamed or absent panel fails the comparison instead of dereferencing null.
QString panelText(const char *name)
{
    const auto *label = Form1->findChild<QLabel *>(QLatin1String(name));
    return label != nullptr ? label->text() : kMissing;
}

// Returns null when the main window has no action of that name; callers dereference the result at
// once, so every name they pass must exist.
QAction *action(const char *name)
{
    return Form1->findChild<QAction *>(QLatin1String(name));
}

// A missing or unreadable file yields an empty array, which never equals the bytes a successful
// save writes.
QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the dialogs start with no project folder: the documents folder, else the home folder.
QString documentsOrHome()
{
    // The documents location counts only when it is non-empty and is an existing directory;
    // anything else falls back to the home path, the same choice the window is expected to make
    // when no usable project folder is stored.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

// ---- First show and the settings ----

TEST_F(MainWindowTest, FirstShowWritesProgramValuesAndStartsWithNoProject)
{
    // FormShow is called directly, not through show(), so the first-show handler runs without
    // putting the window on screen.
    Form1->FormShow();
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("PROGRAMVERSION")), QStringLiteral("4.1.0.0"));
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("PROGRAMPATH")), ProgramPath);
    // The counter starts at 0 and is never read back: every start writes 1.
    EXPECT_EQ(stored(QStringLiteral("REPORTNUM"), QStringLiteral("QN1")), QStringLiteral("1"));
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Korvane Velmora for VFDs"));
    // With no stored project folder, the dialogs start in the documents-or-home folder and never
    // in the program folder, which an installed program may not be able to write.
    EXPECT_EQ(Form1->initialFolder(), documentsOrHome());
    EXPECT_NE(Form1->initialFolder(), ProgramPath);
    // Without a project the three panels show their placeholders. isVisibleTo asks about
    // visibility relative to the window, so the fourth panel can be checked before the window is
    // ever shown.
    EXPECT_EQ(panelText("StatusPanel1"), QStringLiteral("Project Name: <No Name>"));
    EXPECT_EQ(panelText("StatusPanel2"), QStringLiteral("Project Type: <Not Defined>"));
    EXPECT_EQ(panelText("StatusPanel3"), QStringLiteral("Not Active"));
    EXPECT_FALSE(Form1->findChild<QLabel *>(QStringLiteral("STATUSPANEL4"))->isVisibleTo(Form1));
    // The first show must not open the system editor; editorShows counts the fixture's replaced
    // editor loop.
    EXPECT_EQ(editorShows, 0);
    // A second show changes nothing: the handler runs once.
    Form1->FormShow();
    EXPECT_EQ(stored(QStringLiteral("REPORTNUM"), QStringLiteral("QN1")), QStringLiteral("1"));
}

TEST_F(MainWindowTest, StoredProjectFolderIsUsedOnlyWhileItExists)
{
    struct Row
    {
        const char *name;
        bool exists;
        bool programFolder; // the folder an earlier version started in
    };
    // Each row starts from fresh state: TearDown then SetUp rebuilds the windows, the settings
    // folder and the globals, so the PROJECTPATH stored for one row cannot reach the next.
    for (const Row row :
         {Row{"Existing", true, false}, Row{"Removed", false, false}, Row{"ProgramFolder", true, true}}) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // The ProgramFolder row stores the program path itself, which exists but must still be
        // ignored; the other rows get a folder named after the row, created only when the row says
        // it exists.
        const QString folder =
            row.programFolder ? ProgramPath : path(QStringLiteral("projects ") + QLatin1String(row.name));
        if (row.exists) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        seed(QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH"), folder);
        Form1->FormShow();
        // An empty answer cancels the Open dialog, so only the folder the dialog was given is
        // looked at.
        services->fileAnswers.push_back(QString());
        Form1->OpenfilebuttonClick();
        ASSERT_EQ(services->fileQuestions.size(), 1);
        // Worked through the rows: Existing expects its own folder, while Removed (never created)
        // and ProgramFolder both fall back to documentsOrHome().
        EXPECT_EQ(services->fileQuestions.first().directory,
                  row.exists && !row.programFolder ? folder : documentsOrHome());
    }
}

TEST_F(MainWindowTest, ExitStoresTheProjectFolderAndCancelKeepsTheWindowOpen)
{
    Form1->FormShow();
    // The copy sits in a work subfolder, so the folder stored at exit can be told apart from the
    // test's root folder.
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems(QStringLiteral("work/plant.VLMProj"))));
    // Marking the project modified makes every way of closing ask the save question first.
    ProjectModified = true;
    services->expectMessage(KvsMessageKind::Confirmation, QStringLiteral("Save active project?"),
                            KvsMessageButtons::YesNoCancel, KvsMessageAnswer::Cancel);
    showActive();
    // Cancel to the save question makes close() return false, keeps the window visible and leaves
    // PROJECTPATH unwritten.
    EXPECT_FALSE(Form1->close());
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH")), kMissing);

    // The second attempt answers No through the Alt+X shortcut of Exit, which works because
    // showActive made the window active; the window closes unsaved and the folder of the open
    // project is stored.
    services->expectMessage(QStringLiteral("Save active project?"), KvsMessageAnswer::No);
    QTest::keyClick(Form1, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH")), path(QStringLiteral("work")));
}

// ---- Status bar ----

TEST_F(MainWindowTest, StatusBarShowsProjectNameCutAfter32Characters)
{
    struct Row
    {
        const char *name;
        QString project;
        QString shown;
    };
    // 31 letters A plus a final B make exactly 32 characters, so the last character shows whether
    // the cut keeps all 32.
    const QString name32 = QStringLiteral("A").repeated(31) + QStringLiteral("B");
    // Empty shows the placeholder, 32 characters show unchanged, and 33 characters show the first
    // 32 followed by "...".
    const Row rows[] = {
        {"Empty", QString(), QStringLiteral("<No Name>")},
        {"Exactly32", name32, name32},
        {"Over32", name32 + QStringLiteral("C"), name32 + QStringLiteral("...")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The status bar reads the project name from the editor's ProjectName edit, so the test
        // sets that edit and calls Update_Status directly instead of opening a project.
        child<QLineEdit>(FanForm, "ProjectName")->setText(row.project);
        Form1->Update_Status();
        EXPECT_EQ(panelText("StatusPanel1"), QStringLiteral("Project Name: ") + row.shown);
    }
}

TEST_F(MainWindowTest, StatusBarShowsTypeAndStateInColour)
{
    struct Row
    {
        const char *name;
        bool active;
        int type;
        QString typeText;
        QString state;
        QColor colour;
    };
    // The inactive row keeps type 1 to show that the type text follows the active flag: an
    // inactive project shows <Not Defined> whatever ProjectType holds.
    const Row rows[] = {
        {"Single", true, 0, QStringLiteral("Single System Project"), QStringLiteral("Active"), Qt::red},
        {"Multi", true, 1, QStringLiteral("Multi System Project"), QStringLiteral("Active"), Qt::red},
        {"Inactive", false, 1, QStringLiteral("<Not Defined>"), QStringLiteral("Not Active"), Qt::black},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProjectActive = row.active;
        ProjectType = row.type;
        Form1->Update_Status();
        EXPECT_EQ(panelText("StatusPanel2"), QStringLiteral("Project Type: ") + row.typeText);
        EXPECT_EQ(panelText("StatusPanel3"), row.state);
        // The state label's WindowText colour in its palette is red while a project is active and
        // black otherwise.
        EXPECT_EQ(
            Form1->findChild<QLabel *>(QStringLiteral("StatusPanel3"))->palette().color(QPalette::WindowText),
            row.colour);
    }
}

TEST_F(MainWindowTest, ClickOnTheStateAsksForANewProjectWithoutOne)
{
    Form1->FormShow();
    showActive();
    services->expectMessage(KvsMessageKind::Confirmation, kNoProject, KvsMessageButtons::YesCancel,
                            KvsMessageAnswer::Cancel);
    // A left click on the state label without a project asks the no-project confirmation; Cancel
    // leaves the modal runner unused, so no dialog was run.
    QTest::mouseClick(Form1->findChild<QLabel *>(QStringLiteral("StatusPanel3")), Qt::LeftButton);
    EXPECT_TRUE(modalShown.isEmpty());

    // Yes starts New Project: the chooser is shown.
    services->expectMessage(kNoProject, KvsMessageAnswer::Yes);
    // Ctrl+A is the Active Project shortcut; without a project it asks the same question, and Yes
    // goes on to New Project, whose chooser is the one dialog the modal runner records.
    QTest::keyClick(Form1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(modalShown, QStringList{QStringLiteral("TAppSel2")});
}

// ---- Recent files ----

TEST_F(MainWindowTest, RecentFilesShowEachExistingPathOnceInItsPlace)
{
    // Four history slots: H1 and H3 hold the same path, H2 a file that never exists, H4 a second
    // real file.
    const QString a = copyOfThreeSystems(QStringLiteral("a.VLMProj"));
    const QString b = copyOfThreeSystems(QStringLiteral("b.VLMProj"));
    seed(QStringLiteral("FHIS"), QStringLiteral("H1"), a);
    seed(QStringLiteral("FHIS"), QStringLiteral("H2"), path(QStringLiteral("deleted.VLMProj")));
    seed(QStringLiteral("FHIS"), QStringLiteral("H3"), a);
    seed(QStringLiteral("FHIS"), QStringLiteral("H4"), b);
    Form1->FormShow();
    // Slots map one-to-one onto the HIS actions: a missing or repeated entry hides its own action
    // instead of moving later entries up, so b still appears in the fourth place.
    EXPECT_TRUE(action("HIS1")->isVisible());
    EXPECT_EQ(action("HIS1")->text(), a);
    EXPECT_FALSE(action("HIS2")->isVisible()); // the file is gone
    EXPECT_FALSE(action("HIS3")->isVisible()); // the same path as HIS1
    EXPECT_TRUE(action("HIS4")->isVisible());
    EXPECT_EQ(action("HIS4")->text(), b);
    // The settings keep every entry until it is pushed out.
    EXPECT_EQ(stored(QStringLiteral("FHIS"), QStringLiteral("H3")), a);
    EXPECT_EQ(stored(QStringLiteral("FHIS"), QStringLiteral("H2")), path(QStringLiteral("deleted.VLMProj")));
}

TEST_F(MainWindowTest, OpeningFromTheListKeepsItsOrderAndOpenMovesToTheTop)
{
    const QString a = copyOfThreeSystems(QStringLiteral("a.VLMProj"));
    const QString b = copyOfThreeSystems(QStringLiteral("b.VLMProj"));
    // The third name holds "&", which a menu caption would otherwise take as a mnemonic marker;
    // the caption doubles it.
    const QString c = copyOfThreeSystems(QStringLiteral("c & d.VLMProj"));
    seed(QStringLiteral("FHIS"), QStringLiteral("H1"), a);
    seed(QStringLiteral("FHIS"), QStringLiteral("H2"), b);
    seed(QStringLiteral("FHIS"), QStringLiteral("H3"), c);
    Form1->FormShow();
    // "&" in a path is shown, not taken as a mnemonic.
    EXPECT_EQ(action("HIS3")->text(), path(QStringLiteral("c && d.VLMProj")));

    expectThreeSystemsNotice();
    // Opening from the list loads the project and shows the editor but leaves FileHistory in its
    // order: a stays first and c stays third.
    action("HIS3")->trigger();
    EXPECT_EQ(CurrentFileName, c);
    EXPECT_EQ(editorShows, 1);
    EXPECT_EQ(FileHistory.at(0), a);
    EXPECT_EQ(FileHistory.at(2), c);

    // Opening the same file through the Open dialog moves c to the front, pushing a down to second
    // place.
    ASSERT_TRUE(openThroughDialog(c));
    EXPECT_EQ(FileHistory.at(0), c);
    EXPECT_EQ(FileHistory.at(1), a);
    // The stored list is written after the move: H1 now holds c, and H4 still holds c, so the move
    // leaves the older entry in the settings and the menu hides it as a repeat.
    EXPECT_EQ(stored(QStringLiteral("FHIS"), QStringLiteral("H1")), c);
    EXPECT_EQ(stored(QStringLiteral("FHIS"), QStringLiteral("H4")), c);
    // In the menu c shows once, at the top.
    EXPECT_EQ(action("HIS1")->text(), path(QStringLiteral("c && d.VLMProj")));
    EXPECT_FALSE(action("HIS4")->isVisible());
}

// ---- Open ----

TEST_F(MainWindowTest, OpenLoadsTheProjectAndShowsTheEditor)
{
    Form1->FormShow();
    const QString file = copyOfThreeSystems();
    ASSERT_TRUE(openThroughDialog(file));
    // fileQuestions records every file dialog the fake answered; the first one here is the Open
    // dialog.
    const KvsFileQuestion &question = services->fileQuestions.first();
    EXPECT_EQ(question.title, QStringLiteral("Open Korvane Velmora for VFDs File"));
    // Both extensions, in either letter case.
    ASSERT_FALSE(question.nameFilters.isEmpty());
    // All five spellings must appear in the first filter, so one filter covers both extensions in
    // several letter cases.
    for (const char *pattern : {"*.VLMProj", "*.vlmproj", "*.VLMPROJ", "*.VLM", "*.vlm"}) {
        EXPECT_TRUE(question.nameFilters.first().contains(QLatin1String(pattern))) << pattern;
    }
    EXPECT_EQ(question.selectedFilter, question.nameFilters.first());
    EXPECT_TRUE(ProjectActive);
    // A successful open leaves the project active and unmodified, marked as existing and as
    // carrying its own options.
    EXPECT_FALSE(ProjectModified);
    EXPECT_TRUE(ExistingProject);
    EXPECT_TRUE(OptionsFromProject);
    EXPECT_EQ(CurrentFileName, file);
    EXPECT_EQ(SystemCount, 3); // the fixture's three items
    // The caption is the program title, a colon and the bare file name, without its folder.
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Korvane Velmora for VFDs: plant.VLMProj"));
    EXPECT_EQ(panelText("StatusPanel2"), QStringLiteral("Project Type: Multi System Project"));
    EXPECT_EQ(panelText("StatusPanel3"), QStringLiteral("Active"));
    EXPECT_EQ(FileHistory.at(0), file);
}

// The fixture's text with the value of key in system item (1-based) made value, or with the
// value of a section made value when item is 0 and key names the section.
QString editedFixture(QString text, int item, const QString &key, const QString &value)
{
    // Splits on CRLF, the fixture's line ending; text with other line endings would stay one line
    // and no edit would apply.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // seen counts the SYSTEM ITEM START markers passed so far: lines after the n-th marker belong
    // to item n, lines before the first marker to item 0.
    int seen = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // For item 0 the whole line after the matching [key] header is replaced, so the header
        // must be followed by a line.
        if (item == 0 && lines[i] == QLatin1Char('[') + key + QLatin1Char(']')) {
            lines[i + 1] = value;
        } else if (lines[i] == u"[SYSTEM ITEM START]") {
            ++seen;
        } else if (seen == item && lines[i].startsWith(key + QLatin1Char('='))) {
            lines[i] = key + QLatin1Char('=') + value;
        }
    }
    // Rejoins with CRLF, so the result keeps the fixture's layout and can be written back as a
    // project file.
    return lines.join(QStringLiteral("\r\n"));
}

TEST_F(MainWindowTest, OpeningWarnsOnceOfSystemsWhoseFlowControlTheListLacks)
{
    // Fixture: 1 "Supply Fan 1" (fan, FLW=0 inlet vane), 2 "Chilled Water Pump" (pump, FLW=1 outlet
    // damper: no pump offers it), 3 unnamed (fan, FLW=4 across the line); a pump's list holds
    // none, the throttling valve and the two custom methods (objects 4, 0, 2, 3).
    struct Edit
    {
        int item;
        const char *key;
        const char *value;
    };
    struct Row
    {
        const char *name;
        QList<Edit> edits;
        QStringList named; // the systems the warning names; none: no warning
    };
    // OneWarningForEverySuchSystem gives item 3 the ATP and FLW values item 2 already shows, so
    // one warning names both, the unnamed one as "<No Name>: 003". The two pump rows that warn not
    // list FLW 1; the others pick FLW 0 or 3 from the pump's list, or keep a fan as the only
    // system.
    const QList<Row> rows = {
        {"AsStored", {}, {QStringLiteral("Chilled Water Pump")}},
        {"OneWarningForEverySuchSystem",
         {{3, "ATP", "1"}, {3, "FLW", "1"}},
         {QStringLiteral("Chilled Water Pump"), QStringLiteral("<No Name>: 003")}},
        {"AListedMethod", {{2, "FLW", "0"}}, {}},
        {"ACustomMethodNotSelectedIsListed", {{2, "FLW", "3"}}, {}},
        {"SingleSystemProjectOfAPump",
         {{0, "PROJECT-TYPE", "0"}, {1, "ATP", "1"}, {1, "FLW", "1"}},
         {QStringLiteral("Supply Fan 1")}},
        // A single-system project keeps its first system only.
        {"SingleSystemProjectOfAFan", {{0, "PROJECT-TYPE", "0"}}, {}},
    };
    // The fixture is decoded from Windows-1252 and each edited copy is encoded back the same way,
    // so a copy differs from the fixture only in the edited values.
    QFile fixture(kThreeSystems);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString stored = decodeWindows1252(fixture.readAll());
    Form1->FormShow();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString text = stored;
        for (const Edit &edit : row.edits) {
            text = editedFixture(text, edit.item, QLatin1String(edit.key), QLatin1String(edit.value));
        }
        const QString file = path(QStringLiteral("%1.VLMProj").arg(QLatin1String(row.name)));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encodeWindows1252(text));
        out.close();
        // Only rows that name systems queue the warning: the names go one per line between the
        // fixed head and the fixed tail.
        if (!row.named.isEmpty()) {
            services->expectMessage(KvsMessageKind::Warning,
                                    QStringLiteral("Unknown Flow Control for:\n") + row.named.join(u'\n') +
                                        QStringLiteral("\nPlease select a Flow Control in Step 3 before "
                                                       "using the results."),
                                    KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        }
        // The message count taken before the open shows that a single warning is given however
        // many systems it names.
        const int shown = services->messages.size();
        const int editorBefore = editorShows;
        ASSERT_TRUE(Form1->OpenProject(file, false));
        EXPECT_EQ(services->messages.size() - shown, row.named.isEmpty() ? 0 : 1);
        // The project opens as stored, with its systems' methods.
        EXPECT_EQ(editorShows, editorBefore + 1);
        EXPECT_FALSE(ProjectModified);
        int item = 0;
        // Walks the edited text again, counting markers: every FLW line of a system the project
        // kept (item within SystemCount) must equal the opened system's Flow_Control, so an
        // unknown method is kept as stored, and the single-system rows check system 1 only.
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            item += line == u"[SYSTEM ITEM START]" ? 1 : 0;
            if (line.startsWith(u"FLW=") && item <= SystemCount) {
                EXPECT_EQ(ProjectAnalysis->GetSystemAnalysis(item)->Flow_Control(), line.mid(4).toInt())
                    << item;
            }
        }
    }
}

TEST_F(MainWindowTest, OpenOfAMissingFileKeepsTheActiveProject)
{
    Form1->FormShow();
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    // Marking the project modified before the failed open shows that the error leaves both the
    // active project and its modified flag as they were.
    ProjectModified = true;
    services->expectMessage(KvsMessageKind::Error, QStringLiteral("File does not exist."),
                            KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    EXPECT_FALSE(Form1->OpenProject(path(QStringLiteral("nowhere.VLMProj")), true));
    EXPECT_TRUE(ProjectActive);
    EXPECT_TRUE(ProjectModified);
}

TEST_F(MainWindowTest, OpeningAProjectWritesTheSettingsFileOnce)
{
    Form1->FormShow();
    const QString file = copyOfThreeSystems();
    // A default-constructed registry names the settings file in the test's settings folder, the
    // file the counter then watches.
    const QString settings = TCustomRegistry().FileName();
    FileWriteCounter writes(settings);
    expectThreeSystemsNotice();
    ASSERT_TRUE(Form1->OpenProject(file, true));
    // The options the project brings and the recent-file list, in one write.
    EXPECT_EQ(writes.take(), 1);
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The project's file name must appear in the written settings, as its entry in the recent
    // list.
    EXPECT_TRUE(written.readAll().contains(QFileInfo(file).fileName().toUtf8()));
}

TEST_F(MainWindowTest, OpenOfARefusedFileLeavesNoProject)
{
    Form1->FormShow();
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    const QString bad = path(QStringLiteral("bad.VLMProj"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A single line of plain text with no project header, which the reader refuses.
    file.write("just some text\r\n");
    file.close();
    services->expectMessage(QStringLiteral("Error: Not a project file."), KvsMessageAnswer::Ok);
    EXPECT_FALSE(Form1->OpenProject(bad, true));
    // A refused open leaves no project at all, not the earlier one: the active flag, the file name
    // and the caption are reset, while editorShows stays at the one show from the first open.
    EXPECT_FALSE(ProjectActive);
    EXPECT_TRUE(CurrentFileName.isEmpty());
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Korvane Velmora for VFDs"));
    EXPECT_EQ(editorShows, 1);
}

TEST_F(MainWindowTest, SaveQuestionAnswersDecideWhetherOpenGoesOn)
{
    struct Row
    {
        const char *name;
        KvsMessageAnswer answer;
        bool opensOther;
    };
    // Each answer gets fresh windows and settings through TearDown and SetUp, so the second row
    // starts with no project open.
    for (const Row row :
         {Row{"Cancel", KvsMessageAnswer::Cancel, false}, Row{"No", KvsMessageAnswer::No, true}}) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Form1->FormShow();
        const QString first = copyOfThreeSystems(QStringLiteral("first.VLMProj"));
        const QString other = copyOfThreeSystems(QStringLiteral("other.VLMProj"));
        ASSERT_TRUE(openThroughDialog(first));
        ProjectModified = true;
        services->expectMessage(QStringLiteral("Save active project?"), row.answer);
        if (row.opensOther) {
            expectThreeSystemsNotice();
        }
        // Cancel stops the open and keeps the first project as it was, modified; No discards the
        // changes and opens the other file, which clears the modified flag.
        EXPECT_EQ(Form1->OpenProject(other, true), row.opensOther);
        EXPECT_EQ(CurrentFileName, row.opensOther ? other : first);
        EXPECT_EQ(ProjectModified, !row.opensOther);
        EXPECT_TRUE(ProjectActive);
    }
}

TEST_F(MainWindowTest, YesToTheSaveQuestionGoesOnOnlyAfterAWrittenSave)
{
    Form1->FormShow();
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    // As a project never saved: Yes opens Save As, which the user cancels.
    CurrentFileName.clear();
    ProjectModified = true;
    services->expectMessage(QStringLiteral("Save active project?"), KvsMessageAnswer::Yes);
    // The empty answer cancels Save As; the close then stops, leaving the project active and
    // modified.
    services->fileAnswers.push_back(QString());
    Form1->CloseProjectClick();
    EXPECT_TRUE(ProjectActive);
    EXPECT_TRUE(ProjectModified);

    // Saved this time: the project is closed.
    const QString target = path(QStringLiteral("saved.VLMProj"));
    services->expectMessage(QStringLiteral("Save active project?"), KvsMessageAnswer::Yes);
    // This time Save As gets a target: the save succeeds with its message, and only then does the
    // project close and the status bar return to its placeholders.
    services->fileAnswers.push_back(target);
    services->expectMessage(QStringLiteral("Project Saved."), KvsMessageAnswer::Ok);
    Form1->CloseProjectClick();
    EXPECT_FALSE(ProjectActive);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(panelText("StatusPanel3"), QStringLiteral("Not Active"));
    EXPECT_EQ(panelText("StatusPanel2"), QStringLiteral("Project Type: <Not Defined>"));
}

// ---- Save and Save As ----

TEST_F(MainWindowTest, SaveAsPutsTheProjectExtensionRight)
{
    struct Row
    {
        const char *name;
        QString typed;
        bool warned;
        QString written;
    };
    // A foreign extension is replaced after a warning; no extension, or the right one in
    // lowercase, gets the canonical spelling without one; the dot of a folder named v1.2 is not
    // taken for an extension.
    const Row rows[] = {
        {"OtherExtension", QStringLiteral("Plant.txt"), true, QStringLiteral("Plant.VLMProj")},
        {"NoExtension", QStringLiteral("Plant"), false, QStringLiteral("Plant.VLMProj")},
        {"LowerCase", QStringLiteral("plant.vlmproj"), false, QStringLiteral("plant.VLMProj")},
        {"DotInFolder", QStringLiteral("v1.2/Plant"), false, QStringLiteral("v1.2/Plant.VLMProj")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Form1->FormShow();
        ASSERT_TRUE(openThroughDialog(copyOfThreeSystems(QStringLiteral("source/plant.VLMProj"))));
        // A folder per row: the rows share the test's folder.
        const QString out = QStringLiteral("out-%1/").arg(QLatin1String(row.name));
        // The v1.2 folder is needed by the DotInFolder row only and is harmless in the others.
        QDir().mkpath(path(out + QStringLiteral("v1.2")));
        services->fileAnswers.push_back(path(out + row.typed));
        if (row.warned) {
            services->expectMessage(
                KvsMessageKind::Warning,
                QStringLiteral("The extension specified does not match the program's file "
                               "extension, the program will automatically update the specified "
                               "extension to the correct extension."),
                KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        }
        services->expectMessage(KvsMessageKind::Information, QStringLiteral("Project Saved."),
                                KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        EXPECT_TRUE(Form1->SaveAsClick());
        const QString written = path(out + row.written);
        EXPECT_TRUE(QFileInfo(written).isFile());
        EXPECT_EQ(CurrentFileName, written);
        EXPECT_EQ(FileHistory.at(0), written);
        // The last question is the Save As dialog: it is titled, proposes the open file's base
        // name without extension, and turns off the dialog's own overwrite check, since the
        // program asks its own question.
        const KvsFileQuestion &question = services->fileQuestions.last();
        EXPECT_EQ(question.title, QStringLiteral("Save Velmora File"));
        EXPECT_EQ(question.fileName, QStringLiteral("plant"));
        EXPECT_FALSE(question.confirmOverwrite);
        // Save As leaves the caption alone.
        EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Korvane Velmora for VFDs: plant.VLMProj"));
    }
}

TEST_F(MainWindowTest, SaveAsOntoAnExistingFileAsksFirst)
{
    Form1->FormShow();
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    const QString target = path(QStringLiteral("existing.VLMProj"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // The question puts the full target path before the fixed text, on two lines.
    const QString question = target + QStringLiteral(" already exists.\nDo you want to replace it?");

    services->fileAnswers.push_back(target);
    services->expectMessage(KvsMessageKind::Warning, question, KvsMessageButtons::YesNo,
                            KvsMessageAnswer::No);
    // No keeps the old bytes and the current file name, and SaveAsClick reports false.
    EXPECT_FALSE(Form1->SaveAsClick());
    EXPECT_EQ(fileBytes(target), QByteArray("old"));
    EXPECT_NE(CurrentFileName, target);

    services->fileAnswers.push_back(target);
    services->expectMessage(question, KvsMessageAnswer::Yes);
    services->expectMessage(QStringLiteral("Project Saved."), KvsMessageAnswer::Ok);
    EXPECT_TRUE(Form1->SaveAsClick());
    // After Yes the file is replaced and now starts with the project header.
    EXPECT_TRUE(fileBytes(target).startsWith("[FILE INFO]"));
}

TEST_F(MainWindowTest, SaveWithoutAProjectOrSystemsWritesNothing)
{
    Form1->FormShow();
    showActive();
    services->expectMessage(KvsMessageKind::Information, kNoProject, KvsMessageButtons::Ok,
                            KvsMessageAnswer::Ok);
    // F2 (Save) and F3 (Save As) without a project each give the no-project information and
    // nothing more.
    QTest::keyClick(Form1, Qt::Key_F2);
    services->expectMessage(KvsMessageKind::Information, kNoProject, KvsMessageButtons::Ok,
                            KvsMessageAnswer::Ok);
    QTest::keyClick(Form1, Qt::Key_F3);

    // An active multi-system project with zero systems refuses both saves with a message before
    // any file dialog, which fileQuestions being empty confirms.
    ProjectActive = true;
    ProjectType = 1;
    SystemCount = 0;
    services->expectMessage(KvsMessageKind::Confirmation,
                            QStringLiteral("This project does not contain any systems."),
                            KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    EXPECT_FALSE(Form1->btnSaveClick());
    services->expectMessage(QStringLiteral("This project does not contain any systems."),
                            KvsMessageAnswer::Ok);
    EXPECT_FALSE(Form1->SaveAsClick());
    EXPECT_TRUE(services->fileQuestions.isEmpty());
}

TEST_F(MainWindowTest, SaveOfANewProjectProposesEnergyProject)
{
    Form1->FormShow();
    ProjectActive = true;
    ProjectType = 0;
    SystemCount = 1;
    // The dialog is cancelled; only the name and folder it was offered are checked.
    services->fileAnswers.push_back(QString());
    EXPECT_FALSE(Form1->btnSaveClick());
    ASSERT_EQ(services->fileQuestions.size(), 1);
    EXPECT_EQ(services->fileQuestions.first().fileName, QStringLiteral("Energy Project"));
    // Not the program's folder, which an installed program cannot write.
    EXPECT_EQ(services->fileQuestions.first().directory, documentsOrHome());
}

TEST_F(MainWindowTest, PlainSaveWritesTheFileAndKeepsTheRecentList)
{
    Form1->FormShow();
    const QString file = copyOfThreeSystems();
    ASSERT_TRUE(openThroughDialog(file));
    const auto history = FileHistory;
    // Truncating the file to zero bytes makes the reload at the end prove that the save wrote the
    // whole project again.
    QFile::resize(file, 0);
    ProjectModified = true;
    services->expectMessage(QStringLiteral("Project Saved."), KvsMessageAnswer::Ok);
    showActive();
    QTest::keyClick(Form1, Qt::Key_F2);
    EXPECT_FALSE(ProjectModified);
    // A plain save to the current file leaves the recent list unchanged.
    EXPECT_EQ(FileHistory, history);
    // What was written opens again.
    EXPECT_TRUE(LoadProjectFile(file, 0));
}

// The save writes the very text it checked, in the code page: a character the code page holds
// becomes its byte, one it lacks a "?", and the whole is the file the model's writer builds.
TEST_F(MainWindowTest, SaveWritesTheCheckedTextInTheCodePage)
{
    Form1->FormShow();
    const QString file = copyOfThreeSystems();
    ASSERT_TRUE(openThroughDialog(file));
    TKvsEnergySystemAnalysis *first = ProjectAnalysis->GetSystemAnalysis(1);
    ASSERT_NE(first, nullptr);
    // The catalog number mixes characters the code page holds with a CJK character it lacks.
    first->SetCatalog_Number(QString::fromUtf8("Fan \u20ac5 \u00e9 \u4e2d"));
    services->expectMessage(QStringLiteral("Project Saved."), KvsMessageAnswer::Ok);
    EXPECT_TRUE(Form1->btnSaveClick());

    const QByteArray written = fileBytes(file);
    // The literal is split after \x80 so that the following 5 is not read as part of the hex
    // escape; the lacking character must appear as "?".
    EXPECT_TRUE(written.contains("\r\nCAT=Fan \x80"
                                 "5 \xE9 ?\r\n"));
    // The expected bytes come from the same editor source the save registers, or from the customer
    // info when no source is registered.
    const IFileQ7EditorSource *source = ProjectFileEditorSource();
    const QByteArray built = source != nullptr
                                 ? BuildProjectFileBytes(source->editorFields(), source->systemOrder())
                                 : BuildProjectFileBytes(EditorFieldsFromCustomerInfo(), {});
    // Only the date line may differ (the two may straddle midnight).
    const auto withoutDate = [](QByteArray bytes) {
        // Finds the DATE line by its label and removes it up to the next CRLF; start + 2 skips
        // that line's own leading CRLF. Bytes without a date line are compared whole.
        const qsizetype start = bytes.indexOf("\r\nDATE       : ");
        return start < 0 ? bytes : bytes.remove(start, bytes.indexOf("\r\n", start + 2) - start);
    };
    EXPECT_EQ(withoutDate(written), withoutDate(built));
}

TEST_F(MainWindowTest, FailedWriteIsNoSave)
{
    struct Row
    {
        const char *name;
        bool readOnlyFolder; // a folder the user may not write in; the other: a folder that is gone
    };
    for (const Row row : {Row{"FolderGone", false}, Row{"ReadOnlyFolder", true}}) {
        SCOPED_TRACE(row.name);
        // Running as the superuser, the read-only row would succeed, so it is skipped; the other
        // row still runs.
        if (row.readOnlyFolder && geteuid() == 0) {
            continue; // the superuser writes into read-only folders
        }
        TearDown();
        SetUp();
        Form1->FormShow();
        const QString file = copyOfThreeSystems(QStringLiteral("work/plant.VLMProj"));
        ASSERT_TRUE(openThroughDialog(file));
        ProjectModified = true;
        const auto history = FileHistory;
        // The dialogs' start folder is taken before the failed save, to show that only a written
        // save moves it.
        const QString folderBefore = Form1->initialFolder();
        const QString target = path(QStringLiteral("locked/plant.VLMProj"));
        QDir().mkpath(path(QStringLiteral("locked")));
        // The locked folder either loses its write permission or is removed entirely, so the
        // target's folder does not exist.
        if (row.readOnlyFolder) {
            QFile::setPermissions(path(QStringLiteral("locked")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else {
            QDir(path(QStringLiteral("locked"))).removeRecursively();
        }
        services->fileAnswers.push_back(target);
        // The warning gives the target path and the system's error text for the failure:
        // permission denied for the read-only folder, no such file or directory for the removed
        // one.
        services->expectMessage(KvsMessageKind::Warning,
                                QStringLiteral("File Error.\n\n%1\n%2")
                                    .arg(target, row.readOnlyFolder
                                                     ? QStringLiteral("Permission denied")
                                                     : QStringLiteral("No such file or directory")),
                                KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        // A failed write counts as no save: the modified flag, the current file, the recent list
        // and the start folder all stay as they were.
        EXPECT_FALSE(Form1->SaveAsClick());
        EXPECT_TRUE(ProjectModified);
        EXPECT_EQ(CurrentFileName, file);
        EXPECT_EQ(FileHistory, history);
        EXPECT_EQ(Form1->initialFolder(), folderBefore);
        // Write permission is given back so the temporary folder can be deleted; for the removed
        // folder there is nothing to change.
        QFile::setPermissions(path(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(MainWindowTest, SystemOutOfTheReadersRangeStopsTheSave)
{
    Form1->FormShow();
    const QString file = copyOfThreeSystems();
    ASSERT_TRUE(openThroughDialog(file));
    const QByteArray before = fileBytes(file);
    // Days per week: the reader takes 1..7 only.
    TKvsEnergySystemAnalysis *second = ProjectAnalysis->GetSystemAnalysis(2);
    ASSERT_NE(second, nullptr);
    // 9 lies outside the 1..7 the reader accepts, so the save checks the values before it writes
    // anything.
    second->SetDays_PerWeek(9);
    ProjectModified = true;
    // The error names the 1-based system number and that system's application description.
    services->expectMessage(
        KvsMessageKind::Error,
        QStringLiteral("The project was not saved: the Days per Week of system 2 (%1) is not valid.")
            .arg(second->Application_Description()),
        KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    EXPECT_FALSE(Form1->btnSaveClick());
    // The file keeps its earlier bytes and the project stays modified.
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_TRUE(ProjectModified);
}

// ---- New and Active Project ----

TEST_F(MainWindowTest, NewProjectStartsOnlyWithAChoice)
{
    Form1->FormShow();
    showActive();
    // Cancelled chooser: nothing starts.
    QTest::keyClick(Form1, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(modalShown, QStringList{QStringLiteral("TAppSel2")});
    EXPECT_FALSE(ProjectActive);
    EXPECT_EQ(editorShows, 0);

    // This runner shows the chooser and clicks BitBtn2, returning whatever result that button gave
    // the dialog.
    onModal = [](QDialog &dialog) {
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        return dialog.result();
    };
    QTest::keyClick(Form1, Qt::Key_N, Qt::ControlModifier);
    // An accepted chooser starts a new, not existing, multi-system project with its own options,
    // no systems and no selected application type (-1).
    EXPECT_TRUE(ProjectActive);
    EXPECT_FALSE(ExistingProject);
    EXPECT_TRUE(OptionsFromProject);
    EXPECT_EQ(SystemCount, 0);
    EXPECT_EQ(ProjectType, 1);
    EXPECT_EQ(SelectedAppType, -1);
    EXPECT_EQ(editorShows, 1);
    EXPECT_EQ(panelText("StatusPanel2"), QStringLiteral("Project Type: Multi System Project"));

    // Active Project shows the editor on it again.
    QTest::keyClick(Form1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editorShows, 2);
    EXPECT_TRUE(ExistingProject);
}

TEST_F(MainWindowTest, WithoutMultiSystemProjectsNewTakesTheFirstType)
{
    // Copies the current feature set, changes item 26 and installs the copy for the rest of the
    // test.
    TKvsFeatureSet set = currentFeatureSet();
    set.set(26); // disabled
    const KvsFeatureSetOverride scope(set);
    // The chooser is rebuilt after the override is in place, replacing the one the fixture built
    // under its own feature set.
    delete APPSEL2;
    APPSEL2 = new TAppSel2(Form1);
    // Without multi-system projects New Project runs no chooser and starts a single-system project
    // of the first listed type.
    Form1->NewProjectClick();
    EXPECT_TRUE(modalShown.isEmpty());
    EXPECT_TRUE(ProjectActive);
    EXPECT_EQ(ProjectType, 0);
    EXPECT_EQ(SelectedAppType, 0); // Fan, the first listed
    EXPECT_EQ(editorShows, 1);
}

// ---- Menus, toolbar and the other commands ----

TEST_F(MainWindowTest, MenusHoldTheCommandsInOrderWithTheirShortcuts)
{
    struct Item
    {
        const char *name; // nullptr: a separator
        const char *caption;
        const char *shortcut;
    };
    // Each menu lists its items top to bottom; a null name stands for a separator, and an empty
    // shortcut string gives an empty QKeySequence, that is, no shortcut.
    const std::vector<std::pair<QString, std::vector<Item>>> menus = {
        {QStringLiteral("&File"),
         {{"NewProject", "New Project", "Ctrl+N"},
          {"NewButton", "Active Project", "Ctrl+A"},
          {nullptr, "", ""},
          {"btnOpen", "&Open Project", "Ctrl+O"},
          {nullptr, "", ""},
          {"dxBarButton2", "Save Project As...", "F3"},
          {"btnSave", "&Save Project", "F2"},
          {nullptr, "", ""},
          {"CloseProject", "Close Project", ""},
          {nullptr, "", ""},
          {"dxBarButton1", "Program Setup", "F5"},
          {nullptr, "", ""},
          {"HIS1", "Report 1", ""},
          {"HIS2", "Report 2", ""},
          {"HIS3", "Report 3", ""},
          {"HIS4", "Report 4", ""},
          {nullptr, "", ""},
          {"dxBarButton7", "Exit Program", "Alt+X"}}},
        {QStringLiteral("&Tools"),
         {{"BtnCalc", "Calculator", ""},
          {"dxBarButton15", "Formulas (English Units)", ""},
          {"dxBarButton16", "Formulas (Metric Units)", ""}}},
        {QStringLiteral("&Help"),
         {{"dxBarButton11", "Contents and Index", "F1"},
          {nullptr, "", ""},
          {"btnHomePage", "Visit us on the Web", ""},
          {"dxBarButton3", "Check for Update", ""},
          {nullptr, "", ""},
          {"btnAboutUs", "About", ""}}},
    };
    const QList<QAction *> bar = Form1->menuBar()->actions();
    // Exactly three menus, checked before indexing them; item counts are likewise checked before
    // items are compared.
    ASSERT_EQ(bar.size(), 3);
    for (size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].first.toStdString());
        EXPECT_EQ(bar.at(static_cast<int>(m))->text(), menus[m].first);
        const QList<QAction *> items = bar.at(static_cast<int>(m))->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].second.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item &want = menus[m].second[static_cast<size_t>(i)];
            if (want.name == nullptr) {
                EXPECT_TRUE(items.at(i)->isSeparator()) << i;
                continue;
            }
            EXPECT_EQ(items.at(i)->objectName(), QLatin1String(want.name));
            EXPECT_EQ(items.at(i)->text(), QLatin1String(want.caption));
            EXPECT_EQ(items.at(i)->shortcut(), QKeySequence(QLatin1String(want.shortcut))) << want.name;
        }
    }
    // The first toolbar found must carry its title and exactly these three actions in this order,
    // each with an icon.
    const auto *toolbar = Form1->findChild<QToolBar *>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Velmora"));
    QStringList names;
    for (const QAction *a : toolbar->actions()) {
        names << a->objectName();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("NewProject"), QStringLiteral("dxBarLargeButton1"),
                                  QStringLiteral("dxBarLargeButton3")}));
}

TEST_F(MainWindowTest, ToolsAndHelpCommandsReachTheirServices)
{
    Form1->FormShow();
    showActive();
    // F1 asks the help service for the contents topic.
    QTest::keyClick(Form1, Qt::Key_F1);
    EXPECT_EQ(services->helpTopics, QStringList{QStringLiteral("HLP_CONTENTS")});

    action("BtnCalc")->trigger();
    EXPECT_EQ(services->calculatorStarts, 1);
    // The second start fails, which must give the plain message instead of silence.
    services->calculatorResult = false;
    services->expectMessage(KvsMessageKind::Plain, QStringLiteral("Unable to locate a calculator program."),
                            KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    action("BtnCalc")->trigger();

    action("btnHomePage")->trigger();
    ASSERT_EQ(services->openedUrls.size(), 1);
    EXPECT_EQ(services->openedUrls.first(), QUrl(kMakerWebAddress));
    // The home page is opened through the URL service and must use https.
    EXPECT_EQ(services->openedUrls.first().scheme(), QStringLiteral("https"));

    action("btnAboutUs")->trigger();
    // About runs its box through the modal runner, the only dialog recorded here.
    EXPECT_EQ(modalShown, QStringList{QStringLiteral("TAboutBox")});

    // Program documents are files of the program folder, never link targets.
    services->expectMessage(KvsMessageKind::Plain, QStringLiteral("Unable to locate document."),
                            KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    // An empty name finds no document and gives the message.
    EXPECT_FALSE(Form1->OpenDocument(QString()));
    QFile doc(ProgramPath + QStringLiteral("/Manual.pdf"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    // The folders of the given path are dropped and only its file name is looked up in the program
    // folder, so the Manual.pdf made there is opened.
    EXPECT_TRUE(Form1->OpenDocument(QStringLiteral("../elsewhere/Manual.pdf")));
    EXPECT_EQ(services->openedUrls.last(), QUrl::fromLocalFile(ProgramPath + QStringLiteral("/Manual.pdf")));
}

TEST_F(MainWindowTest, FormulaCommandsOpenTheirOwnCalculator)
{
    // The fixture makes no formula calculators, so the test owns them on the main window and
    // deletes them at the end.
    FM = new TFm(Form1);
    FM2 = new TFm2(Form1);
    struct Command
    {
        const char *action;
        QDialog *calculator;
        const char *caption;
    };
    const Command commands[] = {{"dxBarButton15", FM, "Useful Formulas (English Units)"},
                                {"dxBarButton16", FM2, "Useful Formulas (Metric Units)"}};
    for (const Command &c : commands) {
        SCOPED_TRACE(c.action);
        modalShown.clear();
        QString shownCaption;
        // The runner records the caption at the moment the dialog would run, then rejects it.
        onModal = [&](QDialog &dialog) {
            shownCaption = dialog.windowTitle();
            return int(QDialog::Rejected);
        };
        action(c.action)->trigger();
        // Each command must run its own calculator, told apart by object name, under its own
        // caption.
        EXPECT_EQ(modalShown, QStringList{c.calculator->objectName()});
        EXPECT_EQ(shownCaption, QString::fromLatin1(c.caption));
    }
    delete FM2;
    FM2 = nullptr;
    delete FM;
    FM = nullptr;
}

// No menu item calls it, but the handler shows the active project's information.
TEST_F(MainWindowTest, ProjectInformationShowsOnlyWithAnActiveProject)
{
    // The fixture makes no information dialog; the test creates it and deletes it at the end.
    ProjectInfo = new TProjectInfo(Form1);
    services->expectMessage(KvsMessageKind::Information,
                            QStringLiteral("There is currently no project active."), KvsMessageButtons::Ok,
                            KvsMessageAnswer::Ok);
    // Without a project the handler gives the information message and runs no dialog.
    Form1->ProjectInfoClick();
    EXPECT_TRUE(modalShown.isEmpty());

    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    QString shownProject;
    QString shownCount;
    // The labels are read while the dialog is shown, since its values are filled for the show.
    onModal = [&](QDialog &dialog) {
        dialog.show(); // what the modal loop shows first
        shownProject = child<QLabel>(&dialog, "Field01")->text();
        shownCount = child<QLabel>(&dialog, "System_Defined")->text();
        dialog.hide();
        return int(QDialog::Rejected);
    };
    Form1->ProjectInfoClick();
    EXPECT_EQ(modalShown, QStringList{ProjectInfo->objectName()});
    // Field01 shows the editor's project name without surrounding spaces.
    EXPECT_EQ(shownProject, child<QLineEdit>(FanForm, "ProjectName")->text().trimmed());
    EXPECT_EQ(shownCount, QStringLiteral("3")); // the fixture's three systems
    delete ProjectInfo;
    ProjectInfo = nullptr;
}

TEST_F(MainWindowTest, FeedbackAsksBeforeItOpensTheMailProgram)
{
    services->expectMessage(
        KvsMessageKind::Confirmation,
        QStringLiteral("Click \"OK\" to submit comments, suggestions or bugs via e-mail."),
        KvsMessageButtons::OkCancel, KvsMessageAnswer::Cancel);
    // Cancel to the question opens nothing.
    Form1->DummyLinkClick();
    EXPECT_TRUE(services->openedUrls.isEmpty());
    services->expectMessage(
        QStringLiteral("Click \"OK\" to submit comments, suggestions or bugs via e-mail."),
        KvsMessageAnswer::Ok);
    Form1->DummyLinkClick();
    ASSERT_EQ(services->openedUrls.size(), 1);
    // OK opens one mailto address whose subject carries the program title and version.
    EXPECT_EQ(services->openedUrls.first().scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(services->openedUrls.first().toString().contains(
        QStringLiteral("Subject=Report: Korvane Velmora for VFDs Version: 4.1.0.0")));
}
