// The start of the program up to the main window shown, and a save of a 250-system project with
// the check that the written file opens again. Release build, offscreen.

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "Main.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"
#include "uReg.h"

namespace {

// Answers every message with its default button and every file question with nothing.
class QuietServices final : public KvsServices
{
public:
    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer defaultButton) override
    {
        lastMessage = text;
        return defaultButton;
    }
    void beep() override {}
    void halt(const QString &) override {}
    Qt::KeyboardModifiers keyboardModifiers() override { return Qt::NoModifier; }
    void showHelp(const QString &) override {}
    bool openUrl(const QUrl &) override { return false; }
    bool startCalculator() override { return false; }
    QString askOpenFileName(QWidget *, const KvsFileQuestion &) override { return {}; }
    QString askSaveFileName(QWidget *, const KvsFileQuestion &) override { return {}; }

    QString lastMessage;
};

QuietServices g_services;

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KORVANE"));
    QApplication::setApplicationName(QStringLiteral("VLM"));
    QTemporaryDir settings;
    TCustomRegistry::setStoreFolders(settings.filePath(QStringLiteral("user")),
                                     settings.filePath(QStringLiteral("system")));
    (void)setServices(&g_services);
    connectModelMessages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    (void)setServices(nullptr);
    return 0;
}
