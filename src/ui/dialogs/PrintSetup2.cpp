/*
 * Runs the 'Print Report?' box and passes its answer through the global PrinterBoxResult. Each
 * showing starts the answer at 0; Print sets 1, and Abort or Escape sets -1. ExecutePrinterBox
 * uses the test answer when one is set, else the program's PrinterBox, else a temporary box.
 */
#include "PrintSetup2.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>

#include "Fan.h"
#include "KvsForms.h"
#include "KvsPrinting.h"
#include "KvsUiHelper.h"
#include "ui_PrintSetup2.h"

int32_t PrinterBoxResult = 0;

namespace {

std::function<int32_t()> &printerBoxAnswer()
{
    static std::function<int32_t()> answer;
    return answer;
}

} // namespace

QPrinter &EditorPrinter()
{
    if (FanForm != nullptr && FanForm->Printer() != nullptr) {
        return *FanForm->Printer();
    }
    return ProgramPrinter();
}

int32_t ExecutePrinterBox(QWidget *parent)
{
    if (const auto &answer = printerBoxAnswer()) {
        PrinterBoxResult = answer();
        return PrinterBoxResult;
    }
    if (PrinterBox != nullptr) {
        // The reused box resets the answer in its showEvent on every exec.
        PrinterBox->exec();
    } else {
        TPrinterBox box(parent);
        box.exec();
    }
    return PrinterBoxResult;
}

void setPrinterBoxAnswer(std::function<int32_t()> answer)
{
    printerBoxAnswer() = std::move(answer);
}

TPrinterBox::TPrinterBox(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::PrintSetup2>())
{
    m_ui->setupUi(this);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TPrinterBox::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TPrinterBox::BitBtn2Click);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &TPrinterBox::BitBtn3Click);
    FixSizeWhenFirstShown(this, QSize(329, 108));
}

TPrinterBox::~TPrinterBox() = default;

void TPrinterBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only showings asked for by the program reset the answer; a re-show by the window system
    // keeps it.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TPrinterBox::keyPressEvent(QKeyEvent *event)
{
    // Abort is the cancel button: Escape presses it (the close box only closes).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The click runs BitBtn3Click, so Escape answers -1. The dialog's default Escape handling
        // would leave the answer at 0.
        m_ui->BitBtn3->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPrinterBox::FormShow()
{
    PrinterBoxResult = 0;
}

void TPrinterBox::BitBtn1Click()
{
    close();
    PrinterBoxResult = 1;
}

void TPrinterBox::BitBtn2Click()
{
    // Setup leaves the box open and the answer undecided.
    PrinterBoxResult = 0;
    PrinterDialogs().executePrinterSetup(EditorPrinter(), this);
}

void TPrinterBox::BitBtn3Click()
{
    PrinterBoxResult = -1;
    close();
}
