#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "DrawnTextRuns.h"
#include "EnergyReport.h"
#include "FanReport.h"
#include "KvsChart.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsEnergyUiHelper.h"
#include "LayoutCheck.h"
#include "PrintCases.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"
#include "ReportTestSupport.h"
#include "UserNames.h"
#include "editor/EditorFixture.h"

namespace {

class RecordingUi;

// Calls the test's look at each step of a run's progress.
class LookingProgress final : public ReportProgressUi
{
public:
    explicit LookingProgress(std::function<void(const QString &)> look) : m_look(std::move(look)) {}
    bool advance(const QString &text, int, int) override
    {
        if (m_look) {
            m_look(text);
        }
        return true;
    }

private:
    std::function<void(const QString &)> m_look;
};

class RecordingUi final : public ReportOutputUi
{
public:
    std::function<void(const QString &)> lookAtStep;
    std::vector<ReportPreparedReport> previews;
    QStringList lockedDuringPreview; // controls that were disabled while the preview showed
    TFanForm *form = nullptr;
    int printerSetups = 0;
    QPageSize::PageSizeId offeredPaper = QPageSize::Custom; // by the last printer set-up
    QString printTo;
    bool setupLeavesTheFile = false; // the set-up is confirmed and the printer's file left as it was

    bool askPrinter(QPrinter &printer, QWidget *) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
    bool askPrinterSetup(QPrinter &printer, QWidget *) override
    {
        ++printerSetups;
        offeredPaper = printer.pageLayout().pageSize().id();
        if (setupLeavesTheFile) {
            return true;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return !printTo.isEmpty();
    }
    std::unique_ptr<ReportProgressUi> startProgress(QWidget *) override
    {
        return std::make_unique<LookingProgress>(lookAtStep);
    }
    void showPreview(const ReportPreparedReport &report, QWidget *) override
    {
        previews.push_back(report);
        for (const char *name : {"PageControl1", "Link1", "Link2", "Link3", "Url"}) {
            auto *widget = form->findChild<QWidget *>(QString::fromLatin1(name));
            if (widget != nullptr && !widget->isEnabled()) {
                lockedDuringPreview << QString::fromLatin1(name);
            }
        }
    }
};

class FanReport : public testsupport::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(m_temp.isValid());
        TempFolder = m_temp.path();
        m_ui.form = &form();
        m_previous = setReportOutputUi(&m_ui);
    }
    void TearDown() override
    {
        setReportOutputUi(m_previous);
        EditorTest::TearDown();
    }

    // Systems 1..count with their default inputs; system i runs i x 4 hours a day.
    void makeProject(int count)
    {
        ProjectActive = true;
        ProjectType = count > 1 ? 1 : 0;
        SystemCount = count;
        for (int i = 1; i <= count; ++i) {
            TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
            ResetSystem(system);
            system->SetHours_PerDay(static_cast<uint16_t>(4 * i));
            system->SetDays_PerWeek(7);
            system->SetWeeks_PerYear(52);
            system->SetApplication_Description(QStringLiteral("System %1").arg(i));
        }
    }

    // What the editor shows for system s, as the report must print it.
    QString editorText(int s, const char *label)
    {
        form().Transfer_Record_To_System(s);
        form().Set_Fields(2);
        form().Calculate_Single_System(s, 0);
        auto *widget = form().findChild<QLabel *>(QString::fromLatin1(label));
        return widget == nullptr ? QStringLiteral("<missing %1>").arg(QString::fromLatin1(label))
                                 : widget->text();
    }

    QTemporaryDir m_temp;
    RecordingUi m_ui;
    ReportOutputUi *m_previous = nullptr;
};

