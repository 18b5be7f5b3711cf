// The result display on the system editor: one changed input of one system up to its labels and
// a drawn chart, a step change that recalculates and shows every system of a full project, and
// the user's click on the Step 3 or Step 5 tab of a generated, varied project of 10, 50 and 250
// systems.

#include <fstream>
#include <memory>
#include <string>

#include <QImage>
#include <QLineEdit>
#include <QTabWidget>

#include "BenchEditorProject.h"
#include "Fan.h"
#include "KvsChart.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsShared.h"
#include "UiBenchMain.h"
#include "VarQ7.h"

namespace {

// Resident memory of this process in MB (Linux).
double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

void configure(TKvsEnergySystem &s, float powerHp)
{
    s.SetApplication_Type(0);
    s.SetFlow_Control(1);
    s.SetMotor_Power(powerHp);
    s.SetMtr_Eff(93.5F);
    s.SetDrive_Sell_Price(8000.0F);
    s.SetInstallation_Cost(1500.0F);
    s.SetUtility_Rate(0.085F);
    s.SetDemand_Charge(12.4F);
    s.SetHours_PerDay(20);
    s.SetDays_PerWeek(6);
    s.SetWeeks_PerYear(50);
    s.SetSystems(2);
}

struct Editor
{
    BenchSettingsFolder settings;
    std::unique_ptr<TFanForm> form;

    explicit Editor(int systems)
    {
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        InitializeGlobals();
        for (int application = 1; application <= 3; ++application) {
            for (int point = 1; point <= 10; ++point) {
                const double flow = 1.1 - 0.1 * point;
                ProjectAnalysis->SetApplicationEfficiency(application, 1, point, 96.0);
                ProjectAnalysis->SetApplicationEfficiency(application, 4, point, std::max(0.05, flow * flow));
            }
        }
        form = std::make_unique<TFanForm>(nullptr);
        FanForm = form.get();
        form->resize(1200, 800);
        SystemCount = systems;
        ProjectType = systems > 1 ? 1 : 0;
        for (int i = 1; i <= systems; ++i) {
            configure(*ProjectAnalysis->GetSystemAnalysis(i), 10.0F + static_cast<float>(i % 90));
        }
        form->Transfer_Record_To_System(1);
        form->Set_Fields(2);
    }
    ~Editor()
    {
        FanForm = nullptr;
        form.reset();
        SystemCount = 0;
    }
    Editor(const Editor &) = delete;
    Editor &operator=(const Editor &) = delete;
};

void BM_ChangedInputToLabelsAndChart(benchmark::State &state)
{
    Editor editor(1);
    auto *power = editor.form->findChild<QLineEdit *>(QStringLiteral("A108"));
    auto *chart = editor.form->findChild<TKvsChart *>(QStringLiteral("PowerChart2"));
    int turn = 0;
    for (auto _ : state) {
        power->setText(++turn % 2 == 0 ? QStringLiteral("40") : QStringLiteral("41"));
        editor.form->Update_Record_System(1);
        editor.form->Calculate_Single_System(1, 0);
        // The chart the user looks at is drawn once.
        const QImage image = chart->renderImage(QSize(900, 560));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChangedInputToLabelsAndChart)->Unit(benchmark::kMillisecond);

void BM_StepChangeWith250Systems(benchmark::State &state)
{
    Editor editor(kSystemCountMaximum);
    auto *rate = editor.form->findChild<QLineEdit *>(QStringLiteral("A104"));
    int turn = 0;
    for (auto _ : state) {
        // A new utility rate reaches every system, so each one is recalculated.
        rate->setText(++turn % 2 == 0 ? QStringLiteral("0.085") : QStringLiteral("0.090"));
        editor.form->ApplyProjectInfo();
    }
    state.counters["resident_MB"] = residentMegabytes();
}
BENCHMARK(BM_StepChangeWith250Systems)->Unit(benchmark::kMillisecond);

// A click on the tab of step `to`, coming from step `from` (the way there is not timed).
void clickStepTab(benchmark::State &state, const char *from, const char *to)
{
    BenchEditorProject project(static_cast<int>(state.range(0)));
    auto *steps = project.form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QWidget *source = project.form->findChild<QWidget *>(QString::fromLatin1(from));
    QWidget *target = project.form->findChild<QWidget *>(QString::fromLatin1(to));
    if (!project.valid() || steps == nullptr || source == nullptr || target == nullptr) {
        state.SkipWithError("no project or no steps");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        steps->setCurrentWidget(source);
        state.ResumeTiming();
        steps->setCurrentWidget(target);
    }
    if (steps->currentWidget() != target) {
        state.SkipWithError("the editor refused the step");
    }
}

void BM_Step3TabClick(benchmark::State &state)
{
    clickStepTab(state, "Step5", "Step3");
}
BENCHMARK(BM_Step3TabClick)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

void BM_Step5TabClick(benchmark::State &state)
{
    clickStepTab(state, "Step3", "Step5");
}
BENCHMARK(BM_Step5TabClick)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runUiBenchmarks(argc, argv);
}
