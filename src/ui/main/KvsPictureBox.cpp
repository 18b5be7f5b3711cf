#include "KvsPictureBox.h"

#include <algorithm>

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QResource>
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

// The copy of a picture built with the program (src/ui/CMakeLists.txt renders them at 100 %): a
// binary PPM ("P6", width, height, 255, then the RGB bytes) kept uncompressed in the resources, so
// that the picture is used where it lies, not decoded. A null image for any other picture (a file
// on disk never has one) and for anything unexpected: the picture is then drawn from its SVG.
QImage bakedCopy(const QString &svgPath)
{
    if (!svgPath.startsWith(QLatin1String(":/main/pictures/"))) {
        return {};
    }
    const QResource resource(QStringLiteral(":/main/baked/%1@1x.ppm").arg(QFileInfo(svgPath).completeBaseName()));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
        return {};
    }
    const auto *data = reinterpret_cast<const char *>(resource.data());
    const qint64 size = resource.size();
    qint64 at = 0;
    const auto isBlank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    // The next blank-separated token of the header.
    const auto token = [&]() -> QByteArrayView {
        while (at < size && isBlank(data[at])) {
            ++at;
        }
        const qint64 begin = at;
        while (at < size && !isBlank(data[at])) {
            ++at;
        }
        return QByteArrayView(data + begin, at - begin);
    };
    const QByteArrayView magic = token();
    bool widthOk = false;
    bool heightOk = false;
    const int width = token().toInt(&widthOk);
    const int height = token().toInt(&heightOk);
    const QByteArrayView maximum = token();
    ++at; // the one blank before the pixels
    if (magic != "P6" || !widthOk || !heightOk || width <= 0 || height <= 0 || maximum != "255" ||
        size - at < qint64(width) * height * 3) {
        return {};
    }
    return QImage(reinterpret_cast<const uchar *>(data + at), width, height, qsizetype(width) * 3,
                  QImage::Format_RGB888);
}

} // namespace

QSizeF pictureSize(const QString &svgPath)
{
    initMainPictures();
    if (const QImage baked = bakedCopy(svgPath); !baked.isNull()) {
        return QSizeF(baked.size());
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
    // The built copy when it has the pixels asked for or more (scaled down, it stays sharp).
    QImage image = bakedCopy(svgPath);
    if (image.width() >= pixels.width() && image.height() >= pixels.height() && image.size() != pixels) {
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.size() != pixels) {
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
    m_natural.reset(); // read when first needed: windows made at the start may never be shown
    m_drawn = QPixmap();
    update();
}

QSizeF KvsPictureBox::naturalSize() const
{
    if (!m_natural) {
        m_natural = m_path.isEmpty() ? QSizeF() : pictureSize(m_path);
    }
    return *m_natural;
}

bool KvsPictureBox::hasPicture() const
{
    return !naturalSize().isEmpty();
}

void KvsPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QSizeF natural = naturalSize();
    if (natural.isEmpty()) {
        return;
    }
    // Cover the whole box, keeping the picture's proportions: what does not fit is cut off evenly
    // on both sides.
    const double scale = std::max(width() / natural.width(), height() / natural.height());
    const QSizeF drawn = natural * scale;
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
