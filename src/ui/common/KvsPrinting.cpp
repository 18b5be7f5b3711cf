#include "KvsPrinting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <numeric>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "KvsScratchFiles.h"
#include "KvsServices.h"

namespace {

// The fallback dialogs: the page setup's result is ignored, and the print dialog's acceptance is
// returned.
class DesktopPrinterDialogs final : public KvsPrinterDialogs
{
public:
    void executePrinterSetup(QPrinter &printer, QWidget *parent) override
    {
        QPageSetupDialog dialog(&printer, parent);
        dialog.exec();
    }

    bool executePrint(QPrinter &printer, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

// Returned by reference so setPrinterDialogs can swap it; null means the desktop dialogs are used.
KvsPrinterDialogs *&installedDialogs()
{
    static KvsPrinterDialogs *dialogs = nullptr;
    return dialogs;
}

QPrinter *&registeredPrinter()
{
    static QPrinter *printer = nullptr;
    return printer;
}

bool isPdfSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Reads the numbers and words of a PDF's structure from any offset.
class PdfReader
{
public:
    explicit PdfReader(QByteArrayView data) : m_data(data) {}

    void moveTo(qsizetype at) { m_at = at; }
    void skipSpace()
    {
        while (m_at < m_data.size() && isPdfSpace(m_data[m_at])) {
            ++m_at;
        }
    }
    // Reads unsigned decimal digits after white space, at most 18 of them so the value fits in
    // qint64, and returns false when no digit stands at the cursor. For example, "  0042 x" gives
    // 42 and leaves the cursor before " x".
    [[nodiscard]] bool number(qint64 &value)
    {
        skipSpace();
        const qsizetype start = m_at;
        value = 0;
        while (m_at < m_data.size() && m_data[m_at] >= '0' && m_data[m_at] <= '9' && m_at - start < 18) {
            value = value * 10 + (m_data[m_at] - '0');
            ++m_at;
        }
        return m_at > start;
    }
    // Steps past expected only when it is a prefix at the cursor; on a mismatch the cursor stays
    // after the skipped space. std::min keeps sliced in range when moveTo went past the end.
    [[nodiscard]] bool word(QByteArrayView expected)
    {
        skipSpace();
        if (!m_data.sliced(std::min(m_at, m_data.size())).startsWith(expected)) {
            return false;
        }
        m_at += expected.size();
        return true;
    }
    // Gives '\0' at the end of the data, which no caller accepts as an entry kind.
    [[nodiscard]] char letter()
    {
        skipSpace();
        return m_at < m_data.size() ? m_data[m_at++] : '\0';
    }

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
};

// The hidden file beside a print's target that the printer writes; it takes the target's name
// only when complete, and goes in every other case.
class PrintScratchFile
{
public:
    // Members initialize in declaration order, so m_files is built from the resolved target and
    // m_path is the scratch path it gives for it.
    explicit PrintScratchFile(const QString &target)
        : m_target(resolvedTarget(target)), m_files(m_target), m_path(m_files.add(m_target))
    {
    }

    [[nodiscard]] const QString &path() const { return m_path; }

    // Makes the file; reason gets the system's when it cannot.
    [[nodiscard]] bool create(QString &reason) const
    {
        QFile file(m_path);
        // NewOnly fails when the path already exists, so an existing file is never written into.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = file.errorString();
            return false;
        }
        return true;
    }

    // Gives the target's name to the file once it reads back as a whole PDF and is on the disk.
    [[nodiscard]] bool commit(QString &reason)
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = file.errorString();
            return false;
        }
        const qint64 size = file.size();
        // map needs a positive size, so an empty file counts as cut short.
        const uchar *data = size > 0 ? file.map(0, size) : nullptr;
        if (data == nullptr ||
            !isWholePdf(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)))) {
            // The handle closes before whyCutShort opens the same file again to append.
            file.close();
            reason = whyCutShort();
            return false;
        }
        // A file system that reports a full disk only when the data reaches it does so here.
        if (!syncToDisk(file.handle())) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        file.close();
        return m_files.commit(nullptr, &reason);
    }

    // Why the printer did not write the whole file. Qt's PDF printer does not tell when its writes
    // fail; the system tells on the next write past the file's end: a full disk, a quota, a file
    // size limit.
    [[nodiscard]] QString whyCutShort() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::Append | QIODevice::Unbuffered)) {
            return file.errorString();
        }
        // A 64 KiB block is appended only to provoke the system's error; when every byte is
        // written, there is no system reason to give, so the generic text is returned.
        const QByteArray block(64 * 1024, '\0');
        for (qint64 written = 0; written < block.size();) {
            const qint64 wrote = file.write(block.constData() + written, block.size() - written);
            if (wrote <= 0) {
                return file.errorString();
            }
            written += wrote;
        }
        return QStringLiteral("The file was not written whole.");
    }

