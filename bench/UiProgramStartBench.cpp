// The program's start as a user waits for it: a fresh process each time (the dynamic loader, the
// application object, the platform, the splash, every window), until the main window has finished
// its first-show work and painted itself. Beside it, the same for a bare Qt main window, the floor
// no start can go below. The settings are the benchmark's own, written by one untimed start first,
// so that each timed start is an ordinary later one. Offscreen unless QT_QPA_PLATFORM says else.
//
// One start alone (e.g. under callgrind, which then counts the whole process):
//   VLM_BENCH_ONE_START=<settings folder> UiProgramStartBench
//   VLM_BENCH_ONE_START=bare UiProgramStartBench

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "KvsApplication.h"
#include "KvsForms.h"
#include "Main.h"
#include "ProgramStart.h"
#include "uReg.h"

extern char **environ;

namespace {

constexpr const char *kOneStartVariable = "VLM_BENCH_ONE_START";
constexpr const char *kBare = "bare";

// Ends the process at once when the window has painted and every event queued before the first
// check (the main window's first-show work among them) has run: what comes after the start is
// not the start.
class EndWhenPainted final : public QObject
{
public:
    explicit EndWhenPainted(QWidget *window) : QObject(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] {
            m_queuedWorkDone = true;
            endIfDone();
        }); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] { endIfDone(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void endIfDone() const
    {
        if (m_painted && m_queuedWorkDone) {
            std::_Exit(EXIT_SUCCESS);
        }
    }

    bool m_painted = false;
    bool m_queuedWorkDone = false;
};

int oneStart(char *program, const QString &settingsFolder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    int argc = 1;
    char *argv[] = {program, nullptr};
    if (settingsFolder == QLatin1String(kBare)) {
        QApplication app(argc, argv);
        QMainWindow window;
        window.resize(800, 600);
        new EndWhenPainted(&window);
        window.show();
        return QApplication::exec();
    }
    TCustomRegistry::setStoreFolders(settingsFolder + QStringLiteral("/user"),
                                     settingsFolder + QStringLiteral("/system"));
    TKvsApplication app(argc, argv);
    startProgram();
    new EndWhenPainted(Form1);
    return QApplication::exec();
}

// Runs this program once in the given start mode; gives the wall time in seconds and the child's
// processor time in the counters.
double timedStart(const char *mode, double &cpuSeconds)
{
    setenv(kOneStartVariable, mode, 1);
    char program[] = "/proc/self/exe";
    char *argv[] = {program, nullptr};
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
        unsetenv(kOneStartVariable);
        return -1.0;
    }
    int status = 0;
    rusage usage{};
    (void)wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    unsetenv(kOneStartVariable);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) {
        return -1.0;
    }
    cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return std::chrono::duration<double>(end - begin).count();
}

void measureStarts(benchmark::State &state, const char *mode)
{
    double cpu = 0.0;
    if (timedStart(mode, cpu) < 0.0) { // the first start writes the settings
        state.SkipWithError("the start failed");
        return;
    }
    double cpuTotal = 0.0;
    for (auto _ : state) {
        const double seconds = timedStart(mode, cpu);
        if (seconds < 0.0) {
            state.SkipWithError("the start failed");
            return;
        }
        state.SetIterationTime(seconds);
        cpuTotal += cpu;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0, benchmark::Counter::kAvgIterations);
}

void BM_StartToMainWindowShown(benchmark::State &state)
{
    const QTemporaryDir settings;
    measureStarts(state, settings.path().toLocal8Bit().constData());
}
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareQtMainWindowShown(benchmark::State &state)
{
    measureStarts(state, kBare);
}
BENCHMARK(BM_BareQtMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    const QString mode = qEnvironmentVariable(kOneStartVariable);
    if (!mode.isEmpty()) {
        return oneStart(argv[0], mode);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
