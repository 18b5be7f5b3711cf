#pragma once

#include <optional>

#include <QString>

// The check a save runs before it writes: the text about to be written must be one the reader
// accepts again, or the user would be left with a project file that no longer opens.

struct FileQ7SaveProblem
{
    int systemNumber = 0; // 1-based position of the system's item in the file; 0 outside any item
    QString systemName;   // the system's description (empty outside an item or when it has none)
    QString fieldTitle;   // the refused field, as the reader names it ("Motor Power")
    int lineNumber = 0;   // the line the reader would refuse
};

// The text SaveProjectFile would write now (the registered editor's fields and tree order, or the
// project record's), CR LF line ends, before conversion to Windows-1252.
[[nodiscard]] QString ProjectFileTextToSave();

// The first line of text that the reader's checks (the live parameter limits and feature set)
// refuse; nullopt when the reader would accept every line. Changes no state of the program.
[[nodiscard]] std::optional<FileQ7SaveProblem> FindProjectFileProblem(const QString &text);