TEST_F(FanReport, PreviewOfThreeSystemsPrintsEachSystemsOwnLabels)
{
    makeProject(3);
    form().PreviewReport();
    ASSERT_EQ(m_ui.previews.size(), 1U);
    const ReportPreparedReport &report = m_ui.previews[0];
    // Full report with both sections and six charts: Page2..Page5 per system.
    ASSERT_EQ(report.pages.size(), 12U);
    EXPECT_TRUE(m_ui.lockedDuringPreview.contains(QStringLiteral("PageControl1")));
    EXPECT_TRUE(m_ui.lockedDuringPreview.contains(QStringLiteral("Link2")));
    EXPECT_TRUE(form().findChild<QWidget *>(QStringLiteral("PageControl1"))->isEnabled()) << "unlocked after";

    struct Field
    {
        const char *object;
        const char *label;
    };
    const Field fields[] = {
        {"System_ID01", "SystemIdLabel"}, {"System_ID02", "SystemType"}, {"fmvTotlHour", nullptr}};
    for (int r = 0; r < 3; ++r) {
        const int s = SystemOrder[static_cast<std::size_t>(r)];
        SCOPED_TRACE(s);
        const ReportPreparedPage &page = report.pages[static_cast<std::size_t>(r * 4)];
        ASSERT_EQ(page.name, QStringLiteral("Page2"));
        EXPECT_EQ(page.find(QStringLiteral("System_ID01"))->text, QStringLiteral("System %1").arg(s));
        for (const Field &f : fields) {
            if (f.label == nullptr) {
                continue;
            }
            const ReportDrawItem *item = page.find(QString::fromLatin1(f.object));
            ASSERT_NE(item, nullptr) << f.object;
            EXPECT_EQ(item->text, editorText(s, f.label)) << f.object;
            EXPECT_NE(item->text, QStringLiteral("N/A")) << "the system was calculated";
        }
        // 4 x s hours a day, 7 days, 52 weeks.
        EXPECT_EQ(page.find(QStringLiteral("fmvTotlHour"))->text.toStdString(),
                  (QLocale().toString(4 * s * 7 * 52) + QStringLiteral(" Hours/Year")).toStdString());
        const ReportDrawItem *picture =
            report.pages[static_cast<std::size_t>(r * 4 + 1)].find(QStringLiteral("ENERGY_PICTURE1"));
        ASSERT_NE(picture, nullptr) << "the payback chart";
        EXPECT_NE(picture->picture, nullptr) << "drawn, not read back from a file";
        EXPECT_TRUE(picture->pictureData.isEmpty()) << "no picture bytes beside the drawing";
    }
}

// Names with the characters of markup (the default name "<No Name>: 003" among them) keep every
// chart of their pages, and a project name with them keeps the summary chart.
TEST_F(FanReport, NamesWithMarkupCharactersKeepEveryChart)
{
    makeProject(3);
    const QString names[] = {QStringLiteral("<No Name>: 003"), QStringLiteral("Fan & Pump <B>"),
                             QStringLiteral("Plain name")};
    for (int s = 1; s <= 3; ++s) {
        ProjectAnalysis->GetSystemAnalysis(s)->SetApplication_Description(names[s - 1]);
    }
    form().findChild<QLineEdit *>(QStringLiteral("ProjectName"))->setText(QStringLiteral("<Plant> & \"Co\""));
    // Drawn: the item paints, and leaves ink on a white sheet.
    const auto chartShown = [](const ReportPreparedPage &page, const QString &picture) {
        const ReportDrawItem *item = page.find(picture);
        if (item == nullptr) {
            return false;
        }
        QImage sheet(400, 300, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        if (!paintReportPicture(painter, *item, QRectF(sheet.rect()))) {
            return false;
        }
        painter.end();
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                if (sheet.pixel(x, y) != qRgb(255, 255, 255)) {
                    return true;
                }
            }
        }
        return false;
    };

    form().PreviewReport();
    ASSERT_EQ(m_ui.previews.size(), 1U);
    const ReportPreparedReport &full = m_ui.previews[0];
    ASSERT_EQ(full.pages.size(), 12U); // Page2..Page5 for each system
    for (int r = 0; r < 3; ++r) {
        const int s = SystemOrder[static_cast<std::size_t>(r)];
        SCOPED_TRACE(names[s - 1].toStdString());
        EXPECT_EQ(full.pages[static_cast<std::size_t>(r * 4)].find(QStringLiteral("System_ID01"))->text,
                  names[s - 1]);
        // Two of the six charts on each of the system's three chart pages.
        for (int n = 1; n <= 6; ++n) {
            const ReportPreparedPage &page = full.pages[static_cast<std::size_t>(r * 4 + 1 + (n - 1) / 2)];
            EXPECT_TRUE(chartShown(page, QStringLiteral("ENERGY_PICTURE%1").arg(n)))
                << page.name.toStdString() << " picture " << n;
        }
    }

    form().findChild<QAbstractButton *>(QStringLiteral("Page_R1"))->setChecked(true);
    form().PreviewReport();
    ASSERT_EQ(m_ui.previews.size(), 2U);
    ASSERT_EQ(m_ui.previews[1].pages.size(), 1U);
    EXPECT_TRUE(chartShown(m_ui.previews[1].pages[0], QStringLiteral("fpvSummary_PaybackPerYear")));
}

