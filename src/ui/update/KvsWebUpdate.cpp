#include "KvsWebUpdate.h"

#include <optional>
#include <utility>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr qint64 kInfoLimitBytes = 4 * 1024 * 1024;
constexpr int kCancelled = -1;
const char *const kAuthTried = "vlmAuthTried";

QString safeForLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The text with the user information (user name, password) of every address in it left out. The
// network layer's error texts name the address they failed on as it was given, login and all.
QString withoutUserInfo(const QString &text)
{
    static const QRegularExpression userInfo(QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@\\n]*@"));
    QString cleaned = text;
    return cleaned.replace(userInfo, QStringLiteral("\\1"));
}

// A target inside the program folder with no symbolic link on the way from the folder to it.
bool isInsideWithoutLinks(const QString &folder, const QString &relative)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        return false;
    }
    QString walked = root;
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        walked += QLatin1Char('/') + part;
        const QFileInfo step(walked);
        if (step.isSymLink()) {
            return false;
        }
    }
    const QFileInfo target(walked);
    const QString canonicalParent = QFileInfo(target.absolutePath()).canonicalFilePath();
    // A parent folder that does not exist yet is made inside the root; one that exists must lie in it.
    return canonicalParent.isEmpty() || canonicalParent == root ||
           canonicalParent.startsWith(root + QLatin1Char('/'));
}

// A backup name beside target that no file has yet: a backup never replaces anything, not even
// another backup of the same run.
QString freeBackupName(const QString &target)
{
    for (int n = 0;; ++n) {
        const QString name = target + QStringLiteral(".vlmbak") + (n == 0 ? QString() : QString::number(n));
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink()) {
            return name;
        }
    }
}

} // namespace

// The information and its signature as they arrive, and who waits for the result.
struct TKvsWebUpdate::InfoFetch
{
    QUrl url;
    QByteArray data;
    QByteArray signature;
    std::function<void(int result)> done;
};

TKvsWebUpdate::TKvsWebUpdate(QObject *parent) : QObject(parent)
{
    // The transfer time-out only catches a service that stands still; one that sends a byte now
    // and then would hold the check for ever.
    m_checkDeadline.setSingleShot(true);
    connect(&m_checkDeadline, &QTimer::timeout, this, [this] {
        if (!stopped(m_checkOperation)) {
            log(QStringLiteral("check given up: no answer within %1 ms").arg(m_checkDeadline.interval()));
            Cancel();
        }
    });
}

QNetworkAccessManager &TKvsWebUpdate::network()
{
    if (m_network) {
        return *m_network;
    }
    m_network = std::make_unique<QNetworkAccessManager>();
    applyProxy();
    connect(m_network.get(), &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                // The login belongs to the service alone: a host reached by a redirect or named in a
                // file address gets nothing, and its request fails as refused.
                if (!isServiceOrigin(reply->url())) {
                    log(QStringLiteral("login asked for by ") + safeForLog(reply->url()) +
                        QStringLiteral(": not the update service, none sent"));
                    return;
                }
                // Offer the login once, and only a whole one: a user name with an empty password
                // is a failed login to a service that counts them (and may lock the account). A
                // second request means it was refused (401).
                if (m_httpUsername.isEmpty() || m_httpPassword.isEmpty() ||
                    reply->property(kAuthTried).toBool()) {
                    return;
                }
                reply->setProperty(kAuthTried, true);
                authenticator->setUser(m_httpUsername);
                authenticator->setPassword(m_httpPassword);
            });
    return *m_network;
}

void TKvsWebUpdate::applyProxy()
{
    if (!m_network) {
        return; // taken when the network access is made
    }
    m_network->clearAccessCache();
    if (m_proxyAddress.isEmpty()) {
        m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        m_network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyAddress,
                                          static_cast<quint16>(m_proxyPort), m_proxyUsername,
                                          m_proxyPassword));
    }
}

