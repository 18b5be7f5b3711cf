#pragma once

// The multi-line text field of every window. Whatever arrives by paste or drop is inserted as
// plain text, cleaned of control characters, and only when the field's length limit leaves room
// for it; a refused insertion beeps and changes nothing.
//
// Qt 6.4's own insertion reads the first of the clipboard's formats without checking that there
// is one, so a clipboard that offers no data at all (an X clipboard whose owner has gone, or that
// nobody filled) ends the program. It also takes HTML and Markdown as rich text: tables, images
// and links would land in a field that is written out as plain text.

#include <QPlainTextEdit>

class QMimeData;

class KvsPlainTextEdit final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvsPlainTextEdit)
public:
    explicit KvsPlainTextEdit(QWidget *parent = nullptr);
    ~KvsPlainTextEdit() override;

    // The most characters a user may bring the text to; below 0 (the default) no limit. Text the
    // program sets stays whole, and the user may still delete from it; what the user adds beyond
    // the limit (typed, pasted or dropped) is refused with a beep.
    void setMaxLength(int maxLength);
    [[nodiscard]] int maxLength() const { return m_maxLength; }

    // The text an insertion of pasted or dropped text keeps: line breaks as "\n", tabs kept, every
    // other control character (NUL included) dropped.
    [[nodiscard]] static QString plainInsertText(const QString &text);

protected:
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void refuseGrowthBeyondLimit();

    int m_maxLength = -1;
    // The text after the last change that was kept.
    QString m_keptText;
};
