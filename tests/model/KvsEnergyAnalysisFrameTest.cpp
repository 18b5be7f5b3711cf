/*
 * Tests the energy-system analysis through its public setters and a subclass that exposes its
 * protected members. The areas covered are the cache of computed results and which inputs empty
 * it, how Initialize stores settings and forces across-the-line slots to 1.0, and what Clear
 * leaves. They also cover the chart exports and the developer log. Each test marks results as
 * computed, changes an input or the settings, and then reads back the marks, the reset count or
 * the stored rows. The log tests swap the global number locale in SetUp and restore it in
 * TearDown, so each dump is formatted the same way whatever the machine's locale.
 */
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergy.h"
#include "KvsShared.h"

namespace {

using testsupport::PrintTo;

using AV = TKvsEnergySystemAnalysisValue;

// Opens the cache and the stored settings to the test.
class ProbeAnalysis : public TKvsEnergySystemAnalysis
{
public:
    using TKvsEnergySystemAnalysis::calculatedValues;
    using TKvsEnergySystemAnalysis::debugLogTo;
    using TKvsEnergySystemAnalysis::IsCalculated;
    using TKvsEnergySystemAnalysis::SetCalculated;
    using TKvsEnergySystemAnalysis::storedSettings;
};

// An analysis with two results marked computed and a counter of its resets.
class AnalysisFrame : public ::testing::Test
{
protected:
    // Registers the reset callback once per fixture, so every test starts with resets at zero and
    // counts only callbacks raised by its own analysis.
    AnalysisFrame()
    {
        // Capturing this is enough because the fixture owns analysis, so the handler never
        // outlives the counter it increments.
        analysis.SetOnReset([this](TKvsEnergySystemAnalysis *sender) {
            // A callback from any other sender would show that the handler is shared or misrouted,
            // so it fails here rather than silently adding to resets.
            EXPECT_EQ(sender, &analysis);
            ++resets;
        });
    }
    // ASSERT_* needs a void function, so a failure here leaves only this helper and the calling
    // test carries on with a wrong cache.
    void markSome()
    {
        analysis.SetCalculated(AV::savOperatingTimePerYear);
        analysis.SetCalculated(AV::savPaybackPerYear_CumulativePayback);
        // A count of exactly 2 shows that no other result was still marked before these two, for
        // example after an earlier emptying in the same test.
        ASSERT_EQ(analysis.calculatedValues().count(), 2U);
    }
    // Declared as ProbeAnalysis so the tests can read calculatedValues and storedSettings and set
    // marks directly.
    ProbeAnalysis analysis;
    // Number of OnReset calls seen since construction, or since a test zeroes it by hand.
    int resets = 0;
};

// One parameter row: a single setter call and whether it must empty the cache and fire one reset.
struct InputCase
{
    // Returned as the test name by the generator at the end of the instantiation, so it must be
    // unique and hold only letters, digits and underscores.
    const char *name;
    std::function<void(TKvsEnergySystem &)> write;
    bool emptiesCache;
};

// Each parameter row gets a fresh fixture, so the marks and the reset count never carry over
// between rows.
class AnalysisInputChange : public AnalysisFrame, public ::testing::WithParamInterface<InputCase>
{
};

} // namespace

// The same write must empty the cache and fire exactly one reset, or do neither; a write that
// empties silently or resets twice fails one of the two checks.
TEST_P(AnalysisInputChange, EmptiesTheCacheOnlyForInputsThatFeedResults)
{
    const InputCase &c = GetParam();
    markSome();
    // The analysis is passed as its TKvsEnergySystem base, so the setters run through the base
    // interface and the analysis sees the change only by its change handling.
    c.write(analysis);
    // For the false rows, none() being false shows that at least one of the two marks survived the
    // write.
    EXPECT_EQ(analysis.calculatedValues().none(), c.emptiesCache);
    // Exactly one reset: for Mtr_Kw, the hp that follows must not add a second call.
    EXPECT_EQ(resets, c.emptiesCache ? 1 : 0);
}

