// The energy report's speed: a full report of 250 systems with all charts written as PDF, and a
// one-system preview made ready (prepared and its first page painted). Peak memory is reported as
// the process's maximum resident set.

#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "EnergyReport.h"
#include "Fan.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"
#include "UiBenchMain.h"
#include "VarQ7.h"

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

struct Editor
{
    BenchSettingsFolder folder;
    QuietBenchServices services;
    std::unique_ptr<TFanForm> form;

    Editor()
    {
        setServices(&services);
        InitializeGlobals();
        form = std::make_unique<TFanForm>(nullptr);
        FanForm = form.get();
        TempFolder = folder.path();
    }
    ~Editor()
    {
        FanForm = nullptr;
        form.reset();
        setServices(nullptr);
    }
    Editor(const Editor &) = delete;
    Editor &operator=(const Editor &) = delete;
    Editor(Editor &&) = delete;
    Editor &operator=(Editor &&) = delete;

    void makeProject(int count) const
    {
        ProjectActive = true;
        ProjectType = count > 1 ? 1 : 0;
        SystemCount = count;
        for (int i = 1; i <= count; ++i) {
            TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
            ResetSystem(system);
            system->SetHours_PerDay(static_cast<uint16_t>(1 + i % 24));
            system->SetDays_PerWeek(7);
            system->SetWeeks_PerYear(52);
        }
    }
};

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

void BM_FullReportOf250SystemsAsPdf(benchmark::State &state)
{
    Editor editor;
    editor.makeProject(250);
    for (auto _ : state) {
        editor.form->EmailButtonClick(); // the PDF of the e-mail, written into the temporary folder
    }
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(MailAttachmentPath).size()) / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentMb();
}
BENCHMARK(BM_FullReportOf250SystemsAsPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_OneSystemPreviewReady(benchmark::State &state)
{
    Editor editor;
    editor.makeProject(1);
    FirstPageUi ui;
    ReportOutputUi *previous = setReportOutputUi(&ui);
    for (auto _ : state) {
        editor.form->PreviewReport();
    }
    setReportOutputUi(previous);
    state.counters["pages"] = ui.pages;
    state.counters["peak_RSS_MB"] = peakResidentMb();
}
BENCHMARK(BM_OneSystemPreviewReady)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runUiBenchmarks(argc, argv);
}
