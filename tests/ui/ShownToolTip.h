#pragma once

// What a tool tip shows a user: a tool tip lays out a text that looks like markup as rich text.

#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString shownToolTip(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip)) {
        return toolTip;
    }
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace testsupport
