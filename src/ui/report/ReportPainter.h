#pragma once

// The one painting path of the report: a prepared page painted with a QPainter whose origin is
// the paper's top-left corner, whatever the device (PDF writer, printer, preview, image).

#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "KvsPrinting.h"
#include "ReportEngine.h"

class QIODevice;
class QPicture;
class QPrinter;

// The resolution the PDF is written at: texts are fitted to their boxes and the RTF's lines are
// broken on it.
constexpr int kReportPdfDpi = 1200;

// A painter on a blank device of dpi, to lay texts out as a device of that resolution draws them.
class ReportMeasureDevice
{
public:
    explicit ReportMeasureDevice(int dpi);
    ~ReportMeasureDevice() = default;
    ReportMeasureDevice(const ReportMeasureDevice &) = delete;
    ReportMeasureDevice &operator=(const ReportMeasureDevice &) = delete;
    ReportMeasureDevice(ReportMeasureDevice &&) = delete;
    ReportMeasureDevice &operator=(ReportMeasureDevice &&) = delete;

    [[nodiscard]] QPainter &painter() { return m_painter; }
    [[nodiscard]] const QPaintDevice *device() const { return &m_image; }
    // Device pixels per px (96 per inch).
    [[nodiscard]] double factor() const { return m_factor; }

private:
    QImage m_image;
    QPainter m_painter;
    double m_factor;
};

// Paints page; dpi is the device's resolution (px at 96 per inch are scaled by dpi / 96).
void paintReportPage(QPainter &painter, const ReportPreparedPage &page, double dpi);

// Where a text item's lines fall in its box.
struct ReportTextLayout
{
    QRectF needed;    // what its lines take, placed by the item's alignment
    bool fits = true; // False: the lines do not all lie inside box, and the painter cuts them
};

// A text item laid out in box (device pixels) on painter's device exactly as drawReportText
// draws it there: the pages are drawn by the one, the checks of every text against its box ask
// the other. Leaves the item's font and colour on painter.
[[nodiscard]] ReportTextLayout layoutReportText(QPainter &painter, const ReportDrawItem &item,
                                                const QRectF &box);
void drawReportText(QPainter &painter, const ReportDrawItem &item, const QRectF &box);

// One line of a text item as drawReportText draws it (device pixels).
struct ReportTextLine
{
    QString text;          // the line's characters, without its break
    double x = 0.0;        // where its text starts
    double width = 0.0;    // its natural width, without trailing blanks
    double trailing = 0.0; // the width of its trailing blanks, which take their place in the box too
    double top = 0.0;
    double ascent = 0.0;
    double descent = 0.0;

    [[nodiscard]] double baseline() const { return top + ascent; }
};

// The lines of a text item in box (device pixels) on painter's device: broken and placed as
// drawReportText places them (Qt's text layout with the painter's line spacing, lines on whole
// pixels, the box's alignment), so that a writer can set each line itself. Lines Qt would cut at
// the box's bottom are included. Leaves the item's font and colour on painter.
[[nodiscard]] std::vector<ReportTextLine> layoutReportTextLines(QPainter &painter, const ReportDrawItem &item,
                                                                const QRectF &box);

// Makes text items fit their boxes on every device the report is written to: at their own size
// when they fit there, else at the largest smaller size that does. A last resort for texts longer
// than the template's boxes are made for (names are as long as the user types them). One per
// report run: it holds the devices it measures on.
class ReportTextFitter
{
public:
    ReportTextFitter();
    ~ReportTextFitter();
    ReportTextFitter(const ReportTextFitter &) = delete;
    ReportTextFitter &operator=(const ReportTextFitter &) = delete;
    ReportTextFitter(ReportTextFitter &&) = delete;
    ReportTextFitter &operator=(ReportTextFitter &&) = delete;

    // True when item fits at its own size; otherwise its font is made smaller until it does.
    bool fit(ReportDrawItem &item);
    // The fitted items of one page that share a fit group take the smallest size among them.
    void matchGroups(std::vector<ReportDrawItem> &items);

private:
    [[nodiscard]] bool fitsEverywhere(const ReportDrawItem &item);
    // A quick answer for the many texts of one short line: its width on the screen's metrics,
    // with room to spare for every device. False: it must be laid out to know.
    [[nodiscard]] bool clearlyFits(const ReportDrawItem &item);
    // The font's metrics on the screen, measured once per font of the run (the reference lasts
    // until the next font is measured).
    [[nodiscard]] const QFontMetricsF &screenMetrics(const ReportFont &font);
    // item at sizePx (it fits there).
    void resize(ReportDrawItem &item, int sizePx);

    ReportMeasureDevice m_screen{96};                            // lines on whole pixels stand furthest apart
    ReportMeasureDevice m_pdf{kReportPdfDpi};                    // fonts come out a little wider
    std::vector<std::pair<ReportFont, QFontMetricsF>> m_metrics; // on the screen, per font
};

// Paints a picture object's data (SVG as vectors, any other image Qt reads) into rect, keeping
// its aspect ratio; False when the data cannot be read.
bool paintReportPicture(QPainter &painter, const QByteArray &data, const QRectF &rect);

// Replays a recorded drawing into rect, keeping the aspect ratio of its bounding rectangle; its
// texts stay texts on every device. False when the picture is empty.
bool paintReportPicture(QPainter &painter, const QPicture &picture, const QRectF &rect);

// A picture item's drawing: its recorded picture when it has one, else its data.
bool paintReportPicture(QPainter &painter, const ReportDrawItem &item, const QRectF &rect);

// A picture item as a PNG of the given size in pixels (for the writers that cannot hold vectors),
// in a few colours of its own (see reportPaletteImage): every colour the drawing paints with stays
// exact, however little of it shows, and the smoothed edges of its texts keep to shades between
// each text's colour and the paper. Empty when the picture cannot be drawn. Safe to call from
// several threads at once.
[[nodiscard]] QByteArray reportPictureAsPng(const ReportDrawItem &item, const QSize &size);

// The image with a palette of its own colours: each colour of drawn that the image holds, and its
// most frequent other colours, exactly, up to colours (2 to 256) together or as many as the drawn
// ones take; besides them each of shades, whether the image holds it or not (256 at most in all).
// Any other colour as the nearest of those. An image of more colours than a drawing has (a
// photograph) is reduced by Qt's own conversion instead.
[[nodiscard]] QImage reportPaletteImage(const QImage &image, int colours = 256, const QList<QRgb> &drawn = {},
                                        const QList<QRgb> &shades = {});

// Letter pages, text as text, pictures as vectors, fonts embedded. False when nothing or not
// everything could be written, or when progress stopped it (Writing, page by page).
[[nodiscard]] bool writeReportPdf(const ReportPreparedReport &report, QIODevice &device,
                                  const ReportProgress &progress = {});

// The pages on printer as its print dialog set it up (see printPages: range, copies, a file
// written whole or not at all), one sheet per page, no margins of its own. A run that progress
// stops (Writing, sheet by sheet) is aborted and leaves no file. (A printer that cannot drop its
// job, as CUPS, still prints the pages made before.)
[[nodiscard]] KvsPrintResult printReportPages(const ReportPreparedReport &report, QPrinter &printer,
                                              const ReportProgress &progress = {});

// One page as an image at dpi (white background).
[[nodiscard]] QImage renderReportPage(const ReportPreparedPage &page, int dpi);

// The fonts of the report: Arial is drawn as Liberation Sans, whose metrics are the same.
void installReportFontSubstitutes();
