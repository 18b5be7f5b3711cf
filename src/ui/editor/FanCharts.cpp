// The chart places of the system editor: each chart with its series as designed (names,
// colours, titles), the value marks switched by the "Show values" lists and the year axis of the
// payback charts. The result display fills the series.

#include "Fan.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace {

const QColor kDriveColour(21, 180, 255);

struct BarDesign
{
    const char *name;
    QColor colour;
    const char *title;
};

} // namespace

void TFanForm::buildCharts()
{
    const auto chartOf = [this](const char *viewName) -> QChart * {
        auto *view = findChild<QChartView *>(QString::fromLatin1(viewName));
        if (view == nullptr) {
            return nullptr;
        }
        auto *chart = new QChart();
        chart->setObjectName(QString::fromLatin1(viewName));
        chart->legend()->setVisible(false);
        chart->setBackgroundRoundness(0);
        view->setChart(chart);
        view->setRenderHint(QPainter::Antialiasing);
        return chart;
    };
    const auto bars = [this](QChart *chart, std::initializer_list<BarDesign> designs) {
        if (chart == nullptr) {
            return;
        }
        for (const BarDesign &design : designs) {
            auto *series = new QBarSeries(chart);
            series->setObjectName(QString::fromLatin1(design.name));
            series->setName(QString::fromLatin1(design.title));
            series->setLabelsVisible(false); // the "Show values" lists switch the marks
            auto *set = new QBarSet(QString::fromLatin1(design.title), series);
            set->setColor(design.colour);
            series->append(set);
            chart->addSeries(series);
            m_series[series->objectName()] = series;
        }
        chart->createDefaultAxes();
    };
    const auto payback = [this](QChart *chart, const char *lineName, const char *nullName) {
        if (chart == nullptr) {
            return;
        }
        auto *line = new QLineSeries(chart);
        line->setObjectName(QString::fromLatin1(lineName));
        line->setName(QStringLiteral("Savings"));
        QPen pen(QColor(Qt::blue));
        pen.setWidth(5);
        line->setPen(pen);
        line->setPointsVisible(true);
        line->setMarkerSize(2);
        auto *zero = new QLineSeries(chart);
        zero->setObjectName(QString::fromLatin1(nullName));
        QPen nullPen(QColor(Qt::red));
        nullPen.setWidth(2);
        zero->setPen(nullPen);
        chart->addSeries(line);
        chart->addSeries(zero);
        auto *years = new QValueAxis(chart);
        years->setRange(0, 5);
        years->setTitleText(QStringLiteral("Years"));
        years->setLabelFormat(QStringLiteral("%d"));
        auto *values = new QValueAxis(chart);
        chart->addAxis(years, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        for (QLineSeries *s : {line, zero}) {
            s->attachAxis(years);
            s->attachAxis(values);
            m_series[s->objectName()] = s;
        }
    };

    bars(chartOf("DutyChart3"), {{"DutySeries2", kDriveColour, ""}});
    payback(chartOf("PaybackChart1"), "PaybackChart", "PaybackNull");
    bars(chartOf("PowerChart1"), {{"PowerRequired_Compare", QColor(Qt::red), ""},
                                  {"PowerRequired_Drive", kDriveColour, "Variable Frequency Drive"}});
    bars(chartOf("PowerChart2"), {{"PowerRequired_Anu_Compare", QColor(Qt::red), ""},
                                  {"PowerRequired_Anu_Drive", kDriveColour, "Variable Frequency Drive"}});
    bars(chartOf("SaveChart"), {{"SavingsChart", QColor(0, 255, 0), "Savings "}});
    bars(chartOf("Co2Chart"), {{"Co2_Required_Anu_Compare", QColor(Qt::red), ""},
                               {"Co2_Required_Anu_Drive", kDriveColour, "Variable Frequency Drive"}});
    payback(chartOf("PaybackChart2"), "PaybackChart2Total", "PaybackNull2");
    bars(chartOf("DutyChart"), {{"DutySeries1", kDriveColour, ""}});
    bars(chartOf("chtDutyCycle"), {{"brsDutyCycle", kDriveColour, ""}});
}

QAbstractSeries *TFanForm::Series(const QString &name) const
{
    const auto found = m_series.find(name);
    return found != m_series.end() ? found->second.data() : nullptr;
}

QChart *TFanForm::Chart(const QString &viewName) const
{
    const auto *view = findChild<QChartView *>(viewName);
    return view != nullptr ? view->chart() : nullptr;
}

namespace {

void setMarksVisible(QAbstractSeries *series, bool visible)
{
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
        bars->setLabelsVisible(visible);
    } else if (auto *xy = qobject_cast<QXYSeries *>(series)) {
        xy->setPointLabelsVisible(visible);
    }
}

} // namespace

void TFanForm::ToggleSeriesMarks(QObject *Combo, QAbstractSeries *Series)
{
    const auto *combo = qobject_cast<QComboBox *>(Combo);
    if (combo == nullptr || Series == nullptr) {
        return;
    }
    setMarksVisible(Series, combo->currentIndex() == 1);
}

void TFanForm::ToggleSeriesPairMarks(QObject *Combo, QAbstractSeries *First, QAbstractSeries *Second)
{
    const auto *combo = qobject_cast<QComboBox *>(Combo);
    if (combo == nullptr || First == nullptr || Second == nullptr) {
        return;
    }
    setMarksVisible(First, combo->currentIndex() == 1);
    setMarksVisible(Second, combo->currentIndex() == 2);
}

void TFanForm::setYearAxis(const QString &chartName, int index)
{
    QChart *chart = Chart(chartName);
    if (chart == nullptr || index < 0) {
        return;
    }
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
        if (auto *years = qobject_cast<QValueAxis *>(axis)) {
            years->setMax(index + 1);
        }
    }
}
