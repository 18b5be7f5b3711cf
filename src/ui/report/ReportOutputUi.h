#pragma once

// The dialogs of the report outputs (printer, printer set-up, preview, the progress of a run)
// behind one seam, so that tests print to a PDF printer, look at a preview and cancel a run
// without a modal loop.

#include <memory>

#include <QString>

#include "ReportEngine.h"

class QPrinter;
class QPrintPreviewDialog;
class QProgressDialog;
class QWidget;

// The progress window of one report run; it goes when the object is destroyed.
class ReportProgressUi
{
public:
    ReportProgressUi() = default;
    virtual ~ReportProgressUi() = default;
    ReportProgressUi(const ReportProgressUi &) = delete;
    ReportProgressUi &operator=(const ReportProgressUi &) = delete;
    ReportProgressUi(ReportProgressUi &&) = delete;
    ReportProgressUi &operator=(ReportProgressUi &&) = delete;

    // Shows text and value of maximum, and lets the program's events run; False once the user
    // cancelled the run.
    [[nodiscard]] virtual bool advance(const QString &text, int value, int maximum) = 0;
};

// How long a run goes before its progress window appears: a shorter run shows none.
constexpr int kReportProgressDelayMs = 500;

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
    // The progress window of a run that starts now (by default the desktop's, which appears only
    // once the run has lasted kReportProgressDelayMs).
    [[nodiscard]] virtual std::unique_ptr<ReportProgressUi> startProgress(QWidget *parent);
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

// The desktop's progress window: the program's title, a label, a bar and Cancel (Esc), modal to
// the whole program while it shows, and shown once a run has lasted kReportProgressDelayMs.
[[nodiscard]] std::unique_ptr<QProgressDialog> createReportProgressDialog(QWidget *parent);

// The seam in use (never null); setReportOutputUi(nullptr) restores the desktop dialogs.
[[nodiscard]] ReportOutputUi &reportOutputUi();
ReportOutputUi *setReportOutputUi(ReportOutputUi *ui);
