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

// Builds the varied project of that many systems (1..250) into the project and gives each system
// a name after its kind; False when it did not calculate. The project file holds what the editor
// accepts: the duty points after the used ones hold no time (the times add up to 100 %), and the
// drive's motor efficiency, whose range in the editor is narrower than the model's, keeps its
// default. The program's feature set offers fans and pumps: the generator's cooling towers
// become pumps and the motor power rebate is one-time or yearly.
inline bool buildVariedEditorProject(int systems)
{
    ProjectActive = true;
    ProjectType = systems > 1 ? 1 : 0;
    SystemCount = systems;
    if (!variedproject::build(*ProjectAnalysis, systems)) {
        return false;
    }
    static const char *const kKinds[] = {"Fan", "Pump"};
    for (int i = 1; i <= systems; ++i) {
        TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
        if (system->Application_Type() == 2) {
            system->SetApplication_Type(1);
        }
        system->SetUtility_MotorPowerRebateInterval(static_cast<uint16_t>(i % 2));
        system->SetDrive_MotorEfficiency(0.0F);
        for (int point = 3 + (i - 1) % 8 + 1; point <= 10; ++point) {
            system->SetFlow_Time(point, 0);
        }
        system->SetApplication_Description(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(kKinds[system->Application_Type() % 2])).arg(i));
    }
    bool initialized = false;
    ProjectAnalysis->InitializeAll(initialized);
    return initialized;
}

class BenchEditorProject
{
public:
    explicit BenchEditorProject(int systems)
    {
        setServices(&services);
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        InitializeGlobals();
        TempFolder = folder.path();
        m_valid = buildVariedEditorProject(systems);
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
