/*
 * Defines the shared window pointers, each null until the program entry creates its window, and
 * the chooser's choice, which starts unset with no set-up done.
 */
#include "KvsForms.h"

TForm1 *Form1 = nullptr;
TAboutBox *AboutBox = nullptr;
TMultip *Multip = nullptr;
TFanForm *FanForm = nullptr;
TCLg *CLG = nullptr;
TAppSel2 *APPSEL2 = nullptr;
TEmailReport *EMAILREPORT = nullptr;
TProjectInfo *ProjectInfo = nullptr;
TDriveInformation *DriveInformation = nullptr;
TPrinterBox *PrinterBox = nullptr;
QDialog *FM = nullptr;
QDialog *FM2 = nullptr;
TUpdateAvailableDialog *UpdateAvailableDialog = nullptr;

bool SetupDone = false;
int SelectedAppType = -1;
