#pragma once

// The "E-mail Report" dialog: recipient, subject and message for the report sent as a PDF. The
// report's own e-mail command sends without it; it is kept for sending with a message text.

#include <functional>
#include <memory>

#include <QDialog>

namespace Ui {
class TEmailReport;
}

class TEmailReport final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEmailReport)

public:
    explicit TEmailReport(QWidget *parent);
    ~TEmailReport() override;

    // Makes the report PDF into MailAttachmentPath; True when the whole file was written. The
    // report output installs its maker; until then nothing can be attached.
    using ReportPdfMaker = std::function<bool()>;
    static void setReportPdfMaker(ReportPdfMaker maker);

    void FormShow();
    void CreateMailClick();
    void GoBackButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TEmailReport> m_ui;
};