TKvsWebUpdate::~TKvsWebUpdate()
{
    // The program ends while the start-up check waits: the check ends here, as cancelled, before
    // the network access goes (which would end its transfer as a failure).
    m_closing = true;
    Cancel();
}

bool TKvsWebUpdate::isServiceOrigin(const QUrl &url) const
{
    const QUrl service(m_infoFileUrl, QUrl::StrictMode);
    return service.isValid() && service.scheme() == QLatin1String("https") &&
           url.scheme() == service.scheme() && !url.host().isEmpty() &&
           url.host().compare(service.host(), Qt::CaseInsensitive) == 0 && url.port(443) == service.port(443);
}

// The network layer keeps accepted credentials per host: changed ones must not be overruled.
void TKvsWebUpdate::setHttpUsername(const QString &name)
{
    if (name != m_httpUsername) {
        m_httpUsername = name;
        if (m_network) {
            m_network->clearAccessCache();
        }
    }
}

void TKvsWebUpdate::setHttpPassword(const QString &password)
{
    if (password != m_httpPassword) {
        m_httpPassword = password;
        if (m_network) {
            m_network->clearAccessCache();
        }
    }
}

void TKvsWebUpdate::setProxy(const QString &address, int port, const QString &username,
                             const QString &password)
{
    // The program setup hands the same settings over each time it loads its options (opening a
    // project does): applying them again would drop the connections, and with them the transfer
    // the start-up check waits for.
    if (address == m_proxyAddress && port == m_proxyPort && username == m_proxyUsername &&
        password == m_proxyPassword) {
        return;
    }
    m_proxyAddress = address;
    m_proxyPort = port;
    m_proxyUsername = username;
    m_proxyPassword = password;
    if (isRunning() && m_checkOperation == m_operation) {
        checkAgain();
    } else {
        applyProxy();
    }
}

void TKvsWebUpdate::log(const QString &line) const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return;
    }
    QFile file(QDir(folder).filePath(QStringLiteral("UPDATE.LOG")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Every line, whatever it quotes: no login ever reaches the log.
        file.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                    QStringLiteral(" ") + withoutUserInfo(line) + QStringLiteral("\n"))
                       .toUtf8());
    }
}

void TKvsWebUpdate::status(int code, const QString &detail)
{
    log(QStringLiteral("status %1: %2").arg(code).arg(detail));
    if (OnStatus) {
        OnStatus(detail, code, code);
    }
}

void TKvsWebUpdate::Cancel()
{
    m_cancelled = true;
    if (m_current != nullptr) {
        m_current->abort();
    }
}

void TKvsWebUpdate::startFetch(const QUrl &url, const FetchTarget &target,
                               std::function<void(int result)> done)
{
    const quint64 operation = m_operation;
    if (stopped(operation)) {
        done(kCancelled);
        return;
    }
    if (url.scheme() != QLatin1String("https")) {
        done(kvsStatusIncorrectSource);
        return;
    }
    m_requested.append(url);
    m_refusedByService = false;
    log(QStringLiteral("get ") + safeForLog(url));
    QNetworkRequest request(url);
    if (!m_ssl) {
        m_ssl = QSslConfiguration::defaultConfiguration();
    }
    request.setSslConfiguration(*m_ssl);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TWebUpdate"));
    QNetworkReply *reply = network().get(request);
    m_current = reply;

    // What the transfer has taken so far, shared by its handlers.
    struct Transfer
    {
        qint64 received = 0;
        int result = 0;
        bool ended = false;
    };
    const auto transfer = std::make_shared<Transfer>();
    const auto take = [this, reply, target, transfer] {
        if (!reply->isOpen()) {
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || transfer->result != 0) {
            return;
        }
        transfer->received += chunk.size();
        if (transfer->received > target.limit) {
            transfer->result = target.memory != nullptr ? kvsStatusIncorrectSource : kvsStatusSignature;
            reply->abort();
            return;
        }
        if (target.memory != nullptr) {
            target.memory->append(chunk);
        } else {
            if (target.sink->write(chunk) != chunk.size()) {
                transfer->result = kvsStatusFileReplace;
                reply->abort();
                return;
            }
            target.hash->addData(chunk);
        }
        if (OnFileProgress && !target.progressName.isEmpty()) {
            OnFileProgress(target.progressName, transfer->received, target.expectedSize);
        }
    };
    const auto finish = [this, reply, url, operation, take, transfer, done = std::move(done)] {
        if (transfer->ended) {
            return;
        }
        transfer->ended = true;
        take();
        if (m_current == reply) {
            m_current = nullptr;
        }
        int result = transfer->result;
        // A newer operation may have begun since (the user's check taking over from the start-up
        // check): this one's answer no longer counts.
        if (stopped(operation)) {
            result = kCancelled;
        } else if (result == 0 && reply->error() != QNetworkReply::NoError) {
            const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result = (http == 401 || http == 403) ? kvsStatusAccess
                     : http == 404                ? kvsStatusNotFound
                                                  : kvsStatusOther;
            // After redirects the reply's address is the host that refused.
            m_refusedByService = result == kvsStatusAccess && isServiceOrigin(reply->url());
            log(QStringLiteral("failed ") + safeForLog(url) + QStringLiteral(": ") + reply->errorString());
        }
        reply->deleteLater();
        done(result);
    };
    connect(reply, &QNetworkReply::redirected, reply,
            [this](const QUrl &target) { log(QStringLiteral("redirected to ") + safeForLog(target)); });
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, reply, finish);
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(reply, finish, Qt::QueuedConnection);
    }
}

