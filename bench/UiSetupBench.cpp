// OK in the program setup with every curve point changed while a project of 250 systems is open:
// Save_Opt carries the controls into the settings, the parameters and the project analysis,
// which recalculates its systems. The goal is 50 ms or less on one core (Release).

#include <QLineEdit>

#include "Default.h"
#include "HeadlessEdits.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "Multip.h"
#include "UiBenchMain.h"
#include "VarQ7.h"

namespace {

class SetupWithProjectOf250
{
public:
    SetupWithProjectOf250()
    {
        InitializeGlobals();
        dialog = std::make_unique<TMultip>(nullptr);
        Multip = dialog.get();
        (void)InitializeParameters(m_editor, *dialog);
        (void)dialog->Load_Opt2();
        SystemCount = 250;
        ProjectType = 1;
        ProjectActive = true;
        for (int i = 1; i <= SystemCount; ++i) {
            TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(i);
            s.SetApplication_Type(i % 3);
            s.SetFlow_Control(i % 5);
            s.SetMtr_Hp(static_cast<float>(5 + i % 200) + 0.5F);
            s.SetMtr_Eff(93.5F);
            s.SetHours_PerYear(8760);
        }
        bool success = false;
        ProjectAnalysis->InitializeAll(success);
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            const QString name = edit->objectName();
            for (const char *base : {"DE", "IvE", "VaE", "C1E", "C2E"}) {
                if (name.startsWith(QLatin1String(base)) && name.mid(qstrlen(base)).toInt() > 0) {
                    curveEdits.append(edit);
                }
            }
        }
        driveEdit = dialog->findChild<QLineEdit *>(QStringLiteral("VfdE100"));
    }

    // Every curve point gets a value other than the one it has.
    void changeEveryPoint(int round)
    {
        const QString curve = round % 2 == 0 ? QStringLiteral("0.5000") : QStringLiteral("0.6000");
        for (QLineEdit *edit : curveEdits) {
            edit->setText(curve);
        }
        driveEdit->setText(round % 2 == 0 ? QStringLiteral("95.0") : QStringLiteral("96.0"));
    }

    std::unique_ptr<TMultip> dialog;
    QList<QLineEdit *> curveEdits;
    QLineEdit *driveEdit = nullptr;

private:
    BenchSettingsFolder m_settings;
    HeadlessEditOwner m_editor;
};

void BM_SaveOptWithEveryCurvePointChanged(benchmark::State &state)
{
    SetupWithProjectOf250 setup;
    if (setup.curveEdits.size() != 50 || setup.driveEdit == nullptr) {
        state.SkipWithError("the curve edits were not found");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.changeEveryPoint(round++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(setup.dialog->Save_Opt());
    }
    Multip = nullptr;
}
BENCHMARK(BM_SaveOptWithEveryCurvePointChanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runUiBenchmarks(argc, argv, [] { applyStartupFeatureAdjustments([](const QString &) {}); });
}
