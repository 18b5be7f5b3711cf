/*
 * Runs the main window. It keeps the program settings through REGIST, opens, saves and closes
 * project files, and opens the other dialogs through pointers that may be null. Project state
 * (ProjectActive, ProjectModified, CurrentFileName, ProjectType, SystemCount) is shared by every
 * command and shown by Update_Status. Start-up work runs once in FormShow, queued from the first
 * show; the splash timer then deletes the splash window. Each path that discards a project first
 * passes ConfirmSaveActiveProject, and each save passes writeProject, which checks the text before
 * writing it. runModal and showEditor call injected runners when they are set.
 */
#include "Main.h"

#include "KvsNamedChild.h"
#include "ui_Main.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "About.h"
#include "AppSelect.h"
#include "Fan.h"
#include "FileQ7.h"
#include "FileQ7SaveCheck.h"
#include "KvsAutoUpdate.h"
#include "KvsCodepage.h"
#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "KvsPictureBox.h"
#include "KvsUiHelper.h"
#include "LoadScr.h"
#include "MainConstants.h"
#include "Multip.h"
#include "ProjInfo.h"
#include "VarQ7.h"
#include "uHelp.h"
#include "uLink.h"
#include "uReg.h"

namespace {

// Settings section and key names; renaming one makes the program lose values stored under the old
// name.
const QString kProgramSection = QStringLiteral("PROGRAM");
const QString kProgramPathKey = QStringLiteral("PROGRAMPATH");
const QString kProgramVersionKey = QStringLiteral("PROGRAMVERSION");
const QString kProjectPathKey = QStringLiteral("PROJECTPATH");
const QString kFileHistorySection = QStringLiteral("FHIS");
const QString kReportNumberSection = QStringLiteral("REPORTNUM");
const QString kReportNumberKey = QStringLiteral("QN1");

const QString kNoProjectText = QStringLiteral("There is currently no project active. Start a new project by "
                                              "clicking on the \"New Project\" button.");

// The splash window stays this long after FormShow starts the single-shot timer.
constexpr int kSplashMilliseconds = 2000;
// The status bar shows at most this many characters of the project name before cutting it with
// "...".
constexpr int kProjectNameShownLength = 32;
// ReportNumber wraps from this value back to 0.
constexpr int kReportNumberLast = 99999;

// Key of the 1-based history slot n: n = 2 gives "H2".
QString fileHistoryKey(int n)
{
    return QStringLiteral("H%1").arg(n);
}

// The dialogs' filters from the model's filter text. The file system here tells letter cases
// apart: every pattern also matches its all-lower and all-upper case form ("*.vlmproj").
QStringList projectNameFilters(const QString &filterText)
{
    QStringList filters = nameFiltersFromFilterText(filterText);
    for (QString &filter : filters) {
        // Patterns sit between the last '(' and a ')' that ends the filter; a filter without that
        // shape is kept as it is.
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        if (open < 0 || !filter.endsWith(QLatin1Char(')'))) {
            continue;
        }
        // size - open - 2 drops both the '(' and the ')'.
        QStringList patterns =
            filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList all;
        for (const QString &pattern : patterns) {
            // Duplicates are skipped, so "*.abc" gives "*.abc *.ABC" and "*.*" stays alone.
            for (const QString &variant : {pattern, pattern.toLower(), pattern.toUpper()}) {
                if (!all.contains(variant)) {
                    all.append(variant);
                }
            }
        }
        filter = filter.left(open + 1) + all.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// A question for a project file in folder, offering the filters of filterText, the first chosen.
KvsFileQuestion projectFileQuestion(const QString &title, const QString &folder, const QString &filterText)
{
    KvsFileQuestion question;
    question.title = title;
    question.directory = folder;
    question.nameFilters = projectNameFilters(filterText);
    // value(0) gives an empty filter when the filter text yields none.
    question.selectedFilter = question.nameFilters.value(0);
    return question;
}

// A path shown as a menu caption: "&" would underline the next letter instead of showing.
QString menuCaption(const QString &path)
{
    QString caption = QDir::toNativeSeparators(path);
    // Doubling each '&' shows it literally: "A&B.x" appears as "A&B.x" rather than "AB.x" with B
    // underlined.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

// The recent-file menu items HIS1 .. HIS4, in that order.
std::array<QAction *, kFileHistoryCount> historyItems(const Ui::TForm1 &ui)
{
    return {ui.HIS1, ui.HIS2, ui.HIS3, ui.HIS4};
}

// The desktop theme's icon when the theme has one, otherwise the program's own SVG of the fallback
// name.
QIcon commandIcon(const char *themeName, const char *fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QIcon(QStringLiteral(":/main/icons/%1.svg").arg(QString::fromLatin1(fallback))));
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TForm1>())
{
    initMainPictures();
    m_ui->setupUi(this);
    setWindowTitle(kApplicationTitle);
    // Centred on the screen it opens on.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred by the size setupUi gave the window, before it is first shown.
        move(screen->availableGeometry().center() - rect().center());
    }

    // FormCreate: the help file and the settings key.
    REGIST = new TReg(this);
    REGIST->SetPath(kSetupRegistryPath);
    hlpHelp = new THelp(this);
    hlpHelp->SetChmFile(kHelpFileName);
    // A start value only; FormShow replaces it with the folder stored in the settings.
    m_initialFolder = defaultDocumentFolder();

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName(QStringLiteral("SplashTimer"));
    SplashTimer->setInterval(kSplashMilliseconds);
    // Single shot: one timeout deletes the splash window, and nothing restarts it.
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &TForm1::SplashTimerTimer);

    m_ui->Image2->setPicture(QStringLiteral(":/main/pictures/background.svg"));
    m_ui->URL->SetHoverColor(QColor(Qt::red));

    // The links no control shows: the calculator, program documents and feedback.
    const auto hiddenLink = [this](const char *name) {
        // Children of Image2 and hidden: they serve only for their click behaviour, triggered by
        // menu commands and message answers.
        auto *link = new TLink(m_ui->Image2);
        link->setObjectName(QString::fromLatin1(name));
        link->hide();
        return link;
    };
    Calculator = hiddenLink("Calculator");
    DocumentLink = hiddenLink("DocumentLink");
    DummyLink = hiddenLink("DummyLink");
    DummyLink->setText(QStringLiteral("Submit Comments, Suggestions or Bugs"));
    DummyLink->setToolTip(QStringLiteral("Click here to e-mail comments, suggestions or bugs"));
    FeedbackLink1 = hiddenLink("FeedbackLink1");
    // The calculator and documents are programs and files, never opened through a link target.
    connect(Calculator, &TLink::clicked, this, [] {
        // A failure to start the calculator is reported with a plain message and changes nothing
        // else.
        if (!Services().startCalculator()) {
            (void)showMessageBox(KvsMessageKind::Plain,
                                 QStringLiteral("Unable to locate a calculator program."));
        }
    });
    connect(DummyLink, &TLink::clicked, this, &TForm1::DummyLinkClick);

    // Status bar.
    const auto panel = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    StatusPanel1 = panel("StatusPanel1");
    StatusPanel2 = panel("StatusPanel2");
    StatusPanel3 = panel("StatusPanel3");
    STATUSPANEL4 = panel("STATUSPANEL4");
    // Room for "Project Name: " plus 16 'M' widths, half of the characters the panel may show.
    StatusPanel1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Project Name: ")) +
                                  fontMetrics().horizontalAdvance(QLatin1Char('M')) *
                                      (kProjectNameShownLength / 2));
    // Stretch factors 2:1:1 share the extra width among the name, type and state panels; the
    // update panel is permanent, so it stays at the right end.
    statusBar()->addWidget(StatusPanel1, 2);
    statusBar()->addWidget(StatusPanel2, 1);
    statusBar()->addWidget(StatusPanel3, 1);
    statusBar()->addPermanentWidget(STATUSPANEL4);
    StatusPanel3->setCursor(Qt::PointingHandCursor);
    // Labels emit no clicks: eventFilter turns left-button releases on these two panels into their
    // commands.
    StatusPanel3->installEventFilter(this);
    STATUSPANEL4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    STATUSPANEL4->setToolTip(QStringLiteral("Click here to update software"));
    STATUSPANEL4->setCursor(Qt::PointingHandCursor);
    STATUSPANEL4->installEventFilter(this);
    // Hidden until the start-up update check reports an update.
    STATUSPANEL4->hide();

