// The charts of a report exported as RTF and HTML, from a project opened as the user opens it: each
// picture keeps every colour its chart draws, and its texts' smoothed edges in shades of their own.

#include <array>
#include <cmath>

#include <QXmlStreamReader>

#include "DrawnTextRuns.h"
#include "FixtureProjects.h"
#include "KvsChart.h"
#include "ReportOutputUi.h"
#include "ReportTestSupport.h"
#include "paths/PathsFixture.h"

namespace {

using pathstest::ProgramTest;

// Keeps each report that the preview would show.
// The PNG of the HTML's picture named name on page number (1-based).
QImage htmlPicture(const QByteArray &html, int number, const QString &name)
{
    QXmlStreamReader xml(html);
    bool onPage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == u"div" && xml.attributes().value(QStringLiteral("class")) == u"page") {
            onPage = xml.attributes().value(QStringLiteral("id")) == QStringLiteral("page%1").arg(number);
        } else if (onPage && xml.name() == u"img" && xml.attributes().value(QStringLiteral("alt")) == name) {
            const QString source = xml.attributes().value(QStringLiteral("src")).toString();
            return QImage::fromData(QByteArray::fromBase64(source.section(u',', 1).toLatin1()), "PNG");
        }
    }
    return {};
}

// The fixture's full report exported as RTF and HTML from step 5, as the user does it, and its
// twelfth page's CO2 chart of the chilled water pump as the page draws it and as each file holds it.
class ExportedCharts : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        KeptPreviews kept;
        ReportOutputUi *previous = setReportOutputUi(&kept);
        const QString rtf = path(QStringLiteral("report.rtf"));
        const QString html = path(QStringLiteral("report.html"));
        inEditor([&] {
            goToStep(5);
            QTest::mouseClick(child<QWidget>("Url"), Qt::LeftButton); // the preview
            const std::pair<int, QString> exports[] = {{1, rtf}, {2, html}};
            for (const auto &[format, file] : exports) {
                chooseByKeys(child<QComboBox>("ExportSelection"), format);
                services->fileAnswers.push_back(file);
                QTest::mouseClick(child<QWidget>("Link2"), Qt::LeftButton);
            }
            for (const TKvsChartSeries *series : child<TKvsChart>("Co2Chart")->seriesList()) {
                legendColours << series->color();
            }
            QTest::keyClick(FanForm, Qt::Key_Escape);
        });
        // The pump's flow control is none its list offers: its present system draws no bars.
        services->expectMessage(uitest::kThreeSystemsNotice, KvsMessageAnswer::Ok);
        openWithKeys(uitest::kThreeSystemsProject);
        setReportOutputUi(previous);
        ASSERT_EQ(kept.previews.size(), 1U);
        const ReportPreparedReport &report = kept.previews.front();
        ASSERT_EQ(report.pages.size(), 12U);

        for (const ReportDrawItem &item : report.pages[11].items) {
            if (item.picture != nullptr &&
                pictureDrawsText(item.picture->picture(),
                                 QStringLiteral("CO2 Emissions: Chilled Water Pump"))) {
                chart = item;
            }
        }
        ASSERT_NE(chart.picture, nullptr);
        size = QSize(qRound(chart.rect.width()), qRound(chart.rect.height()));
        direct = drawnDirectly(chart, size);

        QImage inRtf;
        QFile rtfFile(rtf);
        ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
        const RtfDocument doc = readStrictRtf(rtfFile.readAll());
        ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
        for (const RtfPictureAt &picture : doc.pictures) {
            if (picture.page == 11 && picture.rect.toRect() == chart.rect.toRect()) {
                inRtf = QImage::fromData(picture.png, "PNG");
            }
        }
        QFile htmlFile(html);
        ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
        const QImage inHtml = htmlPicture(htmlFile.readAll(), 12, chart.objectName);
        pictures = {{"rtf", inRtf.convertToFormat(QImage::Format_RGB32)},
                    {"html", inHtml.convertToFormat(QImage::Format_RGB32)}};
        for (const auto &[format, picture] : pictures) {
            ASSERT_EQ(picture.size(), size) << format;
        }
    }

    ReportDrawItem chart;
    QSize size;
    QImage direct;                                         // the chart drawn straight onto white
    std::vector<std::pair<const char *, QImage>> pictures; // the chart's PNG in each file
    QList<QColor> legendColours;
};

// The chart's "Pump System" series is zero at every point. That series draws no bar, so its colour
// shows in its legend's box alone, a few pixels among the many shades of the chart's smoothed edges.
// In the RTF and in the HTML both legend boxes keep their series' colours, as the chart draws them.
TEST_F(ExportedCharts, KeepTheColourOfASeriesWithoutBars)
{
    ASSERT_EQ(legendColours.size(), 2) << "Pump System and Variable Frequency Drive";
    for (const auto &[format, picture] : pictures) {
        SCOPED_TRACE(format);
        EXPECT_EQ(lostColours(direct, picture, legendColours).join(u'\n').toStdString(), "");
    }
}

// How far colour lies from the shades between black and shade (channels 0 to 255): from the line
// through both, or from black itself when shade is black.
double offTheShadesOf(QRgb colour, QRgb shade)
{
    const std::array<double, 3> c{double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
    const std::array<double, 3> s{double(qRed(shade)), double(qGreen(shade)), double(qBlue(shade))};
    const double length = std::hypot(s[0], s[1], s[2]);
    const double along = length > 0.0 ? (c[0] * s[0] + c[1] * s[1] + c[2] * s[2]) / length : 0.0;
    double off = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double d = c[i] - (length > 0.0 ? along * s[i] / length : 0.0);
        off += d * d;
    }
    return std::sqrt(off);
}

// The chart's texts are black; their smoothed edges blend black into what lies below them (the
// paper, mostly). In the RTF and in the HTML every pixel of a text keeps to the shades between
// black and the colour the chart drawn directly shows there: a text stays grey on white, however
// few colours the picture keeps, and takes no tint of the series' colours.
TEST_F(ExportedCharts, DrawTheirBlackTextsInShadesOfBlackOnly)
{
    testsupport::DrawnTextRunDevice texts(size, QImage(1, 1, QImage::Format_RGB32).logicalDpiX());
    {
        QPainter painter(&texts);
        (void)paintReportPicture(painter, chart, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    ASSERT_GT(texts.runs().size(), 5U) << "the title, the legend and the axes' labels";
    // A shade of whole channel values lies a little off the line of a background that is not grey.
    constexpr double kTolerance = 6.0;
    for (const auto &[format, picture] : pictures) {
        SCOPED_TRACE(format);
        int pixels = 0;
        int tinted = 0;
        QString first;
        double farthest = 0.0;
        for (const testsupport::DrawnTextRun &run : texts.runs()) {
            const QRect area = run.rect.toAlignedRect().intersected(QRect(QPoint(0, 0), size));
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    ++pixels;
                    const double off = offTheShadesOf(picture.pixel(x, y), direct.pixel(x, y));
                    farthest = std::max(farthest, off);
                    if (off > kTolerance && tinted++ == 0) {
                        first = QStringLiteral("at %1, %2 in \"%3\": %4 where the chart shows %5")
                                    .arg(x)
                                    .arg(y)
                                    .arg(run.text, QColor(picture.pixel(x, y)).name(),
                                         QColor(direct.pixel(x, y)).name());
                    }
                }
            }
        }
        EXPECT_GT(pixels, 1000);
        EXPECT_EQ(tinted, 0) << tinted << " of " << pixels << " pixels of texts tinted, first "
                             << first.toStdString() << ", the farthest " << farthest << " off";
    }
}

} // namespace