int TKvsWebUpdate::waitFor(const std::function<void(std::function<void(int result)>)> &step)
{
    // Shared with the step's continuation, which finds it even when it comes after this wait.
    const auto result = std::make_shared<std::optional<int>>();
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    step([result, waiting](int answer) {
        *result = answer;
        if (waiting) {
            waiting->quit();
        }
    });
    if (!result->has_value()) {
        loop.exec();
    }
    if (!result->has_value()) {
        // Every loop ends at once when the program ends: what waited here ends as cancelled,
        // without going on to another request.
        Cancel();
    }
    return result->value_or(kCancelled);
}

int TKvsWebUpdate::fetch(const QUrl &url, const FetchTarget &target)
{
    return waitFor([&](std::function<void(int)> done) { startFetch(url, target, std::move(done)); });
}

int TKvsWebUpdate::fetchInfo()
{
    return waitFor([this](std::function<void(int)> done) { startFetchInfo(std::move(done)); });
}

void TKvsWebUpdate::startFetchInfo(std::function<void(int result)> done)
{
    const auto fetch = std::make_shared<InfoFetch>();
    fetch->url = QUrl(m_infoFileUrl, QUrl::StrictMode);
    fetch->done = std::move(done);
    if (!fetch->url.isValid() || fetch->url.scheme() != QLatin1String("https")) {
        fetch->done(kvsStatusIncorrectSource);
        return;
    }
    // A password written into the address would sit in the settings file in the clear, reach
    // whatever shows the address, and be sent before anyone asked: the login belongs in UN and
    // the keyring.
    if (!fetch->url.userInfo().isEmpty()) {
        log(QStringLiteral("refused ") + safeForLog(fetch->url) +
            QStringLiteral(": the address holds a user name or password"));
        fetch->done(kvsStatusIncorrectSource);
        return;
    }
    startFetch(fetch->url, {.memory = &fetch->data, .limit = kInfoLimitBytes},
               [this, fetch](int result) { infoFetched(fetch, result, false); });
}