    createActions();
    // Shows the "Not Active" state before any settings are read.
    Update_Status();
}

TForm1::~TForm1()
{
    // The help window and link handler go with hlpHelp; the splash window with its timer.
    if (LOADING != nullptr) {
        // Covers a close before the splash timer fired; the window's destructor then also sets
        // LOADING back to null.
        delete LOADING;
    }
}

void TForm1::createActions()
{
    Ui::TForm1 &ui = *m_ui;
    // Handlers return void or bool; the cast discards the result so one lambda binds both kinds.
    const auto bind = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { (void)(this->*handler)(); });
    };
    bind(ui.NewProject, &TForm1::NewProjectClick);
    bind(ui.NewButton, &TForm1::ActiveProjectClick);
    bind(ui.btnOpen, &TForm1::OpenfilebuttonClick);
    bind(ui.dxBarButton2, &TForm1::SaveAsClick);
    bind(ui.btnSave, &TForm1::btnSaveClick);
    bind(ui.CloseProject, &TForm1::CloseProjectClick);
    bind(ui.dxBarButton1, &TForm1::ProgramSetupClick);
    bind(ui.dxBarButton7, &TForm1::QuitClick);
    bind(ui.BtnCalc, &TForm1::BtnCalcClick);
    bind(ui.dxBarButton15, &TForm1::Formular2Click);
    bind(ui.dxBarButton16, &TForm1::dxBarButton16Click);
    bind(ui.dxBarButton11, &TForm1::Contents1Click);
    bind(ui.btnHomePage, &TForm1::btnHomePageClick);
    bind(ui.dxBarButton3, &TForm1::CheckUpdateButton9Click);
    bind(ui.btnAboutUs, &TForm1::About1Click);
    bind(ui.dxBarLargeButton1, &TForm1::OpenfilebuttonClick);
    bind(ui.dxBarLargeButton3, &TForm1::ActiveProjectClick);
    const auto history = historyItems(ui);
    // Items start hidden; each is bound to its 1-based index, which HISClick maps back into
    // FileHistory.
    for (int n = 1; n <= kFileHistoryCount; ++n) {
        QAction *item = history.at(static_cast<size_t>(n - 1));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, n] { HISClick(n); });
    }
    // A shortcut works while the window is active, menus closed or not.
    for (QAction *action : findChildren<QAction *>()) {
        action->setShortcutContext(Qt::WindowShortcut);
    }

    ui.NewProject->setIcon(commandIcon("document-new", "new"));
    ui.NewButton->setIcon(commandIcon("document-properties", "active"));
    // The large buttons share the icon of the command they repeat.
    ui.dxBarLargeButton3->setIcon(ui.NewButton->icon());
    ui.btnOpen->setIcon(commandIcon("document-open", "open"));
    ui.dxBarLargeButton1->setIcon(ui.btnOpen->icon());
    ui.dxBarButton2->setIcon(commandIcon("document-save-as", "saveas"));
    ui.btnSave->setIcon(commandIcon("document-save", "save"));
    ui.CloseProject->setIcon(commandIcon("document-close", "close"));
    ui.dxBarButton1->setIcon(commandIcon("preferences-system", "setup"));
    ui.dxBarButton7->setIcon(commandIcon("application-exit", "exit"));
    ui.BtnCalc->setIcon(commandIcon("accessories-calculator", "calculator"));
    ui.dxBarButton15->setIcon(commandIcon("x-office-spreadsheet", "formulas"));
    ui.dxBarButton16->setIcon(ui.dxBarButton15->icon());
    ui.dxBarButton11->setIcon(commandIcon("help-contents", "help"));
    ui.btnHomePage->setIcon(commandIcon("internet-web-browser", "web"));
    ui.dxBarButton3->setIcon(commandIcon("system-software-update", "update"));
    ui.btnAboutUs->setIcon(commandIcon("help-about", "about"));
    ui.dxBarManager1Bar1->setIconSize(QSize(32, 32));
}

