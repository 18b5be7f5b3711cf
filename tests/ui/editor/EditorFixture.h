#pragma once

// A system editor built the way the program builds it, without the other windows: globals and
// parameters at their start values, settings in a folder of the test's own, messages answered by
// the fake services, the locale of the test.

#include <memory>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "FakeServices.h"

#include "Fan.h"
#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsShared.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace testsupport {

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override { build(); }

    void TearDown() override
    {
        if (m_form) {
            m_form->hide();
        }
        FanForm = nullptr;
        m_form.reset();
        m_features.reset();
        m_services.reset();
        uitest::useSystemLocale();
        QLocale::setDefault(QLocale::c());
    }

    // Rebuilds the editor with a feature set of the test's own (a set bit disables a feature).
    void buildWithFeatures(const TKvsFeatureSet &features,
                           const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        m_form.reset();
        FanForm = nullptr;
        m_features.reset();
        m_features = std::make_unique<KvsFeatureSetOverride>(features);
        build(locale);
    }

    // A feature set with every feature enabled except those given.
    static TKvsFeatureSet allEnabledBut(std::initializer_list<int> disabled)
    {
        TKvsFeatureSet set;
        for (const int f : disabled) {
            set.set(static_cast<size_t>(f));
        }
        return set;
    }

    // Rebuilds the editor (after the feature set or the locale changed).
    void build(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        if (m_form) {
            FanForm = nullptr;
            m_form.reset();
        }
        QLocale::setDefault(locale);
        uitest::useLocale(locale);
        ASSERT_TRUE(m_settings.isValid());
        uitest::useSettingsFolder(m_settings.path());
        InitializeGlobals();
        EditorShown = false; // the editor's unit flags as at program start
        ReturnToOverview = true;
        SetupDone = false;
        SelectedAppType = -1;
        if (!m_services) {
            m_services = std::make_unique<FakeServices>();
        }
        m_form = std::make_unique<TFanForm>(nullptr);
        FanForm = m_form.get();
    }

    // Shows the editor as the main window does (without a modal loop) and makes it active.
    void showEditor()
    {
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    }

    template <class T> T *find(const char *name) const
    {
        T *found = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }

    FakeServices &services() { return *m_services; }
    TFanForm &form() { return *m_form; }

    QTemporaryDir m_settings;
    std::unique_ptr<KvsFeatureSetOverride> m_features;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<TFanForm> m_form;
};

} // namespace testsupport
