#include "VLM32MD_US.h"

#include <QDialog>

#include "About.h"
#include "AppSelect.h"
#include "Fan.h"
#include "KvsForms.h"
#include "Main.h"
#include "Multip.h"

void CreateForms(const std::function<void(QWidget *owner)> &createCalculators)
{
    Form1 = new TForm1(nullptr);
    AboutBox = new TAboutBox(Form1);
    Multip = new TMultip(Form1);
    FanForm = new TFanForm(Form1);
    // 5: the company logo dialog (CLG)
    APPSEL2 = new TAppSel2(Form1);
    // 7: the e-mail dialog (EMAILREPORT); 8: project information (ProjectInfo); 9: the drive
    // data sheet (DriveInformation); 10: the printer box (PrinterBox)
    if (createCalculators) {
        createCalculators(Form1);
    }
    // 13: the update wizard (UpdateAvailableDialog)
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
    destroy(FM2);
    destroy(FM);
    destroy(APPSEL2);
    destroy(FanForm);
    destroy(Multip);
    destroy(AboutBox);
    // Whatever else the main window owns goes with it.
    destroy(Form1);
    CLG = nullptr;
    EMAILREPORT = nullptr;
    ProjectInfo = nullptr;
    DriveInformation = nullptr;
    PrinterBox = nullptr;
    UpdateAvailableDialog = nullptr;
}
