#include "KvsChart.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsShared.h"

namespace {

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

} // namespace
