// The start of the program up to the main window shown, a save of a 250-system project with
// the check that the written file opens again, and the opening of a generated, varied project of
// 10, 50 and 250 systems, counting how often the settings file is written meanwhile. Release
// build, offscreen.

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchEditorProject.h"
#include "FileWriteCounter.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "Main.h"
#include "UiBenchMain.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"
#include "uReg.h"

namespace {

QuietBenchServices g_services;

void startProgram()
{
    InitializeGlobals();
    applyStartupFeatureAdjustments([](const QString &) {});
    CreateForms();
    Form1->setEditorRunner([] {});
    Form1->show();
    Form1->FormShow();
    QApplication::processEvents();
}

// Model, every window (the calculators live above the window library and are left out), the
// settings read and written at the first show, the window on the screen.
void BM_StartToMainWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        startProgram();
        state.PauseTiming();
        DestroyForms();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveOf250SystemsWithReopenCheck(benchmark::State &state)
{
    startProgram();
    QTemporaryDir dir;
    ProjectActive = true;
    ProjectType = 1;
    SystemCount = kSystemCountMaximum;
    CurrentFileName = dir.filePath(QStringLiteral("plant.VLMProj"));
    // A plant running around the clock: the operating time a new system leaves at zero.
    for (int index = 1; index <= kSystemCountMaximum; ++index) {
        TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(index);
        system->SetApplication_Description(QStringLiteral("Fan %1").arg(index));
        system->SetDays_PerWeek(7);
        system->SetHours_PerDay(24);
        system->SetWeeks_PerYear(52);
    }
    for (auto _ : state) {
        if (!Form1->btnSaveClick()) {
            state.SkipWithError(qPrintable(g_services.lastMessage));
            break;
        }
    }
    DestroyForms();
}
BENCHMARK(BM_SaveOf250SystemsWithReopenCheck)->Unit(benchmark::kMillisecond);

// A varied project of that many systems saved as a file, then opened from the main window as the
// user opens a project (the editor it shows is not run).
void BM_OpenProject(benchmark::State &state)
{
    const auto systems = static_cast<int>(state.range(0));
    startProgram();
    QTemporaryDir dir;
    CurrentFileName = dir.filePath(QStringLiteral("varied.VLMProj"));
    if (!buildVariedEditorProject(systems)) {
        state.SkipWithError("the generated project did not calculate");
        DestroyForms();
        return;
    }
    // The editor shows a system as the user left it; the save takes the shown system's inputs.
    FanForm->Transfer_Record_To_System(1);
    FanForm->Set_Fields(2);
    const QString file = CurrentFileName;
    if (!Form1->btnSaveClick()) {
        state.SkipWithError(qPrintable(g_services.lastMessage));
        DestroyForms();
        return;
    }
    FileWriteCounter settingsWrites(TCustomRegistry().FileName());
    (void)settingsWrites.take();
    int opened = 0;
    int writes = 0;
    for (auto _ : state) {
        if (!Form1->OpenProject(file, true)) {
            state.SkipWithError(qPrintable(g_services.lastMessage));
            break;
        }
        ++opened;
        state.PauseTiming();
        writes += settingsWrites.take();
        ProjectModified = false; // the next open asks nothing
        state.ResumeTiming();
    }
    state.counters["settings_writes_per_open"] = opened == 0 ? 0.0 : static_cast<double>(writes) / opened;
    DestroyForms();
}
BENCHMARK(BM_OpenProject)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const int result = runUiBenchmarks(argc, argv, [] {
        (void)setServices(&g_services);
        connectModelMessages();
    });
    (void)setServices(nullptr);
    return result;
}
