// Parameter edits of the editor: the range check on leaving an edit, the enter/exit rows, the
// check of a value typed and not yet left, the key filters, the length of the texts, and storing
// what the user did not change exactly as it was filled in.

#include <ostream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "EditorFixture.h"
#include "FileQ7.h"
#include "KvsEnergyProject.h"
#include "KvsEnergyUiHelper.h"
#include "KvsPrmEdit.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "NumberMarks.h"

namespace {

using testsupport::EditorTest;

class EditorParams : public EditorTest
{
protected:
    // The system page of a single-system project, shown and active.
    void openSystemPage()
    {
        ProjectType = 0;
        showEditor();
        form().UiHelper().ShowMainScreen();
        find<QTabWidget>("PageControl1")->setCurrentWidget(find<QWidget>("Step3"));
        QApplication::processEvents();
    }

    // Types text into an edit as the user does: focus, select all, keys.
    void typeInto(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        e->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
        }
        // One key event per character, with its text: QTest's key tables know ASCII only.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
        }
    }

    // Leaves the edit with Tab.
    void leave(QLineEdit *e) { QTest::keyClick(e, Qt::Key_Tab); }
};

struct ClampCase
{
    const char *name;
    const char *edit;
    bool powerInKw;
    QString typed;
    float expected; // the value the edit shows afterwards
    int beeps;
};

TEST_F(EditorParams, LeavingAnEditClampsToItsLimitsWithABeep)
{
    const ClampCase cases[] = {
        // Parameter 8: 0.1 .. 5000 hp, one decimal.
        {"MotorPowerAboveMaximum", "A108", false, QStringLiteral("6000"), 5000.0F, 1},
        // In kW the maximum is 5000 hp converted (x 0.7457 = 3728.5), the minimum is not converted.
        {"MotorPowerAboveMaximumKw", "A108", true, QStringLiteral("6000"), static_cast<float>(HpToKw(5000.0)),
         1},
        {"MotorPowerInside", "A108", false, QStringLiteral("75.5"), 75.5F, 0},
        // Parameter 1: 1 .. 24 hours per day; empty text reads 0 and goes to the minimum.
        {"EmptyHoursPerDay", "A101", false, QString(), 1.0F, 1},
        {"NegativeHoursPerDay", "A101", false, QStringLiteral("-5"), 1.0F, 1},
        {"HoursPerDayInside", "A101", false, QStringLiteral("12"), 12.0F, 0},
        // A duty-cycle flow percent: 0 .. 100.
        {"FlowAboveHundred", "A126", false, QStringLiteral("150"), 100.0F, 1},
    };
    openSystemPage();
    for (const ClampCase &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectAnalysis->SetPower_Kw_Selected(c.powerInKw);
        QLineEdit *e = edit(c.edit);
        const int n = controlTag(e);
        const int beepsBefore = services().beeps;
        typeInto(e, c.typed);
        leave(e);
        EXPECT_EQ(e->text(), FormatPrmValue(static_cast<uint8_t>(n), 0, c.expected));
        EXPECT_EQ(services().beeps - beepsBefore, c.beeps);
    }
    ProjectAnalysis->SetPower_Kw_Selected(false);
}

TEST_F(EditorParams, MotorPowerShowsItsDecimals)
{
    openSystemPage();
    typeInto(edit("A108"), QStringLiteral("6000"));
    leave(edit("A108"));
    EXPECT_EQ(edit("A108")->text(), QStringLiteral("5,000.0")); // en_US, one decimal
}

// The utility rate (parameter 4, scale 1000: three decimals) keeps its decimals at a whole value:
// typed, and taken from the system, 1 shows as 1.000 in the locale's form.
TEST_F(EditorParams, AUtilityRateOfExactlyOneShowsItsDecimals)
{
    struct Case
    {
        const char *name;
        QLocale locale;
        QString expected;
    };
    const Case cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("1.000")},
        {"German", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("1,000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build(c.locale);
        openSystemPage();
        find<QTabWidget>("PageControl1")->setCurrentWidget(find<QWidget>("Step2"));
        QLineEdit *rate = edit("A104");
        typeInto(rate, QStringLiteral("1"));
        leave(rate);
        EXPECT_EQ(rate->text(), c.expected) << "typed";
        ProjectAnalysis->GetSystemAnalysis(1)->SetUtility_Rate(1.0F);
        rate->setText(QStringLiteral("2"));
        form().Transfer_Record_To_System(1); // the system into the parameters
        form().Set_Fields(2);                // and the parameters into the edits
        EXPECT_EQ(rate->text(), c.expected) << "from the system";
        form().hide();
    }
}

