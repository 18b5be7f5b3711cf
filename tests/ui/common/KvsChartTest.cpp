#include "KvsChart.h"

#include <optional>

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include "DrawnTextRuns.h"
#include "NamedCase.h"
#include "UserNames.h"

#include "KvsShared.h"

namespace {

using testsupport::DrawnTextRun;
using testsupport::PrintTo;

class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) : m_previous(NumberLocale()) { SetNumberLocale(locale); }
    ~LocaleScope() { SetNumberLocale(m_previous); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

private:
    QLocale m_previous;
};

struct FormatCase
{
    const char *name;
    QLocale::Language language;
    QLocale::Territory territory;
    const char *format;
    double value;
    const char *expected;
};

class ChartValueFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ChartValueFormat, GroupsAndRoundsInTheLocaleForm)
{
    const FormatCase &c = GetParam();
    LocaleScope locale(QLocale(c.language, c.territory));
    EXPECT_EQ(FormatChartValue(QString::fromLatin1(c.format), c.value).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChartValueFormat,
    ::testing::Values(
        // Whole numbers, grouped: 1234.5 rounds half away from zero.
        FormatCase{"GroupedWhole", QLocale::English, QLocale::UnitedStates, "#,##0", 1234.5, "1,235"},
        FormatCase{"OneDecimal", QLocale::English, QLocale::UnitedStates, "#,##0.0", 1234.56, "1,234.6"},
        FormatCase{"LongGroupPattern", QLocale::English, QLocale::UnitedStates, "###,###,##0.0", 9876543.21,
                   "9,876,543.2"},
        FormatCase{"PaybackPattern", QLocale::English, QLocale::UnitedStates, "#,###,###0", 15000.0,
                   "15,000"},
        // The payback line's format carries the currency symbol before the digits.
        FormatCase{"CurrencyPrefix", QLocale::English, QLocale::UnitedStates, "$ #,##0", -5000.0, "$ -5,000"},
        FormatCase{"Ungrouped", QLocale::English, QLocale::UnitedStates, "0", 12345.0, "12345"},
        FormatCase{"GermanSeparators", QLocale::German, QLocale::Germany, "#,##0.0", 1234.56, "1.234,6"}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(KvsChart, FindsItsSeriesByNameInDrawingOrder)
{
    TKvsChart chart(nullptr);
    auto *first = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Compare"), &chart);
    auto *second = new TKvsChartSeries(KvsSeriesKind::Line, QStringLiteral("Drive"), &chart);
    EXPECT_EQ(chart.series(QStringLiteral("Compare")), first);
    EXPECT_EQ(chart.series(QStringLiteral("Drive")), second);
    EXPECT_EQ(chart.series(QStringLiteral("Missing")), nullptr);
    ASSERT_EQ(chart.seriesList().size(), 2);
    EXPECT_EQ(chart.seriesList().at(0), first);
    EXPECT_EQ(first->chart(), &chart);
}

TEST(KvsChart, LeftRangeShowsTheFootOfEveryBarAndKeepsFixedEnds)
{
    TKvsChart chart(nullptr);
    auto *bars = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Bars"), &chart);
    bars->addXY(50.0, 30.0);
    bars->addXY(60.0, 80.0);
    // Automatic both ends: bars grow from 0, so 0 is the low end even though no bar is lower.
    EXPECT_EQ(chart.leftRange(), std::make_pair(0.0, 80.0));

    auto *line = new TKvsChartSeries(KvsSeriesKind::Line, QStringLiteral("Line"), &chart);
    line->addXY(0.0, -40.0);
    EXPECT_EQ(chart.leftRange(), std::make_pair(-40.0, 80.0));

    chart.leftAxis().setAutomaticMinimum(false);
    chart.leftAxis().setMinimum(-55.0);
    EXPECT_EQ(chart.leftRange(), std::make_pair(-55.0, 80.0));

    chart.bottomAxis().setMinMax(0.0, 100.0);
    EXPECT_EQ(chart.bottomRange(), std::make_pair(0.0, 100.0));
}

TEST(KvsChart, EmptyChartHasAUsableRange)
{
    TKvsChart chart(nullptr);
    EXPECT_EQ(chart.leftRange(), std::make_pair(0.0, 1.0));
    EXPECT_EQ(chart.bottomRange(), std::make_pair(0.0, 1.0));
}

// A chart with a red bar at one flow position and nothing else red.
void fillOneBar(TKvsChart &chart, double x)
{
    chart.setTitle(QStringLiteral("Duty Cycle: <b>Fan 1</b>"));
    chart.bottomAxis().setMinMax(0.0, 100.0);
    chart.bottomAxis().setIncrement(10.0);
    chart.bottomAxis().setPositionPercent(5.0, 95.0);
    auto *bars = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Bars"), &chart);
    bars->setColor(QColor(255, 0, 0));
    bars->setBarWidthPercent(50);
    bars->addXY(x, 10.0);
}

// Mean column of the pure red pixels of an image.
double redCentre(const QImage &image)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                sum += x;
                ++count;
            }
        }
    }
    return count == 0 ? -1.0 : sum / count;
}

