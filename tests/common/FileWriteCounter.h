#pragma once

// Counts the writes of one file from the outside (inotify on its folder), for tests and
// benchmarks that check how often the program writes a file such as its settings.

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

// Counts the writes of a file while it lives: every write of the settings file closes a new file
// that has just replaced the old one under its name.
class FileWriteCounter
{
public:
    explicit FileWriteCounter(const QString &path)
        : m_name(QFileInfo(path).fileName().toLocal8Bit()), m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0) {
            (void)inotify_add_watch(m_fd, QFileInfo(path).absolutePath().toLocal8Bit().constData(),
                                    IN_CLOSE_WRITE);
        }
    }
    ~FileWriteCounter()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileWriteCounter(const FileWriteCounter &) = delete;
    FileWriteCounter &operator=(const FileWriteCounter &) = delete;

    // The writes since the last call.
    int take()
    {
        int writes = 0;
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
            if (length <= 0) {
                return writes;
            }
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
                if (event->len > 0 && m_name == QByteArray(event->name)) {
                    ++writes;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd;
};
