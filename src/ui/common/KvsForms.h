#pragma once

// The program's one instance of each window, created at start in this order by the program
// entry and living until it ends. Null until created (and in tests that build only some).
// Windows call each other through these, as they did through their form variables; a window's
// constructor relies only on the ones created before it.

class QDialog;
class TForm1;
class TAboutBox;
class TMultip;
class TFanForm;
class TCLg;
class TAppSel2;
class TEmailReport;
class TProjectInfo;
class TDriveInformation;
class TPrinterBox;
class TUpdateAvailableDialog;

extern TForm1 *Form1;
extern TAboutBox *AboutBox;
extern TMultip *Multip;
extern TFanForm *FanForm;
extern TCLg *CLG;
extern TAppSel2 *APPSEL2;
extern TEmailReport *EMAILREPORT;
extern TProjectInfo *ProjectInfo;
extern TDriveInformation *DriveInformation;
extern TPrinterBox *PrinterBox;
// The calculators live in their own library above the windows: the main window knows them as
// dialogs only.
extern QDialog *FM;
extern QDialog *FM2;
extern TUpdateAvailableDialog *UpdateAvailableDialog;

// The new-project chooser's choice, read by the system editor when it is shown: SetupDone is set
// by either set-up of the chooser and cleared by the editor; SelectedAppType is the application
// type of a single-system project (0 fan, 1 pump, 2 cooling tower), -1 for a multi-system one.
extern bool SetupDone;
extern int SelectedAppType;