// The lambda turns each row's name into the test name, so a failing row shows up as, for example,
// EveryInput/AnalysisInputChange.Flow_Time.
INSTANTIATE_TEST_SUITE_P(
    EveryInput, AnalysisInputChange,
    ::testing::Values(
        InputCase{"Bypass_Required", [](TKvsEnergySystem &s) { s.SetBypass_Required(1); }, true},
        InputCase{"Installation_Cost", [](TKvsEnergySystem &s) { s.SetInstallation_Cost(800.0F); }, true},
        InputCase{"Drive_MotorEfficiency", [](TKvsEnergySystem &s) { s.SetDrive_MotorEfficiency(96.0F); },
                  true},
        InputCase{"Drive_Sell_Price", [](TKvsEnergySystem &s) { s.SetDrive_Sell_Price(4500.0F); }, true},
        InputCase{"Flow_IsAcrossTheLine", [](TKvsEnergySystem &s) { s.SetFlow_IsAcrossTheLine(true); }, true},
        InputCase{"Peak_Select", [](TKvsEnergySystem &s) { s.SetPeak_Select(2, true); }, true},
        InputCase{"Flow_Percent", [](TKvsEnergySystem &s) { s.SetFlow_Percent(2, 90); }, true},
        InputCase{"Flow_Time", [](TKvsEnergySystem &s) { s.SetFlow_Time(2, 30); }, true},
        InputCase{"Kw_Kva", [](TKvsEnergySystem &s) { s.SetKw_Kva(1); }, true},
        InputCase{"Mtr_Eff", [](TKvsEnergySystem &s) { s.SetMtr_Eff(95.0F); }, true},
        InputCase{"Motor_EfficiencyLostPerRewind",
                  [](TKvsEnergySystem &s) { s.SetMotor_EfficiencyLostPerRewind(1.0F); }, true},
        InputCase{"Motor_NumberOfTimesRewound",
                  [](TKvsEnergySystem &s) { s.SetMotor_NumberOfTimesRewound(1.0F); }, true},
        InputCase{"Mtr_Hp", [](TKvsEnergySystem &s) { s.SetMtr_Hp(10.0F); }, true},
        // The kW alone (the hp follows without an event of its own): one reset.
        InputCase{"Mtr_Kw", [](TKvsEnergySystem &s) { s.SetMtr_Kw(7.5F); }, true},
        InputCase{"Motor_Price", [](TKvsEnergySystem &s) { s.SetMotor_Price(900.0F); }, true},
        InputCase{"Systems", [](TKvsEnergySystem &s) { s.SetSystems(2); }, true},
        InputCase{"Days_PerWeek", [](TKvsEnergySystem &s) { s.SetDays_PerWeek(5); }, true},
        InputCase{"Hours_PerDay", [](TKvsEnergySystem &s) { s.SetHours_PerDay(8); }, true},
        InputCase{"Hours_PerYear", [](TKvsEnergySystem &s) { s.SetHours_PerYear(4000); }, true},
        InputCase{"HoursSelect", [](TKvsEnergySystem &s) { s.SetHoursSelect(1); }, true},
        InputCase{"Weeks_PerYear", [](TKvsEnergySystem &s) { s.SetWeeks_PerYear(52); }, true},
        InputCase{"Alternate_Rate", [](TKvsEnergySystem &s) { s.SetAlternate_Rate(0.2F); }, true},
        InputCase{"Demand_Charge", [](TKvsEnergySystem &s) { s.SetDemand_Charge(10.0F); }, true},
        InputCase{"Demand_Rebate", [](TKvsEnergySystem &s) { s.SetDemand_Rebate(5.0F); }, true},
        InputCase{"Utility_MotorPowerRebate",
                  [](TKvsEnergySystem &s) { s.SetUtility_MotorPowerRebate(20.0F); }, true},
        InputCase{"Utility_MotorPowerRebateInterval",
                  [](TKvsEnergySystem &s) { s.SetUtility_MotorPowerRebateInterval(1); }, true},
        InputCase{"Utility_MotorPowerRebatePer",
                  [](TKvsEnergySystem &s) { s.SetUtility_MotorPowerRebatePer(1); }, true},
        InputCase{"Utility_Rate", [](TKvsEnergySystem &s) { s.SetUtility_Rate(0.11F); }, true},
        // The project answers these two by initializing the system with its new efficiency row.
        InputCase{"Application_Type", [](TKvsEnergySystem &s) { s.SetApplication_Type(1); }, false},
        InputCase{"Flow_Control", [](TKvsEnergySystem &s) { s.SetFlow_Control(1); }, false},
        InputCase{"Flow_PercentLabel",
                  [](TKvsEnergySystem &s) { s.SetFlow_PercentLabel(1, QStringLiteral("Day")); }, false},
        InputCase{"Motor_Rpm", [](TKvsEnergySystem &s) { s.SetMotor_Rpm(1780); }, false},
        InputCase{"Utility_Name",
                  [](TKvsEnergySystem &s) { s.SetUtility_Name(QStringLiteral("City Power")); }, false},
        InputCase{"Fla", [](TKvsEnergySystem &s) { s.SetFla(52.0F); }, false},
        InputCase{"Catalog_Number", [](TKvsEnergySystem &s) { s.SetCatalog_Number(QStringLiteral("VX-40")); },
                  false},
        InputCase{"Head", [](TKvsEnergySystem &s) { s.SetHead(12.0F); }, false},
        InputCase{"Voltage", [](TKvsEnergySystem &s) { s.SetVoltage(2); }, false},
        // A refused write changes nothing, so nothing is emptied.
        InputCase{"RefusedNegativeRate", [](TKvsEnergySystem &s) { s.SetUtility_Rate(-1.0F); }, false}),
    [](const ::testing::TestParamInfo<InputCase> &info) { return std::string(info.param.name); });

