#include "KvsChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTextLayout>
#include <QTextOption>

#include "KvsShared.h"

namespace {

bool isDigitPlace(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}

// Room between the chart's edge and its contents, and between stacked texts, in font heights.
constexpr double kMarginLines = 0.5;
constexpr double kTickLength = 4.0; // pixels
constexpr double kMinimumRange = 1e-9;

// The smallest step of the 1-2-5 series (times the increment when one is given) that keeps at
// most maxTicks steps in range.
double chooseStep(double range, int maxTicks, double increment)
{
    maxTicks = std::max(maxTicks, 1);
    if (!(range > kMinimumRange)) {
        return increment > 0.0 ? increment : 1.0;
    }
    const double raw = range / maxTicks;
    if (increment > 0.0) {
        double base = increment;
        while (true) {
            for (const double factor : {1.0, 2.0, 5.0}) {
                const double step = base * factor;
                if (range / step <= maxTicks + 1e-9) {
                    return step;
                }
            }
            base *= 10.0;
        }
    }
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (magnitude * factor >= raw - 1e-12 * magnitude) {
            return magnitude * factor;
        }
    }
    return magnitude * 10.0;
}

QList<double> ticksOf(double low, double high, double step)
{
    QList<double> ticks;
    if (!(step > 0.0)) {
        return ticks;
    }
    const double first = std::ceil(low / step - 1e-9) * step;
    for (double t = first; t <= high + step * 1e-9 && ticks.size() < 1000; t += step) {
        ticks.append(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

// Decimals and grouping of a value format's digits part.
struct DigitFormat
{
    QString prefix;
    QString suffix;
    int decimals = 0;
    bool grouped = false;
};

DigitFormat parseFormat(const QString &format)
{
    DigitFormat result;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (isDigitPlace(format.at(i))) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    if (first < 0) {
        result.prefix = format;
        return result;
    }
    result.prefix = format.left(first);
    result.suffix = format.mid(last + 1);
    const QString digits = format.mid(first, last - first + 1);
    result.grouped = digits.contains(QLatin1Char(','));
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < digits.size(); ++i) {
            if (isDigitPlace(digits.at(i))) {
                ++result.decimals;
            }
        }
    }
    return result;
}

// The texts that name things (the title with the user's system or project name, the subtitle, the
// axis titles) take the lines they need: a text too long for its band wraps onto further lines,
// and only when the lines would take more than the band's share of the chart does its font
// shrink, never below what it needs to show whole. The share keeps a plot to read.
constexpr double kTitleShare = 0.3;      // of the chart's height, title and subtitle together
constexpr double kSubtitleShare = 0.1;   // of the chart's height, the subtitle's part of the above
constexpr double kAxisTitleShare = 0.12; // of the chart's height or width, each axis title
// Each smaller size is this much of the text's own size smaller than the one before.
constexpr double kShrinkStep = 0.05;
// The lines are broken this much shorter than their band: a recorded chart is replayed on
// devices (the report's PDF, printers, pictures for HTML and RTF) whose fonts come out a little
// wider than on the device the lines were measured on, and the lines must stay inside.
constexpr double kDeviceRoom = 0.02;

// A text broken into lines at a font size.
struct WrappedText
{
    QFont font;
    QStringList lines; // without the blanks they were broken at
    double lineHeight = 0.0;

    [[nodiscard]] double height() const { return static_cast<double>(lines.size()) * lineHeight; }
};

QFont scaledFont(const QFont &font, double factor)
{
    QFont result = font;
    if (font.pointSizeF() > 0) {
        result.setPointSizeF(font.pointSizeF() * factor);
    } else if (font.pixelSize() > 0) {
        result.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    }
    return result;
}

// Each paragraph broken into lines no wider than width on device: at blanks where it can, inside
// a word where a word is longer than the line (a name typed without blanks).
WrappedText wrapText(const QStringList &paragraphs, const QFont &font, double width,
                     const QPaintDevice *device)
{
    WrappedText result;
    result.font = font;
    result.lineHeight = QFontMetricsF(font, device).height();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            result.lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            while (!text.isEmpty() && text.back().isSpace()) {
                text.chop(1);
            }
            result.lines.append(text);
        }
    }
    return result;
}

