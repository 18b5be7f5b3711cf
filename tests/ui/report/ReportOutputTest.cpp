#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLockFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QPrinter>
#include <QProcess>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "KvsChart.h"
#include "KvsServices.h"
#include "LayoutCheck.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"
#include "ReportRtfCheck.h"
#include "ReportScript.h"
#include "ReportTemplate.h"
#include "ReportTestSupport.h"
#include "ReportWriters.h"

namespace {

// All five pages for two records: 10 pages. Charts as SVG, the
// customer block with text beyond ASCII, an RTF control character and HTML markup.
ReportPreparedReport sampleReport(bool withFrame1 = true)
{
    FakeReportCallbacks callbacks;
    callbacks.records = 2;
    callbacks.pages = [](ReportTemplate &run) { (void)run; };
    callbacks.before = [withFrame1](ReportObject &object, int record) {
        if (object.name.startsWith(QStringLiteral("ENERGY_PICTURE")) ||
            object.name == u"fpvSummary_PaybackPerYear") {
            object.pictureData = makeSvgChart(object.name + QStringLiteral(" r") + QString::number(record));
        }
        if (object.name == u"Customer_Info_Field") {
            object.text = QStringLiteral("Müller & Söhne <b>GmbH</b>\n{Zürich} \\ 5 °C");
            object.literalText = true;
        }
        if (object.name == u"Frame1") {
            object.visible = withFrame1;
        }
    };
    ReportPrepareOptions options;
    options.layoutScript = RunEnergyReportLayoutScript;
    options.date = QDate(2026, 12, 14);
    return prepareReport(energyReportTemplate(), callbacks, options);
}

class ReportOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(ReportOutput, PdfHasLetterPagesTextAsTextAndNoRasterForCharts)
{
    const ReportPreparedReport report = sampleReport();
    ASSERT_EQ(report.pages.size(), 10U);
    const QString file = qEnvironmentVariableIsSet("VLM_REPORT_KEEP")
                             ? qEnvironmentVariable("VLM_REPORT_KEEP")
                             : path(QStringLiteral("r.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeReportPdf(report, out));
    }
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {file});
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+10\\n"))))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))))
        << info.out.toStdString();

    const ToolResult text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    const QStringList pages = text.out.split(u'\f');
    ASSERT_GE(pages.size(), 10);
    for (int p = 0; p < 10; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of 10").arg(p + 1))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Velmora for VFDs"))) << p;
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Müller & Söhne <b>GmbH</b>")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Date:")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12/14/26")));
    // Texts in reading order on the system page of record 1.
    const QString page2 = pages[6];
    const qsizetype title = page2.indexOf(QStringLiteral("Application_Name#1"));
    const qsizetype data = page2.indexOf(QStringLiteral("System Data"));
    const qsizetype payback = page2.indexOf(QStringLiteral("Payback Analysis"));
    const qsizetype savings = page2.indexOf(QStringLiteral("Estimated Energy Savings"));
    EXPECT_TRUE(title >= 0 && title < data && data < payback && payback < savings) << page2.toStdString();

    const ToolResult images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    ASSERT_EQ(images.exitCode, 0);
    EXPECT_LE(images.out.trimmed().split(u'\n').size(), 2) << "no raster images:\n"
                                                           << images.out.toStdString();
}

TEST_F(ReportOutput, PrinterGetsTheSamePagesThroughThePdfPrinter)
{
    const ReportPreparedReport report = sampleReport();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(printReportPages(report, printer).printed());
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {path(QStringLiteral("printed.pdf"))});
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+10\\n"))));
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))));
}

TEST_F(ReportOutput, PreviewDialogPaintsEveryPage)
{
    const ReportPreparedReport report = sampleReport();
    QPrinter printer(QPrinter::HighResolution);
    int painted = 0;
    const std::unique_ptr<QPrintPreviewDialog> dialog = createReportPreviewDialog(report, printer, nullptr);
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                     [&](QPrinter *) { ++painted; });
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_GE(painted, 1);
    dialog->close();
}

// Every text in place, pictures, rules and boxes where the pages draw them. (The callbacks'
// values are long names that the duty cycle's cells print smaller, on lines of their own: those
// stand in text boxes; the report's own values need none, see ReportTextFitTest.)
TEST_F(ReportOutput, RtfIsStrictlyReadableAndSetsEveryTextPictureRuleAndBoxInPlace)
{
    const ReportPreparedReport report = sampleReport(false);
    const QByteArray rtf = reportToRtf(report);
    const RtfDocument doc = readStrictRtf(rtf);
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    EXPECT_EQ(doc.pageBreaks, 9);
    EXPECT_EQ(doc.paperTwips, QStringLiteral("12240 x 15840")) << "Letter: 8.5 x 11 in x 1440";
    const RtfTextCheck texts = checkRtfTexts(report, doc);
    EXPECT_TRUE(texts.problems.isEmpty()) << texts.problems.join(u'\n').toStdString();
    const QStringList drawings = checkRtfDrawings(report, doc, 1.5);
    EXPECT_TRUE(drawings.isEmpty()) << drawings.join(u'\n').toStdString();
    // The customer block's two lines at 44 + 37.80 px from the left, one line below the other.
    const QList<RtfText> first = doc.textsOf(0);
    const auto at = [&first](const QString &text) {
        const auto found =
            std::find_if(first.begin(), first.end(), [&](const RtfText &t) { return t.text == text; });
        return found == first.end() ? RtfText{} : *found;
    };
    const RtfText name = at(QStringLiteral("Müller & Söhne <b>GmbH</b>"));
    const RtfText city = at(QStringLiteral("{Zürich} \\ 5 °C"));
    EXPECT_NEAR(name.x, 44 + 37.8, 0.1);
    EXPECT_NEAR(city.x, 44 + 37.8, 0.1);
    EXPECT_GT(city.baseline, name.baseline + 10.0);
    EXPECT_TRUE(doc.hasText(QStringLiteral("Page 10 of 10 ")));
    // Per record: the summary chart, six charts and the two leaves.
    EXPECT_EQ(doc.pictures.size(), 2 * (1 + 6 + 2));
    for (const RtfPictureAt &picture : doc.pictures) {
        EXPECT_FALSE(QImage::fromData(picture.png, "PNG").isNull());
    }

    const QString file = path(QStringLiteral("r.rtf"));
    ASSERT_TRUE(writeReportFile(file, rtf));
    const ToolResult unrtf = runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
    ASSERT_EQ(unrtf.exitCode, 0);
    EXPECT_TRUE(unrtf.out.contains(QStringLiteral("Estimated Carbon Dioxide Emissions")));
    EXPECT_TRUE(unrtf.out.contains(QStringLiteral("Page 3 of 10")));
    EXPECT_TRUE(unrtf.out.contains(QStringLiteral("ller & S"))) << "the text around the escaped letters";
}

