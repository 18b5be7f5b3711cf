// The duty cycle of the system page: its check and messages, the status labels, the default
// profile and the application type.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "EditorFixture.h"
#include "KvsEnergyUiHelper.h"
#include "KvsUiHelper.h"

namespace {

using testsupport::EditorTest;

// The whole text the editor must hand to the fake services when two flow rows clash, line break
// included.
const QString kDuplicateMessage = QStringLiteral(
    "Duplicate Flow Percentage entered.\nPlease re-enter Flow Percentages or click Restore button.");
// Only the fixed start of the total message: each test appends the sum it expects plus a percent
// sign, e.g. "99%".
const QString kTotalMessage =
    QStringLiteral("Total Duty Cycle Percentages should equal 100%.\nPercentages entered currently equal: ");

// Adds row setters and the two status labels of the duty cycle page to the shared editor fixture.
class EditorDutyCycle : public EditorTest
{
protected:
    // Row i (1..10): flow percent edit A1(25+i), time percent edit A1(15+i).
    void setRow(int row, int flowPct, int timePct)
    {
        // Row 3 writes flow to parameter 28 and time to 18. For rows 1..10 the numbers stay within
        // 26..35 and 16..25, so the cast to uint8_t never truncates.
        SetPrmEditText(static_cast<uint8_t>(25 + row), QString::number(flowPct));
        SetPrmEditText(static_cast<uint8_t>(15 + row), QString::number(timePct));
    }
    QLabel *total() { return find<QLabel>("TotalDutyCycle"); }
    QLabel *duplicate() { return find<QLabel>("DuplicateLabel"); }
    // Red means exactly RGB 255,0,0 in the label's window-text role. Any other shade, or the
    // default palette, reads as not red.
    bool totalIsRed() { return total()->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }
};

TEST_F(EditorDutyCycle, TheDefaultProfileIsValid)
{
    // Every test here starts from the restored profile: flows 100 down to 10 in steps of 10, with
    // times summing to 100.
    form().RestoreDutyCycleDefaults();
    EXPECT_TRUE(form().ValidateDutyCycle(false));
    EXPECT_EQ(total()->text(), QStringLiteral("100%")); // 1+2+9+17+24+17+13+11+6+0
    EXPECT_FALSE(totalIsRed());
    EXPECT_TRUE(duplicate()->text().isEmpty());
}

TEST_F(EditorDutyCycle, SameFlowAtTheSameRateIsADuplicate)
{
    form().RestoreDutyCycleDefaults();
    // The default profile already has 50 % on row 6. Moving it to 55 leaves rows 3 and 7 as the
    // only clash, and keeping each row's default time keeps the total at 100, so only the
    // duplicate message is expected.
    setRow(6, 55, 17); // the profile's own 50 % row moves away
    setRow(3, 50, 9);
    setRow(7, 50, 13);
    services().expectMessage(KvsMessageKind::Error, kDuplicateMessage, KvsMessageButtons::Ok,
                             KvsMessageAnswer::Ok);
    EXPECT_FALSE(form().ValidateDutyCycle(false));
    EXPECT_EQ(duplicate()->text(), QStringLiteral("Duplicate"));
    // Billed at the alternate rate, row 7 is another point.
    form().PeakSelect(7)->setChecked(true);
    // Nothing else changed between the two calls, so the check box alone turns the failure into a
    // pass and clears the label.
    EXPECT_TRUE(form().ValidateDutyCycle(false));
    EXPECT_TRUE(duplicate()->text().isEmpty());
}

TEST_F(EditorDutyCycle, RowsAtZeroFlowAreNeverDuplicates)
{
    form().RestoreDutyCycleDefaults();
    // Rows 9 and 10 keep their default times (6 and 0), so the sum stays 100 and only the two zero
    // flows differ from the profile.
    setRow(9, 0, 6);
    setRow(10, 0, 0);
    EXPECT_TRUE(form().ValidateDutyCycle(false));
}

TEST_F(EditorDutyCycle, AWrongTotalNamesTheTotalAndTurnsRed)
{
    form().RestoreDutyCycleDefaults();
    setRow(3, 80, 8); // 100 - 1 = 99
    // The expected text is the total prefix followed by "99%".
    services().expectMessage(KvsMessageKind::Error, kTotalMessage + QStringLiteral("99%"),
                             KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    EXPECT_FALSE(form().ValidateDutyCycle(false));
    EXPECT_EQ(total()->text(), QStringLiteral("99%"));
    EXPECT_TRUE(totalIsRed());
}

TEST_F(EditorDutyCycle, ADuplicateAndAWrongTotalShowOnlyTheDuplicateMessage)
{
    form().RestoreDutyCycleDefaults();
    // Flow 100 equals row 1's, and time 3 instead of 2 raises the sum to 101. Both faults are
    // present at once.
    setRow(2, 100, 3); // duplicate of row 1, total 101
    services().expectMessage(kDuplicateMessage, KvsMessageAnswer::Ok);
    EXPECT_FALSE(form().ValidateDutyCycle(false));
    EXPECT_EQ(total()->text(), QStringLiteral("101%"));
    EXPECT_TRUE(totalIsRed());
    // The wrong total still shows in the label, as 101% in red, but it adds no second message.
    EXPECT_EQ(services().messages.size(), 1);
}

TEST_F(EditorDutyCycle, NotANumberCountsAsZero)
{
    form().RestoreDutyCycleDefaults();
    // Parameter 20 is row 5's time edit (15+5). Text that is not a number counts as 0, so the sum
    // drops from 100 to 76.
    SetPrmEditText(20, QStringLiteral("x")); // row 5's 24 % is gone
    // IsDutyCycleValid is called with no message expected, unlike ValidateDutyCycle above.
    EXPECT_FALSE(form().IsDutyCycleValid());
    EXPECT_EQ(total()->text(), QStringLiteral("76%"));
}

TEST_F(EditorDutyCycle, LeavingATimeEditChecksSilently)
{
    ProjectType = 0;
    showEditor();
    form().UiHelper().ShowMainScreen();
    // Index 2 is step 3, the page that holds the duty cycle edits.
    find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    form().RestoreDutyCycleDefaults();
    // A116 is row 1's time edit, at 1 % by default. Typing 5 over the selection gives 100 - 1 + 5
    // = 104.
    QLineEdit *time = edit("A116");
    time->setFocus(Qt::TabFocusReason);
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("5"));
    // Tab moves the focus out of the edit. The label updates and turns red, yet no message is
    // recorded.
    QTest::keyClick(time, Qt::Key_Tab);
    EXPECT_EQ(total()->text(), QStringLiteral("104%"));
    EXPECT_TRUE(totalIsRed());
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(EditorDutyCycle, RestoreWritesTheProfileClearsTheLabelsAndKeepsTheRates)
{
    // An empty list sets no bit, so every feature is enabled.
    buildWithFeatures(allEnabledBut({}));
    form().Set_Application_Type(1); // pump
    for (int i = 1; i <= 10; ++i) {
        // Flows 5..50 and times of 10 each, plus labels P1..P10, so every row differs from the
        // profile before the restore.
        setRow(i, 5 * i, 10);
        form().FlowPercentLabelCombo(i)->setEditText(QStringLiteral("P%1").arg(i));
    }
    // The peak check is set before the restore so the test can show that the restore leaves it
    // set.
    form().PeakSelect(4)->setChecked(true);
    form().RestoreDutyCycleDefaults();
    const int flow[] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    const int time[] = {1, 2, 9, 17, 24, 17, 13, 11, 6, 0};
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadPrmEditInteger(static_cast<uint8_t>(25 + i), -1), flow[i - 1]);
        EXPECT_EQ(ReadPrmEditInteger(static_cast<uint8_t>(15 + i), -1), time[i - 1]);
        EXPECT_TRUE(form().FlowPercentLabelCombo(i)->currentText().isEmpty());
        // Each label combo ends up with empty text and no item selected.
        EXPECT_EQ(form().FlowPercentLabelCombo(i)->currentIndex(), -1);
    }
    EXPECT_TRUE(form().PeakSelect(4)->isChecked());
}

