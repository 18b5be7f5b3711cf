#pragma once

// Helpers of the report tests: fake callbacks over the shipped template, SVG charts, running the
// poppler and unrtf tools, a picture's colours against its drawing's; and the strict reader of the
// RTF our writer produces (RtfReader.h).

#include <functional>
#include <map>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QSvgGenerator>

#include "ReportEngine.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"
#include "RtfReader.h"

// The report output of a run without printers: each report the preview would show is kept.
class KeptPreviews final : public ReportOutputUi
{
public:
    std::vector<ReportPreparedReport> previews;
    bool askPrinter(QPrinter &, QWidget *) override { return false; }
    bool askPrinterSetup(QPrinter &, QWidget *) override { return false; }
    void showPreview(const ReportPreparedReport &report, QWidget *) override { previews.push_back(report); }
};

// A sample chart: a frame, bars and a caption, all vectors.
inline void drawSampleChart(QPainter &painter, const QString &caption, const QSize &size)
{
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(QRect(QPoint(10, 10), size - QSize(20, 20)));
    painter.setBrush(Qt::blue);
    for (int i = 0; i < 5; ++i) {
        painter.drawRect(40 + i * 120, size.height() - 40 - i * 50, 80, 20 + i * 50);
    }
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
    painter.drawText(QRect(0, 14, size.width(), 30), Qt::AlignHCenter, caption);
}

// The sample chart as an SVG picture.
inline QByteArray makeSvgChart(const QString &caption, const QSize &size = QSize(725, 430))
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&generator);
    drawSampleChart(painter, caption, size);
    painter.end();
    return data;
}

// The sample chart recorded as a drawing.
inline QPicture makeChartPicture(const QString &caption, const QSize &size = QSize(725, 430))
{
    QPicture picture;
    QPainter painter(&picture);
    drawSampleChart(painter, caption, size);
    painter.end();
    picture.setBoundingRect(QRect(QPoint(0, 0), size));
    return picture;
}

// Whether a recorded drawing draws text as text: a picture keeps each drawn line as the string
// itself, serialised as QDataStream writes a QString.
inline bool pictureDrawsText(const QPicture &picture, const QString &text)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << text;
    return QByteArray::fromRawData(picture.data(), picture.size()).contains(encoded);
}

// Callbacks that answer "<name>#<record>" for every variable and can change objects.
class FakeReportCallbacks final : public ReportCallbacks
{
public:
    int records = 1;
    std::function<void(ReportTemplate &)> pages;
    std::function<void(ReportObject &, int)> before;
    QStringList asked;
    int firstCalls = 0;

    void first() override { ++firstCalls; }
    void decidePages(ReportTemplate &run) override
    {
        if (pages) {
            pages(run);
        }
    }
    int recordCount() override { return records; }
    QString value(const QString &name, int record) override
    {
        asked.append(name);
        return name + u'#' + QString::number(record);
    }
    void beforePrint(ReportObject &object, int record) override
    {
        if (before) {
            before(object, record);
        }
    }
};

struct ToolResult
{
    int exitCode = -1;
    QString out;
};

inline ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// A picture item drawn straight onto white at size, as a page draws it: the colours as drawn.
inline QImage drawnDirectly(const ReportDrawItem &item, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    (void)paintReportPicture(painter, item, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Where picture shows another colour than direct (the same drawing drawn directly) among the
// pixels that direct paints in one of colours, a line for each such colour; and a colour that
// direct does not paint at all, which leaves nothing to check.
inline QStringList lostColours(const QImage &direct, const QImage &picture, const QList<QColor> &colours)
{
    if (picture.size() != direct.size()) {
        return {QStringLiteral("the picture is %1 x %2 px, the drawing %3 x %4 px")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(direct.width())
                    .arg(direct.height())};
    }
    QStringList problems;
    for (const QColor &colour : colours) {
        int painted = 0;
        int lost = 0;
        QString first;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                if (direct.pixel(x, y) != colour.rgb()) {
                    continue;
                }
                ++painted;
                if (picture.pixel(x, y) != colour.rgb()) {
                    if (lost++ == 0) {
                        first = QStringLiteral(" (first at %1, %2: %3)")
                                    .arg(x)
                                    .arg(y)
                                    .arg(QColor(picture.pixel(x, y)).name());
                    }
                }
            }
        }
        if (painted == 0) {
            problems << colour.name() + QStringLiteral(" is not drawn");
        } else if (lost > 0) {
            problems << QStringLiteral("%1: %2 of its %3 pixels another colour%4")
                            .arg(colour.name())
                            .arg(lost)
                            .arg(painted)
                            .arg(first);
        }
    }
    return problems;
}
