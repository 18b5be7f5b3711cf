/*
 * Checks the parameter store in Default.h against two fake windows, the system editor and the
 * program setup, whose edits the store finds by name. Each ParameterStore test starts with
 * InitializeParameters under an English number locale. It ends by unbinding every edit and
 * restoring the earlier locale, because the store and its Prm records outlive each test and would
 * otherwise point into destroyed fake edits. Parameterized suites check the definition table, the
 * ten-member families, value writes and edit reads. The MissingEdit and BadDefinition suites
 * expect exactly one halt from a FakeMessageService, which fails a test on any message it was not
 * told to expect.
 */
#include <array>
#include <cmath>
#include <ostream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QLocale>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "Default.h"
#include "FakeMessageService.h"
#include "KvsShared.h"

namespace {

using testsupport::PrintTo;

// An edit of a fake window: remembers its text, tag, label look and position.
class FakeEdit final : public IKvsPrmEdit
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }
    // Reports whether the label look could be applied; tests set labelLookAvailable to false to
    // take the failing branch of PrmEditAsLabel.
    bool showAsLabel() override { return labelLookAvailable; }
    // Adds to the total rather than overwriting it, so a test sees the whole distance of every
    // move made on this edit.
    void moveDown(int pixels) override { movedDownPixels += pixels; }

    bool labelLookAvailable = true;
    int movedDownPixels = 0;

private:
    // The store never produces this text, so a test can tell whether any write reached the edit.
    QString m_text = QStringLiteral("untouched");
    int m_tag = 0;
};

// A window with edits of the given names, minus one left out to make the binding fail.
class FakeWindow final : public IKvsPrmEditOwner
{
public:
    // Builds one edit per name except leftOut; the default null string equals none of the
    // generated names, so by default every edit exists.
    FakeWindow(const QStringList &names, const QString &leftOut = QString())
    {
        for (const QString &name : names) {
            if (name != leftOut) {
                m_edits.emplace(name, std::make_unique<FakeEdit>());
            }
        }
    }
    // Records each name asked for, found or not, before answering; a null return is how a missing
    // edit reaches InitializeParameters.
    IKvsPrmEdit *findEdit(const QString &name) override
    {
        lookedUp.push_back(name);
        const auto it = m_edits.find(name);
        return it == m_edits.end() ? nullptr : it->second.get();
    }
    // Same lookup as findEdit but unrecorded, so inspecting edits from a test leaves lookedUp
    // exactly as the store left it.
    FakeEdit *edit(const QString &name)
    {
        const auto it = m_edits.find(name);
        return it == m_edits.end() ? nullptr : it->second.get();
    }

    std::vector<QString> lookedUp;

private:
    // Each edit sits behind a unique_ptr, so the addresses handed to the store stay fixed for the
    // window's lifetime.
    std::map<QString, std::unique_ptr<FakeEdit>> m_edits;
};

bool isSetupParameter(int n)
{
    return n == 11 || (n >= 38 && n <= 91);
}

