#pragma once

// Looking at what a dialog printed: the first page of its PDF as a picture, and how much of an
// area of a picture carries ink.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

// The first page of pdf at 40 dpi, written to prefix.png; a null image when it could not be made.
inline QImage renderPdfPage(const QString &pdf, const QString &prefix)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, prefix});
    process.waitForFinished(30000);
    return QImage(prefix + QStringLiteral(".png"));
}

// The share of pixels in area that are not near white.
inline double inkShare(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 200) {
                ++dark;
            }
        }
    }
    return static_cast<double>(dark) / (area.width() * area.height());
}