// What paragraphs cannot hold still shows in place: texts that overlap another text or a picture
// in text boxes, a box whose edge crosses a text and a slanted line as shapes; rules above, below
// and away from texts as borders; texts side by side at their tab stops.
TEST_F(ReportOutput, RtfSetsWhatParagraphsCannotHoldInTextBoxesAndShapes)
{
    ReportPreparedReport report;
    ReportPreparedPage page;
    page.paperPx = QSizeF(816, 1056);
    const auto text = [&page](const char *name, QRectF rect, const QString &value,
                              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
        ReportDrawItem item;
        item.objectName = QString::fromLatin1(name);
        item.rect = rect;
        item.text = value;
        item.alignment = alignment;
        page.items.push_back(item);
    };
    const auto drawn = [&page](const char *name, ReportDrawKind kind, QRectF rect, double width = 1.0) {
        ReportDrawItem item;
        item.objectName = QString::fromLatin1(name);
        item.kind = kind;
        item.rect = rect;
        item.frameWidth = width;
        page.items.push_back(item);
    };
    text("Label", {40, 60, 150, 18}, QStringLiteral("Hours per Year:"));
    text("Value", {190, 60, 100, 18}, QStringLiteral("4,000 Hours"), Qt::AlignRight | Qt::AlignTop);
    text("Centred", {300, 60, 80, 18}, QStringLiteral("33 %"), Qt::AlignHCenter | Qt::AlignTop);
    // Columns of different line spacing side by side.
    text("Memo", {40, 100, 200, 60}, QStringLiteral("first line\nsecond line\nthird line"));
    text("Beside", {300, 104, 100, 18}, QStringLiteral("beside"));
    text("BesideToo", {300, 122, 100, 18}, QStringLiteral("beside too"));
    // Two texts over each other.
    text("Under", {40, 200, 200, 18}, QStringLiteral("underneath"));
    text("Over", {60, 206, 200, 18}, QStringLiteral("on top"));
    // A box whose right edge crosses a text, and a slanted line.
    drawn("Crossed", ReportDrawKind::Frame, {30, 300, 100, 40});
    text("Crossing", {100, 310, 200, 18}, QStringLiteral("across the box's edge"));
    drawn("Slanted", ReportDrawKind::Line, {40, 380, 200, 40});
    // A picture with a text over it.
    ReportDrawItem picture;
    picture.objectName = QStringLiteral("Logo");
    picture.kind = ReportDrawKind::Picture;
    picture.rect = QRectF(40, 450, 60, 60);
    picture.pictureData = makeSvgChart(QStringLiteral("logo"), QSize(60, 60));
    page.items.push_back(picture);
    text("OnThePicture", {50, 470, 200, 18}, QStringLiteral("over the logo"));
    // Rules: on a line's top, under a line with nothing below, alone.
    drawn("Above", ReportDrawKind::Line, {40, 600, 300, 0});
    text("Below", {40, 602, 300, 18}, QStringLiteral("a line under a rule"));
    text("Last", {40, 800, 300, 18}, QStringLiteral("a line over a rule"));
    drawn("UnderTheLast", ReportDrawKind::Line, {40, 824, 300, 0});
    drawn("Alone", ReportDrawKind::Line, {400, 700, 200, 0}, 2.0);
    report.pages.push_back(page);
    report.pages.push_back(page);

    const RtfDocument doc = readStrictRtf(reportToRtf(report));
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    EXPECT_EQ(doc.pageBreaks, 1);
    const RtfTextCheck texts = checkRtfTexts(report, doc, 1.0, 0.1);
    EXPECT_TRUE(texts.problems.isEmpty()) << texts.problems.join(u'\n').toStdString();
    const QStringList drawings = checkRtfDrawings(report, doc, 1.0);
    EXPECT_TRUE(drawings.isEmpty()) << drawings.join(u'\n').toStdString();
    QStringList boxed;
    for (const RtfText &t : doc.textsOf(0)) {
        if (t.framed) {
            boxed << t.text;
        }
    }
    EXPECT_EQ(boxed.join(u'|').toStdString(), "on top|over the logo");
    // Per page: the crossed box, the slanted line and the two text boxes.
    EXPECT_EQ(doc.shapes, 2 * 4);
    EXPECT_EQ(doc.frames, 0);
}

TEST_F(ReportOutput, HtmlIsOneWellFormedSelfContainedFile)
{
    const ReportPreparedReport report = sampleReport();
    const QByteArray html = reportToHtml(report);
    QXmlStreamReader xml(html);
    int pages = 0;
    int images = 0;
    QStringList texts;
    QString current;
    int depthInText = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"div" && xml.attributes().value(QStringLiteral("class")) == u"page") {
                ++pages;
                EXPECT_TRUE(xml.attributes()
                                .value(QStringLiteral("style"))
                                .contains(u"width:816.00px;height:1056.00px"));
            } else if (xml.name() == u"img") {
                ++images;
                EXPECT_TRUE(
                    xml.attributes().value(QStringLiteral("src")).startsWith(u"data:image/png;base64,"));
            } else if (xml.name() == u"div" && xml.attributes().value(QStringLiteral("class")) == u"t") {
                depthInText = 1;
                current.clear();
            } else if (xml.name() == u"br" && depthInText > 0) {
                current += u'\n';
            }
        } else if (xml.isCharacters() && depthInText > 0) {
            current += xml.text();
        } else if (xml.isEndElement() && xml.name() == u"div" && depthInText > 0) {
            texts.append(current);
            depthInText = 0;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " line " << xml.lineNumber();
    EXPECT_EQ(pages, 10);
    EXPECT_EQ(images, 2 * (1 + 6 + 2));
    EXPECT_TRUE(texts.contains(QStringLiteral("Müller & Söhne <b>GmbH</b>\n{Zürich} \\ 5 °C")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Page 4 of 10 ")));
    EXPECT_FALSE(html.contains("src=\"http")) << "nothing outside the file";
}

// The rules of a style sheet: @media blocks opened one level, declarations by property.
struct CssRule
{
    QString media; // empty outside an @media block
    QString selector;
    std::map<QString, QString> declarations;
};

std::vector<CssRule> readCss(const QString &sheet)
{
    std::vector<CssRule> rules;
    QString media;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = sheet.indexOf(u'{', at);
        const qsizetype close = sheet.indexOf(u'}', at);
        if (close >= 0 && (open < 0 || close < open)) {
            media.clear(); // the end of an @media block
            at = close + 1;
            continue;
        }
        if (open < 0) {
            break;
        }
        const QString prelude = sheet.mid(at, open - at).simplified();
        if (prelude.startsWith(u"@media")) {
            media = prelude.mid(6).trimmed();
            at = open + 1;
            continue;
        }
        const qsizetype end = sheet.indexOf(u'}', open);
        CssRule rule{media, prelude, {}};
        for (const QString &declaration :
             sheet.mid(open + 1, end - open - 1).split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = declaration.indexOf(u':');
            if (colon > 0) {
                rule.declarations[declaration.left(colon).trimmed()] = declaration.mid(colon + 1).trimmed();
            }
        }
        rules.push_back(rule);
        at = end + 1;
    }
    return rules;
}

// The file's style sheet and the style of each page block, in order.
std::pair<QString, QStringList> htmlStyleAndPages(const QByteArray &html)
{
    QXmlStreamReader xml(html);
    QString sheet;
    QStringList pages;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"style") {
            sheet = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == u"div" &&
                   xml.attributes().value(QStringLiteral("class")) == u"page") {
            pages << xml.attributes().value(QStringLiteral("style")).toString();
        }
    }
    return {sheet, pages};
}

