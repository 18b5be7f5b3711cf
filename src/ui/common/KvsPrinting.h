#pragma once

// The program's one printer and the two printer dialogs that act on it (page set-up and print),
// behind an interface tests replace; and a window printing its own image.
//
// The system editor owns the program's printer; windows that have no editor to ask (and tests)
// use the printer registered here, or a stand-in of this unit.

class QPrinter;
class QWidget;

class KvsPrinterDialogs
{
public:
    KvsPrinterDialogs() = default;
    virtual ~KvsPrinterDialogs() = default;
    KvsPrinterDialogs(const KvsPrinterDialogs &) = delete;
    KvsPrinterDialogs &operator=(const KvsPrinterDialogs &) = delete;
    KvsPrinterDialogs(KvsPrinterDialogs &&) = delete;
    KvsPrinterDialogs &operator=(KvsPrinterDialogs &&) = delete;

    // The page set-up dialog (paper, orientation, margins) on printer.
    virtual void executePrinterSetup(QPrinter &printer, QWidget *parent) = 0;
    // The print dialog on printer: True when the user confirmed printing.
    [[nodiscard]] virtual bool executePrint(QPrinter &printer, QWidget *parent) = 0;
};

// The dialogs in use (never null): the desktop's unless replaced.
[[nodiscard]] KvsPrinterDialogs &PrinterDialogs();
// Installs replacement dialogs; nullptr restores the desktop's. The caller keeps ownership and
// removes them before destroying them. Returns the dialogs installed before (null: the desktop's).
KvsPrinterDialogs *setPrinterDialogs(KvsPrinterDialogs *dialogs);

// Gives a printer just made the paper of the program's report, US Letter, when the print system
// has no default printer: the printer then writes PDF on Qt's A4, which the page set-up would
// offer for a Letter report. A default printer keeps its own paper.
void presetProgramPaper(QPrinter &printer);

// The printer without an editor (never null). SetProgramPrinter registers one; nullptr goes back
// to the stand-in.
[[nodiscard]] QPrinter &ProgramPrinter();
void SetProgramPrinter(QPrinter *printer);

// Prints the window as it looks on the screen on one page of printer, scaled to fit the
// printable area and centred at its top. False when the printer would not start.
bool PrintWindowImage(QWidget *window, QPrinter &printer);

// PrintWindowImage, and when the printer would not start (no printer, or none that works) the
// printing error message: a print never ends in silence.
bool PrintWindowImageOrSay(QWidget *window, QPrinter &printer);
