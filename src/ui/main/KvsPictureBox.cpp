#include "KvsPictureBox.h"

#include <algorithm>
#include <array>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

void initMainPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(MainPictures);
        Q_INIT_RESOURCE(BakedPictures);
        return true;
    }();
    (void)done;
}

namespace {

constexpr std::array<int, 1> kBakedScales{1}; // what src/ui/CMakeLists.txt renders

QString bakedPath(const QString &svgPath, int scale)
{
    return QStringLiteral(":/main/baked/%1@%2x.ppm").arg(QFileInfo(svgPath).completeBaseName()).arg(scale);
}

// Only the PPM reader: a baked copy is always PPM, so no image plugin needs to be asked.
void readAsPng(QImageReader &reader)
{
    reader.setFormat("ppm");
    reader.setAutoDetectImageFormat(false);
}

QImage bakedCopyFor(const QString &svgPath, const QSize &pixels)
{
    // Only pictures built with the program have copies; a file on disk never does.
    if (!svgPath.startsWith(QLatin1String(":/main/pictures/"))) {
        return {};
    }
    for (const int scale : kBakedScales) {
        const QString path = bakedPath(svgPath, scale);
        if (!QFile::exists(path)) {
            continue;
        }
        QImageReader reader(path);
        readAsPng(reader);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() < pixels.width() || size.height() < pixels.height()) {
            continue;
        }
        QImage image = reader.read();
        if (image.isNull()) {
            return {};
        }
        if (size != pixels) {
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return image;
    }
    return {};
}

} // namespace

QSizeF pictureSize(const QString &svgPath)
{
    initMainPictures();
    if (const QString path = bakedPath(svgPath, 1);
        svgPath.startsWith(QLatin1String(":/main/pictures/")) && QFile::exists(path)) {
        QImageReader reader(path);
        readAsPng(reader);
        const QSize baked = reader.size();
        if (baked.isValid()) {
            return QSizeF(baked);
        }
    }
    QSvgRenderer renderer(svgPath);
    return renderer.isValid() ? renderer.viewBoxF().size() : QSizeF();
}

QPixmap pictureAt(const QString &svgPath, const QSizeF &size, qreal ratio)
{
    initMainPictures();
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty()) {
        return {};
    }
    QImage image = bakedCopyFor(svgPath, pixels);
    if (image.isNull()) {
        QSvgRenderer renderer(svgPath);
        if (!renderer.isValid()) {
            return {};
        }
        image = QImage(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

KvsPictureBox::KvsPictureBox(QWidget *parent) : QWidget(parent)
{
    initMainPictures();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KvsPictureBox::~KvsPictureBox() = default;

void KvsPictureBox::setPicture(const QString &path)
{
    m_path = path;
    m_natural = pictureSize(path);
    m_drawn = QPixmap();
    update();
}

bool KvsPictureBox::hasPicture() const
{
    return !m_natural.isEmpty();
}

void KvsPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_natural.isEmpty()) {
        return;
    }
    // Cover the whole box, keeping the picture's proportions: what does not fit is cut off evenly
    // on both sides.
    const double scale = std::max(width() / m_natural.width(), height() / m_natural.height());
    const QSizeF drawn = m_natural * scale;
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != ratio ||
        m_drawn.deviceIndependentSize().toSize() != drawn.toSize()) {
        m_drawn = pictureAt(m_path, drawn, ratio);
    }
    painter.drawPixmap(QPointF((width() - m_drawn.deviceIndependentSize().width()) / 2.0,
                               (height() - m_drawn.deviceIndependentSize().height()) / 2.0),
                       m_drawn);
}

void KvsPictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}