// The extra listener is registered under the analysis itself as its key, and must run next to the
// analysis' own cache-emptying handler rather than replace it.
TEST_F(AnalysisFrame, AListenerKeyedByTheAnalysisItselfIsAddedBesideItsOwnHandler)
{
    int calls = 0;
    bool ok = false;
    // ok reports whether the handler was added; the test stops if it was not, since the later
    // counts would mean nothing.
    analysis.AddChangeEventHandler(ok, &analysis,
                                   [&calls](TKvsEnergySystem *, TKvsEnergySystemValue) { ++calls; });
    ASSERT_TRUE(ok);
    markSome();
    // A different Systems value raises one change event: calls reaching 1 shows that the listener
    // ran, and the empty cache shows that the analysis' own handler ran too.
    analysis.SetSystems(4);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(analysis.calculatedValues().none());
    // Removing that listener leaves the analysis' own handler in place.
    analysis.RemoveChangeEventHandler(ok, &analysis);
    markSome();
    // A value different from the last one, so a change event is raised again; calls staying at 1
    // shows that the listener is gone, and the empty cache shows that the own handler is still
    // there.
    analysis.SetSystems(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(analysis.calculatedValues().none());
}

// Emptying the cache must not depend on a reset callback being installed.
TEST_F(AnalysisFrame, AChangeWithoutAResetHandlerStillEmptiesTheCache)
{
    // A default-constructed callback removes the fixture's counter; the write below must neither
    // call it nor skip the emptying.
    analysis.SetOnReset({});
    markSome();
    // A positive rate, so the write is accepted, unlike the refused negative rate in the parameter
    // list.
    analysis.SetUtility_Rate(0.1F);
    EXPECT_TRUE(analysis.calculatedValues().none());
}

namespace {

// Settings with every scalar non-zero and three efficiency rows filled; index k of Efficiency is
// slot k + 1, as row() below maps it.
TKvsEnergySystemAnalysisSettings sampleSettings()
{
    TKvsEnergySystemAnalysisSettings s;
    s.Carbon_Foot_Print_Selection = 1;
    s.Cfp_Lbs = 1.0;
    s.Cfp_Lbs1 = 2.1;
    s.Cfp_Lbs2 = 1.2;
    s.Cfp_Lbs3 = 1.7;
    s.Kva_Conversion = 0.98;
    s.L3s = true;
    s.Power_Kw_Selected = false;
    // Fills every point of the three rows; the other rows are left as the default-constructed
    // record has them.
    for (size_t point = 0; point < static_cast<size_t>(kFlowPercentCount); ++point) {
        s.Efficiency[0][point] = 97.0;                                    // the drive, percent
        // Falls by 0.05 per point: point 0 gives 1.0, point 1 gives 0.95, point 4 gives 0.8 and
        // point 9 gives 0.55, so every entry differs from 1.0 after the first.
        s.Efficiency[2][point] = 1.0 - 0.05 * static_cast<double>(point); // a damper curve
        s.Efficiency[6][point] = 1.0;                                     // none (across the line)
    }
    return s;
}

// One parameter row: an edit to the sample settings and whether the second Initialize must drop
// the results.
struct SettingsCase
{
    const char *name;
    std::function<void(TKvsEnergySystemAnalysisSettings &)> change;
    bool acrossTheLine; // the present method runs across the line while initializing
    // Expected none() after initializing with the edited settings; false means the two marks must
    // stay.
    bool emptiesCache;
};

// Fresh fixture per row, so the across-the-line state and the cache start over each time.
class AnalysisInitialize : public AnalysisFrame, public ::testing::WithParamInterface<SettingsCase>
{
};

} // namespace

// The first Initialize stores the sample settings, the second hands over the edited copy, and the
// third repeats it to show that the edit was stored and not only compared.
TEST_P(AnalysisInitialize, KeepsResultsUnlessTheStoredSettingsChange)
{
    const SettingsCase &c = GetParam();
    // Set before the first Initialize, so both calls see the same method and only the settings
    // edit differs between them.
    analysis.SetFlow_IsAcrossTheLine(c.acrossTheLine);
    bool ok = false;
    analysis.Initialize(ok, sampleSettings());
    ASSERT_TRUE(ok);
    markSome();
    // Setting across the line above can fire a reset by itself; zeroing here makes the check below
    // see only what the two Initialize calls did.
    resets = 0;
    TKvsEnergySystemAnalysisSettings changed = sampleSettings();
    c.change(changed);
    analysis.Initialize(ok, changed);
    EXPECT_TRUE(ok);
    EXPECT_EQ(analysis.calculatedValues().none(), c.emptiesCache);
    EXPECT_EQ(resets, 0) << "initializing never fires OnReset";

    // The changed settings were stored: handing them over once more keeps the results.
    markSome();
    // The same edited settings again: if Initialize had compared them without storing them, this
    // call would see a difference and empty the cache.
    analysis.Initialize(ok, changed);
    EXPECT_TRUE(ok);
    EXPECT_EQ(analysis.calculatedValues().count(), 2U) << "a setting was compared but not stored";
}

INSTANTIATE_TEST_SUITE_P(
    EverySetting, AnalysisInitialize,
    ::testing::Values(
        SettingsCase{"Same", [](TKvsEnergySystemAnalysisSettings &) {}, false, false},
        SettingsCase{"Selection",
                     [](TKvsEnergySystemAnalysisSettings &s) { s.Carbon_Foot_Print_Selection = 2; }, false,
                     true},
        SettingsCase{"Custom", [](TKvsEnergySystemAnalysisSettings &s) { s.Cfp_Lbs = 1.5; }, false, true},
        SettingsCase{"Coal", [](TKvsEnergySystemAnalysisSettings &s) { s.Cfp_Lbs1 = 2.0; }, false, true},
        SettingsCase{"NaturalGas", [](TKvsEnergySystemAnalysisSettings &s) { s.Cfp_Lbs2 = 1.1; }, false,
                     true},
        SettingsCase{"Oil", [](TKvsEnergySystemAnalysisSettings &s) { s.Cfp_Lbs3 = 1.6; }, false, true},
        SettingsCase{"Mode",
                     [](TKvsEnergySystemAnalysisSettings &s) {
                         // Changes a field that sampleSettings leaves at its default, so this row
                         // relies on the default mode not being bcmDravell.
                         s.CompatibilityMode = TKvsCompatibilityMode::bcmDravell;
                     },
                     false, true},
        SettingsCase{"PowerFactor", [](TKvsEnergySystemAnalysisSettings &s) { s.Kva_Conversion = 0.95; },
                     false, true},
        SettingsCase{"Cumulative", [](TKvsEnergySystemAnalysisSettings &s) { s.L3s = false; }, false, true},
        SettingsCase{"PowerUnit", [](TKvsEnergySystemAnalysisSettings &s) { s.Power_Kw_Selected = true; },
                     false, true},
        SettingsCase{"DriveEntry", [](TKvsEnergySystemAnalysisSettings &s) { s.Efficiency[0][9] = 96.0; },
                     false, true},
        SettingsCase{"PresentMethodEntry",
                     [](TKvsEnergySystemAnalysisSettings &s) { s.Efficiency[2][4] = 0.5; }, false, true},
        SettingsCase{"Slot7Entry", [](TKvsEnergySystemAnalysisSettings &s) { s.Efficiency[6][0] = 0.9; },
                     false, true},
        // Slot 2 always runs across the line: its row is never used.
        SettingsCase{"Slot2Entry", [](TKvsEnergySystemAnalysisSettings &s) { s.Efficiency[1][0] = 0.5; },
                     false, false},
        // Across the line, slots 3 to 7 take 1.0 whatever the project gives.
        SettingsCase{"PresentMethodEntryAcrossTheLine",
                     [](TKvsEnergySystemAnalysisSettings &s) { s.Efficiency[2][4] = 0.5; }, true, false},
        SettingsCase{"DriveEntryAcrossTheLine",
                     [](TKvsEnergySystemAnalysisSettings &s) { s.Efficiency[0][0] = 95.0; }, true, true}),
    [](const ::testing::TestParamInfo<SettingsCase> &info) { return std::string(info.param.name); });

namespace {

// Copies one slot's efficiency row (slot 1 to 7, stored at slot - 1) into a vector, so EXPECT_EQ
// compares and prints whole rows; the slot is not range-checked.
std::vector<double> row(const TKvsEnergySystemAnalysisSettings &s, int slot)
{
    const auto &r = s.Efficiency[static_cast<size_t>(slot - 1)];
    return {r.begin(), r.end()};
}

// Ten entries to match the ten points per row; a different length would make every comparison with
// a stored row fail.
const std::vector<double> kOnes(10, 1.0);

} // namespace

// The stored settings, not the given ones, show which slots Initialize replaced with 1.0.
TEST_F(AnalysisFrame, SlotsAcrossTheLineStoreOneAtEveryPoint)
{
    const TKvsEnergySystemAnalysisSettings given = sampleSettings();
    bool ok = false;
    analysis.Initialize(ok, given);
    // Slot 2 always; slot 3 keeps the damper curve it was given; slots 4..6 the zeros.
    EXPECT_EQ(row(analysis.storedSettings(), 1), row(given, 1));
    // Slot 2 holds ones although the given settings left its row at the default.
    EXPECT_EQ(row(analysis.storedSettings(), 2), kOnes);
    EXPECT_EQ(row(analysis.storedSettings(), 3), row(given, 3));
    // Slot 4 was not filled by sampleSettings and, not being across the line, is stored as it
    // came.
    EXPECT_EQ(row(analysis.storedSettings(), 4), std::vector<double>(10, 0.0));

    // Turned on before the second Initialize; Cfp_Lbs is changed as well, so these settings differ
    // from the stored ones.
    analysis.SetFlow_IsAcrossTheLine(true);
    TKvsEnergySystemAnalysisSettings changed = given;
    changed.Cfp_Lbs = 3.0;
    analysis.Initialize(ok, changed);
    // Slot 1 keeps its given row of 97.0 even across the line, while every other slot turns to
    // ones.
    EXPECT_EQ(row(analysis.storedSettings(), 1), row(given, 1));
    // Covers slots 4 to 6 too, which held zeros before, so the forcing applies to every slot from
    // 2 to 7.
    for (int slot = 2; slot <= 7; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(row(analysis.storedSettings(), slot), kOnes);
    }
}

// Only the across-the-line flag changes between the two Initialize calls; the settings are
// identical.
TEST_F(AnalysisFrame, APresentMethodThatWentAcrossTheLineTakesOneEvenWithTheSameSettings)
{
    const TKvsEnergySystemAnalysisSettings given = sampleSettings();
    bool ok = false;
    analysis.Initialize(ok, given);
    analysis.SetFlow_IsAcrossTheLine(true);
    markSome();
    // The project hands over the same settings: the damper curve stored for slot 3 must still
    // give way to 1.0, and results computed with it must go.
    analysis.Initialize(ok, given);
    // The stored slot-3 row must change even though the given settings equal the stored ones, so a
    // plain equality test between them is not enough.
    EXPECT_EQ(row(analysis.storedSettings(), 3), kOnes);
    // The stored row changed, so results computed with the damper curve are dropped.
    EXPECT_TRUE(analysis.calculatedValues().none());

    // And back: the damper curve returns.
    analysis.SetFlow_IsAcrossTheLine(false);
    // The row comes back from the settings handed over, not from the stored row, which now holds
    // ones.
    analysis.Initialize(ok, given);
    EXPECT_EQ(row(analysis.storedSettings(), 3), row(given, 3));
}

// Clear is static and overwrites a record that starts fully non-zero, so every field it skips
// would show here.
TEST(AnalysisSettings, ClearGivesARecordOfZeros)
{
    TKvsEnergySystemAnalysisSettings s = sampleSettings();
    // Sets the mode and the power unit to values other than their cleared ones, so the checks
    // below prove that Clear resets them.
    s.CompatibilityMode = TKvsCompatibilityMode::bcmDravell;
    s.Power_Kw_Selected = true;
    bool ok = false;
    TKvsEnergySystemAnalysis::Clear(ok, s);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.Carbon_Foot_Print_Selection, 0);
    // sampleSettings gives all four positive values, so only all four being zero gives exactly
    // 0.0.
    EXPECT_EQ(s.Cfp_Lbs + s.Cfp_Lbs1 + s.Cfp_Lbs2 + s.Cfp_Lbs3, 0.0);
    EXPECT_EQ(s.CompatibilityMode, TKvsCompatibilityMode::bcmKorvane);
    for (int slot = 1; slot <= 7; ++slot) {
        EXPECT_EQ(row(s, slot), std::vector<double>(10, 0.0));
    }
    EXPECT_EQ(s.Kva_Conversion, 0.0);
    EXPECT_FALSE(s.L3s);
    EXPECT_FALSE(s.Power_Kw_Selected);
}

