#include "ProjInfo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "FakePrinterDialogs.h"
#include "FakeServices.h"
#include "PrintCases.h"
#include "LayoutCheck.h"
#include "NamedCase.h"
#include "PrintSetup2.h"
#include "PrintedPage.h"
#include "VarQ7.h"
#include "editor/EditorFixture.h"

namespace {

using testsupport::PrintTo;

// The editor's controls that the summary copies, under their names. Every result label says
// which label it is, so a test sees which one was copied.
const char *const kEditorLabels[] = {
    "Co2LabelMain",    "Tot_Kw_System",   "Tot_Kw_System3",   "Tot_Co2_System",
    "Tot_Co2_System3", "PaybackLabel02",  "PaybackLabel023",  "Tot_Present_Kw",
    "Tot_Present_Kw3", "Tot_Present_Co2", "Tot_Present_Co23", "Tot_Kw_Saved",
    "Tot_Kw_Saved3",   "Tot_Co2_Saved",   "Tot_Co2_Saved3",   "WeightLabelMain"};

// A bare window holding the line edits and labels that the dialog looks up by name. Each label
// reads "editor " followed by its own name, so a copied text shows which label it came from.
class EditorStandIn
{
public:
    EditorStandIn()
    {
        for (const char *name : {"ProjectName", "ContactFor", "TitleFor", "CompanyFor"}) {
            auto *edit = new QLineEdit(&m_window);
            edit->setObjectName(QString::fromLatin1(name));
        }
        for (const char *name : kEditorLabels) {
            auto *label = new QLabel(QStringLiteral("editor ") + QString::fromLatin1(name), &m_window);
            label->setObjectName(QString::fromLatin1(name));
        }
    }
    // The named edit must still exist; after remove of the same name the lookup returns null.
    void setEdit(const char *name, const QString &text)
    {
        m_window.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
    }
    // Deleting the child takes it out of the window's children, so the dialog finds nothing under
    // that name and shows its default.
    void remove(const char *name) { delete m_window.findChild<QWidget *>(QString::fromLatin1(name)); }
    QWidget *window() { return &m_window; }

private:
    // Owns every edit and label through Qt parenting.
    QWidget m_window;
};

class ProjectInformation : public ::testing::Test
{
protected:
    // The globals are saved before any test changes them. The source lambda captures this and
    // reads m_editorPresent each time it is called, so a test can turn the editor off after SetUp
    // and before showing the dialog. The dialog is made only after the source is installed.
    void SetUp() override
    {
        m_systemCount = SystemCount;
        m_projectType = ProjectType;
        TProjectInfo::setEditorSource([this] { return m_editorPresent ? m_editor.window() : nullptr; });
        m_dialog = std::make_unique<TProjectInfo>(nullptr);
    }
    void TearDown() override
    {
        // The dialog goes first, while its source still points at this fixture's live members. The
        // source is then emptied so that no later test reaches this fixture.
        m_dialog.reset();
        TProjectInfo::setEditorSource({});
        SystemCount = m_systemCount;
        ProjectType = m_projectType;
    }