void TForm1::reloadProgramOptions()
{
    if (Multip != nullptr) {
        (void)Multip->Load_Opt2();
    }
}

int TForm1::runModal(QDialog &dialog)
{
    // An injected runner, when set, replaces exec(); otherwise the dialog runs its own modal loop.
    return m_modalRunner ? m_modalRunner(dialog) : dialog.exec();
}

void TForm1::showEditor()
{
    // The injected runner wins; without it the editor FanForm runs modally, and with neither
    // nothing opens.
    if (m_editorRunner) {
        m_editorRunner();
    } else if (FanForm != nullptr) {
        (void)runModal(*FanForm);
    }
}

// ---- Start and end ----

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent comes on every show; this guard and the one in FormShow keep start-up to the
    // first. The zero-delay timer lets the window reach the screen before FormShow may run a modal
    // editor.
    if (!m_formShown) {
        // After the window is on the screen: the command-line project opens the editor modally
        // from here.
        QTimer::singleShot(0, this, &TForm1::FormShow);
    }
}

void TForm1::FormShow()
{
    // A second queued call, from a show that came before the first call ran, ends here.
    if (m_formShown) {
        return;
    }
    m_formShown = true;

    setWindowTitle(kApplicationTitle);
    // From here the splash window stays kSplashMilliseconds before SplashTimerTimer deletes it.
    SplashTimer->start();

    m_ui->URL->setText(kMakerWebAddress);
    m_ui->URL->SetURL(kMakerWebAddress);

    // Written on every start, so the settings name the program folder and version last run.
    REGIST->WriteString(kProgramSection, kProgramPathKey, ProgramPath);
    REGIST->WriteString(kProgramSection, kProgramVersionKey, kProgramVersion);
    // A program folder stored by an earlier version, which started there, counts as none.
    QString projectPath = REGIST->ReadString(kProgramSection, kProjectPathKey, QString());
    // cleanPath makes "/opt/p/" and "/opt/p" compare equal, so a trailing separator does not hide
    // a match with the program folder.
    if (projectPath.isEmpty() || !QFileInfo(projectPath).isDir() ||
        QDir::cleanPath(projectPath) == QDir::cleanPath(ProgramPath)) {
        projectPath = defaultDocumentFolder();
    }
    m_initialFolder = projectPath;
    for (int n = 1; n <= kFileHistoryCount; ++n) {
        // Slots are loaded unfiltered; UpdateFileHistoryMenu at the end decides which are shown.
        FileHistory.at(static_cast<size_t>(n - 1)) =
            REGIST->ReadString(kFileHistorySection, fileHistoryKey(n), QString());
    }

    reloadProgramOptions();
    // Each start advances the report number and stores it at once.
    IncrementReportNumber();

    if (UpdateAvailableDialog != nullptr) {
        // An update restarts the program: only after the save question, and only after a save
        // the user asked for was written. Set before the start-up check: while it waits, the
        // window answers, and the user may open a project and update from the wizard.
        UpdateAvailableDialog->setBeforeRestart([this] { return confirmProgramEnd(); });
        // The check goes on beside the rest of the start (the command-line project opens at once,
        // and its editor with it); the panel shows the answer when it comes. Without a configured
        // update service the check finds nothing and says nothing.
        connect(UpdateAvailableDialog, &TUpdateAvailableDialog::startupCheckFinished, this,
                &TForm1::showUpdateAvailable);
        UpdateAvailableDialog->CheckForUpdateAuto();
    }

    // The windows after this one exist now: offer what they open.
    m_ui->dxBarButton1->setEnabled(Multip != nullptr);
    m_ui->dxBarButton15->setEnabled(FM != nullptr);
    m_ui->dxBarButton16->setEnabled(FM2 != nullptr);
    m_ui->dxBarButton3->setEnabled(UpdateAvailableDialog != nullptr);

    // Checked again here: a name that is not an existing regular file opens nothing, and a file
    // given this way is not added to the recent files.
    CmdLineFileExists = !CmdLineFile.isEmpty() && QFileInfo(CmdLineFile).isFile();
    if (CmdLineFileExists) {
        (void)OpenProject(CmdLineFile, false);
    }

    UpdateFileHistoryMenu();
    Update_Status();
}

