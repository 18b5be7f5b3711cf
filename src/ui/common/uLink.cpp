#include "uLink.h"

#include <QEnterEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionFocusRect>

#include "KvsServices.h"

namespace {

Q_LOGGING_CATEGORY(lcLink, "vlm.link")

constexpr int kInitialWidth = 50; // pixels, before the form lays the label out

void setFontColor(QLabel &label, const QColor &color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

TLink::TLink(QWidget *owner) : QLabel(owner)
{
    // Text from a form or a file must not render as HTML.
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setFontColor(*this, QColor(Qt::blue));
    setFocusPolicy(Qt::StrongFocus);
    resize(kInitialWidth, height());
}

TLink::~TLink() = default;

bool TLink::isAcceptedUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const bool webOrMail = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                           scheme == QLatin1String("mailto");
    return webOrMail && KvsDesktopServices::isOpenableUrl(url);
}

void TLink::Click()
{
    if (FLink.isEmpty()) {
        emit clicked();
        return;
    }
    const QUrl url(FLink, QUrl::TolerantMode);
    if (!isAcceptedUrl(url)) {
        qCWarning(lcLink) << "refused to open a link target that is no web or mail address:" << FLink;
        return;
    }
    (void)Services().openUrl(url);
}

void TLink::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (m_hovering) {
        return;
    }
    m_hovering = true;
    PrevColor = palette().color(QPalette::WindowText);
    PrevCursor = cursor();
    setFontColor(*this, FHoverColor);
    setCursor(Qt::PointingHandCursor);
}

void TLink::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (!m_hovering) {
        return;
    }
    m_hovering = false;
    setFontColor(*this, PrevColor);
    setCursor(PrevCursor);
}

void TLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // A click is a press and a release over the link: moving off before releasing cancels.
        if (rect().contains(event->position().toPoint())) {
            Click();
        }
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TLink::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            Click();
            return;
        }
    }
    QLabel::keyPressEvent(event);
}

void TLink::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // The frame a button shows around its text, so that a keyboard user sees where Enter goes.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Around the text only: a link laid out wider than its words frames just the words.
    option.rect =
        style()
            ->itemTextRect(fontMetrics(), contentsRect(), static_cast<int>(alignment()), isEnabled(), text())
            .adjusted(-2, -1, 2, 1)
            .intersected(rect());
    option.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
