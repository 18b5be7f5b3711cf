/*
 * Turns a send request into an xdg-email run and turns its exit status into the mail result codes.
 * SendMapiMail checks the address, looks for xdg-email on the path, builds the arguments with
 * mailerArguments and runs them through runHandOver, which waits at most g_handOverWaitMs. The
 * exit status then goes through mapiResultOfExitCode. Result codes above 3 are shown to the user
 * under their MapiErrorName. setMailHandOverWaitMs changes the wait for every later send.
 */
#include "OutlookMail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "KvsServices.h"

namespace {

// Milliseconds that runHandOver waits; it is read at each send.
int g_handOverWaitMs = 5000;

// Exit code of a hand-over that never ran. A default HandOver carries it as well, which is what a
// missing xdg-email produces.
constexpr int kNotStarted = -1;

struct HandOver
{
    int exitCode = kNotStarted;
    bool stillRunning = false;
};

// Starts the mail hand-over and waits for it in a local loop that keeps the windows painting but
// holds user input back. A hand-over still running after the wait keeps running on its own.
HandOver runHandOver(const QString &program, const QStringList &arguments)
{
    // Parented to the application rather than to a local object, so a hand-over that outlives the
    // wait is not destroyed when this function returns.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    HandOver result;
    QEventLoop loop;
    bool done = false;
    // The loop is the context object of both lambdas, so they are disconnected when the loop goes
    // out of scope and never write into this function's locals after it returns.
    QObject::connect(process, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus status) {
        result.exitCode = status == QProcess::NormalExit ? exitCode : MAPI_E_FAILURE;
        done = true;
        loop.quit();
    });
    // Only a failed start ends the wait; other errors are left to finished or to the timer.
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            result.exitCode = kNotStarted;
            done = true;
            loop.quit();
        }
    });
    QTimer::singleShot(g_handOverWaitMs, &loop, &QEventLoop::quit);
    process->start();
    // start() may report a failed start before it returns. Then done is already set and the loop
    // is not entered.
    if (!done) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Still running after the wait: the process deletes itself when it finishes, whenever that is.
    if (!done) {
        result.stillRunning = true;
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return result;
    }
    process->deleteLater();
    return result;
}

} // namespace

void setMailHandOverWaitMs(int milliseconds)
{
    g_handOverWaitMs = milliseconds;
}

bool isSafeMailAddress(const QString &address)
{
    // A leading '-' would be read by xdg-email as an option.
    if (address.isEmpty() || address.startsWith(QLatin1Char('-'))) {
        return false;
    }
    // Separators of address lists and of mailto queries, quotes and angle brackets are refused,
    // and so are blanks, control characters and format characters.
    static const QString kRefused = QStringLiteral(",;?&<>\"");
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            kRefused.contains(c)) {
            return false;
        }
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one '@' with text on both sides. 'a@b' passes (at 1, size 3); '@b' fails with at 0;
    // 'a@' fails because at equals size - 1; 'a@b@c' fails on its second '@'.
    return at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1;
}

QStringList mailerArguments(const QString &subject, const QString &body, const QString &attachmentPath,
                            const QString &address)
{
    // Qt hands arguments over as UTF-8; say so, or xdg-email would re-read them in the locale's
    // encoding.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!subject.isEmpty()) {
        QString line = subject;
        // The pair '\r\n' is replaced first so that it becomes one blank, not two: 'Q1\r\nReport'
        // gives 'Q1 Report'.
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        arguments << QStringLiteral("--subject") << line;
    }
    if (!body.isEmpty()) {
        arguments << QStringLiteral("--body") << body;
    }
    if (!attachmentPath.isEmpty()) {
        // A relative path is resolved against this program's working directory before it is passed
        // on.
        arguments << QStringLiteral("--attach") << QFileInfo(attachmentPath).absoluteFilePath();
    }
    if (!address.isEmpty()) {
        // The address comes last, as the one argument that is not an option.
        arguments << address;
    }
    return arguments;
}

int mapiResultOfExitCode(int exitCode)
{
    // xdg-email: 0 success, 1 syntax error, 2 a file does not exist, 3 a required tool is
    // missing, 4 the action failed, 5 no permission to read a file.
    switch (exitCode) {
    case 0:
        return MAPI_SUCCESS;
    case 1:
        return MAPI_E_INVALID_MESSAGE;
    case 2:
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    case 3:
        return MAPI_USER_ABORT;
    case 4:
        return MAPI_E_FAILURE;
    case 5:
        return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    default:
        // Unlisted exit statuses, negative ones included, count as a general failure.
        return MAPI_E_FAILURE;
    }
}

