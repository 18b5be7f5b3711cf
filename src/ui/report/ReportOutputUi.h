#pragma once

// The dialogs of the report outputs (printer, printer set-up, preview) behind one seam, so that
// tests print to a PDF printer and look at a preview without a modal loop.

#include <memory>

#include "ReportEngine.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

class ReportOutputUi
{
public:
    ReportOutputUi() = default;
    virtual ~ReportOutputUi() = default;
    ReportOutputUi(const ReportOutputUi &) = delete;
    ReportOutputUi &operator=(const ReportOutputUi &) = delete;
    ReportOutputUi(ReportOutputUi &&) = delete;
    ReportOutputUi &operator=(ReportOutputUi &&) = delete;

    // The print dialog; False when the user cancelled.
    [[nodiscard]] virtual bool askPrinter(QPrinter &printer, QWidget *parent) = 0;
    // The printer set-up (page) dialog; False when the user cancelled.
    [[nodiscard]] virtual bool askPrinterSetup(QPrinter &printer, QWidget *parent) = 0;
    // Shows the prepared report in the preview window until the user closes it.
    virtual void showPreview(const ReportPreparedReport &report, QWidget *parent) = 0;
};

class ReportDesktopOutputUi final : public ReportOutputUi
{
public:
    bool askPrinter(QPrinter &printer, QWidget *parent) override;
    bool askPrinterSetup(QPrinter &printer, QWidget *parent) override;
    void showPreview(const ReportPreparedReport &report, QWidget *parent) override;
};

// The preview window of a prepared report (zoom, page navigation, page set-up, print). The
// report must outlive the dialog.
[[nodiscard]] std::unique_ptr<QPrintPreviewDialog>
createReportPreviewDialog(const ReportPreparedReport &report, QPrinter &printer, QWidget *parent);

// The seam in use (never null); setReportOutputUi(nullptr) restores the desktop dialogs.
[[nodiscard]] ReportOutputUi &reportOutputUi();
ReportOutputUi *setReportOutputUi(ReportOutputUi *ui);