void TKvsWebUpdate::infoFetched(const std::shared_ptr<InfoFetch> &fetch, int result, bool afterLogin)
{
    if (afterLogin) {
        if (result == 0) {
            log(QStringLiteral("login accepted"));
            if (OnLoginAccepted) {
                OnLoginAccepted(m_httpUsername, m_httpPassword);
            }
        } else {
            // A refused login is not kept: the next check asks again.
            setHttpPassword(QString());
        }
    } else if (result == kvsStatusAccess && m_refusedByService && m_httpPassword.isEmpty() &&
               OnLoginRequired) {
        // Only the service's own refusal asks the user. A host the service sent the request on to
        // never gets the service's login, so a prompt naming the service would ask for what
        // cannot help.
        if (!askForLogin()) {
            fetch->done(kCancelled);
            return;
        }
        fetch->data.clear();
        startFetch(fetch->url, {.memory = &fetch->data, .limit = kInfoLimitBytes},
                   [this, fetch](int retried) { infoFetched(fetch, retried, true); });
        return;
    }
    if (result != 0) {
        fetch->done(result);
        return;
    }
    QUrl signatureUrl = fetch->url;
    signatureUrl.setPath(fetch->url.path() + QStringLiteral(".sig"));
    startFetch(signatureUrl, {.memory = &fetch->signature, .limit = 4096},
               [this, fetch](int signatureResult) { signatureFetched(fetch, signatureResult); });
}

void TKvsWebUpdate::signatureFetched(const std::shared_ptr<InfoFetch> &fetch, int result)
{
    if (result != 0) {
        fetch->done(result);
        return;
    }
    KvsUpdateInfo info;
    switch (parseUpdateInfo(fetch->data, fetch->signature, m_publicKey, info)) {
    case KvsUpdateInfoError::Ok:
        m_info = info;
        fetch->done(0);
        return;
    case KvsUpdateInfoError::BadSignature:
        fetch->done(kvsStatusSignature);
        return;
    case KvsUpdateInfoError::Malformed:
    case KvsUpdateInfoError::NotHttps:
    case KvsUpdateInfoError::UnsafePath:
        fetch->done(kvsStatusIncorrectSource);
        return;
    }
    fetch->done(kvsStatusOther);
}

bool TKvsWebUpdate::askForLogin()
{
    QString username = m_httpUsername;
    QString password;
    if (!OnLoginRequired(username, password) || m_cancelled || password.isEmpty()) {
        m_cancelled = true;
        return false;
    }
    setHttpUsername(username);
    setHttpPassword(password);
    return true;
}

quint64 TKvsWebUpdate::begin()
{
    if (isRunning()) {
        return 0;
    }
    m_cancelled = false;
    m_running = true;
    return ++m_operation;
}

void TKvsWebUpdate::end(quint64 operation)
{
    // A cancelled operation that unwinds after a newer one began leaves that one's state alone.
    if (operation == m_operation) {
        m_running = false;
    }
}

bool TKvsWebUpdate::NewVersionAvailable(int deadlineMs)
{
    return waitFor([this, deadlineMs](std::function<void(int)> done) {
               startNewVersionCheck(deadlineMs,
                                    [done = std::move(done)](bool found) { done(found ? 1 : 0); });
           }) == 1;
}

void TKvsWebUpdate::startNewVersionCheck(int deadlineMs, std::function<void(bool found)> finished)
{
    const quint64 operation = begin();
    if (operation == 0) {
        finished(false);
        return;
    }
    if (deadlineMs > 0) {
        m_checkDeadline.start(deadlineMs);
    } else {
        m_checkDeadline.stop();
    }
    runCheck(operation, std::make_shared<CheckAnswer>(std::move(finished)));
}

void TKvsWebUpdate::runCheck(quint64 operation, const std::shared_ptr<CheckAnswer> &answer)
{
    m_checkOperation = operation;
    m_checkAnswer = answer;
    m_info = {};
    startFetchInfo([this, operation, answer](int result) { finishCheck(operation, result, answer); });
}

void TKvsWebUpdate::checkAgain()
{
    // The waiting transfer runs on a connection made with the old settings; clearing the
    // connections under it would leave it hanging until the transfer time-out, and then failing.
    // It ends first, as cancelled: the new number tells its handlers that it no longer counts,
    // and the answer it owed moves to the new check. The deadline goes on counting.
    const auto answer = std::make_shared<CheckAnswer>(std::exchange(*m_checkAnswer, nullptr));
    const quint64 operation = ++m_operation;
    m_checkOperation = operation;
    if (m_current != nullptr) {
        m_current->abort();
    }
    applyProxy();
    log(QStringLiteral("proxy changed: checking again"));
    runCheck(operation, answer);
}

