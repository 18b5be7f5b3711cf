// A report text never prints larger than its box. The checks lay each text out with the routine
// the pages are drawn with, on every device the report is written to (ReportTextCheck.h): a value
// too long for its box prints smaller and whole, the cells of one table at one size, and the
// shipped pages hold their values at full size.

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "EnergyReport.h"
#include "NamedCase.h"
#include "KvsEnergyProject.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"
#include "ReportRtfCheck.h"
#include "ReportScript.h"
#include "ReportTestSupport.h"
#include "ReportTextCheck.h"
#include "ReportWriters.h"
#include "VariedProject.h"
#include "editor/EditorFixture.h"

namespace {

using testsupport::PrintTo;

QString describe(const std::vector<ReportTextProblem> &problems)
{
    QStringList lines;
    for (const ReportTextProblem &problem : problems) {
        lines << problem.describe();
    }
    return lines.join(u'\n');
}

// A page of memos whose texts the program sets (as the before-print filling does).
struct Memo
{
    const char *name;
    QRectF rect;
    QString text;
    const char *fitGroup = "";
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;
};

ReportPreparedReport prepareMemos(const std::vector<Memo> &memos)
{
    ReportTemplate design;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    for (const Memo &memo : memos) {
        ReportObject object;
        object.name = QString::fromLatin1(memo.name);
        object.rect = memo.rect;
        object.alignment = memo.alignment;
        object.fitGroup = QString::fromLatin1(memo.fitGroup);
        page.objects.push_back(object);
    }
    design.pages.push_back(page);
    FakeReportCallbacks callbacks;
    callbacks.before = [&memos](ReportObject &object, int) {
        for (const Memo &memo : memos) {
            if (object.name == QLatin1String(memo.name)) {
                object.text = memo.text;
                object.literalText = true;
            }
        }
    };
    return prepareReport(design, callbacks);
}

const ReportDrawItem &itemOf(const ReportPreparedReport &report, const char *name)
{
    const ReportDrawItem *item = report.pages.at(0).find(QString::fromLatin1(name));
    if (item == nullptr) {
        ADD_FAILURE() << "not printed: " << name;
        static const ReportDrawItem none;
        return none;
    }
    return *item;
}

// The baseline of an item's first line at 96 per inch.
double firstBaseline(const ReportDrawItem &item)
{
    installReportFontSubstitutes();
    QFont font(item.font.family);
    font.setPixelSize(item.font.sizePx);
    font.setBold(item.font.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return item.rect.top() + QFontMetricsF(font).ascent();
}

struct FitCase
{
    const char *name;
    QRectF box;
    QString text;
    bool fitsAsDesigned;
};

TEST(ReportTextFit, AValueTooLongForItsBoxPrintsSmallerAndWhole)
{
    const FitCase cases[] = {
        {"FitsAsDesigned", {0, 0, 100, 16}, QStringLiteral("$ 1,000,000"), true},
        // The incentive of the system data page in its old box, 136 wide and one line high.
        {"TooWide", {0, 0, 136, 16}, QStringLiteral("\u00a3 38,4 per system; One-time"), false},
        {"TooManyLines", {0, 0, 100, 30}, QStringLiteral("one\ntwo\nthree\nfour"), false},
        // A name typed without blanks breaks where it must rather than running out of its box.
        {"WordLongerThanTheBox", {0, 0, 200, 40}, QString(60, u'W'), false},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportPreparedReport report = prepareMemos({{"Value", c.box, c.text}});
        const ReportDrawItem &item = itemOf(report, "Value");
        EXPECT_EQ(item.text, c.text) << "printed as given";
        const std::vector<ReportTextProblem> problems = reportTextProblems(report);
        EXPECT_TRUE(problems.empty()) << describe(problems).toStdString();
        if (c.fitsAsDesigned) {
            EXPECT_EQ(item.font.sizePx, 11);
            EXPECT_EQ(item.rect, c.box.translated(37.7953, 37.7953)) << "the box stays where designed";
        } else {
            EXPECT_LT(item.font.sizePx, 11);
            EXPECT_GT(item.font.sizePx, 3) << "no smaller than it must";
        }
    }
}

TEST(ReportTextFit, TheCellsOfATablePrintAtOneSizeOnTheirRowsLine)
{
    const QString wide = QStringLiteral("$ -326,806,600,110");
    const ReportPreparedReport report = prepareMemos({
        {"Year1", {0, 0, 80, 18}, QStringLiteral("$ 1,000"), "Table"},
        {"Year2", {80, 0, 80, 18}, wide, "Table"},
        {"Total", {160, 0, 80, 18}, QStringLiteral("$ 2,000"), "Table"},
        {"Caption", {0, 20, 80, 18}, QStringLiteral("Energy Saved:"), "", Qt::AlignLeft | Qt::AlignTop},
    });
    const std::vector<ReportTextProblem> problems = reportTextProblems(report);
    EXPECT_TRUE(problems.empty()) << describe(problems).toStdString();
    const ReportDrawItem &year2 = itemOf(report, "Year2");
    EXPECT_LT(year2.font.sizePx, 11);
    for (const char *cell : {"Year1", "Total"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(itemOf(report, cell).font.sizePx, year2.font.sizePx);
        // A smaller cell keeps its first line's baseline where the designed size has it (the top
        // of the box, 37.8 px margin, plus the 11 px font's ascent).
        ReportDrawItem designed = itemOf(report, cell);
        designed.font.sizePx = 11;
        designed.rect.moveTop(37.7953);
        EXPECT_NEAR(firstBaseline(itemOf(report, cell)), firstBaseline(designed), 0.5);
    }
    EXPECT_EQ(itemOf(report, "Caption").font.sizePx, 11) << "not in the table";
}

// The incentive of each system data page, in its box after the layout script, holds the texts
// the editor shows at full size: those that were cut (rebates per system in pounds and reals),
// and the longest its field gives (99,998.9 with three of the widest characters as currency).
TEST(ReportTextFit, TheSystemDataPageHoldsTheIncentiveAtFullSize)
{
    ReportTemplate run = energyReportTemplate();
    RunEnergyReportLayoutScript(run);
    const ReportObject *object = run.findObject(QStringLiteral("fmvPge2_UtilMotrPowrRebt_Valu"));
    ASSERT_NE(object, nullptr);
    ReportPreparedReport report;
    for (const QString &text :
         {QStringLiteral("\u00a3 38,4 per system; One-time"), QStringLiteral("R$ 181.2 per system; Yearly"),
          QStringLiteral("CHF 99,998.9 per system; One-time"),
          QStringLiteral("@@@ 99,998.9 per system; One-time"),
          QStringLiteral("@@@ 99.998,9 per HP; Yearly")}) {
        ReportPreparedPage page;
        page.name = QStringLiteral("Page2");
        ReportDrawItem item;
        item.objectName = object->name;
        item.rect = object->rect;
        item.font = object->font;
        item.alignment = object->alignment;
        item.text = text;
        page.items.push_back(item);
        report.pages.push_back(page);
    }
    const std::vector<ReportTextProblem> problems = reportTextProblems(report);
    EXPECT_TRUE(problems.empty()) << describe(problems).toStdString();
}

// ---- the lines of a text, for the writers that set each line themselves ----

// The lines the RTF writer sets are the lines the painter draws: on every device the report is
// written to, they take the rectangle the painter's own measure gives (top, height, width, and
// where a line starts when it has no trailing blanks), and hold the text's characters in order.
TEST(ReportTextLines, TakeThePaintersRectangleOnEveryDevice)
{
    struct LinesCase
    {
        const char *name;
        QRectF box;
        QString text;
        Qt::Alignment alignment;
        bool wordWrap = true;
    };
    const LinesCase cases[] = {
        {"OneLineLeft", {10, 20, 200, 16}, QStringLiteral("Hours per Year:"), Qt::AlignLeft | Qt::AlignTop},
        {"OneLineRight", {10, 20, 200, 16}, QStringLiteral("4,000 Hours"), Qt::AlignRight | Qt::AlignTop},
        {"TrailingBlankRight",
         {10, 20, 300, 20},
         QStringLiteral("Page 1 of 12 "),
         Qt::AlignRight | Qt::AlignTop},
        {"Centred", {10, 20, 60, 30}, QStringLiteral("Flow\n(%)"), Qt::AlignHCenter | Qt::AlignTop},
        {"Wrapped",
         {10, 20, 156, 32},
         QStringLiteral("\u00a3 38,4 per system; One-time"),
         Qt::AlignRight | Qt::AlignTop},
        {"ManyLines",
         {10, 20, 320, 80},
         QStringLiteral("M\u00fcller & S\u00f6hne GmbH\nHauptstra\u00dfe 1\n8000 Z\u00fcrich"),
         Qt::AlignLeft | Qt::AlignTop},
        {"LongWordBrokenAnywhere", {10, 20, 120, 60}, QString(40, u'W'), Qt::AlignLeft | Qt::AlignTop},
        {"VerticallyCentred",
         {10, 20, 100, 60},
         QStringLiteral("one\ntwo"),
         Qt::AlignLeft | Qt::AlignVCenter},
        {"AtTheBottom",
         {10, 20, 100, 60},
         QStringLiteral("one two three four five six"),
         Qt::AlignRight | Qt::AlignBottom},
        {"NoWrapTrailingBlanks",
         {10, 20, 200, 16},
         QStringLiteral("Total  "),
         Qt::AlignRight | Qt::AlignTop,
         false},
    };
    std::vector<std::unique_ptr<ReportTextDevice>> devices;
    for (const int dpi : {96, 150, 300, 1200}) {
        devices.push_back(std::make_unique<ReportTextDevice>(dpi));
    }
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        ReportDrawItem item;
        item.text = c.text;
        item.rect = c.box;
        item.alignment = c.alignment;
        item.wordWrap = c.wordWrap;
        for (const auto &device : devices) {
            SCOPED_TRACE(device->dpi());
            const QRectF needed = device->layout(item).needed;
            const std::vector<ReportTextLine> lines = device->lines(item);
            ASSERT_FALSE(lines.empty());
            QString joined;
            double width = 0.0;
            for (const ReportTextLine &line : lines) {
                joined += line.text;
                width = std::max(width, line.width);
            }
            EXPECT_EQ(joined, QString(c.text).remove(u'\n'));
            const double tolerance = 1e-6;
            EXPECT_NEAR(lines.front().top, needed.top(), tolerance);
            EXPECT_NEAR(lines.back().top + lines.back().ascent + lines.back().descent, needed.bottom(),
                        tolerance);
            EXPECT_NEAR(width, needed.width(), tolerance);
            if (lines.size() == 1 && lines.front().trailing == 0.0) {
                EXPECT_NEAR(lines.front().x, needed.left(), tolerance);
            }
            for (std::size_t i = 1; i < lines.size(); ++i) {
                EXPECT_GT(lines[i].top, lines[i - 1].top) << "one below the other";
            }
        }
    }
}

// ---- the report of generated projects, made by the system editor ----

struct VariedCase
{
    const char *name;
    QLocale locale;
    QString currency; // the project's currency symbol
};

class VariedProjectReport : public testsupport::EditorTest, public ::testing::WithParamInterface<VariedCase>
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        build(GetParam().locale);
        ASSERT_TRUE(m_temp.isValid());
        TempFolder = m_temp.path();
        m_previous = setReportOutputUi(&m_ui);
    }
    void TearDown() override
    {
        setReportOutputUi(m_previous);
        EditorTest::TearDown();
    }

