#pragma once

#include <QDialog>

class TMultip final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMultip)

public:
    explicit TMultip(QWidget *parent);
    ~TMultip() override;
};
