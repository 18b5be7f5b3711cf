#pragma once

// Hands a message with at most one recipient and one attachment to the user's mail program,
// which shows its own compose window. The desktop's mail hand-over (xdg-email) takes the place
// of the old mail interface; its outcome is reported in that interface's result codes, so that
// callers and messages stay as they were.

#include <QString>
#include <QStringList>

// Result codes of the mail hand-over.
enum MapiResult : int {
    MAPI_SUCCESS = 0,
    MAPI_USER_ABORT = 1,
    MAPI_E_FAILURE = 2,
    MAPI_E_LOGON_FAILURE = 3,
    MAPI_E_ATTACHMENT_NOT_FOUND = 11,
    MAPI_E_ATTACHMENT_OPEN_FAILURE = 12,
    MAPI_E_INVALID_MESSAGE = 17,
    MAPI_E_INVALID_RECIPIENTS = 25,
};

// Sends through the mail program: the compose window opens with what is given. The originator
// and the recipient's name have no counterpart in the hand-over (the mail program sends from its
// own account) and are not passed on. Returns the result code; shows "E-Mail function [MAPI] is
// not available." when there is no mail hand-over, and the sending error for codes above 3.
int SendMapiMail(const QString &Subject, const QString &Body, const QString &AttachmentPath,
                 const QString &RecipientAddress, const QString &RecipientName,
                 const QString &OriginatorAddress, const QString &OriginatorName);

// The name of a result code ("SUCCESS", "USER_ABORT", ...; "UNKNOWN" for codes without one).
void MapiErrorName(int Code, QString &Name);

// One plain local@domain address: nothing the hand-over could read as an option, as several
// addresses or as a mailto query.
[[nodiscard]] bool isSafeMailAddress(const QString &address);

// The hand-over's arguments: subject and body only when not empty (line breaks in the subject
// become blanks), the attachment by its absolute path, the address last.
[[nodiscard]] QStringList mailerArguments(const QString &subject, const QString &body,
                                          const QString &attachmentPath, const QString &address);

// The result code for an exit status of xdg-email.
[[nodiscard]] int mapiResultOfExitCode(int exitCode);

// How long the window waits for the hand-over before counting it as done: some mail programs
// keep xdg-email running until their compose window closes. Tests shorten it.
void setMailHandOverWaitMs(int milliseconds);