    // A missing label records a failure and yields an empty string, so the comparison that follows
    // fails instead of dereferencing null.
    QString text(const char *name) const
    {
        const auto *label = m_dialog->findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label != nullptr ? label->text() : QString();
    }
    QPushButton *button(const char *name) const
    {
        auto *found = m_dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    FakeServices m_services;
    FakePrinterDialogs m_printerDialogs;
    EditorStandIn m_editor;
    bool m_editorPresent = true;
    std::unique_ptr<TProjectInfo> m_dialog;

private:
    // The globals as SetUp found them, written back in TearDown.
    int32_t m_systemCount = 0;
    int32_t m_projectType = 0;
};

// shown pairs a label name with the text expected in it once the dialog is shown.
struct TotalsCase
{
    const char *name;
    int32_t systems;
    int32_t projectType;
    std::vector<std::pair<const char *, const char *>> shown; // label, text
};

class ProjectTotals : public ProjectInformation, public ::testing::WithParamInterface<TotalsCase>
{
};

TEST_P(ProjectTotals, AreCopiedFromTheEditorsLabelsForTheProjectType)
{
    const TotalsCase &c = GetParam();
    // The globals are set before show because the dialog copies when it is shown.
    SystemCount = c.systems;
    ProjectType = c.projectType;
    m_dialog->show();
    for (const auto &[name, expected] : c.shown) {
        EXPECT_EQ(text(name), QString::fromLatin1(expected)) << name;
    }
}

// With no systems, every total reads "<NA>", the row captions and the copied unit labels are
// blank, and System_Defined is "0". One system in project type 0 copies the plain editor labels
// and reads "Single System Project". Three systems in type 1 copies the labels ending in 3 and
// reads "Multi System Project".
INSTANTIATE_TEST_SUITE_P(Dialogs, ProjectTotals,
                         ::testing::Values(TotalsCase{"NoSystems",
                                                      0,
                                                      0,
                                                      {{"Drive01", "<NA>"},
                                                       {"Drive01_Co2", "<NA>"},
                                                       {"Payback01", "<NA>"},
                                                       {"Present01", "<NA>"},
                                                       {"Present01_Co2", "<NA>"},
                                                       {"Save01", "<NA>"},
                                                       {"Save01_Co2", "<NA>"},
                                                       {"System_Type", "<Not Defined>"},
                                                       {"lblFlowCtrl", ""},
                                                       {"lblVariSpedDriv", ""},
                                                       {"Co2LabelMain", ""},
                                                       {"WeightLabelMain", ""},
                                                       {"System_Defined", "0"}}},
                                           TotalsCase{"OneSystemSingleProject",
                                                      1,
                                                      0,
                                                      {{"Drive01", "editor Tot_Kw_System"},
                                                       {"Drive01_Co2", "editor Tot_Co2_System"},
                                                       {"Payback01", "editor PaybackLabel02"},
                                                       {"Present01", "editor Tot_Present_Kw"},
                                                       {"Present01_Co2", "editor Tot_Present_Co2"},
                                                       {"Save01", "editor Tot_Kw_Saved"},
                                                       {"Save01_Co2", "editor Tot_Co2_Saved"},
                                                       {"System_Type", "Single System Project"},
                                                       {"lblFlowCtrl", "Present System"},
                                                       {"lblVariSpedDriv", "VFD System"},
                                                       {"Co2LabelMain", "editor Co2LabelMain"},
                                                       {"WeightLabelMain", "editor WeightLabelMain"},
                                                       {"System_Defined", "1"}}},
                                           TotalsCase{"ThreeSystemsMultiProject",
                                                      3,
                                                      1,
                                                      {{"Drive01", "editor Tot_Kw_System3"},
                                                       {"Drive01_Co2", "editor Tot_Co2_System3"},
                                                       {"Payback01", "editor PaybackLabel023"},
                                                       {"Present01", "editor Tot_Present_Kw3"},
                                                       {"Present01_Co2", "editor Tot_Present_Co23"},
                                                       {"Save01", "editor Tot_Kw_Saved3"},
                                                       {"Save01_Co2", "editor Tot_Co2_Saved3"},
                                                       {"System_Type", "Multi System Project"},
                                                       {"lblFlowCtrl", "Present System"},
                                                       {"lblVariSpedDriv", "VFD System"},
                                                       {"Co2LabelMain", "editor Co2LabelMain"},
                                                       {"WeightLabelMain", "editor WeightLabelMain"},
                                                       {"System_Defined", "3"}}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectInformation, ShowsTheContactEditsTrimmedOrTheirDefaults)
{
    // A name of spaces only counts as empty and becomes "<No Name>". The contact is trimmed but
    // keeps its inner tags, and it is shown as plain text so the tags appear literally. An empty
    // title and a removed company both become "<Not Defined>".
    m_editor.setEdit("ProjectName", QStringLiteral("   "));
    m_editor.setEdit("ContactFor", QStringLiteral("  Ann <b>Lee</b>  "));
    m_editor.setEdit("TitleFor", QString());
    m_editor.remove("CompanyFor");
    m_dialog->show();
    EXPECT_EQ(text("Field01"), QStringLiteral("<No Name>"));
    EXPECT_EQ(text("Field02"), QStringLiteral("Ann <b>Lee</b>"));
    EXPECT_EQ(m_dialog->findChild<QLabel *>(QStringLiteral("Field02"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(text("Field03"), QStringLiteral("<Not Defined>"));
    EXPECT_EQ(text("Field04"), QStringLiteral("<Not Defined>"));

    // Every showing copies again.
    m_editor.setEdit("ProjectName", QStringLiteral("Plant 7"));
    // Hiding and showing again is what triggers a fresh copy; the edit changed while the dialog
    // was still shown.
    m_dialog->hide();
    m_dialog->show();
    EXPECT_EQ(text("Field01"), QStringLiteral("Plant 7"));
}

TEST_F(ProjectInformation, WithoutAnEditorShowsEveryDefault)
{
    // The source now returns null, so every copied field takes its default. System_Type and
    // System_Defined still follow the globals, giving "Multi System Project" and "2".
    m_editorPresent = false;
    SystemCount = 2;
    ProjectType = 1;
    m_dialog->show();
    EXPECT_EQ(text("Field01"), QStringLiteral("<No Name>"));
    EXPECT_EQ(text("Field02"), QStringLiteral("<Not Defined>"));
    EXPECT_EQ(text("Drive01"), QStringLiteral("<NA>"));
    EXPECT_EQ(text("Co2LabelMain"), QString());
    EXPECT_EQ(text("System_Type"), QStringLiteral("Multi System Project"));
    EXPECT_EQ(text("System_Defined"), QStringLiteral("2"));
}

TEST_F(ProjectInformation, CarriesItsCaptionsAndButtons)
{
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Project Information"));
    EXPECT_EQ(m_dialog->objectName(), QStringLiteral("ProjectInfo"));
    QStringList captions;
    // Gathers every label's text whatever its name, so a caption only has to exist somewhere in
    // the dialog.
    for (const QLabel *label : m_dialog->findChildren<QLabel *>()) {
        captions << label->text();
    }
    for (const char *caption : {"Active Project Information", "Project:", "Contact:", "Title:", "Company:",
                                "Defined Systems:", "Energy Usage", "Total Project:", "Energy Savings:",
                                "Carbon Footprint", "CO2 Savings:", "Estimated Payback Time:"}) {
        EXPECT_TRUE(captions.contains(QString::fromLatin1(caption))) << caption;
    }
    const struct
    {
        const char *name, *text, *hint;
    } buttons[] = {{"HelpButton", "&Help", "Get Help!"},
                   {"CloseButton", "&Close", "Close project information window"},
                   {"PrintProj", "&Print", "Print Project Information"}};
    for (const auto &b : buttons) {
        EXPECT_EQ(button(b.name)->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(button(b.name)->toolTip(), QString::fromLatin1(b.hint));
    }
    // The dialog's window background is expected to be white.
    EXPECT_EQ(m_dialog->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(ProjectInformation, HelpShowsItsTopicAndCloseAndEscapeClose)
{
    m_dialog->show();
    button("HelpButton")->click();
    // FakeServices records each help topic requested.
    EXPECT_EQ(m_services.helpTopics, QStringList{QStringLiteral("Project_Information")});
    button("CloseButton")->click();
    EXPECT_FALSE(m_dialog->isVisible());
    m_dialog->show();
    // Escape is expected to hide the dialog just as the Close button does.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST_F(ProjectInformation, IsLaidOutWithoutClippingOrOverlap)
{
    SystemCount = 3;
    ProjectType = 1;
    // A long name together with the three-system totals makes this the widest content to check for
    // clipping.
    m_editor.setEdit("ProjectName",
                     QStringLiteral("A rather long project name for a pumping station upgrade"));
    m_dialog->show();
    EXPECT_GE(m_dialog->width(), 699);
    EXPECT_GE(m_dialog->height(), 524);
    const QStringList problems = testsupport::checkLayout(m_dialog.get());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    testsupport::keepPictureIfAsked(m_dialog.get(), QStringLiteral("project-information"));
}

// Returns the program's standard output. If the program does not finish within 30 seconds, cannot
// start, or exits with a nonzero code, it returns "<program failed>" instead. That marker has no
// "Pages:" in it, so a page-count check on it fails.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed>").arg(program);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ProjectInformation, PrintsItsOwnImageOnOnePageWhenThePrintDialogIsConfirmed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemCount = 1;
    ProjectType = 0;
    m_editor.setEdit("ProjectName", QStringLiteral("Cooling Tower 3"));
    m_dialog->show();

    // Cancelled: nothing is printed.
    m_printerDialogs.confirmPrint = false;
    m_printerDialogs.pdfFile = dir.filePath(QStringLiteral("cancelled.pdf"));
    button("PrintProj")->click();
    EXPECT_EQ(m_printerDialogs.printRuns, 1);
    EXPECT_FALSE(QFile::exists(m_printerDialogs.pdfFile));

    m_printerDialogs.confirmPrint = true;
    m_printerDialogs.pdfFile = dir.filePath(QStringLiteral("info.pdf"));
    button("PrintProj")->click();
    ASSERT_TRUE(QFile::exists(m_printerDialogs.pdfFile));
    // The pattern needs a 1 directly followed by a newline, so "Pages: 1" matches and "Pages: 10"
    // does not.
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {m_printerDialogs.pdfFile})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // The window goes to the printer as a picture: render the page and look for ink, in the top
    // part of the page where the window's picture is placed.
    const QImage page = renderPdfPage(m_printerDialogs.pdfFile, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    // More than 1% ink in the top half shows that the picture was printed. Less than 0.1% ink in
    // the bottom quarter shows that the scaled picture kept its proportions and did not stretch
    // down the page.
    EXPECT_GT(inkShare(page, QRect(0, 0, page.width(), page.height() / 2)), 0.01);
    EXPECT_LT(inkShare(page, QRect(0, page.height() * 3 / 4, page.width(), page.height() / 4)), 0.001)
        << "the picture keeps the window's proportions";
}

// ---- With the system editor itself ----

class ProjectInformationOfTheEditor : public testsupport::EditorTest
{
};

TEST_F(ProjectInformationOfTheEditor, CopiesTheEditorsOwnEditsAndLabels)
{
    // The globals are saved here and written back at the end of the test. The checks above that
    // point are non-fatal, so the restore always runs.
    const int32_t systems = SystemCount;
    const int32_t type = ProjectType;
    FakePrinterDialogs printerDialogs;
    edit("ProjectName")->setText(QStringLiteral("  Plant 9  "));
    edit("CompanyFor")->setText(QStringLiteral("Northwind"));
    find<QLabel>("Tot_Kw_System")->setText(QStringLiteral("12,345 kWh"));
    find<QLabel>("Tot_Kw_System3")->setText(QStringLiteral("99,999 kWh"));
    find<QLabel>("PaybackLabel02")->setText(QStringLiteral("1.500 Years"));

    // No editor source is installed here; the texts set on the fixture's own form are what the
    // dialog is expected to show.
    TProjectInfo info(nullptr);
    SystemCount = 1;
    ProjectType = 0;
    info.show();
    const auto shown = [&info](const char *name) {
        return info.findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(shown("Field01"), QStringLiteral("Plant 9"));
    EXPECT_EQ(shown("Field04"), QStringLiteral("Northwind"));
    EXPECT_EQ(shown("Drive01"), QStringLiteral("12,345 kWh"));
    EXPECT_EQ(shown("Payback01"), QStringLiteral("1.500 Years"));

    // Hiding and reshowing with three systems in type 1 makes the dialog copy Tot_Kw_System3
    // instead of Tot_Kw_System.
    info.hide();
    SystemCount = 3;
    ProjectType = 1;
    info.show();
    EXPECT_EQ(shown("Drive01"), QStringLiteral("99,999 kWh"));

    // The editor's printer is the one set up and printed on.
    QTemporaryDir printed;
    printerDialogs.pdfFile = printed.filePath(QStringLiteral("info.pdf"));
    info.findChild<QPushButton *>(QStringLiteral("PrintProj"))->click();
    EXPECT_EQ(printerDialogs.printRuns, 1);
    EXPECT_TRUE(QFile::exists(printerDialogs.pdfFile));
    // EditorPrinter must return the same printer object the form holds, so the print above went
    // through the editor's printer.
    EXPECT_EQ(&EditorPrinter(), form().Printer());
    SystemCount = systems;
    ProjectType = type;
}

// The window's print goes through the editor's printer: a print that fails leaves nothing the next
// one inherits, which is written to the file its print dialog chose.
TEST_F(ProjectInformationOfTheEditor, AFailedPrintLeavesTheNextPrintItsOwnFile)
{
    // With a real printer installed, the editor's printer would be that printer rather than a
    // file, so the test cannot check the output file.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed: the editor's printer is that one";
    }
    FakePrinterDialogs printerDialogs;
    TProjectInfo info(nullptr);
    info.show();
    QTemporaryDir dir;
    // Each case carries a name, the file its print dialog chooses and, for a print that is meant
    // to fail, the plain message expected with an Ok answer. The checks below read the third case,
    // so the list holds at least three.
    const auto prints = testsupport::failedThenPrintedToAFile(dir.path(), QStringLiteral("info.pdf"));
    for (const testsupport::PrintCase &print : prints) {
        SCOPED_TRACE(print.name);
        printerDialogs.pdfFile = print.file;
        if (!print.message.isEmpty()) {
            services().expectMessage(KvsMessageKind::Plain, print.message, KvsMessageButtons::Ok,
                                     KvsMessageAnswer::Ok);
        }
        info.findChild<QPushButton *>(QStringLiteral("PrintProj"))->click();
    }
    // After the failed print, the editor's printer must point at the file the third print chose,
    // and that file must hold exactly one page.
    EXPECT_EQ(form().Printer()->outputFileName().toStdString(), prints[2].file.toStdString());
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {prints[2].file})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

} // namespace
