#include "KvsPictureBox.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

void initMainPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(MainPictures);
        return true;
    }();
    (void)done;
}

KvsPictureBox::KvsPictureBox(QWidget *parent) : QWidget(parent)
{
    initMainPictures();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KvsPictureBox::~KvsPictureBox() = default;

void KvsPictureBox::setPicture(const QString &path)
{
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (renderer->isValid()) {
        m_renderer = std::move(renderer);
    } else {
        m_renderer.reset();
    }
    update();
}

bool KvsPictureBox::hasPicture() const
{
    return m_renderer != nullptr;
}

void KvsPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_renderer) {
        // Cover the whole box, keeping the picture's proportions: what does not fit is cut
        // off evenly on both sides.
        const QSizeF picture = m_renderer->viewBoxF().size();
        if (picture.width() > 0.0 && picture.height() > 0.0) {
            const double scale = std::max(width() / picture.width(), height() / picture.height());
            const QSizeF drawn = picture * scale;
            const QRectF target(QPointF((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0),
                                drawn);
            m_renderer->render(&painter, target);
        }
    }
}

void KvsPictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}