TEST(KvsChart, BarsStandAtTheirFlowPositions)
{
    // Bars at 25 % and 75 % of a 0..100 axis: the second stands half the axis length further
    // right, and one at 50 % stands midway between them.
    const QSize size(600, 300);
    double centre[3] = {};
    const double positions[3] = {25.0, 50.0, 75.0};
    for (int i = 0; i < 3; ++i) {
        TKvsChart chart(nullptr);
        fillOneBar(chart, positions[i]);
        centre[i] = redCentre(chart.renderImage(size));
        ASSERT_GT(centre[i], 0.0) << positions[i];
    }
    EXPECT_NEAR(centre[1] - centre[0], centre[2] - centre[1], 1.5);
    EXPECT_GT(centre[2] - centre[0], 200.0); // half of an axis about 500 pixels long
}

// The square points of a line: the pixels of the line's colour that lie in a solid block, in
// runs of at least minimumRun pixels both across and down (the line itself, drawn one pixel wide
// and sloping, makes shorter runs). The extent of each, the image cut into as many equal columns
// as there are points, one point in each.
std::vector<QRect> pointBoxes(const QImage &image, const QColor &colour, int points, int minimumRun)
{
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.pixel(x, y) == colour.rgb();
    };
    const auto run = [&](int x, int y, int dx, int dy) {
        int length = 1;
        for (int i = 1; solid(x + i * dx, y + i * dy); ++i) {
            ++length;
        }
        for (int i = 1; solid(x - i * dx, y - i * dy); ++i) {
            ++length;
        }
        return length;
    };
    std::vector<QRect> boxes(static_cast<std::size_t>(points));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (solid(x, y) && run(x, y, 1, 0) >= minimumRun && run(x, y, 0, 1) >= minimumRun) {
                boxes.at(static_cast<std::size_t>(x * points / image.width())) |= QRect(x, y, 1, 1);
            }
        }
    }
    return boxes;
}