private:
    // A link is printed through, as the program's other saves write through it.
    static QString resolvedTarget(const QString &target)
    {
        const QFileInfo info(target);
        // canonicalFilePath is empty for a link whose target is gone; the link's own absolute path
        // is used then.
        const QString resolved = info.isSymLink() ? info.canonicalFilePath() : QString();
        return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
    }

    static bool syncToDisk(int handle)
    {
#ifdef Q_OS_WIN
        return ::_commit(handle) == 0;
#else
        return ::fsync(handle) == 0;
#endif
    }

    QString m_target;
    KvsScratchFiles m_files;
    QString m_path;
};

// Every page of a document of pageCount pages (0-based), in order.
std::vector<int> everyPage(int pageCount)
{
    // A negative count gives no pages.
    std::vector<int> pages(static_cast<std::size_t>(std::max(pageCount, 0)));
    std::iota(pages.begin(), pages.end(), 0);
    return pages;
}

// Paints sheets (page numbers, 0-based) onto printer, one page each.
KvsPrintOutcome paintSheets(QPrinter &printer, const std::vector<int> &sheets,
                            const KvsPagePainter &paintPage, const KvsSheetProgress &progress)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        return KvsPrintOutcome::Failed;
    }
    const int total = static_cast<int>(sheets.size());
    for (int sheet = 0; sheet < total; ++sheet) {
        // progress gets the 1-based sheet and the total, from (1, 3) up to (3, 3) for three
        // sheets; false cancels before that sheet is painted.
        if (progress && !progress(sheet + 1, total)) {
            // Qt's PDF and CUPS printers cannot drop a job and finish it when the painter ends; a
            // print to a file loses its pages with its hidden file.
            (void)printer.abort();
            painter.end();
            return KvsPrintOutcome::Cancelled;
        }
        // begin already opened the first page, so a new page is asked for only between sheets.
        if (sheet > 0 && !printer.newPage()) {
            painter.end();
            return KvsPrintOutcome::Failed;
        }
        paintPage(painter, sheets[static_cast<std::size_t>(sheet)]);
    }
    // A printer can fail during the pages without the painter's end reporting it, so both are
    // checked.
    return painter.end() && printer.printerState() != QPrinter::Error ? KvsPrintOutcome::Printed
                                                                      : KvsPrintOutcome::Failed;
}

} // namespace

// An installed set wins; the desktop set is made once, on the first call.
KvsPrinterDialogs &PrinterDialogs()
{
    static DesktopPrinterDialogs desktop;
    KvsPrinterDialogs *installed = installedDialogs();
    return installed != nullptr ? *installed : desktop;
}

KvsPrinterDialogs *setPrinterDialogs(KvsPrinterDialogs *dialogs)
{
    // Returns the previous set so the caller can put it back.
    return std::exchange(installedDialogs(), dialogs);
}

void presetProgramPaper(QPrinter &printer)
{
    // Letter is chosen only without a default printer; otherwise the printer keeps its own default
    // paper.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
    }
}

QPrinter &ProgramPrinter()
{
    if (QPrinter *printer = registeredPrinter()) {
        return *printer;
    }
    // Made on first use: a printer looks for the print system when it is created.
    static const std::unique_ptr<QPrinter> standIn = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        presetProgramPaper(*printer);
        return printer;
    }();
    return *standIn;
}

