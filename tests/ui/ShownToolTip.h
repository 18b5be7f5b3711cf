#pragma once

// What a tool tip shows a user: a tool tip lays out a text that looks like markup as rich text, and
// a zero width space (a chance to break a line) shows nothing.

#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString shownToolTip(const QString &toolTip)
{
    QString shown = toolTip;
    if (Qt::mightBeRichText(toolTip)) {
        QTextDocument document;
        document.setHtml(toolTip);
        shown = document.toPlainText();
    }
    return shown.remove(QChar(0x200B));
}

} // namespace testsupport