// The payback charts draw a line with square points from year 0 to the last year: the first and
// last points lie on the plot's sides, and when their values are the ends of the value axis, on
// its top and bottom too. Each point must show whole, as large as one in the middle.
TEST(KvsChart, PointsAtThePlotsEdgesAreWhole)
{
    struct EdgeCase
    {
        const char *name;
        double first;  // value at x = 0
        double middle; // at x = 1
        double last;   // at x = 2
        std::optional<double> fixedMinimum;
    };
    // 0 and 10 are ends of the automatic axis (steps of 1, 2 or 5); -7 and 13 fall between steps.
    // A payback chart that starts in debt fixes its minimum 10 % below the debt: 11 units below
    // a small debt where the savings reach 100,000 is a fraction of a pixel.
    const EdgeCase cases[] = {
        {"RisingFromAxisEndToAxisEnd", 0.0, 5.0, 10.0, std::nullopt},
        {"FallingFromAxisEndToAxisEnd", 10.0, 5.0, 0.0, std::nullopt},
        {"BetweenSteps", -7.0, 3.0, 13.0, std::nullopt},
        {"SmallDebtFixedMinimum", -100.0, 50000.0, 100000.0, -110.0},
    };
    const QColor inside(0, 160, 0);
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TKvsChart chart(nullptr);
        chart.setTitle(QStringLiteral("Simple Payback"));
        chart.bottomAxis().setMinMax(0.0, 2.0);
        chart.bottomAxis().setIncrement(1.0);
        if (c.fixedMinimum) {
            chart.leftAxis().setAutomaticMinimum(false);
            chart.leftAxis().setMinimum(*c.fixedMinimum);
        }
        auto *line = new TKvsChartSeries(KvsSeriesKind::Line, QStringLiteral("Line"), &chart);
        line->setColor(inside);
        line->setPenWidth(1);
        line->setPointSize(8);
        line->addXY(0.0, c.first);
        line->addXY(1.0, c.middle);
        line->addXY(2.0, c.last);
        const QImage image = chart.renderImage(QSize(600, 300));
        // A point of size 8 is a square of 17 pixels, its outline in another colour.
        const std::vector<QRect> boxes = pointBoxes(image, inside, 3, 6);
        const QRect &middle = boxes[1];
        ASSERT_GE(middle.width(), 14) << "the middle point shows";
        EXPECT_LE(middle.width(), 17) << "only the point";
        for (const std::size_t end : {0U, 2U}) {
            SCOPED_TRACE(end == 0 ? "first point" : "last point");
            // A point cut at a side or at the top or bottom is narrower or lower than a whole one.
            EXPECT_GE(boxes[end].width(), middle.width() - 1);
            EXPECT_GE(boxes[end].height(), middle.height() - 1);
        }
    }
}

TEST(KvsChart, RecordsItsDrawingAtTheGivenSize)
{
    TKvsChart chart(nullptr);
    fillOneBar(chart, 50.0);
    const QPicture picture = chart.recordPicture(QSize(640, 400));
    EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 640, 400));
    // Replayed, it is the chart's own drawing: the bar's red centre as in renderImage.
    QImage replayed(640, 400, QImage::Format_ARGB32_Premultiplied);
    replayed.fill(Qt::white);
    {
        QPainter painter(&replayed);
        painter.drawPicture(0, 0, picture);
    }
    EXPECT_GT(redCentre(replayed), 0.0);
    EXPECT_TRUE(chart.recordPicture(QSize()).isNull());
}

TEST(KvsChart, RendersAtTwiceTheResolution)
{
    TKvsChart chart(nullptr);
    fillOneBar(chart, 50.0);
    const QImage twice = chart.renderImage(QSize(320, 200), 2.0);
    EXPECT_EQ(twice.size(), QSize(640, 400));
    EXPECT_GT(redCentre(twice), 0.0);
}

// ---- Titles -------------------------------------------------------------------------------------

// The texts a chart names things by; each starts with words of its own, so that each is found
// apart from the others when they hold the same name.
struct ChartTexts
{
    QString title;
    QString subtitle;
    QString leftTitle;
    QString bottomTitle;
};

ChartTexts textsNaming(const QString &name)
{
    return {QStringLiteral("Annual Energy Usage: ") + name, QStringLiteral("Cumulative for ") + name,
            QStringLiteral("Power of ") + name, QStringLiteral("Flow of ") + name};
}

