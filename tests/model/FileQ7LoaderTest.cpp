// The two-pass project file loader: each generation of the format, refusals and their messages.

#include <QDir>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "FileQ7Test.h"

namespace {

using testsupport::PrintTo;

using fileq7test::ProjectFileTest;

// A complete project header of the current generation: 6 lines.
const QByteArray kHeader = "[POWER]\r\nHP\r\n[CURRENCY MODE]\r\n1\r\n[DIMENSION MODE]\r\n0\r\n";

// Drives the two-pass project file loader and asserts on the globals it fills: SystemCount,
// CustomerInfo, the system records, the recorded program setup and the captured messages.
// LoadProjectData with pass 0 only checks the data, while pass 1 applies it. OpenProjectFile reads
// the file once, checks it, runs its callback only after a passing check, then loads the same
// bytes. The fixture files of each file generation are compared field by field, and small buffers
// of the six-line header plus items wrapped by this helper probe single rules. Parameterised
// tables cover feature gates, the drive motor efficiency fallback, refusals with their one exact
// message, and special files that must fail without blocking.
QByteArray item(const QByteArray &keys)
{
    // The start line comes right after the header's six lines, so the first key of the first item
    // is the eighth line of the data, which the refusal messages below count on; the blank line
    // after the end line separates consecutive items.
    return "[SYSTEM ITEM START]\r\n" + keys + "[SYSTEM ITEM END]\r\n\r\n";
}

// Gathers the ten duty times in point order so a whole profile compares in one EXPECT_EQ;
// Flow_Time counts points from 1 while the array counts from 0.
std::array<uint16_t, 10> flowTimes(const TKvsEnergySystem &s)
{
    std::array<uint16_t, 10> times{};
    for (int p = 1; p <= 10; ++p)
        times[static_cast<size_t>(p - 1)] = s.Flow_Time(p);
    return times;
}

// Same as flowTimes for the flow percents of the ten points.
std::array<uint16_t, 10> flowPercents(const TKvsEnergySystem &s)
{
    std::array<uint16_t, 10> flows{};
    for (int p = 1; p <= 10; ++p)
        flows[static_cast<size_t>(p - 1)] = s.Flow_Percent(p);
    return flows;
}

// Shares the ProjectFileTest fixture, with its reset globals and captured messages, under one
// suite name for the plain loader tests.
class GenerationLoad : public ProjectFileTest
{
};

TEST_F(GenerationLoad, CurrentFileLoadsItsSystemsInFileOrder)
{
    ASSERT_TRUE(open(fileq7test::fixturePath(QStringLiteral("current-three-systems.VLMProj"))));
    // The streamed join prints any message the loader raised, so a failure shows which field and
    // line were refused.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(SystemCount, 3);
    EXPECT_EQ(CustomerInfo.Project_Type, 1);
    // Windows-1252 bytes E9/FC decode to the accented letters.
    EXPECT_EQ(CustomerInfo.Contact, QStringLiteral("Zo\u00eb M\u00fcller"));
    EXPECT_EQ(CustomerInfo.Company, QStringLiteral("Br\u00e4ndle & S\u00f6hne GmbH"));
    EXPECT_EQ(CustomerInfo.Fax_Num, QString());
    EXPECT_EQ(CustomerInfo.Utility_Name, QStringLiteral("City Power & Light"));
    // Rates are held as floats, so the tolerance allows for the single-precision rounding of
    // 0.095.
    EXPECT_NEAR(CustomerInfo.Utility_Rate, 0.095, 1e-7);
    EXPECT_NEAR(CustomerInfo.Utility_Rebate, 1500.0, 1e-3);

    EXPECT_EQ(system(1).Application_Description(), QStringLiteral("Supply Fan 1"));
    EXPECT_NEAR(system(1).Mtr_Hp(), 40.0, 1e-5);
    EXPECT_NEAR(system(1).Mtr_Kw(), 40.0 * 0.7457, 1e-4); // the kW follows the hp
    const TKvsEnergySystem &pump = system(2);
    EXPECT_EQ(pump.Application_Type(), 1);
    EXPECT_EQ(pump.Catalog_Number(), QStringLiteral("VX-4410"));
    EXPECT_EQ(pump.Systems(), 2);
    // Peak flags are per point; the check covers both set points and the first clear one after
    // them.
    EXPECT_TRUE(pump.Peak_Select(1) && pump.Peak_Select(2) && !pump.Peak_Select(3));
    EXPECT_EQ(flowPercents(pump), (std::array<uint16_t, 10>{100, 95, 85, 75, 65, 55, 45, 35, 0, 0}));
    // The times 10+10+20+20+20+20 sum to 100, the most a DTC list may total, and the unused points
    // stay 0.
    EXPECT_EQ(flowTimes(pump), (std::array<uint16_t, 10>{10, 10, 20, 20, 20, 20, 0, 0, 0, 0}));
    EXPECT_EQ(pump.Utility_MotorPowerRebatePer(), 1);
    const TKvsEnergySystem &third = system(3);
    EXPECT_EQ(third.Application_Description(), QString());
    EXPECT_EQ(third.Flow_Control(), 4);
    // Only flow type 4 raises the across-the-line flag, as AcrossTheLineFollowsFlowTypeFour shows
    // with types 4 and 1.
    EXPECT_TRUE(third.Flow_IsAcrossTheLine());
    EXPECT_EQ(third.HoursSelect(), 1);
    EXPECT_EQ(third.Hours_PerYear(), 4000);

    // The options reach the program setup, and its save runs once.
    EXPECT_EQ(setup.saves, 1);
    EXPECT_NEAR(setup.parameters.at(11), 96.5F, 1e-5);  // drive efficiency
    EXPECT_NEAR(setup.parameters.at(38), 0.812F, 1e-6); // CFPC1
    EXPECT_NEAR(setup.parameters.at(73), 0.95F, 1e-6);  // custom 1 curve at 90 % flow
    EXPECT_EQ(setup.carbonMode, 3);
    EXPECT_EQ(setup.carbonTitle, QStringLiteral("Grid mix 2026"));
    EXPECT_EQ(setup.titles,
              QStringList({QStringLiteral("Eddy-current coupling"), QStringLiteral("Custom 2")}));
    EXPECT_TRUE(setup.customSelected.at(1));
    EXPECT_EQ(setup.currencyMode, 1);
    EXPECT_FALSE(setup.powerKw);
}

TEST_F(GenerationLoad, OldestFileConvertsListsEfficiencyAndRebates)
{
    CurrencyMode = 3; // the oldest files are dollar files whatever was set before
    ASSERT_TRUE(open(fileq7test::fixturePath(QStringLiteral("legacy-qwd-two-systems.VLM"))));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(SystemCount, 2);
    // The 3 set before the load is overwritten, so the value comes from the oldest generation and
    // not from what was left over.
    EXPECT_EQ(CurrencyMode, 1);
    EXPECT_FALSE(ProjectAnalysis->Power_Kw_Selected());
    // The INFO block by position; its eighth line (fax) is empty.
    EXPECT_EQ(CustomerInfo.Contact, QStringLiteral("Jim Carter"));
    EXPECT_EQ(CustomerInfo.Zip, QStringLiteral("30301"));
    EXPECT_EQ(CustomerInfo.Fax_Num, QString());
    EXPECT_EQ(CustomerInfo.E_Mail, QStringLiteral("jim@acme.example"));
    EXPECT_EQ(CustomerInfo.Project, QStringLiteral("Paper Mill Fans"));
    // The custom title comes from a line of the positional INFO block, not from a named section.
    EXPECT_EQ(setup.titles.value(0), QStringLiteral("Hydraulic coupling"));

    const TKvsEnergySystem &fan = system(1);
    EXPECT_NEAR(fan.Mtr_Eff(), 93.0, 1e-4); // 0.93 x 100
    // Lists ran from point 10 down to point 1.
    EXPECT_EQ(flowPercents(fan), (std::array<uint16_t, 10>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    // Reversed like the percents, so point 1 holds the value that came last in the file.
    EXPECT_EQ(flowTimes(fan), (std::array<uint16_t, 10>{1, 2, 9, 17, 24, 17, 13, 11, 6, 0}));
    EXPECT_TRUE(fan.Peak_Select(1) && fan.Peak_Select(2) && !fan.Peak_Select(10));
    // URB=2000 was the motor power rebate; UMR=500 the incentive rebate of the project.
    EXPECT_NEAR(fan.Utility_MotorPowerRebate(), 2000.0, 1e-3);
    EXPECT_NEAR(CustomerInfo.Utility_Rebate, 500.0, 1e-3);
    EXPECT_EQ(fan.Systems(), 2);
    EXPECT_EQ(system(2).Application_Type(), 1);
    EXPECT_EQ(system(2).Flow_Control(), 2);
    EXPECT_NEAR(system(2).Mtr_Eff(), 90.0, 1e-4);
}

TEST_F(GenerationLoad, SingleSystemFileLoadsItsOneSystemFromPLines)
{
    UseMetricUnits = true; // this generation knew English units only
    ASSERT_TRUE(open(fileq7test::fixturePath(QStringLiteral("single-system-pellwick.VLM"))));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(SystemCount, 1);
    EXPECT_EQ(CustomerInfo.Project_Type, 0);
    // The true set before the load is cleared, since this generation has no metric mode.
    EXPECT_FALSE(UseMetricUnits);
    EXPECT_EQ(CurrencyMode, 2);
    EXPECT_EQ(CustomerInfo.Project, QStringLiteral("Cooling Loop"));
    const TKvsEnergySystem &s = system(1);
    EXPECT_EQ(s.Application_Type(), 0);
    EXPECT_EQ(s.Hours_PerDay(), 16);
    EXPECT_EQ(s.Days_PerWeek(), 5);
    EXPECT_EQ(s.Weeks_PerYear(), 50);
    EXPECT_NEAR(s.Utility_Rate(), 0.085, 1e-7); // 8.5 cents x 0.01
    EXPECT_NEAR(s.Mtr_Hp(), 30.0, 1e-5);
    EXPECT_NEAR(s.Mtr_Eff(), 93.5, 1e-5);
    EXPECT_NEAR(s.Utility_MotorPowerRebate(), 500.0, 1e-3);
    EXPECT_NEAR(s.Drive_Sell_Price(), 9000.0, 1e-2);
    // The P-line times 0+5+10+15+20+20+15+10+5+0 sum to 100, within the total a DTC list allows.
    EXPECT_EQ(flowTimes(s), (std::array<uint16_t, 10>{0, 5, 10, 15, 20, 20, 15, 10, 5, 0}));
    EXPECT_NEAR(setup.parameters.at(11), 96.0F, 1e-5);
    EXPECT_NEAR(setup.parameters.at(42), 1.0F, 1e-6);   // outlet damper at 100 % flow
    EXPECT_NEAR(setup.parameters.at(51), 0.004F, 1e-7); // and at 10 %
    EXPECT_NEAR(setup.parameters.at(39), 0.8F, 1e-6);   // CFP01
    EXPECT_TRUE(setup.customSelected.at(1));
}

// Setting 5 beforehand shows that the load resets the count rather than keeping it when no item
// follows the header.
TEST_F(GenerationLoad, CurrentFileWithoutItemsIsAnEmptyProject)
{
    SystemCount = 5;
    ASSERT_TRUE(openData(kHeader));
    EXPECT_EQ(SystemCount, 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

// Pass 0 validates only: system 1 keeps its start value of 1 and the count stays 0, while pass 1
// on the same data writes 7 and counts the item.
TEST_F(GenerationLoad, CheckingPassLeavesTheSystemsAlone)
{
    ASSERT_TRUE(LoadProjectData(kHeader + item("NSY=7\r\n"), 0));
    EXPECT_EQ(system(1).Systems(), 1); // the start value
    EXPECT_EQ(SystemCount, 0);
    ASSERT_TRUE(LoadProjectData(kHeader + item("NSY=7\r\n"), 1));
    EXPECT_EQ(system(1).Systems(), 7);
    EXPECT_EQ(SystemCount, 1);
}

// Only as many records as the file has items are written, so the 9 put into system 3 survives a
// two-item load.
TEST_F(GenerationLoad, SystemsAboveTheFilesCountAreNotTouched)
{
    system(3).SetSystems(9);
    ASSERT_TRUE(openData(kHeader + item("NSY=2\r\n") + item("NSY=3\r\n")));
    EXPECT_EQ(system(2).Systems(), 3);
    EXPECT_EQ(system(3).Systems(), 9);
}

TEST_F(GenerationLoad, LinesMayEndWithLineFeedAlone)
{
    QByteArray data = kHeader + item("NSY=4\r\n");
    // Every CRLF, the header's included, becomes LF, and the value is still found, so lines are
    // split on LF alone.
    data.replace("\r\n", "\n");
    ASSERT_TRUE(openData(data));
    EXPECT_EQ(system(1).Systems(), 4);
}

TEST_F(GenerationLoad, AcrossTheLineFollowsFlowTypeFour)
{
    // Each item carries its own flow type, and the flag is set per system from that system's type.
    ASSERT_TRUE(openData(kHeader + item("FLW=4\r\n") + item("FLW=1\r\n")));
    EXPECT_EQ(system(1).Flow_Control(), 4);
    EXPECT_TRUE(system(1).Flow_IsAcrossTheLine());
    EXPECT_FALSE(system(2).Flow_IsAcrossTheLine());
}

TEST_F(GenerationLoad, SearchFlagsAreCheckedButNeverLoaded)
{
    system(1).SetAutoSearchChanged(true);
    // Both keys hold valid values and pass the check, yet pass 1 never copies them into the
    // record.
    ASSERT_TRUE(openData(kHeader + item("ASC=1\r\nASD=1\r\n")));
    EXPECT_FALSE(system(1).AutoSearchChanged()); // the cleared buffer's value
    EXPECT_FALSE(system(1).AutoSearchDrive());
}

TEST_F(GenerationLoad, KeysOfDisabledFeaturesAreSkippedAndNotCounted)
{
    // Bypass (feature 3) is off: 45 BYR lines apply nothing and stay below the 40-value limit.
    QByteArray keys;
    // Counted, 45 lines would exceed the 40-value limit that MoreThan40Values shows refused at 41,
    // so the passing load proves that skipped keys are not counted.
    for (int i = 0; i < 45; ++i)
        keys += "BYR=1\r\n";
    ASSERT_TRUE(openData(kHeader + item(keys)));
    EXPECT_EQ(system(1).Bypass_Required(), 0);
}

// Every gated key: applied with its feature on, skipped with it off. A key loaded while its feature
// is off would be a hidden input the user can neither see nor edit (a demand charge, say).
struct GateCase
{
    const char *name;
    QByteArray line;
    std::vector<uint8_t> features; // each of them, switched off alone, keeps the key out
    // True only when the case's value reached its destination: the system record, or CustomerInfo
    // for the project-wide rebate keys.
    bool (*applied)(const TKvsEnergySystem &s);
};

// Built with every feature on, so in each run the one feature switched off is the only thing that
// can keep the key out.
class FeatureGate : public ProjectFileTest, public ::testing::WithParamInterface<GateCase>
{
protected:
    FeatureGate() : ProjectFileTest(fileq7test::everyFeatureOn()) {}
    // Loads a one-item file holding just the case's line under the given feature set and reports
    // whether the value arrived in system 1.
    bool loadsWith(const TKvsFeatureSet &features)
    {
        // Installs the feature set until the end of this call, so each load runs under its own set
        // and later loads are not affected.
        const KvsFeatureSetOverride scope(features);
        EXPECT_TRUE(openData(kHeader + item(GetParam().line + "\r\n")))
            << messages.texts.join(u'|').toStdString();
        return GetParam().applied(system(1));
    }
};

TEST_P(FeatureGate, AppliesTheKeyOnlyWhileItsFeatureIsOn)
{
    // Baseline with nothing disabled: without it, a predicate that never holds would let every
    // feature-off check pass unnoticed.
    EXPECT_TRUE(loadsWith(fileq7test::everyFeatureOn()));
    for (const uint8_t feature : GetParam().features) {
        SCOPED_TRACE(int{feature});
        TKvsFeatureSet set = fileq7test::everyFeatureOn();
        set.set(feature); // the set holds the disabled features
        EXPECT_FALSE(loadsWith(set));
    }
}

// Values differ from the reset item: duty points of profile 1, one system, rebate once (1).
INSTANTIATE_TEST_SUITE_P(
    Table, FeatureGate,
    ::testing::Values(
        GateCase{"BYR", "BYR=1", {3}, [](const TKvsEnergySystem &s) { return s.Bypass_Required() == 1; }},
        GateCase{"DME",
                 "DME=0.9",
                 {10},
                 [](const TKvsEnergySystem &s) { return s.Drive_MotorEfficiency() == 0.9F; }},
        GateCase{"PRS",
                 "PRS=1,1,1,1,1,1,1,1,1,1;",
                 {40},
                 [](const TKvsEnergySystem &s) { return s.Peak_Select(1); }},
        GateCase{"MHR", "MHR=12", {16}, [](const TKvsEnergySystem &s) { return s.Head() == 12.0F; }},
        GateCase{"FTC",
                 "FTC=10,20,30,40,50,60,70,80,90,100;",
                 {17},
                 [](const TKvsEnergySystem &s) { return s.Flow_Percent(1) == 10; }},
        GateCase{"FPL",
                 "FPL=a,b,c,d,e,f,g,h,i,j;",
                 {13},
                 [](const TKvsEnergySystem &s) { return s.Flow_PercentLabel(1) == QStringLiteral("a"); }},
        GateCase{"DTC",
                 "DTC=10,10,10,10,10,10,10,10,10,10;",
                 {14},
                 [](const TKvsEnergySystem &s) { return s.Flow_Time(1) == 10; }},
        GateCase{"FLW", "FLW=2", {15}, [](const TKvsEnergySystem &s) { return s.Flow_Control() == 2; }},
        GateCase{"MEL",
                 "MEL=1",
                 {19},
                 [](const TKvsEnergySystem &s) { return s.Motor_EfficiencyLostPerRewind() == 1.0F; }},
        GateCase{"MFL", "MFL=50", {24}, [](const TKvsEnergySystem &s) { return s.Fla() == 50.0F; }},
        GateCase{"MNR",
                 "MNR=2",
                 {20},
                 [](const TKvsEnergySystem &s) { return s.Motor_NumberOfTimesRewound() == 2.0F; }},
        GateCase{"MPR", "MPR=900", {21}, [](const TKvsEnergySystem &s) { return s.Motor_Price() == 900.0F; }},
        GateCase{"MRM", "MRM=1780", {22}, [](const TKvsEnergySystem &s) { return s.Motor_Rpm() == 1780; }},
        GateCase{"MVL", "MVL=2", {25}, [](const TKvsEnergySystem &s) { return s.Voltage() == 2; }},
        GateCase{
            "ART", "ART=0.2", {40}, [](const TKvsEnergySystem &s) { return s.Alternate_Rate() == 0.2F; }},
        GateCase{"DCH", "DCH=10", {41}, [](const TKvsEnergySystem &s) { return s.Demand_Charge() == 10.0F; }},
        GateCase{"DMR", "DMR=5", {42}, [](const TKvsEnergySystem &s) { return s.Demand_Rebate() == 5.0F; }},
        GateCase{"URB",
                 "URB=300",
                 {43},
                 [](const TKvsEnergySystem &) { return CustomerInfo.Utility_Rebate == 300.0F; }},
        GateCase{"URI",
                 "URI=0",
                 {44},
                 [](const TKvsEnergySystem &) { return CustomerInfo.Utility_IncentiveRebateInterval == 0; }},
        GateCase{"UMR",
                 "UMR=20",
                 {45},
                 [](const TKvsEnergySystem &s) { return s.Utility_MotorPowerRebate() == 20.0F; }},
        GateCase{"UMI",
                 "UMI=0",
                 {46},
                 [](const TKvsEnergySystem &s) { return s.Utility_MotorPowerRebateInterval() == 0; }},
        GateCase{"URP",
                 "URP=1",
                 {45, 47, 48},
                 [](const TKvsEnergySystem &s) { return s.Utility_MotorPowerRebatePer() == 1; }},
        GateCase{"ATP", "ATP=1", {1}, [](const TKvsEnergySystem &s) { return s.Application_Type() == 1; }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GenerationLoad, CurveOfADisabledMethodLeavesTheSetupUnchanged)
{
    // Starts from the start-up feature set and disables feature 7, which is what keeps the custom
    // 1 curve out below.
    const KvsFeatureSetOverride noCustomMethods([] {
        TKvsFeatureSet set = fileq7test::featureSetAfterStart();
        set.set(7);
        return set;
    }());
    // Both curves end in 0.5 at their tenth point, so the curve that loads shows at its 10 % slot
    // while the other's slot stays absent from the map.
    ASSERT_TRUE(openData(kHeader + "[CUSTOM1 EFFICIENCY]\r\n1,1,1,1,1,1,1,1,1,0.5\r\n"
                                   "[INLET VANE EFFICIENCY]\r\n1,1,1,1,1,1,1,1,1,0.5\r\n"));
    EXPECT_EQ(setup.parameters.count(81), 0U);        // custom 1 at 10 % flow
    EXPECT_NEAR(setup.parameters.at(61), 0.5F, 1e-6); // inlet vane at 10 % flow
}

// ---- The drive motor efficiency taken from the motor's when the file gives none ----------------

struct DriveEfficiencyCase
{
    const char *name;
    // True keeps feature 10 enabled; false adds it to the set of disabled features.
    bool featureTenOn;
    const char *keys;
    // Compared against Drive_MotorEfficiency after the load.
    float expected; // percent
};

// Runs each DriveEfficiencyCase through the plain fixture.
class DriveMotorEfficiency : public ProjectFileTest, public ::testing::WithParamInterface<DriveEfficiencyCase>
{
};

TEST_P(DriveMotorEfficiency, FollowsTheMotorOnlyWhileUnset)
{
    const DriveEfficiencyCase &c = GetParam();
    TKvsFeatureSet set = fileq7test::featureSetAfterStart();
    // The set lists disabled features, so set(10, true) disables feature 10, hence the negated
    // flag.
    set.set(10, !c.featureTenOn);
    const KvsFeatureSetOverride features(set);
    // Parameter 93 allows 0..1, so the file's own drive motor efficiency is at most 1.
    ASSERT_TRUE(openData(kHeader + item(c.keys))) << messages.texts.join(u'|').toStdString();
    // Traced: with DME=0 and MEF=92 the result is 92, taken from the motor; with DME=0.9 the given
    // 0.9 stays; with feature 10 off neither key applies and the reset value 0 remains.
    EXPECT_NEAR(system(1).Drive_MotorEfficiency(), c.expected, 1e-5) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriveMotorEfficiency,
    ::testing::Values(DriveEfficiencyCase{"ZeroIsFilledFromTheMotor", true, "DME=0\r\nMEF=92\r\n", 92.0F},
                      DriveEfficiencyCase{"GivenValueStays", true, "DME=0.9\r\nMEF=92\r\n", 0.9F},
                      DriveEfficiencyCase{"FeatureOffTouchesNothing", false, "DME=0.9\r\nMEF=92\r\n", 0.0F}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Refused files: one message each, naming the field and the line ------------------------------

struct RefusalCase
{
    const char *name;
    // The whole file content given to the checking pass.
    QByteArray data;
    // The one message expected, compared as a Latin-1 string.
    const char *message;
};

class RefusedFile : public ProjectFileTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// Only pass 0 runs: the check alone must refuse, raise exactly one message and leave the count at
// 0.
TEST_P(RefusedFile, ShowsOneMessageAndFailsTheCheck)
{
    const RefusalCase &c = GetParam();
    EXPECT_FALSE(LoadProjectData(c.data, 0));
    EXPECT_EQ(messages.texts, QStringList{QString::fromLatin1(c.message)});
    EXPECT_EQ(SystemCount, 0);
}

// The header plus count items of one key each; 251 is one above the 250-system cap and 250 is the
// largest count accepted.
QByteArray manyItems(int count)
{
    QByteArray data = kHeader;
    for (int i = 0; i < count; ++i)
        data += item("NSY=1\r\n");
    return data;
}

// One item holding count NSY lines, each of which counts as an applied value toward the 40-value
// limit of an item.
QByteArray manyValues(int count)
{
    QByteArray keys;
    for (int i = 0; i < count; ++i)
        keys += "NSY=1\r\n";
    return kHeader + item(keys);
}

// Line numbers: the header takes lines 1..6, "[SYSTEM ITEM START]" line 7, the keys follow.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFile,
    ::testing::Values(
        RefusalCase{"TimesAbove100", kHeader + item("NSY=1\r\nDTC=10,10,10,10,10,10,10,10,10,11;\r\n"),
                    "Flow Time Error: Line 9."},
        RefusalCase{"NegativeFlow", kHeader + item("FTC=100,90,80,70,60,50,40,30,20,-10;\r\n"),
                    "Flow Percent Error: Line 8."},
        RefusalCase{"AutoSearchTwo", kHeader + item("ASC=2\r\n"), "Auto Search Changed Error: Line 8."},
        // Cooling towers (feature 6) are not offered after start.
        RefusalCase{"ApplicationNotOffered", kHeader + item("ATP=2\r\n"), "Application Type Error: Line 8."},
        RefusalCase{"ErrorOnTheLastLine", kHeader + "[PROJECT-TYPE]\r\n2", "Project Type Error: Line 8."},
        // 41 applied values: the error names the "[SYSTEM ITEM END]" line, 7 + 41 + 1 = 49.
        RefusalCase{"MoreThan40Values", manyValues(41), "Item Information Error: Line 49."},
        RefusalCase{"ItemNotClosed", kHeader + "[SYSTEM ITEM START]\r\nNSY=1\r\n", "Error: Item not closed."},
        RefusalCase{"MoreThan250Systems", manyItems(251), "Error: The file holds more than 250 systems."},
        RefusalCase{"PlainText", "Dear customer,\r\nplease find attached\r\n", "Error: Not a project file."},
        RefusalCase{"EmptyFile", "", "Error: Not a project file."},
        // Project sections in a combination no generation writes: the format is unknown.
        RefusalCase{"DimensionWithoutPower", "[CURRENCY MODE]\r\n1\r\n[DIMENSION MODE]\r\n0\r\n",
                    "Error: Unknown project file format."},
        RefusalCase{"CurrencyModeFour", "[POWER]\r\nHP\r\n[CURRENCY MODE]\r\n4\r\n[DIMENSION MODE]\r\n0\r\n",
                    "Error: Unknown project file format."},
        RefusalCase{"SectionsOnly", "[FILE INFO]\r\n[PROJECT]\r\nPump house\r\n",
                    "Error: Unknown project file format."},
        RefusalCase{"LineTooLong", kHeader + "[PROJECT]\r\n" + QByteArray(65537, 'x') + "\r\n",
                    "Line Length Error: Line 8."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GenerationLoad, FileAboveSixteenMebibytesIsRefused)
{
    // Long lines of a section whose values are ignored, filled up to exactly 16 MiB.
    constexpr qsizetype kBound = 16 * 1024 * 1024;
    QByteArray data = kHeader + "[CARBON FOOTPRINT WEIGHT]\r\n";
    const QByteArray line = QByteArray(60000, 'x') + "\r\n";
    // Whole 60002-byte lines are appended while they fit, then LF bytes, which read as empty
    // lines, pad the data to the bound exactly.
    while (data.size() + line.size() <= kBound)
        data += line;
    data += QByteArray(kBound - data.size(), '\n');
    ASSERT_EQ(data.size(), kBound);
    // Exactly 16 MiB passes the check, so the size limit includes its bound.
    EXPECT_TRUE(LoadProjectData(data, 0));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(LoadProjectData(data + "\n", 0)); // one byte too many
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Error: The file is too large for a project file.")});
}

TEST_F(GenerationLoad, LineAtTheLengthBoundIsRead)
{
    // A 65536-byte line is read whole into the project name, without being cut.
    ASSERT_TRUE(openData(kHeader + "[PROJECT]\r\n" + QByteArray(65536, 'x') + "\r\n"));
    EXPECT_EQ(CustomerInfo.Project.size(), 65536);
}

TEST_F(GenerationLoad, FortyValuesInAnItemAreAccepted)
{
    // Exactly 40 applied values in one item pass the check without a message.
    EXPECT_TRUE(LoadProjectData(manyValues(40), 0));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(GenerationLoad, TwoHundredFiftySystemsAreAccepted)
{
    // Loads all 250 one-key items, the largest count the loader takes.
    ASSERT_TRUE(openData(manyItems(250)));
    EXPECT_EQ(SystemCount, 250);
}

TEST_F(GenerationLoad, MissingFileShowsFileErrorAfterThePassHasStarted)
{
    // A pass starts by clearing the project record, before it opens the file.
    CustomerInfo.Project = QStringLiteral("Previous project");
    CustomerInfo.Project_Type = 1;
    // LoadProjectFile reads from disk itself; a path that does not exist fails with the plain File
    // Error message.
    EXPECT_FALSE(LoadProjectFile(tempPath(QStringLiteral("missing.VLMProj")), 0));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("File Error.")});
    EXPECT_EQ(CustomerInfo.Project, QString());
    EXPECT_EQ(CustomerInfo.Project_Type, -1); // the cleared record's "no type yet"
}

// ---- The limits are the program's, not the windows' ------------------------------------------------

TEST_F(GenerationLoad, CurrentFileLoadsBeforeAnyEditIsBound)
{
    // As at start-up, before the system editor and the program setup exist.
    ClearParameterTable();
    // With no program setup bound, the options of the file have nowhere to go, yet the load must
    // still succeed.
    SetProjectFileProgramSetup(nullptr);
    const QByteArray data =
        fileq7test::readBytes(fileq7test::fixturePath(QStringLiteral("current-three-systems.VLMProj")));
    ASSERT_FALSE(data.isEmpty());
    // Reads the fixture bytes here and calls the loader directly, so no open dialog or editor is
    // involved.
    EXPECT_TRUE(LoadProjectData(data, 0)) << messages.texts.join(u'|').toStdString();
    EXPECT_TRUE(messages.texts.isEmpty());
    // Parameter 14 (installation cost) keeps its table limit and its edit stays unbound.
    EXPECT_FLOAT_EQ(GetPrmMaximum(14), PrmValues[13].RangeMaximum);
    EXPECT_EQ(GetPrmDecimals(14), 0);
    EXPECT_EQ(PrmEdit(14), nullptr);
}

// ---- Only regular files are read, once, without waiting --------------------------------------------

struct SpecialFileCase
{
    const char *name;
    // Makes the special file in the folder and answers its path; empty when it cannot be made here.
    QString (*make)(const QString &folder);
};

// Runs each SpecialFileCase through the plain fixture.
class SpecialFile : public ProjectFileTest, public ::testing::WithParamInterface<SpecialFileCase>
{
};

// A FIFO without a writer would block an ordinary open forever; the test itself would hang.
TEST_P(SpecialFile, IsRefusedAtOnceWithFileError)
{
    const QString path = GetParam().make(dir.path());
    if (path.isEmpty())
        GTEST_SKIP() << "cannot be made on this system";
    // Filled beforehand so the test can see that a refused read clears its output.
    QByteArray data = "left over";
    EXPECT_FALSE(ReadProjectFile(path, data));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(LoadProjectFile(path, 0));
    // Each of the three entry points raises its own File Error, so three identical messages are
    // expected.
    EXPECT_FALSE(OpenProjectFile(path, {}));
    EXPECT_EQ(messages.texts, QStringList(3, QStringLiteral("File Error.")));
}

// Device uses /dev/zero, a character device that yields zero bytes for as long as it is read;
// Missing builds a path that is never created.
INSTANTIATE_TEST_SUITE_P(
    Table, SpecialFile,
    ::testing::Values(SpecialFileCase{"Fifo",
                                      [](const QString &folder) {
                                          const QString path = folder + QStringLiteral("/pipe.VLMProj");
                                          // Mode 0600 is read-write for the owner; if mkfifo
                                          // fails, the empty path makes the test skip itself.
                                          return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                                                     ? path
                                                     : QString();
                                      }},
                      SpecialFileCase{"Folder",
                                      [](const QString &folder) {
                                          const QString path = folder + QStringLiteral("/folder.VLMProj");
                                          // A folder named like a project file must be refused as
                                          // well, since it is no regular file.
                                          return QDir().mkdir(path) ? path : QString();
                                      }},
                      SpecialFileCase{"Device", [](const QString &) { return QStringLiteral("/dev/zero"); }},
                      SpecialFileCase{
                          "Missing",
                          [](const QString &folder) { return folder + QStringLiteral("/none.VLMProj"); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GenerationLoad, SocketIsRefusedWithFileError)
{
    const QByteArray path = QFile::encodeName(tempPath(QStringLiteral("socket.VLMProj")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the terminating zero that the value-initialised
    // address already holds.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // bind creates the socket file at the path, so the loader meets a real socket entry there.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    // Opening a listening socket entry fails at once with File Error.
    EXPECT_FALSE(OpenProjectFile(QFile::decodeName(path), {}));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("File Error.")});
    ::close(fd);
}

TEST_F(GenerationLoad, BothPassesReadTheOneCopyReadAtTheStart)
{
    const QString path = tempPath(QStringLiteral("p.VLMProj"));
    const QByteArray first = kHeader + "[PROJECT]\r\nFirst\r\n" + item("NSY=3\r\n");
    const QByteArray second = kHeader + "[PROJECT]\r\nSecond\r\n" + item("NSY=5\r\n") + item("NSY=6\r\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(first);
    }
    int calls = 0;
    // The file is replaced between the passes, as another program might do.
    const bool opened = OpenProjectFile(path, [&] {
        ++calls;
        OptionsFromProject = true;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(second);
    });
    ASSERT_TRUE(opened) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(calls, 1);
    // The values come from the first contents, so both passes used the bytes read before the
    // callback replaced the file.
    EXPECT_EQ(CustomerInfo.Project, QStringLiteral("First"));
    EXPECT_EQ(SystemCount, 1);
    EXPECT_EQ(system(1).Systems(), 3);
}

TEST_F(GenerationLoad, FailedCheckDoesNotRunTheSecondPass)
{
    const QString path = tempPath(QStringLiteral("bad.VLMProj"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kHeader + item("ASC=2\r\n"));
    }
    int calls = 0;
    // ASC=2 fails the check, so the callback never runs and only the check's message appears.
    EXPECT_FALSE(OpenProjectFile(path, [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Auto Search Changed Error: Line 8.")});
}

TEST_F(GenerationLoad, ReadFileHoldsExactlyItsBytes)
{
    const QString path = tempPath(QStringLiteral("bytes.VLMProj"));
    // The explicit length 3 keeps the embedded zero byte, which a plain C-string construction
    // would stop at.
    const QByteArray bytes = kHeader + QByteArray("\0\xff\x80", 3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray data;
    ASSERT_TRUE(ReadProjectFile(path, data));
    // The NUL and high bytes come back unchanged, so reading does no text decoding and does not
    // stop at a zero byte.
    EXPECT_EQ(data, bytes);
}

TEST_F(GenerationLoad, ItemNotClosedIsAskedWithTheQuestionIcon)
{
    EXPECT_FALSE(LoadProjectData(kHeader + "[SYSTEM ITEM START]\r\n", 0));
    ASSERT_EQ(messages.kinds.size(), 1U);
    // An unclosed item is raised with the Confirmation kind and not as a plain error.
    EXPECT_EQ(messages.kinds[0], TKvsMessageKind::Confirmation);
}

// ---- Every file of the fuzzing corpus, as a regression -------------------------------------------

TEST_F(GenerationLoad, EveryCorpusFileLoadsOrIsRefusedWithOneMessage)
{
    // VLM_FIXTURES_DIR is a build-time macro giving the fixture folder, and every regular file in
    // its fuzz-corpus subfolder is read.
    const QDir corpus(QStringLiteral(VLM_FIXTURES_DIR "/fuzz-corpus"));
    const QStringList names = corpus.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Cleared for each file so that each file's message count stands alone.
        messages.texts.clear();
        const QByteArray data = fileq7test::readBytes(corpus.filePath(name));
        const bool checked = LoadProjectData(data, 0);
        // Pass 1 runs only after a passing check, the same order OpenProjectFile keeps.
        const bool loaded = checked && LoadProjectData(data, 1);
        // A loaded file must raise no message and a refused one exactly one, whichever pass
        // refused it.
        EXPECT_EQ(messages.texts.size(), loaded ? 0 : 1) << messages.texts.join(u'|').toStdString();
        EXPECT_GE(SystemCount, 0);
        // Whatever the input, the count stays within 0..250.
        EXPECT_LE(SystemCount, 250);
    }
}

} // namespace