TEST_F(FanReport, OnePageReportPrintsToAPdfPrinter)
{
    makeProject(1);
    form().findChild<QAbstractButton *>(QStringLiteral("Page_R1"))->setChecked(true);
    m_ui.printTo = m_temp.filePath(QStringLiteral("printed.pdf"));
    form().PrintReport();
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {m_ui.printTo});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           1"))) << info.out.toStdString();
    const QString text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_ui.printTo, QStringLiteral("-")})
            .out;
    EXPECT_TRUE(text.contains(QStringLiteral("Velmora Report")));
    EXPECT_TRUE(text.contains(editorText(1, "Tot_Multi3"))) << text.toStdString();
}

TEST_F(FanReport, ChartTextsAreTextInThePdf)
{
    makeProject(1);
    ASSERT_TRUE(CreateReportPdf(form()));
    const QString text =
        runTool(QStringLiteral("pdftotext"), {MailAttachmentPath, QStringLiteral("-")}).out.simplified();
    // The report's six system charts, each with its title and its axes' titles.
    for (const char *name :
         {"PaybackChart1", "DutyChart3", "PowerChart1", "PowerChart2", "Co2Chart", "SaveChart"}) {
        SCOPED_TRACE(name);
        const auto *chart = form().findChild<TKvsChart *>(QString::fromLatin1(name));
        ASSERT_NE(chart, nullptr);
        QStringList texts = chart->titleLines();
        texts << chart->leftAxis().title() << chart->bottomAxis().title();
        for (const QString &shown : std::as_const(texts)) {
            if (!shown.trimmed().isEmpty()) {
                EXPECT_TRUE(text.contains(shown.simplified())) << shown.toStdString();
            }
        }
    }
}

// On step 5 of the editor the user sees "Please wait preparing report...." beside the link while
// the report for the preview, the printer or the e-mail is prepared. VLM_GRAB_DIR keeps a picture
// of the step as it looks then.
TEST_F(FanReport, StepFiveShowsItsWaitLabelWhileTheReportIsPrepared)
{
    makeProject(2);
    showEditor();
    auto *steps = form().findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    steps->setCurrentWidget(form().findChild<QWidget *>(QStringLiteral("Step5")));
    m_ui.printTo = m_temp.filePath(QStringLiteral("printed.pdf"));
    setReportMailSender([](const QString &) {});
    const std::pair<const char *, void (TFanForm::*)()> runs[] = {
        {"WaitLabel01", &TFanForm::PreviewReport},
        {"WaitLabel02", &TFanForm::PrintReport},
        {"WaitLabel04", &TFanForm::EmailButtonClick}};
    for (const auto &[name, command] : runs) {
        SCOPED_TRACE(name);
        auto *label = form().findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        int preparing = 0;
        int shown = 0;
        m_ui.lookAtStep = [&](const QString &text) {
            if (!text.startsWith(u"Preparing")) {
                return;
            }
            ++preparing;
            if (label->isVisible() && label->text() == u"Please wait preparing report...." &&
                !label->visibleRegion().isEmpty()) {
                ++shown;
            }
            if (preparing == 1) {
                testsupport::keepPictureIfAsked(&form(),
                                                QStringLiteral("step5-") + QString::fromLatin1(name));
            }
        };
        (form().*command)();
        EXPECT_GT(preparing, 0);
        EXPECT_EQ(shown, preparing);
        EXPECT_FALSE(label->isVisible()) << "gone afterwards";
    }
    m_ui.lookAtStep = {};
    setReportMailSender({});
}

TEST_F(FanReport, PrintButtonShowsTheLastStepFirst)
{
    ProjectActive = false;
    services().expectMessage(
        QStringLiteral("There is currently no active project, click on New under the File menu to "
                       "start a project."),
        KvsMessageAnswer::Ok);
    form().PrintButtonClick();
    auto *steps = form().findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    EXPECT_EQ(steps->currentWidget()->objectName(), QStringLiteral("Step5"));
}