// A chart as the editor makes its comparison charts, with a legend, the texts given, and one red
// bar that fills the plot (the value axis ends at its top, the flow axis uses the whole plot).
void makeTitledChart(TKvsChart &chart, const ChartTexts &texts)
{
    chart.setTitle(texts.title);
    chart.setSubtitle(texts.subtitle);
    chart.leftAxis().setTitle(texts.leftTitle);
    chart.bottomAxis().setTitle(texts.bottomTitle);
    chart.setLegendVisible(true);
    chart.leftAxis().setMinMax(0.0, 10.0);
    chart.bottomAxis().setMinMax(0.0, 100.0);
    auto *bars = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Bars"), &chart);
    bars->setColor(QColor(255, 0, 0));
    bars->setBarWidthPercent(100);
    bars->addXY(50.0, 10.0);
    auto *drive = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Drive"), &chart);
    drive->setTitle(QStringLiteral("Variable Frequency Drive")); // in the legend only
    drive->setColor(QColor(21, 180, 255));
}

// The plot: where the red bar that fills it is drawn (its outline aside).
QRect plotOf(const TKvsChart &chart, const QSize &size)
{
    const QImage image = chart.renderImage(size);
    QRect plot;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                plot |= QRect(x, y, 1, 1);
            }
        }
    }
    return plot;
}

// How a chart's drawing reaches a device: painted on it (the screen, an image), or recorded and
// replayed on it at its resolution (a report's PDF at 1200 per inch, its pictures at 96).
struct Drawing
{
    const char *name;
    bool recorded;
    int dpi;
};

constexpr Drawing kDrawings[] = {
    {"Painted", false, 96}, {"Replayed", true, 96}, {"ReplayedAt1200", true, 1200}};

// The runs of text of chart drawn at size (px at 96 per inch) as drawing says, and the rectangle
// the chart takes on the device.
std::vector<DrawnTextRun> drawnRuns(const TKvsChart &chart, const QSize &size, const Drawing &drawing,
                                    QRectF *bounds)
{
    const double scale = drawing.dpi / 96.0;
    *bounds = QRectF(QPointF(0.0, 0.0), QSizeF(size) * scale);
    testsupport::DrawnTextRunDevice device(bounds->size().toSize(), drawing.dpi);
    QPainter painter(&device);
    if (drawing.recorded) {
        painter.drawPicture(0, 0, chart.recordPicture(size));
    } else {
        chart.paintChart(painter, *bounds);
    }
    painter.end();
    return device.runs();
}

// The rectangle runs take together.
QRectF unitedRect(const std::vector<DrawnTextRun> &runs)
{
    QRectF united;
    for (const DrawnTextRun &run : runs) {
        united |= run.rect;
    }
    return united;
}

// The sizes the charts are drawn at: the editor's smallest duty chart and its graph pages at
// their smallest, the report's chart pages and its one-page summary.
const QSize kChartSizes[] = {{260, 220}, {480, 320}, {726, 431}, {733, 287}};

class ChartTitles : public ::testing::TestWithParam<testsupport::UserNameCase>
{
};

