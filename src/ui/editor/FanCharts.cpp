// The chart places of the system editor: each chart with its series as designed (names,
// colours, axes), the value marks switched by the "Show values" lists and the year axis of the
// payback charts. The result display fills the series.

#include "Fan.h"

#include <QComboBox>

#include "KvsChart.h"
#include "KvsNamedChild.h"

namespace {

const QColor kDriveColour(21, 180, 255);

// A bottom axis over the flow percents: bars at 0 % and 100 % keep room beside them.
void flowAxis(TKvsChart *chart, double maximum = 100.0)
{
    chart->bottomAxis().setMinMax(0.0, maximum);
    chart->bottomAxis().setIncrement(10.0);
    chart->bottomAxis().setPositionPercent(5.0, 95.0);
}

// Pins the left axis at 0 and lets its top follow the data. Callers choose the number format and
// the tick step. The duty charts pass a step of 0.
void zeroBasedLeftAxis(TKvsChart *chart, const QString &format, double increment)
{
    TKvsChartAxis &left = chart->leftAxis();
    left.setAutomaticMinimum(false);
    left.setMinimum(0.0);
    left.setAutomaticMaximum(true);
    left.setValueFormat(format);
    left.setIncrement(increment);
}

// Builds one named bar series on the chart. The name is the key that Series() and the result
// display use to find it later, so a renamed series would no longer be filled.
TKvsChartSeries *bars(TKvsChart *chart, const char *name, const QColor &colour, const QString &title = {})
{
    auto *series = new TKvsChartSeries(KvsSeriesKind::Bar, QString::fromLatin1(name), chart);
    series->setColor(colour);
    series->setTitle(title);
    series->setMarksVisible(false); // the "Show values" lists switch the marks
    return series;
}

// Builds a blue savings line and a red zero line under the names given, and hides the legend. The
// bottom axis starts at 0 to 5 years, and setYearAxis later changes its maximum.
void paybackChart(TKvsChart *chart, const char *lineName, const char *nullName, double increment)
{
    auto *line = new TKvsChartSeries(KvsSeriesKind::Line, QString::fromLatin1(lineName), chart);
    line->setTitle(QStringLiteral("Savings"));
    line->setColor(Qt::blue);
    line->setPenWidth(5);
    line->setPointSize(2);
    auto *zero = new TKvsChartSeries(KvsSeriesKind::FastLine, QString::fromLatin1(nullName), chart);
    zero->setColor(Qt::red);
    zero->setPenWidth(2);
    chart->setLegendVisible(false);
    chart->bottomAxis().setMinMax(0.0, 5.0);
    chart->bottomAxis().setIncrement(1.0);
    chart->bottomAxis().setTitle(QStringLiteral("Years"));
    chart->leftAxis().setValueFormat(QStringLiteral("#,###,###0"));
    // A step of 0 keeps the left axis's own increment. PaybackChart1 passes 0, and PaybackChart2
    // passes 50.
    if (increment > 0.0) {
        chart->leftAxis().setIncrement(increment);
    }
}

} // namespace

