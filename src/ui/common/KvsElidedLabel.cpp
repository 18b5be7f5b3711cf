#include "KvsElidedLabel.h"

#include <algorithm>

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "KvsUiHelper.h"

namespace {

// The room a label asks for and the least it may be given, in average characters: a short name
// shows whole, a long one does not make its window wider.
constexpr int kHintCharacters = 20;
constexpr int kMinimumCharacters = 4;

} // namespace

KvsElidedLabel::KvsElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The label, not the spacer beside it, takes the room its row has to spare.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
}

KvsElidedLabel::~KvsElidedLabel() = default;

QRect KvsElidedLabel::textArea() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QString KvsElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, textArea().width()));
}

int KvsElidedLabel::cappedWidth(int wholeWidth, int characters) const
{
    const QMargins frame = contentsMargins();
    const int cap = fontMetrics().averageCharWidth() * characters +
                    fontMetrics().horizontalAdvance(u'\u2026') + frame.left() + frame.right() + 2 * margin();
    return std::min(wholeWidth, cap);
}

QSize KvsElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    return {cappedWidth(whole.width(), kHintCharacters), whole.height()};
}

QSize KvsElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    return {cappedWidth(whole.width(), kMinimumCharacters), whole.height()};
}

bool KvsElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isElided()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), plainTextToolTip(text()), this, rect());
        return true;
    }
    return QLabel::event(event);
}

void KvsElidedLabel::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textArea(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