// Every text that names something is drawn whole (no ellipsis, no letter missing), inside the
// chart, on the screen and in a recorded picture replayed on any device; the plot gives up the
// room the texts take, and keeps enough to be read.
TEST_P(ChartTitles, AreDrawnWholeInsideTheChartBesideThePlot)
{
    const ChartTexts texts = textsNaming(GetParam().text);
    const std::pair<const char *, QString> named[] = {{"title", texts.title},
                                                      {"subtitle", texts.subtitle},
                                                      {"left axis title", texts.leftTitle},
                                                      {"bottom axis title", texts.bottomTitle}};
    for (const QSize &size : kChartSizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        TKvsChart chart(nullptr);
        makeTitledChart(chart, texts);
        const QRect plot = plotOf(chart, size);
        ASSERT_FALSE(plot.isEmpty());
        // Long texts take their share of the chart and no more: a quarter of its height and
        // half its width stay the plot's.
        EXPECT_GE(plot.height(), size.height() / 4);
        EXPECT_GE(plot.width(), size.width() / 2);
        for (const Drawing &drawing : kDrawings) {
            SCOPED_TRACE(drawing.name);
            QRectF bounds;
            const std::vector<DrawnTextRun> runs = drawnRuns(chart, size, drawing, &bounds);
            const double scale = drawing.dpi / 96.0;
            const QRectF inside = bounds.adjusted(-0.5 * scale, -0.5 * scale, 0.5 * scale, 0.5 * scale);
            for (const auto &[what, text] : named) {
                SCOPED_TRACE(what);
                const std::vector<DrawnTextRun> spelled = testsupport::runsSpelling(runs, text);
                ASSERT_FALSE(spelled.empty()) << text.toStdString() << "\n"
                                              << testsupport::describeRuns(runs);
                for (const DrawnTextRun &run : spelled) {
                    EXPECT_TRUE(inside.contains(run.rect)) << testsupport::describeRuns({run});
                }
                if (drawing.recorded) {
                    continue;
                }
                const QRectF taken = unitedRect(spelled);
                if (texts.title == text || texts.subtitle == text) {
                    EXPECT_LE(taken.bottom(), plot.top());
                } else if (texts.leftTitle == text) {
                    EXPECT_LE(taken.right(), plot.left());
                } else {
                    EXPECT_GE(taken.top(), plot.bottom());
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ChartTitles, ::testing::ValuesIn(testsupport::userNameCases()),
                         [](const ::testing::TestParamInfo<testsupport::UserNameCase> &info) {
                             return std::string(info.param.name);
                         });

// A title too long for its line takes further lines at its own size, the plot moving down; only
// a title that would take more than its share of the chart (three tenths of its height) is drawn
// smaller, at a size that fits it there.
TEST(KvsChart, ATitleWrapsAtItsOwnSizeAndShrinksOnlyPastItsShare)
{
    const QSize size(726, 431);
    const auto layoutOf = [&size](const QString &name, QRect *plot) {
        TKvsChart chart(nullptr);
        makeTitledChart(chart, {QStringLiteral("Annual Energy Usage: ") + name, {}, {}, {}});
        *plot = plotOf(chart, size);
        QRectF bounds;
        return testsupport::runsSpelling(drawnRuns(chart, size, kDrawings[0], &bounds),
                                         QStringLiteral("Annual Energy Usage: ") + name);
    };
    const auto rowsOf = [](const std::vector<DrawnTextRun> &runs) {
        QList<double> tops;
        for (const DrawnTextRun &run : runs) {
            if (!tops.contains(run.rect.top())) {
                tops.append(run.rect.top());
            }
        }
        return tops.size();
    };
    QRect shortPlot;
    const std::vector<DrawnTextRun> oneLine = layoutOf(QStringLiteral("Fan 1"), &shortPlot);
    ASSERT_EQ(oneLine.size(), 1U);
    const double lineHeight = oneLine.front().rect.height();

    // About 140 characters of a bold 10 pt font are two lines of a 700 pixel wide chart.
    QRect wrappedPlot;
    const std::vector<DrawnTextRun> wrapped =
        layoutOf(testsupport::repeatedTo(QStringLiteral("Primary Clarifier Return "), 120), &wrappedPlot);
    ASSERT_GE(wrapped.size(), 2U);
    for (const DrawnTextRun &run : wrapped) {
        EXPECT_DOUBLE_EQ(run.rect.height(), lineHeight) << "at the title's own size";
    }
    EXPECT_GE(wrappedPlot.top() - shortPlot.top(), (rowsOf(wrapped) - 1) * lineHeight - 1.0);

    // 1,024 characters at that size would take about 13 lines, 200 pixels; its share is 129.
    QRect shrunkPlot;
    const std::vector<DrawnTextRun> shrunk =
        layoutOf(testsupport::repeatedTo(QStringLiteral("Primary Clarifier Return "), 1024), &shrunkPlot);
    ASSERT_FALSE(shrunk.empty());
    EXPECT_LT(shrunk.front().rect.height(), lineHeight);
    EXPECT_GT(shrunk.front().rect.height(), lineHeight / 2.0) << "no smaller than it needs";
    EXPECT_LE(unitedRect(shrunk).height(), size.height() * 0.3 + 1.0);
}

} // namespace
