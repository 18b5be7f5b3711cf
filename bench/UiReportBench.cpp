// The energy report's speed on generated, varied projects of 10, 50 and 250 systems whose charts
// all have their bars and lines: the full report with all six charts per system written as the
// e-mail's PDF (4 pages per system), and a one-system preview made ready (prepared and its first
// page painted). Peak memory is the process's maximum resident set: run one size alone
// (--benchmark_filter=BM_FullReportAsPdf/250) for that size's peak. With VLM_BENCH_KEEP_PDF naming
// a folder, each size's PDF is copied there for a look at its pages.

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "BenchEditorProject.h"
#include "EnergyReport.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"

namespace {

// The preview is ready when its first page is painted.
class FirstPageUi final : public ReportOutputUi
{
public:
    int pages = 0;
    bool askPrinter(QPrinter &, QWidget *) override { return false; }
    bool askPrinterSetup(QPrinter &, QWidget *) override { return false; }
    void showPreview(const ReportPreparedReport &report, QWidget *) override
    {
        pages = static_cast<int>(report.pages.size());
        QImage image = renderReportPage(report.pages.front(), 96);
        benchmark::DoNotOptimize(image);
    }
};

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

void BM_FullReportAsPdf(benchmark::State &state)
{
    const auto systems = static_cast<int>(state.range(0));
    BenchEditorProject project(systems);
    if (!project.valid()) {
        state.SkipWithError("the generated project did not calculate");
        return;
    }
    for (auto _ : state) {
        project.form->EmailButtonClick(); // the PDF of the e-mail, written into the temporary folder
    }
    const QFileInfo pdf(MailAttachmentPath);
    if (!pdf.exists()) {
        state.SkipWithError(qPrintable(QStringLiteral("no PDF: ") + project.services.lastMessage));
        return;
    }
    state.counters["pages"] = 4.0 * systems;
    state.counters["pdf_MB"] = static_cast<double>(pdf.size()) / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentMb();
    if (qEnvironmentVariableIsSet("VLM_BENCH_KEEP_PDF")) {
        const QString target = QDir(qEnvironmentVariable("VLM_BENCH_KEEP_PDF"))
                                   .filePath(QStringLiteral("report-%1.pdf").arg(systems));
        QFile::remove(target);
        (void)QFile::copy(pdf.filePath(), target);
    }
}
BENCHMARK(BM_FullReportAsPdf)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OneSystemPreviewReady(benchmark::State &state)
{
    BenchEditorProject project(1);
    FirstPageUi ui;
    ReportOutputUi *previous = setReportOutputUi(&ui);
    for (auto _ : state) {
        project.form->PreviewReport();
    }
    setReportOutputUi(previous);
    state.counters["pages"] = ui.pages;
}
BENCHMARK(BM_OneSystemPreviewReady)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runUiBenchmarks(argc, argv);
}
