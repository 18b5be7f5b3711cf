#include "ReportOutputUi.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include "KvsPrinting.h"
#include "KvsServices.h"
#include "ReportPainter.h"

namespace {

ReportOutputUi *installedUi = nullptr;

class ReportDesktopProgress final : public ReportProgressUi
{
public:
    explicit ReportDesktopProgress(QWidget *parent) : m_dialog(createReportProgressDialog(parent)) {}

    bool advance(const QString &text, int value, int maximum) override
    {
        if (m_dialog->maximum() != maximum) {
            m_dialog->setMaximum(maximum);
        }
        if (m_dialog->labelText() != text) {
            m_dialog->setLabelText(text);
        }
        // Once shown, the dialog lets every event run, Cancel's click among them; the rest of
        // the program takes no input meanwhile. Until then only the paint and timer events run.
        m_dialog->setValue(value);
        if (!m_dialog->isVisible()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !m_dialog->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

std::unique_ptr<ReportProgressUi> ReportOutputUi::startProgress(QWidget *parent)
{
    return std::make_unique<ReportDesktopProgress>(parent);
}

std::unique_ptr<QProgressDialog> createReportProgressDialog(QWidget *parent)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setWindowTitle(applicationTitle());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(kReportProgressDelayMs);
    dialog->setRange(0, 1);
    // As wide as the longest text of a run with room to spare, so that the window keeps its size
    // from page to page.
    dialog->setLabelText(QStringLiteral("Preparing page 0000 of 0000..."));
    // The window manager's title bar shares the width with its icon and buttons and often uses a
    // bold font: leave the title room for that so that it is not elided.
    QFont titleFont = dialog->font();
    titleFont.setBold(true);
    const QFontMetrics metrics = dialog->fontMetrics();
    dialog->setMinimumWidth(std::max(dialog->sizeHint().width() + 8 * metrics.averageCharWidth(),
                                     QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) +
                                         20 * metrics.averageCharWidth()));
    dialog->setLabelText(QString());
    return dialog;
}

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
                     [&report](QPrinter *target) {
                         // The preview renders its own pages through the same request: only a print has a
                         // failure to tell.
                         const bool preview = isPrintPreview(*target);
                         const KvsPrintResult printed = printReportPages(report, *target);
                         if (!preview) {
                             sayPrintFailure(printed);
                         }
                     });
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
