// The report commands of the system editor: step 5's preview, print, export and e-mail, the
// project overview's print button and the graph pages' single-chart print. The report itself
// (data set, values, before-print filling, outputs) lives in the report family; this file hands
// it the editor.

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QTabWidget>

#include "EnergyReport.h"
#include "Fan.h"
#include "FanReport.h"
#include "KvsChart.h"
#include "KvsForms.h"
#include "KvsNamedChild.h"
#include "KvsPrinting.h"
#include "KvsServices.h"
#include "Multip.h"
#include "ReportOutputUi.h"
#include "ReportTemplate.h"
#include "VarQ7.h"

namespace {

// The chart pictures are drawn at the size of the report's picture boxes (px at 96 per inch).
QSize chartPictureSize(const QString &chartName)
{
    if (chartName == u"PaybackChart2") {
        return {733, 287}; // the summary page's payback box
    }
    return {726, 431}; // the chart pages' picture boxes
}

// The controls that start another output, change the step or close the editor: off while an
// output runs.
const char *const kLockedControls[] = {
    "PageControl1", "Image3", "Url",      "Image6",      "Link1",           "Link2",         "Link3",
    "PrintButton",  "GoBack", "Continue", "CloseButton", "ExportSelection", "SpeedButton36", "BitBtn7"};

class FanReportEditor final : public IEnergyReportEditor
{
public:
    explicit FanReportEditor(TFanForm &form) : m_form(form) {}

    QWidget *reportControls() override { return &m_form; }
    void Transfer_Record_To_System(int32_t SystemIndex) override
    {
        m_form.Transfer_Record_To_System(SystemIndex);
    }
    void Set_Fields(int Mode) override { m_form.Set_Fields(static_cast<uint8_t>(Mode)); }
    void Calculate_Single_System(int32_t SystemIndex, int Mode) override
    {
        m_form.Calculate_Single_System(SystemIndex, Mode);
    }
    void Update_Record_System(int32_t SystemIndex) override { m_form.Update_Record_System(SystemIndex); }
    void BuildSystemOrder() override
    {
        m_form.buildSystemOrder();
        // The data set needs SystemCount valid, distinct indices; a tree that does not hold them
        // (not built yet) gives the index order instead of a report of nothing.
        const int count = std::clamp(SystemCount, 0, kSystemCountMaximum);
        std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
        bool valid = true;
        for (int i = 0; i < count && valid; ++i) {
            const int32_t s = SystemOrder[static_cast<std::size_t>(i)];
            valid = s >= 1 && s <= count && !seen[static_cast<std::size_t>(s)];
            if (valid) {
                seen[static_cast<std::size_t>(s)] = true;
            }
        }
        if (!valid) {
            SystemOrder.fill(0);
            for (int i = 0; i < count; ++i) {
                SystemOrder[static_cast<std::size_t>(i)] = i + 1;
            }
        }
    }
    QPicture chartPicture(const QString &chartName) override
    {
        const TKvsChart *chart = m_form.Chart(chartName);
        return chart == nullptr ? QPicture() : chart->recordPicture(chartPictureSize(chartName));
    }
    QString companyInfo() override { return setupMemo(QStringLiteral("CompanyInfo")); }
    QString preparedBy() override { return setupMemo(QStringLiteral("PrBy")); }
    QString companyLogoFile() override { return ReportCompanyLogoFile(); }
    void setReportRunning(bool running) override
    {
        if (running) {
            for (const char *name : kLockedControls) {
                QWidget *widget = findNamedChild<QWidget>(&m_form, QString::fromLatin1(name));
                if (widget != nullptr && widget->isEnabled()) {
                    widget->setEnabled(false);
                    m_locked.append(widget);
                }
            }
            return;
        }
        for (const QPointer<QWidget> &widget : std::as_const(m_locked)) {
            if (widget != nullptr) {
                widget->setEnabled(true);
            }
        }
        m_locked.clear();
    }

private:
    static QString setupMemo(const QString &name)
    {
        const auto *memo = Multip == nullptr ? nullptr : findNamedChild<QPlainTextEdit>(Multip, name);
        return memo == nullptr ? QString() : memo->toPlainText();
    }

