#pragma once

// A small chart of our own, shared by the system editor's result pages and the report's
// pictures: bar series that stand at their X positions (a duty point's flow percent), line
// series over years, a title of one or more lines, a subtitle, a left and a bottom axis and an
// optional legend. Every text is drawn as plain text; the titles, which carry the user's names,
// are drawn whole however long (wrapped, and past their share of the chart smaller). The same
// painting routine draws on the screen, into a QImage and into a recorded QPicture, so a report
// shows what the editor shows.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QImage;
class QPicture;
class QPainter;
class QRectF;
class TKvsChart;

enum class KvsSeriesKind { Bar, Line, FastLine };

// Formats a value as a chart's value format does: "#,##0" (grouped, no decimals), "#,##0.0" (one
// decimal), "###,###,##0.0", "$ #,##0" (literal text before or after the digits). Grouping and
// the decimal separator are the user's locale form of FloatToText.
[[nodiscard]] QString FormatChartValue(const QString &format, double value);

// One series of a chart; its objectName is its name on the form ("DutySeries2").
class TKvsChartSeries final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKvsChartSeries)

public:
    // The chart becomes the parent and draws the series in the order they were made.
    TKvsChartSeries(KvsSeriesKind kind, const QString &name, TKvsChart *chart);

    [[nodiscard]] KvsSeriesKind kind() const { return m_kind; }
    [[nodiscard]] TKvsChart *chart() const;

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] int penWidth() const { return m_penWidth; } // lines, pixels
    void setPenWidth(int width);
    [[nodiscard]] int pointSize() const { return m_pointSize; } // square points of a line, pixels; 0 none
    void setPointSize(int size);
    [[nodiscard]] bool marksVisible() const { return m_marksVisible; }
    void setMarksVisible(bool visible);
    [[nodiscard]] QString valueFormat() const { return m_valueFormat; }
    void setValueFormat(const QString &format);
    [[nodiscard]] bool roundedBars() const { return m_roundedBars; }
    void setRoundedBars(bool rounded);
    // Bars: the share of the room per point that a bar takes, in percent.
    [[nodiscard]] int barWidthPercent() const { return m_barWidthPercent; }
    void setBarWidthPercent(int percent);

    void clear();
    void addXY(double x, double y);
    [[nodiscard]] const QList<QPointF> &points() const { return m_points; }

private:
    void changed();

    KvsSeriesKind m_kind;
    QString m_title;
    QColor m_color = Qt::blue;
    int m_penWidth = 1;
    int m_pointSize = 0;
    bool m_marksVisible = false;
    QString m_valueFormat = QStringLiteral("#,##0");
    bool m_roundedBars = false;
    int m_barWidthPercent = 70;
    QList<QPointF> m_points;
};

// One axis. A fixed end keeps its value; an automatic end follows the data. The increment is the
// smallest step between two labels: the chart widens it until the labels do not crowd.
class TKvsChartAxis
{
public:
    explicit TKvsChartAxis(TKvsChart *chart) : m_chart(chart) {}

    [[nodiscard]] bool automaticMinimum() const { return m_automaticMinimum; }
    [[nodiscard]] bool automaticMaximum() const { return m_automaticMaximum; }
    [[nodiscard]] bool automatic() const { return m_automaticMinimum && m_automaticMaximum; }
    void setAutomatic(bool automatic);
    void setAutomaticMinimum(bool automatic);
    void setAutomaticMaximum(bool automatic);
    [[nodiscard]] double minimum() const { return m_minimum; }
    [[nodiscard]] double maximum() const { return m_maximum; }
    void setMinimum(double value);
    void setMaximum(double value);
    // Both ends fixed.
    void setMinMax(double minimum, double maximum);
    [[nodiscard]] double increment() const { return m_increment; }
    void setIncrement(double increment);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString valueFormat() const { return m_valueFormat; }
    void setValueFormat(const QString &format);
    // The part of the plot's length that the axis uses, in percent (a bar axis 5..95 leaves room
    // for the bars at 0 % and 100 %).
    [[nodiscard]] double startPercent() const { return m_startPercent; }
    [[nodiscard]] double endPercent() const { return m_endPercent; }
    void setPositionPercent(double start, double end);

private:
    void changed();

    TKvsChart *m_chart;
    bool m_automaticMinimum = true;
    bool m_automaticMaximum = true;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_increment = 0.0;
    QString m_title;
    QString m_valueFormat = QStringLiteral("#,##0");
    double m_startPercent = 0.0;
    double m_endPercent = 100.0;
};

class TKvsChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKvsChart)

public:
    explicit TKvsChart(QWidget *parent);
    ~TKvsChart() override;

    // The title's lines; setTitle replaces them all with one line.
    [[nodiscard]] const QStringList &titleLines() const { return m_titleLines; }
    void setTitle(const QString &title);
    void setTitleLines(const QStringList &lines);
    [[nodiscard]] QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    [[nodiscard]] bool legendVisible() const { return m_legendVisible; }
    void setLegendVisible(bool visible);

    [[nodiscard]] TKvsChartAxis &leftAxis() { return m_leftAxis; }
    [[nodiscard]] const TKvsChartAxis &leftAxis() const { return m_leftAxis; }
    [[nodiscard]] TKvsChartAxis &bottomAxis() { return m_bottomAxis; }
    [[nodiscard]] const TKvsChartAxis &bottomAxis() const { return m_bottomAxis; }

    // The series in drawing order; series(name) is nullptr when the chart has none of that name.
    [[nodiscard]] QList<TKvsChartSeries *> seriesList() const;
    [[nodiscard]] TKvsChartSeries *series(const QString &name) const;

    // The range an axis shows now: fixed ends as set, automatic ends from the data.
    [[nodiscard]] std::pair<double, double> leftRange() const;
    [[nodiscard]] std::pair<double, double> bottomRange() const;

    // Draws the whole chart into rect (white background).
    void paintChart(QPainter &painter, const QRectF &rect) const;
    // The chart as a picture of the given size in pixels.
    [[nodiscard]] QImage renderImage(const QSize &size, qreal devicePixelRatio = 1.0) const;
    // The chart's drawing recorded at the given size in pixels (vectors, text as text), with that
    // size as its bounding rectangle, for a painter to replay later without the chart.
    [[nodiscard]] QPicture recordPicture(const QSize &size) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // Asked by series and axes when something they draw changed.
    void chartChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_titleLines;
    QString m_subtitle;
    bool m_legendVisible = false;
    TKvsChartAxis m_leftAxis;
    TKvsChartAxis m_bottomAxis;
};