TEST_F(FanReport, PrintGraphPrintsTheShownChartInLandscape)
{
    makeProject(1);
    form().Calculate_Single_System(1, 0);
    form().findChild<QWidget *>(QStringLiteral("GraphPanel"))->hide();
    form().findChild<QWidget *>(QStringLiteral("GraphPanel2"))->hide();
    form().PrintGraphClick(); // no graph page shown: nothing
    EXPECT_EQ(m_ui.printerSetups, 0);
    form().findChild<QWidget *>(QStringLiteral("PageControl1"))->hide();
    form().findChild<QWidget *>(QStringLiteral("GraphPanel"))->show();
    auto *tabs = form().findChild<QTabWidget *>(QStringLiteral("GraphControl"));
    tabs->setCurrentWidget(form().findChild<QWidget *>(QStringLiteral("tasGrph_Syst_Payb")));
    m_ui.printTo = m_temp.filePath(QStringLiteral("chart.pdf"));
    form().PrintGraphClick();
    EXPECT_EQ(m_ui.printerSetups, 1);
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {m_ui.printTo});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           1"))) << info.out.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info.out);
    ASSERT_TRUE(size.hasMatch()) << info.out.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    m_ui.printTo.clear(); // cancelled set-up: nothing more
    form().PrintGraphClick();
    EXPECT_EQ(m_ui.printerSetups, 2);

    // The program's one printer is back as it was: the next report prints upright.
    EXPECT_EQ(form().Printer()->pageLayout().orientation(), QPageLayout::Portrait);
    form().findChild<QAbstractButton *>(QStringLiteral("Page_R1"))->setChecked(true);
    m_ui.printTo = m_temp.filePath(QStringLiteral("report.pdf"));
    form().PrintReport();
    const QRegularExpressionMatch reportSize =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
            .match(runTool(QStringLiteral("pdfinfo"), {m_ui.printTo}).out);
    ASSERT_TRUE(reportSize.hasMatch());
    EXPECT_LT(reportSize.captured(1).toDouble(), reportSize.captured(2).toDouble()) << "portrait";
}

// A failed Print Page leaves nothing that the next print inherits: without a printer it says so,
// to a folder that is not there it names the file and the reason, and the next print to a file
// is written under that file's name.
TEST_F(FanReport, AFailedPrintPageLeavesTheNextPrintItsOwnFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed: the editor's printer is that one";
    }
    makeProject(1);
    form().Calculate_Single_System(1, 0);
    form().findChild<QWidget *>(QStringLiteral("PageControl1"))->hide();
    form().findChild<QWidget *>(QStringLiteral("GraphPanel"))->show();
    const auto prints = testsupport::failedThenPrintedToAFile(m_temp.path(), QStringLiteral("chart.pdf"));
    for (const testsupport::PrintCase &print : prints) {
        SCOPED_TRACE(print.name);
        m_ui.setupLeavesTheFile = print.file.isNull();
        m_ui.printTo = print.file;
        if (!print.message.isEmpty()) {
            services().expectMessage(KvsMessageKind::Plain, print.message, KvsMessageButtons::Ok,
                                     KvsMessageAnswer::Ok);
        }
        form().PrintGraphClick();
    }
    const QString chart = prints[2].file;
    EXPECT_EQ(form().Printer()->outputFileName().toStdString(), chart.toStdString());
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {chart});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           1"))) << info.out.toStdString();
}

// Without a printer Qt's printer writes PDF on A4: the page set-up of Print Page offers the
// report's Letter instead. A default printer keeps its own paper.
TEST_F(FanReport, PrintPageOffersTheReportsPaperWithoutAPrinter)
{
    makeProject(1);
    form().Calculate_Single_System(1, 0);
    form().findChild<QWidget *>(QStringLiteral("PageControl1"))->hide();
    form().findChild<QWidget *>(QStringLiteral("GraphPanel"))->show();
    form().PrintGraphClick(); // cancelled: nothing printed
    ASSERT_EQ(m_ui.printerSetups, 1);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    EXPECT_EQ(m_ui.offeredPaper, printer.isNull() ? QPageSize::Letter : printer.defaultPageSize().id());
}

} // namespace

