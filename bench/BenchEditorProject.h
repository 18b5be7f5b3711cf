#pragma once

// The system editor holding a generated project as a user has it: 1 to 250 fans, pumps and
// cooling towers whose inputs vary with their number (every flow control, 3 to 10 duty points,
// hours per day or per year, rebates), so that every result chart has its bars and lines. The
// settings and the temporary folder are the benchmark's own.

#include <memory>

#include <QLocale>
#include <QString>

#include "Fan.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "UiBenchMain.h"
#include "VarQ7.h"
#include "VariedProject.h"

class BenchEditorProject
{
public:
    explicit BenchEditorProject(int systems)
    {
        setServices(&services);
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        InitializeGlobals();
        TempFolder = folder.path();
        ProjectActive = true;
        ProjectType = systems > 1 ? 1 : 0;
        SystemCount = systems;
        m_valid = variedproject::build(*ProjectAnalysis, systems);
        for (int i = 1; i <= systems; ++i) {
            TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
            static const char *const kKinds[] = {"Fan", "Pump", "Tower"};
            system->SetApplication_Description(
                QStringLiteral("%1 %2")
                    .arg(QString::fromLatin1(kKinds[system->Application_Type() % 3]))
                    .arg(i));
        }
        form = std::make_unique<TFanForm>(nullptr);
        FanForm = form.get();
        form->resize(1200, 800);
        form->FormShow(); // what opening the editor does
        form->Transfer_Record_To_System(1);
        form->Set_Fields(2);
    }
    ~BenchEditorProject()
    {
        FanForm = nullptr;
        form.reset();
        SystemCount = 0;
        ProjectActive = false;
        setServices(nullptr);
    }
    BenchEditorProject(const BenchEditorProject &) = delete;
    BenchEditorProject &operator=(const BenchEditorProject &) = delete;
    BenchEditorProject(BenchEditorProject &&) = delete;
    BenchEditorProject &operator=(BenchEditorProject &&) = delete;

    // False when the generated project did not calculate (the benchmark then reports an error).
    [[nodiscard]] bool valid() const { return m_valid; }

    BenchSettingsFolder folder;
    QuietBenchServices services;
    std::unique_ptr<TFanForm> form;

private:
    bool m_valid = false;
};
