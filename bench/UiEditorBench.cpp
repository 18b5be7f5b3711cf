// The system editor: creating it (every control, binding and layout), showing it, and leaving a
// duty-cycle edit (clamp, silent check, status labels, duty chart).

#include <memory>

#include <QLineEdit>

#include "Fan.h"
#include "KvsForms.h"
#include "UiBenchMain.h"
#include "VarQ7.h"

namespace {

void BM_CreateEditor(benchmark::State &state)
{
    const BenchSettingsFolder settings;
    InitializeGlobals();
    for (auto _ : state) {
        auto form = std::make_unique<TFanForm>(nullptr);
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateEditor)->Unit(benchmark::kMillisecond);

void BM_FormShow(benchmark::State &state)
{
    const BenchSettingsFolder settings;
    InitializeGlobals();
    TFanForm form(nullptr);
    FanForm = &form;
    for (auto _ : state) {
        form.FormShow();
    }
    FanForm = nullptr;
}
BENCHMARK(BM_FormShow)->Unit(benchmark::kMillisecond);

void BM_LeaveDutyCycleEdit(benchmark::State &state)
{
    const BenchSettingsFolder settings;
    InitializeGlobals();
    TFanForm form(nullptr);
    FanForm = &form;
    form.FormShow();
    auto *time = form.findChild<QLineEdit *>(QStringLiteral("A116"));
    int value = 0;
    for (auto _ : state) {
        // A changed time share, out of range every other time, then the leave-the-edit check.
        time->setText(QString::number(value % 2 == 0 ? 150 : 3));
        ++value;
        bool success = false;
        float shown = 0.0F;
        form.ReadEditInRange(success, time, shown); // what leaving a duty-cycle edit runs
        benchmark::DoNotOptimize(form.IsDutyCycleValid());
    }
    FanForm = nullptr;
}
BENCHMARK(BM_LeaveDutyCycleEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runUiBenchmarks(argc, argv);
}