// The edit each parameter is shown by: "A1" and the two-digit number on the system editor; on
// the program setup the drive efficiency, the four CO2 factors and the five curves, whose
// parameters run from 100 % flow down to 10 %.
QString expectedEditName(int n)
{
    // Editor names pad the number to two digits: 5 gives "A105", 97 gives "A197".
    if (!isSetupParameter(n)) {
        return QStringLiteral("A1%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    if (n == 11) {
        return QStringLiteral("VfdE100");
    }
    // 38..41 map by offset to the four CO2 factor edits, 38 to "CfpLbs" and 41 to "CfpLbs3".
    if (n <= 41) {
        const QStringList co2{QStringLiteral("CfpLbs"), QStringLiteral("CfpLbs1"), QStringLiteral("CfpLbs2"),
                              QStringLiteral("CfpLbs3")};
        return co2.at(n - 38);
    }
    const QStringList curves{QStringLiteral("DE"), QStringLiteral("IvE"), QStringLiteral("VaE"),
                             QStringLiteral("C1E"), QStringLiteral("C2E")};
    // Each curve owns ten consecutive numbers from 42: n = 43 gives family 0, point 1, so "DE90";
    // n = 91 gives family 4, point 9, so "C2E10".
    const int family = (n - 42) / 10;
    const int point = (n - 42) % 10;
    return curves.at(family) + QString::number(100 - 10 * point);
}

// Collects one window's names in ascending parameter order, so the two windows together hold
// exactly one edit per parameter.
QStringList editNames(bool programSetup)
{
    QStringList names;
    for (int n = 1; n <= 97; ++n) {
        if (isSetupParameter(n) == programSetup) {
            names.append(expectedEditName(n));
        }
    }
    return names;
}

// Fixed locales keep expected texts such as "3,000" or "0,100" independent of the machine's
// settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

class ParameterStore : public ::testing::Test
{
protected:
    // The locale must be set before InitializeParameters because default texts are formatted when
    // parameters are created; ASSERT_TRUE ends the test early if any binding fails.
    void SetUp() override
    {
        m_previousLocale = NumberLocale();
        SetNumberLocale(kEnglish);
        ASSERT_TRUE(InitializeParameters(editor, setup));
    }
    // Runs before the fixture's windows are destroyed, so unbinding here keeps the store from
    // carrying pointers to freed edits into the next test; the locale saved in SetUp is then put
    // back.
    void TearDown() override
    {
        UnbindPrmEdits();
        SetNumberLocale(m_previousLocale);
    }

    // Returns the fake edit the store should have bound for n, looking in whichever window
    // isSetupParameter assigns it to.
    FakeEdit &editOf(int n)
    {
        FakeEdit *edit = (isSetupParameter(n) ? setup : editor).edit(expectedEditName(n));
        EXPECT_NE(edit, nullptr) << n;
        return *edit;
    }

    // Declared before the windows, so it is constructed first and destroyed last and is registered
    // throughout SetUp and TearDown.
    FakeMessageService messages; // any message fails the test
    FakeWindow editor{editNames(false)};
    FakeWindow setup{editNames(true)};

private:
    // Locale in effect before SetUp, restored by TearDown.
    QLocale m_previousLocale;
};

TEST_F(ParameterStore, BindsEveryParameterToItsOwnEditByName)
{
    // 42 parameters live on the system editor (1-10, 12-37, 92-97), 55 on the program setup
    // (11, 38-41 and the five curves of ten); each name is looked up once.
    EXPECT_EQ(editor.lookedUp.size(), 42U);
    EXPECT_EQ(setup.lookedUp.size(), 55U);
    // Collects the bound pointers; 97 distinct entries prove that no two parameters share an edit.
    std::set<IKvsPrmEdit *> distinct;
    for (int n = 1; n <= 97; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PrmEdit(static_cast<uint8_t>(n)), &editOf(n)) << expectedEditName(n).toStdString();
        distinct.insert(PrmEdit(static_cast<uint8_t>(n)));
    }
    EXPECT_EQ(distinct.size(), 97U);
}

TEST_F(ParameterStore, FillsEveryRecordForTheEditHandlers)
{
    // The editor tags every edit whose record carries menu "A1" with the record's number.
    for (int n = 1; n <= 97; ++n) {
        SCOPED_TRACE(n);
        // Prm is zero-based, so parameter n sits at index n - 1.
        const PRM_REC &rec = Prm[static_cast<size_t>(n) - 1];
        EXPECT_EQ(rec.Num, n);
        EXPECT_EQ(rec.PrmNum, n);
        EXPECT_EQ(rec.Menu, QChar(u'A'));
        EXPECT_EQ(rec.Menu_Sub, QChar(u'1'));
        EXPECT_EQ(rec.Edit_Type, TVarq7EditType::vetEdit);
        EXPECT_EQ(rec.Help_Type, 1);
        EXPECT_TRUE(rec.Ext.isEmpty());
        // Default_Value equal to Value_Index shows that each record starts at its default.
        EXPECT_FLOAT_EQ(rec.Default_Value, rec.Value_Index);
    }
}

TEST_F(ParameterStore, CreatesInTheOrderOfTheEditorAndSetupPages)
{
    // The editor's parameters are created 1-6, 13, 8-10, 12, 7, 14, 15, the duty cycle, 36, 37,
    // then 92-97, so a missing edit is reported for the first of them in this order.
    const std::vector<QString> firstLookups(editor.lookedUp.begin(), editor.lookedUp.begin() + 14);
    const std::vector<QString> expected{"A101", "A102", "A103", "A104", "A105", "A106", "A113",
                                        "A108", "A109", "A110", "A112", "A107", "A114", "A115"};
    EXPECT_EQ(firstLookups, expected);
    // The setup side starts with parameter 11 and ends with 91, the last point of the last curve.
    EXPECT_EQ(setup.lookedUp.front(), QStringLiteral("VfdE100"));
    EXPECT_EQ(setup.lookedUp.back(), QStringLiteral("C2E10"));
}