// Printed from a browser, each page of the report fills a sheet of its paper: a sheet as large as
// the page, without margins; a break between every two pages (after all but the last) and none
// within a page; in print the page block has neither the screen's gap nor its rule below, which
// would add to its height. A page of other paper prints on a sheet of that size. On the screen
// nothing of this applies. (Which rule reaches which page block the test tells for the selectors
// that name the page blocks; any other rule must not break.)
TEST_F(ReportOutput, HtmlPrintsEachPageOnASheetOfItsOwn)
{
    const auto page = [](QSizeF paper) {
        ReportPreparedPage made;
        made.paperPx = paper;
        ReportDrawItem text;
        text.objectName = QStringLiteral("Title");
        text.rect = QRectF(40, 40, 300, 20);
        text.text = QStringLiteral("a page");
        made.items.push_back(text);
        return made;
    };
    ReportPreparedReport mixed;
    for (const QSizeF paper : {QSizeF(816, 1056), QSizeF(1056, 816), QSizeF(816, 1056), QSizeF(794, 1123)}) {
        mixed.pages.push_back(page(paper));
    }
    const std::pair<const char *, ReportPreparedReport> reports[] = {{"letter", sampleReport()},
                                                                     {"mixed papers", mixed}};
    for (const auto &[name, report] : reports) {
        SCOPED_TRACE(name);
        const auto [sheet, pageStyles] = htmlStyleAndPages(reportToHtml(report));
        ASSERT_EQ(pageStyles.size(), static_cast<qsizetype>(report.pages.size()));
        const std::vector<CssRule> rules = readCss(sheet);
        ASSERT_FALSE(rules.empty()) << sheet.toStdString();
        const auto breaks = [](const CssRule &rule, const char *property) {
            const auto found = rule.declarations.find(QString::fromLatin1(property));
            return found != rule.declarations.end() &&
                   (found->second == u"page" || found->second == u"always");
        };
        const auto sheetOf = [&rules](const QString &pageName) -> const CssRule * {
            for (const CssRule &rule : rules) {
                if (rule.media.isEmpty() &&
                    rule.selector == (QStringLiteral("@page ") + pageName).trimmed()) {
                    return &rule;
                }
            }
            return nullptr;
        };
        const auto n = static_cast<int>(report.pages.size());
        std::vector<bool> breakAfter(static_cast<std::size_t>(n), false);
        std::vector<QStringList> printed(static_cast<std::size_t>(n)); // the print declarations of each page
        for (const CssRule &rule : rules) {
            SCOPED_TRACE(rule.selector.toStdString());
            if (rule.media.isEmpty() || rule.selector.startsWith(u'@')) {
                // Screen rules and sheets: no break.
                EXPECT_FALSE(breaks(rule, "break-before") || breaks(rule, "break-after") ||
                             breaks(rule, "page-break-before") || breaks(rule, "page-break-after"));
                EXPECT_FALSE(rule.declarations.count(QStringLiteral("page")) > 0);
                continue;
            }
            ASSERT_EQ(rule.media, QStringLiteral("print"));
            // The page blocks a print rule reaches.
            std::vector<int> reached;
            for (int i = 0; i < n; ++i) {
                if (rule.selector == u".page" || (rule.selector == u".page+.page" && i > 0) ||
                    (rule.selector == u".page:not(:last-child)" && i < n - 1) ||
                    (rule.selector == u".page:not(:first-child)" && i > 0)) {
                    reached.push_back(i);
                }
            }
            if (reached.empty()) {
                EXPECT_FALSE(breaks(rule, "break-before") || breaks(rule, "break-after") ||
                             breaks(rule, "page-break-before") || breaks(rule, "page-break-after"))
                    << "a break within a page";
            }
            for (const int i : reached) {
                if (breaks(rule, "break-before") || breaks(rule, "page-break-before")) {
                    ASSERT_GT(i, 0) << "a sheet left empty before the first page";
                    breakAfter[static_cast<std::size_t>(i - 1)] = true;
                }
                if (breaks(rule, "break-after") || breaks(rule, "page-break-after")) {
                    breakAfter[static_cast<std::size_t>(i)] = true;
                }
                for (const auto &[property, value] : rule.declarations) {
                    printed[static_cast<std::size_t>(i)] << property + u':' + value;
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i + 1);
            const ReportPreparedPage &reportPage = report.pages[static_cast<std::size_t>(i)];
            const QStringList &own = printed[static_cast<std::size_t>(i)];
            EXPECT_EQ(breakAfter[static_cast<std::size_t>(i)], i < n - 1)
                << "a break after every page but the last";
            EXPECT_TRUE(own.contains(QStringLiteral("break-inside:avoid"))) << own.join(u' ').toStdString();
            EXPECT_TRUE(own.contains(QStringLiteral("margin:0"))) << own.join(u' ').toStdString();
            EXPECT_TRUE(own.contains(QStringLiteral("border:none"))) << own.join(u' ').toStdString();
            // Its sheet: the rule its style names, else the first.
            const QString style = pageStyles[i];
            const qsizetype named = style.indexOf(QStringLiteral("page:"));
            const QString pageName = named < 0 ? QString() : style.mid(named + 5).section(u';', 0, 0);
            const CssRule *sheetRule = sheetOf(pageName);
            ASSERT_NE(sheetRule, nullptr) << style.toStdString();
            EXPECT_EQ(sheetRule->declarations.at(QStringLiteral("size")),
                      QStringLiteral("%1px %2px")
                          .arg(reportPage.paperPx.width(), 0, 'f', 2)
                          .arg(reportPage.paperPx.height(), 0, 'f', 2));
            EXPECT_EQ(sheetRule->declarations.at(QStringLiteral("margin")), QStringLiteral("0"));
        }
    }
}

// How strongly selector reaches a text box of the HTML (a div of class "t" in a page block): its
// specificity (ten per class, one per element name), or -1 when it does not reach one. A selector
// of a form the test does not read fails rather than pass unread.
int textBoxSpecificity(const QString &selector)
{
    const QStringList compounds = QString(selector).replace(u'>', u' ').split(u' ', Qt::SkipEmptyParts);
    if (compounds.isEmpty() || selector.startsWith(u'@') || selector.contains(u'+') ||
        selector.contains(u'~')) {
        return -1;
    }
    static const QStringList kReaching{QStringLiteral("*"), QStringLiteral("div"), QStringLiteral(".t"),
                                       QStringLiteral("div.t")};
    static const QStringList kAncestors{QStringLiteral(".page"), QStringLiteral("div.page"),
                                        QStringLiteral("body"), QStringLiteral("html")};
    if (!kReaching.contains(compounds.last())) {
        EXPECT_FALSE(compounds.last().contains(QStringLiteral(".t")) || compounds.last().startsWith(u'*') ||
                     compounds.last().startsWith(QStringLiteral("div")))
            << "a selector the test cannot read: " << selector.toStdString();
        return -1;
    }
    int specificity = 0;
    for (qsizetype i = 0; i < compounds.size(); ++i) {
        if (i + 1 < compounds.size() && !kAncestors.contains(compounds[i])) {
            return -1;
        }
        specificity +=
            10 * static_cast<int>(compounds[i].count(u'.')) + (compounds[i].front().isLetter() ? 1 : 0);
    }
    return specificity;
}

// The declarations that hold for a text box of inline style, on the screen or printed: the sheet's
// rules that reach it, the more specific and then the later winning, and its own style above all.
std::map<QString, QString> textBoxStyle(const std::vector<CssRule> &rules, bool printed,
                                        const QString &inlineStyle)
{
    std::map<QString, std::pair<int, QString>> chosen;
    const auto take = [&chosen](const std::map<QString, QString> &declarations, int specificity) {
        for (const auto &[property, value] : declarations) {
            // The older name of the same property.
            const QString name = property == u"word-wrap" ? QStringLiteral("overflow-wrap") : property;
            const auto found = chosen.find(name);
            if (found == chosen.end() || found->second.first <= specificity) {
                chosen[name] = {specificity, value};
            }
        }
    };
    for (const CssRule &rule : rules) {
        if (!rule.media.isEmpty() && !(printed && rule.media == u"print")) {
            continue;
        }
        for (const QString &selector : rule.selector.split(u',')) {
            const int specificity = textBoxSpecificity(selector.trimmed());
            if (specificity >= 0) {
                take(rule.declarations, specificity);
            }
        }
    }
    const std::vector<CssRule> own = readCss(QStringLiteral("x{%1}").arg(inlineStyle));
    if (!own.empty()) {
        take(own.front().declarations, std::numeric_limits<int>::max());
    }
    std::map<QString, QString> style;
    for (const auto &[property, value] : chosen) {
        style[property] = value.second;
    }
    return style;
}

// A word longer than its box (a name typed without blanks) breaks inside the box, on the screen
// and printed, as the PDF breaks it, instead of running over the texts beside it and off the page.
// Every other text keeps its look: it still breaks at its blanks and keeps them as typed, an
// ordinary word stays whole, and nothing of a text is cut.
TEST_F(ReportOutput, HtmlTextBoxesBreakAWordLongerThanTheirWidth)
{
    const QByteArray html = reportToHtml(sampleReport());
    const std::vector<CssRule> rules = readCss(htmlStyleAndPages(html).first);
    QStringList boxStyles;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"div" &&
            xml.attributes().value(QStringLiteral("class")) == u"t") {
            boxStyles << xml.attributes().value(QStringLiteral("style")).toString();
        }
    }
    ASSERT_GT(boxStyles.size(), 100);
    const auto value = [](const std::map<QString, QString> &style, const char *property,
                          const char *initial) {
        const auto found = style.find(QLatin1String(property));
        return found == style.end() ? QString::fromLatin1(initial) : found->second;
    };
    const std::pair<const char *, bool> media[] = {{"on the screen", false}, {"printed", true}};
    for (const auto &[where, printed] : media) {
        SCOPED_TRACE(where);
        std::map<QString, int> problems; // each problem with the number of boxes that have it
        for (const QString &boxStyle : boxStyles) {
            const std::map<QString, QString> style = textBoxStyle(rules, printed, boxStyle);
            const QString overflowWrap = value(style, "overflow-wrap", "normal");
            const QString wordBreak = value(style, "word-break", "normal");
            const QString whiteSpace = value(style, "white-space", "normal");
            QStringList own;
            if (style.count(QStringLiteral("width")) == 0) {
                own << QStringLiteral("no width to break its lines in");
            }
            if (overflowWrap != u"anywhere" && overflowWrap != u"break-word" && wordBreak != u"break-word" &&
                wordBreak != u"break-all") {
                own << QStringLiteral("a long word runs on (overflow-wrap %1, word-break %2)")
                           .arg(overflowWrap, wordBreak);
            }
            if (wordBreak != u"normal" && wordBreak != u"break-word") {
                own << QStringLiteral("an ordinary word may break or a line run on (word-break %1)")
                           .arg(wordBreak);
            }
            if (whiteSpace != u"pre-wrap" && whiteSpace != u"break-spaces") {
                own << QStringLiteral("blanks not kept as typed or lines not broken (white-space %1)")
                           .arg(whiteSpace);
            }
            for (const char *property : {"overflow", "overflow-x", "overflow-y"}) {
                if (value(style, property, "visible") != u"visible") {
                    own << QStringLiteral("a text is cut (%1 %2)")
                               .arg(QLatin1String(property), value(style, property, "visible"));
                }
            }
            for (const QString &problem : own) {
                ++problems[problem];
            }
        }
        QStringList described;
        for (const auto &[problem, boxes] : problems) {
            described
                << QStringLiteral("%1 of %2 text boxes: %3").arg(boxes).arg(boxStyles.size()).arg(problem);
        }
        EXPECT_EQ(described.join(u'\n').toStdString(), "");
    }
}