void TKvsWebUpdate::finishCheck(quint64 operation, int result, const std::shared_ptr<CheckAnswer> &answer)
{
    // A check that a newer one overtook leaves that one's deadline alone.
    if (operation == m_checkOperation) {
        m_checkDeadline.stop();
    }
    bool found = false;
    if (result == kCancelled) {
        log(QStringLiteral("check cancelled: ") + safeForLog(QUrl(m_infoFileUrl)));
    } else if (result != 0) {
        status(result, QStringLiteral("check failed"));
    } else {
        found = isNewerVersion(m_info.version, m_currentVersion) && !m_info.files.isEmpty();
    }
    end(operation);
    // A check ended for a new one has no one left to tell.
    if (!m_closing && *answer) {
        (*answer)(found);
    }
}

int TKvsWebUpdate::checkDeadlineMs() const
{
    return isRunning() && m_checkOperation == m_operation && m_checkDeadline.isActive()
               ? m_checkDeadline.interval()
               : 0;
}

int TKvsWebUpdate::checkProgramFolder() const
{
    const QFileInfo folder(m_programFolder);
    return m_programFolder.isEmpty() || !folder.isDir() || !folder.isWritable() ? kvsStatusFileReplace : 0;
}

int TKvsWebUpdate::checkTarget(const KvsUpdateFile &file) const
{
    if (!isSafeRelativePath(file.path) || !isInsideWithoutLinks(m_programFolder, file.path)) {
        return kvsStatusIncorrectSource;
    }
    const QFileInfo target(QDir(m_programFolder).filePath(file.path));
    if (target.exists() && (!target.isFile() || !target.isWritable())) {
        return kvsStatusFileReplace;
    }
    return 0;
}

int TKvsWebUpdate::checkTargets(const QList<KvsUpdateFile> &files) const
{
    if (const int folder = checkProgramFolder(); folder != 0) {
        return folder;
    }
    for (const KvsUpdateFile &file : files) {
        if (const int target = checkTarget(file); target != 0) {
            return target;
        }
    }
    return 0;
}

bool TKvsWebUpdate::install(const QList<KvsUpdateFile> &files, const QString &stagingFolder)
{
    const QDir program(m_programFolder);
    struct Replaced
    {
        QString target;
        QString backup; // empty: the file was new
    };
    QList<Replaced> done;
    // The folders this install made, in the order made (a parent before its children).
    QStringList madeFolders;
    // Newest first, so that a file replaced twice ends with its first backup, the original; then
    // the folders made, deepest first, each only when empty (rmdir removes nothing else).
    const auto rollBack = [&] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            QFile::remove(it->target);
            if (!it->backup.isEmpty() && !QFile::rename(it->backup, it->target)) {
                log(QStringLiteral("cannot put back ") + it->target + QStringLiteral(" from ") + it->backup);
            }
        }
        for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it) {
            QDir().rmdir(*it);
        }
    };
    // Makes folder with the parents it lacks, noting each one made.
    const auto makeFolder = [&](const QString &folder) {
        QStringList missing;
        for (QString step = QDir::cleanPath(folder); !QFileInfo::exists(step) && !QFileInfo(step).isSymLink();
             step = QFileInfo(step).path()) {
            missing.prepend(step);
        }
        for (const QString &step : missing) {
            if (!QDir().mkdir(step)) {
                return false;
            }
            madeFolders.append(step);
        }
        return QFileInfo(folder).isDir();
    };
    for (int i = 0; i < files.size(); ++i) {
        const QString target = program.filePath(files.at(i).path);
        const QString staged = QDir(stagingFolder).filePath(QString::number(i));
        // The folder may have changed since the download began: a link planted on the way now
        // would carry the file out of the program folder.
        if (checkTarget(files.at(i)) != 0 || !makeFolder(QFileInfo(target).absolutePath())) {
            log(QStringLiteral("refused at install: ") + files.at(i).path);
            rollBack();
            return false;
        }
        Replaced step{target, QString()};
        QFileDevice::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (QFileInfo::exists(target)) {
            permissions = QFile::permissions(target);
            step.backup = freeBackupName(target);
            if (!QFile::rename(target, step.backup)) {
                rollBack();
                return false;
            }
        }
        done.append(step);
        if (!QFile::copy(staged, target) || !QFile::setPermissions(target, permissions)) {
            rollBack();
            return false;
        }
    }
    for (const Replaced &step : done) {
        if (!step.backup.isEmpty()) {
            QFile::remove(step.backup);
        }
    }
    return true;
}

