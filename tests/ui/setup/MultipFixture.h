#pragma once

// The program setup under test: settings in a temporary folder, a locale chosen per test, fresh
// globals, the parameter store bound to the dialog's edits, and the message seam answered by a
// fake. The system editor's controls that the setup writes into are found by name on FanForm;
// where the editor does not have one (yet), a small stand-in of that name is added to it.

#include <memory>
#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Default.h"
#include "Fan.h"
#include "FakeServices.h"
#include "HeadlessEdits.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsPrmEdit.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "Multip.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace setuptest {

using uitest::kMissing;
using uitest::kSetupPath;
using uitest::programFeatureSet;
using uitest::seed;
using uitest::stored;
using uitest::useLocale;

class SetupTest : public ::testing::Test
{
protected:
    void SetUp() override { start(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void TearDown() override
    {
        stop();
        m_features.reset();
    }

    // Builds the dialog again under another feature set (settings stay).
    void useFeatures(const TKvsFeatureSet &set,
                     const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        stop();
        m_features.emplace(set);
        start(locale);
    }

    void start(const QLocale &locale)
    {
        stop();
        if (!m_features) {
            m_features.emplace(programFeatureSet());
        }
        ASSERT_TRUE(m_dir.isValid());
        uitest::useSettingsFolder(m_dir.path());
        useLocale(locale);
        InitializeGlobals();
        OptionsFromProject = false;
        ProjectModified = false;
        ProjectActive = false;
        services = std::make_unique<FakeServices>();
        dialog = std::make_unique<TMultip>(nullptr);
        Multip = dialog.get();
        m_editorEdits = std::make_unique<HeadlessEditOwner>();
        ASSERT_TRUE(InitializeParameters(*m_editorEdits, *dialog));
    }

    void stop()
    {
        editor.reset();
        FanForm = nullptr;
        dialog.reset();
        Multip = nullptr;
        m_editorEdits.reset();
        services.reset();
        uitest::useSystemLocale();
    }

    // A system editor whose controls the setup writes into.
    void makeEditor()
    {
        editor = std::make_unique<TFanForm>(nullptr);
        FanForm = editor.get();
        for (const char *name : {"Curr_01", "Curr_02", "Curr_03", "Curr_04", "Curr_05", "Curr_06", "Curr_07",
                                 "lblStp3_EditSyst_MotrPric_Unit", "Power_Label_01", "MinHeadExt"}) {
            (void)editorControl<QLabel>(name);
        }
        if (editorControl<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit")->count() == 0) {
            auto *rebate = editorControl<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit");
            ComboAddItem(rebate, QStringLiteral("$/HP"), 0);
            ComboAddItem(rebate, QStringLiteral("$/system"), 1);
        }
        for (const char *name : {"FanFlowControl", "PumpFlowControl"}) {
            auto *list = editorControl<QComboBox>(name);
            if (list->count() == 0) {
                ComboAddItem(list, QStringLiteral("None (Across-the-Line)"), 4);
                ComboAddItem(list, QStringLiteral("Inlet Vane"), 0);
                ComboAddItem(list, QStringLiteral("Custom 1"), 2);
                ComboAddItem(list, QStringLiteral("Custom 2"), 3);
            }
        }
    }

    template <class T> T *editorControl(const char *name)
    {
        T *control = editor->findChild<T *>(QLatin1String(name));
        if (control == nullptr) {
            control = new T(editor.get());
            control->setObjectName(QLatin1String(name));
        }
        return control;
    }

    QString editorText(const char *name)
    {
        QObject *control = editor->findChild<QObject *>(QLatin1String(name));
        return control != nullptr ? control->property("text").toString() : kMissing;
    }

    template <class T> T *control(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit *edit(const char *name) const { return control<QLineEdit>(name); }

    static QString settingsFileName()
    {
        TReg reg;
        return reg.FileName();
    }

    std::unique_ptr<FakeServices> services;
    std::unique_ptr<TMultip> dialog;
    std::unique_ptr<TFanForm> editor;

private:
    std::optional<KvsFeatureSetOverride> m_features;
    QTemporaryDir m_dir;
    std::unique_ptr<HeadlessEditOwner> m_editorEdits;
};

} // namespace setuptest
