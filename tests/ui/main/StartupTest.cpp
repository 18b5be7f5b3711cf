// The start of the program: the command-line project, the splash window, the about box, the
// new-project chooser, the exception handler (in this process and in the built program) and the
// layout of every start-up window at the scale the test runs at.

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTimer>

#include "FileQ7.h"
#include "KvsUnattendedServices.h"
#include "LayoutCheck.h"
#include "LoadScr.h"
#include "MainFixture.h"
#include "uLink.h"

using namespace maintest;

// ---- Command line ----

TEST(CommandLineFile, JoinsTheArgumentsWithOneBlank)
{
    // Each row gives the arguments as the program receives them, with the program's name first,
    // and the file path that must come back from them.
    struct Row
    {
        const char *name;
        QStringList arguments; // the program first
        QString file;
    };
    // With only the program's name the result is empty. Otherwise the arguments after it are
    // joined with one blank each, so "/p/a" and "b.VLMProj" become "/p/a b.VLMProj".
    const Row rows[] = {
        {"None", {QStringLiteral("vlm")}, QString()},
        {"One", {QStringLiteral("vlm"), QStringLiteral("/p/a b.VLMProj")}, QStringLiteral("/p/a b.VLMProj")},
        // The shell split a path at its blank.
        {"SplitAtBlank",
         {QStringLiteral("vlm"), QStringLiteral("/p/a"), QStringLiteral("b.VLMProj")},
         QStringLiteral("/p/a b.VLMProj")},
        // Two blanks arrive as two arguments too, and come back as one: another file.
        {"TwoBlanks",
         {QStringLiteral("vlm"), QStringLiteral("/p/a"), QStringLiteral("b.VLMProj")},
         QStringLiteral("/p/a b.VLMProj")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // commandLineFile is called on the class, with no splash window made, so the rows test the
        // joining alone.
        EXPECT_EQ(TLoading::commandLineFile(row.arguments), row.file);
    }
}

// The copy's folder and file name both hold a blank, so the path reaches the splash split into
// three arguments that must be joined back together.
TEST_F(MainWindowTest, CommandLineProjectOpensAtFirstShowWithoutJoiningTheRecentList)
{
    const QString file = copyOfThreeSystems(QStringLiteral("my projects/plant a.VLMProj"));
    // Splitting the copy's path at its two blanks gives these three pieces after the program's
    // name. Joined with single blanks, they give back the path of the copy.
    TLoading splash({QStringLiteral("vlm"), path(QStringLiteral("my")), QStringLiteral("projects/plant"),
                     QStringLiteral("a.VLMProj")});
    // Making the splash window already records the joined path and whether it exists. The main
    // window is not involved yet.
    EXPECT_EQ(CmdLineFile, file);
    EXPECT_TRUE(CmdLineFileExists);
    expectThreeSystemsNotice();
    // The project opens at the main window's first show, not when the splash is made.
    Form1->FormShow();
    EXPECT_EQ(CurrentFileName, file);
    // One editor show means the project was opened once.
    EXPECT_EQ(editorShows, 1);
    // The first entry of FileHistory stays empty, so a project named on the command line does not
    // join the recent-files list.
    EXPECT_TRUE(FileHistory.at(0).isEmpty());
}

TEST_F(MainWindowTest, MissingCommandLineProjectOpensNothingSilently)
{
    // This is the same split-path case, but for a file that does not exist.
    TLoading splash({QStringLiteral("vlm"), path(QStringLiteral("gone")), QStringLiteral("away.VLMProj")});
    EXPECT_FALSE(CmdLineFileExists);
    Form1->FormShow();
    // With no existing file, the first show leaves no project active and never shows the editor.
    EXPECT_FALSE(ProjectActive);
    EXPECT_EQ(editorShows, 0);
}

TEST_F(MainWindowTest, SplashTimerFreesTheSplashWindowHiddenOrNot)
{
    // Both cases run: the splash still showing, and the splash already hidden by a click.
    // SplashTimerTimer must free the window either way.
    for (const bool clickedAway : {false, true}) {
        SCOPED_TRACE(clickedAway ? "ClickedAway" : "Shown");
        LOADING = new TLoading({QStringLiteral("vlm")});
        LOADING->show();
        // The splash is exactly the size of its built picture, 513 by 340.
        EXPECT_EQ(LOADING->size(), QSize(513, 340));
        EXPECT_TRUE(LOADING->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        if (clickedAway) {
            // A left click hides the splash but must not free it. Freeing is left to the timer.
            QTest::mouseClick(LOADING, Qt::LeftButton);
            EXPECT_FALSE(LOADING->isVisible());
        }
        // A QPointer turns null when its object is deleted. The check after the timer call
        // therefore proves the window was freed, not just hidden.
        QPointer<TLoading> splash(LOADING);
        Form1->SplashTimerTimer();
        EXPECT_TRUE(splash.isNull());
        // The global pointer is cleared too, so no later code reaches the freed window through it.
        EXPECT_EQ(LOADING, nullptr);
    }
    // The window's first show arms the timer for 2000 ms.
    Form1->FormShow();
    // The timer is found among Form1's children by its object name.
    const auto *timer = Form1->findChild<QTimer *>(QStringLiteral("SplashTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
}

// ---- About box ----

TEST_F(MainWindowTest, AboutBoxShowsNameVersionAndLinkAndClosesWithEsc)
{
    EXPECT_EQ(AboutBox->windowTitle(), QStringLiteral("About Korvane Velmora for VFDs"));
    EXPECT_EQ(child<QLabel>(AboutBox, "Version")->text(), QStringLiteral("Version 4.1.0.0"));
    auto *url = child<TLink>(AboutBox, "URL");
    // The link carries the maker's address constant, and that address must use https.
    EXPECT_EQ(url->URL(), kMakerWebAddress);
    EXPECT_EQ(QUrl(url->URL()).scheme(), QStringLiteral("https"));
    EXPECT_EQ(url->toolTip(), QStringLiteral("Click here to visit our website"));
    EXPECT_EQ(url->HoverColor(), QColor(Qt::red));

    AboutBox->show();
    // Key clicks reach only an active window, so the box is activated and the test waits until it
    // is.
    QApplication::setActiveWindow(AboutBox);
    ASSERT_TRUE(QTest::qWaitForWindowActive(AboutBox));
    // Reading order: the link, then Close; Enter on the link opens it.
    url->setFocus();
    // Return on the focused link opens it through the services. The test services record the
    // address instead of opening it, so exactly one entry is expected.
    QTest::keyClick(url, Qt::Key_Return);
    ASSERT_EQ(services->openedUrls.size(), 1);
    EXPECT_EQ(services->openedUrls.first(), QUrl(kMakerWebAddress));
    // In the focus chain, Close follows the link directly.
    EXPECT_EQ(url->nextInFocusChain(), child<QPushButton>(AboutBox, "CloseButton"));
    // Escape closes the box without any button being clicked.
    QTest::keyClick(AboutBox, Qt::Key_Escape);
    EXPECT_FALSE(AboutBox->isVisible());
}

// ---- New-project chooser ----

TEST_F(MainWindowTest, ChooserListsTheOfferedTypesAndPreselectsTheFirst)
{
    // Each row lists feature numbers to set on top of the program's own set, and the type names
    // the chooser must then list, in order.
    struct Row
    {
        const char *name;
        std::vector<uint8_t> disabled;
        QStringList items;
    };
    const Row rows[] = {
        {"ProgramSet", {}, {QStringLiteral("Fan"), QStringLiteral("Pump")}}, // feature 6 is off
        {"AllTypes", {}, {QStringLiteral("Fan"), QStringLiteral("Pump"), QStringLiteral("Cooling Tower")}},
        {"NoPump", {32}, {QStringLiteral("Fan")}},
        {"None", {12, 32, 6}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TKvsFeatureSet set = programFeatureSet();
        // A set bit removes a type. AllTypes clears bit 6, which the program's own set has, and
        // the third type appears.
        if (std::string(row.name) == "AllTypes") {
            set.reset(6);
        }
        for (const uint8_t f : row.disabled) {
            set.set(f);
        }
        // The chooser is built while scope exists, so it is made with the altered set.
        const KvsFeatureSetOverride scope(set);
        TAppSel2 chooser(nullptr);
        auto *list = child<QComboBox>(&chooser, "SystemSelect");
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
        }
        EXPECT_EQ(items, row.items);
        chooser.show();
        // Choosing the last item and then showing the chooser again must bring the selection back
        // to the first item. With an empty list it must be -1.
        list->setCurrentIndex(list->count() - 1);
        chooser.hide();
        chooser.show();
        EXPECT_EQ(list->currentIndex(), row.items.isEmpty() ? -1 : 0);

        // Start of a single system: only with a type to take.
        SetupDone = false;
        // The single-system start needs a type. With an empty list the chooser stays open and no
        // setup is done.
        QTest::mouseClick(child<QPushButton>(&chooser, "BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(chooser.isVisible(), row.items.isEmpty());
        EXPECT_EQ(SetupDone, !row.items.isEmpty());
        if (!row.items.isEmpty()) {
            // A single-system project is type 0, and the first list entry gives application type
            // 0.
            EXPECT_EQ(ProjectType, 0);
            EXPECT_EQ(SelectedAppType, 0);
        }
        // The multi-system start works whatever the list holds.
        chooser.show();
        // The multi-system start ignores the list. It closes the chooser with project type 1 and
        // application type -1.
        QTest::mouseClick(child<QPushButton>(&chooser, "BitBtn2"), Qt::LeftButton);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(ProjectType, 1);
        EXPECT_EQ(SelectedAppType, -1);
        EXPECT_TRUE(SetupDone);
    }
}

TEST_F(MainWindowTest, ChooserTextsKeysAndHelp)
{
    // This test uses the program's own chooser rather than a new one.
    TAppSel2 &chooser = *APPSEL2;
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Velmora"));
    // Both start buttons read "Start", but they are given different mnemonic letters, S and t.
    const std::pair<const char *, const char *> buttons[] = {
        {"BitBtn1", "&Start"}, {"BitBtn2", "S&tart"}, {"ESCCANCEL", "&Cancel"}, {"HelpButton", "&Help"}};
    for (const auto &[name, caption] : buttons) {
        EXPECT_EQ(child<QPushButton>(&chooser, name)->text(), QLatin1String(caption)) << name;
    }
    EXPECT_EQ(child<QPushButton>(&chooser, "BitBtn1")->toolTip(), QStringLiteral("Start Estimation"));
    EXPECT_EQ(child<QPushButton>(&chooser, "ESCCANCEL")->toolTip(),
              QStringLiteral("Go Back to the main menu"));
    EXPECT_EQ(child<QPushButton>(&chooser, "HelpButton")->toolTip(), QStringLiteral("Get Help!"));
    QStringList texts;
    for (const QLabel *label : chooser.findChildren<QLabel *>()) {
        texts << label->text();
        // Every label must use plain text, so its text is shown as written.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    for (const char *text :
         {"Select from the following options:", "Single Drive System Project", "Multi Drive System Project",
          "Define your system and estimate your investment and energy savings.",
          "Select desired system then click start button.",
          "Note: Application can always be changed after selection is made and an estimation is started.",
          "Define a project that contains multiple fan or pump systems of similar or different size, and "
          "estimate "
          "your investment and energy savings. Each system can be used for a different application.",
          "Click start button to select project with multiple systems."}) {
        // Only the presence of each text in some label is checked, not which label holds it.
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
    }

    // Reading order: the list, its start button, the other start button, Cancel, Help.
    QStringList order;
    QWidget *w = child<QComboBox>(&chooser, "SystemSelect");
    // The walk starts at the list and follows the focus chain, skipping widgets that take no
    // focus, until it has five names.
    for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus) {
            w = w->nextInFocusChain();
        }
        order << w->objectName();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("SystemSelect"), QStringLiteral("BitBtn1"),
                                  QStringLiteral("BitBtn2"), QStringLiteral("ESCCANCEL"),
                                  QStringLiteral("HelpButton")}));

    chooser.show();
    QApplication::setActiveWindow(&chooser);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    QTest::mouseClick(child<QPushButton>(&chooser, "HelpButton"), Qt::LeftButton);
    // The Help button asks the services for the NEW_PROJECT topic, and the test services record
    // it.
    EXPECT_EQ(services->helpTopics, QStringList{QStringLiteral("NEW_PROJECT")});
    SetupDone = false;
    // Escape hides the chooser without starting any setup.
    QTest::keyClick(&chooser, Qt::Key_Escape);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_FALSE(SetupDone);
}

// ---- Exception handler ----

namespace {

// Services that record messages and halts; with nest, a halt runs into a second exception, as a
// handler would while the box is up.
class RecordingServices final : public KvsUnattendedServices
{
public:
    // Returning the default button lets the calling code carry on as if the user took the default
    // answer.
    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer defaultButton) override
    {
        messages << text;
        return defaultButton;
    }
    // Recording the halt instead of ending the process lets the test go on to check what was
    // reported.
    void halt(const QString &text) override
    {
        halts << text;
        if (nest) {
            // Calling the handler again from inside halt stands for a second exception arriving
            // while the first is still being reported.
            AboutBox->AppExceptionHandler(QStringLiteral("second"));
        }
    }

    QStringList messages;
    QStringList halts;
    bool nest = false;
};

} // namespace

TEST_F(MainWindowTest, ExceptionShowsOneMessageAndKeepsAModifiedProject)
{
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    RecordingServices recording;
    // setServices hands back the services it replaces. They are put back before any ASSERT can
    // return, so the global never points at this local object after it is gone.
    KvsServices *previous = setServices(&recording);
    // An unmodified project: the message alone.
    AboutBox->AppExceptionHandler(QStringLiteral("boom"));

    // A modified project makes the handler write a recovery copy before halting.
    ProjectModified = true;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Recovered");
    // The folder is emptied first, so the one file found later is the one this call wrote.
    QDir(folder).removeRecursively();
    AboutBox->AppExceptionHandler(QStringLiteral("bad index"));
    setServices(previous);
    // The handler reports through halt only. No separate message is shown.
    EXPECT_TRUE(recording.messages.isEmpty());
    ASSERT_EQ(recording.halts.size(), 2);
    EXPECT_EQ(recording.halts.first(), QStringLiteral("Exception Error: boom; Program Aborted."));
    // The second halt has two lines: the error, then where the project was written.
    const QStringList lines = recording.halts.last().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Exception Error: bad index; Program Aborted."));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString recovered = folder + QLatin1Char('/') + files.first();
    EXPECT_EQ(lines.last(), QStringLiteral("The unsaved project was written to ") + recovered);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("plant recovered ")));
    // The recovery file must be readable neither by the group nor by others.
    EXPECT_EQ(QFileInfo(recovered).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // Never over the project's own file, and it opens.
    EXPECT_NE(recovered, CurrentFileName);
    EXPECT_TRUE(LoadProjectFile(recovered, 0));
}