// One row of the definition table; the truncated limits are the integer parts of minimum and
// maximum, so 0.2 becomes 0.
struct DefinitionCase
{
    int n;
    float minimum;
    float maximum;
    int minimumTruncated;
    int maximumTruncated;
    int decimals;
    const char *defaultText; // English locale
    float defaultValue;
    const char *title;
};

// Lets gtest name a failing case by its parameter number instead of dumping the struct's bytes.
void PrintTo(const DefinitionCase &c, std::ostream *os)
{
    *os << "parameter " << c.n;
}

// Each case runs on a freshly initialized store, since SetUp and TearDown come from
// ParameterStore.
class ParameterDefinition : public ParameterStore, public ::testing::WithParamInterface<DefinitionCase>
{
};

TEST_P(ParameterDefinition, HasItsLimitsDecimalsDefaultAndTitle)
{
    const DefinitionCase &c = GetParam();
    // Parameter numbers are passed as uint8_t; every table number from 1 to 97 fits.
    const auto n = static_cast<uint8_t>(c.n);
    SCOPED_TRACE(c.n);
    EXPECT_FLOAT_EQ(GetPrmMinimum(n), c.minimum);
    EXPECT_FLOAT_EQ(GetPrmMaximum(n), c.maximum);
    EXPECT_EQ(GetPrmMinimumTruncated(n), c.minimumTruncated);
    EXPECT_EQ(GetPrmMaximumTruncated(n), c.maximumTruncated);
    EXPECT_EQ(GetPrmDecimals(n), c.decimals);
    EXPECT_EQ(GetPrmDefaultText(n), QString::fromLatin1(c.defaultText));
    EXPECT_FLOAT_EQ(GetPrmDefaultValue(n), c.defaultValue);
    EXPECT_FLOAT_EQ(GetPrmValue(n), c.defaultValue); // a new parameter holds its default
    EXPECT_EQ(GetPrmTitle(n), QString::fromLatin1(c.title));
    // Creating a parameter binds its edit but does not write it.
    EXPECT_EQ(editOf(c.n).text(), QStringLiteral("untouched"));
}

// Limits, defaults and scales from the parameter definitions; decimals from the scale (<= 1: 0,
// <= 10: 1, <= 100: 2, <= 1000: 3, above: 4); texts in the English locale.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterDefinition,
    ::testing::Values(
        DefinitionCase{1, 1, 24, 1, 24, 0, "24", 24, ""}, DefinitionCase{2, 1, 7, 1, 7, 0, "7", 7, ""},
        DefinitionCase{3, 1, 52, 1, 52, 0, "52", 52, ""},
        DefinitionCase{4, 0, 10, 0, 10, 3, "0.100", 0.1F, "Cost per kWh"}, // scale 1000
        DefinitionCase{5, 0, 10, 0, 10, 3, "0.100", 0.1F, ""},
        DefinitionCase{6, 0, 100, 0, 100, 2, "0.00", 0, ""}, // scale 100
        DefinitionCase{7, 0, 99999, 0, 99999, 1, "0.0", 0, "Utility Rebate"},
        // The minimum 0.2 truncates toward zero.
        DefinitionCase{8, 0.2F, 5000, 0, 5000, 1, "20.0", 20, ""},
        DefinitionCase{9, 0, 2000, 0, 2000, 1, "4.0", 4, ""},
        DefinitionCase{10, 50, 100, 50, 100, 1, "95.0", 95, "Efficiency"},
        DefinitionCase{11, 50, 100, 50, 100, 1, "97.0", 97, ""},
        DefinitionCase{12, 0, 1000000, 0, 1000000, 0, "3,000", 3000, "Drive Cost"},
        DefinitionCase{13, 0, 100, 0, 100, 2, "0.00", 0, "Utility Rebate"},
        DefinitionCase{14, 0, 1000000, 0, 1000000, 0, "0", 0, ""},
        DefinitionCase{15, 1, 100, 1, 100, 0, "1", 1, ""}, DefinitionCase{16, 0, 100, 0, 100, 0, "1", 1, ""},
        // Duty points take the first profile's values and the limits of 16 and 26.
        DefinitionCase{20, 0, 100, 0, 100, 0, "24", 24, ""},
        DefinitionCase{25, 0, 100, 0, 100, 0, "0", 0, ""},
        DefinitionCase{26, 0, 100, 0, 100, 0, "100", 100, ""},
        DefinitionCase{27, 0, 100, 0, 100, 0, "90", 90, ""},
        DefinitionCase{35, 0, 100, 0, 100, 0, "10", 10, ""},
        DefinitionCase{36, 0, 1000, 0, 1000, 1, "10.0", 10, ""}, // scale 10
        DefinitionCase{37, 0, 8760, 0, 8760, 0, "8,760", 8760, ""},
        DefinitionCase{38, 0, 2, 0, 2, 3, "1.000", 1, ""},
        DefinitionCase{39, 0, 2, 0, 2, 3, "0.705", 0.705F, ""},
        DefinitionCase{40, 0, 2, 0, 2, 3, "0.419", 0.419F, ""},
        DefinitionCase{41, 0, 2, 0, 2, 3, "0.550", 0.55F, ""},
        DefinitionCase{42, 0, 1, 0, 1, 4, "1.0000", 1, ""}, // scale 10000
        // Curve members keep their own default but take 0..1 and scale 10000 from
        // the family's first row, whose own rows hold zero limits.
        DefinitionCase{43, 0, 1, 0, 1, 4, "0.7683", 0.7683F, ""},
        DefinitionCase{51, 0, 1, 0, 1, 4, "0.0033", 0.0033F, ""},
        DefinitionCase{59, 0, 1, 0, 1, 4, "0.0910", 0.091F, ""},
        DefinitionCase{91, 0, 1, 0, 1, 4, "1.0000", 1, ""},
        DefinitionCase{92, 0, 99999, 0, 99999, 1, "0.0", 0, "Utility Incentive"},
        // The drive-motor efficiency keeps its table limits 0..1 (percent values
        // cannot be entered; the input is switched off).
        DefinitionCase{93, 0, 1, 0, 1, 1, "0.0", 0, "New Motor Eff."},
        DefinitionCase{94, 0, 10, 0, 10, 0, "0", 0, ""},
        DefinitionCase{95, 0, 1000000, 0, 1000000, 0, "0", 0, "Rewind Cost"},
        DefinitionCase{96, 0, 3600, 0, 3600, 0, "0", 0, ""}, DefinitionCase{97, 0, 5, 0, 5, 0, "0", 0, ""}),
    [](const auto &info) { return "Parameter" + std::to_string(info.param.n); });

