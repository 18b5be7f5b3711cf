/*
 * Tests of the report engine, from the loaded template through the layout script and text
 * substitution to a prepared run. They cover the pages, paper, margins and named objects with
 * their design visibility, broken-file refusals, and prepareReport's pages per record, numbering,
 * before-print changes, progress and stop. Each test that changes anything works on a copy of
 * energyReportTemplate() or lets prepareReport make its own run, then asks energyReportTemplate()
 * again to show its design state is unchanged. FakeReportCallbacks is set through its records,
 * pages and before fields to pick the records, the visible pages and per-object changes.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "ReportEngine.h"
#include "ReportScript.h"
#include "ReportTemplate.h"
#include "ReportTestSupport.h"

namespace {

// Finds an object anywhere in the template by name. A missing name adds a non-fatal failure and
// returns a default-built static object, so the caller's later checks fail against default values
// instead of reading through null; the object is static because the reference must outlive the
// call.
const ReportObject &objectOf(const ReportTemplate &report, const char *name)
{
    const ReportObject *object = report.findObject(QString::fromLatin1(name));
    if (object == nullptr) {
        ADD_FAILURE() << "missing " << name;
        static const ReportObject none;
        return none;
    }
    return *object;
}

// The template has exactly five pages, named Page1 to Page5 in order, all visible and all on
// Letter.
TEST(ReportTemplate, HoldsTheFivePagesOnLetterWithTenMillimetreMargins)
{
    const ReportTemplate &report = energyReportTemplate();
    ASSERT_EQ(report.pages.size(), 5U);
    for (int i = 0; i < 5; ++i) {
        const ReportPage &page = report.pages[static_cast<std::size_t>(i)];
        SCOPED_TRACE(page.name.toStdString());
        EXPECT_EQ(page.name, QStringLiteral("Page%1").arg(i + 1));
        // Letter is 8.5 x 11 in = 816 x 1056 px at 96 per inch.
        EXPECT_NEAR(page.paperPx().width(), 816.0, 0.01);
        EXPECT_NEAR(page.paperPx().height(), 1056.0, 0.01);
        // 10 mm is 10 / 25.4 in, and at 96 px per inch that gives 37.7953 px.
        EXPECT_NEAR(page.marginsPx().left(), 37.7953, 1e-4);
        EXPECT_TRUE(page.visible);
    }
    // Only the first page's mirrorMargins flag is checked here.
    EXPECT_TRUE(report.pages[0].mirrorMargins);
    EXPECT_EQ(report.description, QStringLiteral("Standard Report"));
}

TEST(ReportTemplate, CarriesEveryNamedObjectWithItsDesignState)
{
    const ReportTemplate &report = energyReportTemplate();
    struct Named
    {
        const char *page;
        const char *name;
        bool visible;
    };
    // Page, object name and whether the object is visible as designed; the false rows are the
    // objects the layout script must make room around.
    const Named named[] = {
        {"Page1", "Company_Logo_Field", true},
        {"Page1", "Company_Info_Field", true},
        {"Page1", "To_Field", true},
        {"Page1", "Customer_Info_Field", true},
        {"Page1", "PrepBy_Info_Field", true},
        {"Page1", "Project_Name_Field", true},
        {"Page1", "Summary_Page_Utility_Label", true},
        {"Page1", "fmvPge1_UtilDmndChrg", false},
        {"Page1", "fmvPge1_UtilDmndChrg_Valu", false},
        {"Page1", "fmvPge1_UtilInctRebt_Value", true},
        {"Page1", "fpvSummary_PaybackPerYear", true},
        {"Page1", "Co2Label", true},
        {"Page1", "WeightLabel", true},
        {"Page1", "Summary_Page_Simple_Payback_Label", true},
        {"Page2", "fsvMainSystData", true},
        {"Page2", "fsvDutyCycl", true},
        {"Page2", "FlowPercentLabel", false},
        {"Page2", "fmvPge2_UtilType", true},
        {"Page2", "fmvPge2_MotrEffc", true},
        {"Page2", "fmvPge2_MotrPowr", true},
        {"Page2", "fmvPge2_MotrVltg", false},
        {"Page2", "fmvPge2_UtilDmndChrgRebt", false},
        {"Page2", "fmvPge2_MotrPric", false},
        {"Page2", "fmvPge2_DrivSele", false},
        {"Page2", "fmvPge2_CataNumb_Valu", false},
        {"Page2", "fmvPge2_FlowMiniHead", false},
        {"Page2", "Frame1", true},
        {"Page2", "OPRLABEL3", true},
        {"Page2", "fmvTotlHour", true},
        {"Page3", "ENERGY_PICTURE1", true},
        {"Page3", "ENERGY_PICTURE2", true},
        {"Page4", "ENERGY_PICTURE4", true},
        {"Page5", "ENERGY_PICTURE6", true},
    };
    for (const Named &n : named) {
        SCOPED_TRACE(n.name);
        const ReportPage *page = report.findPage(QString::fromLatin1(n.page));
        ASSERT_NE(page, nullptr);
        // The name is upper-cased before the lookup, so a match shows that findObject ignores
        // letter case.
        const ReportObject *object = page->findObject(QString::fromLatin1(n.name).toUpper());
        ASSERT_NE(object, nullptr) << "names compare without letter case";
        EXPECT_EQ(object->visible, n.visible);
    }
    // Chart pictures are 725.67 x 430.87 at 60.47 and 495.12.
    EXPECT_NEAR(objectOf(report, "ENERGY_PICTURE5").rect.top(), 60.47, 1e-9);
    EXPECT_NEAR(objectOf(report, "ENERGY_PICTURE6").rect.top(), 495.12, 1e-9);
    EXPECT_NEAR(objectOf(report, "ENERGY_PICTURE6").rect.width(), 725.67, 1e-9);
    // Frame1 is loaded as a shape, not as text or a picture.
    EXPECT_EQ(objectOf(report, "Frame1").kind, ReportObjectKind::Shape);
    EXPECT_EQ(report.findObject(QStringLiteral("NoSuchObject")), nullptr);
}

// Each input breaks a different rule: not JSON at all, a page with no name, an object of an
// unknown type, and a file that does not exist.
TEST(ReportTemplate, RefusesBrokenFiles)
{
    ReportTemplate report;
    QString error;
    EXPECT_FALSE(parseReportTemplate("not json", report, &error));
    // Only the first call is checked for an error text; the third and fourth calls pass no error
    // pointer, so that form must be accepted too.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(parseReportTemplate(R"({"pages":[{"objects":[]}]})", report, &error))
        << "a page without a name";
    EXPECT_FALSE(
        parseReportTemplate(R"({"pages":[{"name":"P","objects":[{"name":"X","type":"blob"}]}]})", report));
    EXPECT_FALSE(loadReportTemplate(QStringLiteral("/nonexistent/report.json"), report));
}

TEST(ReportLayoutScript, MovesObjectsAsTheNineStepsSayOnTheShippedTemplate)
{
    // The script runs on a copy, so the check at the end can read the design state from the
    // template again.
    ReportTemplate run = energyReportTemplate();
    RunEnergyReportLayoutScript(run);
    // The expected values are built from these two spacing constants, so they hold whatever values
    // the constants have.
    const double mm = SPC_Minimum;
    const double gap = SPC_BetweenGroups;
    struct Expect
    {
        const char *name;
        double left;
        double top;
        double width;
        double height;
    };
    // By hand from the template's rectangles (row height 16, title height 18):
    const Expect expected[] = {
        // 1. logo 0 + 80.63 + 1 mm; height = customer top 198 - that - 1 mm.
        {"Company_Info_Field", 0, 80.63 + mm, 325.04, 198 - (80.63 + mm) - mm},
        // 2. the hidden demand-charge pair lends its place to the incentive pair.
        {"fmvPge1_UtilInctRebt", 6, 346, 180, 18},
        {"fmvPge1_UtilInctRebt_Value", 186, 346, 184, 18},
        {"fmvPge1_UtilAltrRate", 372, 328, 180, 18},
        // 3. efficiency at 156; hidden drive-motor efficiency and power share 156 + 16 + 1 mm.
        {"fmvPge2_DrivMotrEffc", 6, 156 + 16 + mm, 116, 16},
        {"fmvPge2_MotrPowr", 6, 156 + 16 + mm, 116, 16},
        {"fmvPge2_MotrVltg_Valu", 122, 156 + 2 * (16 + mm), 100, 16},
        {"fmvPge2_MotrEffcLostPerRwnd", 6, 156 + 2 * (16 + mm), 116, 16},
        // 4. hidden fixed, no overlap: its row + 6 mm - 1 mm; then 18 + 1 mm; three rows more.
        {"fmvPge2_HorsOfOper", 6, 156 + 2 * (16 + mm) + gap - mm, 200, 18},
        {"OPRLABEL1", 6, 156 + 2 * (16 + mm) + gap - mm + 18 + mm, 116, 16},
        {"fmvTotlHour", 122, 156 + 2 * (16 + mm) + gap - mm + 18 + mm + 3 * (16 + mm), 100, 16},
        // 5.-7. drive column (captions 88 wide, values 156): 156, +1 row, hidden rebate shares the
        // number-of-systems row, motor price one more.
        {"fmvPge2_NumbOfSyst", 192.43 + 41.57, 156 + 2 * (16 + mm), 88, 16},
        {"fmvPge2_MotrPric_Valu", 192.43 + 41.57 + 88, 156 + 3 * (16 + mm), 156, 16},
        {"fmvPge2_Inct", 192.43 + 41.57, 156 + 3 * (16 + mm) + gap - mm, 210, 18},
        {"fmvPge2_UtilMotrPowrRebt", 192.43 + 41.57, 156 + 3 * (16 + mm) + gap - mm + 18 + mm, 88, 16},
        {"fmvPge2_DrivSele", 192.43 + 41.57, 156 + 3 * (16 + mm) + gap - mm + 18 + mm + 16 + gap, 210, 18},
        {"fmvPge2_CataNumb", 192.43 + 41.57, 156 + 3 * (16 + mm) + gap - mm + 18 + mm + 16 + gap, 88, 16},
        // 8. the hidden flow-percent column (41.57) moves the duty cycle right and widens the main frame.
        {"fsvDutyCycl", 448 + 41.57, 128, 292 - 41.57, 258},
        {"fmvDutyCycl", 452 + 41.57, 132, 284 - 41.57, 18},
        {"fsvMainSystData", 0, 128, 440 + 41.57, 258},
        // 9. the second column follows.
        {"fmvPge2_DrivData", 192.43 + 41.57, 134, 202, 18},
    };
    // Each edge is compared on its own, so a failure names the edge that moved wrongly.
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.name);
        const QRectF r = objectOf(run, e.name).rect;
        EXPECT_NEAR(r.left(), e.left, 1e-6);
        EXPECT_NEAR(r.top(), e.top, 1e-6);
        EXPECT_NEAR(r.width(), e.width, 1e-6);
        EXPECT_NEAR(r.height(), e.height, 1e-6);
    }
    // The design state is untouched.
    EXPECT_NEAR(objectOf(energyReportTemplate(), "fsvDutyCycl").rect.left(), 448.0, 1e-9);
}

// Hiding objects before the script runs changes what it moves, because the script lays out around
// invisible objects.
TEST(ReportLayoutScript, HiddenDutyCycleGivesItsWholeWidthToTheMainFrame)
{
    ReportTemplate run = energyReportTemplate();
    run.findObject(QStringLiteral("fsvDutyCycl"))->visible = false;
    run.findObject(QStringLiteral("Company_Logo_Field"))->visible = false;
    RunEnergyReportLayoutScript(run);
    // The main frame takes the duty cycle's whole design width: 440 + 292 = 732, not the 41.57 it
    // gains when only the flow-percent column is hidden.
    EXPECT_NEAR(objectOf(run, "fsvMainSystData").rect.width(), 440 + 292, 1e-9);
    // The second column shifts right by the same 292.
    EXPECT_NEAR(objectOf(run, "fmvPge2_DrivData").rect.left(), 192.43 + 292, 1e-9);
    // No logo: the company block keeps its place.
    EXPECT_NEAR(objectOf(run, "Company_Info_Field").rect.top(), 90, 1e-9);
}

// A named input text and the text expected after substitution; the name labels the case in failure
// traces.
struct SubstitutionCase
{
    const char *name;
    QString text;
    QString expected;
};

TEST(ReportSubstitution, ReplacesEveryVariableInOnePass)
{
    const QDate date(2026, 3, 9);
    // The date is formatted by the default locale, so the test fixes it to US English and sets it
    // back to C at the end; EXPECT_EQ does not return on failure, so the reset always runs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Stands in for the field values: any field answers as its name in angle brackets, except
    // Evil, which answers with text that looks like more variables.
    const auto value = [](const QString &name) {
        if (name == u"Evil") {
            return QStringLiteral("[Date] [ArrayDS.\"X\"]");
        }
        return QStringLiteral("<") + name + u'>';
    };
    const SubstitutionCase cases[] = {
        {"plain", QStringLiteral("Total Hours:"), QStringLiteral("Total Hours:")},
        {"data set", QStringLiteral("[ArrayDS.\"Field_Rate100\"] x"), QStringLiteral("<Field_Rate100> x")},
        {"case of data set", QStringLiteral("[arrayds.\"a\"][ARRAYDS.\"b\"]"), QStringLiteral("<a><b>")},
        {"date", QStringLiteral("Date: [Date]"), QStringLiteral("Date: 3/9/26")},
        {"pages", QStringLiteral("Page [Page#] of [TotalPages#] "), QStringLiteral("Page 2 of 7 ")},
        {"inserted text is literal", QStringLiteral("[ArrayDS.\"Evil\"]"),
         QStringLiteral("[Date] [ArrayDS.\"X\"]")},
        {"unknown bracket stays", QStringLiteral("[Other] [ArrayDS.X]"),
         QStringLiteral("[Other] [ArrayDS.X]")},
        {"unclosed bracket", QStringLiteral("a [Date"), QStringLiteral("a [Date")},
        {"other data set", QStringLiteral("[Other.\"X\"]"), QStringLiteral("[Other.\"X\"]")},
    };
    for (const SubstitutionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The data set is ArrayDS, and this is page 2 of 7, which the pages case expects.
        EXPECT_EQ(substituteReportText(c.text, value, QStringLiteral("ArrayDS"), date, 2, 7), c.expected);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(ReportEngine, PrintsVisiblePagesOncePerRecordAndNumbersThemAcrossTheRun)
{
    // Three records with only Page2 and Page3 visible make 3 × 2 = 6 pages, in record order, with
    // the two pages alternating inside each record.
    FakeReportCallbacks callbacks;
    callbacks.records = 3;
    callbacks.pages = [](ReportTemplate &run) {
        for (ReportPage &page : run.pages) {
            page.visible = page.name == u"Page2" || page.name == u"Page3";
        }
    };
    const ReportPreparedReport report = prepareReport(energyReportTemplate(), callbacks);
    // firstCalls stays at 1 across all three records.
    EXPECT_EQ(callbacks.firstCalls, 1);
    ASSERT_EQ(report.pages.size(), 6U);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const ReportPreparedPage &page = report.pages[i];
        EXPECT_EQ(page.name, i % 2 == 0 ? QStringLiteral("Page2") : QStringLiteral("Page3"));
        EXPECT_EQ(page.record, static_cast<int>(i / 2));
        bool footer = false;
        for (const ReportDrawItem &item : page.items) {
            // The footer counts pages across the whole run, so the fourth page reads "Page 4 of 6
            // ", trailing blank included.
            footer = footer || item.text == QStringLiteral("Page %1 of 6 ").arg(i + 1);
        }
        EXPECT_TRUE(footer) << i;
    }
    // Variables are answered for their record; positions include the 10 mm margin.
    const ReportDrawItem *title = report.pages[2].find(QStringLiteral("Memo101"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, QStringLiteral("Application_Name#1"));
    EXPECT_NEAR(title->rect.left(), 37.7953, 1e-4);
    // Hidden objects and empty pictures are not drawn.
    EXPECT_EQ(report.pages[0].find(QStringLiteral("fmvPge2_MotrVltg")), nullptr);
    EXPECT_EQ(report.pages[1].find(QStringLiteral("ENERGY_PICTURE1")), nullptr);
}

TEST(ReportEngine, BeforePrintChangesLastForTheRunOnlyAndProgramTextIsLiteral)
{
    FakeReportCallbacks callbacks;
    // Hides Page2 and Page3, leaving Page1, Page4 and Page5.
    callbacks.pages = [](ReportTemplate &run) { run.pages[1].visible = run.pages[2].visible = false; };
    const QByteArray chart = makeSvgChart(QStringLiteral("payback"));
    // Called for each object while its page is made; the object is the run's copy, so changes here
    // go no further than the run.
    callbacks.before = [&](ReportObject &object, int) {
        if (object.name == u"Company_Info_Field") {
            object.text = QStringLiteral("ACME [Date] [ArrayDS.\"X\"]");
            // With literalText set, the brackets in the text are printed as they stand instead of
            // being substituted.
            object.literalText = true;
        }
        if (object.name == u"fpvSummary_PaybackPerYear") {
            // Giving the empty payback picture data makes it drawn, as a Picture item.
            object.pictureData = chart;
        }
        if (object.name == u"To_Field") {
            object.visible = false;
        }
    };
    const ReportPreparedReport report = prepareReport(energyReportTemplate(), callbacks);
    ASSERT_EQ(report.pages.size(), 3U); // Page1, Page4, Page5
    const ReportDrawItem *company = report.pages[0].find(QStringLiteral("Company_Info_Field"));
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->text, QStringLiteral("ACME [Date] [ArrayDS.\"X\"]"));
    EXPECT_EQ(report.pages[0].find(QStringLiteral("To_Field")), nullptr);
    const ReportDrawItem *picture = report.pages[0].find(QStringLiteral("fpvSummary_PaybackPerYear"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, ReportDrawKind::Picture);
    // The template itself still has its design state.
    EXPECT_TRUE(energyReportTemplate().findObject(QStringLiteral("To_Field"))->visible);
    EXPECT_TRUE(energyReportTemplate().findObject(QStringLiteral("Company_Info_Field"))->text.isEmpty());
}

// The progress hears of each page before it is made, with the run's page count; where it says
// stop, nothing more is made and the run answers no pages.
TEST(ReportEngine, TellsEachPageBeforeMakingItAndStopsWhereTold)
{
    FakeReportCallbacks callbacks;
    callbacks.records = 3;
    callbacks.pages = [](ReportTemplate &run) {
        for (ReportPage &page : run.pages) {
            page.visible = page.name == u"Page2" || page.name == u"Page3";
        }
    };
    int made = 0; // objects handed to the before-print step so far
    callbacks.before = [&made](ReportObject &, int) { ++made; };
    // stopAt 0 never matches a page, because page numbers start at 1, so the run goes to the end;
    // 1 stops at the first page and 4 part way through.
    for (const int stopAt : {0, 1, 4}) {
        SCOPED_TRACE(stopAt);
        made = 0;
        QStringList told;
        QList<int> madeWhenTold;
        ReportPrepareOptions options;
        options.progress = [&](ReportStage stage, int page, int total) {
            told << QStringLiteral("%1%2/%3")
                        .arg(stage == ReportStage::Preparing ? QStringLiteral("P") : QStringLiteral("W"))
                        .arg(page)
                        .arg(total);
            madeWhenTold << made;
            // Returning false asks the run to stop.
            return page != stopAt;
        };
        const ReportPreparedReport report = prepareReport(energyReportTemplate(), callbacks, options);
        // The call that says stop is still recorded, so stopping at page 4 leaves four calls, each
        // a Preparing stage with a total of 6.
        const int pages = stopAt == 0 ? 6 : stopAt;
        QStringList expected;
        for (int page = 1; page <= pages; ++page) {
            expected << QStringLiteral("P%1/6").arg(page);
        }
        EXPECT_EQ(told.join(u' ').toStdString(), expected.join(u' ').toStdString());
        // No object has been handed to the before-print step when the first page is announced, and
        // the count rises between every two calls, so each page is announced before it is made.
        EXPECT_EQ(madeWhenTold.front(), 0);
        for (qsizetype i = 1; i < madeWhenTold.size(); ++i) {
            EXPECT_GT(madeWhenTold[i], madeWhenTold[i - 1]) << "page " << i << " was made between";
        }
        EXPECT_EQ(report.stopped, stopAt != 0);
        // A stopped run answers no pages at all, not the pages made before the stop.
        EXPECT_EQ(report.pages.size(), stopAt == 0 ? 6U : 0U);
        if (stopAt != 0) {
            EXPECT_EQ(made, madeWhenTold.back()) << "nothing is made after the stop";
        }
    }
}

// Zero records, or records with every page hidden, both give a report with no pages.
TEST(ReportEngine, NoRecordsOrNoPagesGiveAnEmptyReport)
{
    FakeReportCallbacks callbacks;
    callbacks.records = 0;
    EXPECT_TRUE(prepareReport(energyReportTemplate(), callbacks).pages.empty());
    callbacks.records = 2;
    callbacks.pages = [](ReportTemplate &run) {
        for (ReportPage &page : run.pages) {
            page.visible = false;
        }
    };
    EXPECT_TRUE(prepareReport(energyReportTemplate(), callbacks).pages.empty());
}

} // namespace