// The paragraphs (a text's lines as given; a new line in a name starts one too) wrapped to width
// at the font's own size when they take at most maxHeight there, else at the largest smaller size
// whose lines do. A text that takes one line per paragraph is never made smaller.
WrappedText fitText(const QStringList &texts, const QFont &font, double width, double maxHeight,
                    const QPaintDevice *device)
{
    QStringList paragraphs;
    for (const QString &text : texts) {
        paragraphs.append(text.split(QLatin1Char('\n')));
    }
    const double lineWidth = std::max(1.0, width * (1.0 - kDeviceRoom));
    WrappedText fitted = wrapText(paragraphs, font, lineWidth, device);
    maxHeight = std::max(maxHeight, static_cast<double>(paragraphs.size()) * fitted.lineHeight);
    for (double factor = 1.0 - kShrinkStep; fitted.height() > maxHeight && factor > kShrinkStep / 2.0;
         factor -= kShrinkStep) {
        fitted = wrapText(paragraphs, scaledFont(font, factor), lineWidth, device);
    }
    return fitted;
}

// Draws text's lines from top down, each centred on centre but kept between left and right.
void drawLines(QPainter &painter, const WrappedText &text, double left, double right, double centre,
               double top)
{
    painter.setFont(text.font);
    const QFontMetricsF metrics(text.font, painter.device());
    for (const QString &line : text.lines) {
        const double width = metrics.horizontalAdvance(line);
        const double x = std::max(left, std::min(centre - width / 2.0, right - width));
        painter.drawText(QRectF(x, top, width, text.lineHeight),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, line);
        top += text.lineHeight;
    }
}

// How far the square points of the line series reach beyond their centres, with their outline
// and the edge the painter smooths; 0 when no line draws points. (The lines drawn without points
// are thin: their round ends stay within the pixel the plot's clip leaves around it.)
double markReach(const QList<TKvsChartSeries *> &series)
{
    double reach = 0.0;
    for (const TKvsChartSeries *s : series) {
        if (s->kind() != KvsSeriesKind::Bar && s->pointSize() > 0 && !s->points().isEmpty()) {
            reach = std::max(reach, s->pointSize() + s->penWidth() / 2.0 + 1.0);
        }
    }
    return reach;
}

} // namespace

QString FormatChartValue(const QString &format, double value)
{
    const DigitFormat digits = parseFormat(format);
    QString number = FloatToText(0, digits.decimals, kNumberLocale, value);
    if (!digits.grouped) {
        number = RemoveThousandSeparators(number);
    }
    return digits.prefix + number + digits.suffix;
}

// ---- TKvsChartSeries -------------------------------------------------------------------------------

TKvsChartSeries::TKvsChartSeries(KvsSeriesKind kind, const QString &name, TKvsChart *chart)
    : QObject(chart), m_kind(kind)
{
    setObjectName(name);
    if (kind != KvsSeriesKind::Bar) {
        m_barWidthPercent = 0;
    }
    changed();
}

TKvsChart *TKvsChartSeries::chart() const
{
    return qobject_cast<TKvsChart *>(parent());
}

void TKvsChartSeries::setTitle(const QString &title)
{
    if (m_title != title) {
        m_title = title;
        changed();
    }
}

void TKvsChartSeries::setColor(const QColor &color)
{
    if (m_color != color) {
        m_color = color;
        changed();
    }
}

void TKvsChartSeries::setPenWidth(int width)
{
    if (m_penWidth != width) {
        m_penWidth = width;
        changed();
    }
}

void TKvsChartSeries::setPointSize(int size)
{
    if (m_pointSize != size) {
        m_pointSize = size;
        changed();
    }
}

void TKvsChartSeries::setMarksVisible(bool visible)
{
    if (m_marksVisible != visible) {
        m_marksVisible = visible;
        changed();
    }
}

void TKvsChartSeries::setValueFormat(const QString &format)
{
    if (m_valueFormat != format) {
        m_valueFormat = format;
        changed();
    }
}

