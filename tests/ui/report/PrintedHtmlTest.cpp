// The HTML report as the user prints it from a browser: a project whose system names run long, with
// and without blanks, exported as HTML from step 5 and printed to PDF by Chromium; every word on the
// printed sheets stands inside the text box it belongs to, and every text box is printed whole.
// Skipped where Chromium is not installed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include "ReportOutputUi.h"
#include "ReportTestSupport.h"
#include "UserNames.h"
#include "paths/GeneratedProject.h"
#include "paths/PathsFixture.h"

namespace {

using pathstest::ProgramTest;

constexpr double kPointsPerPx = 0.75; // 72 points to 96 px per inch

// A text box of the HTML file, in points from its page's top-left corner.
struct HtmlTextBox
{
    QString name;
    QRectF rect;
    QString text;
};

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The value of property in an inline style ("left:37.80px;..."), in points.
double styleLength(const QString &style, const char *property)
{
    const QRegularExpression pattern(QStringLiteral("(?:^|;)%1:([0-9.]+)px").arg(QLatin1String(property)));
    const QRegularExpressionMatch match = pattern.match(style);
    EXPECT_TRUE(match.hasMatch()) << property << " in " << style.toStdString();
    return match.captured(1).toDouble() * kPointsPerPx;
}

// The text boxes of each page of the HTML report, in page order.
std::vector<std::vector<HtmlTextBox>> htmlTextBoxes(const QByteArray &html)
{
    std::vector<std::vector<HtmlTextBox>> pages;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"div") {
            continue;
        }
        const QString kind = xml.attributes().value(QStringLiteral("class")).toString();
        if (kind == u"page") {
            pages.emplace_back();
        } else if (kind == u"t" && !pages.empty()) {
            const QString style = xml.attributes().value(QStringLiteral("style")).toString();
            HtmlTextBox box;
            box.name = xml.attributes().value(QStringLiteral("title")).toString();
            box.rect = QRectF(styleLength(style, "left"), styleLength(style, "top"),
                              styleLength(style, "width"), styleLength(style, "height"));
            box.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            pages.back().push_back(box);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return pages;
}

// A word of a printed sheet as pdftotext finds it, in points.
struct PrintedWord
{
    QString text;
    QRectF rect;
};

struct PrintedSheet
{
    QSizeF size;
    std::vector<PrintedWord> words;
};

std::vector<PrintedSheet> printedSheets(const QString &pdf)
{
    const ToolResult result =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_EQ(result.exitCode, 0) << pdf.toStdString();
    std::vector<PrintedSheet> sheets;
    QXmlStreamReader xml(result.out);
    const auto number = [&xml](const char *name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page") {
            sheets.push_back({QSizeF(number("width"), number("height")), {}});
        } else if (xml.isStartElement() && xml.name() == u"word" && !sheets.empty()) {
            const QRectF rect(QPointF(number("xMin"), number("yMin")),
                              QPointF(number("xMax"), number("yMax")));
            sheets.back().words.push_back({xml.readElementText(), rect});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return sheets;
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("(%1, %2)-(%3, %4)")
        .arg(rect.left(), 0, 'f', 1)
        .arg(rect.top(), 0, 'f', 1)
        .arg(rect.right(), 0, 'f', 1)
        .arg(rect.bottom(), 0, 'f', 1);
}

// Where a printed page differs from its HTML page: a word outside the sheet or outside every text
// box that holds it, a box whose text is not printed whole within it.
QStringList misplacedTexts(const PrintedSheet &sheet, const std::vector<HtmlTextBox> &boxes)
{
    // The glyphs' boxes that pdftotext gives reach a little above and below the line the browser
    // sets them on.
    constexpr double kTolerance = 1.0; // points
    const auto inside = [](const QRectF &outer, const QRectF &inner) {
        return outer.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(inner);
    };
    QStringList problems;
    std::vector<QString> printed(boxes.size()); // each box's words, in the order they are printed
    for (const PrintedWord &word : sheet.words) {
        if (!inside(QRectF(QPointF(0, 0), sheet.size), word.rect)) {
            problems << QStringLiteral("\"%1\" %2 runs off the sheet").arg(word.text, describe(word.rect));
            continue;
        }
        bool placed = false;
        for (std::size_t i = 0; i < boxes.size() && !placed; ++i) {
            if (inside(boxes[i].rect, word.rect) && withoutBlanks(boxes[i].text).contains(word.text)) {
                printed[i] += word.text;
                placed = true;
            }
        }
        if (!placed) {
            QStringList holders;
            for (const HtmlTextBox &box : boxes) {
                if (withoutBlanks(box.text).contains(word.text)) {
                    holders << box.name + u' ' + describe(box.rect);
                }
            }
            problems << QStringLiteral("\"%1\" %2 is outside its box: %3")
                            .arg(word.text, describe(word.rect), holders.join(QStringLiteral(", ")));
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (printed[i] != withoutBlanks(boxes[i].text)) {
            problems
                << QStringLiteral("%1 prints \"%2\" of \"%3\"").arg(boxes[i].name, printed[i], boxes[i].text);
        }
    }
    return problems;
}

// Names a user types, long and short, with blanks and without; among them the name that ran out of
// its boxes: 200 characters without a blank.
QStringList systemNames()
{
    QStringList names;
    QString noBlanks;
    for (const testsupport::UserNameCase &c : testsupport::userNameCases()) {
        const QLatin1String name(c.name);
        if (name == u"Short" || name == u"Blanks1024" || name == u"NoBlanks120" || name == u"NoBlanks1024") {
            names << c.text;
        }
        if (name == u"NoBlanks1024") {
            noBlanks = c.text;
        }
    }
    names << testsupport::repeatedTo(noBlanks, 200);
    return names;
}

// A generated project with one system for each name, exported as HTML from step 5 as the user does
// it, and printed by Chromium as its print command does: each page of the report on a sheet of its
// own, every word inside its text box.
TEST_F(ProgramTest, HtmlPrintedByABrowserKeepsEveryTextInItsBox)
{
    QString chromium;
    for (const char *name : {"chromium", "chromium-browser"}) {
        if (chromium.isEmpty()) {
            chromium = QStandardPaths::findExecutable(QLatin1String(name));
        }
    }
    if (chromium.isEmpty()) {
        GTEST_SKIP() << "Chromium is not installed";
    }
    const QStringList names = systemNames();
    QStringList lines =
        generatedproject::makeProject(31, static_cast<int>(names.size())).text.split(QStringLiteral("\r\n"));
    qsizetype system = 0;
    for (QString &line : lines) {
        if (line.startsWith(u"APP=")) {
            line = QStringLiteral("APP=") + names.at(system++);
        }
    }
    ASSERT_EQ(system, names.size());
    const QString html = path(QStringLiteral("report.html"));
    inEditor([&] {
        goToStep(5);
        // The system data page and the first page of charts, whose title is the system's name too.
        for (const char *chart : {"G3", "G4", "G5", "G6"}) {
            pressSpace(child<QAbstractButton>(chart));
        }
        chooseByKeys(child<QComboBox>("ExportSelection"), 2);
        services->fileAnswers.push_back(html);
        QTest::mouseClick(child<QWidget>("Link2"), Qt::LeftButton);
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(writeFile(QStringLiteral("long names.VLMProj"), lines.join(QStringLiteral("\r\n"))));
    QFile htmlFile(html);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const std::vector<std::vector<HtmlTextBox>> pages = htmlTextBoxes(htmlFile.readAll());
    ASSERT_EQ(pages.size(), 2 * names.size()) << "system data and one page of charts per system";

    // A browser of its own, in folders of the test's own, without its sandbox, which does not start
    // as root.
    const QString pdf = path(QStringLiteral("printed.pdf"));
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/.cache")));
    browser.setProcessEnvironment(environment);
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"), QStringLiteral("--disable-dev-shm-usage"),
                             QStringLiteral("--disable-background-networking"),
                             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--no-pdf-header-footer"),
                             QStringLiteral("--user-data-dir=") + path(QStringLiteral("browser")),
                             QStringLiteral("--print-to-pdf=") + pdf, QUrl::fromLocalFile(html).toString()});
    ASSERT_TRUE(browser.waitForFinished(180000)) << "Chromium did not end";
    ASSERT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();

    const std::vector<PrintedSheet> sheets = printedSheets(pdf);
    ASSERT_EQ(sheets.size(), pages.size()) << "one sheet per page";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("page %1").arg(i + 1).toStdString());
        EXPECT_NEAR(sheets[i].size.width(), 816 * kPointsPerPx, 0.5) << "Letter";
        EXPECT_NEAR(sheets[i].size.height(), 1056 * kPointsPerPx, 0.5);
        EXPECT_EQ(misplacedTexts(sheets[i], pages[i]).join(u'\n').toStdString(), "");
    }
}

} // namespace
