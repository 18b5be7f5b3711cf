#pragma once

// The environment of the project file tests: a started program (globals, parameters bound to
// fake edits, the feature set after start), a message service that records, and a program
// setup that records what the loader pushes and, like the real dialog's save, carries it into
// the parameters and globals.

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "Default.h"
#include "FileQ7.h"
#include "HeadlessEdits.h"
#include "NamedCase.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsMessages.h"
#include "KvsShared.h"
#include "VarQ7.h"

namespace fileq7test {

class RecordingMessages final : public IKvsMessageService
{
public:
    TKvsMessageAnswer showMessage(TKvsMessageKind kind, const QString &text, TKvsMessageButtons,
                                  TKvsMessageAnswer defaultButton) override
    {
        kinds.push_back(kind);
        texts.append(text);
        return defaultButton;
    }
    void halt(const QString &text) override { texts.append(QStringLiteral("HALT: ") + text); }

    std::vector<TKvsMessageKind> kinds;
    QStringList texts;
};

// The system editor as the writer sees it: the fields and the tree order a test sets.
class FakeEditor final : public IFileQ7EditorSource
{
public:
    FileQ7EditorFields editorFields() const override { return fields; }
    std::vector<int> systemOrder() const override { return order; }
    FileQ7EditorFields fields;
    std::vector<int> order;
};

class RecordingSetup final : public IFileQ7ProgramSetup
{
public:
    void setParameterEdit(int prmNumber, float value) override { parameters[prmNumber] = value; }
    void setCustomTitles(const QString &title1, const QString &title2) override { titles = {title1, title2}; }
    void setCustomSelected(int method, bool selected) override { customSelected[method] = selected; }
    void setPowerUnitKw(bool kw) override { powerKw = kw; }
    void setMetricUnits(bool value) override { metric = value; }
    void setCurrencyMode(int32_t mode) override { currencyMode = mode; }
    void setCustomCurrency(const QString &text) override { customCurrency = text; }
    void setCarbonMode(int32_t mode) override { carbonMode = mode; }
    void setCarbonTitle(const QString &title) override { carbonTitle = title; }
    // What the program setup's save does with these controls.
    void saveOptions() override
    {
        ++saves;
        for (const auto &[n, value] : parameters)
            SetPrmValue(static_cast<uint8_t>(n), false, value);
        Custom1Title = titles.value(0);
        Custom2Title = titles.value(1);
        if (customSelected.count(1) != 0)
            Custom1Selected = customSelected[1];
        if (customSelected.count(2) != 0)
            Custom2Selected = customSelected[2];
        ProjectAnalysis->SetPower_Kw_Selected(powerKw);
        UseMetricUnits = metric;
        CurrencyMode = currencyMode;
        CustomCurrency = customCurrency;
        if (carbonMode >= 0)
            ProjectAnalysis->SetCarbon_Foot_Print_Selection(carbonMode);
        if (!carbonTitle.isNull())
            CarbonFootprintTitle = carbonTitle;
    }

    std::map<int, float> parameters;
    QStringList titles;
    std::map<int, bool> customSelected;
    bool powerKw = false;
    bool metric = false;
    int32_t currencyMode = -1;
    QString customCurrency;
    int32_t carbonMode = -1;
    QString carbonTitle;
    int saves = 0;
};

// The feature set the program runs with after its start-up adjustments.
inline TKvsFeatureSet featureSetAfterStart()
{
    const KvsFeatureSetOverride scratch(defaultFeatureSet());
    applyStartupFeatureAdjustments([](const QString &) {});
    return currentFeatureSet();
}

// Every feature on, except 9, which would switch the drive efficiency setup (8) off.
inline TKvsFeatureSet everyFeatureOn()
{
    TKvsFeatureSet set;
    set.set(9);
    return set;
}

// Operating time as the editor gives every system (a reset system holds zeros, which the file's
// checks refuse: days, hours and weeks start at 1).
inline void setTypicalOperation(TKvsEnergySystem &s)
{
    s.SetHours_PerDay(24);
    s.SetDays_PerWeek(7);
    s.SetWeeks_PerYear(52);
    s.SetHours_PerYear(8760);
}

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(VLM_FIXTURES_DIR "/projects/") + name;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines of a project file written with CR LF, for whole-file comparisons.
inline QList<QByteArray> crlfLines(const QByteArray &bytes)
{
    return bytes.split('\n');
}

class ProjectFileTest : public ::testing::Test
{
protected:
    explicit ProjectFileTest(const TKvsFeatureSet &features = featureSetAfterStart()) : m_features(features)
    {
    }

    void SetUp() override
    {
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        InitializeGlobals();
        ASSERT_TRUE(InitializeParameters(editorEdits, setupEdits));
        SetMessageService(&messages);
        SetProjectFileProgramSetup(&setup);
        SetProjectFileEditorSource(nullptr);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        SetProjectFileEditorSource(nullptr);
        SetProjectFileProgramSetup(nullptr);
        SetMessageService(nullptr);
        UnbindPrmEdits();
        SetNumberLocale(QLocale::system());
    }

    // Opening as the main window does: check, then load.
    bool open(const QString &path)
    {
        if (!LoadProjectFile(path, 0))
            return false;
        OptionsFromProject = true;
        if (!LoadProjectFile(path, 1))
            return false;
        ProjectType = CustomerInfo.Project_Type == 1 ? 1 : 0;
        return true;
    }
    bool openData(const QByteArray &data)
    {
        if (!LoadProjectData(data, 0))
            return false;
        OptionsFromProject = true;
        const bool loaded = LoadProjectData(data, 1);
        ProjectType = CustomerInfo.Project_Type == 1 ? 1 : 0;
        return loaded;
    }

    TKvsEnergySystemAnalysis &system(int index) { return *ProjectAnalysis->GetSystemAnalysis(index); }
    QString tempPath(const QString &name) const { return dir.filePath(name); }

    KvsFeatureSetOverride m_features;
    HeadlessEditOwner editorEdits;
    HeadlessEditOwner setupEdits;
    RecordingMessages messages;
    RecordingSetup setup;
    QTemporaryDir dir;
};

} // namespace fileq7test