void TForm1::showUpdateAvailable(bool found)
{
    // With no update found, the panel is emptied and hidden.
    STATUSPANEL4->setText(found ? TUpdateAvailableDialog::kUpdateAvailableText : QString());
    STATUSPANEL4->setVisible(found);
}

void TForm1::SplashTimerTimer()
{
    // stop() also covers a call made while the timer still runs.
    SplashTimer->stop();
    if (LOADING != nullptr) {
        // Hidden before deletion; LOADING is null afterwards, so the destructor of this window
        // finds nothing to delete.
        LOADING->hide();
        delete LOADING;
        LOADING = nullptr;
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery
    if (!confirmProgramEnd()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TForm1::confirmProgramEnd()
{
    if (!ConfirmSaveActiveProject()) {
        return false;
    }
    // The last project folder is stored only when the program ends with the user's consent.
    REGIST->WriteString(kProgramSection, kProjectPathKey, m_initialFolder);
    return true;
}

void TForm1::QuitClick()
{
    close();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == StatusPanel3) {
            StatusPanel3Click();
            return true;
        }
        if (watched == STATUSPANEL4) {
            CheckUpdateButton9Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Project commands ----

void TForm1::showNoProjectMessage()
{
    (void)showMessageBox(KvsMessageKind::Information, kNoProjectText);
}

bool TForm1::ConfirmSaveActiveProject()
{
    // Nothing to ask with no project or no unsaved change.
    if (!ProjectActive || !ProjectModified) {
        return true;
    }
    switch (showMessageBox(KvsMessageKind::Confirmation, QStringLiteral("Save active project?"),
                           KvsMessageButtons::YesNoCancel)) {
    case KvsMessageAnswer::Yes:
        // Going on after a save that did not happen would throw the work away.
        return btnSaveClick();
    case KvsMessageAnswer::No:
        return true;
    // Any other answer, Cancel included, stops the caller.
    default:
        return false;
    }
}

bool TForm1::CloseActiveProject()
{
    if (!ConfirmSaveActiveProject()) {
        return false;
    }
    // Resets the shared state to "no project"; reloadProgramOptions restores the program's own
    // options, which an open project had replaced.
    ProjectModified = false;
    CurrentFileName.clear();
    ProjectActive = false;
    setWindowTitle(kApplicationTitle);
    reloadProgramOptions();
    Update_Status();
    return true;
}

void TForm1::CloseProjectClick()
{
    (void)CloseActiveProject();
}

void TForm1::NewProjectClick()
{
    if (!CloseActiveProject()) {
        return;
    }
    if (APPSEL2 == nullptr) {
        return;
    }
    if (IsFeatureDisabled(26)) {
        // Without multi-system projects there is nothing to choose but the type: the chooser's
        // first listed type is taken.
        bool success = false;
        APPSEL2->SetUpSingleSystemProject(success);
        if (!success) {
            return;
        }
    } else if (runModal(*APPSEL2) != QDialog::Accepted || !SetupDone) {
        return;
    }
    // A new project starts unmodified, with no systems in their file order, not yet saved
    // (ExistingProject false), and with its options taken from the project.
    OptionsFromProject = true;
    ProjectModified = false;
    SystemCount = 0;
    ResetSystemOrder();
    ProjectActive = true;
    ExistingProject = false;
    if (FanForm != nullptr) {
        // Clears the editor's fields left from an earlier project.
        FanForm->ClearInfoClick();
    }
    showEditor();
    Update_Status();
}

void TForm1::ActiveProjectClick()
{
    if (ProjectActive) {
        // Reopens the editor on the project already active.
        ExistingProject = true;
        showEditor();
    } else if (showMessageBox(KvsMessageKind::Confirmation, kNoProjectText, KvsMessageButtons::YesCancel) ==
               KvsMessageAnswer::Yes) {
        NewProjectClick();
    }
    Update_Status();
}

void TForm1::OpenfilebuttonClick()
{
    QString filter;
    GetOpenProjectFilter(filter);
    const KvsFileQuestion question =
        projectFileQuestion(QStringLiteral("Open %1 File").arg(kApplicationTitle), m_initialFolder, filter);
    // An empty name means the user cancelled the dialog.
    const QString fileName = Services().askOpenFileName(this, question);
    if (!fileName.isEmpty()) {
        (void)OpenProject(fileName, true);
    }
}

bool TForm1::OpenProject(const QString &FileName, bool AddToHistory)
{
    // Checked before CloseActiveProject, so a missing file leaves the current project open.
    if (!QFileInfo::exists(FileName)) {
        (void)showMessageBox(KvsMessageKind::Error, QStringLiteral("File does not exist."));
        return false;
    }
    if (!CloseActiveProject()) {
        return false;
    }
    // The old project is already closed here, so a failed load leaves no project active.
    if (!loadProjectFile(FileName, AddToHistory)) {
        return false;
    }
    warnOfUnlistedFlowControls();
    showEditor();
    return true;
}

void TForm1::warnOfUnlistedFlowControls()
{
    // The project opens as stored, but its results are not to be trusted until the user has
    // chosen a method that the list offers.
    const QStringList systems =
        FanForm != nullptr ? FanForm->systemsWithUnlistedFlowControl() : QStringList();
    if (systems.isEmpty()) {
        return;
    }
    (void)showMessageBox(
        KvsMessageKind::Warning,
        QStringLiteral("Unknown Flow Control for:\n%1\nPlease select a Flow Control in Step 3 "
                       "before using the results.")
            .arg(systems.join(QLatin1Char('\n'))));
}

bool TForm1::loadProjectFile(const QString &FileName, bool AddToHistory)
{
    // The options the project brings and the recent-file list reach the settings file in one write
    // (before the editor runs, whose own writes go out as they happen).
    const TSettingsBatch settingsBatch;
    // The file is read once; the check pass runs over that copy and, when it passed, the program
    // options come from the project from here on while the load pass runs.
    bool checked = false;
    // The callback runs only when the check pass succeeds. If the load then fails, the program
    // options that the project had taken over are reloaded; a failure before the callback leaves
    // them untouched.
    if (!OpenProjectFile(FileName, [&checked] {
            checked = true;
            OptionsFromProject = true;
        })) {
        if (checked) {
            reloadProgramOptions();
        }
        return false;
    }
    ProjectModified = false;
    CurrentFileName = FileName;
    ProjectActive = true;
    ExistingProject = true;
    // Only the file name joins the title, e.g. the title followed by ": job.ext".
    setWindowTitle(kApplicationTitle + QStringLiteral(": ") + QFileInfo(FileName).fileName());
    SetProjectFolder(FileName);
    if (FanForm != nullptr) {
        FanForm->LoadProjectInfo();
    }

    // Only a multi-system project (ProjectType 1) keeps up to kSystemCountMaximum systems. Any
    // other type moves its record to system 1 and is cut to one system, so SystemCount 3 becomes
    // 1.
    int limit = kSystemCountMaximum;
    if (ProjectType != 1) {
        limit = 1;
        if (FanForm != nullptr) {
            FanForm->Transfer_Record_To_System(1);
        }
    }
    SystemCount = std::min(SystemCount, limit);
    // A project just opened lists its systems in file order until the user drags them.
    ResetSystemOrder();

    Update_Status();
    if (AddToHistory) {
        AddToFileHistory(FileName);
    }
    if (FanForm != nullptr) {
        FanForm->Update_System_Counter();
    }
    return true;
}

bool TForm1::writeProject(const QString &FileName)
{
    // A file that the reader would refuse is not written: the user would be left with a project
    // he cannot open again. The text checked is the text written, built once.
    const QString text = ProjectFileTextToSave();
    // systemNumber 0 means the whole project; a blank system name leaves only the number, e.g.
    // "system 2" rather than "system 2 (Pump)".
    if (const auto problem = FindProjectFileProblem(text)) {
        QString where;
        if (problem->systemNumber > 0) {
            where = problem->systemName.trimmed().isEmpty()
                        ? QStringLiteral("system %1").arg(problem->systemNumber)
                        : QStringLiteral("system %1 (%2)")
                              .arg(problem->systemNumber)
                              .arg(problem->systemName.trimmed());
        } else {
            where = QStringLiteral("the project");
        }
        (void)showMessageBox(KvsMessageKind::Error,
                             QStringLiteral("The project was not saved: the %1 of %2 is not valid.")
                                 .arg(problem->fieldTitle, where));
        return false;
    }
    return SaveProjectFileBytes(FileName, encodeWindows1252(text));
}

bool TForm1::projectCanBeSaved()
{
    if (!ProjectActive) {
        showNoProjectMessage();
        return false;
    }
    // A multi-system project without systems is refused before any file dialog.
    if (ProjectType == 1 && SystemCount == 0) {
        (void)showMessageBox(KvsMessageKind::Confirmation,
                             QStringLiteral("This project does not contain any systems."));
        return false;
    }
    return true;
}

bool TForm1::btnSaveClick()
{
    if (!projectCanBeSaved()) {
        return false;
    }
    bool written = false;
    // With no file name yet, Save becomes Save As.
    if (!CurrentFileName.isEmpty()) {
        written = writeProject(CurrentFileName);
        if (written) {
            // The folder, the message and the cleared ProjectModified follow only a successful
            // write.
            SetProjectFolder(CurrentFileName);
            (void)showMessageBox(KvsMessageKind::Information, QStringLiteral("Project Saved."));
            ProjectModified = false;
        }
    } else {
        written = SaveAsClick();
    }
    Update_Status();
    return written;
}

bool TForm1::SaveAsClick()
{
    if (!projectCanBeSaved()) {
        return false;
    }
    const bool written = saveProjectAs();
    Update_Status();
    return written;
}

bool TForm1::saveProjectAs()
{
    QString filter;
    GetSaveProjectFilter(filter);
    KvsFileQuestion question =
        projectFileQuestion(QStringLiteral("Save %1 File").arg(kProductName), m_initialFolder, filter);
    // The suggested name has no extension: the current file's base name, or the default name for a
    // project never saved.
    question.fileName =
        CurrentFileName.isEmpty() ? kDefaultProjectName : QFileInfo(CurrentFileName).completeBaseName();
    // The dialog's own overwrite question would come before the extension is put right.
    question.confirmOverwrite = false;
    const QString chosen = Services().askSaveFileName(this, question);
    if (chosen.isEmpty()) {
        return false;
    }

    // nameStart is 0 when there is no '/'; a dot before it belongs to a folder, so "/a.b/job"
    // counts as having no extension.
    const qsizetype nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot >= nameStart;
    const QString wanted = QLatin1Char('.') + kProjectExtension;
    if (hasExtension && chosen.mid(dot).compare(wanted, Qt::CaseInsensitive) != 0) {
        (void)showMessageBox(
            KvsMessageKind::Warning,
            QStringLiteral("The extension specified does not match the program's file extension, "
                           "the program will automatically update the specified extension to the "
                           "correct extension."));
    }
    // The extension is replaced or added: "job.txt" warns and becomes "job." plus
    // kProjectExtension, and "job" gets the same ending silently.
    const QString fileName = (hasExtension ? chosen.left(dot) : chosen) + wanted;

    // The overwrite question is asked here, about the corrected name.
    if (QFileInfo::exists(fileName) &&
        showMessageBox(KvsMessageKind::Warning,
                       QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName),
                       KvsMessageButtons::YesNo) != KvsMessageAnswer::Yes) {
        return false;
    }

    if (!writeProject(fileName)) {
        return false;
    }
    // The history and CurrentFileName change only after the write succeeded.
    SetProjectFolder(fileName);
    (void)showMessageBox(KvsMessageKind::Information, QStringLiteral("Project Saved."));
    AddToFileHistory(fileName);
    CurrentFileName = fileName;
    ProjectModified = false;
    return true;
}

void TForm1::SetProjectFolder(const QString &FileName)
{
    // Only '/' is looked for; a name without one leaves the folder unchanged. "/p/q/job.x" gives
    // "/p/q" after cleanPath drops the trailing separator.
    const qsizetype separator = FileName.lastIndexOf(QLatin1Char('/'));
    if (separator < 0) {
        return;
    }
    const QString folder = FileName.left(separator + 1);
    if (QFileInfo(folder).isDir()) {
        m_initialFolder = QDir::cleanPath(folder);
    }
}

// ---- Status bar ----

QString TForm1::editorProjectName() const
{
    // Prefers the live text of the editor's ProjectName field, so unsaved edits show; without the
    // editor or the field, CustomerInfo.Project is used.
    if (FanForm != nullptr) {
        if (const auto *edit = findNamedChild<QLineEdit>(FanForm, QStringLiteral("ProjectName"))) {
            return edit->text();
        }
    }
    return CustomerInfo.Project;
}

void TForm1::Update_Status()
{
    QPalette palette = StatusPanel3->palette();
    // Red for an active project, black for none.
    palette.setColor(QPalette::WindowText, ProjectActive ? QColor(Qt::red) : QColor(Qt::black));
    StatusPanel3->setPalette(palette);
    StatusPanel3->setText(ProjectActive ? QStringLiteral("Active") : QStringLiteral("Not Active"));

    // Any ProjectType other than 0 or 1 is shown as not defined.
    QString type = QStringLiteral("<Not Defined>");
    if (ProjectActive && ProjectType == 0) {
        type = QStringLiteral("Single System Project");
    } else if (ProjectActive && ProjectType == 1) {
        type = QStringLiteral("Multi System Project");
    }
    StatusPanel2->setText(QStringLiteral("Project Type: %1").arg(type));

    QString name = editorProjectName();
    if (name.isEmpty()) {
        name = QStringLiteral("<No Name>");
    } else if (name.size() > kProjectNameShownLength) {
        name = name.left(kProjectNameShownLength) + QStringLiteral("...");
    }
    StatusPanel1->setText(QStringLiteral("Project Name: %1").arg(name));
}

// ---- Recent files ----

void TForm1::AddToFileHistory(const QString &Path)
{
    // Shifts every slot down one, drops the oldest and puts the new path first; an earlier copy of
    // the same path is kept here and hidden later by UpdateFileHistoryMenu.
    for (int n = kFileHistoryCount - 1; n >= 1; --n) {
        FileHistory.at(static_cast<size_t>(n)) = FileHistory.at(static_cast<size_t>(n - 1));
    }
    FileHistory.at(0) = Path;
    for (int n = 1; n <= kFileHistoryCount; ++n) {
        // Every slot is written, empty ones included.
        REGIST->WriteString(kFileHistorySection, fileHistoryKey(n),
                            FileHistory.at(static_cast<size_t>(n - 1)));
    }
    UpdateFileHistoryMenu();
}

void TForm1::UpdateFileHistoryMenu()
{
    for (QAction *item : historyItems(*m_ui)) {
        item->setVisible(false);
    }
    // Each path keeps only its newest place (in memory; the settings keep every entry).
    for (size_t n = 1; n < FileHistory.size(); ++n) {
        // E.g. A, B, A, C becomes A, B, empty, C, so the menu shows A, B and C as items 1, 2 and
        // 4.
        for (size_t earlier = 0; earlier < n; ++earlier) {
            if (!FileHistory.at(n).isEmpty() && FileHistory.at(n) == FileHistory.at(earlier)) {
                FileHistory.at(n).clear();
                break;
            }
        }
    }
    for (int n = 1; n <= kFileHistoryCount; ++n) {
        const QString &entry = FileHistory.at(static_cast<size_t>(n - 1));
        // Entries starting with '*' and paths that are not existing files stay hidden, each
        // keeping its slot number.
        if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('*')) && QFileInfo(entry).isFile()) {
            ShowFileHistoryItem(n, entry);
        }
    }
}

void TForm1::ShowFileHistoryItem(int Index, const QString &Path)
{
    // Indexes outside 1..kFileHistoryCount are ignored.
    if (Index < 1 || Index > kFileHistoryCount) {
        return;
    }
    QAction *item = historyItems(*m_ui).at(static_cast<size_t>(Index - 1));
    item->setText(menuCaption(Path));
    item->setVisible(true);
}

void TForm1::HISClick(int Index)
{
    // The path is reopened without moving it to the top of the history.
    if (Index >= 1 && Index <= kFileHistoryCount) {
        (void)OpenProject(FileHistory.at(static_cast<size_t>(Index - 1)), false);
    }
}

void TForm1::IncrementReportNumber()
{
    // Wraps from kReportNumberLast to 0; the number is stored as text.
    ++ReportNumber;
    if (ReportNumber > kReportNumberLast) {
        ReportNumber = 0;
    }
    REGIST->WriteString(kReportNumberSection, kReportNumberKey, QString::number(ReportNumber));
}

// ---- Other windows, help and links ----

void TForm1::ProgramSetupClick()
{
    if (Multip == nullptr) {
        return;
    }
    // Selects the preferences page in its nearest QTabWidget ancestor, so the dialog opens on it;
    // without the page it opens where it was.
    if (auto *preferences = findNamedChild<QWidget>(Multip, QStringLiteral("ctsPreferences"))) {
        for (QWidget *w = preferences->parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto *pages = qobject_cast<QTabWidget *>(w)) {
                pages->setCurrentWidget(preferences);
                break;
            }
        }
    }
    (void)Multip->Load_Opt();
    (void)runModal(*Multip);
    // Refreshed after the modal dialog closes, as the options may have changed.
    Update_Status();
}

