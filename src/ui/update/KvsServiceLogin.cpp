/*
 * A modal login dialog whose OK button is enabled only while the trimmed user name and the
 * password are both non-empty. ask builds one on the stack, runs it, and copies the fields out to
 * the caller only when it was accepted.
 */
#include "KvsServiceLogin.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui_KvsServiceLogin.h"

KvsServiceLoginDialog::KvsServiceLoginDialog(QWidget *parent, const QString &service, const QString &username)
    : QDialog(parent), m_ui(std::make_unique<Ui::KvsServiceLoginDialog>())
{
    m_ui->setupUi(this);
    // Keeps a title bar and a close button; the other window buttons are left out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_ui->lblService->setText(
        QStringLiteral("The update service %1 asks for a user name and password.").arg(service));
    m_ui->edtUsername->setText(username);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &KvsServiceLoginDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &KvsServiceLoginDialog::reject);
    connect(m_ui->edtUsername, &QLineEdit::textChanged, this, &KvsServiceLoginDialog::updateOkButton);
    connect(m_ui->edtPassword, &QLineEdit::textChanged, this, &KvsServiceLoginDialog::updateOkButton);
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    updateOkButton();
    // The user name is usually known: the caret waits where the typing starts.
    (username.isEmpty() ? m_ui->edtUsername : m_ui->edtPassword)->setFocus();
    // The width is measured in average character widths, so it grows with the font: 60 characters
    // of 7 pixels make 420 pixels.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    adjustSize();
}

KvsServiceLoginDialog::~KvsServiceLoginDialog() = default;

QString KvsServiceLoginDialog::username() const
{
    // Spaces around the user name are dropped, so a name of only spaces counts as empty. The
    // password is returned as typed.
    return m_ui->edtUsername->text().trimmed();
}

QString KvsServiceLoginDialog::password() const
{
    return m_ui->edtPassword->text();
}

void KvsServiceLoginDialog::updateOkButton()
{
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!username().isEmpty() && !password().isEmpty());
}

bool KvsServiceLoginDialog::ask(QWidget *parent, const QString &service, QString &username, QString &password)
{
    KvsServiceLoginDialog dialog(parent, service, username);
    // Cancel, closing the window, or an empty field each return false and leave username and
    // password as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.username().isEmpty() || dialog.password().isEmpty()) {
        return false;
    }
    username = dialog.username();
    password = dialog.password();
    return true;
}