// Marks are kept in a set keyed by result: asking for a result twice does not add a second mark.
TEST_F(AnalysisFrame, CacheMarksStayUntilEmptiedAsAWhole)
{
    markSome();
    EXPECT_TRUE(analysis.IsCalculated(AV::savOperatingTimePerYear));
    EXPECT_FALSE(analysis.IsCalculated(AV::savFlowPercent_ShaftPower));
    // A mark is added once; the set grows with every result asked for.
    analysis.SetCalculated(AV::savOperatingTimePerYear);
    analysis.SetCalculated(AV::savFlowPercent_ShaftPower);
    EXPECT_EQ(analysis.calculatedValues().count(), 3U);
}

// ---- Exports for the charts --------------------------------------------------------------------------

namespace {

// 10 hp at 100 % motor efficiency, two identical systems, settings of zeros (slot 2 then holds 1.0).
void setUpTwoTenHpSystems(TKvsEnergySystemAnalysis &a)
{
    a.SetMtr_Hp(10.0F);
    a.SetMtr_Eff(100.0F);
    a.SetSystems(2);
    // Clear gives a record of zeros; Initialize then stores it, and slot 2, always across the
    // line, holds 1.0 at every point.
    TKvsEnergySystemAnalysisSettings zeros;
    bool ok = false;
    TKvsEnergySystemAnalysis::Clear(ok, zeros);
    a.Initialize(ok, zeros);
}

} // namespace