namespace {

// Opens either calculator dialog on the first FMBOOK page; a null dialog does nothing.
void showCalculator(QDialog *calculator, const std::function<int(QDialog &)> &run)
{
    if (calculator == nullptr) {
        return;
    }
    if (auto *pages = findNamedChild<QTabWidget>(calculator, QStringLiteral("FMBOOK"))) {
        pages->setCurrentIndex(0);
    }
    (void)run(*calculator);
}

} // namespace

void TForm1::Formular2Click()
{
    showCalculator(FM, [this](QDialog &d) { return runModal(d); });
}

void TForm1::dxBarButton16Click()
{
    showCalculator(FM2, [this](QDialog &d) { return runModal(d); });
}

void TForm1::BtnCalcClick()
{
    // Goes through the hidden Calculator link, whose click handler starts the calculator.
    Calculator->Click();
}

void TForm1::GetHelp(const QString &Topic)
{
    Services().showHelp(Topic);
}

void TForm1::Contents1Click()
{
    GetHelp(QStringLiteral("HLP_CONTENTS"));
}

void TForm1::btnHomePageClick()
{
    // Clicks the URL label, which follows the address FormShow gave it.
    m_ui->URL->Click();
}

void TForm1::CheckUpdateButton9Click()
{
    if (UpdateAvailableDialog != nullptr) {
        UpdateAvailableDialog->ShowUpdateDialog(QString());
    }
}