// This checks that a nested exception adds nothing. Only the first halt is recorded, and no
// message is shown.
TEST_F(MainWindowTest, FurtherExceptionWhileTheMessageIsUpShowsNothing)
{
    RecordingServices nesting;
    nesting.nest = true;
    KvsServices *previous = setServices(&nesting);
    AboutBox->AppExceptionHandler(QStringLiteral("first"));
    setServices(previous);
    EXPECT_EQ(nesting.halts, QStringList{QStringLiteral("Exception Error: first; Program Aborted.")});
    EXPECT_TRUE(nesting.messages.isEmpty());
}

// The built program, started as a user would with a project path holding a blank: an exception in
// its event loop ends it after one message and leaves a recovery copy of the opened project.
TEST(BuiltProgram, ExceptionEndsItAfterOneMessageAndLeavesARecoveryFileThatOpens)
{
    struct Row
    {
        const char *name;
        bool splitAtBlank; // as a shell without quotes hands it over
    };
    // The path is given once as a single argument, and once split at its blank as an unquoted
    // shell would split it.
    for (const Row row : {Row{"OneArgument", false}, Row{"SplitAtBlank", true}}) {
        SCOPED_TRACE(row.name);
        // A temporary home keeps the program's settings and recovery files out of the user's
        // folders. The folder is removed at the end of each pass.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.filePath(QStringLiteral("my projects"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString project = folder + QStringLiteral("/plant.VLMProj");
        ASSERT_TRUE(QFile::copy(kThreeSystems, project));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // HOME and the XDG folders all point into the temporary home, so the recovery copy lands
        // under its "data" folder.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // The halt checked below carries this value as its exception text.
        env.insert(QStringLiteral("VLM_TEST_EXCEPTION"), QStringLiteral("test trigger"));
        QProcess program;
        program.setProcessEnvironment(env);
        const QStringList arguments = row.splitAtBlank ? QStringList{home.filePath(QStringLiteral("my")),
                                                                     QStringLiteral("projects/plant.VLMProj")}
                                                       : QStringList{project};
        // VLM_PROGRAM names the built program to start.
        program.start(QStringLiteral(VLM_PROGRAM), arguments);
        // The wait lasts up to 60000 ms. If it fails, the process's error text is reported.
        ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // A normal exit with EXIT_FAILURE shows the program ended itself after the halt rather
        // than crashing.
        EXPECT_EQ(program.exitCode(), EXIT_FAILURE);

        // Messages and halts appear on standard error as lines beginning "message: " and "halt: ",
        // and these counts rely on that.
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(errors.count(QStringLiteral("halt: ")), 1) << errors.toStdString();
        // Before it, only the warning that the fixture's pump has no flow control of its list.
        EXPECT_EQ(errors.count(QStringLiteral("message: ")), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("message: ") + kThreeSystemsNotice + QLatin1Char('\n')))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("halt: Exception Error: test trigger; Program Aborted.\n"
                                                   "The unsaved project was written to ")))
            << errors.toStdString();

        // The recovery copy is the opened project: it opens with the same systems.
        QDirIterator it(home.filePath(QStringLiteral("data")), {QStringLiteral("*.VLMProj")}, QDir::Files,
                        QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        const QString recovered = it.next();
        EXPECT_FALSE(it.hasNext());
        EXPECT_TRUE(QFileInfo(recovered).fileName().startsWith(QStringLiteral("plant recovered ")));
        QFile original(project);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        QFile copy(recovered);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // Counting system-start markers compares the systems in the copy with those in the
        // original.
        const auto items = [](QFile &f) { return f.readAll().count("[SYSTEM ITEM START]"); };
        EXPECT_EQ(items(copy), items(original));
    }
}

