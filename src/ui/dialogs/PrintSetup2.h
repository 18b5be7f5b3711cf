#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QDialog>

namespace Ui {
class PrintSetup2;
}

// The answer of the last showing of the printer box: 1 print, 0 not decided (also after Setup and
// after the close box), -1 aborted. Callers print when it is above 0.
extern int32_t PrinterBoxResult;

class QPrinter;

// The printer the small dialogs print on and set up: the system editor's, or while there is no
// editor (tests) the program printer of the printing services.
[[nodiscard]] QPrinter &EditorPrinter();

// Shows the printer box modally over parent (PrinterBox, or a box of its own while the program has
// none) and answers PrinterBoxResult.
int32_t ExecutePrinterBox(QWidget *parent);
// Replaces the modal showing by a function that answers as the user would (1, 0 or -1); an
// empty function restores the box. For tests.
void setPrinterBoxAnswer(std::function<int32_t()> answer);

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