    static constexpr int kSystems =
        24; // every flow control, rebate kind and duty cycle length of the project

    // The full report and the one-page report of the varied project, as the preview gets them.
    void previewBoth()
    {
        ProjectActive = true;
        ProjectType = 1;
        SystemCount = kSystems;
        CurrencyMode = 3;
        CustomCurrency = GetParam().currency;
        CurrencySymbol = GetParam().currency;
        ASSERT_TRUE(variedproject::build(*ProjectAnalysis, kSystems));
        form().PreviewReport();
        form().findChild<QAbstractButton *>(QStringLiteral("Page_R1"))->setChecked(true);
        form().PreviewReport();
        ASSERT_EQ(m_ui.previews.size(), 2U);
        EXPECT_EQ(m_ui.previews[0].pages.size(), 4U * kSystems);
    }

    QTemporaryDir m_temp;
    KeptPreviews m_ui;
    ReportOutputUi *m_previous = nullptr;
};

// Every branch of the calculation, taken by some of the systems of the varied project, gives texts
// that fit their boxes at their own size on every page of the full report and of the one-page
// report, whatever the locale and currency.
TEST_P(VariedProjectReport, PrintsEveryTextWithinItsBox)
{
    previewBoth();
    for (const ReportPreparedReport &report : m_ui.previews) {
        const std::vector<ReportTextProblem> problems = reportTextProblems(report, true);
        EXPECT_TRUE(problems.empty()) << describe(problems).toStdString();
    }
}

