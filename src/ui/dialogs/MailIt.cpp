/*
 * Collects a recipient, subject and message, has the installed maker write the report PDF, then
 * passes everything to SendMapiMail and shows the outcome in the status label. The maker is one
 * function-local static shared by every dialog and set through setReportPdfMaker. CreateMailClick
 * reads it on each click, so a maker installed after a dialog was built is still used.
 */
#include "MailIt.h"

#include <exception>
#include <utility>

#include <QPushButton>

#include "KvsServices.h"
#include "OutlookMail.h"
#include "VarQ7.h"
#include "ui_MailIt.h"

namespace {

TEmailReport::ReportPdfMaker &reportPdfMaker()
{
    // Function-local, so it is built on first use and outlives every dialog; it stays empty until
    // a maker is installed.
    static TEmailReport::ReportPdfMaker maker;
    return maker;
}

} // namespace

TEmailReport::TEmailReport(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TEmailReport>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    connect(m_ui->CreateMail, &QPushButton::clicked, this, &TEmailReport::CreateMailClick);
    connect(m_ui->Go_Back_Button, &QPushButton::clicked, this, &TEmailReport::GoBackButtonClick);
}

TEmailReport::~TEmailReport() = default;

void TEmailReport::setReportPdfMaker(ReportPdfMaker maker)
{
    reportPdfMaker() = std::move(maker);
}

void TEmailReport::showEvent(QShowEvent *event)
{
    // Centred on the main window, which owns every dialog.
    if (parentWidget() != nullptr) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    // Runs on every showing, so a status left from an earlier send is cleared before the dialog
    // appears.
    FormShow();
    QDialog::showEvent(event);
}

void TEmailReport::FormShow()
{
    m_ui->MAILSTAT->clear();
}

void TEmailReport::CreateMailClick()
{
    // Kept off while the PDF is made and the mail program runs, so a second click cannot start a
    // second send.
    m_ui->CreateMail->setEnabled(false);
    try {
        m_ui->MAILSTAT->setText(QStringLiteral("Preparing attachment..."));
        const ReportPdfMaker &maker = reportPdfMaker();
        // An empty maker and a maker that answers False take the same branch.
        if (!maker || !maker()) {
            // The report could not be written: nothing to send.
            m_ui->MAILSTAT->setText(QStringLiteral("-"));
            showMessageBox(KvsMessageKind::Warning,
                           QStringLiteral("An error occurred during the e-mail / export process."));
        } else {
            m_ui->MAILSTAT->setText(QStringLiteral("Opening mail program..."));
            const int result =
                SendMapiMail(m_ui->SUBJECT->text(), m_ui->Memo1->toPlainText(), MailAttachmentPath,
                             m_ui->Addr->text(), QString(), QString(), QString());
            QString status = QStringLiteral("OK");
            if (result != MAPI_SUCCESS) {
                // Any other code is shown by its name: 25, for example, shows INVALID RECIPIENTS.
                MapiErrorName(result, status);
            }
            m_ui->MAILSTAT->setText(status);
        }
    } catch (const std::exception &) {
        showMessageBox(KvsMessageKind::Warning,
                       QStringLiteral("An error occurred during the e-mail / export process."));
    }
    m_ui->CreateMail->setEnabled(true);
    // The dialog closes after every attempt, whatever the outcome, including after a caught
    // exception.
    accept();
}

void TEmailReport::GoBackButtonClick()
{
    reject();
}
