#pragma once

// Asks for the update service's user name and password when the service refuses access and no
// password is kept: a small modal dialog, the password never shown.

#include <memory>

#include <QDialog>
#include <QString>

namespace Ui {
class KvsServiceLoginDialog;
}

class KvsServiceLoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvsServiceLoginDialog)

public:
    // service: the host (and port) that asks, shown as it is; username comes filled in.
    KvsServiceLoginDialog(QWidget *parent, const QString &service, const QString &username);
    ~KvsServiceLoginDialog() override;

    [[nodiscard]] QString username() const;
    [[nodiscard]] QString password() const;

    // Shows the dialog modally; True with both fields filled when the user chose OK.
    [[nodiscard]] static bool ask(QWidget *parent, const QString &service, QString &username,
                                  QString &password);

private:
    void updateOkButton();

    std::unique_ptr<Ui::KvsServiceLoginDialog> m_ui;
};