TEST_F(EditorParams, RebatePerPowerUnitIsAtMost250AndTheUnitSwitchClampsAtOnce)
{
    buildWithFeatures(allEnabledBut({}));
    openSystemPage();
    auto *unit = find<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit");
    ASSERT_EQ(unit->count(), 2);
    ASSERT_EQ(ComboSelectedObject(unit, -1), 0);
    QLineEdit *rebate = edit("A192");
    typeInto(rebate, QStringLiteral("300"));
    leave(rebate);
    EXPECT_EQ(TextToSingle(rebate->text(), 0, 0), 250.0F);
    EXPECT_EQ(services().beeps, 1);
    // Per system: the limit is the parameter's own; 250 stays and 300 may be typed.
    unit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(unit, Qt::Key_Down);
    ASSERT_EQ(ComboSelectedObject(unit, -1), 1);
    EXPECT_EQ(TextToSingle(rebate->text(), 0, 0), 250.0F);
    typeInto(rebate, QStringLiteral("300"));
    leave(rebate);
    EXPECT_EQ(TextToSingle(rebate->text(), 0, 0), 300.0F);
    EXPECT_EQ(services().beeps, 1);
    // Back to per power unit: clamped at once, with a beep.
    unit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(unit, Qt::Key_Up);
    EXPECT_EQ(TextToSingle(rebate->text(), 0, 0), 250.0F);
    EXPECT_EQ(services().beeps, 2);
}