TEST_F(EditorDutyCycle, LabelsRefuseTheFileSeparators)
{
    showEditor();
    QComboBox *label = form().FlowPercentLabelCombo(1);
    label->setFocus();
    // The commas, semicolon, equals sign and brackets are dropped as they are typed, while the
    // spaces stay: "Peak, night; =[x]" becomes "Peak night x".
    QTest::keyClicks(label->lineEdit(), QStringLiteral("Peak, night; =[x]"));
    EXPECT_EQ(label->currentText(), QStringLiteral("Peak night x"));
}

TEST_F(EditorDutyCycle, ATypeChangeByCodeKeepsTheDutyCycleAndByHandRestoresIt)
{
    buildWithFeatures(allEnabledBut({}));
    ProjectType = 0;
    showEditor();
    form().UiHelper().ShowMainScreen();
    find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    // Row 1's flow of 95 differs from the profile's 100, so the test can see whether a restore
    // happened.
    setRow(1, 95, 1);
    // A type set by code keeps the entered 95 and shows the pump flow control.
    form().Set_Application_Type(1);
    EXPECT_EQ(ReadPrmEditInteger(26, -1), 95);
    EXPECT_FALSE(find<QWidget>("PumpFlowControl")->isHidden());
    // The user picks the cooling tower with the keyboard on the system page.
    auto *type = find<QComboBox>("AppType");
    type->setFocus(Qt::TabFocusReason);
    // One Down key from the pump selects the item whose object is 2. That change, made by hand,
    // restores row 1 to 100 and switches the visible panels.
    QTest::keyClick(type, Qt::Key_Down);
    ASSERT_EQ(ComboSelectedObject(type, -1), 2);
    EXPECT_EQ(ReadPrmEditInteger(26, -1), 100);
    EXPECT_FALSE(find<QWidget>("pnlStp3_EditSyst_WetBulbTemp")->isHidden());
    EXPECT_TRUE(find<QWidget>("pnlStp3_EditSyst_FlowType")->isHidden());
}