// ---- Layout at the scale the test runs at (the suite also runs these at scale 2) ----

TEST_F(MainWindowTest, StartupWindowsLayoutNothingClippedOrOverlapping)
{
    // The main window is shown with a project open, so its layout is checked with content in it.
    Form1->FormShow();
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    struct Window
    {
        const char *name;
        QWidget *widget;
    };
    // This splash is a local object, so it is freed when the test ends and the timer is not
    // needed.
    TLoading splash({QStringLiteral("vlm")});
    const Window windows[] = {
        {"main", Form1}, {"about", AboutBox}, {"chooser", APPSEL2}, {"splash", &splash}};
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        window.widget->show();
        // The test waits for exposure so the geometry is final before it is checked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget));
        // checkLayout returns a list of problems, and an empty list means the layout passed.
        EXPECT_EQ(testsupport::checkLayout(window.widget), QStringList());
        testsupport::keepPictureIfAsked(window.widget, QLatin1String(window.name));
        // Each window is hidden again, so the next one is shown and checked alone.
        window.widget->hide();
    }
}

// The menu bar's titles count with the window's own controls: they answer Alt+letter too.
TEST_F(MainWindowTest, StartupWindowsNoTwoShownControlsShareAMnemonic)
{
    // The setup matches the layout test, so the main window's menus and controls exist when
    // mnemonics are checked.
    Form1->FormShow();
    ASSERT_TRUE(openThroughDialog(copyOfThreeSystems()));
    struct Window
    {
        const char *name;
        QWidget *widget;
    };
    const Window windows[] = {
        {"main window with a project", Form1}, {"about box", AboutBox}, {"new project chooser", APPSEL2}};
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        window.widget->show();
        const QStringList problems =
            testsupport::checkMnemonicKeys(window.widget, QLatin1String(window.name));
        // All the problems found are joined one per line into the failure message.
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        window.widget->hide();
    }
}
