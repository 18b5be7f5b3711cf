#include "KvsPrinting.h"

#include <algorithm>
#include <memory>

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "KvsServices.h"

namespace {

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

} // namespace

KvsPrinterDialogs &PrinterDialogs()
{
    static DesktopPrinterDialogs desktop;
    KvsPrinterDialogs *installed = installedDialogs();
    return installed != nullptr ? *installed : desktop;
}

KvsPrinterDialogs *setPrinterDialogs(KvsPrinterDialogs *dialogs)
{
    return std::exchange(installedDialogs(), dialogs);
}

void presetProgramPaper(QPrinter &printer)
{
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

bool PrintWindowImage(QWidget *window, QPrinter &printer)
{
    if (window == nullptr || window->width() <= 0 || window->height() <= 0) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The printable area; the painter's origin is its corner unless the printer paints the whole paper.
    QRectF area = printer.pageRect(QPrinter::DevicePixel);
    if (!printer.fullPage()) {
        area.moveTopLeft(QPointF(0.0, 0.0));
    }
    const double scale = std::min(area.width() / window->width(), area.height() / window->height());
    painter.translate(area.left() + (area.width() - window->width() * scale) / 2.0, area.top());
    painter.scale(scale, scale);
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return painter.end();
}

bool PrintWindowImageOrSay(QWidget *window, QPrinter &printer)
{
    if (PrintWindowImage(window, printer)) {
        return true;
    }
    showMessageBox(KvsMessageKind::Plain, QStringLiteral("An error has occurred while printing."));
    return false;
}