// The exports copy one slot's per-point or per-year totals into a caller's array.
TEST(AnalysisExports, FillEveryPointOfAValidSlot)
{
    TKvsEnergySystemAnalysis analysis;
    setUpTwoTenHpSystems(analysis);
    // Slot 2 runs every point at full flow with factor 1.0: shaft power 10 hp, 10 x 0.7457 =
    // 7.457 kW at 100 % motor efficiency, times 2 systems = 14.914 kW at each point.
    TFlowPercentArray_Single required{};
    // Slots are numbered from 1 here, as in the stored rows.
    analysis.FlowPercent_OperatingPowerRequiredTotal_AsArray(2, required);
    for (const float value : required) {
        // 7.457 × 2 = 14.914; the tolerance absorbs the Single rounding of the kW value (7.4569998
        // as a float).
        EXPECT_NEAR(value, 14.914F, 1e-4F);
    }
    // Slot 1 has no payback rows: every column 0 (the array held -1 before).
    TPaybackYearArray_Single payback{};
    // Filled with -1 so that a column left untouched cannot pass as a 0 written by the export.
    payback.fill(-1.0F);
    analysis.PaybackPerYear_PaybackTotal_AsArray(1, payback);
    // A value-initialized array is all zeros, so this checks every column at once.
    EXPECT_EQ(payback, TPaybackYearArray_Single{});
}

// Slots 0 and 8 lie just outside the 1 to 7 range and -1 is negative; none of them may touch the
// caller's array.
TEST(AnalysisExports, LeaveTheArrayAloneForASlotOutOfRange)
{
    TKvsEnergySystemAnalysis analysis;
    setUpTwoTenHpSystems(analysis);
    using Export = std::function<void(int, TFlowPercentArray_Single &)>;
    // Each entry wraps one member export behind the same signature, so a single loop tries every
    // slot against every export.
    const std::vector<std::pair<const char *, Export>> exports = {
        {"Co2",
         [&](int s, TFlowPercentArray_Single &v) {
             analysis.FlowPercent_Co2WeightPerYearTotal_AsArray(s, v);
         }},
        {"Energy",
         [&](int s, TFlowPercentArray_Single &v) {
             analysis.FlowPercent_OperatingPowerPerYearTotal_AsArray(s, v);
         }},
        {"Power",
         [&](int s, TFlowPercentArray_Single &v) {
             analysis.FlowPercent_OperatingPowerRequiredTotal_AsArray(s, v);
         }},
        {"Saved",
         [&](int s, TFlowPercentArray_Single &v) {
             analysis.FlowPercent_SavedOperatingPowerPerYearTotal_AsArray(s, v);
         }},
    };
    for (const auto &[name, exportRow] : exports) {
        for (const int slot : {0, 8, -1}) {
            // The trace names the export and the slot, since a shared loop would otherwise hide
            // which one wrote.
            SCOPED_TRACE(std::string(name) + " slot " + std::to_string(slot));
            TFlowPercentArray_Single values{};
            // -7 matches no value an export could plausibly write, so any write shows.
            values.fill(-7.0F);
            exportRow(slot, values);
            for (const float value : values) {
                EXPECT_EQ(value, -7.0F);
            }
        }
    }
    TPaybackYearArray_Single payback{};
    payback.fill(-7.0F);
    // The payback export has its own array type, so it is checked outside the table.
    analysis.PaybackPerYear_PaybackTotal_AsArray(8, payback);
    for (const float value : payback) {
        EXPECT_EQ(value, -7.0F);
    }
}

