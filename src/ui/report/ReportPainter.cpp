#include "ReportPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QSet>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QTextOption>

#include "KvsBlankPaintDevice.h"

namespace {

constexpr double kPointsPerPixel = 72.0 / kReportPixelsPerInch;

// The colours of a picture as a PNG: a chart's fills, lines and texts and enough shades for their
// smoothed edges. More cost a third in size for nothing the eye sees.
constexpr int kPictureColours = 32;

// The steps from a text's colour to the paper that its smoothed edges keep in a picture's palette.
constexpr int kTextShadeSteps = 16;

QRectF scaled(const QRectF &rect, double factor)
{
    return {rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor};
}

QFont fontOf(const ReportFont &font)
{
    QFont result(font.family);
    // Points, so the device's own resolution turns them into its pixels.
    result.setPointSizeF(font.sizePx * kPointsPerPixel);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

bool isSvg(const QByteArray &data)
{
    const QByteArray head = data.left(256).trimmed();
    return head.startsWith("<?xml") || head.startsWith("<svg") || head.contains("<svg");
}

QRectF fitted(const QSizeF &source, const QRectF &box)
{
    if (source.isEmpty()) {
        return box;
    }
    const QSizeF size = source.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - size.width()) / 2.0, box.y() + (box.height() - size.height()) / 2.0,
            size.width(), size.height()};
}

QPageLayout letterLayout(const QSizeF &paperPx)
{
    const QPageSize size(QSizeF(paperPx.width() / kReportPixelsPerMm, paperPx.height() / kReportPixelsPerMm),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return {size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter};
}

// A picture's own texts inherit what their attributes leave open (underline, for one) from the
// painter: start them from a plain state, not from the memo drawn before.
void resetPictureState(QPainter &painter)
{
    painter.setFont(QFont());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
}

// What a text item's layout is made of, set on painter: the font and colour, and the option with
// the item's alignment and wrapping. Measure and drawing both take it into Qt's one text layout
// routine (QPainter's boundingRect and drawText with an option), so they cannot differ.
QTextOption prepareReportText(QPainter &painter, const ReportDrawItem &item)
{
    painter.setFont(fontOf(item.font));
    painter.setPen(item.font.color);
    QTextOption option(item.alignment);
    // A word longer than the line (a name typed without blanks) breaks where it must instead of
    // running out of the box.
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

// The colours a drawing paints with, noted as it paints: its opaque pens' colours (lines, outlines,
// texts) and its opaque brushes' (fills). Nothing is drawn, so a drawing is gone over in a fraction
// of the time its pixels take. Pictures in a drawing (raster images) add none of their colours.
class DrawnColours final : public KvsBlankPaintDevice
{
public:
    // As an image's resolution: a picture replays at the same scale on both.
    explicit DrawnColours(const QSize &size)
        : KvsBlankPaintDevice(size, QImage(1, 1, QImage::Format_RGB32).logicalDpiX())
    {
    }

    [[nodiscard]] QPaintEngine *paintEngine() const override { return &m_engine; }
    [[nodiscard]] QList<QRgb> colours() const { return m_engine.colours.values(); }
    // The colours of its texts, which are among colours() as well.
    [[nodiscard]] QList<QRgb> textColours() const { return m_engine.textColours.values(); }

private:
    class Engine final : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QSet<QRgb> colours;
        QSet<QRgb> textColours;

        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        [[nodiscard]] Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyPen) {
                m_pen = state.pen();
            }
            if (state.state() & DirtyBrush) {
                m_brush = state.brush();
            }
            if (state.state() & DirtyOpacity) {
                m_opacity = state.opacity();
            }
        }
        void drawRects(const QRect *, int) override { outlineAndFill(); }
        void drawRects(const QRectF *, int) override { outlineAndFill(); }
        void drawLines(const QLine *, int) override { outline(); }
        void drawLines(const QLineF *, int) override { outline(); }
        void drawEllipse(const QRectF &) override { outlineAndFill(); }
        void drawEllipse(const QRect &) override { outlineAndFill(); }
        void drawPath(const QPainterPath &) override { outlineAndFill(); }
        void drawPoints(const QPointF *, int) override { outline(); }
        void drawPoints(const QPoint *, int) override { outline(); }
        void drawPolygon(const QPointF *, int, PolygonDrawMode mode) override { polygon(mode); }
        void drawPolygon(const QPoint *, int, PolygonDrawMode mode) override { polygon(mode); }
        void drawTextItem(const QPointF &, const QTextItem &) override
        {
            if (outline()) {
                textColours.insert(m_pen.color().rgb());
            }
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}

    private:
        // True when colour is noted: opaque.
        bool note(const QColor &colour)
        {
            if (colour.alpha() == 255 && m_opacity >= 1.0) {
                colours.insert(colour.rgb());
                return true;
            }
            return false;
        }
        bool outline()
        {
            return m_pen.style() != Qt::NoPen && m_pen.brush().style() == Qt::SolidPattern &&
                   note(m_pen.color());
        }
        void outlineAndFill()
        {
            outline();
            // A solid brush or a pattern of its colour; not a gradient or a texture.
            if (m_brush.style() >= Qt::SolidPattern && m_brush.style() <= Qt::DiagCrossPattern) {
                note(m_brush.color());
            }
        }
        void polygon(PolygonDrawMode mode)
        {
            if (mode == PolylineMode) {
                outline();
            } else {
                outlineAndFill();
            }
        }

        QPen m_pen;
        QBrush m_brush;
        qreal m_opacity = 1.0;
    };

    mutable Engine m_engine;
};

} // namespace

