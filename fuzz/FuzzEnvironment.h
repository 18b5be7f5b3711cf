#pragma once

// The program as the fuzz targets see it: globals and parameters set up as at start, a message
// service that counts, and a program setup whose save carries what the loader pushes into the
// parameters and globals, as the real dialog does.

#include <cstdlib>

#include <QString>

#include "Default.h"
#include "FileQ7.h"
#include "HeadlessEdits.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsMessages.h"
#include "VarQ7.h"

namespace fuzzenv {

class CountingMessages final : public IKvsMessageService
{
public:
    TKvsMessageAnswer showMessage(TKvsMessageKind, const QString &, TKvsMessageButtons,
                                  TKvsMessageAnswer defaultButton) override
    {
        ++count;
        return defaultButton;
    }
    void halt(const QString &) override { std::abort(); }
    int count = 0;
};

class CarryingSetup final : public IFileQ7ProgramSetup
{
public:
    void setParameterEdit(int prmNumber, float value) override
    {
        SetPrmValue(static_cast<uint8_t>(prmNumber), false, value);
    }
    void setCustomTitles(const QString &title1, const QString &title2) override
    {
        Custom1Title = title1;
        Custom2Title = title2;
    }
    void setCustomSelected(int method, bool selected) override
    {
        (method == 1 ? Custom1Selected : Custom2Selected) = selected;
    }
    void setPowerUnitKw(bool kw) override { ProjectAnalysis->SetPower_Kw_Selected(kw); }
    void setMetricUnits(bool metric) override { UseMetricUnits = metric; }
    void setCurrencyMode(int32_t mode) override { CurrencyMode = mode; }
    void setCustomCurrency(const QString &text) override { CustomCurrency = text; }
    void setCarbonMode(int32_t mode) override { ProjectAnalysis->SetCarbon_Foot_Print_Selection(mode); }
    void setCarbonTitle(const QString &title) override { CarbonFootprintTitle = title; }
    void saveOptions() override {}
};

inline CountingMessages &messages()
{
    static CountingMessages m;
    return m;
}

// The program after its start-up, the windows' edits headless; set up on the first call only.
inline void initialize()
{
    static const bool done = [] {
        static HeadlessEditOwner editor;
        static HeadlessEditOwner setupEdits;
        static CarryingSetup setup;
        applyStartupFeatureAdjustments([](const QString &) {});
        InitializeGlobals();
        if (!InitializeParameters(editor, setupEdits))
            std::abort();
        SetMessageService(&messages());
        SetProjectFileProgramSetup(&setup);
        return true;
    }();
    (void)done;
}

// Opening as the main window does: check, then load the same bytes; the project type follows.
inline bool open(const QByteArray &bytes)
{
    if (!LoadProjectData(bytes, 0))
        return false;
    OptionsFromProject = true;
    const bool loaded = LoadProjectData(bytes, 1);
    ProjectType = CustomerInfo.Project_Type == 1 ? 1 : 0;
    return loaded;
}

} // namespace fuzzenv
