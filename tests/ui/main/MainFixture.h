#pragma once

// The main window under test: settings in a temporary folder, the en-US locale, fresh globals,
// the parameter store bound to stand-in edits, messages and file questions answered by a fake.
// The system editor is the real one, but its modal loop is replaced by a counter; the other
// dialogs' loops by a function the test chooses (by default: cancelled).

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "About.h"
#include "AppSelect.h"
#include "Default.h"
#include "FakeServices.h"
#include "FixtureProjects.h"
#include "Fan.h"
#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsShared.h"
#include "Main.h"
#include "MainConstants.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace maintest {

using uitest::kMissing;
using uitest::kSetupPath;
using uitest::programFeatureSet;
using uitest::seed;
using uitest::stored;

inline const QString kFixtures = QStringLiteral(VLM_FIXTURES_DIR "/projects");
inline const QString kThreeSystems = uitest::kThreeSystemsProject;
using uitest::kThreeSystemsNotice;
inline const QString kNoProject =
    QStringLiteral("There is currently no project active. Start a new project by "
                   "clicking on the \"New Project\" button.");

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        uitest::useSettingsFolder(path(QStringLiteral("settings")));
        uitest::useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_features.emplace(programFeatureSet());
        InitializeGlobals();
        ProgramPath = path(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(ProgramPath));
        FileHistory = {};
        ReportNumber = 0;
        CmdLineFile.clear();
        SetupDone = false;
        services = std::make_unique<FakeServices>();
        // In the program's order; the editor binds the parameter store to its edits.
        Form1 = new TForm1(nullptr);
        AboutBox = new TAboutBox(Form1);
        FanForm = new TFanForm(Form1);
        APPSEL2 = new TAppSel2(Form1);
        Form1->setEditorRunner([this] { ++editorShows; });
        Form1->setModalRunner([this](QDialog &dialog) {
            modalShown.append(dialog.objectName());
            return onModal ? onModal(dialog) : int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        delete APPSEL2;
        APPSEL2 = nullptr;
        delete FanForm;
        FanForm = nullptr;
        delete Form1;
        Form1 = nullptr;
        AboutBox = nullptr;
        services.reset();
        uitest::useSystemLocale();
        m_features.reset();
    }

    // Shows the main window and makes it the active one, so that its shortcuts work.
    static void showActive()
    {
        Form1->show();
        QApplication::setActiveWindow(Form1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }

    // A copy of a fixture project in the test's folder (so that saving over it harms nothing).
    QString copyOfThreeSystems(const QString &name = QStringLiteral("plant.VLMProj"))
    {
        const QString target = path(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(kThreeSystems, target));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

    // The next message is the warning that opening the three-systems fixture gives, acknowledged.
    void expectThreeSystemsNotice()
    {
        services->expectMessage(KvsMessageKind::Warning, kThreeSystemsNotice, KvsMessageButtons::Ok,
                                KvsMessageAnswer::Ok);
    }

    // Opens a copy of the three-systems fixture as the Open command does, with the file question
    // answered and the fixture's warning acknowledged.
    bool openThroughDialog(const QString &file)
    {
        services->fileAnswers.push_back(file);
        expectThreeSystemsNotice();
        const int before = editorShows;
        Form1->OpenfilebuttonClick();
        return ProjectActive && editorShows == before + 1;
    }

    template <class T> T *child(const QObject *parent, const char *name) const
    {
        T *found = parent->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<FakeServices> services;
    int editorShows = 0;
    QStringList modalShown;
    std::function<int(QDialog &)> onModal;

private:
    QTemporaryDir m_dir;
    std::optional<KvsFeatureSetOverride> m_features;
};

} // namespace maintest