TEST_F(EditorParams, KeyFiltersDropWhatAnEditMustNotHold)
{
    openSystemPage();
    form().UiHelper().ShowMainScreen();
    struct Case
    {
        const char *edit;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {"SystemIndentification", QStringLiteral("AHU=[1]"), QStringLiteral("AHU1")},
        {"A101", QStringLiteral("1a2b"), QStringLiteral("12")},
        {"A112", QStringLiteral("-3,000.5x"), QStringLiteral("-3,000.5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        QLineEdit *e = edit(c.edit);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), c.expected);
    }
    // The minus is accepted and the negative value then goes to the minimum.
    leave(edit("A112"));
    EXPECT_EQ(TextToSingle(edit("A112")->text(), 0, -1), GetPrmMinimum(12));
}

TEST_F(EditorParams, ProjectNameAndZipFilters)
{
    showEditor();
    form().UiHelper().ShowMainScreen();
    QLineEdit *name = edit("ProjectName");
    QTest::keyClicks(name, QStringLiteral("Plant=3[a]"));
    EXPECT_EQ(name->text(), QStringLiteral("Plant3a"));
    QLineEdit *zip = edit("ZipFor");
    zip->setFocus();
    QTest::keyClicks(zip, QStringLiteral("12ab34"));
    EXPECT_EQ(zip->text(), QStringLiteral("1234"));
}

TEST_F(EditorParams, WithoutCityStateTheZipEditTakesTheWholeCityLine)
{
    buildWithFeatures(allEnabledBut({38}));
    showEditor();
    form().UiHelper().ShowMainScreen();
    EXPECT_TRUE(edit("CityFor")->isHidden());
    EXPECT_TRUE(edit("StateFor")->isHidden());
    EXPECT_EQ(find<QLabel>("lblStp1_CityStatZip")->text(), QStringLiteral("City / State / Zip:"));
    QLineEdit *zip = edit("ZipFor");
    zip->setFocus();
    QTest::keyClicks(zip, QStringLiteral("Springfield, IL 62701=["));
    EXPECT_EQ(zip->text(), QStringLiteral("Springfield, IL 62701"));
}

// ---- Texts that go into the project file ----

struct TextLimitCase
{
    std::string name;
    std::string edit;           // the edit's, or its combo's, object name
    int step;                   // 1..3
    QChar fill;                 // a character the edit takes
    bool wholeCityLine = false; // feature 38 off: the zip edit holds the whole city line
};

void PrintTo(const TextLimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorTextLimit : public EditorParams, public ::testing::WithParamInterface<TextLimitCase>
{
protected:
    void paste(QLineEdit *e, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    }
};

// The project file keeps kMaximumTextLength characters of a text: an edit takes that many and
// refuses, with a beep, the key or the paste that would make its text longer. A paste is refused
// whole: a part of it is not what the user copied.
TEST_P(EditorTextLimit, TakesNoMoreThanTheProjectFileKeeps)
{
    const TextLimitCase &c = GetParam();
    buildWithFeatures(c.wholeCityLine ? allEnabledBut({38}) : allEnabledBut({}));
    showEditor();
    form().UiHelper().ShowMainScreen();
    find<QTabWidget>("PageControl1")->setCurrentIndex(c.step - 1);
    QApplication::processEvents();
    auto *control = form().findChild<QWidget *>(QString::fromStdString(c.edit));
    ASSERT_NE(control, nullptr);
    auto *combo = qobject_cast<QComboBox *>(control);
    QLineEdit *e = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit *>(control);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isVisible());
    e->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QString full(fileq7::kMaximumTextLength, c.fill);

    e->selectAll();
    paste(e, full);
    EXPECT_EQ(e->text(), full);
    EXPECT_EQ(services().beeps, 0);

    e->end(false);
    QTest::keyClick(e, c.fill.toLatin1());
    EXPECT_EQ(e->text(), full) << "a key typed into the full edit";
    EXPECT_EQ(services().beeps, 1);

    e->selectAll();
    paste(e, QString(1100, c.fill));
    EXPECT_EQ(e->text(), full) << "1,100 characters pasted over the whole text";
    EXPECT_EQ(services().beeps, 2);

    // One character short of the limit, two pasted: the paste is refused, not cut to fit.
    e->end(false);
    QTest::keyClick(e, Qt::Key_Backspace);
    paste(e, QString(2, c.fill));
    EXPECT_EQ(e->text(), full.chopped(1));
    EXPECT_EQ(services().beeps, 3);
}

std::vector<TextLimitCase> textLimitCases()
{
    std::vector<TextLimitCase> cases;
    for (const char *name : {"ProjectName", "ContactFor", "TitleFor", "CompanyFor", "AddressFor", "CityFor",
                             "StateFor", "CountryFor", "AreaCodeFor", "TelFor", "FaxFor", "EmailFor"}) {
        cases.push_back({name, name, 1, u'W'});
    }
    cases.push_back({"ZipFor", "ZipFor", 1, u'7'});
    cases.push_back({"ZipForWholeCityLine", "ZipFor", 1, u'W', true});
    cases.push_back({"UtilityName", "UtilityName", 2, u'W'});
    cases.push_back({"SystemIndentification", "SystemIndentification", 3, u'W'});
    cases.push_back({"CatNumber", "CatNumber", 3, u'W'});
    for (int i = 1; i <= 10; ++i) {
        const std::string label = "ccbStp3_EditSyst_FlowPercLabl" + std::to_string(i);
        cases.push_back({label, label, 3, u'W'});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ProjectFileTexts, EditorTextLimit, ::testing::ValuesIn(textLimitCases()),
                         [](const auto &info) { return info.param.name; });

TEST_F(EditorParams, PassingThroughEditsChangesNothing)
{
    openSystemPage();
    // Tabbing through the price, rebate, motor price and current edits without typing.
    for (const char *name : {"A112", "A192", "A195", "A109", "A108", "A110"}) {
        SCOPED_TRACE(name);
        EditAutoSearchChanged = false;
        QLineEdit *e = edit(name);
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        leave(e);
        EXPECT_FALSE(EditAutoSearchChanged);
        EditAutoSearchChanged = true;
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        leave(e);
        EXPECT_TRUE(EditAutoSearchChanged);
    }
}

TEST_F(EditorParams, ChangedEditsSetOrClearTheCatalogChangeFlag)
{
    struct Case
    {
        const char *edit;
        QString typed;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"A108", QStringLiteral("30"), true, false}, // motor power clears it
        {"A109", QStringLiteral("41"), true, false}, // full-load current clears it
        {"A110", QStringLiteral("93.5"), false, true}, {"A112", QStringLiteral("4500"), false, true},
        {"A195", QStringLiteral("900"), false, true},
    };
    openSystemPage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        EditAutoSearchChanged = c.before;
        typeInto(edit(c.edit), c.typed);
        leave(edit(c.edit));
        EXPECT_EQ(EditAutoSearchChanged, c.after);
    }
    EXPECT_EQ(MotorPowerOnEnter, 30.0F); // the FLA row takes the motor power edit's value
}

TEST_F(EditorParams, AValueTypedAndNotLeftIsCheckedBeforeAShortcutActs)
{
    openSystemPage();
    QLineEdit *power = edit("A108");
    typeInto(power, QStringLiteral("6000"));
    // Alt+C presses Continue without moving the focus.
    auto *next = find<QPushButton>("Continue");
    ASSERT_EQ(next->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    next->click();
    EXPECT_EQ(TextToSingle(power->text(), 0, 0), 5000.0F);
    EXPECT_EQ(services().beeps, 1);
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentIndex(), 3);
}

TEST_F(EditorParams, StoringKeepsWhatTheUserDidNotTouchAndChecksWhatTheyTyped)
{
    openSystemPage();
    // A motor power filled in exactly (a kW value converted from hp) shows rounded to one decimal.
    const float exact = static_cast<float>(HpToKw(10.0)); // 7.457 kW
    SetPrmValue(8, false, exact);
    form().Set_Fields(2);
    EXPECT_EQ(edit("A108")->text(), QStringLiteral("7.5"));
    form().Set_Fields(1);
    EXPECT_EQ(GetPrmValue(8), exact);
    EXPECT_EQ(services().beeps, 0);
    // Typed and not left: the stored value is checked against the limits, with a beep.
    typeInto(edit("A108"), QStringLiteral("9000"));
    form().Set_Fields(1);
    EXPECT_EQ(GetPrmValue(8), 5000.0F);
    EXPECT_EQ(services().beeps, 1);
}

TEST_F(EditorParams, TextThatReadsAsNoNumberIsRefusedAndTheLastValueShown)
{
    // Each locale's thousand separator where it groups no three digits, or two decimal signs:
    // read without it the text would give ten times the value typed.
    struct Case
    {
        const char *name;
        QLocale locale;
        QString valid;
        QString refused;
    };
    const Case cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("75.5"),
         QStringLiteral("12,5")},
        {"German", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("75,5"),
         QStringLiteral("12.5")},
        {"French", QLocale(QLocale::French, QLocale::France), QStringLiteral("75,5"),
         QStringLiteral("1,2,5")},
        {"SwissGerman", QLocale(QLocale::German, QLocale::Switzerland), QStringLiteral("75.5"),
         QStringLiteral("12\u20195")},
        {"EnglishLoneMinus", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("75.5"),
         QStringLiteral("-")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build(c.locale);
        openSystemPage();
        QLineEdit *power = edit("A108"); // parameter 8: 0.1 .. 5000 hp, one decimal
        typeInto(power, c.valid);
        leave(power);
        const QString shown = power->text();
        EXPECT_EQ(TextToSingle(shown, 0, 0), 75.5F);
        const int beepsBefore = services().beeps;
        typeInto(power, c.refused);
        EXPECT_EQ(power->text(), c.refused);
        leave(power);
        EXPECT_EQ(power->text(), shown);
        EXPECT_EQ(services().beeps - beepsBefore, 1);
        form().hide();
    }
}