TEST_F(ReportOutput, ImagesAreOneFilePerPageAtTheirPageSize)
{
    const ReportPreparedReport report = sampleReport();
    struct Format
    {
        const char *name;
        ReportImageFormat format;
        const char *extension;
    };
    const Format formats[] = {{"gif", ReportImageFormat::Gif, "gif"},
                              {"bmp", ReportImageFormat::Bmp, "bmp"},
                              {"jpeg", ReportImageFormat::Jpeg, "jpg"},
                              {"tiff", ReportImageFormat::Tiff, "tif"}};
    for (const Format &f : formats) {
        SCOPED_TRACE(f.name);
        QStringList written;
        const QString base = path(QStringLiteral("Plant A.") + QString::fromLatin1(f.extension));
        ASSERT_TRUE(writeReportImages(report, base, f.format, 150, &written));
        ASSERT_EQ(written.size(), 10);
        EXPECT_EQ(written[0], base);
        EXPECT_EQ(written[1], path(QStringLiteral("Plant A_2.") + QString::fromLatin1(f.extension)));
        for (const QString &file : written) {
            QImageReader reader(file);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << file.toStdString() << reader.errorString().toStdString();
            // 8.5 x 11 in at 150 dpi.
            EXPECT_EQ(image.size(), QSize(1275, 1650));
        }
    }
}

