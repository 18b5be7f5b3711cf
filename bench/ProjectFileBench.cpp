// Writing and reading a project of 250 systems (Release). Goals: reading, both passes, 4 ms or
// less; writing 3 ms or less. The byte counters give the file's size per second.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "Default.h"
#include "FileQ7.h"
#include "HeadlessEdits.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsMessages.h"
#include "VarQ7.h"

namespace {

// Stands in for the message dialogs: each message or halt only raises count, and a message returns
// its default button, so no load or save waits for an answer.
class SilentMessages final : public IKvsMessageService
{
public:
    TKvsMessageAnswer showMessage(TKvsMessageKind, const QString &, TKvsMessageButtons,
                                  TKvsMessageAnswer defaultButton) override
    {
        ++count;
        return defaultButton;
    }
    void halt(const QString &) override { ++count; }
    // Only incremented, never reset here, so it totals every message of the process; the read
    // benchmarks treat any nonzero value as a failed load.
    int count = 0;
};

// Fills the global project with 250 systems and saves it once into its own temporary folder; every
// benchmark then writes or reads that one file at path.
class ProjectOf250
{
public:
    ProjectOf250()
    {
        // The startup adjustments, globals and parameters come first, as ProjectAnalysis and the
        // system defaults must exist before the loop below sets any system.
        applyStartupFeatureAdjustments([](const QString &) {});
        InitializeGlobals();
        (void)InitializeParameters(m_editor, m_setup);
        // Registered before the save below, so that save and every later load report into messages
        // rather than a dialog.
        SetMessageService(&messages);
        SystemCount = 250;
        ProjectType = 1;
        CustomerInfo.Project = QStringLiteral("Benchmark plant");
        CustomerInfo.Utility_Name = QStringLiteral("City Power");
        CustomerInfo.Utility_Rate = 0.095F;
        // Inputs vary with i; for example i = 7 gives type 1, flow control 2, not across the line,
        // 12.5 hp, a drive price of 1070, and peak points 2, 5 and 8.
        for (int i = 1; i <= SystemCount; ++i) {
            TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(i);
            s.SetApplication_Description(QStringLiteral("System %1").arg(i));
            s.SetApplication_Type(i % 2);
            s.SetFlow_Control(i % 5);
            s.SetFlow_IsAcrossTheLine(i % 5 == 4);
            s.SetMtr_Hp(static_cast<float>(5 + i % 200) + 0.5F);
            s.SetMtr_Eff(93.5F);
            s.SetDrive_Sell_Price(static_cast<float>(1000 + 10 * i));
            s.SetHours_PerDay(24);
            s.SetDays_PerWeek(7);
            s.SetWeeks_PerYear(52);
            s.SetHours_PerYear(8760);
            for (int p = 1; p <= 10; ++p)
                s.SetPeak_Select(p, (i + p) % 3 == 0);
        }
        path = dir.filePath(QStringLiteral("bench.VLMProj"));
        (void)SaveProjectFile(path);
    }
    // Unregisters the service before the messages member is destroyed, so no pointer to it stays
    // behind.
    ~ProjectOf250() { SetMessageService(nullptr); }

    QTemporaryDir dir;
    QString path;
    SilentMessages messages;

private:
    HeadlessEditOwner m_editor;
    HeadlessEditOwner m_setup;
};

// Built on the first call and shared by every benchmark, so the project setup and its first save
// are never timed.
ProjectOf250 &project()
{
    static ProjectOf250 instance;
    return instance;
}

void BM_WriteProjectOf250Systems(benchmark::State &state)
{
    ProjectOf250 &p = project();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectFile(p.path));
}
BENCHMARK(BM_WriteProjectOf250Systems)->Unit(benchmark::kMillisecond);

// The two halves of a save: building the file's bytes (no file system) ...
void BM_BuildProjectOf250Systems(benchmark::State &state)
{
    (void)project();
    // The editor fields are taken once outside the loop, so only the building of the bytes is
    // timed.
    const FileQ7EditorFields fields = EditorFieldsFromCustomerInfo();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = BuildProjectFileBytes(fields, {});
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Bytes per iteration times iterations lets the benchmark report the file's size per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_BuildProjectOf250Systems)->Unit(benchmark::kMillisecond);

// ... and writing them atomically (temporary file, flush check, sync, rename).
void BM_SaveBuiltProjectOf250Systems(benchmark::State &state)
{
    ProjectOf250 &p = project();
    // Built once, so each iteration times only the atomic write.
    const QByteArray bytes = BuildProjectFileBytes(EditorFieldsFromCustomerInfo(), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectFileBytes(p.path, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_SaveBuiltProjectOf250Systems)->Unit(benchmark::kMillisecond);

// Both passes, as opening a project runs them.
void BM_ReadProjectOf250Systems(benchmark::State &state)
{
    ProjectOf250 &p = project();
    // Read once before the loop only to learn the file's size for the byte counters.
    QByteArray bytes;
    (void)ReadProjectFile(p.path, bytes);
    for (auto _ : state) {
        // Read once, both passes on that one copy.
        const bool loaded = OpenProjectFile(p.path, {});
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    // Any message or a system count other than 250 after loading marks the whole run as an error.
    if (p.messages.count != 0 || SystemCount != 250)
        state.SkipWithError("the benchmark project did not load");
}
BENCHMARK(BM_ReadProjectOf250Systems)->Unit(benchmark::kMillisecond);

// The passes alone on bytes already in memory (no file system).
void BM_ParseProjectOf250Systems(benchmark::State &state)
{
    ProjectOf250 &p = project();
    QByteArray bytes;
    (void)ReadProjectFile(p.path, bytes);
    for (auto _ : state) {
        // Pass 0 then pass 1 on the same bytes; if pass 0 fails, && skips pass 1.
        const bool loaded = LoadProjectData(bytes, 0) && LoadProjectData(bytes, 1);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    if (p.messages.count != 0 || SystemCount != 250)
        state.SkipWithError("the benchmark project did not load");
}
BENCHMARK(BM_ParseProjectOf250Systems)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