// ---- Developer log ---------------------------------------------------------------------------------

namespace {

// Returns an empty list when the file cannot be opened, so the size checks fail instead of the
// test crashing.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // SkipEmptyParts drops the empty piece after the final newline and any blank line, so only
    // logged lines are counted.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The description of a line: the text before its indices or its colon.
QString nameOf(const QString &line)
{
    // Cuts at the first '[' or ':'. For example, "FlowPercent_Efficiency[1, 1]: 97.0000000000"
    // gives "FlowPercent_Efficiency", "Mtr_Hp: 10.0000000000" gives "Mtr_Hp", and "---sta---",
    // which has neither character, is returned whole.
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\\[:]")));
    return end < 0 ? line : line.left(end);
}

class AnalysisDebugLog : public ::testing::Test
{
protected:
    // The dump goes to a fresh temporary folder, and numbers are fixed to US English, so grouping
    // is a comma and the decimal sign is a point.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Saved so that TearDown can hand back the locale the process had before this test.
        m_previousLocale = NumberLocale();
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        path = m_folder.filePath(QStringLiteral("KvsEnergy_test.log"));
    }
    // Restores the saved number locale so that tests run later are not formatted with US English
    // by accident.
    void TearDown() override { SetNumberLocale(m_previousLocale); }

    QString path;

private:
    // Removed together with the log file when the fixture is destroyed.
    QTemporaryDir m_folder;
    QLocale m_previousLocale;
};

} // namespace

// Every name must appear in exactly one block of consecutive lines, in the listed order and with
// the listed count.
TEST_F(AnalysisDebugLog, WritesEveryValueOnceInItsPlace)
{
    ProbeAnalysis analysis;
    analysis.SetHoursSelect(1);
    analysis.SetHours_PerYear(8760);
    analysis.SetMtr_Hp(10.0F);
    analysis.SetAlternate_Rate(0.2F);
    analysis.SetFlow_Percent(1, 100);
    analysis.SetPeak_Select(2, true);
    bool ok = false;
    // Without Initialize the stored settings would not be the sample ones.
    analysis.Initialize(ok, sampleSettings());
    analysis.debugLogTo(path);
    const QStringList lines = readLines(path);

    // Each name with its number of lines, in order: S = 3 slots, P = 10 points, C = 7 columns.
    const int s = 3;
    const int p = 10;
    const int c = 7;
    const std::vector<std::pair<QString, int>> expected = {
        {QStringLiteral("---sta---"), 1},
        {QStringLiteral("Carbon_Foot_Print_Selection"), 1},
        {QStringLiteral("Cfp_Lbs"), 1},
        {QStringLiteral("Cfp_Lbs1"), 1},
        {QStringLiteral("Cfp_Lbs2"), 1},
        {QStringLiteral("Cfp_Lbs3"), 1},
        {QStringLiteral("Kva_Conversion"), 1},
        {QStringLiteral("L3s"), 1},
        {QStringLiteral("Power_Kw_Selected"), 1},
        {QStringLiteral("FlowPercent_Efficiency"), s * p},
        {QStringLiteral("Alternate_Rate"), 1},
        {QStringLiteral("Application_Type"), 1},
        {QStringLiteral("Days_PerWeek"), 1},
        {QStringLiteral("Demand_Charge"), 1},
        {QStringLiteral("Demand_Rebate"), 1},
        {QStringLiteral("Drive_MotorEfficiency"), 1},
        {QStringLiteral("Drive_Sell_Price"), 1},
        {QStringLiteral("Flow_Control"), 1},
        {QStringLiteral("Flow_IsAcrossTheLine"), 1},
        {QStringLiteral("Flow_Percent"), p},
        {QStringLiteral("Flow_Time"), p},
        {QStringLiteral("Hours_PerDay"), 1},
        {QStringLiteral("Hours_PerYear"), 1},
        {QStringLiteral("HoursSelect"), 1},
        {QStringLiteral("Installation_Cost"), 1},
        {QStringLiteral("Kw_Kva"), 1},
        {QStringLiteral("Motor_EfficiencyLostPerRewind"), 1},
        {QStringLiteral("Motor_NumberOfTimesRewound"), 1},
        {QStringLiteral("Motor_Price"), 1},
        {QStringLiteral("Motor_Rpm"), 1},
        {QStringLiteral("Mtr_Eff"), 1},
        {QStringLiteral("Mtr_Hp"), 1},
        {QStringLiteral("Mtr_Kw"), 1},
        {QStringLiteral("Peak_Select"), p},
        {QStringLiteral("Systems"), 1},
        {QStringLiteral("Utility_MotorPowerRebate"), 1},
        {QStringLiteral("Utility_MotorPowerRebateInterval"), 1},
        {QStringLiteral("Utility_MotorPowerRebatePer"), 1},
        {QStringLiteral("Utility_Rate"), 1},
        {QStringLiteral("Weeks_PerYear"), 1},
        {QStringLiteral("OperatingTimePerYear"), 1},
        {QStringLiteral("FlowPercent_FlowTime"), s * p},
        {QStringLiteral("FlowPercent_OperatingTimePerYear"), s * p},
        {QStringLiteral("FlowPercent_FlowPercent"), s * p},
        {QStringLiteral("FlowPercent_ShaftPower"), s * p},
        {QStringLiteral("FlowPercent_OperatingPowerRequired"), s * p},
        {QStringLiteral("FlowPercent_OperatingCostPerHour"), s * p},
        {QStringLiteral("FlowPercent_OperatingCostPerYear"), s * p},
        {QStringLiteral("FlowPercent_OperatingPowerPerYear"), s * p},
        {QStringLiteral("FlowControl_OperatingCostPerYear"), s},
        {QStringLiteral("FlowControl_OperatingPowerPerYear"), s},
        {QStringLiteral("FlowControl_SavedPowerRequiredMinimum"), s},
        {QStringLiteral("FlowControl_SavedUtilityDemandChargePerYear"), s},
        {QStringLiteral("FlowControl_EarnedUtilityDemandChargeRebate"), s},
        {QStringLiteral("FlowControl_SavedOperatingCostPerYear"), s},
        {QStringLiteral("FlowControl_SavedOperatingPowerPerYear"), s},
        {QStringLiteral("FlowControl_SavedCostPerYear"), s},
        {QStringLiteral("EquipmentCost"), 1},
        {QStringLiteral("InstallationCost"), 1},
        {QStringLiteral("UtilityMotorPowerRebate"), 1},
        {QStringLiteral("PaybackPerYear_SavedOperatingCost"), s * c},
        {QStringLiteral("PaybackPerYear_SavedCost"), s * c},
        {QStringLiteral("PaybackPerYear_EquipmentCost"), s * c},
        {QStringLiteral("PaybackPerYear_InstallationCost"), s * c},
        {QStringLiteral("PaybackPerYear_SavedUtilityDemandCharge"), s * c},
        {QStringLiteral("PaybackPerYear_UtilityRebate"), s * c},
        {QStringLiteral("PaybackPerYear_Expenses"), s * c},
        {QStringLiteral("PaybackPerYear_Savings"), s * c},
        {QStringLiteral("PaybackPerYear_Payback"), s * c},
        {QStringLiteral("PaybackPerYear_PaybackTotal"), s * c},
        {QStringLiteral("PaybackPerYear_CumulativePayback"), s * c},
        {QStringLiteral("PaybackPerYear_CumulativePaybackTotal"), s * c},
        {QStringLiteral("FlowControl_PaybackTime"), s},
        {QStringLiteral("Co2WeightPerPower"), 1},
        {QStringLiteral("FlowControl_Co2WeightPerYear"), s},
        {QStringLiteral("FlowControl_SavedCo2WeightPerYear"), s},
        {QStringLiteral("---stp---"), 1},
    };
    // 1 start + 8 settings + 30 efficiencies + 57 inputs (27 single + 3 x 10 points) + 1 hours
    // + 8 x 30 per point + 8 x 3 per slot + 3 costs + 12 x 21 payback rows + 10 + 1 stop = 627.
    ASSERT_EQ(lines.size(), 627);

    // Groups consecutive lines by name: a name that reappears after another one starts a second
    // block, so the block count catches values logged twice or out of place.
    std::vector<std::pair<QString, int>> runs;
    for (const QString &line : lines) {
        const QString name = nameOf(line);
        if (runs.empty() || runs.back().first != name) {
            runs.emplace_back(name, 0);
        }
        ++runs.back().second;
    }
    // Stops before the index loop if the counts differ, so runs is never read past its end.
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(runs[i].first, expected[i].first) << "run " << i;
        EXPECT_EQ(runs[i].second, expected[i].second) << expected[i].first.toStdString();
    }
}

