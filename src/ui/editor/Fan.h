#pragma once

#include <QDialog>

class TFanForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFanForm)

public:
    explicit TFanForm(QWidget *parent);
    ~TFanForm() override;
};