TEST_F(ReportOutput, FrameAndTextAreDrawnWhereTheTemplatePutsThem)
{
    const ReportPreparedReport report = sampleReport();
    const ReportPreparedPage &page2 = report.pages[1];
    const ReportDrawItem *frame = page2.find(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    const QImage image = renderReportPage(page2, 96);
    // The frame's top edge, halfway along: dark; inside the frame away from text: white.
    const int x = qRound(frame->rect.center().x());
    const int top = qRound(frame->rect.top());
    const int darkest = std::min(
        {qGray(image.pixel(x, top - 1)), qGray(image.pixel(x, top)), qGray(image.pixel(x, top + 1))});
    EXPECT_LT(darkest, 160);
    EXPECT_EQ(image.pixel(qRound(frame->rect.left() + 370), qRound(frame->rect.bottom() - 3)),
              qRgb(255, 255, 255));
}

TEST_F(ReportOutput, RecordedChartFillsItsBoxAtEveryResolutionWithTextAsText)
{
    // The sample chart has a 2 px frame 10 px inside its 725 x 430 bounds; the box has the
    // same size, so the frame's top edge lies 10 px below the box's top at 96 per inch.
    ReportPreparedReport report;
    ReportPreparedPage page;
    page.paperPx = QSizeF(816, 1056);
    ReportDrawItem item;
    item.kind = ReportDrawKind::Picture;
    item.rect = QRectF(50, 100, 725, 430);
    item.picture =
        std::make_shared<const ReportRecording>(makeChartPicture(QStringLiteral("Duty Cycle: Fan <1>")));
    page.items.push_back(item);
    report.pages.push_back(page);
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        const double f = dpi / 96.0;
        const QImage image = renderReportPage(report.pages[0], dpi);
        EXPECT_LT(qGray(image.pixel(qRound(412 * f), qRound(110 * f))), 100) << "frame's top edge";
        EXPECT_EQ(image.pixel(qRound(412 * f), qRound(95 * f)), qRgb(255, 255, 255)) << "above the box";
        EXPECT_EQ(image.pixel(qRound(412 * f), qRound(545 * f)), qRgb(255, 255, 255)) << "below the box";
    }
    const QString file = path(QStringLiteral("chart.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeReportPdf(report, out));
    }
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})
                    .out.contains(QStringLiteral("Duty Cycle: Fan <1>")));
    const ToolResult images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    EXPECT_LE(images.out.trimmed().split(u'\n').size(), 2) << images.out.toStdString();
}

// A prepared report keeps its charts packed: every time a page is painted (the PDF, then the
// preview painting it again), the chart is the drawing as recorded, in the box the recording
// names rather than the extent of what it drew (the sample's frame lies 10 px inside its box).
TEST_F(ReportOutput, PackedChartPaintsAsRecordedEveryTimeItsPageIsPainted)
{
    const QPicture recorded = makeChartPicture(QStringLiteral("Duty Cycle: Fan <1>"));
    ReportPreparedPage page;
    page.paperPx = QSizeF(816, 1056);
    ReportDrawItem item;
    item.kind = ReportDrawKind::Picture;
    item.rect = QRectF(50, 100, 725, 430);
    item.picture = std::make_shared<const ReportRecording>(recorded);
    page.items.push_back(item);
    EXPECT_EQ(item.picture->picture().boundingRect(), recorded.boundingRect());
    // The control: the recording itself painted the way a page paints its items.
    QImage control(816, 1056, QImage::Format_RGB32);
    control.fill(Qt::white);
    {
        QPainter painter(&control);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        ASSERT_TRUE(paintReportPicture(painter, recorded, item.rect));
    }
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        const QImage image = renderReportPage(page, 96);
        EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32) == control);
    }
}

// A disk that fills while a report file is written (a file size limit stands in for it): the
// write is refused with the device's reason and the file that was there stays byte for byte,
// whether the text was still in the device's buffer at the end or had partly reached the disk.
struct FileLimitCase
{
    const char *name;
    qsizetype bytes;
    rlim_t maxBytes;
};

class ReportFileUnderLimit : public ReportOutput, public ::testing::WithParamInterface<FileLimitCase>
{
};

