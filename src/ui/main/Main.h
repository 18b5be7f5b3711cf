#pragma once

#include <QMainWindow>

class TForm1 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    explicit TForm1(QWidget *parent);
    ~TForm1() override;
};
