#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

// The files of one output run (the pages of a picture export, a print to a file) written under
// hidden names beside their targets, which take the targets' names only when the run has them all:
// a failed or stopped run leaves none of its files and every earlier file of those names as it was.
//
// A run that does not end in order (killed, crashed, its session logged out) cannot remove its
// hidden files. So each run draws a token that its hidden files carry in their names
// (".NAME.TOKEN.part"), and holds a lock file of that token beside its first target
// (".NAME.TOKEN.lock") while it lasts; the next run to the same first target removes the files of
// every token whose lock no running process holds any more. The system lets go of a lock with its
// process, so the lock ends only with its owner, whatever process id the next run has, and never by
// its age: a long run of another process keeps its files.
class KvsScratchFiles
{
public:
    // Removes what ended runs to firstTarget left, and starts this run's lock. Without its lock (a
    // folder that takes no file) the run still goes on: its files then fail with the system's own
    // reason, and no other run ever touches files of its token.
    explicit KvsScratchFiles(const QString &firstTarget);
    // Removes every hidden file of the run that has not taken its name, then the lock.
    ~KvsScratchFiles();
    KvsScratchFiles(const KvsScratchFiles &) = delete;
    KvsScratchFiles &operator=(const KvsScratchFiles &) = delete;
    KvsScratchFiles(KvsScratchFiles &&) = delete;
    KvsScratchFiles &operator=(KvsScratchFiles &&) = delete;

    // The hidden file that stands for target until commit; the caller writes it.
    [[nodiscard]] QString add(const QString &target);

    // Gives every hidden file its target's name, in the order they were added; written gets the
    // targets that took their names. A target that only a file can give up (a folder of that name)
    // fails before any file moves, and error names it when there are several. An existing target's
    // permissions stay, as a save file keeps them.
    [[nodiscard]] bool commit(QStringList *written, QString *error);

private:
    class RunLock;
    static void removeEndedRuns(const QString &path);
    struct Part
    {
        QString scratch;
        QString target;
    };
    QString m_token;
    std::unique_ptr<RunLock> m_lock; // released after the files are gone
    std::vector<Part> m_parts;
};