void TKvsWebUpdate::DoUpdate()
{
    const quint64 operation = begin();
    if (operation == 0) {
        return;
    }
    const auto ending = qScopeGuard([this, operation] { end(operation); });
    m_info = {};
    int result = fetchInfo();
    if (result != 0) {
        if (result != kCancelled) {
            status(result, QStringLiteral("update information"));
        }
        return;
    }
    if (!isNewerVersion(m_info.version, m_currentVersion) || m_info.files.isEmpty()) {
        return;
    }
    int res = 1;
    if (!m_info.whatsNew.isEmpty() && OnDownloadedWhatsNew) {
        OnDownloadedWhatsNew(m_info.whatsNew, res);
        if (res != 1 || stopped(operation)) {
            return;
        }
    }
    if (!m_info.license.isEmpty() && OnDownloadedEULA) {
        OnDownloadedEULA(m_info.license, res);
        if (res != 1 || stopped(operation)) {
            return;
        }
    }
    QList<KvsUpdateListEntry> list;
    for (const KvsUpdateFile &file : m_info.files) {
        list.append({file.path, 1});
    }
    if (OnGetFileList) {
        OnGetFileList(list);
    }
    if (stopped(operation)) {
        return;
    }
    QList<KvsUpdateFile> chosen;
    for (int i = 0; i < list.size() && i < m_info.files.size(); ++i) {
        if (list.at(i).Obj != 0) {
            chosen.append(m_info.files.at(i));
        }
    }
    if (chosen.isEmpty()) {
        return;
    }
    result = checkTargets(chosen);
    if (result != 0) {
        status(result, QStringLiteral("program folder"));
        return;
    }
    QTemporaryDir staging(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                              .filePath(QStringLiteral("vlm-update-XXXXXX")));
    if (!staging.isValid()) {
        status(kvsStatusFileReplace, QStringLiteral("staging folder"));
        return;
    }
    for (int i = 0; i < chosen.size(); ++i) {
        const KvsUpdateFile &file = chosen.at(i);
        QFile staged(staging.filePath(QString::number(i)));
        if (!staged.open(QIODevice::WriteOnly)) {
            status(kvsStatusFileReplace, file.path);
            return;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        result = fetch(file.url, {.limit = file.sizeBytes,
                                  .sink = &staged,
                                  .hash = &hash,
                                  .progressName = file.path,
                                  .expectedSize = file.sizeBytes});
        staged.close();
        if (result == kCancelled) {
            return;
        }
        if (result == 0 && (staged.size() != file.sizeBytes || hash.result() != file.sha256)) {
            result = kvsStatusSignature;
        }
        if (result != 0) {
            status(result, file.path);
            return;
        }
    }
    bool allow = true;
    if (OnAppRestart) {
        OnAppRestart(allow);
    }
    if (!allow || stopped(operation)) {
        return;
    }
    if (!install(chosen, staging.path())) {
        status(kvsStatusFileReplace, QStringLiteral("install"));
        return;
    }
    log(QStringLiteral("installed version ") + m_info.version);
    if (!m_restarter || !m_restarter()) {
        status(kvsStatusSpawning, QStringLiteral("restart"));
    }
}
