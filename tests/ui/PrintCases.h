#pragma once

// The prints a test makes in a row through one printer to see that a failed print leaves the
// printer to the next: none where no printer is installed, one into a folder that does not exist,
// and one to a file, with the message each must show.

#include <array>

#include <QDir>
#include <QString>

namespace testsupport {

struct PrintCase
{
    const char *name;
    QString file;    // null: no file (the printer Qt gives where none is installed)
    QString message; // empty: printed
};

// folder holds no folder "missing"; fileName is the file the last print writes there.
inline std::array<PrintCase, 3> failedThenPrintedToAFile(const QString &folder, const QString &fileName)
{
    const QString missing = QDir(folder).filePath(QStringLiteral("missing/") + fileName);
    return {{{"NoPrinter", QString(), QStringLiteral("No printer is installed.")},
             {"MissingFolder", missing,
              QStringLiteral("An error has occurred while printing.\n\n") + missing +
                  QStringLiteral("\nNo such file or directory")},
             {"ToAFile", QDir(folder).filePath(fileName), QString()}}};
}

} // namespace testsupport
