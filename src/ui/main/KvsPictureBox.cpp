#include "KvsPictureBox.h"

#include <algorithm>
#include <array>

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

constexpr std::array<int, 1> kBakedScales{1}; // what src/ui/CMakeLists.txt renders

QString bakedPath(const QString &svgPath, int scale)
{
    return QStringLiteral(":/main/baked/%1@%2x.ppm").arg(QFileInfo(svgPath).completeBaseName()).arg(scale);
}

// A baked copy as the build writes it: a binary PPM ("P6", width, height, 255, then the RGB bytes)
// kept uncompressed in the resources, so that the picture is used where it lies, not decoded.
// A null image for anything else (the picture is then drawn from its SVG).
QImage bakedImage(const QString &path)
{
    const QResource resource(path);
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

QImage bakedCopyFor(const QString &svgPath, const QSize &pixels)
{
    // Only pictures built with the program have copies; a file on disk never does.
    if (!svgPath.startsWith(QLatin1String(":/main/pictures/"))) {
        return {};
    }
    for (const int scale : kBakedScales) {
        const QImage image = bakedImage(bakedPath(svgPath, scale));
        if (image.isNull() || image.width() < pixels.width() || image.height() < pixels.height()) {
            continue;
        }
        return image.size() == pixels ? image : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}

} // namespace

QSizeF pictureSize(const QString &svgPath)
{
    initMainPictures();
    if (svgPath.startsWith(QLatin1String(":/main/pictures/"))) {
        const QImage baked = bakedImage(bakedPath(svgPath, 1));
        if (!baked.isNull()) {
            return QSizeF(baked.size());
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
