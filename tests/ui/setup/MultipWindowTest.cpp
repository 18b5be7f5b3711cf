// The program setup as a window: the feature hides, step navigation, the project-settings
// marking, typing and pasting into the checked edits, OK by keyboard, Cancel, the company logo,
// and the layout of every tab (with pictures of each tab when VLM_SCREENSHOT_DIR is set).

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "CLogo.h"
#include "KvsAutoUpdate.h"
#include "LayoutCheck.h"
#include "MultipFixture.h"
#include "NamedCase.h"
#include "NumberMarks.h"

using namespace setuptest;
using testsupport::PrintTo;

namespace {

// Reads one point of a stored efficiency curve from the global ProjectAnalysis, so it only means
// something after the fixture's start() has built the globals; slot and point are cast straight to
// the range enums.
double efficiency(int application, int slot, int point)
{
    return ProjectAnalysis->GetApplicationEfficiency(application, static_cast<TFlowControlRange>(slot),
                                                     static_cast<TFlowPercentRange>(point));
}

// Types text character by character as a keyboard would, also characters outside ASCII.
void typeText(QWidget *target, const QString &text)
{
    // Each character is sent as a press and a release with key code 0 and the character as the
    // event text, so the edit inserts from the text and needs no key mapping; a QChar is one
    // UTF-16 unit, so a character outside the BMP would arrive as two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Finds the tab page that contains w by asking each page in tab order; the first match wins, and
// nullptr comes back when w lies on no page.
QWidget *pageOf(QTabWidget *tabs, QWidget *w)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(w)) {
            return tabs->widget(i);
        }
    }
    return nullptr;
}

} // namespace

// Every window test starts under the English locale with Load_Opt2 already run once, so the
// controls show the stored or default settings before the test's first step.
class SetupWindow : public SetupTest
{
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // ASSERT inside SetUp ends the test at once when loading the settings fails, before any
        // step can run against empty controls.
        ASSERT_TRUE(dialog->Load_Opt2());
    }

    // The dialog must be the active window, or key clicks, focus and mnemonics would not reach it;
    // qWaitForWindowActive waits until the window system has actually activated it.
    void showDialog()
    {
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Focus on the edit (its tab shown) with its text selected, as a user clicking into it.
    void focusEdit(QLineEdit *e)
    {
        // The page is switched first because a widget on a hidden page cannot take focus;
        // selectAll makes the next keys replace the old value instead of adding to it.
        tabs()->setCurrentWidget(pageOf(tabs(), e));
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
    }

    // A mnemonic as the user presses it: the key goes to the widget that has focus, and the
    // button it presses shows the press before it clicks; then the tab shown is answered.
    QString pressAlt(Qt::Key key)
    {
        // The key goes to whichever widget has focus, falling back to the dialog itself when
        // nothing in the application has focus.
        QWidget *target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog.get();
        const QString before = currentPage();
        // After the click the helper waits up to one second for the page to change; a press that
        // moves nowhere, such as Next on the last tab, uses the whole second.
        QTest::keyClick(target, key, Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return currentPage() != before; }, 1000);
        // The page is read again after the wait, so a timeout returns the unchanged name and the
        // caller's comparison fails instead of the helper.
        return currentPage();
    }

    // Looked up by object name on every call; control() also records a test failure when the name
    // is missing.
    QTabWidget *tabs() { return control<QTabWidget>("PageControl1"); }
    QString currentPage() { return tabs()->currentWidget()->objectName(); }
};

// ---- Feature hides ----

struct FeatureCase
{
    const char *name;
    // Feature indices that the test sets on a copy of the program's feature set before the dialog
    // is rebuilt.
    std::vector<int> disabled;
    std::vector<const char *> hidden; // controls hidden
    std::vector<const char *> shown;  // controls left visible
    // Page object names whose tabs must be hidden; every tab not named here must stay visible.
    std::vector<const char *> noTabs; // tabs hidden
};

class SetupFeatures : public SetupTest, public ::testing::WithParamInterface<FeatureCase>
{
};

// Each case rebuilds the dialog under its own feature set and checks the named controls, every
// tab's visibility and the tab shown first.
TEST_P(SetupFeatures, HideWhatTheProductDoesNotOffer)
{
    const FeatureCase &c = GetParam();
    TKvsFeatureSet set = programFeatureSet();
    for (const int feature : c.disabled) {
        set.set(static_cast<size_t>(feature));
    }
    // useFeatures rebuilds the dialog under the new set, while the settings in the temporary
    // folder stay as they were.
    useFeatures(set);
    // isHidden is used rather than isVisible because this dialog is never shown: isVisible would
    // be false for every control, shown or not.
    for (const char *name : c.hidden) {
        EXPECT_TRUE(control<QWidget>(name)->isHidden()) << name;
    }
    for (const char *name : c.shown) {
        EXPECT_FALSE(control<QWidget>(name)->isHidden()) << name;
    }
    // The tab loop covers every tab, not just those in noTabs, so a tab hidden by mistake fails as
    // well.
    auto *tabs = control<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        const std::string page = tabs->widget(i)->objectName().toStdString();
        const bool expectHidden =
            std::any_of(c.noTabs.begin(), c.noTabs.end(), [&](const char *n) { return page == n; });
        EXPECT_EQ(tabs->isTabVisible(i), !expectHidden) << page;
    }
    // Whatever the case hides, the Preferences page has to be the current one.
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("ctsPreferences"));
}