ReportTextLayout layoutReportText(QPainter &painter, const ReportDrawItem &item, const QRectF &box)
{
    const QTextOption option = prepareReportText(painter, item);
    ReportTextLayout layout;
    layout.needed = painter.boundingRect(box, item.text, option);
    // Qt cuts the lines to box when the rectangle they take does not lie inside it. Right-aligned
    // and centred lines may end a rounding error past the box, and the cut then takes nothing.
    constexpr double kRoundingError = 1e-6; // device pixels
    layout.fits = box.adjusted(-kRoundingError, -kRoundingError, kRoundingError, kRoundingError)
                      .contains(layout.needed);
    return layout;
}

void drawReportText(QPainter &painter, const ReportDrawItem &item, const QRectF &box)
{
    painter.drawText(box, item.text, prepareReportText(painter, item));
}

std::vector<ReportTextLine> layoutReportTextLines(QPainter &painter, const ReportDrawItem &item,
                                                  const QRectF &box)
{
    // As QPainter::drawText(rect, text, option) lays a text out: one QTextLayout, left-aligned
    // (the box's alignment is applied per line afterwards), each line after the font's leading
    // and rounded up to a whole pixel.
    QTextOption option = prepareReportText(painter, item);
    const bool wraps = option.wrapMode() != QTextOption::NoWrap;
    option.setAlignment(Qt::AlignLeft);
    if (!wraps) {
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    }
    QString text = item.text;
    text.replace(u'\n', QChar::LineSeparator);
    const QFont font = painter.font();
    QTextLayout layout(text, font, painter.device());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QFontMetricsF metrics(font, painter.device());
    const double leading = metrics.leading();
    const double lineWidth = wraps ? std::max(0.0, box.width()) : double(0x01000000);
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0.0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    double top = box.top();
    if (item.alignment & Qt::AlignBottom) {
        top = box.bottom() - height;
    } else if (item.alignment & Qt::AlignVCenter) {
        top = box.top() + (box.height() - height) / 2.0;
    }
    std::vector<ReportTextLine> lines;
    lines.reserve(static_cast<std::size_t>(layout.lineCount()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        ReportTextLine out;
        out.text = item.text.mid(line.textStart(), line.textLength());
        while (out.text.endsWith(u'\n') || out.text.endsWith(QChar::LineSeparator)) {
            out.text.chop(1);
        }
        // Aligned by its advance, trailing blanks included.
        const double advance = line.horizontalAdvance();
        out.width = line.naturalTextWidth();
        out.trailing = std::max(0.0, advance - out.width);
        if (item.alignment & Qt::AlignRight) {
            out.x = box.right() - advance;
        } else if (item.alignment & Qt::AlignHCenter) {
            out.x = box.left() + (box.width() - advance) / 2.0;
        } else {
            out.x = box.left();
        }
        out.top = top + line.y();
        out.ascent = line.ascent();
        out.descent = line.descent();
        lines.push_back(std::move(out));
    }
    return lines;
}

ReportMeasureDevice::ReportMeasureDevice(int dpi)
    : m_image(1, 1, QImage::Format_RGB32), m_factor(dpi / kReportPixelsPerInch)
{
    const int dotsPerMeter = qRound(dpi / 0.0254);
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_painter.begin(&m_image);
}

ReportTextFitter::ReportTextFitter()
{
    installReportFontSubstitutes();
}

ReportTextFitter::~ReportTextFitter() = default;

bool ReportTextFitter::fitsEverywhere(const ReportDrawItem &item)
{
    if (!layoutReportText(m_screen.painter(), item, item.rect).fits) {
        return false;
    }
    // A device rounds the font to its whole pixels: up to 1 % wider than at 96 per inch on the
    // printers and image resolutions in use (a 13 px font is 40.6 pixels at 300 per inch, drawn
    // at 41), so the text must fit a box that much narrower on the PDF's device.
    constexpr double kRoundingRoom = 0.01;
    QRectF box = scaled(item.rect, m_pdf.factor());
    box.setWidth(box.width() * (1.0 - kRoundingRoom));
    return layoutReportText(m_pdf.painter(), item, box).fits;
}

bool ReportTextFitter::clearlyFits(const ReportDrawItem &item)
{
    if (item.text.contains(u'\n')) {
        return false;
    }
    const QFontMetricsF &metrics = screenMetrics(item.font);
    // Every device's rounding and line placing stays well within this room.
    constexpr double kDeviceRoom = 1.03;
    return metrics.height() * kDeviceRoom <= item.rect.height() &&
           metrics.horizontalAdvance(item.text) * kDeviceRoom <= item.rect.width();
}

const QFontMetricsF &ReportTextFitter::screenMetrics(const ReportFont &font)
{
    const auto same = [&font](const std::pair<ReportFont, QFontMetricsF> &entry) {
        const ReportFont &f = entry.first;
        return f.sizePx == font.sizePx && f.bold == font.bold && f.italic == font.italic &&
               f.family == font.family;
    };
    auto it = std::find_if(m_metrics.begin(), m_metrics.end(), same);
    if (it == m_metrics.end()) {
        m_metrics.emplace_back(font, QFontMetricsF(fontOf(font), m_screen.device()));
        it = std::prev(m_metrics.end());
    }
    return it->second;
}

bool ReportTextFitter::fit(ReportDrawItem &item)
{
    if (item.kind != ReportDrawKind::Text || item.text.isEmpty() || clearlyFits(item) ||
        fitsEverywhere(item)) {
        return true;
    }
    ReportDrawItem smaller = item;
    while (smaller.font.sizePx > 1) {
        --smaller.font.sizePx;
        if (fitsEverywhere(smaller)) {
            break;
        }
    }
    resize(item, smaller.font.sizePx);
    return false;
}

void ReportTextFitter::resize(ReportDrawItem &item, int sizePx)
{
    const double before = screenMetrics(item.font).ascent();
    item.font.sizePx = sizePx;
    if (!(item.alignment & Qt::AlignTop)) {
        return;
    }
    // The first line keeps its baseline where the box allows: a smaller cell stays on the line
    // of its row.
    ReportDrawItem lowered = item;
    lowered.rect.setTop(item.rect.top() + before - screenMetrics(item.font).ascent());
    if (fitsEverywhere(lowered)) {
        item.rect = lowered.rect;
    }
}

void ReportTextFitter::matchGroups(std::vector<ReportDrawItem> &items)
{
    // Rarely a smaller size wraps differently and must shrink once more: until all agree.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, int> smallest;
        for (const ReportDrawItem &item : items) {
            if (!item.fitGroup.isEmpty() && item.kind == ReportDrawKind::Text && !item.text.isEmpty()) {
                const auto it = smallest.constFind(item.fitGroup);
                smallest.insert(item.fitGroup,
                                it == smallest.cend() ? item.font.sizePx : std::min(*it, item.font.sizePx));
            }
        }
        for (ReportDrawItem &item : items) {
            const int size = smallest.value(item.fitGroup, item.font.sizePx);
            if (!item.fitGroup.isEmpty() && !item.text.isEmpty() && size < item.font.sizePx) {
                resize(item, size);
                (void)fit(item);
                changed = changed || item.font.sizePx < size;
            }
        }
    }
}

void installReportFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

bool paintReportPicture(QPainter &painter, const QByteArray &data, const QRectF &rect)
{
    if (isSvg(data)) {
        QSvgRenderer renderer(data);
        if (!renderer.isValid()) {
            return false;
        }
        painter.save();
        resetPictureState(painter);
        renderer.render(&painter, fitted(renderer.defaultSize(), rect));
        painter.restore();
        return true;
    }
    QImage image;
    if (!image.loadFromData(data)) {
        return false;
    }
    painter.drawImage(fitted(image.size(), rect), image);
    return true;
}

bool paintReportPicture(QPainter &painter, const QPicture &picture, const QRectF &rect)
{
    const QRect box = picture.boundingRect();
    if (picture.isNull() || box.isEmpty()) {
        return false;
    }
    const QRectF target = fitted(QSizeF(box.size()), rect);
    painter.save();
    resetPictureState(painter);
    painter.translate(target.topLeft());
    // Replaying scales by the device's resolution over the picture's own (96 per inch) by itself.
    const double dpiX = static_cast<double>(painter.device()->logicalDpiX()) / picture.logicalDpiX();
    const double dpiY = static_cast<double>(painter.device()->logicalDpiY()) / picture.logicalDpiY();
    painter.scale(target.width() / box.width() / dpiX, target.height() / box.height() / dpiY);
    painter.drawPicture(-box.topLeft(), picture);
    painter.restore();
    return true;
}