void TKvsChartSeries::setRoundedBars(bool rounded)
{
    if (m_roundedBars != rounded) {
        m_roundedBars = rounded;
        changed();
    }
}

void TKvsChartSeries::setBarWidthPercent(int percent)
{
    if (m_barWidthPercent != percent) {
        m_barWidthPercent = percent;
        changed();
    }
}

void TKvsChartSeries::clear()
{
    if (!m_points.isEmpty()) {
        m_points.clear();
        changed();
    }
}

void TKvsChartSeries::addXY(double x, double y)
{
    m_points.append(QPointF(x, y));
    changed();
}

void TKvsChartSeries::changed()
{
    if (TKvsChart *owner = chart()) {
        owner->chartChanged();
    }
}

// ---- TKvsChartAxis ---------------------------------------------------------------------------------

void TKvsChartAxis::setAutomatic(bool automatic)
{
    m_automaticMinimum = automatic;
    m_automaticMaximum = automatic;
    changed();
}

void TKvsChartAxis::setAutomaticMinimum(bool automatic)
{
    m_automaticMinimum = automatic;
    changed();
}

void TKvsChartAxis::setAutomaticMaximum(bool automatic)
{
    m_automaticMaximum = automatic;
    changed();
}

void TKvsChartAxis::setMinimum(double value)
{
    m_minimum = value;
    changed();
}

void TKvsChartAxis::setMaximum(double value)
{
    m_maximum = value;
    changed();
}

void TKvsChartAxis::setMinMax(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_automaticMinimum = false;
    m_automaticMaximum = false;
    changed();
}

void TKvsChartAxis::setIncrement(double increment)
{
    m_increment = increment;
    changed();
}

void TKvsChartAxis::setTitle(const QString &title)
{
    m_title = title;
    changed();
}

void TKvsChartAxis::setValueFormat(const QString &format)
{
    m_valueFormat = format;
    changed();
}

void TKvsChartAxis::setPositionPercent(double start, double end)
{
    m_startPercent = start;
    m_endPercent = end;
    changed();
}

void TKvsChartAxis::changed()
{
    if (m_chart != nullptr) {
        m_chart->chartChanged();
    }
}

// ---- TKvsChart -------------------------------------------------------------------------------------

TKvsChart::TKvsChart(QWidget *parent) : QWidget(parent), m_leftAxis(this), m_bottomAxis(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

TKvsChart::~TKvsChart() = default;

void TKvsChart::setTitle(const QString &title)
{
    setTitleLines(QStringList{title});
}

void TKvsChart::setTitleLines(const QStringList &lines)
{
    m_titleLines = lines;
    chartChanged();
}

void TKvsChart::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    chartChanged();
}

void TKvsChart::setLegendVisible(bool visible)
{
    m_legendVisible = visible;
    chartChanged();
}

QList<TKvsChartSeries *> TKvsChart::seriesList() const
{
    return findChildren<TKvsChartSeries *>(QString(), Qt::FindDirectChildrenOnly);
}

TKvsChartSeries *TKvsChart::series(const QString &name) const
{
    return findChild<TKvsChartSeries *>(name, Qt::FindDirectChildrenOnly);
}

std::pair<double, double> TKvsChart::leftRange() const
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const TKvsChartSeries *s : seriesList()) {
        for (const QPointF &p : s->points()) {
            if (std::isfinite(p.y())) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
        }
        if (s->kind() == KvsSeriesKind::Bar && !s->points().isEmpty()) {
            // A bar grows from 0: the axis shows its foot.
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
    }
    if (!std::isfinite(low)) {
        low = 0.0;
        high = 1.0;
    }
    if (!m_leftAxis.automaticMinimum()) {
        low = m_leftAxis.minimum();
    }
    if (!m_leftAxis.automaticMaximum()) {
        high = m_leftAxis.maximum();
    }
    if (!(high - low > kMinimumRange)) {
        if (m_leftAxis.automaticMaximum()) {
            high = low + 1.0;
        } else {
            low = high - 1.0;
        }
    }
    return {low, high};
}