void SetProgramPrinter(QPrinter *printer)
{
    registeredPrinter() = printer;
}

bool isPrintPreview(const QPrinter &printer)
{
    // The preview's printer records its pages as pictures while the preview renders them.
    const QPaintEngine *engine = printer.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Picture;
}

// Ranges are 1-based and inclusive, clamped to 1..pageCount, and given back 0-based: ranges 2-3
// and 5-9 of a 6-page document give 1, 2, 4, 5.
std::vector<int> printedPages(const QPrinter &printer, int pageCount)
{
    std::vector<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    if (printer.printRange() == QPrinter::PageRange && !ranges.isEmpty()) {
        for (const QPageRanges::Range &range : ranges.toRangeList()) {
            for (int page = std::max(range.from, 1); page <= std::min(range.to, pageCount); ++page) {
                pages.push_back(page - 1);
            }
        }
    } else {
        pages = everyPage(pageCount);
    }
    // A printer that makes the copies itself gets the pages once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    if (copies == 1) {
        return pages;
    }
    std::vector<int> sheets;
    sheets.reserve(pages.size() * static_cast<std::size_t>(copies));
    // Three pages in two copies: collated gives 0 1 2 0 1 2, and uncollated gives 0 0 1 1 2 2.
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy) {
            sheets.insert(sheets.end(), pages.begin(), pages.end());
        }
    } else {
        for (const int page : pages) {
            sheets.insert(sheets.end(), static_cast<std::size_t>(copies), page);
        }
    }
    return sheets;
}

// Accepts a PDF only when its last startxref points back to an xref table and every in-use entry's
// offset, before that table, holds "number generation obj" with the entry's number; a table with
// no in-use entry fails.
bool isWholePdf(QByteArrayView data)
{
    PdfReader reader(data);
    if (!data.startsWith("%PDF-")) {
        return false;
    }
    QByteArrayView end = data;
    while (!end.isEmpty() && isPdfSpace(end.back())) {
        end.chop(1);
    }
    const qsizetype startxref = end.lastIndexOf("startxref");
    if (!end.endsWith("%%EOF") || startxref < 0) {
        return false;
    }
    reader.moveTo(startxref + qsizetype(std::strlen("startxref")));
    qint64 xref = 0;
    // Only white space may stand between the offset and %%EOF, and the table must lie before the
    // startxref keyword.
    if (!reader.number(xref) || !reader.word("%%EOF") || xref >= startxref) {
        return false;
    }
    reader.moveTo(static_cast<qsizetype>(xref));
    if (!reader.word("xref")) {
        return false;
    }
    std::vector<std::pair<qint64, qint64>> objects; // number, offset
    qint64 first = 0;
    // Each subsection is a first number and a count, then count entries of offset, generation and
    // 'n' or 'f'. "1 2" with entries at offsets 17 and 81 records objects (1, 17) and (2, 81). A
    // malformed entry ends the loop with false.
    while (!reader.word("trailer")) {
        qint64 count = 0;
        if (!reader.number(first) || !reader.number(count)) {
            return false;
        }
        for (qint64 i = 0; i < count; ++i) {
            qint64 offset = 0;
            qint64 generation = 0;
            if (!reader.number(offset) || !reader.number(generation)) {
                return false;
            }
            const char kind = reader.letter();
            if (kind == 'n') {
                objects.emplace_back(first + i, offset);
            } else if (kind != 'f') {
                return false;
            }
        }
    }
    for (const auto &[number, offset] : objects) {
        qint64 found = 0;
        qint64 generation = 0;
        reader.moveTo(static_cast<qsizetype>(offset));
        // An offset at or past the table cannot be an object body.
        if (offset >= xref || !reader.number(found) || found != number || !reader.number(generation) ||
            !reader.word("obj")) {
            return false;
        }
    }
    return !objects.empty();
}

