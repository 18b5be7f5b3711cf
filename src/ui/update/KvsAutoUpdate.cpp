/*
 * Runs the update wizard around a TKvsWebUpdate: the constructor wires the web update's callbacks
 * (what's new, license, file list, progress, status, restart, login) to handlers that each show
 * one page of a stacked widget, and wires the buttons to slots. initializeAU must succeed first,
 * setting AuInitialized; it also loads the proxy and notification settings and hands them to the
 * web update. During a run, each callback shows its page and blocks in process_next_step, a nested
 * event loop that a button ends by setting boolUpdateStatus (1 next, 2 cancel) and quitting
 * g_stepLoop. The silent start-up check runs without a local loop, with dialogs and errors
 * suppressed, and reports through startupCheckFinished; a Check Now click can take it over.
 */
#include "KvsAutoUpdate.h"

#include <array>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QIntValidator>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

#include "KvsPasswordStore.h"
#include "KvsServiceLogin.h"
#include "KvsServices.h"
#include "MainConstants.h"
#include "uReg.h"
#include "ui_KvsAutoUpdate.h"

#ifndef VLM_UPDATE_URL
// Unless the build defines it, readServiceSettings gets no URL from here, so only a stored URL
// setting lets initializeAU succeed.
#define VLM_UPDATE_URL ""
#endif
#ifndef VLM_UPDATE_PUBLICKEY
#define VLM_UPDATE_PUBLICKEY ""
#endif

// The program's one settings key (the global, not this member).
const QString TUpdateAvailableDialog::kSetupRegistryPath = ::kSetupRegistryPath;
// Saved as FirstTimeStartID when the first-start page is closed; a stored value that differs from
// this key makes AuFirstTimeStart true, so the first-start page appears once per value of the key.
const QString TUpdateAvailableDialog::kBuildKey = QStringLiteral("VLM-4.1.0.0-Q6");
const QString TUpdateAvailableDialog::kUpdateAvailableText = QStringLiteral("Update Available");
// Holds the "check for updates" choice; the program setup reads and writes the same key itself
// when no service is configured.
const QString TUpdateAvailableDialog::kNotificationSection =
    QStringLiteral("AutomaticUpdate\\UpdateNotification");
const QString TUpdateAvailableDialog::kUpdateNotification = QStringLiteral("UpdateNotification");

namespace {

const QString kProxySection = QStringLiteral("AutomaticUpdate\\ProxySettings");
const QString kServiceSection = QStringLiteral("AutomaticUpdate\\Service");
const QString kFirstTimeStartID = QStringLiteral("FirstTimeStartID");
const QString kUse = QStringLiteral("USE");
const QString kAddr = QStringLiteral("ADDR");
const QString kPort = QStringLiteral("PORT");
const QString kUn = QStringLiteral("UN");
const QString kUrl = QStringLiteral("URL");
const QString kPublicKey = QStringLiteral("PUBLICKEY");
// Given to ReadInteger as the default together with the bounds 1..65535 that the port field's
// validator also uses.
constexpr int kDefaultProxyPort = 8080;
// The silent start-up check makes two requests, each allowed 20 s without data; a service that
// trickles data is given up after this, and the program starts without an answer.
constexpr int kStartupCheckDeadlineMs = 60000;

// Keyring entries: the service's HTTP password and the proxy password.
const QString kHttpPasswordKey = QStringLiteral("AutomaticUpdate/HTTP");
const QString kProxyPasswordKey = QStringLiteral("AutomaticUpdate/Proxy");

const QString kNotInitialized = QStringLiteral("Automatic Update Not Initialized!");
const QString kMightBeAvailable = QStringLiteral("Updates might be available for this software.");
const QString kNoUpdate =
    QStringLiteral("No update available, you are currently using the most recent version of this software.");

// The values are indices into cxUpdatePageControl, and the pageDefaults array in the constructor
// is indexed the same way (index 6, pgDownload, has no button), so a new page needs both updated.
enum Page {
    pgFirstStart = 0,
    pgCheck,
    pgAvailable,
    pgWhatsNew,
    pgLicense,
    pgFiles,
    pgDownload,
    pgRestart,
    pgProxy
};

// Only the listed codes count as errors; any other code gives an empty text, which
// WebUpdate1Status ignores. For example code 11 shows "Signature Error #11".
QString statusText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Access Error #");
    case 2:
        return QStringLiteral("Update Not Found Error #");
    case 8:
        return QStringLiteral("CAB Error #");
    case 9:
        return QStringLiteral("Spawning Error #");
    case 10:
        return QStringLiteral("Incorrect Source Error #");
    case 11:
        return QStringLiteral("Signature Error #");
    case 16:
        return QStringLiteral("Post connection Failure Error #");
    case 17:
        return QStringLiteral("Post Error #");
    case 19:
        return QStringLiteral("File Replace Error #");
    case 255:
        return QStringLiteral("Automatic Update Error Code: #");
    default:
        return {};
    }
}