namespace {

// The editor's own export of every format; VLM_REPORT_DUMP names a folder to keep them in for a
// look at the pages.
TEST_F(FanReport, ExportsEveryFormatFromTheEditor)
{
    makeProject(2);
    const QString folder = qEnvironmentVariableIsSet("VLM_REPORT_DUMP")
                               ? qEnvironmentVariable("VLM_REPORT_DUMP")
                               : m_temp.filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    if (qEnvironmentVariableIsSet("VLM_REPORT_DUMP")) {
        TempFolder = folder; // keep the chart pictures too
    }
    auto *selection = form().findChild<QComboBox *>(QStringLiteral("ExportSelection"));
    ASSERT_EQ(selection->count(), 7);
    const char *extensions[] = {"pdf", "rtf", "html", "gif", "bmp", "jpg", "tif"};
    for (int index = 0; index < 7; ++index) {
        SCOPED_TRACE(extensions[index]);
        selection->setCurrentIndex(index);
        const QString path =
            QDir(folder).filePath(QStringLiteral("report.") + QString::fromLatin1(extensions[index]));
        services().fileAnswers.push_back(path);
        form().ExportButtonClick();
        EXPECT_TRUE(QFile::exists(path));
    }
    // Page2..Page5 for two systems: the images are one file per page.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("report_8.gif"))));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("report_9.gif"))));
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"),
                                  QDir(folder).filePath(QStringLiteral("report.pdf")), QStringLiteral("-")})
                             .out;
    EXPECT_TRUE(text.contains(QStringLiteral("Page 8 of 8")));
    EXPECT_TRUE(text.contains(editorText(2, "SystemIdLabel")));
    // The one-page report as well.
    form().findChild<QAbstractButton *>(QStringLiteral("Page_R1"))->setChecked(true);
    selection->setCurrentIndex(0);
    services().fileAnswers.push_back(QDir(folder).filePath(QStringLiteral("summary.pdf")));
    form().ExportButtonClick();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("summary.pdf"))));
}

} // namespace

namespace {

TEST_F(FanReport, CreatesTheMailPdfForTheEmailDialog)
{
    makeProject(1);
    CurrentFileName = QStringLiteral("/projects/Plant A.old.VLMProj");
    ASSERT_TRUE(CreateReportPdf(form()));
    EXPECT_EQ(MailAttachmentPath, QDir(TempFolder).filePath(QStringLiteral("Plant A.old.pdf")));
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {MailAttachmentPath});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           4"))) << info.out.toStdString();
    CurrentFileName.clear();
}

// ---- The charts' titles with the user's names ------------------------------------------------------

class FanReportChartTitles : public FanReport, public ::testing::WithParamInterface<testsupport::UserNameCase>
{
protected:
    // The texts a chart names things by, as the editor set them.
    static QStringList namingTexts(const TKvsChart &chart)
    {
        QStringList texts = chart.titleLines();
        texts << chart.subtitle() << chart.leftAxis().title() << chart.bottomAxis().title();
        texts.removeIf([](const QString &text) { return text.trimmed().isEmpty(); });
        return texts;
    }

    // Each of texts spelled whole by the runs, each run inside bounds.
    static void expectWholeInside(const std::vector<testsupport::DrawnTextRun> &runs,
                                  const QStringList &texts, const QRectF &bounds)
    {
        for (const QString &text : texts) {
            const std::vector<testsupport::DrawnTextRun> spelled = testsupport::runsSpelling(runs, text);
            EXPECT_FALSE(spelled.empty()) << "not drawn whole: " << text.toStdString() << "\n"
                                          << testsupport::describeRuns(runs);
            for (const testsupport::DrawnTextRun &run : spelled) {
                EXPECT_TRUE(bounds.contains(run.rect)) << testsupport::describeRuns({run});
            }
        }
    }

    // Shows chart as the user finds it: its view of the editor, and the page of every tab or
    // stack it lies in.
    void reveal(TKvsChart &chart, uint8_t mainView, uint8_t step3)
    {
        form().UiHelper().SetMainViewMode(mainView);
        if (step3 != 0) {
            form().UiHelper().SetStep3Mode(step3);
        }
        for (QWidget *w = &chart; w != nullptr && w != &form(); w = w->parentWidget()) {
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
                stack->setCurrentWidget(w);
            }
        }
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
};

