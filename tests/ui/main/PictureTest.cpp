// The start-up pictures: the copies rendered when the program is built must be the SVG's own
// picture at every size they serve, and sizes they cannot serve are drawn from the SVG.

#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include "KvsPictureBox.h"

namespace {

const QString kSplash = QStringLiteral(":/main/pictures/splash.svg");
const QString kBackground = QStringLiteral(":/main/pictures/background.svg");

QImage svgAt(const QString &path, const QSize &pixels)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QSvgRenderer(path).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

// The mean difference of two pictures of one size, per colour channel (0..255).
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) {
        ADD_FAILURE() << "sizes differ";
        return 255.0;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

TEST(StartupPicture, EverySizeShowsTheSvgsPicture)
{
    initMainPictures();
    struct Row
    {
        const char *name;
        QString path;
        QSizeF size;
        qreal ratio;
        double tolerance; // mean difference per channel: scaled copies blur edges a little
    };
    const Row rows[] = {
        {"splash, the built copy as it is", kSplash, QSizeF(513, 340), 1.0, 1.0},
        {"main window, the built copy as it is", kBackground, QSizeF(1000, 640), 1.0, 1.0},
        {"main window, a pixel smaller", kBackground, QSizeF(999, 639.4), 1.0, 1.5},
        {"main window, scaled down from the copy", kBackground, QSizeF(640, 409.6), 1.0, 4.0},
        {"splash at 200 %, from the SVG", kSplash, QSizeF(513, 340), 2.0, 0.5},
        {"main window larger than the copy, from the SVG", kBackground, QSizeF(1250, 800), 1.0, 0.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPixmap picture = pictureAt(row.path, row.size, row.ratio);
        const QSize pixels = (row.size * row.ratio).toSize();
        ASSERT_EQ(picture.size(), pixels);
        EXPECT_EQ(picture.devicePixelRatio(), row.ratio);
        EXPECT_LE(meanDifference(picture.toImage(), svgAt(row.path, pixels)), row.tolerance);
    }
}

TEST(StartupPicture, NaturalSizeIsTheViewBox)
{
    EXPECT_EQ(pictureSize(kSplash), QSizeF(513, 340));
    EXPECT_EQ(pictureSize(kBackground), QSizeF(1000, 640));
    EXPECT_EQ(pictureSize(QStringLiteral(":/main/pictures/about.svg")),
              QSvgRenderer(QStringLiteral(":/main/pictures/about.svg")).viewBoxF().size());
}

TEST(StartupPicture, AnUnreadablePictureLeavesTheBoxWhite)
{
    const QString missing = QStringLiteral(":/main/pictures/none.svg");
    EXPECT_TRUE(pictureSize(missing).isEmpty());
    EXPECT_TRUE(pictureAt(missing, QSizeF(100, 50), 1.0).isNull());
    KvsPictureBox box(nullptr);
    box.setPicture(missing);
    EXPECT_FALSE(box.hasPicture());
    box.resize(120, 80);
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixel(60, 40), qRgb(255, 255, 255));
}

// The box covers itself with the picture, cut evenly on the long side, and keeps doing so when it
// is resized after its first paint.
TEST(StartupPicture, TheBoxShowsTheMiddleOfThePictureAtEachSize)
{
    KvsPictureBox box(nullptr);
    box.setPicture(kBackground);
    ASSERT_TRUE(box.hasPicture());
    for (const QSize size : {QSize(1000, 600), QSize(900, 640), QSize(500, 320)}) {
        SCOPED_TRACE(size.width());
        box.resize(size);
        const QImage shown = box.grab().toImage();
        // In the screen's pixels (the suite also runs at 200 %).
        const qreal ratio = shown.devicePixelRatio();
        const QSize pixels = shown.size();
        const double scale = std::max(size.width() / 1000.0, size.height() / 640.0);
        const QSize drawn = (QSizeF(1000, 640) * scale * ratio).toSize();
        const QImage whole = svgAt(kBackground, drawn);
        const QImage middle = whole.copy((drawn.width() - pixels.width()) / 2,
                                         (drawn.height() - pixels.height()) / 2, pixels.width(), pixels.height());
        EXPECT_LE(meanDifference(shown, middle), 4.0);
    }
}

} // namespace
