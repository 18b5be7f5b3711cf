// The start of the program up to the main window shown, and a save of a 250-system project with
// the check that the written file opens again. Release build, offscreen.

#include <QApplication>
#include <QTemporaryDir>

#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "Main.h"
#include "UiBenchMain.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"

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
