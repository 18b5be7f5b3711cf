#include "VLM32MD_US.h"

#include <array>

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "About.h"
#include "AppSelect.h"
#include "CLogo.h"
#include "DriveInfo.h"
#include "EnergyReport.h"
#include "FakeServices.h"
#include "Fan.h"
#include "FileQ7.h"
#include "Formulas.h"
#include "Formulas2.h"
#include "KvsApplication.h"
#include "KvsAutoUpdate.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "MailIt.h"
#include "MailStub.h"
#include "Main.h"
#include "MainConstants.h"
#include "Multip.h"
#include "PrintSetup2.h"
#include "ProjInfo.h"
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

// The program's windows as its start makes them, with settings of the test's own; whatever the
// start hands to the report and the e-mail dialog is taken back afterwards.
class ProgramForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::useSettingsFolder(m_settings.path());
        InitializeGlobals();
    }
    void TearDown() override
    {
        DestroyForms();
        ProjectActive = false;
        CurrentFileName.clear();
        setApplicationTitle(QString());
        TEmailReport::setReportPdfMaker({});
        setReportCompanyLogoSource({});
        setReportMailSender({});
        TCustomRegistry::setStoreFolders(QString(), QString());
    }

    QTemporaryDir m_settings;
    FakeServices m_services;
};

// The e-mail dialog of the program as made at start-up (no command opens it) attaches a fresh
// report PDF of the active project and hands it to the mail program.
TEST_F(ProgramForms, TheEmailDialogAttachesTheReportOfTheActiveProject)
{
    CreateForms();
    QTemporaryDir temp;
    TempFolder = temp.path();
    ProjectActive = true;
    ProjectType = 0;
    SystemCount = 1;
    ResetSystem(ProjectAnalysis->GetSystemAnalysis(1));
    CurrentFileName = m_settings.filePath(QStringLiteral("Plant A.VLMProj"));
    {
        testsupport::MailStub stub;
        EMAILREPORT->show();
        EMAILREPORT->CreateMailClick();
        EXPECT_TRUE(stub.ran());
        EXPECT_EQ(stub.attachmentHead(), QByteArray("%PDF-"));
        EXPECT_EQ(MailAttachmentPath, QDir(TempFolder).filePath(QStringLiteral("Plant A.pdf")));
        EXPECT_EQ(EMAILREPORT->findChild<QLabel *>(QStringLiteral("MAILSTAT"))->text(), QStringLiteral("OK"));
    }
}

// Every window shows its own caption and nothing more: the program names itself
// without a display name, which the platform would append to each window's title.
TEST_F(ProgramForms, EveryWindowCarriesItsOwnCaptionAlone)
{
    SetApplicationIdentity();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "a display name is appended to every window title";
    EXPECT_EQ(KvsDesktopServices::buildMessageBox(KvsMessageKind::Plain, QStringLiteral("Saved."),
                                                  KvsMessageButtons::Ok, KvsMessageAnswer::Ok, nullptr)
                  ->windowTitle(),
              kApplicationTitle);
    CreateForms([](QWidget *owner) {
        FM = new TFm(owner);
        FM2 = new TFm2(owner);
    });
    struct Caption
    {
        QWidget *window;
        const char *caption;
    };
    const Caption captions[] = {
        {Form1, "Korvane Velmora for VFDs"},
        {AboutBox, "About Korvane Velmora for VFDs"},
        {Multip, "Program Setup"},
        {CLG, "Company Logo"},
        {APPSEL2, "Velmora"},
        {EMAILREPORT, "E-mail Report"},
        {ProjectInfo, "Project Information"},
        {DriveInformation, "Information"},
        {PrinterBox, "Print"},
        {FM, "Useful Formulas (English Units)"},
        {FM2, "Useful Formulas (Metric Units)"},
        {UpdateAvailableDialog, "Automatic Update"},
    };
    for (const Caption &c : captions) {
        ASSERT_NE(c.window, nullptr) << c.caption;
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.caption));
    }
}

} // namespace