// Their RTF sets every text, picture, rule and box where the pages have them, without a positioned
// frame or shape: a word processor makes each of those an object whose cost grows with the whole
// document, and would take minutes to open a large report.
TEST_P(VariedProjectReport, RtfSetsEveryTextInPlaceWithoutFramesOrShapes)
{
    previewBoth();
    for (const ReportPreparedReport &report : m_ui.previews) {
        SCOPED_TRACE(report.pages.size());
        const RtfDocument doc = readStrictRtf(reportToRtf(report));
        ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
        EXPECT_EQ(doc.frames, 0);
        EXPECT_EQ(doc.shapes, 0);
        const RtfTextCheck texts = checkRtfTexts(report, doc);
        EXPECT_TRUE(texts.problems.isEmpty()) << texts.problems.join(u'\n').toStdString();
        const QStringList drawings = checkRtfDrawings(report, doc, 1.5);
        EXPECT_TRUE(drawings.isEmpty()) << drawings.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    LocalesAndCurrencies, VariedProjectReport,
    ::testing::Values(
        VariedCase{"en_US_Dollar", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("$")},
        VariedCase{"de_DE_Franc", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("CHF")},
        VariedCase{"fr_FR_Real", QLocale(QLocale::French, QLocale::France), QStringLiteral("R$")}),
    [](const ::testing::TestParamInfo<VariedCase> &info) { return std::string(info.param.name); });

} // namespace