TEST_F(EditorDutyCycle, AnInvalidDutyCycleBlocksTheStepsAndClosing)
{
    ProjectType = 0;
    showEditor();
    form().UiHelper().ShowMainScreen();
    auto *pages = find<QTabWidget>("PageControl1");
    pages->setCurrentIndex(2);
    form().RestoreDutyCycleDefaults();
    // Row 2's flow of 100 clashes with row 1's, while time 2 keeps the sum at 100, so only the
    // duplicate message applies.
    setRow(2, 100, 2);
    // Continue stays on step 3.
    services().expectMessage(kDuplicateMessage, KvsMessageAnswer::Ok);
    QTest::mouseClick(find<QPushButton>("Continue"), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 2);
    // A click on the step-5 tab comes back to step 3.
    services().expectMessage(kDuplicateMessage, KvsMessageAnswer::Ok);
    QTabBar *bar = pages->tabBar();
    // tabRect(4) is the fifth tab, step 5, clicked at its centre.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(4).center());
    EXPECT_EQ(pages->currentIndex(), 2);
    // Esc does not close.
    services().expectMessage(kDuplicateMessage, KvsMessageAnswer::Ok);
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_TRUE(form().isVisible());
    // Fixed: Esc closes.
    setRow(2, 90, 2);
    // Row 2 is back at its default of 90 and the profile is valid again, so no message is expected
    // and Esc hides the editor.
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_FALSE(form().isVisible());
}

} // namespace
