/*
 * Tests the printer box dialog and the program printer. A parameterised suite answers the shown
 * box in each way it allows: the BitBtn1 and BitBtn3 buttons, Escape, Return, or closing it. After
 * each answer it checks that the box hid and that the global PrinterBoxResult holds 1, -1 or 0.
 * Further tests check that the setup button runs the fake printer setup and leaves the box open,
 * that the buttons carry their texts and tooltips, that the box is at least its designed size, and
 * that ProgramPrinter's paper follows the system default printer. FakeServices, and
 * FakePrinterDialogs where setup runs are counted, are built before the box.
 */
#include "PrintSetup2.h"

#include <functional>

#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "FakePrinterDialogs.h"
#include "FakeServices.h"
#include "KvsPrinting.h"
#include "LayoutCheck.h"
#include "NamedCase.h"

namespace {

using testsupport::PrintTo;

// Finds a push button by object name. When it is missing, a non-fatal failure naming the button is
// recorded and null is returned.
QPushButton *buttonOf(const QWidget &box, const char *name)
{
    auto *found = box.findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// One way of answering the box: name becomes the instantiation's suffix, answer acts on the shown
// box, and result is the PrinterBoxResult expected once the box has hidden.
struct AnswerCase
{
    const char *name;
    std::function<void(TPrinterBox &)> answer;
    int32_t result;
};

class PrinterBoxAnswers : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(PrinterBoxAnswers, CloseTheBoxWithTheirResult)
{
    const AnswerCase &c = GetParam();
    FakeServices services;
    FakePrinterDialogs dialogs;
    TPrinterBox box(nullptr);
    // Seeding a nonzero value makes the next check prove that show() resets the result to 0,
    // rather than the result merely never having been set.
    PrinterBoxResult = 7; // whatever the last showing left
    box.show();
    EXPECT_EQ(PrinterBoxResult, 0) << "showing starts undecided";
    c.answer(box);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(PrinterBoxResult, c.result);
    // None of the answers may reach the printer setup.
    EXPECT_EQ(dialogs.setupRuns, 0);
}

// The last argument names each instance after its case, so the Escape case runs as
// Dialogs/PrinterBoxAnswers.CloseTheBoxWithTheirResult/EscapeAborts.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PrinterBoxAnswers,
    ::testing::Values(
        AnswerCase{"Print", [](TPrinterBox &b) { buttonOf(b, "BitBtn1")->click(); }, 1},
        AnswerCase{"Abort", [](TPrinterBox &b) { buttonOf(b, "BitBtn3")->click(); }, -1},
        AnswerCase{"EscapeAborts", [](TPrinterBox &b) { QTest::keyClick(&b, Qt::Key_Escape); }, -1},
        AnswerCase{"EnterPrints", [](TPrinterBox &b) { QTest::keyClick(&b, Qt::Key_Return); }, 1},
        AnswerCase{"CloseBoxLeavesUndecided", [](TPrinterBox &b) { b.close(); }, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Setup is the one answer that keeps the box open and the result undecided.
TEST(PrinterBox, SetupRunsThePrinterSetupAndStaysOpenUndecided)
{
    FakeServices services;
    FakePrinterDialogs dialogs;
    TPrinterBox box(nullptr);
    box.show();
    buttonOf(box, "BitBtn2")->click();
    EXPECT_EQ(dialogs.setupRuns, 1);
    // The setup dialog is expected to be opened with the box itself as its parent.
    EXPECT_EQ(dialogs.setupParent, &box);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(PrinterBoxResult, 0);
    // Closed after the set-up: nothing is printed.
    box.close();
    EXPECT_EQ(PrinterBoxResult, 0);
}

TEST(PrinterBox, CarriesItsTextsAndFitsItsDesignedSize)
{
    FakeServices services;
    TPrinterBox box(nullptr);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Print"));
    EXPECT_EQ(box.objectName(), QStringLiteral("PrinterBox"));
    const struct
    {
        const char *name;
        const char *text;
        const char *hint;
    } buttons[] = {{"BitBtn1", "&Print", "Print now"},
                   {"BitBtn2", "&Setup", "Setup printer and papersize"},
                   {"BitBtn3", "&Abort", ""}};
    for (const auto &b : buttons) {
        EXPECT_EQ(buttonOf(box, b.name)->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(buttonOf(box, b.name)->toolTip(), QString::fromLatin1(b.hint));
    }
    box.show();
    // The designed size is a minimum only, so a layout that needs more room still passes.
    EXPECT_GE(box.width(), 329);
    EXPECT_GE(box.height(), 108);
    const QStringList problems = testsupport::checkLayout(&box);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    testsupport::keepPictureIfAsked(&box, QStringLiteral("printer"));
}

// The printer of the windows without an editor (data sheet, project information) sets up on the
// report's Letter where the print system has no default printer (Qt would write PDF on A4).
TEST(ProgramPrinter, WithoutADefaultPrinterIsOnTheReportsPaper)
{
    // A null QPrinterInfo means the system has no default printer, and then Letter is expected.
    // Otherwise the expected paper is that printer's default page size.
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    EXPECT_EQ(ProgramPrinter().pageLayout().pageSize().id(),
              printer.isNull() ? QPageSize::Letter : printer.defaultPageSize().id());
}

} // namespace
