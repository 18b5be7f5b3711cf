#pragma once

#include <cstdint>

#include <QFile>
#include <QString>

#include "KvsShared.h"

struct TKvsDebugLogSettings
{
    bool Append = true; // keep the file and add lines; false starts the file anew with each line
    QString FileName;   // path of the log file
};

// A developer's text log of one line per value. Every line opens the file, writes and closes it,
// so a crash loses nothing already written and no handle stays open between values. Failures
// are swallowed: the value is lost and nothing is reported.
class TKvsDebugLog
{
public:
    // Success is false for an empty file name; the log then ignores every call.
    TKvsDebugLog(bool &Success, const TKvsDebugLogSettings &Settings);
    TKvsDebugLog(const TKvsDebugLog &) = delete;
    TKvsDebugLog &operator=(const TKvsDebugLog &) = delete;

    // "Description[Index1, Index2]: value"; a negative Index1 hides both indices, a negative
    // Index2 only the second; an empty Description writes the value text alone.
    void LogValue(bool Value, const QString &Description, int32_t Index1, int32_t Index2);
    void LogValue(int32_t Value, const QString &Description, int32_t Index1, int32_t Index2); // grouped
    void LogValue(double Value, const QString &Description, int32_t Index1, int32_t Index2);  // 10 decimals
    void LogValue(const QString &Value, const QString &Description, int32_t Index1, int32_t Index2);
    // A string literal would otherwise be taken as a Boolean.
    void LogValue(const char *Value, const QString &Description, int32_t Index1, int32_t Index2) = delete;

private:
    void writeLine(const QString &Description, int32_t Index1, int32_t Index2, const QString &valueText);

    TKvsClassState m_bcsClassState = TKvsClassState::Uninitialized;
    bool m_blnAppend = false;
    QString m_strFileName;
    QFile m_txfLog;
};

// The developer log of this program: "KvsEnergy_" + the program's file name without extension +
// ".log" in the user's application data folder, which is created when missing.
[[nodiscard]] QString defaultDebugLogFileName();