void TFanForm::buildCharts()
{
    const auto chart = [this](const char *name) { return findNamedChild<TKvsChart>(this, QString::fromLatin1(name)); };

    // Each chart is looked up by object name, and one the form lacks is skipped without notice.
    // Every series gets its name here, and Series() later finds it by that name.
    if (TKvsChart *duty = chart("DutyChart3")) {
        TKvsChartSeries *series = bars(duty, "DutySeries2", kDriveColour);
        series->setValueFormat(QStringLiteral("#,##0"));
        series->setRoundedBars(true);
        flowAxis(duty);
        zeroBasedLeftAxis(duty, QStringLiteral("#,##0"), 0.0);
        duty->leftAxis().setTitle(QStringLiteral("Time (%)"));
    }
    if (TKvsChart *payback = chart("PaybackChart1")) {
        paybackChart(payback, "PaybackChart", "PaybackNull", 0.0);
    }
    // Builds a two-bar comparison: a red series for the comparison case, then the drive series in
    // kDriveColour under the drive legend title. Both use the flow axis and a zero-based left axis
    // with a step of 0.1.
    const auto comparison = [&](const char *name, const char *compare, const char *drive,
                                const char *format) {
        if (TKvsChart *c = chart(name)) {
            bars(c, compare, Qt::red);
            bars(c, drive, kDriveColour, QStringLiteral("Variable Frequency Drive"));
            flowAxis(c);
            zeroBasedLeftAxis(c, QString::fromLatin1(format), 0.1);
        }
    };
    comparison("PowerChart1", "PowerRequired_Compare", "PowerRequired_Drive", "#,##0.0");
    comparison("PowerChart2", "PowerRequired_Anu_Compare", "PowerRequired_Anu_Drive", "###,###,##0.0");
    if (TKvsChart *savings = chart("SaveChart")) {
        bars(savings, "SavingsChart", QColor(0, 255, 0), QStringLiteral("Savings "));
        flowAxis(savings);
        zeroBasedLeftAxis(savings, QStringLiteral("###,###,##0.0"), 0.1);
    }
    comparison("Co2Chart", "Co2_Required_Anu_Compare", "Co2_Required_Anu_Drive", "###,###,##0.0");
    if (TKvsChart *payback = chart("PaybackChart2")) {
        paybackChart(payback, "PaybackChart2Total", "PaybackNull2", 50.0);
    }
    // These two duty charts differ only in their names and in the flow axis maximum (100 for
    // DutyChart, 105 for chtDutyCycle).
    for (const auto &[name, seriesName, maximum] :
         {std::tuple{"DutyChart", "DutySeries1", 100.0}, std::tuple{"chtDutyCycle", "brsDutyCycle", 105.0}}) {
        if (TKvsChart *duty = chart(name)) {
            bars(duty, seriesName, kDriveColour);
            flowAxis(duty, maximum);
            zeroBasedLeftAxis(duty, QStringLiteral("#,##0"), 0.0);
            duty->leftAxis().setTitle(QStringLiteral("Time (%)"));
        }
    }
}

TKvsChartSeries *TFanForm::Series(const QString &name) const
{
    // An empty name returns nullptr without searching the children.
    return name.isEmpty() ? nullptr : findNamedChild<TKvsChartSeries>(this, name);
}

TKvsChart *TFanForm::Chart(const QString &name) const
{
    return name.isEmpty() ? nullptr : findNamedChild<TKvsChart>(this, name);
}

void TFanForm::ToggleSeriesMarks(QObject *Combo, TKvsChartSeries *Series)
{
    const auto *combo = qobject_cast<QComboBox *>(Combo);
    if (combo == nullptr || Series == nullptr) {
        return;
    }
    // Only combo index 1 shows the marks; any other index, including 0, hides them.
    Series->setMarksVisible(combo->currentIndex() == 1);
}

void TFanForm::ToggleSeriesPairMarks(QObject *Combo, TKvsChartSeries *First, TKvsChartSeries *Second)
{
    const auto *combo = qobject_cast<QComboBox *>(Combo);
    if (combo == nullptr || First == nullptr || Second == nullptr) {
        return;
    }
    // Index 1 shows only First's marks and index 2 only Second's; any other index hides both. For
    // example, index 2 hides First and shows Second.
    First->setMarksVisible(combo->currentIndex() == 1);
    Second->setMarksVisible(combo->currentIndex() == 2);
}

void TFanForm::setYearAxis(const QString &chartName, int index)
{
    TKvsChart *chart = Chart(chartName);
    if (chart != nullptr && index >= 0) {
        // The axis maximum is index + 1. Index 0 gives 1 year, and index 4 gives 5, the range
        // buildCharts sets. A negative index or a missing chart leaves the axis unchanged.
        chart->bottomAxis().setMaximum(index + 1);
    }
}