// A name of any length, with or without blanks, in any letters, is drawn whole in every chart's
// title (the system's name in the system charts, the project's in the project payback chart): on
// the screen at the size the editor shows each chart, and in the report's pictures of them as the
// PDF (1200 per inch) and the pictures of HTML and RTF (96) replay them, inside each picture.
TEST_P(FanReportChartTitles, AreDrawnWholeOnTheScreenAndInTheReportsPictures)
{
    const QString &name = GetParam().text;
    makeProject(1);
    ProjectAnalysis->GetSystemAnalysis(1)->SetApplication_Description(name);
    form().findChild<QLineEdit *>(QStringLiteral("ProjectName"))->setText(name);
    showEditor();
    form().Transfer_Record_To_System(1);
    form().Set_Fields(2);
    form().Calculate_Single_System(1, 0);

    // Every chart of the editor, with the view that shows it (main view 2: the system's graphs,
    // 1: the project's, 3: the steps, where step 3 shows a system (1) or the project (2)).
    struct ScreenChart
    {
        const char *name;
        uint8_t mainView;
        uint8_t step3;
        const char *title; // before the name; nullptr: the chart has no title
    };
    const ScreenChart screenCharts[] = {
        {"DutyChart3", 2, 0, "Duty Cycle: "},
        {"PaybackChart1", 2, 0, "Simple Payback: "},
        {"PowerChart1", 2, 0, "Power Required: "},
        {"PowerChart2", 2, 0, "Annual Energy Usage: "},
        {"SaveChart", 2, 0, "Annual Energy Savings: "},
        {"Co2Chart", 2, 0, "CO2 Emissions: "},
        {"PaybackChart2", 1, 0, "Simple Payback: "},
        {"DutyChart", 3, 1, nullptr},
        {"chtDutyCycle", 3, 2, nullptr},
    };
    ASSERT_EQ(form().findChildren<TKvsChart *>().size(), std::size(screenCharts));
    for (const ScreenChart &c : screenCharts) {
        SCOPED_TRACE(c.name);
        auto *chart = form().findChild<TKvsChart *>(QString::fromLatin1(c.name));
        ASSERT_NE(chart, nullptr);
        if (c.title != nullptr) {
            EXPECT_EQ(chart->titleLines(), QStringList{QString::fromLatin1(c.title) + name})
                << "the name whole";
        }
        reveal(*chart, c.mainView, c.step3);
        ASSERT_TRUE(chart->isVisible());
        testsupport::DrawnTextRunDevice screen(chart->size(), chart->logicalDpiY());
        chart->render(&screen);
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(chart->width()).arg(chart->height()).toStdString());
        expectWholeInside(screen.runs(), namingTexts(*chart),
                          QRectF(chart->rect()).adjusted(-0.5, -0.5, 0.5, 0.5));
    }

    // The report's pictures: the full report's chart pages, and the one-page report's payback.
    form().PreviewReport();
    form().findChild<QAbstractButton *>(QStringLiteral("Page_R1"))->setChecked(true);
    form().PreviewReport();
    ASSERT_EQ(m_ui.previews.size(), 2U);
    ASSERT_EQ(m_ui.previews[0].pages.size(), 4U);
    ASSERT_EQ(m_ui.previews[1].pages.size(), 1U);
    struct ReportChart
    {
        const ReportPreparedPage &page;
        const char *picture;
        const char *chart;
    };
    const std::vector<ReportChart> reportCharts = {
        {m_ui.previews[0].pages[1], "ENERGY_PICTURE1", "PaybackChart1"},
        {m_ui.previews[0].pages[1], "ENERGY_PICTURE2", "DutyChart3"},
        {m_ui.previews[0].pages[2], "ENERGY_PICTURE3", "PowerChart1"},
        {m_ui.previews[0].pages[2], "ENERGY_PICTURE4", "PowerChart2"},
        {m_ui.previews[0].pages[3], "ENERGY_PICTURE5", "Co2Chart"},
        {m_ui.previews[0].pages[3], "ENERGY_PICTURE6", "SaveChart"},
        {m_ui.previews[1].pages[0], "fpvSummary_PaybackPerYear", "PaybackChart2"},
    };
    for (const ReportChart &c : reportCharts) {
        SCOPED_TRACE(c.picture);
        const ReportDrawItem *item = c.page.find(QString::fromLatin1(c.picture));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->picture, nullptr);
        const QStringList texts = namingTexts(*form().findChild<TKvsChart *>(QString::fromLatin1(c.chart)));
        for (const int dpi : {96, kReportPdfDpi}) {
            SCOPED_TRACE(dpi);
            const double scale = dpi / 96.0;
            testsupport::DrawnTextRunDevice sheet((c.page.paperPx * scale).toSize(), dpi);
            QPainter painter(&sheet);
            const QRectF box(item->rect.topLeft() * scale, item->rect.size() * scale);
            ASSERT_TRUE(paintReportPicture(painter, *item, box));
            painter.end();
            expectWholeInside(sheet.runs(), texts,
                              box.adjusted(-0.5 * scale, -0.5 * scale, 0.5 * scale, 0.5 * scale));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, FanReportChartTitles, ::testing::ValuesIn(testsupport::userNameCases()),
                         [](const ::testing::TestParamInfo<testsupport::UserNameCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
