#pragma once

#include <cstdint>
#include <memory>

#include <QDialog>

namespace Ui {
class PrintSetup2;
}

// The answer of the last showing of the printer box: 1 print, 0 not decided (also after Setup and
// after the close box), -1 aborted. Callers print when it is above 0.
extern int32_t PrinterBoxResult;

// Asks "Print Report?" before a window prints itself, with a way to the printer set-up.
class TPrinterBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrinterBox)

public:
    explicit TPrinterBox(QWidget *parent);
    ~TPrinterBox() override;

    void FormShow();
    void BitBtn1Click(); // Print
    void BitBtn2Click(); // Setup
    void BitBtn3Click(); // Abort

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::PrintSetup2> m_ui;
};