    TFanForm &m_form;
    QList<QPointer<QWidget>> m_locked;
};

void runReport(TFanForm &form, uint8_t mode)
{
    FanReportEditor editor(form);
    RunReportAction(editor, mode);
}

// The chart a graph page shows: the system charts' tab decides, else the project payback chart.
QString shownChartName(const TFanForm &form)
{
    const auto *graphPanel = form.control<QWidget>(QStringLiteral("GraphPanel"));
    if (graphPanel != nullptr && graphPanel->isVisibleTo(&form)) {
        const auto *tabs = form.control<QTabWidget>(QStringLiteral("GraphControl"));
        const QString tab = tabs == nullptr || tabs->currentWidget() == nullptr
                                ? QString()
                                : tabs->currentWidget()->objectName();
        const std::pair<const char *, const char *> charts[] = {
            {"tasGrph_Syst_DutyCycl", "DutyChart3"},  {"tasGrph_Syst_Payb", "PaybackChart1"},
            {"tasGrph_Syst_PowrRequ", "PowerChart1"}, {"tasGrph_Syst_AnnuEnrgUsge", "PowerChart2"},
            {"tasGrph_Syst_EnrgSvng", "SaveChart"},   {"tasGrph_Syst_AnnuCo2Emis", "Co2Chart"},
        };
        for (const auto &[tabName, chart] : charts) {
            if (tab == QLatin1StringView(tabName)) {
                return QString::fromLatin1(chart);
            }
        }
        return {};
    }
    const auto *tabs = form.control<QTabWidget>(QStringLiteral("GraphControl2"));
    if (tabs != nullptr && tabs->currentWidget() != nullptr &&
        tabs->currentWidget()->objectName() == u"tasGrph_Proj_Payb") {
        return QStringLiteral("PaybackChart2");
    }
    return {};
}

// One chart alone on a landscape page, inside the printer's margins. The printer is the
// program's one printer: the next print (a report, a sheet) gets it back as it was.
KvsPrintResult printLandscape(const TKvsChart &chart, QPrinter &printer)
{
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    const bool fullPage = printer.fullPage();
    const auto restore = qScopeGuard([&] {
        printer.setPageOrientation(orientation);
        printer.setFullPage(fullPage);
    });
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(false);
    return printPages(printer, 1, [&chart, &printer](QPainter &painter, int) {
        const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
        chart.paintChart(painter, QRectF(paint.translated(-paint.topLeft())));
    });
}

} // namespace

bool CreateReportPdf(TFanForm &Form)
{
    FanReportEditor editor(Form);
    editor.BuildSystemOrder();
    ReportRecordCounter = 0;
    ReportSystem = -1;
    return CreateReportPdf(editor);
}

void TFanForm::PreviewReport()
{
    runReport(*this, kReportPreview);
}

void TFanForm::PrintReport()
{
    runReport(*this, kReportPrint);
}

void TFanForm::ExportButtonClick()
{
    runReport(*this, kReportExport);
}

void TFanForm::EmailButtonClick()
{
    runReport(*this, kReportEmail);
}

void TFanForm::PrintButtonClick()
{
    auto *steps = control<QTabWidget>(QStringLiteral("PageControl1"));
    auto *step5 = control<QWidget>(QStringLiteral("Step5"));
    if (steps != nullptr && step5 != nullptr) {
        steps->setCurrentWidget(step5);
    }
    PrintReport();
}

void TFanForm::PrintGraphClick()
{
    const auto *graphPanel = control<QWidget>(QStringLiteral("GraphPanel"));
    const auto *graphPanel2 = control<QWidget>(QStringLiteral("GraphPanel2"));
    if ((graphPanel == nullptr || !graphPanel->isVisibleTo(this)) &&
        (graphPanel2 == nullptr || !graphPanel2->isVisibleTo(this))) {
        return;
    }
    QPrinter *printer = Printer();
    if (printer == nullptr || !reportOutputUi().askPrinterSetup(*printer, this)) {
        return;
    }
    const TKvsChart *chart = Chart(shownChartName(*this));
    if (chart == nullptr) {
        return;
    }
    sayPrintFailure(printLandscape(*chart, *printer));
}
