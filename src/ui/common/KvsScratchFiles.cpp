#include "KvsScratchFiles.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#ifdef Q_OS_WIN
#include <QLockFile>
#endif

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kTokenLength = 16; // hexadecimal digits of 64 random bits
constexpr int kLockAttempts = 8; // each lost only to a clean-up at that very moment

// ".NAME.TOKEN.lock" beside the first target.
QString lockName(const QString &path, const QString &token)
{
    const QFileInfo info(path);
    return info.dir().filePath(u'.' + info.fileName() + u'.' + token + QStringLiteral(".lock"));
}

// ".NAME.TOKEN.part" for the target file NAME. (Where the system has no unnamed files, a save file
// that writes it adds a suffix of its own while it writes.)
QString scratchName(const QString &name, const QString &token)
{
    return u'.' + name + u'.' + token + QStringLiteral(".part");
}

} // namespace

// A run's hold on its lock file. The system lets go of it when the run's process ends, however it
// ends, so a lock file that can be taken belongs to a run that has ended -- whatever process id
// the lock file names: ids come round again, and where every program starts as pid 1 (a container,
// a sandbox) the next run has the id, the name and the host of the ended one.
class KvsScratchFiles::RunLock
{
public:
    RunLock() = default;
    ~RunLock() { release(); }
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;
    RunLock(RunLock &&) = delete;
    RunLock &operator=(RunLock &&) = delete;

    // Makes the lock file and holds it. False when another run's clean-up took the new file before
    // it was held (it removes it): the caller tries another name. True also when the folder takes
    // no file: the run then goes on without a lock.
    [[nodiscard]] bool create(const QString &fileName)
    {
#ifdef Q_OS_WIN
        // Held through the file's own handle, which the system closes with the process.
        (void)tryHold(fileName);
        return true;
#else
        const QByteArray name = QFile::encodeName(fileName);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            return true;
        }
        // A file system without these locks leaves the file unheld: no clean-up can take it either.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            return dropped(fd);
        }
        // Taken and removed by a clean-up before the hold was on, the file has gone from its name.
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) != 0 || ::stat(name.constData(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino) {
            return dropped(fd);
        }
        return kept(fd, name);
#endif
    }

    // Holds the existing lock file when the run that made it has ended. A lock of a run that goes on
    // (in this process or another, of this version or an older one) stays as it is.
    [[nodiscard]] bool takeEnded(const QString &fileName)
    {
#ifdef Q_OS_WIN
        return tryHold(fileName);
#else
        // Older versions held their lock files the same way (through QLockFile), so their runs
        // are told apart alike; what such a file says of its owner plays no part.
        const QByteArray name = QFile::encodeName(fileName);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            return dropped(fd);
        }
        return kept(fd, name);
#endif
    }

    // Removes the lock file, then lets go of it.
    void release()
    {
#ifdef Q_OS_WIN
        if (m_lock) {
            m_lock->unlock();
        }
#else
        if (m_fd >= 0) {
            (void)::unlink(m_name.constData());
            ::close(m_fd);
            m_fd = -1;
        }
#endif
    }

private:
#ifdef Q_OS_WIN
    bool tryHold(const QString &fileName)
    {
        m_lock.emplace(fileName);
        m_lock->setStaleLockTime(0);
        return m_lock->tryLock(0);
    }

    std::optional<QLockFile> m_lock;
#else
    // Holds fd, open on the lock file name, until release.
    bool kept(int fd, const QByteArray &name)
    {
        m_fd = fd;
        m_name = name;
        return true;
    }
    static bool dropped(int fd)
    {
        ::close(fd);
        return false;
    }

    int m_fd = -1;
    QByteArray m_name;
#endif
};

// Removes the hidden files of every earlier run to path whose run has ended, with its lock.
void KvsScratchFiles::removeEndedRuns(const QString &path)
{
    const QFileInfo info(path);
    QDir dir = info.dir();
    const QString lockPrefix = u'.' + info.fileName() + u'.';
    const QString lockSuffix = QStringLiteral(".lock");
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.size() != lockPrefix.size() + kTokenLength + lockSuffix.size() ||
            !entry.startsWith(lockPrefix) || !entry.endsWith(lockSuffix)) {
            continue;
        }
        const QString token = entry.mid(lockPrefix.size(), kTokenLength);
        RunLock ended; // the lock file goes when this pass ends
        if (!ended.takeEnded(dir.filePath(entry))) {
            continue;
        }
        const QString mark = u'.' + token + QStringLiteral(".part");
        for (const QString &file : entries) {
            if (file.startsWith(u'.') && file.contains(mark)) {
                (void)dir.remove(file);
            }
        }
    }
}

KvsScratchFiles::KvsScratchFiles(const QString &firstTarget) : m_lock(std::make_unique<RunLock>())
{
    removeEndedRuns(firstTarget);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        m_token = QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), kTokenLength, 16,
                                           QLatin1Char('0'));
        if (m_lock->create(lockName(firstTarget, m_token))) {
            break;
        }
    }
}

KvsScratchFiles::~KvsScratchFiles()
{
    for (const Part &part : m_parts) {
        QFile::remove(part.scratch);
    }
}

QString KvsScratchFiles::add(const QString &target)
{
    const QFileInfo info(target);
    const QString scratch = info.dir().filePath(scratchName(info.fileName(), m_token));
    m_parts.push_back({scratch, target});
    return scratch;
}

bool KvsScratchFiles::commit(QStringList *written, QString *error)
{
    // A name that only a file can give up (a folder of that name) fails before any file moves; a
    // single file's move says so itself, in the system's words.
    for (const Part &part : m_parts) {
        const QFileInfo target(part.target);
        if (m_parts.size() > 1 && target.exists() && !target.isFile()) {
            if (error != nullptr) {
                *error = QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(part.target));
            }
            return false;
        }
    }
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts[i];
        if (QFileInfo::exists(part.target)) {
            (void)QFile::setPermissions(part.scratch, QFile::permissions(part.target));
        }
        std::error_code code;
        std::filesystem::rename(std::filesystem::path(part.scratch.toStdU16String()),
                                std::filesystem::path(part.target.toStdU16String()), code);
        if (code) {
            if (error != nullptr) {
                *error = QString::fromLocal8Bit(code.message());
            }
            m_parts.erase(m_parts.begin(), m_parts.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        if (written != nullptr) {
            written->append(part.target);
        }
    }
    m_parts.clear();
    return true;
}