// Checks one sample line for each kind of value, plus the markers at both ends and the order of
// the points.
TEST_F(AnalysisDebugLog, FormatsEachKindOfValue)
{
    ProbeAnalysis analysis;
    analysis.SetHoursSelect(1);
    analysis.SetHours_PerYear(8760);
    analysis.SetMtr_Hp(10.0F);
    analysis.SetAlternate_Rate(0.2F);
    analysis.SetFlow_Percent(1, 100);
    analysis.SetPeak_Select(2, true);
    analysis.SetFlow_Percent(2, 90);
    bool ok = false;
    analysis.Initialize(ok, sampleSettings());
    analysis.debugLogTo(path);
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 627);
    const QStringList expectedLines = {
        QStringLiteral("---sta---"),
        QStringLiteral("Carbon_Foot_Print_Selection: 1"),
        // Reals: invariant, 10 decimals.
        QStringLiteral("Cfp_Lbs1: 2.1000000000"),
        QStringLiteral("Kva_Conversion: 0.9800000000"),
        QStringLiteral("L3s: True"),
        QStringLiteral("Power_Kw_Selected: False"),
        // Slot and point in brackets; slot 2 holds 1.0 at every point; slot 3 runs point 2 at
        // 90 % flow, which takes the damper curve's 90 % entry, 1.0 - 0.05 = 0.95.
        QStringLiteral("FlowPercent_Efficiency[1, 1]: 97.0000000000"),
        QStringLiteral("FlowPercent_Efficiency[2, 10]: 1.0000000000"),
        QStringLiteral("FlowPercent_Efficiency[3, 2]: 0.9500000000"),
        // A Single widened to double shows its binary value: 0.2F is 0.20000000298...
        QStringLiteral("Alternate_Rate: 0.2000000030"),
        // Integers in the locale form, with grouping.
        QStringLiteral("Hours_PerYear: 8,760"),
        // The points carry only their second index, which is not shown.
        QStringLiteral("Flow_Percent: 100"),
        QStringLiteral("Peak_Select: True"),
        QStringLiteral("Mtr_Hp: 10.0000000000"),
        // 10 hp x 0.7457 = 7.457 kW, stored as a Single: 7.45699977874...
        QStringLiteral("Mtr_Kw: 7.4569997787"),
        // The hours given directly, logged as a Real.
        QStringLiteral("OperatingTimePerYear: 8760.0000000000"),
        QStringLiteral("---stp---"),
    };
    // contains compares whole lines, so both the name and the exact formatting must match.
    for (const QString &expectedLine : expectedLines) {
        // On failure, lists every line whose text includes the name, so the differing format can
        // be seen next to the expected one.
        EXPECT_TRUE(lines.contains(expectedLine))
            << expectedLine.toStdString()
            << " among: " << lines.filter(nameOf(expectedLine)).join(QStringLiteral(" / ")).toStdString();
    }
    EXPECT_EQ(lines.first(), QStringLiteral("---sta---"));
    EXPECT_EQ(lines.last(), QStringLiteral("---stp---"));
    // Peak_Select of point 1 is False, of point 2 True: in point order.
    const qsizetype firstPeak = lines.indexOf(QStringLiteral("Peak_Select: False"));
    EXPECT_EQ(lines.at(firstPeak + 1), QStringLiteral("Peak_Select: True"));
}