void MapiErrorName(int Code, QString &Name)
{
    switch (Code) {
    case 0:
        Name = QStringLiteral("SUCCESS");
        break;
    case 1:
        Name = QStringLiteral("USER_ABORT");
        break;
    case 2:
        Name = QStringLiteral("EMAIL FAILURE");
        break;
    case 3:
        Name = QStringLiteral("LOGON FAILURE");
        break;
    case 4:
        Name = QStringLiteral("DISK FULL");
        break;
    case 5:
        Name = QStringLiteral("INSUFFICIENT MEMORY");
        break;
    case 6:
        Name = QStringLiteral("ACCESS DENIED");
        break;
    case 8:
        Name = QStringLiteral("TOO MANY SESSIONS");
        break;
    case 9:
        Name = QStringLiteral("TOO MANY FILES");
        break;
    case 10:
        Name = QStringLiteral("TOO MANY RECIPIENTS");
        break;
    case 11:
        Name = QStringLiteral("ATTACHMENT NOT FOUND");
        break;
    case 12:
        Name = QStringLiteral("ATTACHMENT OPEN FAILURE");
        break;
    case 13:
        Name = QStringLiteral("ATTACHMENT WRITE FAILURE");
        break;
    case 14:
        Name = QStringLiteral("UNKNOWN RECIPIENT");
        break;
    case 15:
    case 16:
        Name = QStringLiteral("NO MESSAGES / BAD RECIPIENT");
        break;
    case 17:
        Name = QStringLiteral("INVALID MESSAGE");
        break;
    case 18:
        Name = QStringLiteral("MESSAGE TOO BIG");
        break;
    case 19:
        Name = QStringLiteral("INVALID SESSION");
        break;
    case 20:
        Name = QStringLiteral("MAIL TYPE NOT SUPPORTED");
        break;
    case 21:
        Name = QStringLiteral("AMBIGUOUS RECIPIENT");
        break;
    case 22:
        Name = QStringLiteral("MESSAGE IN USE");
        break;
    case 23:
        Name = QStringLiteral("NETWORK FAILURE");
        break;
    case 24:
        Name = QStringLiteral("INVALID EDIT FIELDS");
        break;
    case 25:
        Name = QStringLiteral("INVALID RECIPIENTS");
        break;
    case 26:
        Name = QStringLiteral("NO SUPPORTED");
        break;
    default:
        // Code 7, negative codes and every code without a case give UNKNOWN.
        Name = QStringLiteral("UNKNOWN");
        break;
    }
}

int SendMapiMail(const QString &Subject, const QString &Body, const QString &AttachmentPath,
                 const QString &RecipientAddress, const QString &RecipientName,
                 const QString &OriginatorAddress, const QString &OriginatorName)
{
    Q_UNUSED(RecipientName)
    Q_UNUSED(OriginatorAddress)
    Q_UNUSED(OriginatorName)

    int result = MAPI_SUCCESS;
    // An empty address is allowed and is simply not passed on. A non-empty one must pass
    // isSafeMailAddress, or nothing is started.
    if (!RecipientAddress.isEmpty() && !isSafeMailAddress(RecipientAddress)) {
        result = MAPI_E_INVALID_RECIPIENTS;
    } else {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        // With no xdg-email on the path nothing runs, and the default HandOver reports
        // kNotStarted. The check below treats that like a failed start: it shows the 'not
        // available' message and returns 1.
        const HandOver handOver =
            program.isEmpty()
                ? HandOver{}
                : runHandOver(program, mailerArguments(Subject, Body, AttachmentPath, RecipientAddress));
        // Exit status 3 is xdg-email's "no mail tool": the mail interface is missing as a whole.
        if ((handOver.exitCode == kNotStarted && !handOver.stillRunning) || handOver.exitCode == 3) {
            showMessageBox(KvsMessageKind::Information,
                           QStringLiteral("E-Mail function [MAPI] is not available."));
            return MAPI_USER_ABORT;
        }
        // A hand-over still running after the wait counts as success.
        result = handOver.stillRunning ? MAPI_SUCCESS : mapiResultOfExitCode(handOver.exitCode);
    }
    // Codes 0 to 3 pass silently. Exit status 2, for example, maps to 11 and shows 'Error detected
    // while sending mail [ATTACHMENT NOT FOUND]'.
    if (result > MAPI_E_LOGON_FAILURE) {
        QString name;
        MapiErrorName(result, name);
        showMessageBox(KvsMessageKind::Error,
                       QStringLiteral("Error detected while sending mail [") + name + QStringLiteral("]"));
    }
    return result;
}
