#include "KvsWebUpdate.h"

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
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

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

TKvsWebUpdate::TKvsWebUpdate(QObject *parent) : QObject(parent) {}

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

TKvsWebUpdate::~TKvsWebUpdate() = default;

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
    m_proxyAddress = address;
    m_proxyPort = port;
    m_proxyUsername = username;
    m_proxyPassword = password;
    applyProxy();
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

int TKvsWebUpdate::fetch(const QUrl &url, QByteArray *memory, qint64 limit, QIODevice *sink,
                         QCryptographicHash *hash, const QString &progressName, qint64 expectedSize)
{
    const quint64 operation = m_operation;
    if (stopped(operation)) {
        return kCancelled;
    }
    if (url.scheme() != QLatin1String("https")) {
        return kvsStatusIncorrectSource;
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

    int result = 0;
    qint64 received = 0;
    const auto take = [&] {
        if (!reply->isOpen()) {
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || result != 0) {
            return;
        }
        received += chunk.size();
        if (received > limit) {
            result = memory != nullptr ? kvsStatusIncorrectSource : kvsStatusSignature;
            reply->abort();
            return;
        }
        if (memory != nullptr) {
            memory->append(chunk);
        } else {
            if (sink->write(chunk) != chunk.size()) {
                result = kvsStatusFileReplace;
                reply->abort();
                return;
            }
            hash->addData(chunk);
        }
        if (OnFileProgress && !progressName.isEmpty()) {
            OnFileProgress(progressName, received, expectedSize);
        }
    };
    QEventLoop loop;
    connect(reply, &QNetworkReply::redirected, &loop,
            [this](const QUrl &target) { log(QStringLiteral("redirected to ") + safeForLog(target)); });
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        loop.exec();
    }
    take();
    if (m_current == reply) {
        m_current = nullptr;
    }
    // A newer operation may have run to its end inside this wait (the user's check taking over
    // from the start-up check): this one's answer no longer counts.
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
    return result;
}

int TKvsWebUpdate::fetchInfo()
{
    const QUrl url(m_infoFileUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        return kvsStatusIncorrectSource;
    }
    // A password written into the address would sit in the settings file in the clear, reach
    // whatever shows the address, and be sent before anyone asked: the login belongs in UN and
    // the keyring.
    if (!url.userInfo().isEmpty()) {
        log(QStringLiteral("refused ") + safeForLog(url) +
            QStringLiteral(": the address holds a user name or password"));
        return kvsStatusIncorrectSource;
    }
    QByteArray data;
    int result = fetch(url, &data, kInfoLimitBytes, nullptr, nullptr, QString(), 0);
    // Only the service's own refusal asks the user. A host the service sent the request on to never
    // gets the service's login, so a prompt naming the service would ask for what cannot help.
    if (result == kvsStatusAccess && m_refusedByService && m_httpPassword.isEmpty() && OnLoginRequired) {
        if (!askForLogin()) {
            return kCancelled;
        }
        data.clear();
        result = fetch(url, &data, kInfoLimitBytes, nullptr, nullptr, QString(), 0);
        if (result == 0) {
            log(QStringLiteral("login accepted"));
            if (OnLoginAccepted) {
                OnLoginAccepted(m_httpUsername, m_httpPassword);
            }
        } else {
            // A refused login is not kept: the next check asks again.
            setHttpPassword(QString());
        }
    }
    if (result != 0) {
        return result;
    }
    QUrl signatureUrl = url;
    signatureUrl.setPath(url.path() + QStringLiteral(".sig"));
    QByteArray signature;
    result = fetch(signatureUrl, &signature, 4096, nullptr, nullptr, QString(), 0);
    if (result != 0) {
        return result;
    }
    KvsUpdateInfo info;
    switch (parseUpdateInfo(data, signature, m_publicKey, info)) {
    case KvsUpdateInfoError::Ok:
        m_info = info;
        return 0;
    case KvsUpdateInfoError::BadSignature:
        return kvsStatusSignature;
    case KvsUpdateInfoError::Malformed:
    case KvsUpdateInfoError::NotHttps:
    case KvsUpdateInfoError::UnsafePath:
        return kvsStatusIncorrectSource;
    }
    return kvsStatusOther;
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
    const quint64 operation = begin();
    if (operation == 0) {
        return false;
    }
    const auto ending = qScopeGuard([this, operation] { end(operation); });
    // The transfer time-out only catches a service that stands still; one that sends a byte now
    // and then would hold the check for ever.
    QTimer deadline;
    if (deadlineMs > 0) {
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, this, [this, operation, deadlineMs] {
            if (!stopped(operation)) {
                log(QStringLiteral("check given up: no answer within %1 ms").arg(deadlineMs));
                Cancel();
            }
        });
        deadline.start(deadlineMs);
    }
    m_info = {};
    const int result = fetchInfo();
    if (result == kCancelled) {
        return false;
    }
    if (result != 0) {
        status(result, QStringLiteral("check failed"));
        return false;
    }
    return isNewerVersion(m_info.version, m_currentVersion) && !m_info.files.isEmpty();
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
        result = fetch(file.url, nullptr, file.sizeBytes, &staged, &hash, file.path, file.sizeBytes);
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