// first is the number of point 1; the family runs from first to first + 9, and maximum and
// decimals are shared by every member.
struct FamilyCase
{
    const char *name;
    int first;
    float maximum;
    int decimals;
    std::array<const char *, 10> defaultTexts; // English locale, point 1 (100 % flow) first
};

class ParameterFamily : public ParameterStore, public ::testing::WithParamInterface<FamilyCase>
{
};

// Every member of a family of ten holds its own default and the minimum 0, maximum and scale of
// the family's first row.
TEST_P(ParameterFamily, MembersShareTheFirstRowsLimits)
{
    const FamilyCase &c = GetParam();
    for (int i = 0; i < 10; ++i) {
        const auto n = static_cast<uint8_t>(c.first + i);
        SCOPED_TRACE(static_cast<int>(n));
        EXPECT_FLOAT_EQ(GetPrmMinimum(n), 0.0F);
        EXPECT_FLOAT_EQ(GetPrmMaximum(n), c.maximum);
        EXPECT_EQ(GetPrmDecimals(n), c.decimals);
        // defaultTexts[i] belongs to parameter first + i; with 4 decimals the tolerance below is
        // 0.00005, so a value printed as "0.7683" must lie within half a unit of its last digit.
        const QString text = QString::fromLatin1(c.defaultTexts[static_cast<size_t>(i)]);
        EXPECT_EQ(GetPrmDefaultText(n), text);
        // The text's own number, to the half of its last decimal.
        EXPECT_NEAR(GetPrmValue(n), text.toDouble(), 0.5 * std::pow(10.0, -c.decimals));
    }
}

