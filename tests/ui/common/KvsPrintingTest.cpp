#include "KvsPrinting.h"

#include <functional>
#include <optional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "KvsScratchFiles.h"

namespace {

// A PDF of two pages as Qt writes it.
QByteArray twoPagePdf()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("first page"));
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("second page"));
    painter.end();
    return data;
}

struct PdfCase
{
    const char *name;
    std::function<QByteArray(QByteArray)> change;
    bool whole;
};

class WholePdf : public ::testing::TestWithParam<PdfCase>
{
};

// The check a print to a file makes before the file takes its name: a file cut short anywhere,
// or whose parts do not lie where its table says, is not whole.
TEST_P(WholePdf, IsTheFileAsWrittenToItsEnd)
{
    const PdfCase &c = GetParam();
    const QByteArray pdf = twoPagePdf();
    ASSERT_GT(pdf.size(), 1000);
    EXPECT_EQ(isWholePdf(c.change(pdf)), c.whole);
}

// The tail's "startxref" number, moved by delta.
QByteArray movedStartXref(QByteArray pdf, int delta)
{
    const qsizetype at = pdf.lastIndexOf("startxref") + 10;
    const qsizetype end = pdf.indexOf('\n', at);
    const qint64 xref = pdf.mid(at, end - at).toLongLong();
    return pdf.replace(at, end - at, QByteArray::number(xref + delta));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholePdf,
    ::testing::Values(
        PdfCase{"AsWritten", [](QByteArray pdf) { return pdf; }, true},
        PdfCase{"WithALineEndAfterItsEnd", [](QByteArray pdf) { return pdf + "\r\n"; }, true},
        PdfCase{"Empty", [](QByteArray) { return QByteArray(); }, false},
        PdfCase{"CutInHalf", [](QByteArray pdf) { return pdf.left(pdf.size() / 2); }, false},
        PdfCase{"CutInItsLastWord", [](QByteArray pdf) { return pdf.left(pdf.lastIndexOf("%%EOF") + 3); },
                false},
        PdfCase{"CutBeforeItsTable", [](QByteArray pdf) { return pdf.left(pdf.lastIndexOf("xref") - 40); },
                false},
        // A write lost in the middle, the end intact: every later part lies before its place.
        PdfCase{"PartOfTheMiddleLost", [](QByteArray pdf) { return pdf.remove(pdf.size() / 3, 100); }, false},
        PdfCase{"ItsTableElsewhere", [](QByteArray pdf) { return movedStartXref(pdf, 1); }, false},
        PdfCase{"NoPdf", [](QByteArray) { return QByteArray("startxref\n0\n%%EOF\n"); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A print that was killed leaves its hidden file beside the target, with its lock; the next print
// to that file removes them, but spares the files of a print to it that still runs.
TEST(PrintToAFile, RemovesWhatAnEndedPrintLeftAndSparesARunningOne)
{
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "a print that runs" : "a print that ended");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir dir(folder.path());
        const QString target = dir.filePath(QStringLiteral("printed.pdf"));
        QStringList earlier;
        std::optional<KvsScratchFiles> runningPrint;
        if (running) {
            runningPrint.emplace(target);
            QFile part(runningPrint->add(target));
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            ASSERT_EQ(part.write("half a page"), 11);
            earlier = dir.entryList(QDir::Files | QDir::Hidden);
            ASSERT_EQ(earlier.size(), 2) << earlier.join(u' ').toStdString(); // the lock and the part
        } else {
            earlier = QStringList{QStringLiteral(".printed.pdf.0123456789abcdef.lock"),
                                  QStringLiteral(".printed.pdf.0123456789abcdef.part")};
            for (const QString &name : std::as_const(earlier)) {
                QFile file(dir.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }

        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        const KvsPrintResult result = printPages(
            printer, 1, [](QPainter &painter, int) { painter.drawText(100, 100, QStringLiteral("x")); });
        EXPECT_TRUE(result.printed()) << result.reason.toStdString();
        EXPECT_TRUE(QFileInfo(target).isFile());
        const QStringList left = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : std::as_const(earlier)) {
            EXPECT_EQ(left.contains(name), running) << name.toStdString();
        }
        EXPECT_EQ(left.size(), running ? 3 : 1) << left.join(u' ').toStdString();
    }
}

} // namespace