// ProgramSet disables nothing and checks the full program set as the baseline; each later case
// names its cases by the name field.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupFeatures,
    ::testing::Values(FeatureCase{"ProgramSet",
                                  {},
                                  {"L1", "WeightLabelTons", "VfdE90", "DamperSelect", "Cust1Select"},
                                  {"L3", "pnlEffcSetp_VariSpedDriv", "pnlEffcSetp_FlowPerc", "pnlCustLogo"},
                                  {}},
                      FeatureCase{"NoCumulativePayback", {30}, {"L3"}, {"L2"}, {}},
                      FeatureCase{"NoDriveSetup",
                                  {8},
                                  {"pnlEffcSetp_VariSpedDriv"},
                                  {"pnlEffcSetp_FlowPerc", "pnlEffcSetp_InltVane"},
                                  {}},
                      FeatureCase{"TwoCurvesHidden",
                                  {18, 29},
                                  {"pnlEffcSetp_InltVane", "pnlEffcSetp_OutlDmpr"},
                                  {"pnlEffcSetp_FlowPerc", "pnlEffcSetp_ThrtValv"},
                                  {}},
                      FeatureCase{"ThreeCurvesHidden",
                                  {18, 29, 39},
                                  {"pnlEffcSetp_InltVane", "pnlEffcSetp_OutlDmpr", "pnlEffcSetp_ThrtValv",
                                   "pnlEffcSetp_FlowPerc"},
                                  {"pnlEffcSetp_VariSpedDriv"},
                                  {}},
                      FeatureCase{"NoFlowSetupNoDrive",
                                  {35, 8},
                                  {"pnlEffcSetp_FlowPerc", "pnlEffcSetp_VariSpedDriv"},
                                  {},
                                  {"ctsEfficiencySetup"}},
                      FeatureCase{"NoCustomMethods", {7}, {}, {}, {"ctsCustomEfficiency"}},
                      FeatureCase{"NoLogo", {33}, {"pnlCustLogo"}, {"CompanyInfo"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// With index 30 set, the "0" seeded for L3 must be ignored: L3s keeps its start-up true and the
// box stays checked, and saving must leave the stored "0" untouched.
TEST_F(SetupWindow, WithoutCumulativePaybackL3IsNeitherReadNorWritten)
{
    TKvsFeatureSet set = programFeatureSet();
    set.set(30);
    useFeatures(set);
    seed(QStringLiteral("PROGRAM"), QStringLiteral("L3"), QStringLiteral("0"));
    // Loaded again after useFeatures, since the rebuilt dialog has not read the settings yet.
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_TRUE(ProjectAnalysis->L3s()); // the start-up value
    EXPECT_TRUE(control<QCheckBox>("L3")->isChecked());
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_TRUE(ProjectAnalysis->L3s());
    EXPECT_EQ(stored(QStringLiteral("PROGRAM"), QStringLiteral("L3")), QStringLiteral("0"));
}

// With index 33 set, loading leaves LogoFileN empty and the global CompanyLogoFile as it was;
// Clear and VIEVLogo then do nothing to the typed text, and saving neither writes the stored path
// nor changes the global.
TEST_F(SetupWindow, WithoutTheLogoFeatureTheLogoFileIsNeitherReadNorWritten)
{
    TKvsFeatureSet set = programFeatureSet();
    set.set(33);
    useFeatures(set);
    seed(QStringLiteral("CUSTOMREP"), QStringLiteral("LOGOFN"), QStringLiteral("/srv/old.png"));
    CompanyLogoFile = QStringLiteral("kept.png");
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_EQ(edit("LogoFileN")->text(), QString());
    EXPECT_EQ(CompanyLogoFile, QStringLiteral("kept.png"));
    edit("LogoFileN")->setText(QStringLiteral("/srv/new.png"));
    dialog->ClearButtonClick();
    dialog->VIEVLogo();
    EXPECT_EQ(edit("LogoFileN")->text(), QStringLiteral("/srv/new.png"));
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_EQ(stored(QStringLiteral("CUSTOMREP"), QStringLiteral("LOGOFN")), QStringLiteral("/srv/old.png"));
    EXPECT_EQ(CompanyLogoFile, QStringLiteral("kept.png"));
}

// ---- Navigation and marking ----

TEST_F(SetupWindow, GoBackAndNextStepThroughTheVisibleTabs)
{
    // Five pages are visible under the program set, so four Alt+N presses walk from Preferences to
    // Report Layout, one page per press.
    showDialog();
    const QStringList order{QStringLiteral("ctsPreferences"), QStringLiteral("ctsEfficiencySetup"),
                            QStringLiteral("ctsCustomEfficiency"), QStringLiteral("ctsCarbonFootprint"),
                            QStringLiteral("ctsReportLayout")};
    for (int i = 1; i < order.size(); ++i) {
        EXPECT_EQ(pressAlt(Qt::Key_N), order.at(i));
    }
    // A mouse click on Next at the last page leaves the page as it is.
    QTest::mouseClick(control<QPushButton>("NextButton"), Qt::LeftButton);
    EXPECT_EQ(currentPage(), order.last()); // no wrap at the end
    // Back from the last page lands on the fourth page of the order.
    QTest::mouseClick(control<QPushButton>("GoBack_Button"), Qt::LeftButton);
    EXPECT_EQ(currentPage(), order.at(3));

    // Index 7 is the one the NoCustomMethods case uses to hide ctsCustomEfficiency; the rebuilt
    // dialog is shown without a fresh Load_Opt2.
    TKvsFeatureSet set = programFeatureSet();
    set.set(7);
    useFeatures(set);
    showDialog();
    EXPECT_EQ(pressAlt(Qt::Key_N), QStringLiteral("ctsEfficiencySetup"));
    // Next skips the hidden page and goes on to the carbon page; Alt+G then goes back over it
    // again.
    EXPECT_EQ(pressAlt(Qt::Key_N), QStringLiteral("ctsCarbonFootprint")); // the hidden tab is skipped
    EXPECT_EQ(pressAlt(Qt::Key_G), QStringLiteral("ctsEfficiencySetup"));
}

// Both values run in the same dialog; the flag is set after the dialog was built and loaded, so
// the red marking has to follow the flag at the moment the dialog is shown.
TEST_F(SetupWindow, ProjectSettingsAreMarkedRedWhileTheProjectOwnsThem)
{
    for (const bool fromProject : {true, false}) {
        SCOPED_TRACE(fromProject);
        OptionsFromProject = fromProject;
        showDialog();
        // The banner appears only when the project owns the options, but its caption is checked in
        // both rounds.
        EXPECT_EQ(control<QLabel>("lblActvProjSett")->isVisible(), fromProject);
        EXPECT_EQ(control<QLabel>("lblActvProjSett")->text(), QStringLiteral("Active Project Settings"));
        // When not owned by the project, the captions must match the text colour of an unmarked
        // check box, so the test follows the style's palette instead of a fixed colour.
        const QColor expected =
            fromProject ? QColor(Qt::red) : control<QCheckBox>("L2")->palette().color(QPalette::WindowText);
        for (const char *caption :
             {"lblPref_Curr", "lblPref_Powr", "lblPref_Unit", "lblEffcSetp_VariSpedDriv",
              "lblCustEffc_CustEfc2", "lblCarbFtpr_CarbEmis"}) {
            EXPECT_EQ(control<QLabel>(caption)->palette().color(QPalette::WindowText), expected) << caption;
        }
        // reject hides the dialog so the next round's showDialog shows it afresh and the marking
        // is applied again.
        dialog->reject();
    }
}

// ---- Typing into the checked edits ----

struct TypingCase
{
    const char *name;
    const char *edit;
    // Sent with QTest::keyClicks after the edit's text is selected, so it replaces the loaded
    // value.
    const char *typed;
    const char *expectedText; // after leaving the edit
    // Every beep the fake services count from showing the dialog on, typing and leaving together.
    int expectedBeeps;
};

class SetupTyping : public SetupWindow, public ::testing::WithParamInterface<TypingCase>
{
};

// Typing alone is not the test: the value is checked only once Tab leaves the edit, which runs the
// filter's clamp and formatting.
TEST_P(SetupTyping, IsFilteredAndClampedWhenTheEditIsLeft)
{
    const TypingCase &c = GetParam();
    showDialog();
    // Reset after showing, so only the typing below can set it; every case, refused input
    // included, expects it set again.
    ProjectModified = false;
    QLineEdit *e = edit(c.edit);
    focusEdit(e);
    QTest::keyClicks(e, QLatin1String(c.typed));
    QTest::keyClick(e, Qt::Key_Tab);
    EXPECT_EQ(e->text(), QLatin1String(c.expectedText));
    EXPECT_EQ(services->beeps, c.expectedBeeps);
    EXPECT_TRUE(ProjectModified);
}

// Limits: curves 0..1 with 4 decimals, drive 50..100 % with 1, CO2 factors 0..2 with 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupTyping,
    ::testing::Values(TypingCase{"CurveAboveItsMaximum", "DE90", "5", "1.0000", 1},
                      TypingCase{"CurveInRange", "DE90", "0.5", "0.5000", 0},
                      TypingCase{"LettersAreDropped", "IvE50", "a.b5", "0.5000", 0},
                      TypingCase{"ThousandSeparatorIsTakenAndIgnored", "C1E10", "1,000", "1.0000", 1},
                      TypingCase{"DriveAboveItsMaximum", "VfdE100", "120", "100.0", 1},
                      TypingCase{"DriveBelowItsMinimum", "VfdE100", "20", "50.0", 1},
                      TypingCase{"NoMinusSign", "VaE20", "-0.5", "0.5000", 0},
                      // Without a key filter letters reach the edit; leaving it refuses them with
                      // a beep and shows the value it had before.
                      TypingCase{"CoalFactorHasNoKeyFilter", "CfpLbs1", "abc", "0.705", 1},
                      TypingCase{"FactorAboveItsMaximum", "CfpLbs1", "3", "2.000", 1},
                      TypingCase{"FilteredFactor", "CfpLbs2", "x1.5", "1.500", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The valid entry comes first so that the refused text has a value of this visit to fall back to:
// "9,75" puts the English group separator in the wrong place and "0.5.1" has two decimal points,
// so neither reads as a number.
TEST_F(SetupWindow, TextThatReadsAsNoNumberIsRefusedAndTheLastValueShown)
{
    // The drive curve: 50 .. 100 % with one decimal; the coal factor 0 .. 2 with three.
    struct Case
    {
        const char *edit;
        const char *valid;
        const char *validShown;
        const char *refused;
    };
    const Case cases[] = {{"VfdE100", "97", "97.0", "9,75"}, {"CfpLbs1", "0.5", "0.500", "0.5.1"}};
    showDialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        QLineEdit *e = edit(c.edit);
        focusEdit(e);
        QTest::keyClicks(e, QLatin1String(c.valid));
        QTest::keyClick(e, Qt::Key_Tab);
        ASSERT_EQ(e->text(), QLatin1String(c.validShown));
        // Counted after the valid entry, so only the refusal's beep is compared against one.
        const int beepsBefore = services->beeps;
        focusEdit(e);
        QTest::keyClicks(e, QLatin1String(c.refused));
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(e->text(), QLatin1String(c.validShown));
        EXPECT_EQ(services->beeps - beepsBefore, 1);
    }
}

// The first visit to an edit: what it refuses gives back the value stored in the settings, which
// the edit showed, not the parameter's default.
TEST_F(SetupWindow, TextThatReadsAsNoNumberOnTheFirstVisitKeepsTheStoredValue)
{
    struct Case
    {
        const char *edit;
        const char *section;
        const char *key;
        const char *stored; // each differs from the parameter's default
        const char *shown;
        const char *refused;
    };
    // Each shown text is the stored value written with the edit's decimals: 93.5 as "93.5" with
    // one, 0.5 as "0.5000" with four, 1.25 as "1.250" with three.
    const Case cases[] = {{"VfdE100", "EFF", "VFDE100", "93.5", "93.5", "9,75"},
                          {"DE90", "EFF", "DE90", "0.5", "0.5000", "0.5.1"},
                          {"CfpLbs1", "CARBONFP", "CBFPCONV1", "1.25", "1.250", "abc"}};
    for (const Case &c : cases) {
        seed(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.stored));
    }
    // The drive curve is one value at every point; the edit shows the one read last.
    for (int flowPct = 10; flowPct < 100; flowPct += 10) {
        // Nine keys, VFDE10 through VFDE90, all hold 93.5, so the edit shows 93.5 whichever of
        // them is read last.
        seed(QStringLiteral("EFF"), QStringLiteral("VFDE%1").arg(flowPct), QStringLiteral("93.5"));
    }
    // Loaded again because SetUp read the settings before these values were seeded.
    ASSERT_TRUE(dialog->Load_Opt2());
    showDialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        QLineEdit *e = edit(c.edit);
        ASSERT_EQ(e->text(), QLatin1String(c.shown));
        // The parameter number is taken from the low byte of the edit's tag.
        const uint8_t n = static_cast<uint8_t>(controlTag(e) & 0xFF);
        // Guards the test itself: if the stored value formatted like the default, a refusal that
        // fell back to the default would pass unnoticed.
        ASSERT_NE(FormatPrmValue(n, kNumberLocale, GetPrmDefaultValue(n)), QLatin1String(c.shown));
        const int beepsBefore = services->beeps;
        focusEdit(e);
        QTest::keyClicks(e, QLatin1String(c.refused));
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(e->text(), QLatin1String(c.shown));
        EXPECT_EQ(services->beeps - beepsBefore, 1);
    }
}

TEST_F(SetupWindow, PastingIntoACurveEditTakesOnlyWhatTheFilterAllows)
{
    showDialog();
    QLineEdit *e = edit("DE50");
    focusEdit(e);
    QApplication::clipboard()->setText(QStringLiteral("x0.3"));
    // Some platforms do not hand back what was set; the test is then skipped rather than failed.
    if (QApplication::clipboard()->text() != QStringLiteral("x0.3")) {
        GTEST_SKIP() << "no clipboard on this platform";
    }
    e->paste();
    // The x makes the whole paste refused, so the edit keeps the loaded text untouched, not the
    // digits after the x.
    EXPECT_EQ(e->text(), QStringLiteral("0.1767")); // refused whole
    QApplication::clipboard()->setText(QStringLiteral("0.3"));
    // The allowed paste replaces the still selected text and stays unformatted, because the four
    // decimals are added only when the edit is left.
    e->paste();
    EXPECT_EQ(e->text(), QStringLiteral("0.3"));
    // Letters in a title are fine; the currency takes three characters at most.
    QLineEdit *currency = edit("CurrCustom");
    focusEdit(currency);
    QApplication::clipboard()->setText(QStringLiteral("ABCD"));
    currency->paste();
    // Four letters are one more than the currency allows, so the paste is refused whole and the
    // edit keeps its "-".
    EXPECT_EQ(currency->text(), QStringLiteral("-"));
}

TEST_F(SetupWindow, TextEditsKeepTheirLengths)
{
    showDialog();
    const struct
    {
        const char *edit;
        int length;
    } limits[] = {{"CurrCustom", 3}, {"CustomTitle1", 25}, {"CustomTitle2", 25}, {"CfpDes", 12}};
    for (const auto &limit : limits) {
        SCOPED_TRACE(limit.edit);
        QLineEdit *e = edit(limit.edit);
        focusEdit(e);
        const int beepsBefore = services->beeps;
        // Each key beyond the length is refused with a beep, as a full field does.
        QTest::keyClicks(e, QString(limit.length + 5, QLatin1Char('W')));
        // Typing length plus five W's keeps exactly length W's; CurrCustom, for example, ends at
        // "WWW" after eight keys.
        EXPECT_EQ(e->text(), QString(limit.length, QLatin1Char('W')));
        EXPECT_EQ(services->beeps - beepsBefore, 5);
        // A paste longer than the length is refused whole, with a beep.
        e->selectAll();
        QApplication::clipboard()->setText(QString(limit.length + 1, QLatin1Char('V')));
        e->paste();
        EXPECT_EQ(e->text(), QString(limit.length, QLatin1Char('W')));
        // Counted from before the typing: five refused keys plus the refused paste make six.
        EXPECT_EQ(services->beeps - beepsBefore, 6);
    }
    auto *memo = control<QPlainTextEdit>("PrBy");
    memo->setPlainText(QString(239, QLatin1Char('a')));
    // The memo is on the Report Layout page, which must be current before it can take focus.
    tabs()->setCurrentWidget(control<QWidget>("ctsReportLayout"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("xyz"));
    // With 239 characters already in the memo, only the x fits, which puts the memo's limit at 240
    // characters.
    EXPECT_EQ(memo->toPlainText(), QString(239, QLatin1Char('a')) + QLatin1Char('x'));
}

TEST_F(SetupWindow, ACommaLocaleTypesItsOwnSeparators)
{
    // start() rebuilds the dialog under German and does not load, so Load_Opt2 runs again before
    // showing.
    start(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(dialog->Load_Opt2());
    showDialog();
    QLineEdit *e = edit("DE90");
    focusEdit(e);
    QTest::keyClicks(e, QStringLiteral("0,5"));
    QTest::keyClick(e, Qt::Key_Tab);
    // The German comma is the decimal mark, so "0,5" reads as 0.5 and is shown with four decimals.
    EXPECT_EQ(e->text(), QStringLiteral("0,5000"));
    focusEdit(e);
    QTest::keyClicks(e, QStringLiteral("1.000"));
    QTest::keyClick(e, Qt::Key_Tab);
    // A point is the German group separator, so "1.000" reads as 1000 and clamps to the curve's
    // maximum of one.
    EXPECT_EQ(e->text(), QStringLiteral("1,0000"));
    // One beep in all: the first entry was in range, and only the clamp of 1000 beeps.
    EXPECT_EQ(services->beeps, 1);
}

TEST_F(SetupWindow, AFrenchLocaleTypesItsNarrowSpaceAsTheGroupSeparator)
{
    const QLocale french(QLocale::French, QLocale::France);
    start(french);
    ASSERT_TRUE(dialog->Load_Opt2());
    showDialog();
    QLineEdit *e = edit("DE90");
    focusEdit(e);
    // The group separator comes from the locale, not from a literal, and is typed with typeText
    // because keyClicks takes only Latin-1 text.
    typeText(e, QStringLiteral("1") + french.groupSeparator() + QStringLiteral("000"));
    // Before leaving, the edit keeps the separator as typed instead of dropping it on the key.
    EXPECT_EQ(e->text(), QStringLiteral("1") + french.groupSeparator() + QStringLiteral("000"));
    QTest::keyClick(e, Qt::Key_Tab);
    // On leaving, the text reads as 1000, clamps to the maximum and shows with the French decimal
    // comma.
    EXPECT_EQ(e->text(), QStringLiteral("1,0000"));
    EXPECT_EQ(services->beeps, 1);
}

// Every mark typed into the setup's number edits, in locales whose marks differ: the edit keeps the
// number typed or the value it had, never the number that dropping the mark would leave.
class SetupNumberMarks : public SetupWindow, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(SetupNumberMarks, ANumberTypedWithAnyMarkIsTheNumberOrTheOldValue)
{
    // Each parameter is a locale name from the shared list; the dialog is rebuilt under it and
    // loaded before showing.
    start(uitest::markLocale(GetParam()));
    ASSERT_TRUE(dialog->Load_Opt2());
    showDialog();
    const uitest::NumberWindow window{
        .enter =
            [this](const uitest::NumberField &f) {
                QLineEdit *e = edit(f.edit);
                focusEdit(e);
                return e;
            },
        .leave = [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Tab); },
        // The setup keeps what its edits show.
        .taken =
            [this](const uitest::NumberField &f) {
                // The value the setup keeps is read back from the edit's text with the program's
                // number locale; -1.0 goes to TextToDouble as its third argument and lies outside
                // every field's range.
                return TextToDouble(edit(f.edit)->text(), kNumberLocale, -1.0);
            },
        .beeps = [this] { return services->beeps; },
    };
    // Without its mark each typed number lies above the edit's maximum: 975 (drive, 50 .. 100),
    // 5 (damper curve, 0 .. 1), 15 (coal factor, 0 .. 2, the edit without a key filter). None
    // holds a thousand.
    const std::vector<uitest::NumberField> fields = {
        {"VfdE100", 0, "90", 90.0, "97", "5", 97.5, std::nullopt},
        {"DE50", 0, "0", 0.0, "0", "5", 0.5, std::nullopt},
        {"CfpLbs1", 0, "1", 1.0, "1", "5", 1.5, std::nullopt}};
    // The shared helper types each field's numbers with every mark of this locale, using the
    // window's callbacks to enter, leave, read the value and count beeps.
    uitest::typeNumbersWithEveryMark(GetParam(), window, fields);
}

INSTANTIATE_TEST_SUITE_P(Locales, SetupNumberMarks, ::testing::ValuesIn(uitest::markLocaleNames()),
                         [](const auto &info) { return uitest::markLocaleTestName(info.param); });

// typeText sends each character on its own, so each one is accepted or refused by itself.
TEST_F(SetupWindow, TitlesRefuseWhatAProjectFileCannotHold)
{
    showDialog();
    QLineEdit *title = edit("CustomTitle1");
    focusEdit(title);
    typeText(title, QStringLiteral("Müller € Ω→"));
    // The letters, the euro sign and the spaces are kept; the last two characters are refused.
    EXPECT_EQ(title->text(), QStringLiteral("Müller € "));
}

// ---- OK and Cancel ----

struct OkCase
{
    const char *name;
    // Sends the OK key; both cases send it to the focused edit and leave the dialog pointer
    // unused.
    std::function<void(QWidget *dialog, QLineEdit *focused)> press;
};

class SetupOkByKeyboard : public SetupWindow, public ::testing::WithParamInterface<OkCase>
{
};

// The typed 5 is still unchecked in the edit when OK comes, so accepting must run the edit's check
// first: one beep, the clamp to one, and the clamped value stored.
TEST_P(SetupOkByKeyboard, ChecksTheFocusedEditBeforeSaving)
{
    showDialog();
    QLineEdit *e = edit("DE90");
    focusEdit(e);
    QTest::keyClicks(e, QStringLiteral("5"));
    GetParam().press(dialog.get(), e);
    // A mnemonic shows the button's press before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 1000));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(services->beeps, 1);
    EXPECT_NEAR(efficiency(1, 4, 2), 1.0, 1e-9); // clamped to the maximum, not 5
    // The stored text is the clamped value with the curve's four decimals.
    EXPECT_EQ(stored(QStringLiteral("EFF"), QStringLiteral("DE90")), QStringLiteral("1.0000"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetupOkByKeyboard,
    ::testing::Values(OkCase{"AltO",
                             [](QWidget *, QLineEdit *e) { QTest::keyClick(e, Qt::Key_O, Qt::AltModifier); }},
                      OkCase{"Return", [](QWidget *, QLineEdit *e) { QTest::keyClick(e, Qt::Key_Return); }}),
    [](const auto &info) { return std::string(info.param.name); });

struct CancelCase
{
    const char *name;
    // Closes the shown dialog in one of three ways: the Cancel button, the Escape key, or close()
    // as from the window's close box.
    std::function<void(TMultip &)> close;
};

class SetupCancel : public SetupWindow, public ::testing::WithParamInterface<CancelCase>
{
};

// Values in force are saved before showing, then changes are made on several tabs; whichever way
// the dialog is closed, every control must show the saved values again.
TEST_P(SetupCancel, ShowsTheValuesInForceAgainAndStoresNothingTyped)
{
    control<QPlainTextEdit>("PrBy")->setPlainText(QStringLiteral("Saved text"));
    // Saved so that the report text in force is known before anything is typed.
    ASSERT_TRUE(dialog->Save_Opt());
    // The logo is set after saving, both in the global and in the edit, so Cancel has to restore
    // it from the global as well.
    CompanyLogoFile = QStringLiteral("/srv/logo.png");
    edit("LogoFileN")->setText(CompanyLogoFile);
    showDialog();

    edit("CfpLbs1")->setText(QStringLiteral("0.900"));
    edit("DE90")->setText(QStringLiteral("0.1"));
    edit("VfdE100")->setText(QStringLiteral("90"));
    control<QRadioButton>("Cur003")->setChecked(true);
    control<QRadioButton>("Kw")->setChecked(true);
    control<QRadioButton>("Cfp03")->setChecked(true);
    edit("CustomTitle1")->setText(QStringLiteral("Typed"));
    control<QCheckBox>("L2")->setChecked(false);
    control<QPlainTextEdit>("PrBy")->setPlainText(QStringLiteral("Typed text"));
    edit("LogoFileN")->setText(QStringLiteral("/srv/other.png"));
    CompanyLogoFile = QStringLiteral("/srv/other.png");

    GetParam().close(*dialog);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(edit("CfpLbs1")->text(), QStringLiteral("0.705"));
    EXPECT_NEAR(GetPrmValue(39), 0.705F, 1e-6F); // the deactivation stored the model's factor
    EXPECT_EQ(edit("DE90")->text(), QStringLiteral("0.7683"));
    EXPECT_EQ(edit("VfdE100")->text(), QStringLiteral("97.0"));
    EXPECT_TRUE(control<QRadioButton>("Cur002")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Hp")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Cfp01")->isChecked());
    EXPECT_EQ(edit("CustomTitle1")->text(), QStringLiteral("Custom 1"));
    EXPECT_TRUE(control<QCheckBox>("L2")->isChecked());
    EXPECT_EQ(control<QPlainTextEdit>("PrBy")->toPlainText(), QStringLiteral("Saved text"));
    EXPECT_EQ(edit("LogoFileN")->text(), QStringLiteral("/srv/logo.png"));
    EXPECT_EQ(CompanyLogoFile, QStringLiteral("/srv/logo.png"));

    // Opening a project saves the controls: nothing cancelled comes along.
    OptionsFromProject = true;
    // With the controls back at their saved values, a save made while the project owns the options
    // brings nothing of the cancelled changes into the globals.
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_EQ(CurrencyMode, 1);
    EXPECT_NEAR(efficiency(1, 4, 2), 0.7683, 1e-6);
    EXPECT_NEAR(ProjectAnalysis->Cfp_Lbs1(), 0.705, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetupCancel,
    ::testing::Values(CancelCase{"CancelButton",
                                 [](TMultip &d) {
                                     QTest::mouseClick(
                                         d.findChild<QPushButton *>(QStringLiteral("Cancel_Button")),
                                         Qt::LeftButton);
                                 }},
                      CancelCase{"Escape", [](TMultip &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      CancelCase{"CloseBox", [](TMultip &d) { d.close(); }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Company logo ----

class SetupLogo : public SetupWindow
{
protected:
    // The logo dialog is created here and published through the global CLG, which is where
    // VIEVLogo finds it.
    void SetUp() override
    {
        SetupWindow::SetUp();
        ASSERT_TRUE(m_pictures.isValid());
        m_logoDialog = std::make_unique<TCLg>(nullptr);
        CLG = m_logoDialog.get();
    }
    // The global is cleared before the dialog is destroyed, so CLG never points at a deleted
    // dialog; the base then stops the setup.
    void TearDown() override
    {
        CLG = nullptr;
        m_logoDialog.reset();
        SetupWindow::TearDown();
    }

    // Writes a 40 by 20 PNG filled with dark blue into the test's own temporary folder and returns
    // its path; a failed save fails the test but still returns the path.
    QString picture(const char *name)
    {
        const QString path = m_pictures.filePath(QLatin1String(name));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Runs action inside the logo dialog's own event loop, once it is shown.
    void whenLogoDialogShows(std::function<void()> action)
    {
        // The action is kept on the test; the filter installed below runs it once, at the logo
        // dialog's first Show.
        m_onShow = std::move(action);
        auto *filter = new ShowFilter(this);
        m_logoDialog->installEventFilter(filter);
    }

    class ShowFilter final : public QObject
    {
    public:
        explicit ShowFilter(SetupLogo *test) : m_test(test) {}
        // Returns false so the Show event still reaches the dialog unchanged.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show) {
                // Removed at the first Show, so a later showing of the same dialog does not run
                // the action again.
                watched->removeEventFilter(this);
                // Queued to the watched dialog, so the action runs after the show has finished,
                // inside the dialog's event loop; the lambda captures the test, not the filter,
                // because the filter is deleted afterwards.
                QMetaObject::invokeMethod(
                    watched, [test = m_test] { test->m_onShow(); }, Qt::QueuedConnection);
                deleteLater();
            }
            return false;
        }

    private:
        SetupLogo *m_test;
    };

    std::unique_ptr<TCLg> m_logoDialog;
    std::function<void()> m_onShow;
    QTemporaryDir m_pictures;
};

TEST_F(SetupLogo, AnAcceptedPictureReachesTheFileNameEdit)
{
    const QString first = picture("first.png");
    const QString second = picture("second.png");
    edit("LogoFileN")->setText(first);
    // Set before opening the logo dialog, to check that the setup's edits are taken over when the
    // setup is left for the logo dialog.
    edit("CfpLbs3")->setText(QStringLiteral("0.600"));
    whenLogoDialogShows([&] {
        EXPECT_EQ(CompanyLogoFile, first); // handed in from the edit
        // Acts as the user picking the second picture: the global points at it, its preview loads
        // and is marked loaded, and SpeedButton1Click accepts.
        CompanyLogoFile = second;
        ASSERT_TRUE(m_logoDialog->loadPreview(second));
        CompanyLogoLoaded = true;
        m_logoDialog->SpeedButton1Click();
    });
    dialog->VIEVLogo();
    // The accepted picture comes back into the setup's file name edit.
    EXPECT_EQ(edit("LogoFileN")->text(), second);
    EXPECT_NEAR(GetPrmValue(41), 0.6F, 1e-6F); // the setup was left for the logo dialog
    ASSERT_TRUE(dialog->Save_Opt());
    // Saving stores the edit's new path under the report section's logo key.
    EXPECT_EQ(stored(QStringLiteral("CUSTOMREP"), QStringLiteral("LOGOFN")), second);
}

TEST_F(SetupLogo, ACancelledPickLeavesTheFileNameEdit)
{
    const QString first = picture("first.png");
    edit("LogoFileN")->setText(first);
    whenLogoDialogShows([&] {
        CompanyLogoFile = QStringLiteral("/elsewhere.png");
        // Inside the dialog the global is changed before SpeedButton2Click cancels, so the test
        // shows that cancelling puts back the name handed in from the edit.
        m_logoDialog->SpeedButton2Click();
    });
    dialog->VIEVLogo();
    EXPECT_EQ(edit("LogoFileN")->text(), first);
    EXPECT_EQ(CompanyLogoFile, first);
}

TEST_F(SetupLogo, ClearEmptiesTheLogo)
{
    edit("LogoFileN")->setText(QStringLiteral("/srv/logo.png"));
    CompanyLogoFile = QStringLiteral("/srv/logo.png");
    // A mouse click on the clear button empties both the edit and the global logo file name.
    QTest::mouseClick(control<QPushButton>("BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(edit("LogoFileN")->text(), QString());
    EXPECT_EQ(CompanyLogoFile, QString());
}

// ---- Update service ----

class SetupUpdateService : public SetupWindow
{
protected:
    // The update window is created here and published through the global UpdateAvailableDialog;
    // TearDown clears the global before destroying it.
    void SetUp() override
    {
        SetupWindow::SetUp();
        m_update = std::make_unique<TUpdateAvailableDialog>(nullptr);
        UpdateAvailableDialog = m_update.get();
    }
    void TearDown() override
    {
        UpdateAvailableDialog = nullptr;
        m_update.reset();
        SetupWindow::TearDown();
    }
    std::unique_ptr<TUpdateAvailableDialog> m_update;
};

// A configured service: an address and a key in the settings (nothing is contacted here).
void configureUpdateService()
{
    // Writes a service address and a key under the AutomaticUpdate\Service section of the
    // settings.
    seed(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("URL"),
         QStringLiteral("https://updates.example.invalid/update.json"));
    seed(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("PUBLICKEY"),
         QStringLiteral("MCowBQYDK2VwAyEAexampleexampleexampleexampleexampleexampleexa="));
}

TEST_F(SetupUpdateService, CheckForUpdatesIsTheServicesNotificationSetting)
{
    configureUpdateService();
    // Loaded after configuring, so the update service is initialised from the seeded settings.
    ASSERT_TRUE(dialog->Load_Opt2());
    ASSERT_TRUE(m_update->AuInitializedState());
    // The service's flag is changed directly, and loading again must show it in the L50 box.
    m_update->SetAUU_CheckForUpdateFlag(true);
    ASSERT_TRUE(dialog->Load_Opt2());
    EXPECT_TRUE(control<QCheckBox>("L50")->isChecked());
    control<QCheckBox>("L50")->setChecked(false);
    // Saving with the box cleared turns the service's notification off.
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_FALSE(m_update->AutoUpdateNotificationEnabled());
    // Written by the service under its own key, also while a project owns the options.
    OptionsFromProject = true;
    control<QCheckBox>("L50")->setChecked(true);
    ASSERT_TRUE(dialog->Save_Opt());
    EXPECT_TRUE(m_update->AutoUpdateNotificationEnabled());
}

// Without a configured service (the program as shipped) the choice is still the one stored: it
// shows after every start, and OK writes what the box shows, also with no update window at all.
TEST_F(SetupUpdateService, CheckForUpdatesShowsTheStoredChoiceWithoutAService)
{
    const QString section = QStringLiteral("AutomaticUpdate\\UpdateNotification");
    const QString key = QStringLiteral("UpdateNotification");
    for (const bool withUpdateWindow : {true, false}) {
        SCOPED_TRACE(withUpdateWindow ? "update window" : "no update window");
        // Each round sets the global itself, so the second round runs with no update window at
        // all.
        UpdateAvailableDialog = withUpdateWindow ? m_update.get() : nullptr;
        // Seeded again each round, because the round before ends with "1" written by the save
        // below.
        seed(section, key, QStringLiteral("1"));
        ASSERT_TRUE(dialog->Load_Opt2()); // as at every start
        // With no service configured, loading does not initialise the update window.
        EXPECT_FALSE(m_update->AuInitializedState());
        EXPECT_TRUE(control<QCheckBox>("L50")->isChecked());
        ASSERT_TRUE(dialog->Save_Opt());
        EXPECT_EQ(stored(section, key), QStringLiteral("1")) << "OK keeps what was shown";

        control<QCheckBox>("L50")->setChecked(false);
        ASSERT_TRUE(dialog->Save_Opt());
        // Clearing the box and saving writes "0" to the same key, and loading again shows the box
        // cleared.
        EXPECT_EQ(stored(section, key), QStringLiteral("0"));
        ASSERT_TRUE(dialog->Load_Opt2());
        EXPECT_FALSE(control<QCheckBox>("L50")->isChecked());
        // Written directly, also while a project owns the options.
        OptionsFromProject = true;
        control<QCheckBox>("L50")->setChecked(true);
        ASSERT_TRUE(dialog->Save_Opt());
        EXPECT_EQ(stored(section, key), QStringLiteral("1"));
        // Reset so the next round starts with the options not owned by a project.
        OptionsFromProject = false;
    }
}

TEST_F(SetupUpdateService, TheProxyLinkOpensTheServicesProxyPage)
{
    configureUpdateService();
    ASSERT_TRUE(dialog->Load_Opt2());
    // Set before opening the page, to check that the box is handed to the update window and that
    // the setup's edits are taken over.
    control<QCheckBox>("L50")->setChecked(true);
    edit("CfpLbs")->setText(QStringLiteral("0.250"));
    bool shown = false;
    struct CloseOnShow final : QObject
    {
        std::function<void()> action;
        // A second one-shot Show filter, kept on the stack: it removes itself and queues its
        // action, but is not deleted.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show) {
                watched->removeEventFilter(this);
                QMetaObject::invokeMethod(watched, action, Qt::QueuedConnection);
            }
            return false;
        }
    } filter;
    // Runs in the update window's loop: it records the showing, checks the handed-in setting,
    // clears the service's flag and closes the window.
    filter.action = [&] {
        shown = true;
        EXPECT_TRUE(m_update->AutoUpdateNotificationEnabled()); // handed over before the page opens
        m_update->SetAUU_CheckForUpdateFlag(false);
        m_update->done(QDialog::Rejected);
    };
    m_update->installEventFilter(&filter);
    QTest::mouseClick(control<QLabel>("Url"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The flag cleared inside the page comes back into the L50 box after the page closes.
    EXPECT_FALSE(control<QCheckBox>("L50")->isChecked()); // taken back afterwards
    EXPECT_NEAR(GetPrmValue(38), 0.25F, 1e-6F);           // the setup was left for the page

    // From the keyboard the link works like a button.
    shown = false;
    control<QCheckBox>("L50")->setChecked(true);
    // Installed again because the filter removed itself at the first showing.
    m_update->installEventFilter(&filter);
    // Keyboard focus needs the shown, active dialog, unlike the mouse click above.
    showDialog();
    control<QLabel>("Url")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control<QLabel>("Url"), Qt::Key_Space);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(control<QCheckBox>("L50")->isChecked()); // taken back afterwards
    EXPECT_NEAR(GetPrmValue(38), 0.25F, 1e-6F);           // the setup was left for the page
}

// ---- Layout ----

TEST_F(SetupWindow, EveryTabFitsItsControlsAtThisScale)
{
    // Set before showing, so the report image already holds its picture when each tab's layout is
    // checked.
    dialog->SetReportLogo(0);
    showDialog();
    const QString shots = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    for (int i = 0; i < tabs()->count(); ++i) {
        tabs()->setCurrentIndex(i);
        // Processed before checking, so the switched page is laid out and painted before
        // measuring.
        QApplication::processEvents();
        const QString page = tabs()->widget(i)->objectName();
        SCOPED_TRACE(page.toStdString());
        testsupport::LayoutCheckOptions options;
        // The curve panels are a grid: the flow labels line up with the edits on purpose.
        options.ignoredNames = {QStringLiteral("imgReptLayt")};
        // Each tab is checked in the whole dialog, so the bar below the tabs is checked on every
        // page too.
        const QStringList problems = testsupport::checkLayout(dialog.get(), options);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        // A grab is saved per page only when the variable names a folder: the page ctsPreferences
        // at scale 1 becomes setup-ctsPreferences-scale1.png.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
            EXPECT_TRUE(
                dialog->grab().save(QStringLiteral("%1/setup-%2-scale%3.png").arg(shots, page, scale)));
        }
    }
    EXPECT_FALSE(control<QLabel>("imgReptLayt")->pixmap().isNull());
    // The device-independent size divides by the pixel ratio, so the picture keeps 155 by 200
    // logical pixels at any scale.
    EXPECT_EQ(control<QLabel>("imgReptLayt")->pixmap().deviceIndependentSize().toSize(), QSize(155, 200));
}

// "&Cancel" in the bar below every tab and the Report Layout tab's "&Clear" (the logo file) keep
// their first letters: Cancel is Alt+C in every dialog of the program, and the tabs' buttons are
// keyed by their first letter like the other tabs' "&Reset". On that one tab Alt+C moves the
// focus between the two (Space then presses the one chosen); Esc still cancels.
const testsupport::MnemonicCheckOptions kSharedC{
    .allowedPairs = {{QStringLiteral("&Cancel"), QStringLiteral("&Clear")}}};

TEST_F(SetupWindow, NoTwoShownControlsShareAMnemonicOnAnyTab)
{
    showDialog();
    for (int i = 0; i < tabs()->count(); ++i) {
        // Hidden tabs are skipped, since their controls cannot be reached by the user.
        if (!tabs()->isTabVisible(i)) {
            continue;
        }
        tabs()->setCurrentIndex(i);
        // Each visible tab is checked on its own with its caption as the label, allowing only the
        // Cancel and Clear pair to share a letter.
        const QStringList problems = testsupport::checkMnemonicKeys(
            dialog.get(), QStringLiteral("tab %1").arg(tabs()->tabText(i)), kSharedC);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}
