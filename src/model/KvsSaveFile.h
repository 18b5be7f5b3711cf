#pragma once

#include <QSaveFile>

// Commits a QSaveFile only when everything written reached the file. A write smaller than the
// device's buffer stays in memory until the commit, and a commit does not report a failed flush
// (a full disk, a quota, a file size limit): it would rename a cut-off file over the old one.
// On failure the writing is cancelled, the old file stays as it was, the result is false and,
// when asked for, error gets the device's own description of what went wrong.
[[nodiscard]] bool CommitSaveFile(QSaveFile &file, QString *error = nullptr);

// The reason a save file failed, in the system's words: systemError (errno taken right after the
// failing call) where Qt has no text of its own for it, else the device's description.
[[nodiscard]] QString SaveFileErrorText(const QSaveFile &file, int systemError);