bool paintReportPicture(QPainter &painter, const ReportDrawItem &item, const QRectF &rect)
{
    return item.picture ? paintReportPicture(painter, item.picture->picture(), rect)
                        : paintReportPicture(painter, item.pictureData, rect);
}

QImage reportPaletteImage(const QImage &source, int colours, const QList<QRgb> &drawn,
                          const QList<QRgb> &shades)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // The colours and how often each appears, in an open-addressed table: a chart has a few
    // hundred to a few thousand.
    constexpr std::size_t kSlots = 1U << 13;
    struct Slot
    {
        QRgb colour = 0;
        int count = 0; // 0: free
        uchar index = 0;
        bool drawn = false; // one of the colours drawn
    };
    std::vector<Slot> cells(kSlots);
    const auto slotOf = [&cells](QRgb colour) -> Slot * {
        std::size_t i = (colour * 2654435761U) & (kSlots - 1);
        for (std::size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) & (kSlots - 1)) {
            if (cells[i].count == 0 || cells[i].colour == colour) {
                return &cells[i];
            }
        }
        return nullptr;
    };
    const int width = image.width();
    const int height = image.height();
    std::size_t distinct = 0;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            // A drawing is mostly runs of one colour: each run is looked up once.
            const QRgb colour = line[x];
            int run = 1;
            while (x + run < width && line[x + run] == colour) {
                ++run;
            }
            x += run;
            Slot *slot = slotOf(colour);
            if (slot == nullptr || (slot->count == 0 && ++distinct > kSlots / 2)) {
                // A photograph rather than a drawing: Qt's own reduction.
                return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AutoColor);
            }
            slot->colour = colour;
            slot->count += run;
        }
    }
    std::vector<const Slot *> used;
    used.reserve(distinct);
    for (const Slot &slot : cells) {
        if (slot.count > 0) {
            used.push_back(&slot);
        }
    }
    std::size_t drawnKept = 0;
    for (const QRgb colour : drawn) {
        Slot *slot = slotOf(colour | 0xff000000U);
        if (slot != nullptr && slot->count > 0 && !slot->drawn) {
            slot->drawn = true;
            ++drawnKept;
        }
    }
    // The drawn colours first, however rare (a legend's box may be the only place a colour shows),
    // then the shades asked for, then the most frequent others.
    const std::size_t sorted = std::min<std::size_t>(used.size(), 256);
    std::partial_sort(
        used.begin(), used.begin() + static_cast<std::ptrdiff_t>(sorted), used.end(),
        [](const Slot *a, const Slot *b) { return a->drawn != b->drawn ? a->drawn : a->count > b->count; });
    QList<QRgb> table;
    table.reserve(256);
    const std::size_t drawnFirst = std::min(drawnKept, sorted);
    for (std::size_t i = 0; i < drawnFirst; ++i) {
        table.append(used[i]->colour);
    }
    for (const QRgb shade : shades) {
        const QRgb opaque = shade | 0xff000000U;
        if (table.size() < 256 && !table.contains(opaque)) {
            table.append(opaque);
        }
    }
    // The shades take nothing from the others' share.
    const qsizetype wanted = table.size() + std::max<qsizetype>(0, std::clamp(colours, 2, 256) -
                                                                       static_cast<qsizetype>(drawnFirst));
    for (std::size_t i = drawnFirst; i < sorted && table.size() < std::min<qsizetype>(wanted, 256); ++i) {
        if (!table.contains(used[i]->colour)) {
            table.append(used[i]->colour);
        }
    }
    const auto distance = [](QRgb a, QRgb b) {
        // Weighted by how strongly the eye tells the channels apart.
        const int r = qRed(a) - qRed(b);
        const int g = qGreen(a) - qGreen(b);
        const int bl = qBlue(a) - qBlue(b);
        return 3 * r * r + 4 * g * g + 2 * bl * bl;
    };
    for (Slot &slot : cells) {
        if (slot.count == 0) {
            continue;
        }
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (qsizetype i = 0; i < table.size() && bestDistance > 0; ++i) {
            const int d = distance(slot.colour, table[i]);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        slot.index = static_cast<uchar>(best);
    }
    QImage result(image.size(), QImage::Format_Indexed8);
    result.setColorTable(table);
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = result.scanLine(y);
        QRgb last = ~line[0];
        uchar index = 0;
        for (int x = 0; x < width; ++x) {
            if (line[x] != last) {
                last = line[x];
                index = slotOf(last)->index;
            }
            out[x] = index;
        }
    }
    return result;
}