std::pair<double, double> TKvsChart::bottomRange() const
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const TKvsChartSeries *s : seriesList()) {
        for (const QPointF &p : s->points()) {
            if (std::isfinite(p.x())) {
                low = std::min(low, p.x());
                high = std::max(high, p.x());
            }
        }
    }
    if (!std::isfinite(low)) {
        low = 0.0;
        high = 1.0;
    }
    if (!m_bottomAxis.automaticMinimum()) {
        low = m_bottomAxis.minimum();
    }
    if (!m_bottomAxis.automaticMaximum()) {
        high = m_bottomAxis.maximum();
    }
    if (!(high - low > kMinimumRange)) {
        high = low + 1.0;
    }
    return {low, high};
}

void TKvsChart::paintChart(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(rect, Qt::white);

    const QFont baseFont = font();
    QFont titleFont = baseFont;
    titleFont.setBold(true);
    titleFont.setPointSizeF(baseFont.pointSizeF() > 0 ? baseFont.pointSizeF() * 1.15 : 10.0);
    QFont markFont = baseFont;
    if (baseFont.pointSizeF() > 0) {
        markFont.setPointSizeF(baseFont.pointSizeF() * 0.9);
    }
    const QPaintDevice *device = painter.device();
    const QFontMetricsF fm(baseFont, device);
    const QFontMetricsF markFm(markFont, device);
    const double margin = fm.height() * kMarginLines;

    double top = rect.top() + margin;
    const double innerLeft = rect.left() + margin;
    const double innerRight = rect.right() - margin;
    const double innerWidth = std::max(1.0, innerRight - innerLeft);

    // Titles, each line centred, the subtitle below them; both wrap and, past their share of the
    // chart, shrink (the subtitle first keeps its own share, the title takes the rest).
    painter.setPen(Qt::black);
    const double centreX = (innerLeft + innerRight) / 2.0;
    const WrappedText subtitle = m_subtitle.isEmpty() ? WrappedText{}
                                                      : fitText({m_subtitle}, baseFont, innerWidth,
                                                                rect.height() * kSubtitleShare, device);
    const WrappedText title =
        fitText(m_titleLines, titleFont, innerWidth, rect.height() * kTitleShare - subtitle.height(), device);
    drawLines(painter, title, innerLeft, innerRight, centreX, top);
    top += title.height();
    drawLines(painter, subtitle, innerLeft, innerRight, centreX, top);
    top += subtitle.height();
    painter.setFont(baseFont);

    const QList<TKvsChartSeries *> allSeries = seriesList();

    // Legend: rows of colour box and title, wrapped at the chart's width.
    if (m_legendVisible) {
        const double box = fm.height() * 0.7;
        const double gap = fm.averageCharWidth();
        struct Entry
        {
            const TKvsChartSeries *series;
            double width;
        };
        QList<QList<Entry>> rows(1);
        double rowWidth = 0.0;
        for (const TKvsChartSeries *s : allSeries) {
            if (s->title().trimmed().isEmpty() || s->kind() == KvsSeriesKind::FastLine) {
                continue;
            }
            const double width = box + gap + fm.horizontalAdvance(s->title()) + gap * 3;
            if (!rows.last().isEmpty() && rowWidth + width > innerWidth) {
                rows.append(QList<Entry>());
                rowWidth = 0.0;
            }
            rows.last().append(Entry{s, std::min(width, innerWidth)});
            rowWidth += std::min(width, innerWidth);
        }
        top += margin * 0.5;
        for (const QList<Entry> &row : rows) {
            if (row.isEmpty()) {
                continue;
            }
            double total = 0.0;
            for (const Entry &e : row) {
                total += e.width;
            }
            double x = innerLeft + std::max(0.0, (innerWidth - total) / 2.0);
            for (const Entry &e : row) {
                painter.fillRect(QRectF(x, top + (fm.height() - box) / 2.0, box, box), e.series->color());
                painter.setPen(Qt::black);
                const double textWidth = e.width - box - gap * 4;
                painter.drawText(
                    QRectF(x + box + gap, top, std::max(0.0, textWidth + gap), fm.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(e.series->title(), Qt::ElideRight, std::max(0.0, textWidth + gap)));
                x += e.width;
            }
            top += fm.height();
        }
    }

    // The plot area: left of it the axis title and labels, below it the labels and the title.
    top += margin + fm.height() * 0.5; // half a label sticks out above the highest tick
    const bool hasLeftTitle = !m_leftAxis.title().isEmpty();
    const bool hasBottomTitle = !m_bottomAxis.title().isEmpty();
    const double bottomLabelsHeight = fm.height() + kTickLength;
    // The bottom axis title may use the chart's width, centred under the plot as far as it can.
    const WrappedText bottomTitle = hasBottomTitle ? fitText({m_bottomAxis.title()}, baseFont, innerWidth,
                                                             rect.height() * kAxisTitleShare, device)
                                                   : WrappedText{};
    double plotBottom = rect.bottom() - margin - bottomLabelsHeight -
                        (hasBottomTitle ? bottomTitle.height() + margin * 0.5 : 0.0);
    plotBottom = std::max(plotBottom, top + 1.0);
    const double plotHeight = plotBottom - top;
    // The left axis title runs up the plot's side, half a label beyond its top and bottom; its
    // further lines stand beside the first and the plot moves right.
    const double leftTitleLength = plotHeight + fm.height();
    const WrappedText leftTitle = hasLeftTitle ? fitText({m_leftAxis.title()}, baseFont, leftTitleLength,
                                                         rect.width() * kAxisTitleShare, device)
                                               : WrappedText{};

    const std::pair<double, double> leftData = leftRange();
    double leftLow = leftData.first;
    double leftHigh = leftData.second;
    const int maxLeftTicks = std::max(1, static_cast<int>(plotHeight / (fm.height() * 1.8)));
    const double leftStep = chooseStep(leftHigh - leftLow, maxLeftTicks, m_leftAxis.increment());
    if (m_leftAxis.automaticMaximum()) {
        leftHigh = std::ceil(leftHigh / leftStep - 1e-9) * leftStep;
    }
    if (m_leftAxis.automaticMinimum()) {
        leftLow = std::floor(leftLow / leftStep + 1e-9) * leftStep;
    }
    if (!(leftHigh - leftLow > kMinimumRange)) {
        leftHigh = leftLow + leftStep;
    }
    // Points stay whole inside the plot: an automatic end that a point reaches (or comes nearer
    // to than the point's reach) moves out by one step; a fixed end keeps its value and the values
    // stop that much short of the plot's edge instead.
    const double reach = markReach(allSeries);
    double padTop = 0.0;
    double padBottom = 0.0;
    if (reach > 0.0) {
        double lineLow = std::numeric_limits<double>::infinity();
        double lineHigh = -std::numeric_limits<double>::infinity();
        for (const TKvsChartSeries *s : allSeries) {
            if (s->kind() != KvsSeriesKind::Bar && s->pointSize() > 0) {
                for (const QPointF &p : s->points()) {
                    lineLow = std::min(lineLow, p.y());
                    lineHigh = std::max(lineHigh, p.y());
                }
            }
        }
        const auto nearTop = [&] {
            return (leftHigh - lineHigh) * plotHeight / (leftHigh - leftLow) < reach;
        };
        const auto nearBottom = [&] {
            return (lineLow - leftLow) * plotHeight / (leftHigh - leftLow) < reach;
        };
        if (m_leftAxis.automaticMaximum() && nearTop()) {
            leftHigh += leftStep;
        }
        if (m_leftAxis.automaticMinimum() && nearBottom()) {
            leftLow -= leftStep;
        }
        padTop = nearTop() ? reach : 0.0;
        padBottom = nearBottom() ? reach : 0.0;
    }
    const QList<double> leftTicks = ticksOf(leftLow, leftHigh, leftStep);
    double leftLabelWidth = 0.0;
    for (const double t : leftTicks) {
        leftLabelWidth =
            std::max(leftLabelWidth, fm.horizontalAdvance(FormatChartValue(m_leftAxis.valueFormat(), t)));
    }

    const std::pair<double, double> bottomData = bottomRange();
    const double bottomLow = bottomData.first;
    const double bottomHigh = bottomData.second;
    const QString widestBottom = FormatChartValue(m_bottomAxis.valueFormat(), bottomHigh);
    const double bottomLabelWidth =
        std::max(fm.horizontalAdvance(widestBottom),
                 fm.horizontalAdvance(FormatChartValue(m_bottomAxis.valueFormat(), bottomLow)));
    const double plotLeft = innerLeft + (hasLeftTitle ? leftTitle.height() + margin * 0.5 : 0.0) +
                            leftLabelWidth + kTickLength + 2.0;
    const double plotRight = std::max(plotLeft + 1.0, innerRight - bottomLabelWidth / 2.0);
    const QRectF plot(QPointF(plotLeft, top), QPointF(plotRight, plotBottom));

    // The first and last points' marks keep their reach inside the plot's sides as well.
    const double axisStart =
        std::max(plot.left() + plot.width() * m_bottomAxis.startPercent() / 100.0, plot.left() + reach);
    const double axisEnd =
        std::min(plot.left() + plot.width() * m_bottomAxis.endPercent() / 100.0, plot.right() - reach);
    const double axisLength = std::max(1.0, axisEnd - axisStart);
    const auto xToPixel = [&](double x) {
        return axisStart + (x - bottomLow) / (bottomHigh - bottomLow) * axisLength;
    };
    const auto yToPixel = [&](double y) {
        return plot.bottom() - padBottom -
               (y - leftLow) / (leftHigh - leftLow) * std::max(1.0, plot.height() - padTop - padBottom);
    };

    // Grid and left labels.
    painter.setFont(baseFont);
    for (const double t : leftTicks) {
        const double y = yToPixel(t);
        painter.setPen(QPen(QColor(220, 220, 220), 1.0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left(), y));
        painter.drawText(QRectF(plot.left() - kTickLength - 2.0 - leftLabelWidth, y - fm.height() / 2.0,
                                leftLabelWidth, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, FormatChartValue(m_leftAxis.valueFormat(), t));
    }
    if (hasLeftTitle) {
        painter.save();
        painter.translate(innerLeft, plot.center().y());
        painter.rotate(-90.0);
        drawLines(painter, leftTitle, -leftTitleLength / 2.0, leftTitleLength / 2.0, 0.0, 0.0);
        painter.restore();
    }

    // Bottom labels: the increment widened until the labels keep a gap.
    const double labelRoom = bottomLabelWidth + fm.averageCharWidth() * 2.0;
    const int maxBottomTicks = std::max(1, static_cast<int>(axisLength / std::max(1.0, labelRoom)));
    const double bottomStep = chooseStep(bottomHigh - bottomLow, maxBottomTicks, m_bottomAxis.increment());
    for (const double t : ticksOf(bottomLow, bottomHigh, bottomStep)) {
        const double x = xToPixel(t);
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
        const QString text = FormatChartValue(m_bottomAxis.valueFormat(), t);
        const double w = fm.horizontalAdvance(text) + 2.0;
        painter.drawText(QRectF(x - w / 2.0, plot.bottom() + kTickLength, w, fm.height()), Qt::AlignCenter,
                         text);
    }
    if (hasBottomTitle) {
        drawLines(painter, bottomTitle, innerLeft, innerRight, plot.center().x(),
                  plot.bottom() + bottomLabelsHeight + margin * 0.5);
        painter.setFont(baseFont);
    }

    // Series, clipped to the plot; marks afterwards so that no bar covers them.
    struct Mark
    {
        QPointF anchor;
        QString text;
        bool below;
    };
    QList<Mark> marks;
    painter.save();
    painter.setClipRect(plot.adjusted(-1.0, -1.0, 1.0, 1.0));
    QList<const TKvsChartSeries *> bars;
    for (const TKvsChartSeries *s : allSeries) {
        if (s->kind() == KvsSeriesKind::Bar && !s->points().isEmpty()) {
            bars.append(s);
        }
    }
    const double zeroY = yToPixel(std::clamp(0.0, leftLow, leftHigh));
    for (qsizetype k = 0; k < bars.size(); ++k) {
        const TKvsChartSeries *s = bars.at(k);
        // Each point gets an equal share of the axis; the bar takes its percent of that share,
        // and the bars of several series stand side by side within it.
        const double group =
            axisLength / static_cast<double>(s->points().size()) * s->barWidthPercent() / 100.0;
        const double width = std::max(1.0, group / static_cast<double>(bars.size()));
        for (const QPointF &p : s->points()) {
            const double left = xToPixel(p.x()) - group / 2.0 + static_cast<double>(k) * width;
            const double y = yToPixel(std::clamp(p.y(), leftLow, leftHigh));
            const QRectF bar(QPointF(left, std::min(y, zeroY)), QPointF(left + width, std::max(y, zeroY)));
            painter.setPen(QPen(s->color().darker(140), 1.0));
            painter.setBrush(s->color());
            if (s->roundedBars()) {
                const double radius = std::min(width, bar.height()) / 4.0;
                painter.drawRoundedRect(bar, radius, radius);
            } else {
                painter.drawRect(bar);
            }
            if (s->marksVisible()) {
                marks.append(Mark{QPointF(left + width / 2.0, y), FormatChartValue(s->valueFormat(), p.y()),
                                  p.y() < 0.0});
            }
        }
    }
    for (const TKvsChartSeries *s : allSeries) {
        if (s->kind() == KvsSeriesKind::Bar || s->points().isEmpty()) {
            continue;
        }
        QPolygonF line;
        for (const QPointF &p : s->points()) {
            line.append(QPointF(xToPixel(p.x()), yToPixel(p.y())));
        }
        painter.setPen(
            QPen(s->color(), std::max(1, s->penWidth()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
        if (s->pointSize() > 0) {
            const double half = s->pointSize() + s->penWidth() / 2.0;
            painter.setPen(QPen(s->color().darker(150), 1.0));
            painter.setBrush(s->color());
            for (const QPointF &p : line) {
                painter.drawRect(QRectF(p.x() - half, p.y() - half, half * 2.0, half * 2.0));
            }
        }
        if (s->marksVisible()) {
            for (qsizetype i = 0; i < line.size(); ++i) {
                marks.append(
                    Mark{line.at(i), FormatChartValue(s->valueFormat(), s->points().at(i).y()), false});
            }
        }
    }
    painter.restore();

    painter.setFont(markFont);
    for (const Mark &m : marks) {
        const double w = markFm.horizontalAdvance(m.text) + markFm.averageCharWidth();
        const double h = markFm.height();
        const double gap = 3.0;
        double y = m.below ? m.anchor.y() + gap : m.anchor.y() - gap - h;
        y = std::clamp(y, rect.top(), rect.bottom() - h);
        const QRectF box(m.anchor.x() - w / 2.0, y, w, h);
        painter.setPen(QPen(QColor(160, 160, 160), 1.0));
        painter.setBrush(QColor(255, 255, 225));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, m.text);
    }

    // Axis lines over everything in the plot.
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.restore();
}

QImage TKvsChart::renderImage(const QSize &size, qreal devicePixelRatio) const
{
    QImage image((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0.0, 0.0), QSizeF(size)));
    painter.end();
    return image;
}

QPicture TKvsChart::recordPicture(const QSize &size) const
{
    QPicture picture;
    if (size.isEmpty()) {
        return picture;
    }
    QPainter painter(&picture);
    paintChart(painter, QRectF(QPointF(0.0, 0.0), QSizeF(size)));
    painter.end();
    // The recording's buffer grew in steps: a report keeps a chart per system, so only the bytes
    // recorded are kept.
    QPicture compact;
    compact.setData(picture.data(), picture.size());
    compact.setBoundingRect(QRect(QPoint(0, 0), size));
    return compact;
}

QSize TKvsChart::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.averageCharWidth() * 70, fm.height() * 20};
}

QSize TKvsChart::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.averageCharWidth() * 30, fm.height() * 10};
}

void TKvsChart::chartChanged()
{
    update();
}

void TKvsChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter, QRectF(rect()));
}
