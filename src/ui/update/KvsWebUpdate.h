#pragma once

// The update client: fetches the signed update information over HTTPS, asks its owner through
// events what to show and whether to go on, downloads the chosen files into a private staging
// folder, checks each against its size and SHA-256, and only then installs them into the program
// folder and restarts the program. It works on the user-interface thread; every wait is a local
// event loop, so windows keep painting.

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "KvsUpdateInfo.h"

class QCryptographicHash;
class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

// Status codes reported through OnStatus.
enum KvsUpdateStatus : int {
    kvsStatusAccess = 1,           // HTTP 401 or 403
    kvsStatusNotFound = 2,         // HTTP 404
    kvsStatusSpawning = 9,         // the restart failed
    kvsStatusIncorrectSource = 10, // malformed information, an address not https, a path outside the folder
    kvsStatusSignature = 11,       // a bad signature, size or SHA-256
    kvsStatusFileReplace = 19,     // a file that cannot be replaced
    kvsStatusOther = 255,          // time-out, TLS, network
};

// One row of the file list the owner shows; Obj 0 leaves the file out of the download.
struct KvsUpdateListEntry
{
    QString name;
    int Obj = 1;
};

class TKvsWebUpdate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKvsWebUpdate)

public:
    explicit TKvsWebUpdate(QObject *parent = nullptr);
    ~TKvsWebUpdate() override;

    // Service and connection.
    void setInfoFileUrl(const QString &url) { m_infoFileUrl = url; }
    [[nodiscard]] QString infoFileUrl() const { return m_infoFileUrl; }
    void setHttpUsername(const QString &name);
    void setHttpPassword(const QString &password);
    void setPublicKey(const QString &base64) { m_publicKey = base64; }
    [[nodiscard]] QString publicKey() const { return m_publicKey; }
    // An empty address is a direct connection. A check running when the proxy changes starts
    // again through the new one.
    void setProxy(const QString &address, int port, const QString &username, const QString &password);
    [[nodiscard]] QString proxyAddress() const { return m_proxyAddress; }
    [[nodiscard]] int proxyPort() const { return m_proxyPort; }
    [[nodiscard]] QString proxyUsername() const { return m_proxyUsername; }
    [[nodiscard]] bool hasProxyPassword() const { return !m_proxyPassword.isEmpty(); }

    // Where files are installed and the version running now.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    // Certificates trusted besides the system's (tests trust their own server only here).
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    // Starts the program again once the files are installed; False when it could not.
    void setRestarter(std::function<bool()> restarter) { m_restarter = std::move(restarter); }
    // How long a transfer may stand still.
    void setTransferTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }

    // Events. Res: 1 go on, 2 cancel.
    std::function<void(const QString &text, int &Res)> OnDownloadedWhatsNew;
    std::function<void(const QString &text, int &Res)> OnDownloadedEULA;
    std::function<void(QList<KvsUpdateListEntry> &List)> OnGetFileList;
    std::function<void(const QString &FileName, qint64 Pos, qint64 Size)> OnFileProgress;
    std::function<void(const QString &StatusStr, int StatusCode, int ErrCode)> OnStatus;
    std::function<void(bool &Allow)> OnAppRestart;
    // The service itself (not a host it sent the request on to) refused access and no password is
    // set: the user's login (the user name comes filled in), or False to end the operation. Asked
    // once per operation.
    std::function<bool(QString &username, QString &password)> OnLoginRequired;
    // The service accepted the login OnLoginRequired gave (the owner keeps it).
    std::function<void(const QString &username, const QString &password)> OnLoginAccepted;

    // True when the service offers a newer version with at least one file. deadlineMs > 0 ends
    // the check as cancelled when it has not finished within that time, however slowly data
    // still arrives.
    [[nodiscard]] bool NewVersionAvailable(int deadlineMs = 0);
    // The same check without waiting for it: it goes on while the caller's event loop (or any
    // loop nested in it) runs, and finished gets NewVersionAvailable's answer once, when the check
    // ended (False at once when another operation runs). A check still running when this client
    // is destroyed ends as cancelled and tells no one.
    void startNewVersionCheck(int deadlineMs, std::function<void(bool found)> finished);
    // The deadline the running check was given; 0 when it has none (or no check runs).
    [[nodiscard]] int checkDeadlineMs() const;
    // The whole run: texts, file list, downloads, checks, restart question, install, restart.
    void DoUpdate();
    // Ends the operation running now; nothing more is downloaded or installed. Another operation
    // may start at once, even from an event handler while the cancelled one is still unwinding.
    void Cancel();
    // A check or update runs now and was not cancelled (another one is not started meanwhile).
    [[nodiscard]] bool isRunning() const { return m_running && !m_cancelled; }
    // The last operation ended by Cancel or a declined login, not by a result or an error.
    [[nodiscard]] bool wasCancelled() const { return m_cancelled; }

    // The information of the last successful fetch.
    [[nodiscard]] const KvsUpdateInfo &info() const { return m_info; }
    // Every address asked for, in order (for the log and tests).
    [[nodiscard]] const QList<QUrl> &requested() const { return m_requested; }

