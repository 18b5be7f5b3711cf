#pragma once

// A one-line label for a text the user or a file typed (a project or system name, a catalogue
// number): however long the text, the label asks for the room of a short one and takes what its
// row leaves; a text too long for that room ends in "…", and its tool tip shows it whole. The
// label's text stays whole: the report and the tests read it back.

#include <QLabel>

class KvsElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvsElidedLabel)
public:
    explicit KvsElidedLabel(QWidget *parent = nullptr);
    ~KvsElidedLabel() override;

    // The text as the label draws it in its present width: whole, or cut with "…".
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool isElided() const { return shownText() != text(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QRect textArea() const;
    // A width the label asks for: what the whole text needs (wholeWidth), at most the room of so
    // many average characters and "…".
    [[nodiscard]] int cappedWidth(int wholeWidth, int characters) const;
};