TEST_P(ReportFileUnderLimit, IsRefusedAndKeepsTheOldFile)
{
    const FileLimitCase &c = GetParam();
    const QString file = path(QStringLiteral("r.rtf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QByteArray data(c.bytes, 'x');
    // 0: refused with a reason, 1: reported as written, 2: refused without a reason.
    const int result = filesizelimit::runUnderFileSizeLimit(c.maxBytes, [&] {
        QString error;
        if (writeReportFile(file, data, &error))
            return 1;
        return error.isEmpty() ? 2 : 0;
    });
    EXPECT_EQ(result, 0);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.rtf")});
}

INSTANTIATE_TEST_SUITE_P(Table, ReportFileUnderLimit,
                         ::testing::Values(FileLimitCase{"StillBuffered", 100, 10},
                                           FileLimitCase{"PartlyWritten", 200000, 4096}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReportOutput, UnwritableTargetFailsAndLeavesNoFile)
{
    const ReportPreparedReport report = sampleReport();
    const QString missing = path(QStringLiteral("no/such/folder/r.rtf"));
    QString error;
    EXPECT_FALSE(writeReportFile(missing, reportToRtf(report), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(
        writeReportImages(report, path(QStringLiteral("no/such/r.gif")), ReportImageFormat::Gif, 150));
    QDir dir(m_dir.path());
    EXPECT_TRUE(dir.entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(writeReportImages(ReportPreparedReport{}, path(QStringLiteral("r.gif")),
                                   ReportImageFormat::Gif, 150));
}

// Every writer tells its progress before each page, and stops where the progress says: the file of
// that name that was there before stays byte for byte (for the images every page file of the
// earlier export), and nothing else is left in the folder.
struct WriterCase
{
    const char *name;
    const char *extension;
    std::function<bool(const ReportPreparedReport &, const QString &, const ReportProgress &)> write;
};

std::vector<WriterCase> writerCases()
{
    const auto document = [](bool (*writer)(const ReportPreparedReport &, QIODevice &,
                                            const ReportProgress &)) {
        return [writer](const ReportPreparedReport &report, const QString &path,
                        const ReportProgress &progress) {
            return writeReportFile(path, [&](QIODevice &device) { return writer(report, device, progress); });
        };
    };
    const auto images = [](ReportImageFormat format) {
        return [format](const ReportPreparedReport &report, const QString &path,
                        const ReportProgress &progress) {
            return writeReportImages(report, path, format, 150, nullptr, nullptr, progress);
        };
    };
    return {{"pdf", "pdf", document(writeReportPdf)},        {"rtf", "rtf", document(writeReportRtf)},
            {"html", "html", document(writeReportHtml)},     {"gif", "gif", images(ReportImageFormat::Gif)},
            {"bmp", "bmp", images(ReportImageFormat::Bmp)},  {"jpeg", "jpg", images(ReportImageFormat::Jpeg)},
            {"tiff", "tif", images(ReportImageFormat::Tiff)}};
}

TEST_F(ReportOutput, WritersTellEachPageAndAStopKeepsTheFilesThatWereThere)
{
    const ReportPreparedReport report = sampleReport();
    for (const WriterCase &c : writerCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("r.") + QString::fromLatin1(c.extension));
        QStringList told;
        const auto record = [&told](ReportStage stage, int page, int total) {
            told << (stage == ReportStage::Writing ? QStringLiteral("W:") : QStringLiteral("P:")) +
                        QStringLiteral("%1/%2").arg(page).arg(total);
            return true;
        };
        ASSERT_TRUE(c.write(report, path, record));
        QStringList expected;
        for (int page = 1; page <= 10; ++page) {
            expected << QStringLiteral("W:%1/10").arg(page);
        }
        EXPECT_EQ(told.join(u' ').toStdString(), expected.join(u' ').toStdString());

        // An earlier export of three pages under the same names.
        QDir dir(folder.path());
        for (const QString &file : dir.entryList(QDir::Files)) {
            ASSERT_TRUE(dir.remove(file));
        }
        std::map<QString, QByteArray> before;
        for (int page = 1; page <= 3; ++page) {
            const QString name = reportImagePageFileName(path, page);
            before[name] = "earlier page " + QByteArray::number(page);
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(before[name]);
        }
        for (const int stopAt : {1, 2, 7}) {
            SCOPED_TRACE(stopAt);
            int lastTold = 0;
            EXPECT_FALSE(c.write(report, path, [&](ReportStage, int page, int) {
                lastTold = page;
                return page < stopAt;
            }));
            EXPECT_EQ(lastTold, stopAt) << "nothing is written after the stop";
            QStringList left = dir.entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(left.size(), 3) << left.join(u' ').toStdString();
            for (const auto &[name, bytes] : before) {
                QFile kept(name);
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                EXPECT_EQ(kept.readAll(), bytes) << name.toStdString();
            }
        }
    }
}

// A failure on the way (here the fourth page cannot take its name: a folder holds it) leaves no
// page of the run either.
TEST_F(ReportOutput, ImageExportThatFailsOnTheWayLeavesNoPage)
{
    const ReportPreparedReport report = sampleReport();
    const QString path = this->path(QStringLiteral("r.gif"));
    ASSERT_TRUE(QDir().mkpath(reportImagePageFileName(path, 4)));
    QString error;
    QStringList written;
    EXPECT_FALSE(writeReportImages(report, path, ReportImageFormat::Gif, 150, &written, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "");
}

// An image export in a child process: this test binary running the test that started it, with
// kExportChild naming the file. The child writes three pages, says so on its output and waits,
// its pages still hidden: a line on its input lets it go on to the end, its input closed stops it.
constexpr const char *kExportChild = "VLM_REPORT_EXPORT_CHILD";
constexpr const char *kThreePagesWritten = "three pages written";
constexpr const char *kExportWritten = "export written";

void runExportChild()
{
    const auto waitAtPageFour = [](ReportStage, int page, int) {
        if (page != 4) {
            return true;
        }
        std::printf("%s\n", kThreePagesWritten);
        std::fflush(stdout);
        std::array<char, 16> line{};
        return std::fgets(line.data(), static_cast<int>(line.size()), stdin) != nullptr;
    };
    const bool written = writeReportImages(sampleReport(), qEnvironmentVariable(kExportChild),
                                           ReportImageFormat::Jpeg, 50, nullptr, nullptr, waitAtPageFour);
    std::printf("%s\n", written ? kExportWritten : "export stopped");
}

class ExportChild
{
public:
    explicit ExportChild(const QString &path)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kExportChild), path);
        m_process.setProcessEnvironment(environment);
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_process.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2")
                 .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    }
    ~ExportChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            kill();
        }
    }
    ExportChild(const ExportChild &) = delete;
    ExportChild &operator=(const ExportChild &) = delete;
    ExportChild(ExportChild &&) = delete;
    ExportChild &operator=(ExportChild &&) = delete;

    // Whether the child has written its three pages (waiting a minute at most for it to start).
    [[nodiscard]] bool waitForThreePages()
    {
        while (!m_output.contains(kThreePagesWritten)) {
            if (!m_process.waitForReadyRead(60000)) {
                return false;
            }
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    // Killed, as the system kills a program: nothing of the program runs any more.
    void kill()
    {
        m_process.kill();
        (void)m_process.waitForFinished(60000);
    }
    // Lets the child go on; whether it then wrote every page and ended well.
    [[nodiscard]] bool goOnToTheEnd()
    {
        m_process.write("go\n");
        m_process.closeWriteChannel();
        const bool ended = m_process.waitForFinished(60000);
        m_output += m_process.readAllStandardOutput();
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 &&
               m_output.contains(kExportWritten);
    }
    [[nodiscard]] std::string output() const { return m_output.toStdString(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

QStringList hiddenFiles(const QDir &dir)
{
    QStringList hidden;
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (file.startsWith(u'.')) {
            hidden << file;
        }
    }
    return hidden;
}

// An image export killed half-way leaves its hidden pages (and its lock) behind: the next export to
// that name removes them. The hidden pages of an export that still runs, in another process, stay
// (the killed export, started while that one ran, kept them as well); that export then ends as it
// would have. And no export that ends leaves a hidden file.
TEST_F(ReportOutput, NextImageExportRemovesWhatAKilledOneLeftAndSparesARunningOne)
{
    if (qEnvironmentVariableIsSet(kExportChild)) {
        runExportChild();
        return;
    }
    const QString file = path(QStringLiteral("r.jpg"));
    const QDir dir(m_dir.path());
    ExportChild running(file);
    ASSERT_TRUE(running.waitForThreePages()) << running.output();
    // Three pages and the lock.
    const QStringList runningFiles = hiddenFiles(dir);
    ASSERT_EQ(runningFiles.size(), 4) << runningFiles.join(u' ').toStdString();
    // A long export: its lock as old as an hour.
    for (const QString &runningFile : runningFiles) {
        if (runningFile.endsWith(u".lock")) {
            QFile lock(dir.filePath(runningFile));
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
        }
    }

    QStringList killedFiles;
    {
        ExportChild killed(file);
        ASSERT_TRUE(killed.waitForThreePages()) << killed.output();
        killedFiles = hiddenFiles(dir);
        killed.kill();
    }
    for (const QString &runningFile : runningFiles) {
        ASSERT_TRUE(killedFiles.removeOne(runningFile)) << runningFile.toStdString();
    }
    ASSERT_EQ(killedFiles.size(), 4) << killedFiles.join(u' ').toStdString();
    ASSERT_EQ(hiddenFiles(dir).size(), 8) << "a kill leaves them";

    QStringList written;
    ASSERT_TRUE(writeReportImages(sampleReport(), file, ReportImageFormat::Jpeg, 50, &written));
    EXPECT_EQ(written.size(), 10);
    EXPECT_EQ(hiddenFiles(dir).join(u' ').toStdString(), runningFiles.join(u' ').toStdString())
        << "the killed export's files are gone, the running one's stay";

    EXPECT_TRUE(running.goOnToTheEnd()) << running.output();
    EXPECT_EQ(hiddenFiles(dir).join(u' ').toStdString(), "");
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 10);
}

// What an earlier export to the same name left beside its hidden pages.
enum class EarlierExport {
    EndedNamingThisProcess, // a lock as QLockFile writes it, naming this process, its name and host
    EndedWithEmptyLock,
    OlderVersionRunning, // its lock held by a QLockFile of this process
    RunningHere,         // an export of this process, half-way when the next one starts
};

// Whether the run that wrote a lock has ended is told by the lock alone, never by the process id
// the lock names: in a container every run may be pid 1, and the next run there has the same pid,
// name and host as the ended one. Exports of this process or of an older version that still run
// keep their files.
TEST_F(ReportOutput, NextImageExportTellsAnEndedExportFromARunningOneByItsLockAlone)
{
    struct Case
    {
        const char *name;
        EarlierExport earlier;
        bool removed;
    };
    const Case cases[] = {
        {"ended, its lock naming this process", EarlierExport::EndedNamingThisProcess, true},
        {"ended, its lock empty", EarlierExport::EndedWithEmptyLock, true},
        {"an older version's export that runs", EarlierExport::OlderVersionRunning, false},
        {"an export of this process that runs", EarlierExport::RunningHere, false},
    };
    const ReportPreparedReport report = sampleReport();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir dir(folder.path());
        const QString file = dir.filePath(QStringLiteral("r.jpg"));
        QStringList earlierFiles;
        const auto nextExport = [&] {
            ASSERT_EQ(earlierFiles.size(), 3) << earlierFiles.join(u' ').toStdString();
            QStringList written;
            ASSERT_TRUE(writeReportImages(report, file, ReportImageFormat::Jpeg, 20, &written));
            EXPECT_EQ(written.size(), 10);
            const QStringList left = hiddenFiles(dir);
            for (const QString &earlierFile : std::as_const(earlierFiles)) {
                EXPECT_EQ(left.contains(earlierFile), !c.removed) << earlierFile.toStdString();
            }
        };

        if (c.earlier == EarlierExport::RunningHere) {
            bool nextRan = false;
            EXPECT_TRUE(writeReportImages(report, file, ReportImageFormat::Jpeg, 20, nullptr, nullptr,
                                          [&](ReportStage, int page, int) {
                                              if (page == 3 && !nextRan) {
                                                  nextRan = true;
                                                  earlierFiles = hiddenFiles(dir);
                                                  nextExport();
                                              }
                                              return true;
                                          }));
            EXPECT_TRUE(nextRan);
            EXPECT_EQ(hiddenFiles(dir).join(u' ').toStdString(), "");
            continue;
        }

        const QString token = QStringLiteral("0123456789abcdef");
        const QString lockPath = dir.filePath(QStringLiteral(".r.jpg.%1.lock").arg(token));
        std::optional<QLockFile> older;
        if (c.earlier == EarlierExport::OlderVersionRunning) {
            older.emplace(lockPath);
            ASSERT_TRUE(older->tryLock(0));
        } else {
            QByteArray content;
            if (c.earlier == EarlierExport::EndedNamingThisProcess) {
                // What QLockFile writes for this process: its pid first.
                QLockFile probe(dir.filePath(QStringLiteral("probe.lock")));
                ASSERT_TRUE(probe.tryLock(0));
                QFile written(probe.fileName());
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                content = written.readAll();
                probe.unlock();
                ASSERT_TRUE(content.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'))
                    << content.toStdString();
            }
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            ASSERT_EQ(lock.write(content), content.size());
        }
        earlierFiles << QFileInfo(lockPath).fileName();
        for (int page = 1; page <= 2; ++page) {
            const QString part = u'.' + QFileInfo(reportImagePageFileName(file, page)).fileName() + u'.' +
                                 token + QStringLiteral(".part");
            QFile scratch(dir.filePath(part));
            ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
            ASSERT_EQ(scratch.write("half a page"), 11);
            earlierFiles << part;
        }
        nextExport();
    }
}

// The pictures of RTF and HTML keep a drawing's own colours: the chart's fills and frame come out
// exactly as drawn, and the picture has no more colours than it needs.
TEST(ReportPalette, KeepsADrawingsOwnColoursAndGivesTheRestTheNearest)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 10; ++y) {
            image.setPixel(x, y, qRgb(30, 144, 255)); // a bar
        }
    }
    image.setPixel(30, 15, qRgb(40, 150, 250));  // a smoothed edge, close to the bar's colour
    image.setPixel(31, 15, qRgb(240, 240, 240)); // and one close to the paper
    const QImage two = reportPaletteImage(image, 2);
    ASSERT_EQ(two.format(), QImage::Format_Indexed8);
    EXPECT_EQ(two.colorCount(), 2);
    EXPECT_EQ(two.pixel(5, 5), qRgb(30, 144, 255));
    EXPECT_EQ(two.pixel(39, 19), qRgb(255, 255, 255));
    EXPECT_EQ(two.pixel(30, 15), qRgb(30, 144, 255));
    EXPECT_EQ(two.pixel(31, 15), qRgb(255, 255, 255));
    const QImage all = reportPaletteImage(image);
    EXPECT_EQ(all.colorCount(), 4);
    EXPECT_EQ(all.convertToFormat(QImage::Format_RGB32), image);

    // A picture with more colours than a drawing has is still reduced to a palette.
    QImage noise(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            noise.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 256));
        }
    }
    const QImage reduced = reportPaletteImage(noise, 32);
    EXPECT_EQ(reduced.format(), QImage::Format_Indexed8);
    EXPECT_LE(reduced.colorCount(), 256);
}

