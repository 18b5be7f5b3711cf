#pragma once

// A recording mail hand-over for tests: the desktop's mail program is never started.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "OutlookMail.h"

namespace testsupport {

// Puts a recording xdg-email first on the PATH: it writes its arguments NUL-separated to
// args.bin and the first bytes of the attached file to head.bin, sleeps STUB_SLEEP seconds and
// exits with STUB_EXIT.
class MailStub
{
public:
    MailStub()
    {
        const QString script = m_dir.filePath(QStringLiteral("xdg-email"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")\"\n"
            ": > \"$out/args.bin\"\n"
            "prev=\n"
            "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out/args.bin\";\n"
            "  if [ \"$prev\" = --attach ]; then head -c 5 \"$a\" > \"$out/head.bin\"; fi; prev=$a; done\n"
            "sleep \"${STUB_SLEEP:-0}\"\n"
            "exit \"${STUB_EXIT:-0}\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":/usr/bin:/bin");
        qputenv("STUB_EXIT", "0");
        qputenv("STUB_SLEEP", "0");
    }
    ~MailStub()
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("STUB_EXIT");
        qunsetenv("STUB_SLEEP");
        setMailHandOverWaitMs(5000);
    }
    MailStub(const MailStub &) = delete;
    MailStub &operator=(const MailStub &) = delete;

    [[nodiscard]] bool ran() const { return QFile::exists(m_dir.filePath(QStringLiteral("args.bin"))); }

    [[nodiscard]] QStringList arguments() const
    {
        QFile file(m_dir.filePath(QStringLiteral("args.bin")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {QStringLiteral("<not run>")};
        }
        QStringList list;
        for (const QByteArray &part : file.readAll().split('\0')) {
            list << QString::fromUtf8(part);
        }
        list.removeLast(); // after the last NUL
        return list;
    }

    [[nodiscard]] QByteArray attachmentHead() const
    {
        QFile file(m_dir.filePath(QStringLiteral("head.bin")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    [[nodiscard]] QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace testsupport