// Each row gives a name and the pattern that every unindexed line with that name must match after
// "name: ".
TEST_F(AnalysisDebugLog, WritesEachSettingAndInputInTheFormOfItsType)
{
    // Integers in the locale form (grouped), reals invariant with 10 decimals, Booleans as words.
    const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})*$"));
    // Exactly ten decimals; leading spaces are allowed before the number.
    const QRegularExpression real(QStringLiteral("^ *-?[0-9]+\\.[0-9]{10}$"));
    const QRegularExpression boolean(QStringLiteral("^(True|False)$"));
    struct Row
    {
        const char *name;
        // Holds a reference to one of the three patterns above, which live until the end of this
        // test and so outlive rows.
        const QRegularExpression &form;
    };
    const std::vector<Row> rows = {
        {"Carbon_Foot_Print_Selection", integer},
        {"Cfp_Lbs", real},
        {"Cfp_Lbs1", real},
        {"Cfp_Lbs2", real},
        {"Cfp_Lbs3", real},
        {"Kva_Conversion", real},
        {"L3s", boolean},
        {"Power_Kw_Selected", boolean},
        {"Alternate_Rate", real},
        {"Application_Type", integer},
        {"Days_PerWeek", integer},
        {"Demand_Charge", real},
        {"Demand_Rebate", real},
        {"Drive_MotorEfficiency", real},
        {"Drive_Sell_Price", real},
        {"Flow_Control", integer},
        {"Flow_IsAcrossTheLine", boolean},
        {"Flow_Percent", integer},
        {"Flow_Time", integer},
        {"Hours_PerDay", integer},
        {"Hours_PerYear", integer},
        {"HoursSelect", integer},
        {"Installation_Cost", real},
        {"Kw_Kva", integer},
        {"Motor_EfficiencyLostPerRewind", real},
        {"Motor_NumberOfTimesRewound", real},
        {"Motor_Price", real},
        {"Motor_Rpm", integer},
        {"Mtr_Eff", real},
        {"Mtr_Hp", real},
        {"Mtr_Kw", real},
        {"Peak_Select", boolean},
        {"Systems", integer},
        {"Utility_MotorPowerRebate", real},
        {"Utility_MotorPowerRebateInterval", integer},
        {"Utility_MotorPowerRebatePer", integer},
        {"Utility_Rate", real},
        {"Weeks_PerYear", integer},
        {"OperatingTimePerYear", real},
        {"EquipmentCost", real},
        {"Co2WeightPerPower", real},
    };
    ProbeAnalysis analysis;
    analysis.SetSystems(1200); // grouped in the locale form: 1,200
    analysis.SetMotor_Rpm(1780);
    bool ok = false;
    analysis.Initialize(ok, sampleSettings());
    analysis.debugLogTo(path);
    const QStringList lines = readLines(path);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Lines without indices, or with the point index that the log does not show.
        const QString prefix = QString::fromLatin1(row.name) + QStringLiteral(": ");
        // Anchored with the colon, so "Cfp_Lbs" does not pick up "Cfp_Lbs1: ..." lines or indexed
        // lines such as "FlowPercent_Efficiency[...".
        const QStringList found = lines.filter(QRegularExpression(QStringLiteral("^") + prefix));
        ASSERT_FALSE(found.isEmpty());
        for (const QString &line : found) {
            // mid skips "name: ", so the pattern sees only the value.
            EXPECT_TRUE(row.form.match(line.mid(prefix.size())).hasMatch()) << line.toStdString();
        }
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Systems: 1,200")));
}

// Two dumps to the same path must both stay, each with its own start and stop markers.
TEST_F(AnalysisDebugLog, AppendsOneDumpAfterAnother)
{
    ProbeAnalysis analysis;
    analysis.debugLogTo(path);
    analysis.debugLogTo(path);
    const QStringList lines = readLines(path);
    // A fresh analysis that was never initialized still writes the full 627 lines per dump.
    EXPECT_EQ(lines.size(), 2 * 627);
    EXPECT_EQ(lines.count(QStringLiteral("---sta---")), 2);
    EXPECT_EQ(lines.count(QStringLiteral("---stp---")), 2);
}
