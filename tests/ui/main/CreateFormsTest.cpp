#include "VLM32MD_US.h"

#include <array>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CLogo.h"
#include "EnergyReport.h"
#include "FakeServices.h"
#include "Fan.h"
#include "FileQ7.h"
#include "KvsForms.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace {

// Every window the program makes at its start, as the globals hold them now.
std::array<const void *, 11> programWindows()
{
    return {Form1,
            AboutBox,
            Multip,
            FanForm,
            CLG,
            APPSEL2,
            EMAILREPORT,
            ProjectInfo,
            DriveInformation,
            PrinterBox,
            UpdateAvailableDialog};
}

TEST(CreateForms, MakesEveryWindowHandsTheLogoToTheReportAndTheEditorToTheWriter)
{
    QTemporaryDir settings;
    uitest::useSettingsFolder(settings.path());
    InitializeGlobals();
    FakeServices services;
    CreateForms();
    for (const void *window : programWindows()) {
        EXPECT_NE(window, nullptr);
    }
    // Every save writes what the editor holds.
    EXPECT_EQ(ProjectFileEditorSource(), static_cast<const IFileQ7EditorSource *>(FanForm));
    // The report prints the picture the logo dialog keeps.
    CompanyLogoFile = QStringLiteral("/srv/logos/acme.png");
    EXPECT_EQ(ReportCompanyLogoFile(), CompanyLogoFile);
    CompanyLogoFile.clear();
    EXPECT_EQ(ReportCompanyLogoFile(), QString());

    DestroyForms();
    for (const void *window : programWindows()) {
        EXPECT_EQ(window, nullptr);
    }
    EXPECT_EQ(ProjectFileEditorSource(), nullptr);
    setReportCompanyLogoSource({});
    setReportMailSender({});
    TCustomRegistry::setStoreFolders(QString(), QString());
}

} // namespace
