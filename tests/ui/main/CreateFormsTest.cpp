#include "VLM32MD_US.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CLogo.h"
#include "EnergyReport.h"
#include "FakeServices.h"
#include "KvsForms.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace {

TEST(CreateForms, MakesEveryWindowAndHandsTheLogoToTheReport)
{
    QTemporaryDir settings;
    uitest::useSettingsFolder(settings.path());
    InitializeGlobals();
    FakeServices services;
    CreateForms();
    const void *windows[] = {Form1,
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
    for (const void *window : windows) {
        EXPECT_NE(window, nullptr);
    }
    // The report prints the picture the logo dialog keeps.
    CompanyLogoFile = QStringLiteral("/srv/logos/acme.png");
    EXPECT_EQ(ReportCompanyLogoFile(), CompanyLogoFile);
    CompanyLogoFile.clear();
    EXPECT_EQ(ReportCompanyLogoFile(), QString());

    DestroyForms();
    const void *gone[] = {Form1,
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
    for (const void *window : gone) {
        EXPECT_EQ(window, nullptr);
    }
    setReportCompanyLogoSource({});
    setReportMailSender({});
    TCustomRegistry::setStoreFolders(QString(), QString());
}

} // namespace
