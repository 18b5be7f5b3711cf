#include "VLM32MD_US.h"

#include <QDialog>

#include "About.h"
#include "AppSelect.h"
#include "CLogo.h"
#include "DriveInfo.h"
#include "EnergyReport.h"
#include "Fan.h"
#include "FanReport.h"
#include "FileQ7.h"
#include "KvsAutoUpdate.h"
#include "KvsForms.h"
#include "KvsUiHelper.h"
#include "Main.h"
#include "MailIt.h"
#include "OutlookMail.h"
#include "Multip.h"
#include "PrintSetup2.h"
#include "ProjInfo.h"

void CreateForms(const std::function<void(QWidget *owner)> &createCalculators)
{
    // Every field of every window, and of the dialogs that open later.
    keepLineEditsOnEmptyPaste();
    Form1 = new TForm1(nullptr);
    AboutBox = new TAboutBox(Form1);
    Multip = new TMultip(Form1);
    FanForm = new TFanForm(Form1);
    // Every save (the commands, the save questions, the recovery copy after an exception) writes
    // what the editor holds: its steps 1 and 2 and the order of its systems tree.
    SetProjectFileEditorSource(FanForm);
    CLG = new TCLg(Form1);
    // The report prints the logo the logo dialog keeps, and mails its PDF as the only attachment.
    setReportCompanyLogoSource([] { return CompanyLogoFile; });
    setReportMailSender([](const QString &attachment) {
        (void)SendMapiMail(QString(), QString(), attachment, QString(), QString(), QString(), QString());
    });
    APPSEL2 = new TAppSel2(Form1);
    EMAILREPORT = new TEmailReport(Form1);
    // The e-mail dialog attaches the report PDF as the report's own e-mail command makes it.
    TEmailReport::setReportPdfMaker([] { return FanForm != nullptr && CreateReportPdf(*FanForm); });
    ProjectInfo = new TProjectInfo(Form1);
    // The drive data sheet is dormant (nothing opens it), but exists like every window.
    DriveInformation = new TDriveInformation(Form1);
    PrinterBox = new TPrinterBox(Form1);
    if (createCalculators) {
        createCalculators(Form1);
    }
    UpdateAvailableDialog = new TUpdateAvailableDialog(Form1);
}

namespace {

template <typename T> void destroy(T *&window)
{
    delete window;
    window = nullptr;
}

} // namespace

void DestroyForms()
{
    // Latest first, each variable nulled at once: a window going away may still ask the ones
    // created before it.
    destroy(UpdateAvailableDialog);
    destroy(FM2);
    destroy(FM);
    destroy(PrinterBox);
    destroy(DriveInformation);
    destroy(ProjectInfo);
    destroy(EMAILREPORT);
    destroy(APPSEL2);
    destroy(CLG);
    SetProjectFileEditorSource(nullptr);
    destroy(FanForm);
    destroy(Multip);
    destroy(AboutBox);
    // Whatever else the main window owns goes with it.
    destroy(Form1);
}
