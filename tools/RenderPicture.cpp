// Renders an SVG picture into a binary PPM of the given size in pixels when the program is built:
// the start-up pictures are then shown from these copies, read without decoding, instead of being
// drawn from their SVG at every start. Usage: vlm-render-picture IN.svg OUT.ppm WIDTH HEIGHT

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: vlm-render-picture IN.svg OUT.ppm WIDTH HEIGHT\n");
        return 2;
    }
    // Fonts need the GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    bool widthOk = false;
    bool heightOk = false;
    const int width = QByteArray(argv[3]).toInt(&widthOk);
    const int height = QByteArray(argv[4]).toInt(&heightOk);
    QSvgRenderer renderer(in);
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || !renderer.isValid()) {
        std::fprintf(stderr, "vlm-render-picture: cannot render %s at %s x %s\n", argv[1], argv[3], argv[4]);
        return 1;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    if (!image.save(out, "PPM")) {
        std::fprintf(stderr, "vlm-render-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
