/*
 * Tests the energy report end to end without real windows. The value handler maps report variable
 * names to the texts of editor controls for each record's system; the layout options pick pages;
 * memos and chart pictures are filled before printing; the dispatcher previews, prints, e-mails
 * and exports. The fixture sets up a three-system project in tree order 3, 1, 2 and installs
 * RecordingOutputUi. That object records previews, answers the print dialog and logs each progress
 * step, and it answers Cancel at one chosen step text. Tests then check editor calls, written
 * files, the PDF text read back by command-line tools, or the messages the fake services expect.
 * Failed prints run in a child process under a file size limit.
 */
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>

#include <sched.h>
#include <sys/mount.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "Default.h"
#include "EnergyReport.h"
#include "FakeReportEditor.h"
#include "FakeServices.h"
#include "FileSizeLimit.h"
#include "HeadlessEdits.h"
#include "NamedCase.h"
#include "KvsEnergyFeatures.h"
#include "ReportOutputUi.h"
#include "ReportRtfCheck.h"
#include "ReportWriters.h"
#include "VarQ7.h"

namespace {

// Declared early because RecordingProgress holds a reference to it, and RecordingProgress's
// advance, defined after the class, writes into its step list.
class RecordingOutputUi;

// A progress window that records what it was shown and answers Cancel when the test says.
class RecordingProgress final : public ReportProgressUi
{
public:
    // Keeps a reference, not a copy, so every step lands in the one RecordingOutputUi the fixture
    // owns for the whole test.
    explicit RecordingProgress(RecordingOutputUi &ui) : m_ui(ui) {}
    // Returning false acts as the progress window's Cancel; the definition below decides that by
    // comparing texts.
    bool advance(const QString &text, int value, int maximum) override;

private:
    RecordingOutputUi &m_ui;
};

// Stands in for the preview, the print dialogs and the progress windows. SetUp installs it with
// setReportOutputUi, so each output path runs headless and leaves a record the tests can inspect.
class RecordingOutputUi final : public ReportOutputUi
{
public:
    // One entry for each showPreview call, holding that report's page count. An empty list means
    // no preview was reached, for example after Cancel or when the layout has no pages.
    QList<int> previews; // pages of each preview shown
    // A copy of the last previewed report, used as the reference geometry and text for the RTF
    // comparison and the preview dialog test.
    ReportPreparedReport lastPreview;
    // False plays a cancelled print dialog; the dispatcher is then expected to stay silent.
    bool printerAnswer = true;
    // Counts askPrinter calls only. The cancel test uses it to show that no printer is asked for a
    // report whose preparation was cancelled.
    int printerQuestions = 0;
    // Tests point this at a path in a missing folder, or at a folder made read-only, to provoke
    // the print failure messages.
    QString printTo; // PDF file the printer writes

    // Every progress window started (by its parent) and every step shown in one, in order.
    struct Step
    {
        // Filled from the size of progressParents when the step arrives, so a step belongs to the
        // most recently started window. Print's second window therefore numbers its steps 2.
        int window = 0; // 1-based, in the order the windows were started
        QString text;
        // Starts at 0 and counts up. The maximum covers the whole window: 24 when 12 pages are
        // prepared and then written in one window.
        int value = 0;
        int maximum = 0;
    };
    // The parent of each window, in start order. The progress test expects each one to be the
    // editor's form.
    QList<QWidget *> progressParents;
    QList<Step> steps;
    // Compared with the full step text, so it must carry the page and count filled in, for example
    // "Preparing page 3 of 12...".
    QString cancelAt; // the text of the step whose window answers Cancel
    // Called after the step is appended, so steps.last() is the step being shown; the wait-label
    // test samples the labels here.
    std::function<void()> onStep;

    // The print dialog's other choices: pages from..to (0: all), copies, collated or not.
    int fromPage = 0;
    // Read only when fromPage is positive, although answerPrintDialog passes both values to
    // setFromTo either way.
    int toPage = 0;
    int copies = 1;
    // With copies above 1, false prints each page that many times in a row, and true prints whole
    // sets; see the uncollated sheet cases.
    bool collate = true;
    // The preview's Print is pressed as soon as the preview shows, its print dialog answered as
    // step 5's.
    bool printFromPreview = false;

    // Plays the user's answers into a printer. Output is always a PDF at printTo, so a print
    // becomes a file that pdftotext can read back page by page.
    void answerPrintDialog(QPrinter &printer) const
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        // A fromPage of 0 selects AllPages; the (0, 0) range passed on the next line goes with it.
        printer.setPrintRange(fromPage > 0 ? QPrinter::PageRange : QPrinter::AllPages);
        printer.setFromTo(fromPage, toPage);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
    }
    // Counts the question before answering. The printer is configured even when the answer is
    // false, but that configuration is then unused.
    bool askPrinter(QPrinter &printer, QWidget *) override
    {
        ++printerQuestions;
        answerPrintDialog(printer);
        return printerAnswer;
    }
    // Does not touch the printer and is not counted; only askPrinter feeds printerQuestions.
    bool askPrinterSetup(QPrinter &, QWidget *) override { return printerAnswer; }
    // Records the page count and keeps the report. With printFromPreview set, it also prints
    // through the real preview dialog before returning.
    void showPreview(const ReportPreparedReport &report, QWidget *) override
    {
        previews << static_cast<int>(report.pages.size());
        lastPreview = report;
        if (printFromPreview) {
            // Prints at high resolution, as the dispatcher's own print path is expected to, so
            // both print paths give comparable PDFs.
            QPrinter printer(QPrinter::HighResolution);
            const std::unique_ptr<QPrintPreviewDialog> dialog =
                createReportPreviewDialog(report, printer, nullptr);
            answerPrintDialog(printer);
            // Calling the preview widget's print directly skips the preview dialog's own print
            // dialog. The answers were already set on the printer by answerPrintDialog.
            dialog->findChild<QPrintPreviewWidget *>()
                ->print(); // what the dialog's Print does after its dialog
        }
        // The preview may change the title; the dispatcher puts it back.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Preview"));
    }
    // Appends the parent before creating the window. RecordingProgress reads the list's size as
    // the window number, so the first window is 1.
    std::unique_ptr<ReportProgressUi> startProgress(QWidget *parent) override
    {
        progressParents << parent;
        return std::make_unique<RecordingProgress>(*this);
    }
};

bool RecordingProgress::advance(const QString &text, int value, int maximum)
{
    // Numbers the step with the window count at this moment, which is the 1-based number of the
    // window most recently started.
    m_ui.steps.append({static_cast<int>(m_ui.progressParents.size()), text, value, maximum});
    if (m_ui.onStep) {
        m_ui.onStep();
    }
    // Cancel happens exactly when the text matches. Tests then expect this step to be the last one
    // recorded.
    return text != m_ui.cancelAt;
}

// Gives each test a three-system project with known globals, system 3 (a fan) first in the tree.
// The recording UI is installed, and a temporary folder receives chart files and PDFs.
class EnergyReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // An English (US) locale makes the values the tests expect come out with comma thousands
        // separators, such as "8,760" and "4,380".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InitializeGlobals();
        // Binds the parameter edits to two headless owners. A failed ASSERT here ends SetUp, and
        // the test body does not run.
        ASSERT_TRUE(InitializeParameters(m_edits, m_setupEdits));
        // Chart files and the e-mail PDF are written below this folder, so the temporary directory
        // removes them with the test.
        TempFolder = m_temp.filePath(QStringLiteral("tmp"));
        QDir().mkpath(TempFolder);
        ProjectActive = true;
        // Tests that need the single-system path set this to 0 together with SystemCount 1.
        ProjectType = 1;
        SystemCount = 3;
        CurrentFileName.clear();
        CurrencySymbol = QStringLiteral("$");
        ShowWelcomeMessage = true;
        RtfExportRunning = false;
        ReportSystem = -1; // nothing loaded: the first request loads its record's system
        ReportRecordCounter = 0;
        // Tree order: record 0 is system 3, record 1 is system 1, and record 2 is system 2.
        m_editor.order = {3, 1, 2};
        for (int s = 1; s <= 3; ++s) {
            TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(s);
            system->SetApplication_Type(s == 1 ? 1 : 0); // system 1 is a pump
            // HoursSelect 0 means per-day entry: 24 h × 7 days × 52 weeks gives 8736 hours, which
            // feature 28 shows as 8760.
            system->SetHoursSelect(0);
            system->SetHours_PerDay(24);
            system->SetDays_PerWeek(7);
            system->SetWeeks_PerYear(52);
        }
        // Keeps the previous UI so TearDown can put it back; otherwise later tests would write
        // into this test's destroyed recorder.
        m_previousUi = setReportOutputUi(&m_ui);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    }
    void TearDown() override
    {
        // Undoes each global SetUp changed: the output UI, the mail sender, the edit bindings and
        // the default locale. This keeps tests from depending on each other's order.
        setReportOutputUi(m_previousUi);
        setReportMailSender({});
        UnbindPrmEdits();
        QLocale::setDefault(QLocale::c());
    }

    // Builds a fresh data object for each call and rebuilds the system order from the fake editor
    // before asking. Changes made between calls therefore take effect. Record 0 is the first
    // system in tree order.
    QString value(const QString &name, int record = 0)
    {
        TEnergyReportData data(m_editor);
        m_editor.BuildSystemOrder();
        return data.value(name, record);
    }

    QString temp(const QString &name) const { return m_temp.filePath(name); }

    // Queued message expectations and file-dialog answers for the code under test. Each
    // expectMessage states a message that must be shown.
    FakeServices m_services;
    HeadlessEditOwner m_edits;
    HeadlessEditOwner m_setupEdits;
    // Its controls answer with their name and the system loaded, such as "SystemIdLabel@1". Its
    // calls list logs each load and calculation.
    FakeReportEditor m_editor;
    RecordingOutputUi m_ui;
    ReportOutputUi *m_previousUi = nullptr;
    // Removed with its contents when the fixture is destroyed, after TearDown.
    QTemporaryDir m_temp;
};

// ---- the value handler ----

struct NameCase
{
    QString variable;
    // The control the value handler is expected to read. The fake editor answers with this name
    // plus "@" and the record's system.
    QString control; // the editor control whose text it shows
};