KvsPrintResult printPages(QPrinter &printer, int pageCount, const KvsPagePainter &paintPage,
                          const KvsSheetProgress &progress)
{
    // A preview gets every page, with no range, copies, progress or file.
    if (isPrintPreview(printer)) {
        return {paintSheets(printer, everyPage(pageCount), paintPage, {}), QString(), QString()};
    }
    KvsPrintResult result;
    result.file = printer.outputFileName();
    // A PDF printer without a file name has nowhere to write.
    if (result.file.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat) {
        result.outcome = KvsPrintOutcome::NoPrinter;
        return result;
    }
    const std::vector<int> sheets = printedPages(printer, pageCount);
    // A range wholly past the end, such as 8-9 of a 6-page document, leaves no sheet.
    if (sheets.empty()) {
        result.outcome = KvsPrintOutcome::Failed;
        result.reason = QStringLiteral("There is no page %1: the last page is %2.")
                            .arg(std::max(printer.fromPage(), 1))
                            .arg(pageCount);
        return result;
    }
    if (result.file.isEmpty()) {
        result.outcome = paintSheets(printer, sheets, paintPage, progress);
        return result;
    }
    PrintScratchFile scratch(result.file);
    if (!scratch.create(result.reason)) {
        result.outcome = KvsPrintOutcome::Failed;
        return result;
    }
    // The printer writes the scratch file; the user's file name is set back right after painting.
    printer.setOutputFileName(scratch.path());
    if (printer.outputFileName() != scratch.path()) {
        result.outcome = KvsPrintOutcome::Failed; // a printer still busy refuses a new file
        return result;
    }
    result.outcome = paintSheets(printer, sheets, paintPage, progress);
    printer.setOutputFileName(result.file);
    // A cancelled print gets neither a reason nor a commit, so its scratch file never takes the
    // target's name.
    if (result.outcome == KvsPrintOutcome::Failed) {
        result.reason = scratch.whyCutShort();
    } else if (result.outcome == KvsPrintOutcome::Printed && !scratch.commit(result.reason)) {
        result.outcome = KvsPrintOutcome::Failed;
    }
    return result;
}

// Printed and Cancelled give no text; Failed lists the file and the reason, leaving out empty
// ones, under a fixed first line.
QString printFailureText(const KvsPrintResult &result)
{
    switch (result.outcome) {
    case KvsPrintOutcome::Printed:
    case KvsPrintOutcome::Cancelled:
        return {};
    case KvsPrintOutcome::NoPrinter:
        return QStringLiteral("No printer is installed.");
    case KvsPrintOutcome::Failed:
        break;
    }
    QStringList lines{QDir::toNativeSeparators(result.file), result.reason};
    lines.removeAll(QString());
    QString text = QStringLiteral("An error has occurred while printing.");
    if (!lines.isEmpty()) {
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    }
    return text;
}

void sayPrintFailure(const KvsPrintResult &result)
{
    const QString text = printFailureText(result);
    if (!text.isEmpty()) {
        showMessageBox(KvsMessageKind::Plain, text);
    }
}

KvsPrintResult PrintWindowImage(QWidget *window, QPrinter &printer)
{
    // An empty window fails before the scale below would divide by zero.
    if (window == nullptr || window->width() <= 0 || window->height() <= 0) {
        return {KvsPrintOutcome::Failed, printer.outputFileName(), QString()};
    }
    return printPages(printer, 1, [window, &printer](QPainter &painter, int) {
        // The printable area; the painter's origin is its corner unless the printer paints the
        // whole paper.
        QRectF area = printer.pageRect(QPrinter::DevicePixel);
        if (!printer.fullPage()) {
            area.moveTopLeft(QPointF(0.0, 0.0));
        }
        // Fits the window to the area, keeping its proportions, centred across and at the top:
        // 800x1200 in 4800x6000 gives a scale of min(6, 5) = 5, a width of 4000 and 400 on each
        // side.
        const double scale = std::min(area.width() / window->width(), area.height() / window->height());
        painter.translate(area.left() + (area.width() - window->width() * scale) / 2.0, area.top());
        painter.scale(scale, scale);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    });
}

// Shows a message only when printing failed; returns whether the pages were printed.
bool PrintWindowImageOrSay(QWidget *window, QPrinter &printer)
{
    const KvsPrintResult result = PrintWindowImage(window, printer);
    sayPrintFailure(result);
    return result.printed();
}