TEST(ReportPalette, ChartPngShowsTheChartsColoursAsDrawn)
{
    ReportDrawItem item;
    item.kind = ReportDrawKind::Picture;
    item.rect = QRectF(0, 0, 725, 430);
    item.picture = std::make_shared<const ReportRecording>(makeChartPicture(QStringLiteral("Fan 1")));
    const QImage png = QImage::fromData(reportPictureAsPng(item, QSize(725, 430)), "PNG");
    ASSERT_EQ(png.size(), QSize(725, 430));
    // The sample's bars are filled blue inside a black outline, on white paper.
    EXPECT_EQ(png.pixel(80, 400), qRgb(0, 0, 255));
    EXPECT_EQ(png.pixel(300, 200), qRgb(255, 255, 255));
    EXPECT_EQ(png.pixel(10, 200), qRgb(0, 0, 0)) << "the frame";
}

// A chart of several series keeps each series' colour exactly as drawn, in its bars and in its
// legend's box, the two drawings of a series alike: the bars' outlines of a darker shade and the
// legend's texts around them take room in the palette as well. The colour of a series that draws
// no bar (all its values zero) shows in its legend's box alone, a few pixels among many shades of
// smoothed edges, and is kept as well.
TEST(ReportPalette, ChartPngKeepsEachSeriesColourAsDrawn)
{
    TKvsChart chart(nullptr);
    chart.setTitle(QStringLiteral("Four series"));
    chart.setLegendVisible(true);
    struct Series
    {
        const char *title;
        QColor colour;
        double share; // of the flow, as the value
    };
    const Series rows[] = {{"Fan System", QColor(255, 0, 0), 0.0},
                           {"Variable Frequency Drive", QColor(21, 180, 255), 1.0},
                           {"Custom 1", QColor(0, 160, 0), 0.6},
                           {"Custom 2", QColor(255, 140, 0), 0.3}};
    QList<QColor> colours;
    for (const Series &row : rows) {
        auto *series = new TKvsChartSeries(KvsSeriesKind::Bar, QString::fromLatin1(row.title), &chart);
        series->setTitle(QString::fromLatin1(row.title));
        series->setColor(row.colour);
        for (int flow = 10; flow <= 100; flow += 10) {
            series->addXY(flow, row.share * flow);
        }
        colours << row.colour;
    }
    const QSize size(725, 430);
    ReportDrawItem item;
    item.kind = ReportDrawKind::Picture;
    item.rect = QRectF(QPointF(0, 0), QSizeF(size));
    item.picture = std::make_shared<const ReportRecording>(chart.recordPicture(size));
    const QImage png = QImage::fromData(reportPictureAsPng(item, size), "PNG");
    EXPECT_EQ(lostColours(drawnDirectly(item, size), png.convertToFormat(QImage::Format_RGB32), colours)
                  .join(u'\n')
                  .toStdString(),
              "");
}