TEST_F(EditorParams, NumberEditsWorkInEveryLocale)
{
    struct Case
    {
        const char *name;
        QLocale locale;
        QString typed;
        float expected;
    };
    const Case cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("1,234.5"), 1234.5F},
        {"German", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("1.234,5"), 1234.5F},
        {"French", QLocale(QLocale::French, QLocale::France), QStringLiteral("1\u202F234,5"), 1234.5F},
        {"SwissGerman", QLocale(QLocale::German, QLocale::Switzerland), QStringLiteral("1\u2019234.5"),
         1234.5F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build(c.locale);
        openSystemPage();
        QLineEdit *power = edit("A108");
        typeInto(power, c.typed);
        EXPECT_EQ(power->text(), c.typed);
        leave(power);
        EXPECT_EQ(TextToSingle(power->text(), 0, 0), c.expected) << power->text().toStdString();
        EXPECT_EQ(services().beeps, 0);
        form().hide();
    }
}

// Every mark typed into the editor's number edits, in locales whose marks differ: the edit keeps
// the number typed or the value it had, never the number that dropping the mark would leave.
class EditorNumberMarks : public EditorParams, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(EditorNumberMarks, ANumberTypedWithAnyMarkIsTheNumberOrTheOldValue)
{
    build(uitest::markLocale(GetParam()));
    openSystemPage();
    const uitest::NumberWindow window{
        .enter =
            [this](const uitest::NumberField &f) {
                QLineEdit *e = edit(f.edit);
                e->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                e->selectAll();
                return e;
            },
        .leave = [this](QLineEdit *e) { leave(e); },
        .taken =
            [this](const uitest::NumberField &f) {
                form().Set_Fields(1);
                return static_cast<double>(GetPrmValue(static_cast<uint8_t>(f.id)));
            },
        .beeps = [this] { return services().beeps; },
    };
    // Without its mark each typed number reads ten times larger: 125 hp, 125 % (above 100).
    const std::vector<uitest::NumberField> fields = {
        // Motor power, parameter 8: 0.1 .. 5000 hp, one decimal.
        {"A108", 8, "20", 20.0, "12", "5", 12.5, 1234.5},
        // Duty cycle time of row 1, parameter 16: 0 .. 100 %, no decimals (12.5 shows as 13).
        {"A116", 16, "7", 7.0, "12", "5", 13.0, std::nullopt},
        // Drive price, parameter 12: no decimals (1234.5 rounds half away from zero to 1235), and
        // "-" is allowed.
        {"A112", 12, "900", 900.0, "12", "5", 13.0, 1235.0},
    };
    uitest::typeNumbersWithEveryMark(GetParam(), window, fields);
}

INSTANTIATE_TEST_SUITE_P(Locales, EditorNumberMarks, ::testing::ValuesIn(uitest::markLocaleNames()),
                         [](const auto &info) { return uitest::markLocaleTestName(info.param); });

} // namespace
