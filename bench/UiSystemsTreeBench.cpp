// The systems tree of the editor with a project of 250 systems: opening the project into the
// editor (both reading passes, the tree, the combo and the first system shown; goal 0.3 s),
// selecting a system (its main data, labels and charts; goal 16 ms) and deleting system 1
// (the 249 later systems move down; goal 50 ms). Release build, offscreen.

#include "Fan.h"
#include "FileQ7.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "KvsTreeViewHelper.h"
#include "UiBenchMain.h"
#include "VarQ7.h"

namespace {

void makeSystems(int count)
{
    for (int i = 1; i <= count; ++i) {
        TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(i);
        ResetSystem(&s); // the defaults are values the reader accepts
        s.SetApplication_Type(i % 2);
        s.SetApplication_Description(QStringLiteral("System %1").arg(i));
        s.SetMtr_Hp(static_cast<float>(5 + i % 200));
        s.SetMtr_Eff(93.5F);
        s.SetHours_PerYear(8760);
        s.SetHours_PerDay(24);
        s.SetDays_PerWeek(7);
        s.SetWeeks_PerYear(52);
        s.SetMotor_Rpm(1780);
    }
    SystemCount = count;
    ProjectType = 1;
    ResetSystemOrder();
}

class EditorWith250
{
public:
    EditorWith250()
    {
        setServices(&m_services);
        InitializeGlobals();
        form = std::make_unique<TFanForm>(nullptr);
        FanForm = form.get();
        makeSystems(250);
        path = m_folder.filePath(QStringLiteral("250.vlmproj"));
        SetProjectFileEditorSource(form.get());
        ok = SaveProjectFile(path);
        SetProjectFileEditorSource(nullptr);
        form->rebuildSystemsTree();
    }
    ~EditorWith250()
    {
        FanForm = nullptr;
        form.reset();
        setServices(nullptr);
    }
    EditorWith250(const EditorWith250 &) = delete;
    EditorWith250 &operator=(const EditorWith250 &) = delete;

    std::unique_ptr<TFanForm> form;
    QString path;
    bool ok = false;

private:
    BenchSettingsFolder m_folder;                         // the settings, and the project file beside them
    QuietBenchServices m_services{KvsMessageAnswer::Yes}; // every question answered with Yes
};

void BM_OpenProjectOf250IntoTheEditor(benchmark::State &state)
{
    EditorWith250 editor;
    if (!editor.ok) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    for (auto _ : state) {
        const bool read = LoadProjectFile(editor.path, 1) && LoadProjectFile(editor.path, 2);
        ResetSystemOrder();
        editor.form->rebuildSystemsTree();
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_OpenProjectOf250IntoTheEditor)->Unit(benchmark::kMillisecond);

void BM_SelectASystemOf250(benchmark::State &state)
{
    EditorWith250 editor;
    int index = 1;
    for (auto _ : state) {
        UpdateSystemNode(editor.form->SystemsEditor(), index);
        index = index % 250 + 1;
    }
}
BENCHMARK(BM_SelectASystemOf250)->Unit(benchmark::kMillisecond);

void BM_DeleteSystemOneOf250(benchmark::State &state)
{
    EditorWith250 editor;
    for (auto _ : state) {
        state.PauseTiming();
        makeSystems(250);
        editor.form->rebuildSystemsTree();
        UpdateSystemNode(editor.form->SystemsEditor(), 1);
        state.ResumeTiming();
        DeleteSystem(editor.form->SystemsEditor());
    }
}
BENCHMARK(BM_DeleteSystemOneOf250)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runUiBenchmarks(argc, argv, [] { applyStartupFeatureAdjustments([](const QString &) {}); });
}
