#pragma once

// Printer dialogs for tests: installs itself for its lifetime, counts the set-up dialogs and
// answers the print dialog; a confirmed print goes to a PDF file when one is named.

#include <QPrinter>
#include <QString>

#include "KvsPrinting.h"

class FakePrinterDialogs final : public KvsPrinterDialogs
{
public:
    FakePrinterDialogs() : m_previous(setPrinterDialogs(this)) {}
    ~FakePrinterDialogs() override { setPrinterDialogs(m_previous); }
    FakePrinterDialogs(const FakePrinterDialogs &) = delete;
    FakePrinterDialogs &operator=(const FakePrinterDialogs &) = delete;
    FakePrinterDialogs(FakePrinterDialogs &&) = delete;
    FakePrinterDialogs &operator=(FakePrinterDialogs &&) = delete;

    void executePrinterSetup(QPrinter &, QWidget *parent) override
    {
        ++setupRuns;
        setupParent = parent;
    }

    bool executePrint(QPrinter &printer, QWidget *) override
    {
        ++printRuns;
        if (confirmPrint && !pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
        }
        return confirmPrint;
    }

    int setupRuns = 0;
    QWidget *setupParent = nullptr;
    int printRuns = 0;
    bool confirmPrint = true;
    QString pdfFile;

private:
    KvsPrinterDialogs *m_previous = nullptr;
};