void TForm1::About1Click()
{
    if (AboutBox != nullptr) {
        (void)runModal(*AboutBox);
    }
}

void TForm1::ProjectInfoClick()
{
    if (!ProjectActive) {
        (void)showMessageBox(KvsMessageKind::Information,
                             QStringLiteral("There is currently no project active."));
    } else if (ProjectInfo != nullptr) {
        (void)runModal(*ProjectInfo);
    }
    Update_Status();
}

void TForm1::DummyLinkClick()
{
    // The address is rebuilt on each click from kFeedbackRecipient, the title and the version, and
    // is followed only after OK.
    const QString target =
        QStringLiteral(
            "mailto:%1?Subject=Report: %2 Version: %3&Body=Enter your comments, suggestions or bug "
            "findings below, thank you for your feedback.")
            .arg(kFeedbackRecipient, kApplicationTitle, kProgramVersion);
    FeedbackLink1->SetURL(target);
    if (showMessageBox(KvsMessageKind::Confirmation,
                       QStringLiteral("Click \"OK\" to submit comments, suggestions or bugs via e-mail."),
                       KvsMessageButtons::OkCancel) == KvsMessageAnswer::Ok) {
        FeedbackLink1->Click();
    }
}

bool TForm1::OpenDocument(const QString &Name)
{
    // Only the file-name part of Name is looked for in ProgramPath: "docs/guide.pdf" looks for
    // ProgramPath + "/guide.pdf".
    const QString path = ProgramPath + QLatin1Char('/') + QFileInfo(Name).fileName();
    // An empty Name is refused before its path, which would name only the program folder, is
    // checked.
    if (Name.isEmpty() || !QFileInfo(path).isFile()) {
        (void)showMessageBox(KvsMessageKind::Plain, QStringLiteral("Unable to locate document."));
        return false;
    }
    // A document of the program folder is a local file, opened by the desktop, not by a link.
    return Services().openUrl(QUrl::fromLocalFile(path));
}
