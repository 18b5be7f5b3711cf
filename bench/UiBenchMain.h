#pragma once

// What every window benchmark shares: the start of the program (offscreen, the program's
// organisation and name, the standard folders in test mode, the settings in a folder of the run's
// own), settings folders for single benchmarks, and window services for a run that has nobody to
// answer a message.

#include <functional>
#include <optional>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "KvsUnattendedServices.h"
#include "uReg.h"

// The settings in a temporary folder of their own while it lives, so that a benchmark neither
// reads the user's settings nor sees those an earlier benchmark wrote.
class BenchSettingsFolder
{
public:
    BenchSettingsFolder()
    {
        TCustomRegistry::setStoreFolders(m_dir.filePath(QStringLiteral("user")),
                                         m_dir.filePath(QStringLiteral("system")));
    }

    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Answers every message with its default button (or with a fixed answer) and never halts: a
// benchmark has no one to ask.
class QuietBenchServices final : public KvsUnattendedServices
{
public:
    QuietBenchServices() = default;
    explicit QuietBenchServices(KvsMessageAnswer answer) : m_answer(answer) {}

    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer defaultButton) override
    {
        lastMessage = text;
        return m_answer.value_or(defaultButton);
    }
    void halt(const QString &) override {}

    QString lastMessage;

private:
    std::optional<KvsMessageAnswer> m_answer;
};

// The main of a window benchmark: runs the benchmarks the command line selects; prepare runs once
// the application and its settings folder exist, before the first benchmark.
inline int runUiBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KORVANE"));
    QApplication::setApplicationName(QStringLiteral("VLM"));
    const BenchSettingsFolder settings;
    if (prepare) {
        prepare();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
