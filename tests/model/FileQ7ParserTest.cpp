// The project file line classifier and its value checks.

#include <gtest/gtest.h>

#include "NamedCase.h"

#include <QStringList>

#include "FileQ7.h"

namespace {

using testsupport::PrintTo;

// The limits the parameter table gives (parameter: minimum..maximum), the ones the checks use:
// 1 hours/day 1..24, 2 days/week 1..7, 3 weeks/year 1..52, 4 and 5 rates 0..10, 6 demand charge
// 0..100, 7 rebate 0..99999, 8 motor power 0.2..5000, 9 FLA 0..2000, 10 motor efficiency 50..100,
// 12 drive price and 14 installation 0..1000000, 13 demand rebate 0..100, 16-25 time shares and
// 26-35 flows 0..100, 36 head 0..1000, 37 hours/year 0..8760, 92 rebate 0..99999, 93 0..1,
// 94 rewinds 0..10, 95 motor price 0..1000000, 96 speed 0..3600, 97 loss per rewind 0..5.
FileQ7Limits tableLimits(bool multiSystem = true)
{
    // Exercises FileQ7LineParser, which reads one project line at a time and answers a code: 0 for
    // a line it ignores or only holds back, 1 for a section line, an error code for a refused
    // value, and another code for an accepted one, whose value it leaves in public slots such as
    // ValueNumber, ValueText and the list, label and curve slots. The parser keeps state from line
    // to line: the open section, whether it is inside an item, the power mode, the legacy flags a
    // file type line sets and the P-line group it is gathering. Each case therefore feeds the
    // lines that set that state before the line under test. Range checks use the FileQ7Limits the
    // parser is given; tableLimits fills one with the table values listed above.
    FileQ7Limits limits;
    // Stores the float maximum and the truncated integer bounds of parameter n; 0.2 for motor
    // power truncates to a minimum of 0.
    auto set = [&limits](int n, float low, float high) {
        limits.maximum.at(static_cast<size_t>(n)) = high;
        limits.minimumTruncated.at(static_cast<size_t>(n)) = static_cast<int32_t>(low);
        limits.maximumTruncated.at(static_cast<size_t>(n)) = static_cast<int32_t>(high);
    };
    set(1, 1, 24);
    set(2, 1, 7);
    set(3, 1, 52);
    set(4, 0, 10);
    set(5, 0, 10);
    set(6, 0, 100);
    set(7, 0, 99999);
    set(8, 0.2F, 5000);
    set(9, 0, 2000);
    set(10, 50, 100);
    set(12, 0, 1000000);
    set(13, 0, 100);
    set(14, 0, 1000000);
    set(16, 0, 100);
    set(26, 0, 100);
    set(36, 0, 1000);
    set(37, 0, 8760);
    set(92, 0, 99999);
    set(93, 0, 1);
    set(94, 0, 10);
    set(95, 0, 1000000);
    set(96, 0, 3600);
    set(97, 0, 5);
    // In kW projects MHP is checked against this hp value instead of the 5000 hp maximum, as the
    // MotorPower cases trace.
    limits.motorPowerMaximumHpOfKwLimit = 5000.0F / 0.7457F; // 6705.1 hp
    // The PROJECT-TYPE check reads this flag: with it false, type 1 is refused.
    limits.multiSystemProjectsEnabled = multiSystem;
    return limits;
}

// Feeds every line to one parser and answers the code of the last one.
class LineParser : public ::testing::Test
{
protected:
    // Answers 0 for an empty list; the parser and the legacy flags persist across calls, so
    // successive feeds continue one file.
    uint8_t feed(const QStringList &lines)
    {
        uint8_t code = 0;
        for (const QString &line : lines)
            code = parser.ParseProjectLine(line, legacy);
        return code;
    }