// Time shares of the first duty-cycle profile (summing to 100), flows 100 % down to 10 %, and the
// efficiency curves at 100, 90 .. 10 % flow with 4 decimals (scale 10000).
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterFamily,
    ::testing::Values(
        FamilyCase{"TimeShares", 16, 100, 0, {"1", "2", "9", "17", "24", "17", "13", "11", "6", "0"}},
        FamilyCase{"Flows", 26, 100, 0, {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10"}},
        FamilyCase{"OutletDamper",
                   42,
                   1,
                   4,
                   {"1.0000", "0.7683", "0.5725", "0.4098", "0.2789", "0.1767", "0.1012", "0.0490", "0.0179",
                    "0.0033"}},
        FamilyCase{"InletVane",
                   52,
                   1,
                   4,
                   {"1.0000", "0.8100", "0.6400", "0.4900", "0.3600", "0.2500", "0.1600", "0.0910", "0.0400",
                    "0.0100"}},
        FamilyCase{"ThrottlingValve",
                   62,
                   1,
                   4,
                   {"1.0000", "0.7683", "0.5725", "0.4098", "0.2789", "0.1767", "0.1012", "0.0490", "0.0179",
                    "0.0033"}},
        FamilyCase{"CustomMethod1",
                   72,
                   1,
                   4,
                   {"1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000",
                    "1.0000"}},
        FamilyCase{"CustomMethod2",
                   82,
                   1,
                   4,
                   {"1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "1.0000",
                    "1.0000"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Rebuilds the store under the German locale to show that default texts keep the locale they were
// formatted in, while FormatPrmValue with kNumberInvariant writes no grouping and a decimal point.
TEST_F(ParameterStore, FormatsDefaultTextsInTheLocaleOfCreation)
{
    // Unbinds first so creation starts from the same unbound state that TearDown leaves; TearDown
    // later restores the saved locale.
    UnbindPrmEdits();
    SetNumberLocale(kGerman);
    ASSERT_TRUE(InitializeParameters(editor, setup));
    // German groups with "." and writes decimals after ",".
    EXPECT_EQ(GetPrmDefaultText(37), QStringLiteral("8.760"));
    EXPECT_EQ(GetPrmDefaultText(4), QStringLiteral("0,100"));
    EXPECT_EQ(GetPrmDefaultText(43), QStringLiteral("0,7683"));
    // Only the text depends on the locale; the stored value is still 8760.
    EXPECT_FLOAT_EQ(GetPrmDefaultValue(37), 8760.0F);
    // The invariant form ignores the locale.
    EXPECT_EQ(FormatPrmValue(37, kNumberInvariant, 8760.0F), QStringLiteral("8760"));
    EXPECT_EQ(FormatPrmValue(4, kNumberInvariant, 0.1F), QStringLiteral("0.100"));
}

// refresh decides whether SetPrmValue rewrites the bound edit; editText is what the edit must show
// afterwards, "untouched" when it was left alone.
struct SetValueCase
{
    const char *name;
    int n;
    float value;
    bool refresh;
    const char *editText;
};

class SetValue : public ParameterStore, public ::testing::WithParamInterface<SetValueCase>
{
};

TEST_P(SetValue, StoresTheValueAndRewritesTheEditOnlyWhenAsked)
{
    const SetValueCase &c = GetParam();
    // The value is stored whatever refresh says; only the edit's text depends on it.
    SetPrmValue(static_cast<uint8_t>(c.n), c.refresh, c.value);
    EXPECT_FLOAT_EQ(GetPrmValue(static_cast<uint8_t>(c.n)), c.value) << c.name;
    EXPECT_EQ(editOf(c.n).text(), QString::fromLatin1(c.editText)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SetValue,
                         ::testing::Values(SetValueCase{"RateThreeDecimals", 4, 0.25F, true, "0.250"},
                                           SetValueCase{"HoursGrouped", 37, 1234.0F, true, "1,234"},
                                           SetValueCase{"CurveFourDecimals", 42, 0.5F, true, "0.5000"},
                                           // 12.25 with scale 10 rounds half away from zero to one decimal
                                           SetValueCase{"MotorOneDecimal", 8, 12.25F, true, "12.3"},
                                           SetValueCase{"WithoutRefresh", 4, 0.25F, false, "untouched"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ParameterStore, ValueTextAndRefreshShowTheCurrentValue)
{
    // Writing without refresh leaves the edit alone; GetPrmValueText then formats 4500 with
    // parameter 12's zero decimals and grouping.
    SetPrmValue(12, false, 4500.0F);
    EXPECT_EQ(GetPrmValueText(12), QStringLiteral("4,500"));
    // RefreshPrmEdit is the separate step that puts that text into the edit.
    RefreshPrmEdit(12);
    EXPECT_EQ(editOf(12).text(), QStringLiteral("4,500"));
    // Writes the text formatted at creation, "3,000", over the shown value.
    ShowPrmDefaultText(12);
    EXPECT_EQ(editOf(12).text(), QStringLiteral("3,000"));
    EXPECT_FLOAT_EQ(GetPrmValue(12), 4500.0F); // showing the default does not change the value
}

// Expected results of reading one edit text: the single and double readers must agree, and the
// integer reader falls back on anything that is not a whole number, so "1,250.5" gives 7.
struct ReadCase
{
    const char *name;
    const char *text;
    float single;    // ReadPrmEdit with default 7
    int32_t integer; // ReadPrmEditInteger with default 7
};

class ReadEdit : public ParameterStore, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadEdit, ReadsTheLocaleNumberOrGivesTheDefault)
{
    const ReadCase &c = GetParam();
    // Parameter 8 is used because its value, 20, differs from every expected result, so a read
    // that wrote the value would show.
    editOf(8).setText(QString::fromLatin1(c.text));
    EXPECT_FLOAT_EQ(ReadPrmEdit(8, 7.0F), c.single) << c.name;
    EXPECT_DOUBLE_EQ(ReadPrmEditDouble(8, 7.0), static_cast<double>(c.single)) << c.name;
    EXPECT_EQ(ReadPrmEditInteger(8, 7), c.integer) << c.name;
    // The text reader returns the edit's text as it is, grouping included; its default is used
    // only when no edit is bound.
    EXPECT_EQ(ReadPrmEditText(8, QStringLiteral("unused")), QString::fromLatin1(c.text)) << c.name;
    EXPECT_FLOAT_EQ(GetPrmValue(8), 20.0F) << c.name; // reading never changes the value
}

INSTANTIATE_TEST_SUITE_P(Table, ReadEdit,
                         ::testing::Values(ReadCase{"NotANumber", "abc", 7.0F, 7},
                                           // thousand separators are dropped before reading
                                           ReadCase{"Grouped", "1,250.5", 1250.5F, 7},
                                           ReadCase{"GroupedInteger", "1,250", 1250.0F, 1250},
                                           ReadCase{"Negative", "-3", -3.0F, -3},
                                           ReadCase{"Empty", "", 7.0F, 7}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ParameterStore, UnboundParametersAnswerTheDefaultAndIgnoreWrites)
{
    // Unbinding drops the store's pointers while the fake edits still exist, so editOf can confirm
    // that nothing was written.
    UnbindPrmEdits();
    EXPECT_EQ(PrmEdit(5), nullptr);
    EXPECT_FLOAT_EQ(ReadPrmEdit(5, 1.5F), 1.5F);
    EXPECT_DOUBLE_EQ(ReadPrmEditDouble(5, 2.5), 2.5);
    EXPECT_EQ(ReadPrmEditInteger(5, 3), 3);
    EXPECT_EQ(ReadPrmEditText(5, QStringLiteral("fallback")), QStringLiteral("fallback"));
    SetPrmValue(5, true, 0.2F);
    EXPECT_FLOAT_EQ(GetPrmValue(5), 0.2F); // the value is kept though no edit shows it
    EXPECT_EQ(editOf(5).text(), QStringLiteral("untouched"));
}

TEST_F(ParameterStore, NumbersOutsideOneToNinetySevenAnswerNothing)
{
    // 0, 98 and 255 lie outside 1..97; 255 is the largest uint8_t.
    for (const uint8_t n : {uint8_t{0}, uint8_t{98}, uint8_t{255}}) {
        SCOPED_TRACE(n);
        // The write is ignored, so the reads below show zero rather than 5.
        SetPrmValue(n, true, 5.0F);
        EXPECT_FLOAT_EQ(GetPrmValue(n), 0.0F);
        EXPECT_EQ(GetPrmValueRounded(n), 0);
        EXPECT_FLOAT_EQ(GetPrmMaximum(n), 0.0F);
        EXPECT_EQ(GetPrmDecimals(n), 0);
        EXPECT_TRUE(GetPrmDefaultText(n).isEmpty());
        EXPECT_TRUE(GetPrmTitle(n).isEmpty());
        EXPECT_EQ(PrmEdit(n), nullptr);
        EXPECT_FLOAT_EQ(ReadPrmEdit(n, 4.0F), 4.0F);
    }
}

TEST_F(ParameterStore, RoundsTheCurrentValueHalvesToEven)
{
    struct Row
    {
        float value;
        int64_t rounded;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2; other values round
    // normally, 1234.6 giving 1235.
    for (const Row row : {Row{2.5F, 2}, Row{3.5F, 4}, Row{-2.5F, -2}, Row{2.4F, 2}, Row{1234.6F, 1235}}) {
        SCOPED_TRACE(row.value);
        SetPrmValue(37, false, row.value);
        EXPECT_EQ(GetPrmValueRounded(37), row.rounded);
    }
}

TEST_F(ParameterStore, ShowsAnEditAsLabelAndLowersItOnlyWhenThatWorked)
{
    editOf(16).labelLookAvailable = true;
    editOf(17).labelLookAvailable = false;
    // 16 accepts the label look and is lowered 4 pixels; 17 refuses it and is not moved.
    PrmEditAsLabel(16);
    PrmEditAsLabel(17);
    EXPECT_EQ(editOf(16).movedDownPixels, 4);
    EXPECT_EQ(editOf(17).movedDownPixels, 0);
}

TEST_F(ParameterStore, LoadsDutyPointEditsFromAProfileWithoutChangingValues)
{
    struct Row
    {
        int n;
        int profile;
        const char *text;
    };
    // Every profile is flow 100, 90 .. 10 % with times 1, 2, 9, 17, 24, 17, 13, 11, 6, 0 %.
    for (const Row row : {Row{16, 1, "1"}, Row{20, 2, "24"}, Row{25, 3, "0"}, Row{26, 1, "100"},
                          Row{35, 3, "10"}, Row{36, 1, "untouched"}, Row{15, 1, "untouched"},
                          Row{17, 4, "untouched"}, Row{17, 0, "untouched"}}) {
        // Time shares are 16..25 and flows 26..35, so 20 shows the fifth share, 24, and 35 the
        // last flow, 10; numbers 15 and 36 and profiles 0 and 4 leave the edit untouched.
        SCOPED_TRACE(row.n);
        SCOPED_TRACE(row.profile);
        // Presetting 55 shows that loading writes only the edit's text, never the value.
        SetPrmValue(static_cast<uint8_t>(row.n), false, 55.0F);
        LoadPrmEditFromFlowProfile(static_cast<uint8_t>(row.n), row.profile);
        EXPECT_EQ(editOf(row.n).text(), QString::fromLatin1(row.text));
        EXPECT_FLOAT_EQ(GetPrmValue(static_cast<uint8_t>(row.n)), 55.0F);
    }
}

// Names one edit to leave out on either window, an empty name leaving none out, and the single
// halt text that must follow.
struct MissingEditCase
{
    const char *name;
    const char *editorLeftOut;
    const char *setupLeftOut;
    const char *halt;
};

// Not a ParameterStore: each case builds its own windows with one gap, so no successful
// initialization comes before it.
class MissingEdit : public ::testing::TestWithParam<MissingEditCase>
{
};

TEST_P(MissingEdit, HaltsWithTheParameterNumberAndLeavesNothingBound)
{
    const MissingEditCase &c = GetParam();
    // The service is created and the halt announced before InitializeParameters; its destructor
    // fails the test if the halt never came.
    FakeMessageService messages;
    messages.expectHalt(QString::fromLatin1(c.halt));
    FakeWindow editor(editNames(false), QString::fromLatin1(c.editorLeftOut));
    FakeWindow setup(editNames(true), QString::fromLatin1(c.setupLeftOut));
    // Creation follows page order, so leaving out "A105" stops at parameter 5 after 1..4 were
    // already bound.
    EXPECT_FALSE(InitializeParameters(editor, setup));
    EXPECT_EQ(messages.halts().size(), 1U); // the first failure ends the creation
    // A null PrmEdit(1) shows that even the edits bound before the failure were released.
    EXPECT_EQ(PrmEdit(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MissingEdit,
    ::testing::Values(
        MissingEditCase{"EditorRate", "A105", "", "Default.New_Prm(): FindComponent() Failed; Num = 5"},
        MissingEditCase{"EditorDutyPoint", "A125", "", "Default.New_Prm(): FindComponent() Failed; Num = 25"},
        MissingEditCase{"EditorLast", "A197", "", "Default.New_Prm(): FindComponent() Failed; Num = 97"},
        MissingEditCase{"SetupDrive", "", "VfdE100", "Default.New_Prm(): FindComponent() Failed; Num = 11"},
        MissingEditCase{"SetupCurve", "", "DE90", "Default.New_Prm(): FindComponent() Failed; Num = 43"},
        MissingEditCase{"SetupCustom", "", "C2E10", "Default.New_Prm(): FindComponent() Failed; Num = 91"}),
    [](const auto &info) { return std::string(info.param.name); });

// create makes one definition call and returns its success flag; halt is the single message that
// call must raise.
struct BadDefinitionCase
{
    const char *name;
    std::function<bool()> create;
    const char *halt;
};

class BadDefinition : public ::testing::TestWithParam<BadDefinitionCase>
{
};

TEST_P(BadDefinition, HaltsWithItsMessage)
{
    const BadDefinitionCase &c = GetParam();
    FakeMessageService messages;
    messages.expectHalt(QString::fromLatin1(c.halt));
    EXPECT_FALSE(c.create()) << c.name;
}

// Defines parameter 9 in menu "A1" with only the default, limits and step varying, so each case
// breaks exactly one rule.
bool newPrm(float defaultValue, float minimum, float maximum, float step)
{
    return New_Prm(9, u'A', u'1', 9, QString(), QString(), defaultValue, minimum, maximum, step,
                   TVarq7EditType::vetEdit, 1, TPrmTarget::None, QString());
}

// New_Prm needs the minimum below the maximum, the default between them and a step of at least 1,
// and rejects a NaN default; New_Prm_Flow rejects profiles 0 and 4 and first index 17;
// New_Prm_Efficiency rejects the none and drive types, an empty format, a negative start and a
// zero step.
INSTANTIATE_TEST_SUITE_P(
    Table, BadDefinition,
    ::testing::Values(
        BadDefinitionCase{"MinimumNotBelowMaximum", [] { return newPrm(5, 10, 10, 1); },
                          "Default.NewPrm(): Invalid Parameter; Num = 9"},
        BadDefinitionCase{"DefaultAboveMaximum", [] { return newPrm(11, 0, 10, 1); },
                          "Default.NewPrm(): Invalid Parameter; Num = 9"},
        BadDefinitionCase{"DefaultBelowMinimum", [] { return newPrm(-1, 0, 10, 1); },
                          "Default.NewPrm(): Invalid Parameter; Num = 9"},
        BadDefinitionCase{"StepBelowOne", [] { return newPrm(5, 0, 10, 0.5F); },
                          "Default.NewPrm(): Invalid Parameter; Num = 9"},
        BadDefinitionCase{"NaNDefault", [] { return newPrm(std::nanf(""), 0, 10, 1); },
                          "Default.NewPrm(): Invalid Parameter; Num = 9"},
        BadDefinitionCase{"FlowProfileZero", [] { return New_Prm_Flow(0, 16); },
                          "Default.New_Prm_Flow(): Invalid Parameter"},
        BadDefinitionCase{"FlowProfileFour", [] { return New_Prm_Flow(4, 26); },
                          "Default.New_Prm_Flow(): Invalid Parameter"},
        BadDefinitionCase{"FlowFirstIndex", [] { return New_Prm_Flow(1, 17); },
                          "Default.New_Prm_Flow(): Invalid FirstIndex"},
        BadDefinitionCase{
            "EfficiencyOfNone",
            [] { return New_Prm_Efficiency(TVarq7EfficiencyType::vetNone, QStringLiteral("X%d"), 100, -10); },
            "Default.New_Prm_Efficiency(): Invalid EfficiencyType"},
        BadDefinitionCase{"EfficiencyOfDrive",
                          [] {
                              return New_Prm_Efficiency(TVarq7EfficiencyType::vetVariableSpeedDrive,
                                                        QStringLiteral("X%d"), 100, -10);
                          },
                          "Default.New_Prm_Efficiency(): Invalid EfficiencyType"},
        BadDefinitionCase{
            "EfficiencyWithoutFormat",
            [] { return New_Prm_Efficiency(TVarq7EfficiencyType::vetCustom1, QString(), 100, -10); },
            "Default.New_Prm_Efficiency(): Invalid Parameter"},
        BadDefinitionCase{"EfficiencyNegativeStart",
                          [] {
                              return New_Prm_Efficiency(TVarq7EfficiencyType::vetCustom1,
                                                        QStringLiteral("X%d"), -1, -10);
                          },
                          "Default.New_Prm_Efficiency(): Invalid Parameter"},
        BadDefinitionCase{"EfficiencyZeroStep",
                          [] {
                              return New_Prm_Efficiency(TVarq7EfficiencyType::vetCustom1,
                                                        QStringLiteral("X%d"), 100, 0);
                          },
                          "Default.New_Prm_Efficiency(): Invalid Parameter"},
        BadDefinitionCase{"EmptyMessage",
                          [] {
                              // With both the message and the number empty, the halt reads
                              // "Unknown Error".
                              PrmFatalError(QString(), QString());
                              return false;
                          },
                          "Unknown Error"},
        BadDefinitionCase{"MessageWithNumber",
                          [] {
                              // A number is appended to the message after "; Num = ".
                              PrmFatalError(QStringLiteral("Broken"), QStringLiteral("7"));
                              return false;
                          },
                          "Broken; Num = 7"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
