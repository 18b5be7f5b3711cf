// The energy report's speed on generated, varied projects of 3 to 250 systems whose charts all
// have their bars and lines: the full report with all six charts per system (4 pages per system)
// written as the e-mail's PDF, and exported from step 5 as RTF, HTML and pictures the way the user
// does it (the save dialog answered with a file of the benchmark's folder); and a one-system
// preview made ready (prepared and its first page painted). Peak memory is the process's largest
// resident set during the run (its high-water mark is reset before each run where the system
// allows it; else run one case alone, e.g. --benchmark_filter=BM_ExportReport/rtf/250). With
// VLM_BENCH_KEEP_PDF naming a folder, each size's PDF and exports are copied there for a look.

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "BenchEditorProject.h"
#include "EnergyReport.h"
#include "KvsUnattendedServices.h"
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
    // The high-water mark since the last reset (below), in kB.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

// Starts the high-water mark of the resident set afresh (Linux 4.0 on), so that each run reports
// its own peak; without it the peak is the process's.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// The save dialog answered with one file; nothing else is asked of anybody.
class ExportServices final : public KvsUnattendedServices
{
public:
    QString answer;
    QString lastMessage;
    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer defaultButton) override
    {
        lastMessage = text;
        return defaultButton;
    }
    void halt(const QString &) override {}
    QString askSaveFileName(QWidget *, const KvsFileQuestion &) override { return answer; }
};

void keepForALook(const QString &file, const QString &name)
{
    if (qEnvironmentVariableIsSet("VLM_BENCH_KEEP_PDF")) {
        const QString target = QDir(qEnvironmentVariable("VLM_BENCH_KEEP_PDF")).filePath(name);
        QFile::remove(target);
        (void)QFile::copy(file, target);
    }
}

void BM_FullReportAsPdf(benchmark::State &state)
{
    const auto systems = static_cast<int>(state.range(0));
    BenchEditorProject project(systems);
    if (!project.valid()) {
        state.SkipWithError("the generated project did not calculate");
        return;
    }
    resetPeakResident();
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
    keepForALook(pdf.filePath(), QStringLiteral("report-%1.pdf").arg(systems));
}
BENCHMARK(BM_FullReportAsPdf)
    ->Arg(3)
    ->Arg(10)
    ->Arg(50)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The export formats by their item in ExportSelection.
struct ExportFormat
{
    int index;
    const char *extension;
};
constexpr ExportFormat kExportFormats[] = {{1, "rtf"}, {2, "html"}, {3, "gif"},
                                           {4, "bmp"}, {5, "jpg"},  {6, "tif"}};

// range(0): the systems. Counters: the pages, the files written and their size together, the peak
// resident set.
void BM_ExportReport(benchmark::State &state, const ExportFormat &format)
{
    const auto systems = static_cast<int>(state.range(0));
    BenchEditorProject project(systems);
    if (!project.valid()) {
        state.SkipWithError("the generated project did not calculate");
        return;
    }
    QTemporaryDir out;
    ExportServices services;
    services.answer = out.filePath(QStringLiteral("report.") + QString::fromLatin1(format.extension));
    KvsServices *previous = setServices(&services);
    auto *selection = project.form->findChild<QComboBox *>(QStringLiteral("ExportSelection"));
    selection->setCurrentIndex(format.index);
    resetPeakResident();
    for (auto _ : state) {
        project.form->ExportButtonClick();
    }
    const double peak = peakResidentMb();
    setServices(previous);
    const QFileInfoList files = QDir(out.path()).entryInfoList(QDir::Files);
    if (files.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("nothing written: ") + services.lastMessage));
        return;
    }
    qint64 bytes = 0;
    for (const QFileInfo &file : files) {
        bytes += file.size();
    }
    state.counters["pages"] = 4.0 * systems;
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_RSS_MB"] = peak;
    keepForALook(services.answer,
                 QStringLiteral("report-%1.").arg(systems) + QString::fromLatin1(format.extension));
}
void registerExportBenchmarks()
{
    for (const ExportFormat &format : kExportFormats) {
        benchmark::RegisterBenchmark((std::string("BM_ExportReport/") + format.extension).c_str(),
                                     [&format](benchmark::State &state) { BM_ExportReport(state, format); })
            ->ArgName("systems")
            ->Arg(3)
            ->Arg(50)
            ->Arg(250)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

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
    return runUiBenchmarks(argc, argv, registerExportBenchmarks);
}