    // Declared before parser so it is built first; the parser keeps using this object, so
    // reassigning it later changes the parser's checks.
    FileQ7Limits limits = tableLimits();
    FileQ7LineParser parser{limits};
    // Set by the file type line of the oldest format and passed to every call.
    FileQ7LegacyFlags legacy;
};

// ---- Result codes: a table of lines, each read after the lines that put the parser in place ----

struct CodeCase
{
    const char *name;
    QStringList before; // lines read first
    QString line;
    // The code the line under test must answer, compared as an int.
    int expectedCode;
};

// Opens an item, the state key lines need to be read as keys.
const QStringList kItem = {QStringLiteral("[SYSTEM ITEM START]")};
// Sets the legacy flags through the FILE TYPE line of the oldest format, then opens an item.
const QStringList kQwdItem = {QStringLiteral("[FILE INFO]"),
                              QStringLiteral("FILE TYPE : QWD ENERGY FILE 2.0"),
                              QStringLiteral("[SYSTEM ITEM START]")};
// A single section line, such as "[POWER]", for the lines fed before.
QStringList section(const char *name)
{
    return {QStringLiteral("[%1]").arg(QLatin1String(name))};
}

// Each case builds its own parser, so its state comes only from its before lines.
class LineCodes : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(LineCodes, ClassifiesAndChecksTheLine)
{
    const CodeCase &c = GetParam();
    const FileQ7Limits limits = tableLimits();
    FileQ7LineParser parser(limits);
    FileQ7LegacyFlags legacy;
    for (const QString &line : c.before)
        (void)parser.ParseProjectLine(line, legacy);
    EXPECT_EQ(parser.ParseProjectLine(c.line, legacy), c.expectedCode)
        << c.name << ": " << c.line.toStdString();
}

// Key codes are 47 + the key's position in the item (APP 0 .. URT 39); project codes 87..130.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineCodes,
    ::testing::Values(
        CodeCase{"KeyIgnoringCase", kItem, QStringLiteral("atp=1"), 48},
        CodeCase{"BlanksAroundEqualsMatchNoKey", kItem, QStringLiteral("ATP = 1"), 0},
        CodeCase{"EmptySingleValueIsIgnored", kItem, QStringLiteral("ATP="), 0},
        CodeCase{"NonNumberReadsAsZero", kItem, QStringLiteral("ATP=x"), 48},
        CodeCase{"ApplicationTypeAboveTwo", kItem, QStringLiteral("ATP=3"), 2},
        CodeCase{"NoLowerLimitOnNumbers", kItem, QStringLiteral("INC=-5"), 53},
        CodeCase{"HoursPerDayZero", kItem, QStringLiteral("HPD=0"), 31}, // range 1..24
        CodeCase{"HoursPerDay25", kItem, QStringLiteral("HPD=25"), 31},
        CodeCase{"HoursPerYearAtMaximum", kItem, QStringLiteral("HPY=8760"), 74},
        CodeCase{"HoursPerYearAboveMaximum", kItem, QStringLiteral("HPY=8761"), 32},
        CodeCase{"MotorEfficiencyAboveMaximum", kItem, QStringLiteral("MEF=100.5"), 19},
        CodeCase{"MotorRpmInRange", kItem, QStringLiteral("MRM=1750"), 69},
        CodeCase{"MotorRpmAboveRange", kItem, QStringLiteral("MRM=3601"), 25},
        CodeCase{"IntegerBeyond32Bits", kItem, QStringLiteral("NSY=99999999999"), 71}, // reads as 0
        CodeCase{"NumberOfSystemsAbove250", kItem, QStringLiteral("NSY=251"), 27},
        CodeCase{"FlowTypeFour", kItem, QStringLiteral("FLW=4"), 61},
        CodeCase{"FlowTypeFive", kItem, QStringLiteral("FLW=5"), 18},
        CodeCase{"KwKva", kItem, QStringLiteral("CHU=2"), 29},
        CodeCase{"UtilityRateAboveTen", kItem, QStringLiteral("URT=10.01"), 46},
        CodeCase{"UnknownKey", kItem, QStringLiteral("XYZ=1"), 0},
        CodeCase{"TextKeyMayBeEmpty", kItem, QStringLiteral("APP="), 47},
        CodeCase{"UtilityName", kItem, QStringLiteral("UNM=City Power"), 85},
        // A 6000 hp motor is above the 5000 limit of an hp project but is 4474 kW, within the
        // limit of a kW project: 5000 kW / 0.7457 = 6705.1 hp.
        CodeCase{"MotorPowerAboveHpLimit", kItem, QStringLiteral("MHP=6000"), 23},
        CodeCase{"MotorPowerWithinKwLimit",
                 {QStringLiteral("[POWER]"), QStringLiteral("KW"), QStringLiteral("[SYSTEM ITEM START]")},
                 QStringLiteral("MHP=6000"),
                 67},
        // 5000 kW is the Single 6705.109375 hp, written as 6705.1094, the shortest text that reads
        // back as that Single although the text itself lies above it.
        CodeCase{"MotorPowerAtKwLimit",
                 {QStringLiteral("[POWER]"), QStringLiteral("KW"), QStringLiteral("[SYSTEM ITEM START]")},
                 QStringLiteral("MHP=6705.1094"),
                 67},
        CodeCase{"MotorPowerAboveKwLimit",
                 {QStringLiteral("[POWER]"), QStringLiteral("KW"), QStringLiteral("[SYSTEM ITEM START]")},
                 QStringLiteral("MHP=6706"),
                 23},
        // Lists: exactly ten elements.
        CodeCase{"PeakListOfTen", kItem, QStringLiteral("PRS=1,0,1,0,1,0,1,0,1,0;"), 56},
        CodeCase{"PeakListOfNine", kItem, QStringLiteral("PRS=1,0,1,0,1,0,1,0,1;"), 13},
        CodeCase{"PeakListOfEleven", kItem, QStringLiteral("PRS=1,0,1,0,1,0,1,0,1,0,1;"), 13},
        CodeCase{"PeakFlagTwo", kItem, QStringLiteral("PRS=1,0,1,0,1,0,1,0,1,2;"), 13},
        CodeCase{"EmptyListIsAnError", kItem, QStringLiteral("PRS="), 13},
        CodeCase{"TimesAbove100InTotal", kItem, QStringLiteral("DTC=10,10,10,10,10,10,10,10,10,11;"), 17},
        CodeCase{"TimesAllZero", kItem, QStringLiteral("DTC=0,0,0,0,0,0,0,0,0,0;"), 60},
        CodeCase{"NegativeTime", kItem, QStringLiteral("DTC=-5,25,20,20,20,20,0,0,0,0;"), 17},
        CodeCase{"NegativeFlow", kItem, QStringLiteral("FTC=100,90,80,70,60,50,40,30,20,-10;"), 15},
        CodeCase{"FlowAbove100", kItem, QStringLiteral("FTC=101,90,80,70,60,50,40,30,20,10;"), 15},
        CodeCase{"LabelsOfTen", kItem, QStringLiteral("FPL=a,b,c,d,e,f,g,h,i,j;"), 59},
        CodeCase{"LabelsOfEleven", kItem, QStringLiteral("FPL=a,b,c,d,e,f,g,h,i,j,k;"), 16},
        // The oldest files: rebate keys trade places, efficiency is a fraction.
        CodeCase{"LegacyIncentiveRebateIsMotorRebate", kQwdItem, QStringLiteral("URB=5"), 82},
        CodeCase{"LegacyMotorRebateIsIncentiveRebate", kQwdItem, QStringLiteral("UMR=5"), 80},
        CodeCase{"LegacyIntervalsTradePlaces", kQwdItem, QStringLiteral("UMI=1"), 81},
        CodeCase{"CurrentRebateKeyStays", kItem, QStringLiteral("URB=5"), 80}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

// Traced: with no section open, a key line answers 0; a known section line answers 1; under an
// open section a value line answers that section's code, and an unknown bracketed name is read as
// a plain value, not as a section.
INSTANTIATE_TEST_SUITE_P(
    Sections, LineCodes,
    ::testing::Values(
        CodeCase{"LineBeforeAnySection", {}, QStringLiteral("ATP=1"), 0},
        CodeCase{"SectionLine", {}, QStringLiteral("[power]"), 1},
        CodeCase{"SectionLineWithBlanksAround", {}, QStringLiteral("  [POWER]  "), 1},
        CodeCase{"UnknownSectionIsAValue", section("POWER"), QStringLiteral("[WATTS]"), 0},
        CodeCase{"PowerHp", section("POWER"), QStringLiteral("HP"), 121},
        CodeCase{"PowerHpLowerCaseWithBlanks", section("POWER"), QStringLiteral("hp   "), 121},
        CodeCase{"PowerWithInnerBlank", section("POWER"), QStringLiteral("H P"), 0},
        CodeCase{"PowerKw", section("POWER"), QStringLiteral("KW"), 122},
        CodeCase{"CurrencyPound", section("CURRENCY MODE"), QStringLiteral("2"), 103},
        CodeCase{"CurrencyOutOfChoice", section("CURRENCY MODE"), QStringLiteral("4"), 0},
        CodeCase{"DimensionMetric", section("DIMENSION MODE"), QStringLiteral("1"), 115},
        CodeCase{"CarbonModeUserDefined", section("CARBON FOOTPRINT MODE"), QStringLiteral("3"), 91},
        CodeCase{"CarbonFactorAtCeiling", section("CFP01"), QStringLiteral("3.0"), 93},
        CodeCase{"CarbonFactorAboveCeiling", section("CFPC1"), QStringLiteral("3.001"), 6},
        CodeCase{"DriveEfficiencyUnchecked", section("DRIVE EFFICIENCY"), QStringLiteral("250"), 116},
        CodeCase{"ProjectTypeOne", section("PROJECT-TYPE"), QStringLiteral("1"), 124},
        CodeCase{"ProjectTypeLeadingZero", section("PROJECT-TYPE"), QStringLiteral("01"), 124},
        CodeCase{"ProjectTypeNegative", section("PROJECT-TYPE"), QStringLiteral("-1"), 36},
        CodeCase{"ProjectTypeTwo", section("PROJECT-TYPE"), QStringLiteral("2"), 36},
        CodeCase{"TextSection", section("ZIP"), QStringLiteral(" 12345 "), 130},
        CodeCase{"BlankTextIsIgnored", section("ZIP"), QStringLiteral("   "), 0},
        CodeCase{"ApplicationPump", section("APPLICATION"), QStringLiteral("pump"), 48},
        CodeCase{"ApplicationUnknown", section("APPLICATION"), QStringLiteral("COMPRESSOR"), 2},
        CodeCase{"AnyLineOfItemEnd", section("SYSTEM ITEM END"), QStringLiteral("ATP=1"), 0},
        // A section line inside an item switches the section: the next key line is a ZIP value.
        CodeCase{"SectionInsideItem",
                 {QStringLiteral("[SYSTEM ITEM START]"), QStringLiteral("[ZIP]")},
                 QStringLiteral("ATP=1"),
                 130},
        // Curves: ten fields of digits, "-" and "."; the tenth may be empty.
        CodeCase{"CurveOfTen", section("OUTLET DAMPER EFFICIENCY"),
                 QStringLiteral("1,0.8,0.6,0.5,0.4,0.3,0.2,0.1,0.05,0"), 120},
        CodeCase{"CurveWithEmptyTenth", section("CUSTOM1 EFFICIENCY"),
                 QStringLiteral("1,0.8,0.6,0.5,0.4,0.3,0.2,0.1,0.05,"), 105},
        CodeCase{"CurveWithTwoCommasInARow", section("CUSTOM2 EFFICIENCY"),
                 QStringLiteral("1,,0.6,0.5,0.4,0.3,0.2,0.1,0.05,0"), 8},
        CodeCase{"CurveWithBlankAfterComma", section("INLET VANE EFFICIENCY"),
                 QStringLiteral("1, 0.8,0.6,0.5,0.4,0.3,0.2,0.1,0.05,0"), 28},
        CodeCase{"CurveOfEleven", section("THROTTLING VALVE EFFICIENCY"),
                 QStringLiteral("1,1,1,1,1,1,1,1,1,1,1"), 37},
        CodeCase{"CurveOfNine", section("THROTTLING VALVE EFFICIENCY"), QStringLiteral("1,1,1,1,1,1,1,1,1"),
                 37},
        // P-lines of the oldest generation.
        CodeCase{"PellwickUtilityRate", section("DATA PELLWICK"), QStringLiteral("P004=A1-01=12.5;"), 86},
        CodeCase{"PellwickTwelveCharacters", section("DATA PELLWICK"), QStringLiteral("P004=A1-01=5"), 9},
        CodeCase{"PellwickThirteenCharacters", section("DATA PELLWICK"), QStringLiteral("P004=A1-01=5;"), 86},
        CodeCase{"PellwickNumberZero", section("DATA PELLWICK"), QStringLiteral("P000=A1-01=5;"), 9},
        CodeCase{"PellwickNumberAbove78", section("DATA PELLWICK"), QStringLiteral("P079=A1-01=5;"), 9},
        CodeCase{"PellwickEmptyValue", section("DATA PELLWICK"), QStringLiteral("P001=A1-01=;;"), 9},
        CodeCase{"PellwickLetterInValue", section("DATA PELLWICK"), QStringLiteral("P001=A1-01=2x;"), 9},
        // P-line values are judged as the keys they stand for in a current file (table limits of
        // the parameter store), with the key's error code.
        CodeCase{"PellwickNegativeHours", section("DATA PELLWICK"), QStringLiteral("P001=A1-01=-1;"), 31},
        CodeCase{"PellwickHoursAboveADay", section("DATA PELLWICK"), QStringLiteral("P001=A1-01=99;"), 31},
        CodeCase{"PellwickHoursOfADay", section("DATA PELLWICK"), QStringLiteral("P001=A1-01=24;"), 73},
        CodeCase{"PellwickEightDays", section("DATA PELLWICK"), QStringLiteral("P002=A1-01=8;"), 30},
        CodeCase{"PellwickFiftyThreeWeeks", section("DATA PELLWICK"), QStringLiteral("P003=A1-01=53;"), 34},
        // 1001 cents are 10.01 per kWh, above parameter 4's 10.
        CodeCase{"PellwickRateAboveTen", section("DATA PELLWICK"), QStringLiteral("P004=A1-01=1001;"), 46},
        CodeCase{"PellwickRateOfTen", section("DATA PELLWICK"), QStringLiteral("P004=A1-01=1000;"), 86},
        CodeCase{"PellwickMotorAbove5000Hp", section("DATA PELLWICK"), QStringLiteral("P005=A1-01=5001;"),
                 23},
        CodeCase{"PellwickEfficiency150", section("DATA PELLWICK"), QStringLiteral("P006=A1-01=150;"), 19},
        CodeCase{"PellwickMotorRebateAboveMaximum", section("DATA PELLWICK"),
                 QStringLiteral("P008=A1-01=100000;"), 43},
        CodeCase{"PellwickDrivePriceAboveMaximum", section("DATA PELLWICK"),
                 QStringLiteral("P009=A1-01=1000001;"), 12},
        CodeCase{"PellwickFlowTimeAbove100", section("DATA PELLWICK"), QStringLiteral("P010=A1-01=101;"), 17},
        CodeCase{"PellwickRebateIntervalTwo", section("DATA PELLWICK"), QStringLiteral("P073=A1-01=2;"), 44},
        CodeCase{"PellwickCarbonFactorAbove3", section("DATA PELLWICK"), QStringLiteral("P074=A1-01=3.5;"),
                 6},
        // A legacy motor efficiency is judged as held, after the x 100: 50 would be 5000 %.
        CodeCase{"LegacyEfficiencyOfFifty", kQwdItem, QStringLiteral("MEF=50"), 19},
        CodeCase{"LegacyEfficiencyOfOne", kQwdItem, QStringLiteral("MEF=1"), 63},
        CodeCase{"LegacyEfficiencyJustAboveOne", kQwdItem, QStringLiteral("MEF=1.001"), 19},
        CodeCase{"PellwickFirstFlowTime", section("DATA PELLWICK"), QStringLiteral("P010=A1-01=5;"), 0},
        CodeCase{"PellwickLastFlowTime", section("DATA PELLWICK"), QStringLiteral("P019=A1-01=5;"), 60},
        CodeCase{"PellwickLastDamperPoint", section("DATA PELLWICK"), QStringLiteral("P030=A1-01=0.1;"), 120},
        CodeCase{"PellwickLastCustom2Point", section("DATA PELLWICK"), QStringLiteral("P070=A1-01=1;"), 109},
        CodeCase{"PellwickCustom1Selected", section("DATA PELLWICK"), QStringLiteral("P071=A1-01=1;"), 107},
        CodeCase{"PellwickCustom2SelectedTwo", section("DATA PELLWICK"), QStringLiteral("P072=A1-01=2;"), 9},
        CodeCase{"PellwickIgnoredNumber", section("DATA PELLWICK"), QStringLiteral("P075=A1-01=2;"), 0}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

// ---- What the accepted lines leave in the value slots -------------------------------------------

TEST_F(LineParser, MultiSystemProjectTypeIsRefusedWhileThatFeatureIsOff)
{
    // The parser keeps reading this member, so the new limits take effect without building a new
    // parser.
    limits = tableLimits(false);
    // Type 1 is refused with code 36, the same code as an out-of-range type.
    EXPECT_EQ(feed({QStringLiteral("[PROJECT-TYPE]"), QStringLiteral("1")}), 36);
    // Type 0, a single-system project, stays allowed while the feature is off.
    EXPECT_EQ(feed({QStringLiteral("0")}), 124);
}

TEST_F(LineParser, LegacyMotorEfficiencyIsCheckedAsFractionAndDeliveredAsPercent)
{
    // The code is that of the item start line, the last line fed.
    ASSERT_EQ(feed(kQwdItem), 1);
    EXPECT_TRUE(legacy.reverseLists && legacy.motorEfficiencyTimes100 && legacy.rebateKeySwap);
    EXPECT_EQ(feed({QStringLiteral("MEF=0.95")}), 63);
    EXPECT_NEAR(parser.ValueNumber, 95.0, 1e-9); // 0.95 x 100
}

TEST_F(LineParser, FileTypeLineOfTheCurrentFormatSwitchesNothing)
{
    (void)feed({QStringLiteral("[FILE INFO]"), QStringLiteral("FILE TYPE  : VELMORA FILE 4.1.0.0"),
                QStringLiteral("DATE       : 12/13/2026")});
    // Neither a current file type nor a date line sets any legacy flag.
    EXPECT_FALSE(legacy.any());
}

TEST_F(LineParser, ListsFillTheirSlotsInPointOrder)
{
    ASSERT_EQ(feed(kItem), 1);
    ASSERT_EQ(feed({QStringLiteral("PRS=1,0,1,0,1,0,1,0,1,1;")}), 56);
    // Flags are stored in point order, as the file gives them.
    EXPECT_EQ(parser.FlagSlots, (std::array<uint8_t, 10>{1, 0, 1, 0, 1, 0, 1, 0, 1, 1}));
    ASSERT_EQ(feed({QStringLiteral("FTC=100, 90,80,70,60,50,40,30,20,x;")}), 58); // "x" reads as 0
    EXPECT_EQ(parser.IntegerSlots, (std::array<int32_t, 10>{100, 90, 80, 70, 60, 50, 40, 30, 20, 0}));
}

TEST_F(LineParser, LabelsKeepTheCaseTheyWereWrittenIn)
{
    ASSERT_EQ(feed(kItem), 1);
    // Blanks around each label are trimmed, an empty element stays empty, and the case is kept.
    ASSERT_EQ(feed({QStringLiteral("FPL=Full , Half,,d,e,f,g,h,i,Low;")}), 59);
    EXPECT_EQ(parser.LabelSlots[0], QStringLiteral("Full"));
    EXPECT_EQ(parser.LabelSlots[1], QStringLiteral("Half"));
    EXPECT_EQ(parser.LabelSlots[2], QString());
    EXPECT_EQ(parser.LabelSlots[9], QStringLiteral("Low"));
}

TEST_F(LineParser, LegacyListsRunFromTheLastPoint)
{
    ASSERT_EQ(feed(kQwdItem), 1);
    ASSERT_EQ(feed({QStringLiteral("DTC=0,6,11,13,17,24,17,9,2,1;")}), 60);
    // The file's list 0,6,11,...,1 is stored reversed, so slot 0 holds the file's tenth value.
    EXPECT_EQ(parser.IntegerSlots, (std::array<int32_t, 10>{1, 2, 9, 17, 24, 17, 13, 11, 6, 0}));
}

TEST_F(LineParser, TextKeysKeepCaseAndLeadingBlanksOfTheValue)
{
    ASSERT_EQ(feed(kItem), 1);
    // The key matches in any case after leading blanks; the value keeps its leading blank but
    // loses the trailing ones.
    ASSERT_EQ(feed({QStringLiteral("  app= Supply Fan 3  ")}), 47);
    EXPECT_EQ(parser.ValueText, QStringLiteral(" Supply Fan 3"));
}

TEST_F(LineParser, ApplicationSectionActsAsTheApplicationTypeKey)
{
    // The application name is turned into its type number and answered with the ATP code 48, as if
    // an ATP key had been read.
    ASSERT_EQ(feed({QStringLiteral("[APPLICATION]"), QStringLiteral("Cooling Tower")}), 48);
    EXPECT_EQ(parser.ValueInteger, 2);
    EXPECT_EQ(parser.ValueText, QStringLiteral("2"));
}

TEST_F(LineParser, TextSectionsKeepTheLineAsRead)
{
    // The value keeps its surrounding blanks in OriginalLineText.
    ASSERT_EQ(feed({QStringLiteral("[CUSTOM CURRENCY]"), QStringLiteral(" Fr. ")}), 113);
    EXPECT_EQ(parser.OriginalLineText, QStringLiteral(" Fr. "));
}

TEST_F(LineParser, CurveSlotsHoldTheTenNumberTexts)
{
    // Nine numbers and an empty tenth field are accepted under the inlet vane section's code.
    ASSERT_EQ(feed({QStringLiteral("[INLET VANE EFFICIENCY]"),
                    QStringLiteral("1,0.81,0.64,0.49,0.36,0.25,0.16,0.091,0.04,")}),
              119);
    // Curve slots keep the number text as written, not a parsed value.
    EXPECT_EQ(parser.CurveSlots[7], QStringLiteral("0.091"));
    // The empty tenth field stays an empty text.
    EXPECT_EQ(parser.CurveSlots[9], QString());
}

TEST_F(LineParser, PellwickGroupsDeliverTheirValuesWithTheTenthLine)
{
    ASSERT_EQ(feed({QStringLiteral("[DATA PELLWICK]")}), 1);
    // The first nine lines of the group answer 0 while their values are only gathered.
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(feed({QStringLiteral("P0%1=A1-01=%2;").arg(10 + n).arg(n + 1)}), 0);
    }
    // The tenth line delivers all ten values at once under the DTC code 60.
    ASSERT_EQ(feed({QStringLiteral("P019=A1-01=55;")}), 60);
    // 1 + 2 + ... + 9 = 45 and 55 make 100, which a DTC list also accepts.
    EXPECT_EQ(parser.IntegerSlots, (std::array<int32_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 55}));
    // One more makes 101 %: refused as "Flow Time" with the tenth line.
    EXPECT_EQ(feed({QStringLiteral("P019=A1-01=56;")}), 17);
    // P004 is the utility rate, given in cents.
    ASSERT_EQ(feed({QStringLiteral("P004=A1-01=12.5;")}), 86);
    EXPECT_NEAR(parser.ValueNumber, 0.125, 1e-12); // cents: 12.5 x 0.01
}

TEST_F(LineParser, InfoBlockGivesTwelveFieldsByPosition)
{
    ASSERT_EQ(feed({QStringLiteral("[INFO]")}), 1);
    // contact, title, company, address, zip, country, tel, fax, e-mail, project, custom titles 1, 2
    const std::array<int, 12> expected = {99, 129, 98, 87, 130, 100, 126, 118, 117, 123, 108, 112};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The fourth line is empty yet still takes the address position, so positions count every
        // line, blank ones included.
        EXPECT_EQ(feed({i == 3 ? QString() : QStringLiteral("line")}), expected[i]) << "INFO line " << i + 1;
    }
    // The block ends after twelve lines; a thirteenth line maps to no field.
    EXPECT_EQ(feed({QStringLiteral("thirteenth")}), 0);
}

TEST(SplitKeyListTest, DropsKeyAndSemicolonsAndKeepsEmptyElements)
{
    // The first argument, 4, matches the length of the "FPL=" prefix that does not appear in the
    // elements.
    const std::vector<QString> elements = SplitKeyList(4, QStringLiteral("FPL=a ; b,,c;"), true);
    ASSERT_EQ(elements.size(), 3U);
    EXPECT_EQ(elements[0], QStringLiteral("a  b")); // ";" removed, then blanks trimmed at the ends
    EXPECT_EQ(elements[1], QString());
    EXPECT_EQ(elements[2], QStringLiteral("c"));
}

TEST(FieldTitles, NameEveryErrorCodeOnce)
{
    EXPECT_EQ(fileq7::fieldTitle(17), QStringLiteral("Flow Time"));
    EXPECT_EQ(fileq7::fieldTitle(29), QStringLiteral("kW/kVA"));
    EXPECT_EQ(fileq7::fieldTitle(1), QString());
    EXPECT_EQ(fileq7::fieldTitle(47), QString());
    // Walks every error code from first to last, so a code added to the range without a title
    // fails here.
    for (uint8_t code = fileq7::kFirstErrorCode; code <= fileq7::kLastErrorCode; ++code) {
        EXPECT_FALSE(fileq7::fieldTitle(code).isEmpty()) << int(code);
    }
}

} // namespace
