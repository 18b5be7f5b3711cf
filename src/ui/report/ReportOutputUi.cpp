#include "ReportOutputUi.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "ReportPainter.h"

namespace {

ReportOutputUi *installedUi = nullptr;

} // namespace

bool ReportDesktopOutputUi::askPrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportDesktopOutputUi::askPrinterSetup(QPrinter &printer, QWidget *parent)
{
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void ReportDesktopOutputUi::showPreview(const ReportPreparedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QPrintPreviewDialog> dialog = createReportPreviewDialog(report, printer, parent);
    dialog->exec();
}

std::unique_ptr<QPrintPreviewDialog> createReportPreviewDialog(const ReportPreparedReport &report,
                                                               QPrinter &printer, QWidget *parent)
{
    auto dialog = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    dialog->setWindowTitle(report.title.isEmpty() ? QStringLiteral("Preview") : report.title);
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                     [&report](QPrinter *target) { (void)printReportPages(report, *target); });
    return dialog;
}

ReportOutputUi &reportOutputUi()
{
    static ReportDesktopOutputUi desktop;
    return installedUi != nullptr ? *installedUi : desktop;
}

ReportOutputUi *setReportOutputUi(ReportOutputUi *ui)
{
    ReportOutputUi *previous = installedUi;
    installedUi = ui;
    return previous;
}
