#pragma once

// The software update wizard: the start-up check, the one-time notice per build, the manual
// check, and the pages that lead through what's new, the licence, the file list, the download
// and the restart. The network work is the update client's (TKvsWebUpdate).

#include <functional>
#include <memory>

#include <QDialog>
#include <QString>

#include "KvsWebUpdate.h"

namespace Ui {
class TUpdateAvailableDialog;
}

class TReg;

// The update service as configured: its address, public key and HTTP user name are settings
// (empty by default, so an unconfigured program contacts no one); the password is the keyring's.
struct KvsUpdateServiceSettings
{
    QString url;
    QString publicKey;
    QString username;
    QString password;
};

class TUpdateAvailableDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TUpdateAvailableDialog)

public:
    explicit TUpdateAvailableDialog(QWidget *parent);
    ~TUpdateAvailableDialog() override;

    // The settings path the program setup passes, and this build's key.
    static const QString kSetupRegistryPath;
    static const QString kBuildKey;
    // What a check that found an update says (the wizard's status and the main window's panel).
    static const QString kUpdateAvailableText;
    // The "check for updates at start-up" choice under that path; the program setup keeps it
    // there itself while no update service is configured.
    static const QString kNotificationSection;
    static const QString kUpdateNotification;

    void initializeAU(const QString &TAU_RGP_Update, const QString &TAU_strProgramName,
                      const QString &TAUU_HttpUsername, const QString &TAUU_HttpPassword,
                      const QString &TAUU_InfoFileUrl, const QString &TAUU_AU_StartKey);
    // initializeAU with the service settings stored under path (what the program setup calls).
    void initializeAUFromSettings(const QString &path, const QString &programName);
    [[nodiscard]] static KvsUpdateServiceSettings readServiceSettings(const QString &path);

    // The start-up check: the first-start notice when it is due, then (when the user enabled it)
    // a silent check that goes on beside whatever the program does meanwhile, without holding up
    // its start. startupCheckFinished tells its answer.
    void CheckForUpdateAuto();
    [[nodiscard]] bool CheckForUpdate(bool ShowDialog);
    void ShowUpdateDialog(const QString &strCaption);
    void ShowProxySettingDialog();

    void SetAUU_CheckForUpdateFlag(bool Value);
    [[nodiscard]] bool AutoUpdateNotificationEnabled() const { return boolAutoUpdateNotificationEnabled; }
    [[nodiscard]] bool AuInitializedState() const { return AuInitialized; }
    [[nodiscard]] bool AuFirstTimeStartState() const { return AuFirstTimeStart; }

    // Asked before files are installed and the program restarts (the main window's save
    // question); False installs nothing and closes the wizard.
    void setBeforeRestart(std::function<bool()> question) { m_beforeRestart = std::move(question); }
    // Starts the new version once the files are installed; False when it could not. This program
    // then ends. A detached start of this program unless replaced (tests record it instead).
    void setProgramStarter(std::function<bool()> starter) { m_startProgram = std::move(starter); }
    // Asks the user for the service's login (service: the host that asks); False when declined.
    // The login dialog unless replaced (tests answer it themselves).
    using LoginPrompt = std::function<bool(const QString &service, QString &username, QString &password)>;
    void setLoginPrompt(LoginPrompt prompt) { m_loginPrompt = std::move(prompt); }
    [[nodiscard]] TKvsWebUpdate &WebUpdate1() { return *m_webUpdate; }
    // The longest the silent start-up check may take, however slowly the service answers.
    void setStartupCheckDeadlineMs(int milliseconds) { m_startupCheckDeadlineMs = milliseconds; }

    // Handlers.
    void FormShow();
    void CheckforUpdateBtnClick();
    void UpdateNowBtnClick();
    void NextBtnClick();
    void CancelBtn2Click();
    void AbortUpdateBtnClick();
    void AcceptCheckBox1Click();
    void checklistClickCheck();
    void ProxyBtnClick();
    void AcceptBtnClick();
    void CancelTab8BtnClick();
    void AutoUpdateNoteCloseBtnClick();
    void AutoUpdateNoteCheckBoxClick();
    void AutoUpdateNoteCheckBox2Click();
    void R1Click();
    void R2Click();

    // Events of the update client.
    void WebUpdate1FileProgress(const QString &FileName, qint64 Pos, qint64 Size);
    void WebUpdate1Status(const QString &StatusStr, int StatusCode, int ErrCode);
    void WebUpdate1AppRestart(bool &Allow);
    void WebUpdate1GetFileList(QList<KvsUpdateListEntry> &List);
    void WebUpdate1DownloadedWhatsNew(const QString &text, int &Res);
    void WebUpdate1DownloadedEULA(const QString &text, int &Res);

    void Load_AutoUpdate_Check_Setting();
    void Save_AutoUpdate_Check_Setting();
    void Load_Proxy_settings();
    void Save_Proxy_settings();
    void Transfer_Settings();
    [[nodiscard]] int process_next_step();

    // The page shown (0..8).
    [[nodiscard]] int currentPage() const;

signals:
    // The start-up check's answer (or that of the user's Check Now that took over from it): True
    // when an update is available. Once per CheckForUpdateAuto, at once when it checks nothing.
    void startupCheckFinished(bool updateAvailable);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showPage(int page);
    void closeDialog();
    // Ends the run the wizard started; the silent start-up check goes on to its own end.
    void cancelWizardRun();
    // Back to the page that opened the proxy settings, or closed when nothing did.
    void leaveProxyPage();
    void updateAcceptButton();
    [[nodiscard]] bool askServiceLogin(QString &username, QString &password);
    void startupCheckEnded(bool found);
    [[nodiscard]] bool restartProgram();
    void keepServiceLogin(const QString &username, const QString &password);

    std::unique_ptr<Ui::TUpdateAvailableDialog> m_ui;
    std::unique_ptr<TKvsWebUpdate> m_webUpdate;
    std::unique_ptr<TReg> REGIST;
    std::function<bool()> m_beforeRestart;
    std::function<bool()> m_startProgram;
    LoginPrompt m_loginPrompt;

    bool boolAutoUpdateNotificationEnabled = false;
    bool boolUpdateAvailable = false;
    bool boolSuppressDialogs = false;
    bool boolSuppressError = false;
    int boolUpdateStatus = 0;
    bool boolAbortAutoUpdate = false;
    int intProxyReturnPage = 0;
    QString AU_strProgramName;
    QString AU_StartKey;
    bool AuInitialized = false;
    bool AuFirstTimeStart = false;
    // The silent start-up check runs (and the user's Check Now has not taken over from it).
    bool m_startupCheck = false;
    int m_startupCheckDeadlineMs;
};
