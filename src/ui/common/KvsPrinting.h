#pragma once

// The program's one printer and the two printer dialogs that act on it (page set-up and print),
// behind an interface tests replace; and a window printing its own image.
//
// The system editor owns the program's printer; windows that have no editor to ask (and tests)
// use the printer registered here, or a stand-in of this unit.

#include <functional>
#include <vector>

#include <QByteArrayView>
#include <QString>

class QPainter;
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

// How a print ended.
enum class KvsPrintOutcome { Printed, Cancelled, NoPrinter, Failed };

struct KvsPrintResult
{
    KvsPrintOutcome outcome = KvsPrintOutcome::Printed;
    QString file;   // the file printed to; empty on a printer
    QString reason; // why it failed, in the system's words where it gave any

    [[nodiscard]] bool printed() const { return outcome == KvsPrintOutcome::Printed; }
};

// Paints page (0-based) of a document onto painter, which is open on the printer.
using KvsPagePainter = std::function<void(QPainter &painter, int page)>;
// Told before each sheet (1-based) of sheets is painted; False stops the print (Cancelled).
using KvsSheetProgress = std::function<bool(int sheet, int sheets)>;

// Prints a document of pageCount pages on printer as its print dialog set it up: the pages of its
// range (a range past the last page ends there), and as many copies as asked, collated or not,
// where the printer does not make the copies itself (a PDF file never does).
//
// A print to a file never touches the file until the whole document is there: the pages go to a
// hidden file beside it, which takes the name only once it reads back complete; a failed or
// cancelled print leaves the earlier file as it was and nothing beside it. The printer keeps its
// own file name and settings for the next print. A PDF printer without a file (Qt's printer where
// no printer is installed) prints nothing: NoPrinter. A print preview's printer gets every page
// once: the preview shows the document, not a print of it.
[[nodiscard]] KvsPrintResult printPages(QPrinter &printer, int pageCount, const KvsPagePainter &paintPage,
                                        const KvsSheetProgress &progress = {});

// The pages (0-based) of a document of pageCount pages in the order printPages paints them on
// printer. Empty when the range holds none of the document's pages.
[[nodiscard]] std::vector<int> printedPages(const QPrinter &printer, int pageCount);

// True while printer records pages for a print preview rather than printing them.
[[nodiscard]] bool isPrintPreview(const QPrinter &printer);

// True when data is a whole PDF as Qt writes it: its end names a cross-reference table that lies
// where it says, and every object the table lists starts where the table says.
[[nodiscard]] bool isWholePdf(QByteArrayView data);

// The message of a print that did not print: "No printer is installed." where there is none, else
// the printing error followed by the file and the reason. Nothing for a print that printed or was
// cancelled.
[[nodiscard]] QString printFailureText(const KvsPrintResult &result);
void sayPrintFailure(const KvsPrintResult &result);

// Prints the window as it looks on the screen on one page of printer, scaled to fit the
// printable area and centred at its top.
[[nodiscard]] KvsPrintResult PrintWindowImage(QWidget *window, QPrinter &printer);

// PrintWindowImage, and when it did not print (no printer, or none that works) its message: a
// print never ends in silence. True when printed.
bool PrintWindowImageOrSay(QWidget *window, QPrinter &printer);