// The value handler's names and the controls they read, family by family.
QList<NameCase> controlBackedNames()
{
    // Builds all 116 names backed by a control: 12 single names, 38 from the short-name loop, 4
    // labels, 11 flow-percent labels, 3 hours labels, the 33-row table and 15 yearly rows.
    QList<NameCase> rows;
    const auto add = [&](const QString &v, const QString &c) { rows.append({v, c}); };
    add(QStringLiteral("Application_Field01"), QStringLiteral("SystemType"));
    add(QStringLiteral("Application_Name"), QStringLiteral("SystemIdLabel"));
    // Application_Name2 to Application_Name6 all read the same control as Application_Name.
    for (int i = 2; i <= 6; ++i) {
        add(QStringLiteral("Application_Name%1").arg(i), QStringLiteral("SystemIdLabel"));
    }
    add(QStringLiteral("System_Id01"), QStringLiteral("SystemIdLabel"));
    add(QStringLiteral("System_Id02"), QStringLiteral("SystemType"));
    add(QStringLiteral("System_Id03"), QStringLiteral("FlowType"));
    add(QStringLiteral("Co2Label"), QStringLiteral("Co2LabelMain"));
    add(QStringLiteral("WeightLabel"), QStringLiteral("WeightLabelMain"));
    // Each of the 19 short names gives two rows, a Label_ and a Field_ row, 38 rows in all.
    for (const char *x : {"CataNumb", "DrivInstCost", "DrivMotrEffc", "DrivPric", "MotrEffc",
                          "MotrEffcLostPerRwnd", "MotrFla", "MotrNumbOfTimeRwnd", "MotrPowr", "MotrPric",
                          "MotrRpm", "MotrVltg", "NumbOfSyst", "UtilAltrRate", "UtilDmndChrg",
                          "UtilDmndChrgRebt", "UtilInctRebt", "UtilMotrPowrRebt", "UtilRate"}) {
        const QString n = QString::fromLatin1(x);
        // For example "UtilRate" gives Label_UtilRate, which reads lblStp3_ProjMgmt_UtilRate, and
        // Field_UtilRate, which reads lblStp3_ProjMgmt_UtilRate_Valu.
        add(QStringLiteral("Label_") + n, QStringLiteral("lblStp3_ProjMgmt_") + n);
        add(QStringLiteral("Field_") + n, QStringLiteral("lblStp3_ProjMgmt_") + n + QStringLiteral("_Valu"));
    }
    add(QStringLiteral("Label_DrivData"), QStringLiteral("lblStp3_EditSyst_DrivData"));
    add(QStringLiteral("Label_DrivSele"), QStringLiteral("lblStp3_EditSyst_DrivSele"));
    add(QStringLiteral("Label_PresentSystem"), QStringLiteral("lblStp4_Over_CrbnFtpr_FlowCtrl"));
    add(QStringLiteral("Label_DriveSystem"), QStringLiteral("lblStp4_Over_CrbnFtpr_VariSpedDriv"));
    add(QStringLiteral("FlowPercentLabel"), QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl"));
    // Ten rows, FlowPercentLabel1_Value to FlowPercentLabel10_Value, each reading the label with
    // the same number.
    for (int i = 1; i <= 10; ++i) {
        add(QStringLiteral("FlowPercentLabel%1_Value").arg(i),
            QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl%1_Valu").arg(i));
    }
    add(QStringLiteral("Field_Opr_Label1"), QStringLiteral("lblStp3_ProjMgmt_HorsPerDayOrYear"));
    add(QStringLiteral("Field_Opr_Label2"), QStringLiteral("lblStp3_ProjMgmt_DaysPerWeek"));
    add(QStringLiteral("Field_Opr_Label3"), QStringLiteral("lblStp3_ProjMgmt_WeekPerYear"));
    // Variable names paired with control names, 33 rows; the pairs do not follow a common pattern,
    // so they are listed one by one.
    const char *savings[][2] = {
        {"Field_Savings01", "Opr_Hours"},
        {"Field_SavingsTotal01", "Tot_Opr_Hours"},
        {"Field_Savings02", "Present_Kw"},
        {"Field_SavingsTotal02", "Tot_Present_Kw"},
        {"Field_Savings03", "Kw_System"},
        {"Field_SavingsTotal03", "Tot_Kw_System"},
        {"Field_SavingsTotal", "Kw_Saved"},
        {"Field_SavingsTotalTotal", "Tot_Kw_Saved"},
        {"Field_EstimationSingle01", "Energy_Saved"},
        {"Field_EstimationTotal01", "Tot_Energy_Saved"},
        {"Field_EstimationSingle02", "Demand_Saved"},
        {"Field_EstimationTotal02", "Tot_Demand_Saved"},
        {"Field_EstimationSingle03", "Tot_Single"},
        {"Field_EstimationTotal03", "Tot_Multi"},
        {"Field_Single_Cfp01", "Present_Co2"},
        {"Field_Total_Cfp01", "Tot_Present_Co2"},
        {"Field_Single_Cfp02", "Co2_System"},
        {"Field_Total_Cfp02", "Tot_Co2_System"},
        {"Field_Single_Cfp03", "Co2_Saved"},
        {"Field_Total_Cfp03", "Tot_Co2_Saved"},
        {"Field_SimplePaybackTime", "PaybackLabel02"},
        {"Field_TotalPaybackY101", "Tot_Equipment_Cost"},
        {"Field_TotalPaybackYT01", "Tot_Equipment_Cost_5Years"},
        {"Field_TotalPaybackY102", "Tot_Install_Cost"},
        {"Field_TotalPaybackYT02", "Tot_Install_Cost_5Years"},
        {"Field_TotalPaybackY103", "Tot_Util_Rebate"},
        {"Field_TotalPaybackYT03", "Tot_Util_Rebate_5Years"},
        {"Field_TotalPaybackYT04", "Tot_Energy_Saved_After_5Years"},
        {"Field_TotalPaybackTTotal01", "Net_Cash_Flow_Total_5Year"},
        {"Field_SavdUtilDmndChrg_Totl", "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Totl"},
        {"PaybPerYear_Expn_FlowCtrl_Year1", "lblStp5_PaybPerYear_Expn_FlowCtrl_Year1"},
        {"PaybPerYear_ExpnTotl_FlowCtrl_5YearSum", "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum"},
        {"PaybPerYear_ExpnTotl_FlowCtrl_Year1", "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_Year1"},
    };
    for (const auto &row : savings) {
        add(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
    }
    // Three rows for each of the five years, 15 in all.
    for (int y = 1; y <= 5; ++y) {
        // The year sits between "Y" and "04": year 2 gives Field_TotalPaybackY204, which reads
        // Tot_Energy_Saved_Year2.
        add(QStringLiteral("Field_TotalPaybackY") + QString::number(y) + QStringLiteral("04"),
            QStringLiteral("Tot_Energy_Saved_Year%1").arg(y));
        add(QStringLiteral("Field_TotalPaybackTotal0%1").arg(y),
            QStringLiteral("Net_Cash_Flow_Year%1").arg(y));
        add(QStringLiteral("Field_SavdUtilDmndChrg_Yer%1").arg(y),
            QStringLiteral("lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer%1").arg(y));
    }
    return rows;
}

TEST_F(EnergyReportFixture, KnowsExactlyTheHundredAndSixtySevenNames)
{
    // The fixed total guards against names being added or dropped without the table below being
    // updated.
    EXPECT_EQ(EnergyReportVariableNames().size(), 167);
    // 116 read a control by name; the other 51 are the minimum head (2), the duty-cycle rows (40),
    // the hours values and the total label (5) and the yearly rebates (4).
    EXPECT_EQ(controlBackedNames().size(), 116);
    // The list is compared in lower case, which shows that the handler stores its names
    // lower-cased.
    for (const NameCase &row : controlBackedNames()) {
        EXPECT_TRUE(EnergyReportVariableNames().contains(row.variable.toLower()))
            << row.variable.toStdString();
    }
}

TEST_F(EnergyReportFixture, AnswersEachNameWithItsControlsTextForTheRecordsSystem)
{
    // Record 1 is system 1 in the tree order 3, 1, 2.
    for (const NameCase &row : controlBackedNames()) {
        SCOPED_TRACE(row.variable.toStdString());
        // Asking for record 1 must load system 1, the second in tree order 3, 1, 2, so the answer
        // carries "@1".
        EXPECT_EQ(value(row.variable, 1), row.control + QStringLiteral("@1"));
        EXPECT_EQ(value(row.variable.toUpper(), 1), row.control + QStringLiteral("@1"))
            << "letter case is ignored";
    }
    // Duty-cycle names are not in the control list but still resolve. Record 0's row 100 answers B
    // because Peak80 is not checked here.
    EXPECT_EQ(value(QStringLiteral("field_rate100")), QStringLiteral("B"));
    // An unknown name prints as an empty string rather than raising an error or returning the
    // name.
    EXPECT_EQ(value(QStringLiteral("Field_Rat100")), QString()) << "a misspelt name prints empty";
    EXPECT_EQ(value(QString()), QString());
}

TEST_F(EnergyReportFixture, ShowsTheMinimumHeadForPumpsOnly)
{
    // Record 0 is system 3 (a fan), record 1 system 1 (a pump); cooling towers are like fans.
    EXPECT_EQ(value(QStringLiteral("Label_FlowMiniHead"), 0), QString());
    EXPECT_EQ(value(QStringLiteral("Field_FlowMiniHead"), 0), QString());
    EXPECT_EQ(value(QStringLiteral("Label_FlowMiniHead"), 1),
              QStringLiteral("lblStp3_ProjMgmt_FlowMiniHead@1"));
    EXPECT_EQ(value(QStringLiteral("Field_FlowMiniHead"), 1),
              QStringLiteral("lblStp3_ProjMgmt_FlowMiniHead_Valu@1"));
    // Any type other than the pump's 1 hides the head again; here system 1 is switched to type 2.
    ProjectAnalysis->GetSystemAnalysis(1)->SetApplication_Type(2);
    EXPECT_EQ(value(QStringLiteral("Field_FlowMiniHead"), 1), QString());
}

TEST_F(EnergyReportFixture, DutyCycleRowsShowRateFlowTimeAndHours)
{
    // Builds a feature set with no bits set, which enables every feature, so feature 28's
    // full-year hours apply.
    const KvsFeatureSetOverride features(TKvsFeatureSet{}); // every feature on, 28 included
    // The checked Peak80 row answers A and each other rate row answers B, as the loop below
    // expects.
    m_editor.check(QStringLiteral("Peak80"), true);
    TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(3);
    // Sets row 3's time share on the system. The edits set just below supply the row's flow and
    // time texts.
    system->SetFlow_Time(3, 50);
    SetPrmEditText(28, QStringLiteral("80")); // flow % of row 3 (parameter 25 + 3)
    SetPrmEditText(18, QStringLiteral("50")); // time % of row 3 (parameter 15 + 3)
    for (int flow = 100; flow >= 10; flow -= 10) {
        SCOPED_TRACE(flow);
        EXPECT_EQ(value(QStringLiteral("Field_Rate%1").arg(flow)),
                  flow == 80 ? QStringLiteral("A") : QStringLiteral("B"));
    }
    EXPECT_EQ(value(QStringLiteral("Field_Flow80")), QStringLiteral("80 %"));
    EXPECT_EQ(value(QStringLiteral("Field_TimeFlow80")), QStringLiteral("50 %"));
    // 24 x 7 x 52 = 8736 h, counted as 8760 with feature 28; 50 % of 8760 = 4380.
    EXPECT_EQ(value(QStringLiteral("Field_TotalHours")), QStringLiteral("8,760 Hours/Year"));
    // Row 80 holds 50 % of the 8760 counted hours, which is 4380.
    EXPECT_EQ(value(QStringLiteral("Field_TimeHFlow80")), QStringLiteral("4,380"));
}

TEST_F(EnergyReportFixture, HoursOfOperationFollowTheHoursEntry)
{
    const KvsFeatureSetOverride features(TKvsFeatureSet{});
    // Parameters 1, 2 and 3 supply the per-day texts "24 Hours", "7 Days" and "52 Weeks", and
    // parameter 37 supplies the per-year "8736 Hours".
    SetPrmEditText(1, QStringLiteral("24"));
    SetPrmEditText(2, QStringLiteral("7"));
    SetPrmEditText(3, QStringLiteral("52"));
    SetPrmEditText(37, QStringLiteral("8736"));
    struct Row
    {
        const char *name;
        const char *perDay;  // HoursSelect 0
        const char *perYear; // HoursSelect 1
    };
    // In per-year mode the days and weeks fields print a single space. The first label stays,
    // because it covers either hours per day or hours per year.
    const Row rows[] = {
        {"Field_Operation01", "24 Hours", "8736 Hours"},
        {"Field_Operation02", "7 Days", " "},
        {"Field_Operation03", "52 Weeks", " "},
        {"Field_Opr_Label1", "lblStp3_ProjMgmt_HorsPerDayOrYear@3", "lblStp3_ProjMgmt_HorsPerDayOrYear@3"},
        {"Field_Opr_Label2", "lblStp3_ProjMgmt_DaysPerWeek@3", " "},
        {"Field_Opr_Label3", "lblStp3_ProjMgmt_WeekPerYear@3", " "},
        {"Field_TotalHours", "8,760 Hours/Year", "8736 Hours"},
        {"Field_TotHours_Label", "Total Hours:", "Total Hours:"},
    };
    TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(3);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Switches the mode back for each row. The per-year value set below stays on the system
        // but is ignored while HoursSelect is 0.
        system->SetHoursSelect(0);
        EXPECT_EQ(value(QString::fromLatin1(row.name)), QString::fromLatin1(row.perDay));
        system->SetHoursSelect(1);
        system->SetHours_PerYear(8736);
        EXPECT_EQ(value(QString::fromLatin1(row.name)), QString::fromLatin1(row.perYear));
    }
    // Hours per year entered as 8736 stay 8736 (only weeks x days x hours count as a full year):
    // a 50 % row is 4368 h, so the rows add up to the total shown.
    system->SetFlow_Time(1, 50);
    // Row 100 at 50 % of 8736 hours gives 4368.
    EXPECT_EQ(value(QStringLiteral("Field_TimeHFlow100")), QStringLiteral("4,368"));
}

TEST_F(EnergyReportFixture, RebatesOfLaterYearsShowOnlyForAYearlyRebate)
{
    for (const bool yearly : {false, true}) {
        SCOPED_TRACE(yearly);
        // The radio button on the editor decides whether the rebate is yearly. Its state, not the
        // project analysis, drives these fields.
        m_editor.check(QStringLiteral("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly"), yearly);
        // Year 1's rebate prints in both modes; only years 2 to 5 depend on the choice.
        EXPECT_EQ(value(QStringLiteral("Field_TotalPaybackY103")), QStringLiteral("Tot_Util_Rebate@3"));
        for (int y = 2; y <= 5; ++y) {
            // For y = 3 the name is Field_TotalPaybackY303 and the yearly answer is
            // "Tot_Util_Rebate_Year3@3".
            EXPECT_EQ(
                value(QStringLiteral("Field_TotalPaybackY") + QString::number(y) + QStringLiteral("03")),
                yearly ? QStringLiteral("Tot_Util_Rebate_Year%1@3").arg(y) : QString());
        }
    }
}

TEST_F(EnergyReportFixture, LoadsEachRecordsSystemOnceInTreeOrder)
{
    TEnergyReportData data(m_editor);
    m_editor.BuildSystemOrder();
    // Cleared after BuildSystemOrder, so only the calls made while records are loaded are
    // compared.
    m_editor.calls.clear();
    data.ArrayDsFirst();
    bool eof = true;
    // Right after ArrayDsFirst, three records remain, so end of file is not yet reached.
    data.ArrayDsCheckEof(eof);
    EXPECT_FALSE(eof);
    // Two values per record, but each system must be loaded only once. A second value for the same
    // record must not repeat the calls.
    for (int record = 0; record < 3; ++record) {
        (void)data.value(QStringLiteral("System_Id01"), record);
        (void)data.value(QStringLiteral("System_Id02"), record);
    }
    const QStringList charts{QStringLiteral("SCo2Chart"),      QStringLiteral("SDutyChart3"),
                             QStringLiteral("SPaybackChart1"), QStringLiteral("SPowerChart1"),
                             QStringLiteral("SPowerChart2"),   QStringLiteral("SSaveChart")};
    QStringList expected;
    // For each system in tree order: its own T and C calls, F2, then its six charts. Six charts
    // are three chart pages in this layout.
    for (const int s : {3, 1, 2}) {
        expected << QStringLiteral("T%1").arg(s) << QStringLiteral("F2") << QStringLiteral("C%1/0").arg(s)
                 << charts;
    }
    EXPECT_EQ(m_editor.calls, expected);
    // After three records the counter stands at 3, and the loaded system is the last one in tree
    // order, system 2.
    EXPECT_EQ(ReportRecordCounter, 3);
    EXPECT_EQ(ReportSystem, 2);
    data.ArrayDsCheckEof(eof);
    EXPECT_TRUE(eof);
    // The chart files hold the last system's charts.
    QPicture chart;
    // Chart files are overwritten for each system, so after the run they hold system 2's duty
    // chart.
    ASSERT_TRUE(chart.load(ReportChartFileName(2)));
    EXPECT_TRUE(pictureDrawsText(chart, QStringLiteral("DutyChart3@2")));
}

// ---- page layout ----

struct LayoutCase
{
    const char *name;
    bool onePage;
    bool systemData;
    bool charts;
    QList<int> chartBoxes;
    // The pages expected for one record. The test repeats them once for each system, or uses them
    // once in one-page mode.
    QStringList pagesPerSystem; // the pages of one record (one-page: the whole report)
};

TEST_F(EnergyReportFixture, LayoutOptionsChooseThePages)
{
    const QStringList p1{QStringLiteral("Page1")};
    // From these cases, chart boxes fill Page3 to Page5 two at a time: three charts take two pages
    // and five or six take three. With no chart section or no box chosen, Page2 is printed alone.
    const LayoutCase cases[] = {
        {"one page", true, true, true, {1, 2, 3, 4, 5, 6}, p1},
        {"system data only", false, true, false, {1, 2}, {QStringLiteral("Page2")}},
        {"charts 1, 3, 4 only",
         false,
         false,
         true,
         {1, 3, 4},
         {QStringLiteral("Page3"), QStringLiteral("Page4")}},
        {"both, no chart box", false, true, true, {}, {QStringLiteral("Page2")}},
        {"both, two charts", false, true, true, {2, 5}, {QStringLiteral("Page2"), QStringLiteral("Page3")}},
        {"five charts",
         false,
         true,
         true,
         {1, 2, 3, 4, 5},
         {QStringLiteral("Page2"), QStringLiteral("Page3"), QStringLiteral("Page4"),
          QStringLiteral("Page5")}},
        {"six charts",
         false,
         true,
         true,
         {1, 2, 3, 4, 5, 6},
         {QStringLiteral("Page2"), QStringLiteral("Page3"), QStringLiteral("Page4"),
          QStringLiteral("Page5")}},
        {"neither section (impossible in the window)", false, false, false, {1}, {QStringLiteral("Page2")}},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Page_R1 selects the one-page report and Page_R2 the per-system pages. They are radio
        // buttons, so checking one clears the other.
        m_editor.check(c.onePage ? QStringLiteral("Page_R1") : QStringLiteral("Page_R2"), true);
        m_editor.check(QStringLiteral("Page_R2b"), c.systemData);
        m_editor.check(QStringLiteral("Page_R2c"), c.charts);
        for (int i = 1; i <= 6; ++i) {
            m_editor.check(QStringLiteral("G%1").arg(i), c.chartBoxes.contains(i));
        }
        m_editor.BuildSystemOrder();
        const ReportPreparedReport report = PrepareEnergyReport(m_editor);
        QStringList names;
        for (const ReportPreparedPage &page : report.pages) {
            names << page.name;
        }
        QStringList expected;
        // In one-page mode the report has one record whatever SystemCount is; otherwise each of
        // the three systems repeats its pages.
        for (int s = 0; s < (c.onePage ? 1 : SystemCount); ++s) {
            expected << c.pagesPerSystem;
        }
        EXPECT_EQ(names, expected);
    }
}

TEST_F(EnergyReportFixture, NeitherRadioButtonPrintsTheFullReport)
{
    // Turning off auto-exclusion lets Page_R2 be unchecked with Page_R1 also unchecked, a state
    // the window cannot reach.
    m_editor.find<QRadioButton>(QStringLiteral("Page_R2"))->setAutoExclusive(false);
    m_editor.check(QStringLiteral("Page_R2"), false);
    ReportTemplate run = energyReportTemplate();
    // Applies the controls to a copy of the template, so the check reads page visibility before
    // any page is prepared.
    ApplyReportLayout(run, m_editor.reportControls());
    EXPECT_FALSE(run.findPage(QStringLiteral("Page1"))->visible);
    EXPECT_TRUE(run.findPage(QStringLiteral("Page2"))->visible);
    EXPECT_TRUE(run.findPage(QStringLiteral("Page5"))->visible);
    // Indexes outside the template's pages are expected to be ignored without a crash; nothing
    // else is checked.
    SetReportPageVisible(run, 7, false); // out of range: nothing
    SetReportPageVisible(run, -1, false);
}

TEST_F(EnergyReportFixture, KeepsAtLeastOneSectionChosen)
{
    auto *systemData = m_editor.find<QAbstractButton>(QStringLiteral("Page_R2b"));
    auto *charts = m_editor.find<QAbstractButton>(QStringLiteral("Page_R2c"));
    systemData->setChecked(false);
    // While the other section is still checked nothing happens and no message is expected.
    CheckReportSections(m_editor.reportControls(), systemData); // charts still on: nothing
    EXPECT_TRUE(charts->isChecked());
    charts->setChecked(false);
    m_services.expectMessage(KvsMessageKind::Information,
                             QStringLiteral("At least one report section has to be selected."),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    // With both sections off, the handler shows the message and turns the other section back on,
    // not the one just clicked: system data comes back and charts stay off.
    CheckReportSections(m_editor.reportControls(), charts);
    EXPECT_TRUE(systemData->isChecked());
    EXPECT_FALSE(charts->isChecked());
    systemData->setChecked(false);
    m_services.expectMessage(QStringLiteral("At least one report section has to be selected."),
                             KvsMessageAnswer::Ok);
    // Clicked the other way round, charts come back. The sender is what decides which section is
    // restored.
    CheckReportSections(m_editor.reportControls(), systemData);
    EXPECT_TRUE(charts->isChecked());
}

// ---- before-print filling ----

TEST_F(EnergyReportFixture, FillsTheSummaryMemosFromTheEditorAndTheSetup)
{
    m_editor.check(QStringLiteral("Page_R1"), true);
    // The "[Date]" text in the project name must print as typed; it is not replaced.
    m_editor.find<QLineEdit>(QStringLiteral("ProjectName"))->setText(QStringLiteral("Plant [Date] A"));
    m_editor.find<QLineEdit>(QStringLiteral("UtilityName"))->setText(QStringLiteral("City Power"));
    m_editor.find<QPlainTextEdit>(QStringLiteral("PrepForMemo"))
        ->setPlainText(QStringLiteral("Customer Inc."));
    // Parameter 7 holds the incentive. With interval 0 it prints as "$ 250; Yearly".
    SetPrmEditText(7, QStringLiteral("250"));
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(0);
    m_editor.BuildSystemOrder();
    const ReportPreparedReport report = PrepareEnergyReport(m_editor);
    ASSERT_EQ(report.pages.size(), 1U);
    const ReportPreparedPage &page = report.pages[0];
    // Missing items map to a marker, so a field that must not be printed can be checked in the
    // same table.
    const auto text = [&](const char *name) {
        const ReportDrawItem *item = page.find(QString::fromLatin1(name));
        return item == nullptr ? QStringLiteral("<not printed>") : item->text;
    };
    // The one record is system 3, the first in tree order.
    const std::pair<const char *, QString> rows[] = {
        {"Co2Label", QStringLiteral("Co2LabelMain@3")},
        {"Company_Info_Field", QStringLiteral("ACME Drives\n1 Main St")},
        {"Customer_Info_Field", QStringLiteral("Customer Inc.")},
        {"fmvPge1_UtilAltrRate_Valu", QStringLiteral("lblStp3_ProjMgmt_UtilAltrRate_Valu@3")},
        {"fmvPge1_UtilRate_Valu", QStringLiteral("lblStp3_ProjMgmt_UtilRate_Valu@3")},
        {"fmvSummary_TotalProjectRebates", QStringLiteral("Tot_Util_Rebate3@3")},
        {"PrepBy_Info_Field", QStringLiteral("J. Smith [Date]")},
        {"Project_Name_Field", QStringLiteral("Plant [Date] A")},
        {"Summary_Page_Drive_System_Co2_Label", QStringLiteral("Tot_Co2_System3@3")},
        {"Summary_Page_Drive_System_Label", QStringLiteral("Tot_Kw_System3@3")},
        {"Summary_Page_Energy_Saved_Co2_Label", QStringLiteral("Tot_Co2_Saved3@3")},
        {"Summary_Page_Energy_Saved_Label", QStringLiteral("Tot_Kw_Saved3@3")},
        {"Summary_Page_Energy_Saved_Per_Year_Label", QStringLiteral("Tot_Energy_Saved3@3")},
        {"Summary_Page_Present_System_Co2_Label", QStringLiteral("Tot_Present_Co23@3")},
        {"Summary_Page_Present_System_Label", QStringLiteral("Tot_Present_Kw3@3")},
        {"Summary_Page_Simple_Payback_Label", QStringLiteral("PaybackLabel023@3")},
        {"Summary_Page_Total_Project_Cost_Label",
         QStringLiteral("lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum_Proj@3")},
        {"Summary_Page_Utility_Label", QStringLiteral("City Power")},
        {"Summary_Page_Yearly_Savings_Label", QStringLiteral("Tot_Multi3@3")},
        {"WeightLabel", QStringLiteral("WeightLabelMain@3")},
        {"fmvPge1_UtilInctRebt_Value", QStringLiteral("$ 250; Yearly")},
        {"fmvPge1_UtilRate", QStringLiteral("lblStp3_ProjMgmt_UtilRate@3")},
        {"To_Field", QStringLiteral("To:")},
        {"fmvPge1_UtilDmndChrg_Valu", QStringLiteral("<not printed>")},
    };
    for (const auto &[name, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(text(name), expected);
    }
}

TEST_F(EnergyReportFixture, SpecialMemosFollowWelcomeIntervalAndSystemCount)
{
    ReportObject memo;
    memo.kind = ReportObjectKind::Memo;
    TEnergyReportData data(m_editor);
    SetPrmEditText(7, QStringLiteral("250"));
    SetPrmEditText(92, QStringLiteral("25"));
    // Resets the memo's text and visibility before each call, so each result shows only what
    // PrepareReportObject changed.
    const auto fill = [&](const char *name) {
        memo.name = QString::fromLatin1(name);
        memo.text = QStringLiteral("design");
        memo.visible = true;
        data.PrepareReportObject(&memo);
        return memo.text;
    };
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(1);
    EXPECT_EQ(fill("fmvPge1_UtilInctRebt_Value"), QStringLiteral("$ 250; One-time"));
    // Interval 2 is neither one-time nor yearly, so only the amount, a semicolon and a space
    // remain. Name matching ignores case, as the upper-case name shows.
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(2);
    EXPECT_EQ(fill("FMVPGE1_UTILINCTREBT_VALUE"), QStringLiteral("$ 250; "));
    // With three systems the per-HP incentive label is cleared. With one system it shows parameter
    // 92 as "25 $/HP".
    EXPECT_EQ(fill("Summury_Page_Utility_Incentive_Label"), QString()) << "three systems";
    EXPECT_EQ(fill("Utility_Label_Main"), QStringLiteral("design"));
    // With three systems the main utility label keeps its design text but is hidden; with one
    // system it shows.
    EXPECT_FALSE(memo.visible);
    SystemCount = 1;
    EXPECT_EQ(fill("Summury_Page_Utility_Incentive_Label"), QStringLiteral("25 $/HP"));
    (void)fill("Utility_Label_Main");
    EXPECT_TRUE(memo.visible);
    SetPrmEditText(6, QStringLiteral("12.5"));
    // Parameter 6 gives the demand charge, printed with the currency symbol and the number as
    // typed.
    EXPECT_EQ(fill("Summary_Page_Demand_Charge_Label"), QStringLiteral("$ 12.5"));
    EXPECT_EQ(fill("Some_Other_Memo"), QStringLiteral("design"));

    // With the welcome message off, the customer field prints empty and the "To:" field is hidden.
    ShowWelcomeMessage = false;
    m_editor.find<QPlainTextEdit>(QStringLiteral("PrepForMemo"))
        ->setPlainText(QStringLiteral("Customer Inc."));
    EXPECT_EQ(fill("Customer_Info_Field"), QString());
    (void)fill("To_Field");
    EXPECT_FALSE(memo.visible);
    memo.kind = ReportObjectKind::Shape;
    (void)fill("Shape2");
    EXPECT_FALSE(memo.visible);
    // Frame1 is hidden only while an RTF export runs; the same memo becomes visible again once the
    // flag is cleared.
    RtfExportRunning = true;
    (void)fill("Frame1");
    EXPECT_FALSE(memo.visible);
    RtfExportRunning = false;
    (void)fill("Frame1");
    EXPECT_TRUE(memo.visible);
    // A null object is accepted; the test only expects it not to crash.
    data.PrepareReportObject(nullptr);
}

TEST_F(EnergyReportFixture, ChosenChartsFillThePicturesInBoxOrderWithoutGaps)
{
    for (int i = 1; i <= 6; ++i) {
        // Only boxes 2 and 5 are chosen, and system data is switched off, so one chart page with
        // two pictures remains.
        m_editor.check(QStringLiteral("G%1").arg(i), i == 2 || i == 5);
    }
    m_editor.check(QStringLiteral("Page_R2b"), false);
    SystemCount = 1;
    m_editor.order = {1};
    m_editor.BuildSystemOrder();
    const ReportPreparedReport report = PrepareEnergyReport(m_editor);
    ASSERT_EQ(report.pages.size(), 1U);
    const ReportPreparedPage &page = report.pages[0];
    EXPECT_EQ(page.name, QStringLiteral("Page3"));
    const ReportDrawItem *first = page.find(QStringLiteral("ENERGY_PICTURE1"));
    const ReportDrawItem *second = page.find(QStringLiteral("ENERGY_PICTURE2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->picture, nullptr);
    ASSERT_NE(second->picture, nullptr);
    // Box 2's duty chart fills the first picture and box 5's CO2 chart the second, with no gap
    // left for boxes 3 and 4.
    EXPECT_TRUE(pictureDrawsText(first->picture->picture(), QStringLiteral("DutyChart3@1")));
    EXPECT_TRUE(pictureDrawsText(second->picture->picture(), QStringLiteral("Co2Chart@1")));
}

TEST_F(EnergyReportFixture, LogoAndSummaryChartShowOnlyWhenTheirFilesLoad)
{
    m_editor.check(QStringLiteral("Page_R1"), true);
    m_editor.BuildSystemOrder();
    const auto printed = [&](const char *name) {
        const ReportPreparedReport report = PrepareEnergyReport(m_editor);
        return report.pages.at(0).find(QString::fromLatin1(name)) != nullptr;
    };
    // No logo file, a missing file and a file that is not an image all leave the logo out. Only a
    // loadable image prints it.
    EXPECT_FALSE(printed("Company_Logo_Field")) << "no logo configured";
    m_editor.logo = temp(QStringLiteral("missing.png"));
    EXPECT_FALSE(printed("Company_Logo_Field"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(temp(QStringLiteral("logo.png"))));
    m_editor.logo = temp(QStringLiteral("logo.png"));
    EXPECT_TRUE(printed("Company_Logo_Field"));
    ASSERT_TRUE(writeReportFile(temp(QStringLiteral("broken.png")), "not a picture"));
    m_editor.logo = temp(QStringLiteral("broken.png"));
    EXPECT_FALSE(printed("Company_Logo_Field"));

    EXPECT_TRUE(printed("fpvSummary_PaybackPerYear"));
    // The summary chart is written to chart file 7, beside the six system charts.
    EXPECT_TRUE(QFile::exists(ReportChartFileName(7)));
    m_editor.chartsWritable = false;
    // Chart file 7 still exists from the previous call, yet the picture must not print once charts
    // cannot be made again.
    EXPECT_FALSE(printed("fpvSummary_PaybackPerYear")) << "never an earlier run's chart";
}

TEST_F(EnergyReportFixture, UnwritableTemporaryFolderHidesTheChartsButStillPreviews)
{
    // A folder that does not exist keeps chart files from being written. The pages must still be
    // prepared and previewed.
    TempFolder = temp(QStringLiteral("no/such/folder"));
    RunReportAction(m_editor, kReportPreview);
    // Three systems with four pages each (Page2 to Page5) make 12 pages.
    ASSERT_EQ(m_ui.previews, QList<int>{12}); // Page2..Page5 for three systems
    for (const ReportPreparedPage &page : m_ui.lastPreview.pages) {
        EXPECT_EQ(page.find(QStringLiteral("ENERGY_PICTURE1")), nullptr) << page.name.toStdString();
    }
}

TEST_F(EnergyReportFixture, AChartThatCannotBeWrittenNeverShowsAnotherSystemsChart)
{
    SystemCount = 2;
    m_editor.order = {1, 2};
    m_editor.check(QStringLiteral("Page_R2b"), false);
    TEnergyReportData data(m_editor);
    // System 1 writes its charts; then charts fail: system 2's pages must not show system 1's.
    m_editor.BuildSystemOrder();
    (void)data.value(QStringLiteral("System_Id01"), 0);
    // System 1's charts were written; the next load, with charts failing, must remove them.
    EXPECT_TRUE(QFile::exists(ReportChartFileName(1)));
    m_editor.chartsWritable = false;
    (void)data.value(QStringLiteral("System_Id01"), 1);
    for (int i = 1; i <= 6; ++i) {
        // Each of the six chart files must be gone, so system 2's pages cannot pick up system 1's
        // pictures from disk.
        EXPECT_FALSE(QFile::exists(ReportChartFileName(i))) << i;
    }
}

// The pages replay the charts held in memory: when a system's charts cannot be made, its chart
// pages must show none, never the recordings of the system before it.
TEST_F(EnergyReportFixture, ChartPagesOfASystemWhoseChartsFailShowNoOtherSystemsCharts)
{
    struct Failure
    {
        const char *name;
        std::function<void(FakeReportEditor &, int32_t)> load; // as system s is loaded
    };
    // Kept so the NotSaved case can switch TempFolder back and forth during loads, and so it can
    // be restored after each case.
    const QString writable = TempFolder;
    const QString missing = temp(QStringLiteral("no/such/folder"));
    // In both cases system 2's charts fail: once because the editor makes none, once because the
    // folder to save them in is missing.
    const Failure failures[] = {
        {"NotRecorded", [](FakeReportEditor &editor, int32_t s) { editor.chartsWritable = s != 2; }},
        {"NotSaved", [&](FakeReportEditor &, int32_t s) { TempFolder = s == 2 ? missing : writable; }},
    };
    SystemCount = 2;
    m_editor.order = {1, 2};
    m_editor.check(QStringLiteral("Page_R2b"), false); // chart pages only: Page3..Page5 per system
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.name);
        // The callback captures the loop variable by reference. That is valid because the report
        // is prepared before the loop moves on.
        m_editor.onLoad = [&](int32_t s) { failure.load(m_editor, s); };
        m_editor.BuildSystemOrder();
        const ReportPreparedReport report = PrepareEnergyReport(m_editor);
        // Restores the working state before the checks, so the next failure kind starts from
        // writable charts and a writable folder.
        m_editor.onLoad = {};
        m_editor.chartsWritable = true;
        TempFolder = writable;
        // Two systems, each with Page3 to Page5, make six pages.
        ASSERT_EQ(report.pages.size(), 6U);
        for (const ReportPreparedPage &page : report.pages) {
            // page.record is 0-based; with order 1, 2, record 0 is system 1.
            const int system = page.record + 1;
            SCOPED_TRACE(QStringLiteral("%1 of system %2").arg(page.name).arg(system).toStdString());
            // What each picture of the page draws: the fake's charts carry "<chart>@<system>".
            QStringList shown;
            for (const ReportDrawItem &item : page.items) {
                if (item.kind != ReportDrawKind::Picture) {
                    continue;
                }
                QString drawn = QStringLiteral("nothing known");
                // Tries each chart and system text; the last one found in the picture names it.
                // "nothing known" means the picture draws none of them.
                for (const char *chart :
                     {"PaybackChart1", "DutyChart3", "PowerChart1", "PowerChart2", "Co2Chart", "SaveChart"}) {
                    for (const int s : {1, 2}) {
                        const QString text = QString::fromLatin1(chart) + u'@' + QString::number(s);
                        if (item.picture != nullptr && pictureDrawsText(item.picture->picture(), text)) {
                            drawn = text;
                        }
                    }
                }
                shown << item.objectName + QStringLiteral(": ") + drawn;
            }
            // System 1's charts succeeded, so each of its chart pages shows two pictures, both of
            // its own.
            if (system == 1) {
                // Two charts of its own on each of its chart pages.
                ASSERT_EQ(shown.size(), 2) << shown.join(u',').toStdString();
                EXPECT_TRUE(shown[0].endsWith(QStringLiteral("@1")) &&
                            shown[1].endsWith(QStringLiteral("@1")))
                    << shown.join(u',').toStdString();
            } else {
                // System 2's chart pages must carry no picture at all, rather than an empty one or
                // system 1's.
                EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
            }
        }
    }
}

// ---- the dispatcher ----

TEST_F(EnergyReportFixture, RefusesWithoutProjectOrSystemsBeforeRecalculating)
{
    ProjectActive = false;
    // With no active project the dispatcher must refuse with this message before any editor call.
    m_services.expectMessage(
        KvsMessageKind::Plain,
        QStringLiteral("There is currently no active project, click on New under the File menu to "
                       "start a project."),
        KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    RunReportAction(m_editor, kReportPreview);
    ProjectActive = true;
    SystemCount = 0;
    m_services.expectMessage(KvsMessageKind::Plain, QStringLiteral("Project does not contain any systems."),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    RunReportAction(m_editor, kReportExport);
    // Neither refusal may recalculate or mark the editor as running, so both refusals happen
    // before that work.
    EXPECT_TRUE(m_editor.calls.isEmpty());
    EXPECT_TRUE(m_editor.running.isEmpty());
}

TEST_F(EnergyReportFixture, RecalculatesEverySystemAndStoresTheEditorOnlyInASingleSystemProject)
{
    TKvsFeatureSet set;
    // A set bit disables a feature, so feature 34 is off here and the export recalculates each
    // system before B.
    set.set(34); // off, as the product has it
    const KvsFeatureSetOverride off(set);
    // No format chosen: recalculated, nothing exported, no message.
    RunReportAction(m_editor, kReportExport);
    QStringList expected{QStringLiteral("C1/0"), QStringLiteral("C2/0"), QStringLiteral("C3/0"),
                         QStringLiteral("B")};
    EXPECT_EQ(m_editor.calls, expected);
    // The editor is marked running during the action and cleared afterwards, even when nothing is
    // exported.
    EXPECT_EQ(m_editor.running, (QList<bool>{true, false}));
    EXPECT_TRUE(EnergyReport().findPage(QStringLiteral("Page1"))->backPictureVisible);

    m_editor.calls.clear();
    ProjectType = 0;
    SystemCount = 1;
    // An unknown mode still passes the checks and recalculates. In a single-system project of type
    // 0 the editor is also stored (U1) before the calculation.
    RunReportAction(m_editor, 9); // an unknown mode: checks and recalculation only
    expected = {QStringLiteral("U1"), QStringLiteral("C1/0"), QStringLiteral("B")};
    EXPECT_EQ(m_editor.calls, expected);
}

TEST_F(EnergyReportFixture, FeatureThirtyFourSkipsTheRecalculation)
{
    TKvsFeatureSet set;
    // With the bit cleared, feature 34 is on and only B is called: no system is recalculated.
    set.set(34, false);
    const KvsFeatureSetOverride on(set);
    RunReportAction(m_editor, kReportExport);
    EXPECT_EQ(m_editor.calls, QStringList{QStringLiteral("B")});
}

TEST_F(EnergyReportFixture, PreviewShowsEveryPageAndTheTitleComesBack)
{
    RunReportAction(m_editor, kReportPreview);
    EXPECT_EQ(m_ui.previews, QList<int>{12});
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Velmora"));
    // The wait label is hidden again once the preview returns.
    EXPECT_FALSE(m_editor.find<QLabel>(QStringLiteral("WaitLabel01"))->isVisible());
}

TEST_F(EnergyReportFixture, ALayoutWithoutPagesSaysSo)
{
    // System data is off and no chart box is chosen, so the layout has no pages. The run must stop
    // with the message before a preview.
    m_editor.check(QStringLiteral("Page_R2b"), false);
    for (int i = 1; i <= 6; ++i) {
        m_editor.check(QStringLiteral("G%1").arg(i), false);
    }
    m_services.expectMessage(KvsMessageKind::Information,
                             QStringLiteral("At least one report section has to be selected."),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    RunReportAction(m_editor, kReportPreview);
    EXPECT_TRUE(m_ui.previews.isEmpty());
}

TEST_F(EnergyReportFixture, PrintsThroughThePrinterAndReportsAPrinterFailure)
{
    m_ui.printTo = temp(QStringLiteral("printed.pdf"));
    RunReportAction(m_editor, kReportPrint);
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {m_ui.printTo});
    // pdfinfo reports the page count of the printed PDF; 12 means each page was printed once.
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+12\\n"))))
        << info.out.toStdString();

    m_ui.printerAnswer = false; // cancelled: silent
    RunReportAction(m_editor, kReportPrint);

    m_ui.printerAnswer = true;
    // A folder that does not exist makes the print fail; the message must give the full path and
    // the system's reason.
    m_ui.printTo = temp(QStringLiteral("no/such/folder/printed.pdf"));
    m_services.expectMessage(KvsMessageKind::Plain,
                             QStringLiteral("An error has occurred while printing.\n\n") + m_ui.printTo +
                                 QStringLiteral("\nNo such file or directory"),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    RunReportAction(m_editor, kReportPrint);
    // Three print runs, each setting running to true and then false, make six entries ending in
    // false.
    EXPECT_EQ(m_editor.running.size(), 6);
    EXPECT_FALSE(m_editor.running.last());
}

struct BaseNameCase
{
    const char *name;
    QString currentFile;
    QString expected;
};

TEST(ReportFileBaseName, IsTheFileNameWithoutItsLastExtension)
{
    // Only the last extension is removed, so "Plant A.old.VLMProj" keeps ".old". A dot in a folder
    // name does not count. A project never saved uses "Energy Project".
    const BaseNameCase cases[] = {
        {"never saved", QString(), QStringLiteral("Energy Project")},
        {"two dots", QStringLiteral("/home/u/Plant A.old.VLMProj"), QStringLiteral("Plant A.old")},
        {"no folder", QStringLiteral("Pump.VLM"), QStringLiteral("Pump")},
        {"no extension", QStringLiteral("/p/Project"), QStringLiteral("Project")},
        {"dotted folder", QStringLiteral("/p.d/Project"), QStringLiteral("Project")},
    };
    // A plain TEST without the fixture, so the global file name is saved and restored by hand.
    const QString saved = CurrentFileName;
    for (const BaseNameCase &c : cases) {
        SCOPED_TRACE(c.name);
        CurrentFileName = c.currentFile;
        QString name;
        GetReportFileBaseName(name);
        EXPECT_EQ(name, c.expected);
    }
    CurrentFileName = saved;
}

TEST_F(EnergyReportFixture, EmailMakesThePdfInTheTemporaryFolderAndHandsItToTheSender)
{
    QStringList sent;
    setReportMailSender([&](const QString &path) { sent << path; });
    RunReportAction(m_editor, kReportEmail);
    // The PDF is named after the report base name, here "Energy Project" because no file is set,
    // and it sits in TempFolder.
    const QString expected = QDir(TempFolder).filePath(QStringLiteral("Energy Project.pdf"));
    EXPECT_EQ(MailAttachmentPath, expected);
    EXPECT_EQ(sent, QStringList{expected});
    EXPECT_TRUE(QFile::exists(expected));

    TempFolder = temp(QStringLiteral("no/such"));
    m_services.expectMessage(KvsMessageKind::Plain,
                             QStringLiteral("An error has occurred while e-mailing.\n\n") +
                                 QDir(TempFolder).filePath(QStringLiteral("Energy Project.pdf")) +
                                 QStringLiteral("\nNo such file or directory"),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    RunReportAction(m_editor, kReportEmail);
    // After the failed write the sender must not be called again. A direct CreateReportPdf also
    // fails, without showing a message.
    EXPECT_EQ(sent.size(), 1);
    EXPECT_FALSE(CreateReportPdf(m_editor));
}

struct ExportCase
{
    const char *name;
    // The position in the ExportSelection combo box that picks this format.
    int index;
    const char *extension;
    // Image formats write one file for each of the 12 pages; the other formats write one file.
    int files; // one per page for images
};

TEST_F(EnergyReportFixture, ExportsEveryFormatThroughItsSaveDialog)
{
    // The suggested export name is taken from this project file, giving "Plant A.old." plus the
    // format's extension.
    CurrentFileName = temp(QStringLiteral("Plant A.old.VLMProj"));
    const ExportCase cases[] = {{"pdf", 0, "pdf", 1},  {"rtf", 1, "rtf", 1},  {"html", 2, "html", 1},
                                {"gif", 3, "gif", 12}, {"bmp", 4, "bmp", 12}, {"jpeg", 5, "jpg", 12},
                                {"tiff", 6, "tif", 12}};
    auto *selection = m_editor.find<QComboBox>(QStringLiteral("ExportSelection"));
    for (const ExportCase &c : cases) {
        SCOPED_TRACE(c.name);
        selection->setCurrentIndex(c.index);
        const QString folder = temp(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("out"));
        // The answer has no extension, so the export must add the format's extension, for example
        // out.pdf.
        m_services.fileAnswers.push_back(target); // no extension typed: the format's is added
        RunReportAction(m_editor, kReportExport);
        ASSERT_FALSE(m_services.fileQuestions.isEmpty());
        const KvsFileQuestion &question = m_services.fileQuestions.last();
        EXPECT_EQ(question.fileName, QStringLiteral("Plant A.old.") + QString::fromLatin1(c.extension));
        // The save dialog is asked to confirm overwriting an existing file.
        EXPECT_TRUE(question.confirmOverwrite);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.files);
        EXPECT_TRUE(QFile::exists(target + u'.' + QString::fromLatin1(c.extension)));
        // The RTF flag, which hides Frame1, must be cleared after every export, not only the RTF
        // one.
        EXPECT_FALSE(RtfExportRunning);
    }
    // The RTF was opened afterwards through the desktop.
    ASSERT_EQ(m_services.openedUrls.size(), 1);
    EXPECT_TRUE(m_services.openedUrls[0].toLocalFile().endsWith(QStringLiteral("rtf/out.rtf")));
}

TEST_F(EnergyReportFixture, CancelledOrFailedExportsWriteNothing)
{
    auto *selection = m_editor.find<QComboBox>(QStringLiteral("ExportSelection"));
    selection->setCurrentIndex(1);
    // An empty answer is a cancelled save dialog; no message is expected.
    m_services.fileAnswers.push_back(QString()); // cancelled: silent
    RunReportAction(m_editor, kReportExport);
    EXPECT_FALSE(RtfExportRunning);
    for (const int index : {0, 1, 2, 3}) {
        SCOPED_TRACE(index);
        selection->setCurrentIndex(index);
        // The folder does not exist, so formats 0 to 3 each fail to write. The message must name
        // the path exactly as answered.
        const QString target = temp(QStringLiteral("no/such/folder/out.x"));
        m_services.fileAnswers.push_back(target);
        // The message names the file and the system's reason.
        m_services.expectMessage(
            KvsMessageKind::Plain,
            QStringLiteral("An error has occurred while exporting the active report.\n\n") + target +
                QStringLiteral("\nNo such file or directory"),
            KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        RunReportAction(m_editor, kReportExport);
        EXPECT_FALSE(RtfExportRunning);
    }
    EXPECT_TRUE(m_services.openedUrls.isEmpty());
}

// The export dialog starts beside the project's file; for a project never saved (or whose folder
// is gone) in the documents folder, as Save As does, not the working folder.
TEST_F(EnergyReportFixture, ExportDialogStartsBesideTheProjectElseInTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder where the documents location is unset or is not a folder.
    const QString documentsOrHome =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString projects = temp(QStringLiteral("projects"));
    ASSERT_TRUE(QDir().mkpath(projects));
    struct Row
    {
        const char *name;
        QString project;
        QString folder;
    };
    // A project whose folder has been removed is treated like one never saved.
    const Row rows[] = {{"NeverSaved", QString(), documentsOrHome},
                        {"Saved", QDir(projects).filePath(QStringLiteral("Plant.VLMProj")), projects},
                        {"FolderRemoved", temp(QStringLiteral("gone/Plant.VLMProj")), documentsOrHome}};
    m_editor.find<QComboBox>(QStringLiteral("ExportSelection"))->setCurrentIndex(0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CurrentFileName = row.project;
        // The dialog is cancelled; only the folder it started in is checked.
        m_services.fileAnswers.push_back(QString()); // cancelled
        RunReportAction(m_editor, kReportExport);
        ASSERT_FALSE(m_services.fileQuestions.isEmpty());
        EXPECT_EQ(m_services.fileQuestions.last().directory.toStdString(), row.folder.toStdString());
    }
}

// ---- whole reports by content ----

class WholeReport : public EnergyReportFixture
{
protected:
    // Selects the format by combo index, queues the save answer and runs the export. It returns
    // the path given, without its extension being checked.
    QString exportTo(int index, const QString &name)
    {
        m_editor.find<QComboBox>(QStringLiteral("ExportSelection"))->setCurrentIndex(index);
        const QString path = temp(name);
        m_services.fileAnswers.push_back(path);
        RunReportAction(m_editor, kReportExport);
        return path;
    }
};

TEST_F(WholeReport, ThreeSystemPdfShowsEachSystemsLabelsInTreeOrder)
{
    const QString pdf = exportTo(0, QStringLiteral("three.pdf"));
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+12\\n"))));
    // 612 × 792 points is the US Letter page size.
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))));
    const QStringList pages =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .out.split(u'\f');
    ASSERT_GE(pages.size(), 12);
    const int order[] = {3, 1, 2};
    for (int r = 0; r < 3; ++r) {
        // Each system has four pages; the first of them is its system data page.
        const QString &systemPage = pages[r * 4];
        const QString s = QString::number(order[r]);
        SCOPED_TRACE(s.toStdString());
        // Title, identification, savings and the footer, in reading order, as the editor shows them.
        const QStringList inOrder{
            QStringLiteral("SystemIdLabel@") + s, QStringLiteral("System Data"),
            QStringLiteral("FlowType@") + s,      QStringLiteral("Co2_Saved@") + s,
            QStringLiteral("Energy_Saved@") + s,  QStringLiteral("Page %1 of 12").arg(r * 4 + 1)};
        // Each search starts where the previous text was found, so the texts must appear in this
        // order. A text not found keeps the position through std::max.
        qsizetype at = 0;
        for (const QString &text : inOrder) {
            const qsizetype found = systemPage.indexOf(text, at);
            EXPECT_GE(found, 0) << text.toStdString();
            at = std::max(at, found);
        }
        // The three chart pages that follow each carry the system's id and the "Chart(s)" heading.
        for (int c = 1; c <= 3; ++c) {
            EXPECT_TRUE(pages[r * 4 + c].contains(QStringLiteral("SystemIdLabel@") + s));
            EXPECT_TRUE(pages[r * 4 + c].contains(QStringLiteral("Chart(s)")));
        }
    }
    const ToolResult images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // pdfimages -list prints two header lines, so at most two lines means the PDF embeds no raster
    // image.
    EXPECT_LE(images.out.trimmed().split(u'\n').size(), 2) << images.out.toStdString();
}

TEST_F(WholeReport, OnePageReportOfOneSystem)
{
    SystemCount = 1;
    ProjectType = 0;
    m_editor.order = {1};
    m_editor.check(QStringLiteral("Page_R1"), true);
    const QString pdf = exportTo(0, QStringLiteral("one.pdf"));
    const QString text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
    EXPECT_TRUE(text.contains(QStringLiteral("Velmora Report")));
    // In the one-page layout the summary reads the total controls of system 1, the only system.
    EXPECT_TRUE(text.contains(QStringLiteral("Tot_Kw_Saved3@1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    // The per-system data page is not part of the one-page report.
    EXPECT_FALSE(text.contains(QStringLiteral("System Data")));
}

// The RTF leaves the savings block's frame (Frame1) out and draws the other boxes, and sets every
// text where the pages the preview shows have it; the HTML keeps Frame1.
TEST_F(WholeReport, RtfLeavesOutFrameOneAndHtmlKeepsIt)
{
    // The preview is prepared first, so its page geometry and texts are the reference the RTF must
    // match.
    RunReportAction(m_editor, kReportPreview);
    const ReportPreparedReport preview = m_ui.lastPreview;
    ASSERT_EQ(preview.pages.size(), 12U);
    const ReportDrawItem *frame1 = preview.pages[0].find(QStringLiteral("Frame1"));
    const ReportDrawItem *systemData = preview.pages[0].find(QStringLiteral("fsvMainSystData"));
    ASSERT_NE(frame1, nullptr);
    ASSERT_NE(systemData, nullptr);
    const RtfDocument rtf = [&] {
        QFile file(exportTo(1, QStringLiteral("three.rtf")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return readStrictRtf(file.readAll());
    }();
    ASSERT_TRUE(rtf.error.isEmpty()) << rtf.error.toStdString();
    // Twelve pages need eleven page breaks between them.
    EXPECT_EQ(rtf.pageBreaks, 11);
    // The four sides of a rectangle, so a box counts as drawn only when each edge is found within
    // the 1.0 tolerance.
    const auto edges = [](const QRectF &r) {
        return std::vector<QLineF>{{r.topLeft(), r.topRight()},
                                   {r.bottomLeft(), r.bottomRight()},
                                   {r.topLeft(), r.bottomLeft()},
                                   {r.topRight(), r.bottomRight()}};
    };
    for (const QLineF &edge : edges(frame1->rect)) {
        EXPECT_FALSE(rtfDrawsSegment(rtf, 0, edge, 1.0)) << "Frame1 is left out";
    }
    for (const QLineF &edge : edges(systemData->rect)) {
        EXPECT_TRUE(rtfDrawsSegment(rtf, 0, edge, 1.0)) << "the system data box";
    }
    // Compares each text of the previewed pages with its place in the RTF and lists any mismatch.
    const RtfTextCheck texts = checkRtfTexts(preview, rtf);
    EXPECT_TRUE(texts.problems.isEmpty()) << texts.problems.join(u'\n').toStdString();
    EXPECT_TRUE(rtf.hasText(QStringLiteral("Energy_Saved@3")));
    EXPECT_TRUE(rtf.hasText(QStringLiteral("Estimated Energy Savings")));
    // unrtf reads the file independently of the parser used here, as a second check that the text
    // is there.
    const ToolResult unrtf =
        runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), temp(QStringLiteral("three.rtf"))});
    EXPECT_TRUE(unrtf.out.contains(QStringLiteral("Tot_Multi@2")));

    QFile html(exportTo(2, QStringLiteral("three.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray data = html.readAll();
    // Reading the HTML as XML to the end checks that it is well formed.
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(data.contains("title=\"Frame1\""));
    // One element with the page class for each of the 12 pages.
    EXPECT_EQ(data.count("class=\"page\""), 12);
}

} // namespace

namespace {

// ---- progress and cancel ----

// The steps a run of pages shows: made (and then written, in the same window) page by page.
QStringList stepsOf(const QList<RecordingOutputUi::Step> &steps)
{
    QStringList out;
    for (const RecordingOutputUi::Step &step : steps) {
        out << QStringLiteral("%1|%2|%3/%4")
                   .arg(step.window)
                   .arg(step.text)
                   .arg(step.value)
                   .arg(step.maximum);
    }
    return out;
}

// Values run 0-based from offset. For window 1, kWriting, 12 pages, offset 12 and maximum 24, the
// first entry is "1|Writing page 1 of 12...|12/24".
QStringList expectedSteps(int window, const QString &text, int pages, int offset, int maximum)
{
    QStringList out;
    for (int page = 1; page <= pages; ++page) {
        out << QStringLiteral("%1|%2|%3/%4")
                   .arg(window)
                   .arg(text.arg(page).arg(pages))
                   .arg(offset + page - 1)
                   .arg(maximum);
    }
    return out;
}

// The progress texts must match the program's exactly, since cancelAt and the expected lists are
// built from them.
const QString kPreparing = QStringLiteral("Preparing page %1 of %2...");
const QString kWriting = QStringLiteral("Writing page %1 of %2...");
const QString kPrinting = QStringLiteral("Printing page %1 of %2...");

TEST_F(EnergyReportFixture, ProgressCountsThePagesAsTheyAreMadeAndWritten)
{
    // A sender that does nothing lets the e-mail run finish without sending anything.
    setReportMailSender([](const QString &) {});
    m_ui.printTo = temp(QStringLiteral("printed.pdf"));
    auto *selection = m_editor.find<QComboBox>(QStringLiteral("ExportSelection"));
    struct Run
    {
        const char *name;
        uint8_t mode;
        int exportIndex;
        QStringList expected;
    };
    // Three systems, four pages each: made, then written in the same window (the progress runs
    // over both), or made for the preview, or made and then printed under a window of its own.
    const Run runs[] = {
        {"pdf", kReportExport, 0,
         expectedSteps(1, kPreparing, 12, 0, 24) + expectedSteps(1, kWriting, 12, 12, 24)},
        {"rtf", kReportExport, 1,
         expectedSteps(1, kPreparing, 12, 0, 24) + expectedSteps(1, kWriting, 12, 12, 24)},
        {"gif", kReportExport, 3,
         expectedSteps(1, kPreparing, 12, 0, 24) + expectedSteps(1, kWriting, 12, 12, 24)},
        {"e-mail", kReportEmail, -1,
         expectedSteps(1, kPreparing, 12, 0, 24) + expectedSteps(1, kWriting, 12, 12, 24)},
        {"preview", kReportPreview, -1, expectedSteps(1, kPreparing, 12, 0, 12)},
        {"print", kReportPrint, -1,
         expectedSteps(1, kPreparing, 12, 0, 12) + expectedSteps(2, kPrinting, 12, 0, 12)},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        m_ui.steps.clear();
        m_ui.progressParents.clear();
        // Only export runs pick a format and answer a save dialog; -1 marks the other modes.
        if (run.exportIndex >= 0) {
            selection->setCurrentIndex(run.exportIndex);
            m_services.fileAnswers.push_back(temp(QStringLiteral("progress/out")));
            QDir().mkpath(temp(QStringLiteral("progress")));
        }
        // The same folder is reused by each export, since only the progress steps are checked
        // here.
        RunReportAction(m_editor, run.mode);
        EXPECT_EQ(stepsOf(m_ui.steps).join(u'\n').toStdString(), run.expected.join(u'\n').toStdString());
        // Each progress window must be parented to the editor's form.
        for (QWidget *parent : std::as_const(m_ui.progressParents)) {
            EXPECT_EQ(parent, &m_editor.form) << "over the editor";
        }
    }
}

// Cancel in the progress window at any page of any export: no message, no file of this run, and
// the files an earlier export left under those names stay byte for byte.
TEST_F(EnergyReportFixture, CancelledExportLeavesNoFileAndKeepsTheEarlierOnes)
{
    auto *selection = m_editor.find<QComboBox>(QStringLiteral("ExportSelection"));
    const ExportCase cases[] = {{"pdf", 0, "pdf", 1},  {"rtf", 1, "rtf", 1},  {"html", 2, "html", 1},
                                {"gif", 3, "gif", 12}, {"bmp", 4, "bmp", 12}, {"jpeg", 5, "jpg", 12},
                                {"tiff", 6, "tif", 12}};
    // Cancels at the first and seventh prepared page and at the first and fifth written page.
    const QString cancelAt[] = {kPreparing.arg(1).arg(12), kPreparing.arg(7).arg(12), kWriting.arg(1).arg(12),
                                kWriting.arg(5).arg(12)};
    int run = 0;
    for (const ExportCase &c : cases) {
        for (const QString &step : cancelAt) {
            SCOPED_TRACE(std::string(c.name) + " at " + step.toStdString());
            selection->setCurrentIndex(c.index);
            // A new folder for each run, so the file count below sees only this run and its
            // earlier files.
            const QString folder = temp(QStringLiteral("cancelled%1").arg(++run));
            QDir().mkpath(folder);
            const QString target =
                QDir(folder).filePath(QStringLiteral("out.") + QString::fromLatin1(c.extension));
            std::map<QString, QByteArray> earlier;
            // Writes up to three earlier files under the names this export would use: one for
            // single-file formats, three for image formats.
            for (int page = 1; page <= c.files && page <= 3; ++page) {
                const QString name = reportImagePageFileName(target, page);
                earlier[name] = "earlier export, page " + QByteArray::number(page);
                QFile file(name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(earlier[name]);
            }
            m_services.fileAnswers.push_back(target);
            m_ui.steps.clear();
            m_ui.cancelAt = step;
            RunReportAction(m_editor, kReportExport); // the fake services fail the test on any message
            ASSERT_FALSE(m_ui.steps.isEmpty());
            EXPECT_EQ(m_ui.steps.last().text, step) << "nothing goes on after Cancel";
            // Hidden files are counted too, so a temporary file left behind would also break the
            // count.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(),
                      static_cast<qsizetype>(earlier.size()));
            for (const auto &[name, bytes] : earlier) {
                QFile file(name);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // Each earlier file must still hold exactly its old bytes after the cancelled
                // export.
                EXPECT_EQ(file.readAll(), bytes) << name.toStdString();
            }
            // Cancelling an RTF export must also clear the flag that hides Frame1.
            EXPECT_FALSE(RtfExportRunning);
        }
    }
    EXPECT_TRUE(m_services.openedUrls.isEmpty()) << "a cancelled RTF is not opened";
}

TEST_F(EnergyReportFixture, CancelledPreviewPrintAndEmailShowAndSendNothing)
{
    QStringList sent;
    setReportMailSender([&](const QString &path) { sent << path; });
    m_ui.printTo = temp(QStringLiteral("printed.pdf"));

    m_ui.cancelAt = kPreparing.arg(3).arg(12);
    RunReportAction(m_editor, kReportPreview);
    EXPECT_TRUE(m_ui.previews.isEmpty());

    // cancelAt still stops at page 3 of the preparation, so print must stop before asking for a
    // printer.
    RunReportAction(m_editor, kReportPrint);
    EXPECT_EQ(m_ui.printerQuestions, 0) << "no printer asked for a report not made";

    // Cancelling at page 2 of printing, after the printer was asked once, must leave no PDF at
    // printTo.
    m_ui.cancelAt = kPrinting.arg(2).arg(12);
    m_ui.steps.clear();
    RunReportAction(m_editor, kReportPrint);
    EXPECT_EQ(m_ui.printerQuestions, 1);
    EXPECT_EQ(m_ui.steps.last().text, m_ui.cancelAt) << "printing stops at Cancel";
    EXPECT_FALSE(QFile::exists(m_ui.printTo)) << "a print to a file that was cancelled leaves none";

    const QString pdf = QDir(TempFolder).filePath(QStringLiteral("Energy Project.pdf"));
    // Cancels at the last prepared page and at the last written page, the latest points at which
    // Cancel is possible.
    for (const QString &step : {kPreparing.arg(12).arg(12), kWriting.arg(12).arg(12)}) {
        SCOPED_TRACE(step.toStdString());
        m_ui.cancelAt = step;
        RunReportAction(m_editor, kReportEmail);
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
        // cancelAt is still set, so the direct PDF creation is cancelled too and returns false
        // without a message.
        EXPECT_FALSE(CreateReportPdf(m_editor)) << "the e-mail dialog's PDF: silently none";
        EXPECT_FALSE(QFile::exists(pdf));
    }
    m_ui.cancelAt.clear();
    // Without a cancel step the e-mail goes out, sending the PDF from TempFolder.
    RunReportAction(m_editor, kReportEmail);
    EXPECT_EQ(sent, QStringList{pdf});
}

// The step-5 wait label of the output shows while its report is prepared, and only then.
TEST_F(EnergyReportFixture, WaitLabelShowsWhileTheReportIsPrepared)
{
    setReportMailSender([](const QString &) {});
    m_ui.printTo = temp(QStringLiteral("printed.pdf"));
    QStringList seen; // per step: the labels shown
    // Records, for each step, its first word and which wait labels are visible at that moment.
    m_ui.onStep = [&] {
        QStringList shown;
        for (const char *name : {"WaitLabel01", "WaitLabel02", "WaitLabel04"}) {
            if (!m_editor.find<QLabel>(QString::fromLatin1(name))->isHidden()) {
                shown << QString::fromLatin1(name);
            }
        }
        seen << m_ui.steps.last().text.section(u' ', 0, 0) + u':' + shown.join(u',');
    };
    const std::pair<uint8_t, QString> runs[] = {{kReportPreview, QStringLiteral("WaitLabel01")},
                                                {kReportPrint, QStringLiteral("WaitLabel02")},
                                                {kReportEmail, QStringLiteral("WaitLabel04")}};
    for (const auto &[mode, label] : runs) {
        SCOPED_TRACE(label.toStdString());
        seen.clear();
        RunReportAction(m_editor, mode);
        ASSERT_FALSE(seen.isEmpty());
        for (const QString &step : std::as_const(seen)) {
            // During Preparing steps only the mode's own label is visible; during Writing and
            // Printing steps none is.
            EXPECT_EQ(step, step.startsWith(u"Preparing") ? QStringLiteral("Preparing:") + label
                                                          : step.section(u':', 0, 0) + u':');
        }
        // Each label must be hidden again once the run has ended.
        for (const char *name : {"WaitLabel01", "WaitLabel02", "WaitLabel04"}) {
            EXPECT_TRUE(m_editor.find<QLabel>(QString::fromLatin1(name))->isHidden())
                << name << " afterwards";
        }
    }
}

// ---- printing as the print dialog says ----

enum class PrintPath { Step5, Preview };

// Used to build readable parameter names such as "OnePage_Step5Print".
std::string pathName(PrintPath path)
{
    return path == PrintPath::Step5 ? "Step5Print" : "PreviewPrint";
}

using testsupport::PrintTo;

// Lets gtest print a PrintPath by name. The using-declaration keeps the other PrintTo overloads in
// view.
void PrintTo(PrintPath path, std::ostream *os)
{
    *os << pathName(path);
}

// The report page each page of a printed PDF is, by its footer ("Page N of 12"); 0 for a page
// without one.
std::vector<int> reportPagesOf(const QString &pdf)
{
    const ToolResult text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so the text after the last one is empty and is
    // dropped.
    QStringList pages = text.out.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    // Matches footers of a 12-page report only; any other page counts as 0.
    static const QRegularExpression footer(QStringLiteral("Page (\\d+) of 12"));
    std::vector<int> numbers;
    for (const QString &page : std::as_const(pages)) {
        const QRegularExpressionMatch match = footer.match(page);
        numbers.push_back(match.hasMatch() ? match.captured(1).toInt() : 0);
    }
    return numbers;
}

struct SheetCase
{
    const char *name;
    int fromPage; // 0: all pages
    int toPage;
    int copies;
    bool collate;
    // For example, pages 2 to 3 with two collated copies print {2, 3, 2, 3}.
    std::vector<int> pages; // the report page of each printed page
};

// Inclusive on both ends; it gives an empty list when from is greater than to.
std::vector<int> pageRun(int from, int to)
{
    std::vector<int> pages;
    for (int page = from; page <= to; ++page) {
        pages.push_back(page);
    }
    return pages;
}

class PrintedSheets : public EnergyReportFixture,
                      public ::testing::WithParamInterface<std::tuple<SheetCase, PrintPath>>
{
};

// Printing to a PDF file, which never makes copies itself: the pages of the range, each copy
// collated or each page as often as asked.
TEST_P(PrintedSheets, AreThePagesAndCopiesThePrintDialogAskedFor)
{
    // The case and the path come from the combined parameter; the answers go into the recorder
    // before the run.
    const auto &[c, path] = GetParam();
    m_ui.printTo = temp(QStringLiteral("printed.pdf"));
    m_ui.fromPage = c.fromPage;
    m_ui.toPage = c.toPage;
    m_ui.copies = c.copies;
    m_ui.collate = c.collate;
    // On the preview path the print happens inside showPreview, so the run is a preview.
    m_ui.printFromPreview = path == PrintPath::Preview;
    RunReportAction(m_editor, path == PrintPath::Step5 ? kReportPrint : kReportPreview);
    // The printed PDF read back page by page must match the expected report pages, including their
    // repeats.
    EXPECT_EQ(reportPagesOf(m_ui.printTo), c.pages);
}

// Repeats each page in place: {2, 3} gives {2, 2, 3, 3}.
std::vector<int> eachTwice(std::vector<int> pages)
{
    std::vector<int> twice;
    for (const int page : pages) {
        twice.insert(twice.end(), {page, page});
    }
    return twice;
}

// Seven sheet cases times two paths make fourteen tests. A range that runs past page 12 is cut at
// 12, as PastTheLastPage shows.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintedSheets,
    ::testing::Combine(::testing::Values(SheetCase{"All", 0, 0, 1, true, pageRun(1, 12)},
                                         SheetCase{"OnePage", 5, 5, 1, true, {5}},
                                         SheetCase{"TwoToThree", 2, 3, 1, true, {2, 3}},
                                         SheetCase{"PastTheLastPage", 11, 20, 1, true, {11, 12}},
                                         SheetCase{"TwoCopiesCollated", 2, 3, 2, true, {2, 3, 2, 3}},
                                         SheetCase{"TwoCopiesUncollated", 2, 3, 2, false, {2, 2, 3, 3}},
                                         SheetCase{"AllTwiceUncollated", 0, 0, 2, false,
                                                   eachTwice(pageRun(1, 12))}),
                       ::testing::Values(PrintPath::Step5, PrintPath::Preview)),
    [](const auto &info) {
        return std::get<0>(info.param).name + std::string("_") + pathName(std::get<1>(info.param));
    });

// The preview's own pages come through the same request as its Print: they are every page once,
// whatever the printer was set to, and nothing is written or said.
TEST_F(EnergyReportFixture, PreviewShowsEveryPageOnceWhateverThePrinterIsSetTo)
{
    // Runs a preview first, so lastPreview holds a prepared 12-page report for the dialog.
    RunReportAction(m_editor, kReportPreview);
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QPrintPreviewDialog> dialog =
        createReportPreviewDialog(m_ui.lastPreview, printer, nullptr);
    m_ui.printTo = temp(QStringLiteral("printed.pdf"));
    m_ui.fromPage = 2;
    m_ui.toPage = 3;
    m_ui.copies = 2;
    // Sets the printer to pages 2 and 3, twice each, to show that these settings do not limit what
    // the preview shows.
    m_ui.answerPrintDialog(printer);
    dialog->show();
    // Lets the shown dialog process its pending events, so the preview widget has its pages before
    // they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->findChild<QPrintPreviewWidget *>()->pageCount(), 12);
    // Lists only files in the temporary root; the chart folder is a folder and is not counted.
    EXPECT_EQ(QDir(temp(QString())).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "nothing written";
    dialog->close();
}

// A print to a file that cannot be made whole: the file that was there stays byte for byte,
// nothing is left beside it, and the message names the file and the reason. A full disk is a
// file size limit; the print runs in a child process under it.
struct FailedPrintCase
{
    const char *name;
    // For example, with a whole PDF of 100000 bytes and 2048 here, the limit is 97952 bytes, so
    // the write fails near its end.
    rlim_t limitBelowWhole; // the file size limit this many bytes below the whole PDF's size
    rlim_t limit;           // else this limit (0: none)
    // Runs after the earlier file is written. It can change the folder, the target or the
    // recorder's answers.
    std::function<void(RecordingOutputUi &, const QString &folder, const QString &target)> arrange;
    // The system's reason expected after the file path. ReadOnlyFolder's reason is replaced when
    // run as root.
    QString reason; // empty: nothing is said
    bool previewToo;
};

// Makes folder a read-only mount for this process alone (a mount namespace of its own). False
// where the system allows none.
bool mountReadOnly(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

class FailedPrint : public EnergyReportFixture,
                    public ::testing::WithParamInterface<std::tuple<FailedPrintCase, PrintPath>>
{
protected:
    // Runs mode; 0 when the message shown was expected (nothing when it is empty), else 1.
    int runAndCompare(uint8_t mode, const QString &expected)
    {
        // Only messages shown during this run are compared; earlier ones are skipped.
        const qsizetype before = m_services.messages.size();
        if (!expected.isEmpty()) {
            m_services.expectMessage(KvsMessageKind::Plain, expected, KvsMessageButtons::Ok,
                                     KvsMessageAnswer::Ok);
        }
        RunReportAction(m_editor, mode);
        QStringList shown;
        for (qsizetype i = before; i < m_services.messages.size(); ++i) {
            shown << m_services.messages[i].text;
        }
        if (shown == (expected.isEmpty() ? QStringList() : QStringList{expected})) {
            return 0;
        }
        // The child has no other way to report what it showed, so the messages go to stderr for
        // the parent's failure output.
        std::fprintf(stderr, "shown: [%s]\n", qPrintable(shown.join(QStringLiteral("] ["))));
        return 1;
    }
};

TEST_P(FailedPrint, KeepsTheEarlierFileAndNamesTheFileAndTheReason)
{
    const auto &[c, path] = GetParam();
    // Root writes into a folder without write permission: for root the folder is mounted
    // read-only instead, in a mount namespace of the child that prints.
    const bool readOnlyMount = std::string(c.name) == "ReadOnlyFolder" && geteuid() == 0;
    const uint8_t mode = path == PrintPath::Step5 ? kReportPrint : kReportPreview;
    m_ui.printFromPreview = path == PrintPath::Preview;
    rlim_t limit = c.limit;
    // Prints once in full to measure the whole PDF's size, then sets the limit that many bytes
    // below it.
    if (c.limitBelowWhole > 0) {
        m_ui.printTo = temp(QStringLiteral("whole.pdf"));
        RunReportAction(m_editor, mode);
        const qint64 whole = QFileInfo(m_ui.printTo).size();
        // Keeps the computed limit above 20000 bytes, the limit of the DiskFullEarly row.
        ASSERT_GT(whole, static_cast<qint64>(c.limitBelowWhole) + 20000);
        limit = static_cast<rlim_t>(whole) - c.limitBelowWhole;
    }
    const QString folder = temp(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("printed.pdf"));
    const QByteArray earlier = "%PDF-1.4 an earlier print\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The earlier print that a failed print must leave untouched.
        file.write(earlier);
    }
    m_ui.printTo = target;
    c.arrange(m_ui, folder, target);
    // As root the mount gives the read-only file system error instead of a permission error.
    const QString reason = readOnlyMount ? QStringLiteral("Read-only file system") : c.reason;
    const QString expected = reason.isEmpty() ? QString()
                                              : QStringLiteral("An error has occurred while printing.\n\n") +
                                                    target + u'\n' + reason;
    // Distinct from runAndCompare's 0 and 1, so a missing mount is told apart from a wrong
    // message.
    constexpr int kNoReadOnlyMount = 97;
    // The print runs in a child under the limit, where 0 means no limit. The child first tries the
    // mount when the row needs it.
    const int result = filesizelimit::runUnderFileSizeLimit(limit, [&] {
        if (readOnlyMount && !mountReadOnly(folder)) {
            return kNoReadOnlyMount;
        }
        return runAndCompare(mode, expected);
    });
    // Gives the owner write access back after ReadOnlyFolder, so the temporary folder can be
    // removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (result == kNoReadOnlyMount) {
        GTEST_SKIP() << "root writes into read-only folders, and this system gives no read-only mount";
    }
    EXPECT_EQ(result, 0) << "the message (the child's shown above)";
    // Nothing but printed.pdf may be left in the folder, so no temporary or partial file remains
    // beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("printed.pdf")});
    // In TargetIsAFolder the target is a directory; it must stay empty instead of holding bytes.
    if (QFileInfo(target).isFile()) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), earlier.toStdString());
    } else {
        EXPECT_TRUE(QDir(target).isEmpty());
    }
}

// Every row on step 5's Print, and on the preview's where it has the row's means (its Print has no
// progress window to cancel in).
std::vector<std::tuple<FailedPrintCase, PrintPath>> failedPrints()
{
    // Rows that need no preparation beyond the earlier file use this no-op.
    const auto keep = [](RecordingOutputUi &, const QString &, const QString &) {};
    const FailedPrintCase cases[] = {
        {"DiskFullEarly", 0, 20000, keep, QStringLiteral("File too large"), true},
        {"DiskFullNearTheEnd", 2048, 0, keep, QStringLiteral("File too large"), true},
        {"ReadOnlyFolder", 0, 0,
         [](RecordingOutputUi &, const QString &folder, const QString &) {
             QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         QStringLiteral("Permission denied"), true},
        {"TargetIsAFolder", 0, 0,
         [](RecordingOutputUi &, const QString &, const QString &target) {
             QFile::remove(target);
             QDir().mkpath(target);
         },
         QStringLiteral("Is a directory"), true},
        {"RangePastTheLastPage", 0, 0,
         [](RecordingOutputUi &ui, const QString &, const QString &) {
             // Pages 13 to 15 lie past the 12-page report, so the print is refused with a message
             // naming the last page.
             ui.fromPage = 13;
             ui.toPage = 15;
         },
         QStringLiteral("There is no page 13: the last page is 12."), true},
        {"Cancelled", 0, 0,
         [](RecordingOutputUi &ui, const QString &, const QString &) {
             // Cancelling at page 2 of printing must say nothing and keep the earlier file.
             ui.cancelAt = kPrinting.arg(2).arg(12);
         },
         QString(), false},
    };
    // Six rows on step 5 and five on the preview make eleven tests.
    std::vector<std::tuple<FailedPrintCase, PrintPath>> runs;
    for (const FailedPrintCase &c : cases) {
        runs.emplace_back(c, PrintPath::Step5);
        if (c.previewToo) {
            runs.emplace_back(c, PrintPath::Preview);
        }
    }
    return runs;
}

// Names each test after its row and path, for example "Cancelled_Step5Print".
INSTANTIATE_TEST_SUITE_P(Table, FailedPrint, ::testing::ValuesIn(failedPrints()), [](const auto &info) {
    return std::get<0>(info.param).name + std::string("_") + pathName(std::get<1>(info.param));
});

} // namespace