// The desktop's progress window waits half a second before it shows (a shorter run shows none),
// keeps the rest of the program from input while it shows, and Esc cancels the run. Not shown at
// the first page, it shows by itself once the run has lasted its half second: not before (a timer
// may fire a few per cent early), and not only after seconds (Qt's own wait is four).
TEST(ReportProgressWindow, WaitsHalfASecondAndCancelsWithEscape)
{
    {
        const std::unique_ptr<QProgressDialog> dialog = createReportProgressDialog(nullptr);
        EXPECT_EQ(dialog->minimumDuration(), kReportProgressDelayMs);
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog->windowTitle(), applicationTitle());
    }

    ReportDesktopOutputUi desktop;
    const std::unique_ptr<ReportProgressUi> progress = desktop.startProgress(nullptr);
    QElapsedTimer run;
    run.start();
    ASSERT_TRUE(progress->advance(QStringLiteral("Preparing page 1 of 12..."), 0, 24));
    QProgressDialog *shown = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QProgressDialog *>(window); candidate != nullptr) {
            shown = candidate;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible()) << "not at the first page";
    EXPECT_EQ(shown->labelText(), QStringLiteral("Preparing page 1 of 12..."));
    ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->isVisible(); }, 3000)) << "not shown in 3 s";
    EXPECT_GE(run.elapsed(), 450) << "shown before half a second";
    QApplication::setActiveWindow(shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(progress->advance(QStringLiteral("Preparing page 2 of 12..."), 1, 24));
}

// The window as it shows in a long run; VLM_GRAB_DIR keeps a picture of it.
TEST(ReportProgressWindow, ShowsItsTextWholeAndItsButton)
{
    const std::unique_ptr<QProgressDialog> dialog = createReportProgressDialog(nullptr);
    dialog->setMaximum(2000);
    dialog->setLabelText(QStringLiteral("Writing page 1000 of 1000..."));
    dialog->setValue(1999);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(testsupport::checkLayout(dialog.get()).join(u'\n').toStdString(), "");
    auto *cancel = dialog->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    testsupport::keepPictureIfAsked(dialog.get(), QStringLiteral("report-progress"));
}

TEST(ReportImageNames, PutThePageNumberBeforeTheExtension)
{
    EXPECT_EQ(reportImagePageFileName(QStringLiteral("/t/a.b.gif"), 1), QStringLiteral("/t/a.b.gif"));
    EXPECT_EQ(reportImagePageFileName(QStringLiteral("/t/a.b.gif"), 12), QStringLiteral("/t/a.b_12.gif"));
    EXPECT_EQ(reportImagePageFileName(QStringLiteral("/t/report"), 2), QStringLiteral("/t/report_2"));
}

TEST(ReportGif, EncodesAPaletteImageThatReadsBack)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 20; ++x) {
        image.setPixel(x, 5, qRgb(255, 0, 0));
    }
    const QByteArray gif = encodeGif(image);
    ASSERT_TRUE(gif.startsWith("GIF89a"));
    const QImage back = QImage::fromData(gif, "GIF");
    ASSERT_EQ(back.size(), QSize(40, 20));
    EXPECT_EQ(back.pixel(3, 5), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(30, 15), qRgb(255, 255, 255));
}

} // namespace
