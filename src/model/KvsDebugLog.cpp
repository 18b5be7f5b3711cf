/*
 * Writes debug values to a text file, one line per call. The constructor only records the file
 * name and the append flag. Each LogValue overload formats its value as text and passes it to
 * writeLine, which opens the file, writes one UTF-8 line and closes it again on every call.
 */
#include "KvsDebugLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The log holds a developer's inputs and results: readable and writable by its user only.
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

TKvsDebugLog::TKvsDebugLog(bool &Success, const TKvsDebugLogSettings &Settings)
{
    // With an empty file name, Success stays false and no file name is stored.
    Success = false;
    if (Settings.FileName.isEmpty()) {
        return;
    }
    m_bcsClassState = TKvsClassState::Initializing;
    m_txfLog.setFileName(Settings.FileName);
    m_bcsClassState = TKvsClassState::Initialized;
    m_blnAppend = Settings.Append;
    m_strFileName = Settings.FileName;
    Success = true;
}

void TKvsDebugLog::LogValue(bool Value, const QString &Description, int32_t Index1, int32_t Index2)
{
    writeLine(Description, Index1, Index2, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TKvsDebugLog::LogValue(int32_t Value, const QString &Description, int32_t Index1, int32_t Index2)
{
    writeLine(Description, Index1, Index2, IntegerToText(Value, 0, kNumberLocale));
}

void TKvsDebugLog::LogValue(double Value, const QString &Description, int32_t Index1, int32_t Index2)
{
    writeLine(Description, Index1, Index2, FloatToText(10, 10, kNumberInvariant, Value));
}

void TKvsDebugLog::LogValue(const QString &Value, const QString &Description, int32_t Index1, int32_t Index2)
{
    writeLine(Description, Index1, Index2, Value);
}

void TKvsDebugLog::writeLine(const QString &Description, int32_t Index1, int32_t Index2,
                             const QString &valueText)
{
    if (m_bcsClassState != TKvsClassState::Initialized) {
        return;
    }
    QString line;
    // For example, Description "Head", Index1 3 and Index2 -1 give "Head[3]: 12" for the value
    // "12". Index2 is shown only when Index1 is not negative, and an empty Description writes the
    // value alone.
    if (Description.isEmpty()) {
        line = valueText;
    } else {
        line = Description;
        if (Index1 >= 0) {
            line += u'[' + IntegerToText(Index1, 0, kNumberInvariant);
            if (Index2 >= 0) {
                line += QStringLiteral(", ") + IntegerToText(Index2, 0, kNumberInvariant);
            }
            line += u']';
        }
        line += QStringLiteral(": ") + valueText;
    }
    line += u'\n';

    // Appends only when asked to and the file already exists. Otherwise every call truncates, so
    // with Append false the file holds only the latest line.
    const bool append = m_blnAppend && m_txfLog.exists();
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    // A new file is created private; an existing one is made private before anything is added.
    if (!m_txfLog.open(mode, kPrivate)) {
        // A failed open drops the line without reporting it.
        return;
    }
    (void)m_txfLog.setPermissions(kPrivate);
    (void)m_txfLog.write(line.toUtf8());
    m_txfLog.close();
}

QString defaultDebugLogFileName()
{
    // When no app data folder is found, the folder is empty and the returned name is relative to
    // the current directory.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.isEmpty()) {
        (void)QDir().mkpath(folder);
    }
    // completeBaseName drops only the last suffix, so "tool.exe" gives "KvsEnergy_tool.log".
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(folder).filePath(QStringLiteral("KvsEnergy_") + program + QStringLiteral(".log"));
}