// The step a waiting page returns to its caller.
QEventLoop *g_stepLoop = nullptr;

} // namespace

TUpdateAvailableDialog::TUpdateAvailableDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TUpdateAvailableDialog>()),
      m_webUpdate(std::make_unique<TKvsWebUpdate>()), REGIST(std::make_unique<TReg>()),
      m_startupCheckDeadlineMs(kStartupCheckDeadlineMs)
{
    // The form must exist before any widget below is touched.
    m_ui->setupUi(this);
    // A dialog border with only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The parent owns the validator; updateAcceptButton asks it whether the typed port is
    // acceptable.
    m_ui->ProxyPortNumber->setValidator(new QIntValidator(1, 65535, m_ui->ProxyPortNumber));

    m_webUpdate->setCurrentVersion(QStringLiteral("4.1.0.0"));
    m_webUpdate->setProgramFolder(QCoreApplication::applicationDirPath());
    // Relaunches the same executable with the same arguments, mid(1) dropping the program path
    // itself; restartProgram calls it.
    m_startProgram = [] {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                       QCoreApplication::arguments().mid(1));
    };
    m_webUpdate->setRestarter([this] { return restartProgram(); });
    // The page handlers set Res to 1 to go on or 2 to stop, the values process_next_step returns.
    m_webUpdate->OnDownloadedWhatsNew = [this](const QString &text, int &res) {
        WebUpdate1DownloadedWhatsNew(text, res);
    };
    m_webUpdate->OnDownloadedEULA = [this](const QString &text, int &res) {
        WebUpdate1DownloadedEULA(text, res);
    };
    m_webUpdate->OnGetFileList = [this](QList<KvsUpdateListEntry> &list) { WebUpdate1GetFileList(list); };
    m_webUpdate->OnFileProgress = [this](const QString &name, qint64 pos, qint64 size) {
        WebUpdate1FileProgress(name, pos, size);
    };
    m_webUpdate->OnStatus = [this](const QString &text, int code, int err) {
        WebUpdate1Status(text, code, err);
    };
    m_webUpdate->OnAppRestart = [this](bool &allow) { WebUpdate1AppRestart(allow); };
    // Returning false declines the login; askServiceLogin does so during the silent check.
    m_webUpdate->OnLoginRequired = [this](QString &username, QString &password) {
        return askServiceLogin(username, password);
    };
    m_webUpdate->OnLoginAccepted = [this](const QString &username, const QString &password) {
        keepServiceLogin(username, password);
    };
    m_loginPrompt = [this](const QString &service, QString &username, QString &password) {
        return KvsServiceLoginDialog::ask(this, service, username, password);
    };

    // Connects a button's clicked signal to a slot of this dialog taking no arguments.
    const auto click = [this](QAbstractButton *button, void (TUpdateAvailableDialog::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    click(m_ui->AutoUpdateNoteCloseBtn, &TUpdateAvailableDialog::AutoUpdateNoteCloseBtnClick);
    click(m_ui->ProxyFirstStartBtn, &TUpdateAvailableDialog::ProxyBtnClick);
    click(m_ui->ProxyBtn, &TUpdateAvailableDialog::ProxyBtnClick);
    click(m_ui->CheckforUpdateBtn, &TUpdateAvailableDialog::CheckforUpdateBtnClick);
    click(m_ui->DoNotCheckBtn, &TUpdateAvailableDialog::closeDialog);
    click(m_ui->UpdateNowBtn, &TUpdateAvailableDialog::UpdateNowBtnClick);
    click(m_ui->CancelBtn, &TUpdateAvailableDialog::closeDialog);
    click(m_ui->NextBtn, &TUpdateAvailableDialog::NextBtnClick);
    click(m_ui->NextLicenseBtn, &TUpdateAvailableDialog::NextBtnClick);
    click(m_ui->NextFilesBtn, &TUpdateAvailableDialog::NextBtnClick);
    click(m_ui->RestartBtn, &TUpdateAvailableDialog::NextBtnClick);
    click(m_ui->CancelBtn2, &TUpdateAvailableDialog::CancelBtn2Click);
    click(m_ui->CancelTab4Btn, &TUpdateAvailableDialog::CancelBtn2Click);
    click(m_ui->CancelTab5Btn, &TUpdateAvailableDialog::CancelBtn2Click);
    click(m_ui->CancelTab7Btn, &TUpdateAvailableDialog::CancelBtn2Click);
    click(m_ui->AbortUpdateBtn, &TUpdateAvailableDialog::AbortUpdateBtnClick);
    click(m_ui->AcceptCheckBox1, &TUpdateAvailableDialog::AcceptCheckBox1Click);
    click(m_ui->AcceptBtn, &TUpdateAvailableDialog::AcceptBtnClick);
    click(m_ui->CancelTab8Btn, &TUpdateAvailableDialog::CancelTab8BtnClick);
    click(m_ui->AutoUpdateNoteCheckBox, &TUpdateAvailableDialog::AutoUpdateNoteCheckBoxClick);
    click(m_ui->AutoUpdateNoteCheckBox2, &TUpdateAvailableDialog::AutoUpdateNoteCheckBox2Click);
    click(m_ui->R1, &TUpdateAvailableDialog::R1Click);
    click(m_ui->R2, &TUpdateAvailableDialog::R2Click);
    // A dialog keeps one default button, the last the form marked (the proxy page's): each page
    // makes its own forward button the default when it is shown, so that Enter presses it. The
    // download page has none: Enter must not abort a download.
    const std::array<QPushButton *, 9> pageDefaults{
        m_ui->AutoUpdateNoteCloseBtn, m_ui->CheckforUpdateBtn, m_ui->UpdateNowBtn,
        m_ui->NextBtn,                m_ui->NextLicenseBtn,    m_ui->NextFilesBtn,
        nullptr,                      m_ui->RestartBtn,        m_ui->AcceptBtn};
    // Makes only the given page's button the default; for example page 3 (pgWhatsNew) sets NextBtn
    // and clears all others, while page 6 clears all.
    const auto makePageDefault = [pageDefaults](int page) {
        for (int i = 0; i < int(pageDefaults.size()); ++i) {
            if (pageDefaults.at(i) != nullptr) {
                pageDefaults.at(i)->setDefault(i == page);
            }
        }
    };
    connect(m_ui->cxUpdatePageControl, &QStackedWidget::currentChanged, this, makePageDefault);
    // The signal fires only on later changes, so the page the form opens on is set up here.
    makePageDefault(m_ui->cxUpdatePageControl->currentIndex());
    // Any check or uncheck in the file list recounts the chosen files.
    connect(m_ui->checklist, &QListWidget::itemChanged, this, &TUpdateAvailableDialog::checklistClickCheck);
    connect(m_ui->ProxyPortNumber, &QLineEdit::textChanged, this,
            &TUpdateAvailableDialog::updateAcceptButton);
    // Nothing may check or update until initializeAU succeeds.
    AuInitialized = false;
}

TUpdateAvailableDialog::~TUpdateAvailableDialog() = default;

// A failed start returns false and leaves this program running; a successful one ends it.
bool TUpdateAvailableDialog::restartProgram()
{
    if (!m_startProgram()) {
        return false;
    }
    // The user answered the save question before the install; nothing may ask again. quit would
    // close the main window first, whose close asks, and a Cancel there would leave this program
    // running beside the new one. exit ends every event loop without asking anyone.
    QCoreApplication::exit(0);
    return true;
}

// The password is fetched from the keyring only when both a URL and a user name are stored, so a
// public feed without a user name never consults the keyring.
KvsUpdateServiceSettings TUpdateAvailableDialog::readServiceSettings(const QString &path)
{
    TReg reg;
    reg.SetPath(path);
    KvsUpdateServiceSettings settings;
    settings.url = reg.ReadString(kServiceSection, kUrl, QStringLiteral(VLM_UPDATE_URL));
    settings.publicKey = reg.ReadString(kServiceSection, kPublicKey, QStringLiteral(VLM_UPDATE_PUBLICKEY));
    settings.username = reg.ReadString(kServiceSection, kUn, QString());
    if (!settings.url.isEmpty() && !settings.username.isEmpty()) {
        settings.password = PasswordStore().readPassword(kHttpPasswordKey);
    }
    return settings;
}

// A public key from the settings is set first, so initializeAU does not read the settings a second
// time for it.
void TUpdateAvailableDialog::initializeAUFromSettings(const QString &path, const QString &programName)
{
    const KvsUpdateServiceSettings service = readServiceSettings(path);
    if (!service.publicKey.isEmpty()) {
        m_webUpdate->setPublicKey(service.publicKey);
    }
    initializeAU(path, programName, service.username, service.password, service.url, kBuildKey);
}

void TUpdateAvailableDialog::initializeAU(const QString &TAU_RGP_Update, const QString &TAU_strProgramName,
                                          const QString &TAUU_HttpUsername, const QString &TAUU_HttpPassword,
                                          const QString &TAUU_InfoFileUrl, const QString &TAUU_AU_StartKey)
{
    // A public feed needs no user name or password; the signature key is what makes it trusted.
    if (TAU_RGP_Update.isEmpty() || TAU_strProgramName.isEmpty() || TAUU_InfoFileUrl.isEmpty() ||
        TAUU_AU_StartKey.isEmpty()) {
        AuInitialized = false;
        return;
    }
    // A direct caller may not have set a key yet: it is read from the settings, and without one
    // the feed cannot be verified and initialization fails.
    if (m_webUpdate->publicKey().isEmpty()) {
        m_webUpdate->setPublicKey(readServiceSettings(TAU_RGP_Update).publicKey);
    }
    if (m_webUpdate->publicKey().isEmpty()) {
        AuInitialized = false;
        return;
    }
    // The settings path and all fields change only after every check passed, so a failed call
    // leaves the earlier state.
    REGIST->SetPath(TAU_RGP_Update);
    AU_strProgramName = TAU_strProgramName;
    m_webUpdate->setHttpUsername(TAUU_HttpUsername);
    m_webUpdate->setHttpPassword(TAUU_HttpPassword);
    m_webUpdate->setInfoFileUrl(TAUU_InfoFileUrl);
    AU_StartKey = TAUU_AU_StartKey;
    // With 0 the proxy page returns to the first-start page unless ProxyBtnClick or
    // ShowProxySettingDialog sets another target.
    intProxyReturnPage = 0;
    AuInitialized = true;
    // Load_AutoUpdate_Check_Setting compares against AU_StartKey, so it must come after
    // AU_StartKey is assigned above.
    Load_Proxy_settings();
    Load_AutoUpdate_Check_Setting();
}

bool TUpdateAvailableDialog::askServiceLogin(QString &username, QString &password)
{
    // The silent start-up check asks nobody: the login is asked for where the user checks.
    if (boolSuppressError || !m_loginPrompt) {
        return false;
    }
    const QUrl service(m_webUpdate->infoFileUrl());
    const QString host = service.port() < 0
                             ? service.host()
                             : service.host() + QLatin1Char(':') + QString::number(service.port());
    return m_loginPrompt(host, username, password);
}

// Called once the service accepted a login; the user name is written only when it differs from the
// stored one.
void TUpdateAvailableDialog::keepServiceLogin(const QString &username, const QString &password)
{
    // The user name is a setting; the password goes to the keyring (for this run only without one).
    if (REGIST->ReadString(kServiceSection, kUn, QString()) != username) {
        REGIST->WriteString(kServiceSection, kUn, username);
    }
    PasswordStore().writePassword(kHttpPasswordKey, password);
}

// Keeps the member, both radio buttons and the stored setting in step; the note check boxes are
// left to the callers.
void TUpdateAvailableDialog::SetAUU_CheckForUpdateFlag(bool Value)
{
    boolAutoUpdateNotificationEnabled = Value;
    m_ui->R1->setChecked(Value);
    m_ui->R2->setChecked(!Value);
    REGIST->WriteBoolean(kNotificationSection, kUpdateNotification, Value);
}

// A missing FirstTimeStartID also differs from the start key, so a fresh setup starts with the
// first-start page.
void TUpdateAvailableDialog::Load_AutoUpdate_Check_Setting()
{
    SetAUU_CheckForUpdateFlag(REGIST->ReadBoolean(kNotificationSection, kUpdateNotification, false));
    AuFirstTimeStart = REGIST->ReadString(kNotificationSection, kFirstTimeStartID, QString()) != AU_StartKey;
}

// The radio button R1 decides; writing the start key here is what stops the first-start page from
// appearing again.
void TUpdateAvailableDialog::Save_AutoUpdate_Check_Setting()
{
    boolAutoUpdateNotificationEnabled = m_ui->R1->isChecked();
    REGIST->WriteBoolean(kNotificationSection, kUpdateNotification, boolAutoUpdateNotificationEnabled);
    REGIST->WriteString(kNotificationSection, kFirstTimeStartID, AU_StartKey);
    AuFirstTimeStart = false;
}

void TUpdateAvailableDialog::Load_Proxy_settings()
{
    m_ui->UseProxy->setChecked(REGIST->ReadBoolean(kProxySection, kUse, false));
    m_ui->ProxyAddress->setText(REGIST->ReadString(kProxySection, kAddr, QString()));
    m_ui->ProxyPortNumber->setText(
        QString::number(REGIST->ReadInteger(kProxySection, kPort, kDefaultProxyPort, 1, 65535)));
    m_ui->ProxyUsername->setText(REGIST->ReadString(kProxySection, kUn, QString()));
    // The proxy password is fetched from the keyring only while a proxy is in use.
    m_ui->ProxyPassword->setText(m_ui->UseProxy->isChecked() ? PasswordStore().readPassword(kProxyPasswordKey)
                                                             : QString());
    // The web update always works with what the page now shows.
    Transfer_Settings();
}

void TUpdateAvailableDialog::Save_Proxy_settings()
{
    REGIST->WriteBoolean(kProxySection, kUse, m_ui->UseProxy->isChecked());
    REGIST->WriteString(kProxySection, kAddr, m_ui->ProxyAddress->text());
    REGIST->WriteInteger(kProxySection, kPort, m_ui->ProxyPortNumber->text().toInt(), 1, 65535);
    REGIST->WriteString(kProxySection, kUn, m_ui->ProxyUsername->text());
    // The password goes to the keyring, never into the settings file.
    PasswordStore().writePassword(kProxyPasswordKey, m_ui->ProxyPassword->text());
    // Both the stored and the typed values now agree, so the transfer uses what the user accepted.
    Transfer_Settings();
}

void TUpdateAvailableDialog::Transfer_Settings()
{
    if (m_ui->UseProxy->isChecked()) {
        // The address is trimmed before use; the port text already passed the validator on accept.
        m_webUpdate->setProxy(m_ui->ProxyAddress->text().trimmed(), m_ui->ProxyPortNumber->text().toInt(),
                              m_ui->ProxyUsername->text(), m_ui->ProxyPassword->text());
    } else {
        // An empty address and port 0 pass "no proxy" to the web update.
        m_webUpdate->setProxy(QString(), 0, QString(), QString());
    }
}

// Enabled only for a port the validator accepts: "8080" enables the button, while "", "0" or
// "70000" disable it.
void TUpdateAvailableDialog::updateAcceptButton()
{
    int pos = 0;
    QString text = m_ui->ProxyPortNumber->text();
    m_ui->AcceptBtn->setEnabled(m_ui->ProxyPortNumber->validator()->validate(text, pos) ==
                                QValidator::Acceptable);
}

int TUpdateAvailableDialog::currentPage() const
{
    return m_ui->cxUpdatePageControl->currentIndex();
}

void TUpdateAvailableDialog::showPage(int page)
{
    m_ui->cxUpdatePageControl->setCurrentIndex(page);
}

// A running start-up check belongs to no wizard run, so closing the wizard leaves it to end on its
// own.
void TUpdateAvailableDialog::cancelWizardRun()
{
    if (!m_startupCheck) {
        m_webUpdate->Cancel();
    }
}

void TUpdateAvailableDialog::closeDialog()
{
    // Every way out of the wizard ends the transfer running behind it.
    boolUpdateStatus = 2;
    // Setting the status to 2 before quitting the step loop makes a waiting process_next_step
    // return 2.
    cancelWizardRun();
    if (g_stepLoop != nullptr) {
        g_stepLoop->quit();
    }
    done(QDialog::Rejected);
}

void TUpdateAvailableDialog::showEvent(QShowEvent *event)
{
    // The note check boxes are refreshed each time the dialog opens, from the flag other code may
    // have changed.
    FormShow();
    QDialog::showEvent(event);
}

void TUpdateAvailableDialog::FormShow()
{
    m_ui->AutoUpdateNoteCheckBox->setChecked(boolAutoUpdateNotificationEnabled);
    m_ui->AutoUpdateNoteCheckBox2->setChecked(boolAutoUpdateNotificationEnabled);
    updateAcceptButton();
}

void TUpdateAvailableDialog::closeEvent(QCloseEvent *event)
{
    // The close box cancels whatever the wizard waits for.
    boolUpdateStatus = 2;
    // Same three steps as closeDialog, so the close box also ends a waiting step with 2.
    cancelWizardRun();
    if (g_stepLoop != nullptr) {
        g_stepLoop->quit();
    }
    QDialog::closeEvent(event);
}

void TUpdateAvailableDialog::reject()
{
    // Escape arrives here; it ends a waiting step and the transfer the same way.
    boolUpdateStatus = 2;
    cancelWizardRun();
    if (g_stepLoop != nullptr) {
        g_stepLoop->quit();
    }
    QDialog::reject();
}

void TUpdateAvailableDialog::CheckForUpdateAuto()
{
    // Without a configured service the start-up stays silent: nothing could be checked.
    if (!AuInitialized) {
        emit startupCheckFinished(false);
        return;
    }
    // exec in ShowUpdateDialog blocks until the first-start page is closed, so the choice made
    // there is what the next test reads.
    if (AuFirstTimeStart) {
        ShowUpdateDialog(QString());
    }
    if (!boolAutoUpdateNotificationEnabled) {
        emit startupCheckFinished(false);
        return;
    }
    Load_Proxy_settings();
    boolSuppressDialogs = true;
    boolSuppressError = true;
    boolAbortAutoUpdate = false;
    // Set before the check starts, so askServiceLogin, cancelWizardRun and CheckforUpdateBtnClick
    // see the check as the silent one.
    m_startupCheck = true;
    // No local loop waits for the answer: one would hold up whatever the program does meanwhile
    // (a loop nested in it, such as a modal editor, would hold up the answer in turn).
    m_webUpdate->startNewVersionCheck(m_startupCheckDeadlineMs,
                                      [this](bool found) { startupCheckEnded(found); });
}

void TUpdateAvailableDialog::startupCheckEnded(bool found)
{
    if (!m_startupCheck) {
        // The user's Check Now took over while this check waited: its answer stands, and the
        // flags are its own.
        return;
    }
    m_startupCheck = false;
    boolUpdateAvailable = found;
    boolSuppressDialogs = false;
    boolSuppressError = false;
    emit startupCheckFinished(found);
}

// Blocks in NewVersionAvailable until the answer arrives; it starts nothing while a transfer runs
// and returns false then.
bool TUpdateAvailableDialog::CheckForUpdate(bool ShowDialog)
{
    if (!AuInitialized) {
        showMessageBox(KvsMessageKind::Error, kNotInitialized);
        return false;
    }
    if (m_webUpdate->isRunning()) {
        return false;
    }
    Load_Proxy_settings();
    boolSuppressDialogs = true;
    boolSuppressError = false;
    boolAbortAutoUpdate = false;
    const bool available = m_webUpdate->NewVersionAvailable();
    // A cancelled check found nothing out: it must not say there is no update.
    if (!available && ShowDialog && !boolAbortAutoUpdate && !m_webUpdate->wasCancelled()) {
        showMessageBox(KvsMessageKind::Information, kNoUpdate);
    }
    boolSuppressDialogs = false;
    return available;
}

void TUpdateAvailableDialog::ShowUpdateDialog(const QString &strCaption)
{
    // The first start wins; otherwise a known update opens the "available" page and anything else
    // the check page.
    showPage(AuFirstTimeStart ? pgFirstStart : boolUpdateAvailable ? pgAvailable : pgCheck);
    m_ui->lblUpdateLabelStatus->setText(kMightBeAvailable);
    setWindowTitle(strCaption.isEmpty() ? QStringLiteral("Check for Update")
                                        : strCaption + QStringLiteral(" - Check for Update"));
    exec();
}

void TUpdateAvailableDialog::ShowProxySettingDialog()
{
    // -1 tells leaveProxyPage to close the dialog rather than return to a page.
    intProxyReturnPage = -1;
    Load_Proxy_settings();
    showPage(pgProxy);
    exec();
}

void TUpdateAvailableDialog::CheckforUpdateBtnClick()
{
    if (!AuInitialized) {
        showMessageBox(KvsMessageKind::Error, kNotInitialized);
        return;
    }
    // One check of the wizard's at a time: a click while one runs starts nothing.
    if (m_webUpdate->isRunning() && !m_startupCheck) {
        return;
    }
    const bool tookOver = m_startupCheck;
    if (m_startupCheck) {
        // The silent start-up check (waiting on a slow service, perhaps) gives way: the user asked
        // now and watches for the answer.
        m_startupCheck = false;
        m_webUpdate->Cancel();
    }
    Load_Proxy_settings();
    boolSuppressDialogs = true;
    boolSuppressError = false;
    boolAbortAutoUpdate = false;
    m_ui->lblUpdateLabelStatus->setText(QStringLiteral("Checking for updates..."));
    // Painted at once, because the check below blocks before the next paint.
    m_ui->lblUpdateLabelStatus->repaint();
    QPushButton *checkNow = m_ui->CheckforUpdateBtn;
    // Disabling the button takes its focus away; it is given back only if it had it and the dialog
    // is still open.
    const bool hadFocus = checkNow->hasFocus();
    checkNow->setEnabled(false);
    const bool available = CheckForUpdate(false);
    checkNow->setEnabled(true);
    if (hadFocus && isVisible()) {
        checkNow->setFocus();
    }
    if (available) {
        m_ui->lblUpdateLabelStatus->setText(kUpdateAvailableText);
        showPage(pgAvailable);
        boolUpdateAvailable = true;
    } else if (m_webUpdate->wasCancelled()) {
        m_ui->lblUpdateLabelStatus->setText(kMightBeAvailable);
    } else if (!boolAbortAutoUpdate) {
        boolUpdateAvailable = false;
        m_ui->lblUpdateLabelStatus->setText(kMightBeAvailable);
        showMessageBox(KvsMessageKind::Information, kNoUpdate);
    }
    boolSuppressDialogs = false;
    // Whoever waited for the silent check still gets an answer, from this check.
    if (tookOver) {
        emit startupCheckFinished(available);
    }
}

void TUpdateAvailableDialog::UpdateNowBtnClick()
{
    m_ui->CancelBtn->setEnabled(false);
    boolAbortAutoUpdate = false;
    boolSuppressError = false;
    // DoUpdate runs event loops of its own; the guard stops any use of the dialog if it was
    // deleted meanwhile.
    const QPointer<TUpdateAvailableDialog> self(this);
    m_webUpdate->DoUpdate();
    if (self.isNull()) {
        return;
    }
    m_ui->CancelBtn->setEnabled(true);
    if (isVisible()) {
        done(QDialog::Accepted);
    }
}

// Shows nothing itself: the caller shows the page first and then waits here for Next or Cancel.
int TUpdateAvailableDialog::process_next_step()
{
    boolUpdateStatus = 0;
    if (!isVisible()) {
        // A closed wizard answers nothing more: the run ends.
        return 2;
    }
    QEventLoop loop;
    // Remembers an outer waiting step, so nested waits restore it on return.
    QEventLoop *outer = g_stepLoop;
    g_stepLoop = &loop;
    // A quit that leaves the status at 0 enters the loop again; only a slot that sets 1 or 2 ends
    // the wait.
    while (boolUpdateStatus == 0) {
        loop.exec();
    }
    g_stepLoop = outer;
    return boolUpdateStatus == 1 ? 1 : 2;
}

// Shared by every forward button, including Restart, since the waiting step alone decides what
// Next means.
void TUpdateAvailableDialog::NextBtnClick()
{
    boolUpdateStatus = 1;
    if (g_stepLoop != nullptr) {
        g_stepLoop->quit();
    }
}

void TUpdateAvailableDialog::CancelBtn2Click()
{
    boolUpdateStatus = 2;
    if (g_stepLoop != nullptr) {
        g_stepLoop->quit();
    }
}

// Errors are suppressed after the cancel, so the cancel's own status raises no second message.
void TUpdateAvailableDialog::AbortUpdateBtnClick()
{
    if (showMessageBox(KvsMessageKind::Confirmation, QStringLiteral("Abort update process?"),
                       KvsMessageButtons::YesCancel) == KvsMessageAnswer::Yes) {
        m_webUpdate->Cancel();
        boolSuppressError = true;
        closeDialog();
    }
}

void TUpdateAvailableDialog::AcceptCheckBox1Click()
{
    // The license can be passed only while it is accepted.
    m_ui->NextLicenseBtn->setEnabled(m_ui->AcceptCheckBox1->isChecked());
}

// The count shown and the Next button follow the checked items; with none checked nothing can be
// downloaded.
void TUpdateAvailableDialog::checklistClickCheck()
{
    int checked = 0;
    for (int i = 0; i < m_ui->checklist->count(); ++i) {
        if (m_ui->checklist->item(i)->checkState() == Qt::Checked) {
            ++checked;
        }
    }
    m_ui->lblFileCount->setText(QString::number(checked));
    m_ui->NextFilesBtn->setEnabled(checked > 0);
}

// Remembers the page the proxy page was opened from, for leaveProxyPage.
void TUpdateAvailableDialog::ProxyBtnClick()
{
    intProxyReturnPage = currentPage();
    showPage(pgProxy);
}

void TUpdateAvailableDialog::AcceptBtnClick()
{
    // Guards against a port the validator rejects.
    if (!m_ui->AcceptBtn->isEnabled()) {
        return;
    }
    Save_Proxy_settings();
    leaveProxyPage();
}

void TUpdateAvailableDialog::CancelTab8BtnClick()
{
    // What was typed is dropped: the page shows the stored settings again.
    Load_Proxy_settings();
    leaveProxyPage();
}

void TUpdateAvailableDialog::leaveProxyPage()
{
    if (intProxyReturnPage >= 0) {
        showPage(intProxyReturnPage);
    } else {
        closeDialog();
    }
}

void TUpdateAvailableDialog::AutoUpdateNoteCloseBtnClick()
{
    // Closing the first-start page stores the choice and the start key, so it does not appear on
    // the next start.
    Save_AutoUpdate_Check_Setting();
    closeDialog();
}

void TUpdateAvailableDialog::AutoUpdateNoteCheckBoxClick()
{
    // Each note check box sets the flag and mirrors the other, so both pages agree.
    SetAUU_CheckForUpdateFlag(m_ui->AutoUpdateNoteCheckBox->isChecked());
    m_ui->AutoUpdateNoteCheckBox2->setChecked(m_ui->AutoUpdateNoteCheckBox->isChecked());
}

void TUpdateAvailableDialog::AutoUpdateNoteCheckBox2Click()
{
    SetAUU_CheckForUpdateFlag(m_ui->AutoUpdateNoteCheckBox2->isChecked());
    m_ui->AutoUpdateNoteCheckBox->setChecked(m_ui->AutoUpdateNoteCheckBox2->isChecked());
}

void TUpdateAvailableDialog::R1Click()
{
    // Only the check boxes follow the radio button here; the flag is stored by
    // Save_AutoUpdate_Check_Setting.
    m_ui->AutoUpdateNoteCheckBox->setChecked(m_ui->R1->isChecked());
    m_ui->AutoUpdateNoteCheckBox2->setChecked(m_ui->R1->isChecked());
}

void TUpdateAvailableDialog::R2Click()
{
    m_ui->AutoUpdateNoteCheckBox->setChecked(false);
    m_ui->AutoUpdateNoteCheckBox2->setChecked(false);
}

void TUpdateAvailableDialog::WebUpdate1FileProgress(const QString &FileName, qint64 Pos, qint64 Size)
{
    if (boolSuppressDialogs) {
        return;
    }
    // Only the file name part is shown, not its folder.
    m_ui->lblFileName->setText(QStringLiteral("Downloading ") + QFileInfo(FileName).fileName());
    // The bar counts in kilobytes past what an int holds.
    const qint64 divisor = Size > 0x7fffffff ? 1024 : 1;
    m_ui->ProgressSingleFile->setMaximum(static_cast<int>(Size / divisor));
    m_ui->ProgressSingleFile->setValue(static_cast<int>(Pos / divisor));
}

void TUpdateAvailableDialog::WebUpdate1Status(const QString &StatusStr, int StatusCode, int ErrCode)
{
    Q_UNUSED(StatusStr)
    Q_UNUSED(ErrCode)
    if (boolSuppressError) {
        return;
    }
    const QString text = statusText(StatusCode);
    // Only the first error of a run is reported: boolAbortAutoUpdate, set just below, silences the
    // ones the cancel may cause.
    if (text.isEmpty() || boolAbortAutoUpdate) {
        return;
    }
    boolAbortAutoUpdate = true;
    m_webUpdate->Cancel();
    showMessageBox(KvsMessageKind::Error,
                   QStringLiteral("Update aborted : ") + text + QString::number(StatusCode) +
                       QStringLiteral("\n\nPlease check your connection or retry at a later "
                                      "time."));
    if (isVisible()) {
        closeDialog();
    }
}

void TUpdateAvailableDialog::WebUpdate1AppRestart(bool &Allow)
{
    showPage(pgRestart);
    repaint();
    // Restart continues only when the user pressed Restart; Cancel or a closed wizard refuses it.
    if (process_next_step() == 1) {
        // Nothing is installed before a modified project was saved or the user chose not to.
        Allow = !m_beforeRestart || m_beforeRestart();
    } else {
        Allow = false;
    }
    if (!Allow) {
        closeDialog();
    }
}

void TUpdateAvailableDialog::WebUpdate1GetFileList(QList<KvsUpdateListEntry> &List)
{
    {
        // Blocking signals while the list is filled avoids a recount per item; one recount
        // follows.
        const QSignalBlocker blocker(m_ui->checklist);
        m_ui->checklist->clear();
        for (const KvsUpdateListEntry &entry : List) {
            auto *item = new QListWidgetItem(entry.name, m_ui->checklist);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Checked);
        }
    }
    checklistClickCheck();
    int answer = 1;
    // With dialogs suppressed every file counts as chosen without asking.
    if (!boolSuppressDialogs) {
        showPage(pgFiles);
        answer = process_next_step();
    }
    for (int i = 0; i < List.size(); ++i) {
        // Obj set to 0 marks an entry not to download; when the page was cancelled every entry is
        // marked.
        const bool chosen = answer == 1 && m_ui->checklist->item(i)->checkState() == Qt::Checked;
        if (!chosen) {
            List[i].Obj = 0;
        }
    }
    if (answer != 1) {
        // Cancel on the file list ends the run: nothing is downloaded.
        m_webUpdate->Cancel();
        closeDialog();
        return;
    }
    m_ui->ProgressSingleFile->setValue(0);
    if (!boolSuppressDialogs) {
        showPage(pgDownload);
    }
    // Lets the download page paint before the transfer continues.
    QCoreApplication::processEvents();
}

void TUpdateAvailableDialog::WebUpdate1DownloadedWhatsNew(const QString &text, int &Res)
{
    // The text is set even when dialogs are suppressed, and then the page is passed without
    // asking.
    m_ui->UpdateInfoMemo->setPlainText(text);
    if (boolSuppressDialogs) {
        Res = 1;
        return;
    }
    showPage(pgWhatsNew);
    Res = process_next_step();
    if (Res == 2) {
        closeDialog();
    }
}

void TUpdateAvailableDialog::WebUpdate1DownloadedEULA(const QString &text, int &Res)
{
    // Acceptance is reset each time, so a new license must be accepted again before Next is
    // enabled.
    m_ui->AcceptCheckBox1->setChecked(false);
    m_ui->NextLicenseBtn->setEnabled(false);
    m_ui->LicenseMemo->setPlainText(text);
    if (boolSuppressDialogs) {
        Res = 1;
        return;
    }
    showPage(pgLicense);
    Res = process_next_step();
    if (Res == 2) {
        closeDialog();
    }
}