private:
    // Where a transfer's bytes go: into memory, or streamed into sink and hashed; more than limit
    // bytes fail it.
    struct FetchTarget
    {
        QByteArray *memory = nullptr;
        qint64 limit = 0;
        QIODevice *sink = nullptr;
        QCryptographicHash *hash = nullptr;
        QString progressName = {};
        qint64 expectedSize = 0;
    };
    struct InfoFetch;

    // Starts fetching url into target; done gets 0 on success, else a status, once the transfer
    // ended (at once when it cannot start).
    void startFetch(const QUrl &url, const FetchTarget &target, std::function<void(int result)> done);
    // Starts fetching the information and its signature and checks them; done as for startFetch.
    void startFetchInfo(std::function<void(int result)> done);
    void infoFetched(const std::shared_ptr<InfoFetch> &fetch, int result, bool afterLogin);
    void signatureFetched(const std::shared_ptr<InfoFetch> &fetch, int result);
    // Who waits for a check's answer: shared, so that a check started again takes it over from
    // the one it replaces.
    using CheckAnswer = std::function<void(bool found)>;
    void runCheck(quint64 operation, const std::shared_ptr<CheckAnswer> &answer);
    void finishCheck(quint64 operation, int result, const std::shared_ptr<CheckAnswer> &answer);
    // Ends the running check's transfer, applies the proxy and checks again from the start; the
    // answer goes to whoever waited for the ended check, within its deadline.
    void checkAgain();
    // Runs a step that reports its result to a continuation and waits for it in a local event loop.
    [[nodiscard]] int waitFor(const std::function<void(std::function<void(int result)>)> &step);
    [[nodiscard]] int fetch(const QUrl &url, const FetchTarget &target);
    [[nodiscard]] int fetchInfo();
    // Starts an operation and gives its number; 0 when one that was not cancelled runs.
    [[nodiscard]] quint64 begin();
    void end(quint64 operation);
    // The operation was cancelled, or a newer one started after it was.
    [[nodiscard]] bool stopped(quint64 operation) const { return m_cancelled || operation != m_operation; }
    // Asks the owner for a login after the service refused one; True when the fetch may be repeated.
    [[nodiscard]] bool askForLogin();
    // Scheme, host and port of the configured information address: the only place the login goes.
    [[nodiscard]] bool isServiceOrigin(const QUrl &url) const;
    void status(int code, const QString &detail);
    void log(const QString &line) const;
    [[nodiscard]] int checkProgramFolder() const;
    [[nodiscard]] int checkTarget(const KvsUpdateFile &file) const;
    [[nodiscard]] int checkTargets(const QList<KvsUpdateFile> &files) const;
    [[nodiscard]] bool install(const QList<KvsUpdateFile> &files, const QString &stagingFolder);

    // The network access, made at the first request: it loads the network and TLS plugins, which a
    // program start that checks nothing does not need.
    [[nodiscard]] QNetworkAccessManager &network();
    void applyProxy();

    std::unique_ptr<QNetworkAccessManager> m_network;
    QString m_infoFileUrl;
    QString m_httpUsername;
    QString m_httpPassword;
    QString m_publicKey;
    QString m_proxyAddress;
    int m_proxyPort = 0;
    QString m_proxyUsername;
    QString m_proxyPassword;
    QString m_programFolder;
    QString m_currentVersion;
    // The TLS configuration of the requests; the system's default (which loads the TLS library)
    // is taken at the first request.
    std::optional<QSslConfiguration> m_ssl;
    std::function<bool()> m_restarter;
    int m_timeoutMs = 20000;
    bool m_cancelled = false;
    bool m_running = false;
    // The number of the newest operation; a cancelled one still unwinding has an older number.
    quint64 m_operation = 0;
    // The check's deadline, and the operation it belongs to.
    QTimer m_checkDeadline;
    quint64 m_checkOperation = 0;
    // Who waits for the answer of the check numbered m_checkOperation.
    std::shared_ptr<CheckAnswer> m_checkAnswer;
    // The client is being destroyed: a check ending now tells no one.
    bool m_closing = false;
    // The last refusal (401, 403) came from the service's own scheme, host and port.
    bool m_refusedByService = false;
    QNetworkReply *m_current = nullptr;
    KvsUpdateInfo m_info;
    QList<QUrl> m_requested;
};
