/*
 * Enforces the field's length limit on two paths. Pasted or dropped text is cleaned and measured
 * before it goes in. Typed text is checked after each change against m_keptText and rolled back to
 * it when it grew past the limit. m_keptText is the state both share: setMaxLength and every kept
 * change refresh it, so whatever length is present becomes the baseline that later growth is
 * measured from.
 */
#include "KvsPlainTextEdit.h"

#include <QMimeData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

#include "KvsServices.h"

KvsPlainTextEdit::KvsPlainTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    // Every change, typed or programmatic, passes through the check that keeps or rolls back the
    // text.
    connect(this, &QPlainTextEdit::textChanged, this, &KvsPlainTextEdit::refuseGrowthBeyondLimit);
}

KvsPlainTextEdit::~KvsPlainTextEdit() = default;

void KvsPlainTextEdit::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    // The present text, even if longer than the new limit, is the baseline, so it is never cut.
    m_keptText = toPlainText();
}

QString KvsPlainTextEdit::plainInsertText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                // A lone CR becomes "\n"; in CR LF only the LF is kept, so "a\r\nb\rc" gives
                // "a\nb\nc".
                continue; // the "\n" of a CR LF pair follows
            }
            plain += u'\n';
        } else if (c == u'\n' || c == u'\t' || c.category() != QChar::Other_Control) {
            plain += c;
        }
    }
    return plain;
}

bool KvsPlainTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source != nullptr && source->hasText();
}

void KvsPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || source == nullptr || !source->hasText()) {
        return; // rich content without a text form (HTML, RTF, a picture) has nothing to insert
    }
    const QString text = source->text();
    const QString plain = plainInsertText(text);
    if (plain.isEmpty()) {
        // An empty clipboard text returns silently; only text that was all control characters
        // beeps.
        if (!text.isEmpty()) {
            Services().beep(); // nothing but control characters
        }
        return;
    }
    QTextCursor cursor = textCursor();
    const qsizetype before = toPlainText().size();
    const qsizetype after = before - (cursor.selectionEnd() - cursor.selectionStart()) + plain.size();
    // Growth is what is refused: with a limit of 10 and 12 characters set by the program,
    // replacing a 3-character selection with 2 gives 11, which is accepted because it shrinks.
    if (m_maxLength >= 0 && after > m_maxLength && after > before) {
        Services().beep();
        return;
    }
    cursor.insertText(plain);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void KvsPlainTextEdit::refuseGrowthBeyondLimit()
{
    const QString text = toPlainText();
    if (m_maxLength >= 0 && text.size() > m_maxLength && text.size() > m_keptText.size() &&
        document()->isModified()) {
        // Keeps setPlainText's own textChanged from running this check again and from reaching
        // other listeners.
        const QSignalBlocker blocker(this);
        QTextCursor cursor = textCursor();
        // The cursor goes back to where the insertion began: 10 kept characters, 2 typed at
        // position 4, the cursor at 6, gives 6 - 2 = 4.
        const auto position = static_cast<int>(cursor.position() - (text.size() - m_keptText.size()));
        setPlainText(m_keptText);
        // The field stays marked as edited after the rollback, so the next growth again meets the
        // isModified test.
        document()->setModified(true);
        cursor = textCursor();
        cursor.setPosition(qBound(0, position, static_cast<int>(m_keptText.size())));
        setTextCursor(cursor);
        Services().beep();
        return;
    }
    m_keptText = text;
}