QByteArray reportPictureAsPng(const ReportDrawItem &item, const QSize &size)
{
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!paintReportPicture(painter, item, box)) {
            return {};
        }
    }
    DrawnColours drawn(size);
    {
        QPainter painter(&drawn);
        (void)paintReportPicture(painter, item, box);
    }
    const QRgb paper = qRgb(255, 255, 255);
    QList<QRgb> colours = drawn.colours();
    colours.append(paper);
    // A text's smoothed edges blend its colour into the paper: with an even ramp of those shades in
    // the palette each such pixel finds a shade of its text's own, never the nearest colour of
    // something else drawn (a series' blue for a mid grey), however few colours the rest keeps.
    QList<QRgb> shades;
    for (const QRgb text : drawn.textColours()) {
        for (int step = 1; step < kTextShadeSteps; ++step) {
            const auto blend = [step](int from, int to) {
                return from + (to - from) * step / kTextShadeSteps;
            };
            shades.append(qRgb(blend(qRed(text), qRed(paper)), blend(qGreen(text), qGreen(paper)),
                               blend(qBlue(text), qBlue(paper))));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    reportPaletteImage(image, kPictureColours, colours, shades).save(&buffer, "PNG");
    return png;
}

void paintReportPage(QPainter &painter, const ReportPreparedPage &page, double dpi)
{
    installReportFontSubstitutes();
    const double factor = dpi / kReportPixelsPerInch;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReportDrawItem &item : page.items) {
        const QRectF rect = scaled(item.rect, factor);
        switch (item.kind) {
        case ReportDrawKind::Text:
            if (item.frameWidth > 0.0) {
                painter.setPen(QPen(item.frameColor, item.frameWidth * factor));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            if (!item.text.isEmpty()) {
                drawReportText(painter, item, rect);
            }
            break;
        case ReportDrawKind::Frame:
            painter.setPen(QPen(item.frameColor, std::max(item.frameWidth, 1.0) * factor));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        case ReportDrawKind::Line:
            painter.setPen(QPen(item.frameColor, std::max(item.frameWidth, 1.0) * factor));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ReportDrawKind::Picture:
            (void)paintReportPicture(painter, item, rect);
            break;
        }
    }
    painter.restore();
}

bool writeReportPdf(const ReportPreparedReport &report, QIODevice &device, const ReportProgress &progress)
{
    if (report.pages.empty()) {
        return false;
    }
    QPdfWriter writer(&device);
    writer.setResolution(kReportPdfDpi);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Velmora"));
    writer.setPageLayout(letterLayout(report.pages.front().paperPx));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    const int total = static_cast<int>(report.pages.size());
    int number = 0;
    for (const ReportPreparedPage &page : report.pages) {
        const bool first = number++ == 0;
        if (progress && !progress(ReportStage::Writing, number, total)) {
            painter.end();
            return false;
        }
        if (!first) {
            writer.setPageLayout(letterLayout(page.paperPx));
            if (!writer.newPage()) {
                return false;
            }
        }
        paintReportPage(painter, page, writer.resolution());
    }
    return painter.end();
}

KvsPrintResult printReportPages(const ReportPreparedReport &report, QPrinter &printer,
                                const ReportProgress &progress)
{
    if (report.pages.empty()) {
        return {KvsPrintOutcome::Failed, printer.outputFileName(), QString()};
    }
    printer.setFullPage(true);
    printer.setPageLayout(letterLayout(report.pages.front().paperPx));
    return printPages(
        printer, static_cast<int>(report.pages.size()),
        [&report, &printer](QPainter &painter, int page) {
            paintReportPage(painter, report.pages[static_cast<std::size_t>(page)], printer.resolution());
        },
        [&progress](int sheet, int sheets) {
            return !progress || progress(ReportStage::Writing, sheet, sheets);
        });
}

QImage renderReportPage(const ReportPreparedPage &page, int dpi)
{
    const double factor = dpi / kReportPixelsPerInch;
    QImage image(qRound(page.paperPx.width() * factor), qRound(page.paperPx.height() * factor),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintReportPage(painter, page, dpi);
    return image;
}
