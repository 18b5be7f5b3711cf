// The report of an opened project, exported as PDF from step 5 as the user does it: every chosen
// chart is drawn on its system's chart page, and the text holds every system's name as typed and
// every page number; its E-mail link hands the PDF to the mail program.

#include <QImage>

#include "GeneratedProject.h"
#include "MailStub.h"
#include "PathsFixture.h"
#include "report/ReportTestSupport.h"

namespace {

using pathstest::ProgramTest;

// A tool's output, or a text saying that it failed.
QString toolOutput(const QString &program, const QStringList &arguments)
{
    const ToolResult result = runTool(program, arguments);
    return result.exitCode == 0 ? result.out : QStringLiteral("<%1 failed>").arg(program);
}

// The dark pixels of the upper and the lower half of a page's body (between the title and the
// footer), from a small grey rendering: each half holds one chart picture.
std::pair<int, int> halfInk(const QString &pdf, int page, const QString &work)
{
    const QString prefix = work + QStringLiteral("/page%1").arg(page);
    (void)runTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-singlefile"), QStringLiteral("-gray"), QStringLiteral("-r"),
                   QStringLiteral("30"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".pgm"));
    if (image.isNull()) {
        return {-1, -1};
    }
    // A Letter page of 1056 px at 96 per inch, 38 px margin: the pictures lie at 60 to 491 and
    // 495 to 926 px of the body, so between 9.5 %, 50.5 % and 91 % of the page.
    const int top = image.height() * 95 / 1000;
    const int middle = image.height() * 505 / 1000;
    const int bottom = image.height() * 91 / 100;
    const auto ink = [&image](int from, int to) {
        int dark = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
            }
        }
        return dark;
    };
    return {ink(top, middle), ink(middle, bottom)};
}

QString renamed(QString text, const QStringList &from, const QStringList &to)
{
    for (qsizetype i = 0; i < from.size(); ++i) {
        text.replace(QStringLiteral("\r\nAPP=") + from[i] + QStringLiteral("\r\n"),
                     QStringLiteral("\r\nAPP=") + to[i] + QStringLiteral("\r\n"));
    }
    return text;
}

TEST_F(ProgramTest, PdfReportDrawsEveryChartAndPrintsEveryName)
{
    const generatedproject::Project project = generatedproject::makeProject(701, 3);
    // The first system is named plainly: its chart pages are the measure of the others.
    const QStringList names{QStringLiteral("Plain One"), QStringLiteral("Fan & <Nord> \u00fc \u20ac"),
                            QStringLiteral("<No Name>: 003 > x")};
    const QString file =
        writeFile(QStringLiteral("report.VLMProj"), renamed(project.text, project.systemNames, names));
    const QString pdf = path(QStringLiteral("report.pdf"));
    inEditor([&] {
        goToStep(5);
        chooseByKeys(child<QComboBox>("ExportSelection"), 0);
        services->fileAnswers.push_back(pdf);
        QTest::mouseClick(child<QWidget>("Link2"), Qt::LeftButton);
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    ASSERT_TRUE(QFile::exists(pdf));

    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    const int pages = info.section(QStringLiteral("Pages:"), 1).trimmed().section(u'\n', 0, 0).toInt();
    ASSERT_GT(pages, 0) << info.toStdString();
    ASSERT_EQ(pages % 3, 0) << pages;
    const int perSystem = pages / 3;

    const QString text =
        toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString &name : names) {
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    }
    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    }

    // The chart pages of each system against those of the plainly named one: a chart drawn there
    // is drawn here.
    int chartPages = 0;
    for (int offset = 1; offset <= perSystem; ++offset) {
        const QString pageText = toolOutput(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(offset), QStringLiteral("-l"),
                                          QString::number(offset), pdf, QStringLiteral("-")});
        if (!pageText.contains(QStringLiteral("Chart(s)"))) {
            continue;
        }
        ++chartPages;
        const auto plain = halfInk(pdf, offset, path(QString()));
        ASSERT_GE(plain.first, 100) << "page " << offset;
        for (int system = 2; system <= 3; ++system) {
            const int page = (system - 1) * perSystem + offset;
            const auto ink = halfInk(pdf, page, path(QString()));
            SCOPED_TRACE(names[system - 1].toStdString() + ", page " + std::to_string(page));
            // A drawn chart's ink differs with its data (five times between these systems); an
            // empty picture area has none.
            EXPECT_GE(ink.first, std::max(100, plain.first / 10));
            EXPECT_GE(ink.second, std::max(100, plain.second / 10));
        }
    }
    EXPECT_GE(chartPages, 1);
}

// Step 5's E-mail link of the program as its start wires it: the report goes as a PDF, named
// after the project, to the desktop's mail program as the message's one attachment.
TEST_F(ProgramTest, Step5EmailHandsTheReportPdfToTheMailProgram)
{
    const generatedproject::Project project = generatedproject::makeProject(702, 2);
    const QString file = writeFile(QStringLiteral("Plant B.VLMProj"), project.text);
    testsupport::MailStub stub;
    inEditor([&] {
        goToStep(5);
        QTest::mouseClick(child<QWidget>("Link3"), Qt::LeftButton);
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(file);
    ASSERT_EQ(editorShows, 1);
    const QString pdf = QDir(TempFolder).filePath(QStringLiteral("Plant B.pdf"));
    // No subject, text or recipient: the mail program's own window lets the user write them.
    EXPECT_EQ(stub.arguments(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), pdf}));
    EXPECT_EQ(stub.attachmentHead(), QByteArray("%PDF-"));
}

} // namespace
