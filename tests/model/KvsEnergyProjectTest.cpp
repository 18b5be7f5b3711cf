#include <cmath>
#include <ostream>
#include <functional>
#include <limits>

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "FakeMessageService.h"
#include "KvsDebugLog.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsShared.h"
#include "VarQ7.h"

// The systems of these tests are built so that every result can be worked out by hand
// (calculation variant bcmKorvane, 0.7457 kW per hp):
//
//   motor efficiency 100 %, drive efficiency 100 % at every point, 1000 operating hours a year,
//   duty point 1 at 100 % flow for 50 % of the time, point 2 at 50 % flow for 50 %, the other
//   points 0 % flow and 0 % time; energy rate 0.125 per kWh; no demand charge, no rebates.
//   Efficiency curves: damper (flow-control type 0, slot 3) 1.0 at every flow but 0.5 at 50 %;
//   inlet vane (type 1, slot 4) 1.0 but 0.25 at 50 %.
//
// Per hp of motor power H, with 500 h at each of the two points:
//   drive (slot 1):        100 %: 0.7457 H kW; 50 %: 0.7457 H x 0.5^3 = 0.0932125 H kW
//                          energy 500 x (0.7457 + 0.0932125) H = 419.45625 H kWh
//   damper (slot 3):       50 %: H / 0.5 x 0.5^3 = 0.25 H hp = 0.186425 H kW
//                          energy 500 x (0.7457 + 0.186425) H = 466.0625 H kWh
//   inlet vane (slot 3):   50 %: H / 0.25 x 0.5^3 = 0.5 H hp = 0.37285 H kW
//                          energy 500 x (0.7457 + 0.37285) H = 559.275 H kWh
//   across the line:       every point at 100 % flow: 1000 x 0.7457 H = 745.7 H kWh
//   saved against the drive: damper 46.60625 H kWh, inlet vane 139.81875 H kWh, across the line
//   326.24375 H kWh; saved cost with the damper 46.60625 H x 0.125 = 5.82578125 H a year.
//
// The three systems of the project (hp x identical systems = weight of its totals):
//   1: fan,  10 hp x 1, drive price 100, installation 0
//   2: fan,  20 hp x 2, drive price 200, installation 50
//   3: pump,  5 hp x 3, drive price  60, installation 10
// so every per-hp figure counts 10 + 40 + 15 = 65 times in the project totals, and the
// investment is 100 + 2 x 250 + 3 x 70 = 810 (equipment 680, installation 130).

namespace {

using testsupport::PrintTo;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kWeight = 65.0;             // sum of hp x identical systems
constexpr double kDriveKwhPerHp = 419.45625; // slot 1 energy per hp
constexpr double kDamperKwhPerHp = 466.0625; // damper energy per hp
constexpr double kDamperSavedKwhPerHp = 46.60625;
constexpr double kVaneSavedKwhPerHp = 139.81875;
constexpr double kAcrossSavedKwhPerHp = 326.24375;
constexpr double kRate = 0.125;                                       // money per kWh
constexpr double kSavedCost = kDamperSavedKwhPerHp * kRate * kWeight; // 378.67578125 a year
constexpr double kInvestment = 810.0;

struct SystemInputs
{
    int32_t applicationType = 0; // 0 fan, 1 pump
    float hp = 10.0F;
    uint16_t systems = 1;
    float drivePrice = 0.0F;
    float installationCost = 0.0F;
};

constexpr SystemInputs kSystem1{.applicationType = 0, .hp = 10.0F, .systems = 1, .drivePrice = 100.0F};
constexpr SystemInputs kSystem2{
    .applicationType = 0, .hp = 20.0F, .systems = 2, .drivePrice = 200.0F, .installationCost = 50.0F};
constexpr SystemInputs kSystem3{
    .applicationType = 1, .hp = 5.0F, .systems = 3, .drivePrice = 60.0F, .installationCost = 10.0F};

void configure(TKvsEnergySystem &system, const SystemInputs &inputs)
{
    system.SetApplication_Type(inputs.applicationType);
    system.SetFlow_Control(0);
    system.SetFlow_IsAcrossTheLine(false);
    system.SetMtr_Hp(inputs.hp);
    system.SetMtr_Eff(100.0F);
    system.SetHoursSelect(1);
    system.SetHours_PerYear(1000);
    for (int point = 1; point <= 10; ++point) {
        system.SetFlow_Percent(point, point == 1 ? 100 : (point == 2 ? 50 : 0));
        system.SetFlow_Time(point, point <= 2 ? 50 : 0);
    }
    system.SetUtility_Rate(static_cast<float>(kRate));
    system.SetSystems(inputs.systems);
    system.SetDrive_Sell_Price(inputs.drivePrice);
    system.SetInstallation_Cost(inputs.installationCost);
}

class ProjectAnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousLocale = NumberLocale();
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        InitializeGlobals();
        project = ProjectAnalysis;
        for (int point = 1; point <= 10; ++point) {
            project->SetApplicationEfficiency(1, 1, point, 100.0);
            project->SetApplicationEfficiency(1, 3, point, point == 6 ? 0.5 : 1.0);
            project->SetApplicationEfficiency(1, 4, point, point == 6 ? 0.25 : 1.0);
        }
        bool cloned = false;
        for (const int slot : {1, 3, 4}) {
            project->CloneEfficiency(cloned, 2, 1, slot);
            ASSERT_TRUE(cloned);
        }
        SystemCount = 3;
        configure(system(1), kSystem1);
        configure(system(2), kSystem2);
        configure(system(3), kSystem3);
        bool initialized = false;
        project->InitializeAll(initialized);
        ASSERT_TRUE(initialized);
    }
    void TearDown() override
    {
        // Later tests of this binary start from an empty project.
        SystemCount = 0;
        SetNumberLocale(m_previousLocale);
    }

    TKvsEnergySystemAnalysis &system(int index) { return *project->GetSystemAnalysis(index); }

    FakeMessageService messages; // any message fails the test
    TKvsEnergyProjectAnalysis *project = nullptr;

private:
    QLocale m_previousLocale;
};

// ---- Sums over systems -----------------------------------------------------------------------------

struct TotalCase
{
    const char *name;
    std::function<double(const TKvsEnergyProjectAnalysis &)> total;
    double expected;
};

class ThreeSystemTotal : public ProjectAnalysisTest, public ::testing::WithParamInterface<TotalCase>
{
};

TEST_P(ThreeSystemTotal, SumsEverySystemTimesItsIdenticalSystems)
{
    const TotalCase &c = GetParam();
    EXPECT_NEAR(c.total(*project), c.expected, 1e-7) << c.name;
}

using P = TKvsEnergyProjectAnalysis;

INSTANTIATE_TEST_SUITE_P(
    Table, ThreeSystemTotal,
    ::testing::Values(
        // 419.45625 x 65 and 466.0625 x 65
        TotalCase{"DriveEnergy", [](const P &p) { return p.FlowControl_OperatingPowerPerYearTotal(1); },
                  kDriveKwhPerHp *kWeight},
        TotalCase{"DamperEnergy", [](const P &p) { return p.FlowControl_OperatingPowerPerYearTotal(3); },
                  kDamperKwhPerHp *kWeight},
        // 46.60625 x 65 = 3029.40625 kWh
        TotalCase{"SavedEnergy", [](const P &p) { return p.FlowControl_SavedOperatingPowerPerYearTotal(3); },
                  kDamperSavedKwhPerHp *kWeight},
        // against across the line: 326.24375 x 65
        TotalCase{"SavedEnergyAcross",
                  [](const P &p) { return p.FlowControl_SavedOperatingPowerPerYearTotal(2); },
                  kAcrossSavedKwhPerHp *kWeight},
        TotalCase{"DriveSavesNothing",
                  [](const P &p) { return p.FlowControl_SavedOperatingPowerPerYearTotal(1); }, 0.0},
        // 3029.40625 x 0.125 = 378.67578125 a year, no demand charge
        TotalCase{"SavedCost", [](const P &p) { return p.FlowControl_SavedCostPerYearTotal(3); }, kSavedCost},
        TotalCase{"SavedOperatingCost",
                  [](const P &p) { return p.FlowControl_SavedOperatingCostPerYearTotal(3); }, kSavedCost},
        TotalCase{"EquipmentStart", [](const P &p) { return p.PaybackPerYear_EquipmentCostTotal(3, 1); },
                  680.0},
        TotalCase{"EquipmentYear1", [](const P &p) { return p.PaybackPerYear_EquipmentCostTotal(3, 2); },
                  680.0},
        TotalCase{"EquipmentYear2", [](const P &p) { return p.PaybackPerYear_EquipmentCostTotal(3, 3); },
                  0.0},
        TotalCase{"InstallationTotal",
                  [](const P &p) { return p.PaybackPerYear_InstallationCostTotal(3, 7); }, 130.0},
        TotalCase{"ExpensesStart", [](const P &p) { return p.PaybackPerYear_ExpensesTotal(3, 1); },
                  kInvestment},
        TotalCase{"SavedCostStart", [](const P &p) { return p.PaybackPerYear_SavedCostTotal(3, 1); }, 0.0},
        TotalCase{"SavedCostYear3", [](const P &p) { return p.PaybackPerYear_SavedCostTotal(3, 4); },
                  kSavedCost},
        // five years of savings
        TotalCase{"SavedCostTotal", [](const P &p) { return p.PaybackPerYear_SavedCostTotal(3, 7); },
                  5.0 * kSavedCost},
        TotalCase{"SavedOperatingCostYear5",
                  [](const P &p) { return p.PaybackPerYear_SavedOperatingCostTotal(3, 6); }, kSavedCost},
        TotalCase{"DemandChargeNone",
                  [](const P &p) { return p.PaybackPerYear_SavedUtilityDemandChargeTotal(3, 2); }, 0.0},
        // CO2 selection 0 takes the coal factor, which is 0 until the program setup loads it
        TotalCase{"Co2WithoutFactor", [](const P &p) { return p.FlowControl_Co2WeightPerYearTotal(3); },
                  0.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectAnalysisTest, TenIdenticalSystemsCountTenTimes)
{
    SystemCount = 1;
    configure(system(1), {.hp = 10.0F, .systems = 10, .drivePrice = 100.0F});
    // 10 hp x 10 systems: 100 times the per-hp figures; investment 10 x 100.
    EXPECT_NEAR(project->FlowControl_OperatingPowerPerYearTotal(1), kDriveKwhPerHp * 100.0, 1e-7);
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3), kDamperSavedKwhPerHp * 100.0, 1e-7);
    EXPECT_NEAR(project->PaybackPerYear_EquipmentCostTotal(3, 1), 1000.0, 1e-9);
    // cumulative payback at year 5: 5 x 582.578125 - 1000
    EXPECT_NEAR(project->PaybackPerYear_CumulativePaybackTotal(3, 6),
                5.0 * kDamperSavedKwhPerHp * kRate * 100.0 - 1000.0, 1e-7);
}

// ---- The utility incentive and the payback rows ----------------------------------------------------

struct IncentiveCase
{
    const char *name;
    float rebate;
    uint16_t interval;
    bool cumulative;
    std::array<double, 7> incentive;
    std::array<double, 7> cumulativePayback;
    std::array<double, 7> payback;
    double paybackTimeYears;
};

class Incentive : public ProjectAnalysisTest, public ::testing::WithParamInterface<IncentiveCase>
{
};

TEST_P(Incentive, AddsToTheRebateAndPaybackColumns)
{
    const IncentiveCase &c = GetParam();
    project->SetL3s(c.cumulative);
    project->SetUtility_IncentiveRebateInterval(c.interval);
    project->SetUtility_Rebate(c.rebate);
    for (int column = 1; column <= 7; ++column) {
        SCOPED_TRACE(column);
        const auto at = static_cast<size_t>(column) - 1;
        EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, column), c.incentive[at], 1e-9)
            << c.name;
        // The systems pay no rebate of their own: the rebate row is the incentive alone.
        EXPECT_NEAR(project->PaybackPerYear_UtilityRebateTotal(3, column), c.incentive[at], 1e-9) << c.name;
        EXPECT_NEAR(project->PaybackPerYear_CumulativePaybackTotal(3, column), c.cumulativePayback[at], 1e-7)
            << c.name;
        EXPECT_NEAR(project->PaybackPerYear_PaybackTotal(3, column), c.payback[at], 1e-7) << c.name;
        // The reference slot carries no incentive.
        EXPECT_DOUBLE_EQ(project->PaybackPerYear_UtilityIncentiveTotal(1, column), 0.0) << c.name;
    }
    if (std::isinf(c.paybackTimeYears)) {
        EXPECT_TRUE(std::isinf(project->FlowControl_PaybackTime(3))) << c.name;
    } else {
        EXPECT_NEAR(project->FlowControl_PaybackTime(3), c.paybackTimeYears, 1e-12) << c.name;
    }
}

// The systems' cumulative payback (S = 378.67578125 a year, investment 810 in year 0 and again
// in year 1): -810, S - 810, 2S - 810, ..., 5S - 810 = 1083.37890625, total 1083.37890625.
// Their non-cumulative payback: -810, S - 810, S, S, S, S, total 5S - 810.
// Payback time = |P1| / ((P6 - P1) / 5) with P1, P6 the project's cumulative columns 1 and 6.
INSTANTIATE_TEST_SUITE_P(
    Table, Incentive,
    ::testing::Values(
        IncentiveCase{
            "NoIncentive",
            0.0F,
            1,
            true,
            {0, 0, 0, 0, 0, 0, 0},
            {-810, -431.32421875, -52.6484375, 326.02734375, 704.703125, 1083.37890625, 1083.37890625},
            {-810, -431.32421875, -52.6484375, 326.02734375, 704.703125, 1083.37890625, 1083.37890625},
            810.0 / (1893.37890625 / 5.0)}, // 2.139 years
        // Once: R in year 0 and again in year 1, counted once in the total; every cumulative
        // column gains R.
        IncentiveCase{
            "OnceCumulative",
            300.0F,
            1,
            true,
            {300, 300, 0, 0, 0, 0, 300},
            {-510, -131.32421875, 247.3515625, 626.02734375, 1004.703125, 1383.37890625, 1383.37890625},
            {-510, -131.32421875, 247.3515625, 626.02734375, 1004.703125, 1383.37890625, 1383.37890625},
            510.0 / (1893.37890625 / 5.0)}, // 1.347 years
        // Without the cumulative option only columns 1, 2 and 7 gain R.
        IncentiveCase{
            "OnceYearByYear",
            300.0F,
            1,
            false,
            {300, 300, 0, 0, 0, 0, 300},
            {-510, -131.32421875, 247.3515625, 626.02734375, 1004.703125, 1383.37890625, 1383.37890625},
            {-510, -131.32421875, 378.67578125, 378.67578125, 378.67578125, 378.67578125, 1383.37890625},
            510.0 / (1893.37890625 / 5.0)},
        // Every year: R in years 1 to 5 and 5R in the total; cumulative columns gain 0, R .. 5R;
        // year-by-year columns 2..6 add up to column 7.
        IncentiveCase{
            "YearlyYearByYear",
            300.0F,
            0,
            false,
            {0, 300, 300, 300, 300, 300, 1500},
            {-810, -131.32421875, 547.3515625, 1226.02734375, 1904.703125, 2583.37890625, 2583.37890625},
            {-810, -131.32421875, 678.67578125, 678.67578125, 678.67578125, 678.67578125, 2583.37890625},
            810.0 / (3393.37890625 / 5.0)}, // 1.194 years
        // Any interval but 1 pays every year.
        IncentiveCase{
            "IntervalTwoIsYearly",
            300.0F,
            2,
            true,
            {0, 300, 300, 300, 300, 300, 1500},
            {-810, -131.32421875, 547.3515625, 1226.02734375, 1904.703125, 2583.37890625, 2583.37890625},
            {-810, -131.32421875, 547.3515625, 1226.02734375, 1904.703125, 2583.37890625, 2583.37890625},
            810.0 / (3393.37890625 / 5.0)},
        // An incentive above the investment pays back at the start.
        IncentiveCase{
            "PaidAtStart",
            1000.0F,
            1,
            true,
            {1000, 1000, 0, 0, 0, 0, 1000},
            {190, 568.67578125, 947.3515625, 1326.02734375, 1704.703125, 2083.37890625, 2083.37890625},
            {190, 568.67578125, 947.3515625, 1326.02734375, 1704.703125, 2083.37890625, 2083.37890625},
            0.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectAnalysisTest, PaybackTimeCoversTheLimits)
{
    // No savings at all (energy free): never paid back.
    for (const int index : {1, 2, 3}) {
        system(index).SetUtility_Rate(0.0F);
    }
    EXPECT_TRUE(std::isinf(project->FlowControl_PaybackTime(3)));
    EXPECT_TRUE(std::isinf(project->FlowControl_PaybackTime(1))); // the reference slot never pays back
    // Savings that do not cover the investment in five years: 6 years.
    for (const int index : {1, 2, 3}) {
        system(index).SetUtility_Rate(static_cast<float>(kRate));
    }
    system(1).SetDrive_Sell_Price(10000.0F); // investment 10710 > 5 x 378.68
    EXPECT_DOUBLE_EQ(project->FlowControl_PaybackTime(3), 6.0);
}

TEST_F(ProjectAnalysisTest, IncentiveRefusesNegativeAndNaNAndEmptiesTheTotalsWhenChanged)
{
    project->SetUtility_Rebate(300.0F);
    EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, 1), 300.0, 1e-9);
    project->SetUtility_Rebate(-5.0F);
    project->SetUtility_Rebate(std::nanf(""));
    EXPECT_FLOAT_EQ(project->Utility_Rebate(), 300.0F);
    EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, 1), 300.0, 1e-9);
    project->SetUtility_IncentiveRebateInterval(0); // yearly: nothing at the start
    EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, 1), 0.0, 1e-9);
    EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, 7), 1500.0, 1e-9);
}

// ---- Systems that change -----------------------------------------------------------------------------

struct ChangeCase
{
    const char *name;
    bool startAcrossTheLine; // system 2 starts on "None (Across-the-Line)", else on the damper
    std::function<void(TKvsEnergySystemAnalysis &, TKvsEnergySystem &)> change;
    double savedEnergyKwh;  // project total of slot 3 after the change
    double slot3At50Pct;    // system 2's efficiency factor of slot 3 at its 50 % point
    double slot4AtFullFlow; // system 2's efficiency factor of slot 4 at 100 % flow
};

class AcrossTheLineChange : public ProjectAnalysisTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(AcrossTheLineChange, UsesTheRowsOfTheNewStateAtOnce)
{
    const ChangeCase &c = GetParam();
    if (c.startAcrossTheLine) {
        system(2).SetFlow_Control(4);
        system(2).SetFlow_IsAcrossTheLine(true);
    }
    // The totals are cached before the change ...
    const double before = project->FlowControl_SavedOperatingPowerPerYearTotal(3);
    EXPECT_GT(before, 0.0);
    c.change(system(2), *WorkSystem);
    // ... and follow it without any other call.
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3), c.savedEnergyKwh, 1e-7) << c.name;
    EXPECT_DOUBLE_EQ(system(2).FlowPercent_Efficiency(3, 2), c.slot3At50Pct) << c.name;
    EXPECT_DOUBLE_EQ(system(2).FlowPercent_Efficiency(4, 1), c.slot4AtFullFlow) << c.name;
}

// With system 2 (20 hp x 2) on the damper every system saves 46.60625 kWh per hp: 3029.40625.
// Across the line it saves 326.24375 x 40 = 13049.75 instead of 1864.25: 14214.90625 in all.
// Across the line, every slot from 3 on holds 1.0; on the damper slots 4..7 hold 0.
constexpr double kAllDamper = kDamperSavedKwhPerHp * kWeight;
constexpr double kSecondAcross = kDamperSavedKwhPerHp * 25.0 + kAcrossSavedKwhPerHp * 40.0;

INSTANTIATE_TEST_SUITE_P(
    Table, AcrossTheLineChange,
    ::testing::Values(ChangeCase{"ToDamperMethodFirst", true,
                                 [](TKvsEnergySystemAnalysis &s, TKvsEnergySystem &) {
                                     s.SetFlow_Control(0);
                                     s.SetFlow_IsAcrossTheLine(false);
                                 },
                                 kAllDamper, 0.5, 0.0},
                      ChangeCase{"ToDamperStateFirst", true,
                                 [](TKvsEnergySystemAnalysis &s, TKvsEnergySystem &) {
                                     s.SetFlow_IsAcrossTheLine(false);
                                     s.SetFlow_Control(0);
                                 },
                                 kAllDamper, 0.5, 0.0},
                      // The editor's copy replaces the system: the method changes before the state.
                      ChangeCase{"ToDamperByClone", true,
                                 [](TKvsEnergySystemAnalysis &s, TKvsEnergySystem &work) {
                                     configure(work, kSystem2);
                                     bool cloned = false;
                                     s.Clone(cloned, &work);
                                     ASSERT_TRUE(cloned);
                                 },
                                 kAllDamper, 0.5, 0.0},
                      ChangeCase{"ToAcrossMethodFirst", false,
                                 [](TKvsEnergySystemAnalysis &s, TKvsEnergySystem &) {
                                     s.SetFlow_Control(4);
                                     s.SetFlow_IsAcrossTheLine(true);
                                 },
                                 kSecondAcross, 1.0, 1.0},
                      ChangeCase{"ToAcrossStateFirst", false,
                                 [](TKvsEnergySystemAnalysis &s, TKvsEnergySystem &) {
                                     s.SetFlow_IsAcrossTheLine(true);
                                     s.SetFlow_Control(4);
                                 },
                                 kSecondAcross, 1.0, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectAnalysisTest, AnotherFlowControlTypeTakesItsCurveAndEmptiesTheTotals)
{
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3), kAllDamper, 1e-7);
    system(1).SetFlow_Control(1);
    // System 1 (10 hp) now saves 139.81875 kWh per hp with the inlet vane:
    // 1398.1875 + 46.60625 x 55 = 3961.53125.
    EXPECT_DOUBLE_EQ(system(1).FlowPercent_Efficiency(3, 2), 0.25);
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3),
                kVaneSavedKwhPerHp * 10.0 + kDamperSavedKwhPerHp * 55.0, 1e-7);
    EXPECT_DOUBLE_EQ(system(2).FlowPercent_Efficiency(3, 2), 0.5); // the others keep theirs
}

TEST_F(ProjectAnalysisTest, AnotherApplicationTakesItsTables)
{
    // The pump's damper curve differs from the fan's at 50 % flow.
    project->SetApplicationEfficiency(2, 3, 6, 0.8);
    EXPECT_DOUBLE_EQ(system(1).FlowPercent_Efficiency(3, 2), 0.5);
    system(1).SetApplication_Type(1);
    EXPECT_DOUBLE_EQ(system(1).FlowPercent_Efficiency(3, 2), 0.8);
}

TEST_F(ProjectAnalysisTest, ChangingSystemCountAloneKeepsTheCachedTotals)
{
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3), kAllDamper, 1e-7);
    SystemCount = 2;
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3), kAllDamper, 1e-7);
    // Any change that empties the totals sums the two remaining systems: 46.60625 x 50.
    system(1).SetUtility_Rate(0.25F);
    EXPECT_NEAR(project->FlowControl_SavedOperatingPowerPerYearTotal(3), kDamperSavedKwhPerHp * 50.0, 1e-7);
}

TEST_F(ProjectAnalysisTest, ASystemInputChangeEmptiesTheTotals)
{
    EXPECT_NEAR(project->FlowControl_SavedCostPerYearTotal(3), kSavedCost, 1e-7);
    system(3).SetSystems(5); // 5 hp x 5 instead of x 3: weight 75
    EXPECT_NEAR(project->FlowControl_SavedCostPerYearTotal(3), kDamperSavedKwhPerHp * kRate * 75.0, 1e-7);
}

// ---- Project settings ----------------------------------------------------------------------------

TEST_F(ProjectAnalysisTest, PowerFactorTakesOnlyPositiveValuesAndReachesEverySystem)
{
    for (const int index : {1, 2, 3}) {
        system(index).SetKw_Kva(1);
        system(index).SetDemand_Charge(10.0F);
    }
    // Least saved demand: the 50 % point, 0.186425 H - 0.0932125 H = 0.0932125 H kW, billed per
    // kVA (/ power factor) at 10 a month: 0.0932125 H x 120 / factor a year.
    const auto savedDemand = [](double hp, double factor) { return 0.0932125 * hp * 120.0 / factor; };
    for (const double refused : {0.0, -1.0, std::nan("")}) {
        project->SetKva_Conversion(refused);
        EXPECT_DOUBLE_EQ(project->Kva_Conversion(), 0.98);
    }
    EXPECT_NEAR(system(1).FlowControl_SavedUtilityDemandChargePerYear(3), savedDemand(10, 0.98), 1e-9);
    project->SetKva_Conversion(0.95);
    const std::array<double, 3> hp{10, 20, 5};
    for (int index = 1; index <= 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(system(index).FlowControl_SavedUtilityDemandChargePerYear(3),
                    savedDemand(hp[static_cast<size_t>(index) - 1], 0.95), 1e-9);
    }
}

TEST_F(ProjectAnalysisTest, Co2FactorsRefuseNegativeAndNaNValues)
{
    project->SetCarbon_Foot_Print_Selection(3); // the custom factor, 1.0 at start
    // 1 CO2 unit per kWh: the saved CO2 is the saved energy, 3029.40625.
    EXPECT_NEAR(project->FlowControl_SavedCo2WeightPerYearTotal(3), kAllDamper, 1e-7);
    project->SetCfp_Lbs(-0.5);
    project->SetCfp_Lbs(std::nan(""));
    EXPECT_DOUBLE_EQ(project->Cfp_Lbs(), 1.0);
    project->SetCfp_Lbs(0.5);
    EXPECT_NEAR(project->FlowControl_SavedCo2WeightPerYearTotal(3), kAllDamper * 0.5, 1e-7);
    EXPECT_NEAR(project->FlowControl_Co2WeightPerYearTotal(3), kDamperKwhPerHp * kWeight * 0.5, 1e-7);

    project->SetCarbon_Foot_Print_Selection(0); // coal
    project->SetCfp_Lbs1(2.0);
    project->SetCfp_Lbs1(-2.0);
    EXPECT_NEAR(project->FlowControl_SavedCo2WeightPerYearTotal(3), kAllDamper * 2.0, 1e-7);
}

// Each of the four factors, with its source selected: a negative or NaN value is refused and the
// saved CO2 keeps following the factor held (saved energy 3029.40625 kWh x factor).
struct Co2FactorCase
{
    const char *name;
    int32_t source;
    // Plain functions rather than member pointers: a call through a member pointer of a
    // value-parameterised fixture trips the sanitizer's vptr check.
    void (*set)(TKvsEnergyProjectAnalysis &, double);
    double (*get)(const TKvsEnergyProjectAnalysis &);
};

class Co2Factor : public ProjectAnalysisTest, public ::testing::WithParamInterface<Co2FactorCase>
{
};

TEST_P(Co2Factor, RefusesNegativeAndNaNAndFollowsEveryValidChange)
{
    const Co2FactorCase &c = GetParam();
    project->SetCarbon_Foot_Print_Selection(c.source);
    c.set(*project, 0.75);
    EXPECT_NEAR(project->FlowControl_SavedCo2WeightPerYearTotal(3), kAllDamper * 0.75, 1e-7);
    for (const double refused : {-0.5, -1e-9, std::nan("")}) {
        c.set(*project, refused);
        EXPECT_DOUBLE_EQ(c.get(*project), 0.75) << refused;
        EXPECT_NEAR(project->FlowControl_SavedCo2WeightPerYearTotal(3), kAllDamper * 0.75, 1e-7) << refused;
    }
    c.set(*project, 0.0); // zero is a valid factor
    EXPECT_DOUBLE_EQ(project->FlowControl_SavedCo2WeightPerYearTotal(3), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, Co2Factor,
                         ::testing::Values(
                             Co2FactorCase{"Custom", 3,
                                           [](TKvsEnergyProjectAnalysis &p, double v) { p.SetCfp_Lbs(v); },
                                           [](const TKvsEnergyProjectAnalysis &p) { return p.Cfp_Lbs(); }},
                             Co2FactorCase{"Coal", 0,
                                           [](TKvsEnergyProjectAnalysis &p, double v) { p.SetCfp_Lbs1(v); },
                                           [](const TKvsEnergyProjectAnalysis &p) { return p.Cfp_Lbs1(); }},
                             Co2FactorCase{"NaturalGas", 1,
                                           [](TKvsEnergyProjectAnalysis &p, double v) { p.SetCfp_Lbs2(v); },
                                           [](const TKvsEnergyProjectAnalysis &p) { return p.Cfp_Lbs2(); }},
                             Co2FactorCase{"Oil", 2,
                                           [](TKvsEnergyProjectAnalysis &p, double v) { p.SetCfp_Lbs3(v); },
                                           [](const TKvsEnergyProjectAnalysis &p) { return p.Cfp_Lbs3(); }}),
                         [](const auto &info) { return std::string(info.param.name); });

// The incentive after the totals were read: every later read follows the new amount.
TEST_F(ProjectAnalysisTest, IncentiveChangedAfterTheTotalsWereReadIsFollowed)
{
    project->SetUtility_Rebate(300.0F);
    const double paybackBefore = project->PaybackPerYear_CumulativePaybackTotal(3, 1);
    EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, 1), 300.0, 1e-9);
    project->SetUtility_Rebate(500.0F);
    EXPECT_NEAR(project->PaybackPerYear_UtilityIncentiveTotal(3, 1), 500.0, 1e-9);
    // The cumulative payback of the start column gains the 200 more.
    EXPECT_NEAR(project->PaybackPerYear_CumulativePaybackTotal(3, 1), paybackBefore + 200.0, 1e-7);
}

TEST_F(ProjectAnalysisTest, EfficiencyTableRefusesSlotTwoAndReachesTheSystemsOfTheMethod)
{
    project->SetApplicationEfficiency(1, 2, 1, 0.3);
    EXPECT_DOUBLE_EQ(project->GetApplicationEfficiency(1, 2, 1), 0.0);
    system(1).SetFlow_Control(1); // inlet vane: the fan's slot 4 curve
    project->SetApplicationEfficiency(1, 4, 6, 0.4);
    EXPECT_DOUBLE_EQ(system(1).FlowPercent_Efficiency(3, 2), 0.4);
    EXPECT_DOUBLE_EQ(system(2).FlowPercent_Efficiency(3, 2), 0.5); // still on the damper
    // Out of range: nothing stored, 0 read.
    project->SetApplicationEfficiency(4, 3, 1, 0.7);
    project->SetApplicationEfficiency(1, 8, 1, 0.7);
    project->SetApplicationEfficiency(1, 3, 11, 0.7);
    EXPECT_DOUBLE_EQ(project->GetApplicationEfficiency(0, 3, 1), 0.0);
    EXPECT_DOUBLE_EQ(project->GetApplicationEfficiency(1, 3, 0), 0.0);
}

TEST_F(ProjectAnalysisTest, CloneEfficiencyCopiesOneSlotBetweenApplications)
{
    bool success = false;
    project->CloneEfficiency(success, 3, 1, 3);
    EXPECT_TRUE(success);
    for (int point = 1; point <= 10; ++point) {
        EXPECT_DOUBLE_EQ(project->GetApplicationEfficiency(3, 3, point), point == 6 ? 0.5 : 1.0) << point;
        EXPECT_DOUBLE_EQ(project->GetApplicationEfficiency(3, 4, point), 0.0) << point; // other slots stay
    }
    project->CloneEfficiency(success, 1, 1, 3); // same application: nothing to copy, still a success
    EXPECT_TRUE(success);
    project->CloneEfficiency(success, 3, 1, 2); // slot 2 is never written
    EXPECT_TRUE(success);
    EXPECT_DOUBLE_EQ(project->GetApplicationEfficiency(3, 2, 1), 0.0);
    for (const auto &[to, from, slot] : {std::tuple{0, 1, 3}, std::tuple{1, 4, 3}, std::tuple{2, 1, 8}}) {
        project->CloneEfficiency(success, to, from, slot);
        EXPECT_FALSE(success) << to << from << slot;
    }
}

TEST_F(ProjectAnalysisTest, InitializeAllReachesEveryValidSystemAndReportsAFailure)
{
    for (const int index : {1, 2, 3}) {
        system(index).SetKw_Kva(1);
        system(index).SetDemand_Charge(10.0F);
    }
    system(2).SetApplication_Type(5); // no tables for it
    project->SetKva_Conversion(0.95);
    bool success = true;
    project->InitializeAll(success);
    EXPECT_FALSE(success);
    // System 3 (5 hp) got the new power factor although system 2 failed before it.
    EXPECT_NEAR(system(3).FlowControl_SavedUtilityDemandChargePerYear(3), 0.0932125 * 5 * 120 / 0.95, 1e-9);

    bool one = false;
    project->Initialize(one, {.SystemIndex = 2});
    EXPECT_FALSE(one);
    project->Initialize(one, {.SystemIndex = 3});
    EXPECT_TRUE(one);
    project->Initialize(one, {.SystemIndex = 4}); // beyond SystemCount
    EXPECT_FALSE(one);

    // A count beyond the 250 systems of a project fails after initialising those that exist.
    system(2).SetApplication_Type(0);
    SystemCount = 251;
    project->SetKva_Conversion(0.9);
    project->InitializeAll(success);
    EXPECT_FALSE(success);
    EXPECT_NEAR(system(3).FlowControl_SavedUtilityDemandChargePerYear(3), 0.0932125 * 5 * 120 / 0.9, 1e-9);
}

TEST_F(ProjectAnalysisTest, PaybackArrayCarriesTheColumnsAsSingles)
{
    TPaybackYearArray_Single values{};
    values.fill(-1.0F);
    project->PaybackPerYear_PaybackTotal_AsArray(8, values);
    EXPECT_FLOAT_EQ(values[0], -1.0F); // untouched for a slot out of range
    project->PaybackPerYear_PaybackTotal_AsArray(3, values);
    // The cumulative payback of the NoIncentive case.
    const std::array<float, 7> expected{-810.0F,     -431.32421875F, -52.6484375F,  326.02734375F,
                                        704.703125F, 1083.37890625F, 1083.37890625F};
    for (size_t column = 0; column < 7; ++column) {
        EXPECT_NEAR(values[column], expected[column], 1e-3) << column;
    }
}

// ---- Indices and an empty project ----------------------------------------------------------------------

TEST_F(ProjectAnalysisTest, IndicesOutsideTheirRangesAnswerNothing)
{
    EXPECT_EQ(project->GetSystemAnalysis(0), nullptr);
    EXPECT_EQ(project->GetSystemAnalysis(251), nullptr);
    EXPECT_NE(project->GetSystemAnalysis(250), nullptr); // not limited by SystemCount
    EXPECT_TRUE(TKvsEnergyProjectAnalysis::IsValidSystemIndex(3));
    EXPECT_FALSE(TKvsEnergyProjectAnalysis::IsValidSystemIndex(4));
    EXPECT_FALSE(TKvsEnergyProjectAnalysis::IsValidSystemIndex(0));
    EXPECT_DOUBLE_EQ(project->FlowControl_SavedCostPerYearTotal(0), 0.0);
    EXPECT_DOUBLE_EQ(project->FlowControl_SavedCostPerYearTotal(8), 0.0);
    EXPECT_DOUBLE_EQ(project->PaybackPerYear_ExpensesTotal(3, 0), 0.0);
    EXPECT_DOUBLE_EQ(project->PaybackPerYear_ExpensesTotal(3, 8), 0.0);
}

TEST(EmptyProject, HasZeroTotalsAndNothingToInitialize)
{
    FakeMessageService messages;
    InitializeGlobals();
    TKvsEnergyProjectAnalysis &project = *ProjectAnalysis;
    project.SetUtility_Rebate(0.0F);
    EXPECT_FALSE(TKvsEnergyProjectAnalysis::IsValidSystemIndex(1));
    bool success = true;
    project.InitializeAll(success);
    EXPECT_FALSE(success);
    for (int slot = 1; slot <= 7; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_DOUBLE_EQ(project.FlowControl_OperatingPowerPerYearTotal(slot), 0.0);
        EXPECT_DOUBLE_EQ(project.FlowControl_SavedCostPerYearTotal(slot), 0.0);
        EXPECT_DOUBLE_EQ(project.PaybackPerYear_CumulativePaybackTotal(slot, 7), 0.0);
        // Nothing saved: never paid back.
        EXPECT_TRUE(std::isinf(project.FlowControl_PaybackTime(slot)));
    }
    // The incentive alone still fills the payback rows, and they follow the cumulative option:
    // a one-time 300 counts in every cumulative column, year by year only in columns 1, 2 and 7.
    project.SetUtility_Rebate(300.0F);
    EXPECT_DOUBLE_EQ(project.PaybackPerYear_PaybackTotal(3, 4), 300.0);
    project.SetL3s(false);
    EXPECT_DOUBLE_EQ(project.PaybackPerYear_PaybackTotal(3, 4), 0.0);
    EXPECT_DOUBLE_EQ(project.PaybackPerYear_PaybackTotal(3, 7), 300.0);
}

// ---- Developer log -----------------------------------------------------------------------------------

TEST_F(ProjectAnalysisTest, DebugLogWritesOneLinePerTotalOfTheFirstThreeSlots)
{
    const QString fileName = defaultDebugLogFileName();
    QFile::remove(fileName);
    project->SetUtility_Rebate(300.0F);
    project->DebugLog();

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    file.close();
    QFile::remove(fileName);

    // 2 separators, interval and incentive, 7 totals per slot x 3 slots and 9 payback rows x 3
    // slots x 7 columns: 2 + 2 + 21 + 189 = 214 lines.
    ASSERT_EQ(lines.size(), 214);
    EXPECT_EQ(lines.front(), QStringLiteral("---sta---"));
    EXPECT_EQ(lines[1], QStringLiteral("Utility_IncentiveRebateInterval: 1"));
    EXPECT_EQ(lines[2], QStringLiteral("Utility_Rebate: 300.0000000000"));
    EXPECT_EQ(lines[3], QStringLiteral("FlowControl_OperatingPowerPerYearTotal[1]: 27264.6562500000"));
    EXPECT_EQ(lines[12], QStringLiteral("PaybackPerYear_SavedOperatingCostTotal[1, 1]: 0.0000000000"));
    EXPECT_EQ(lines.back(), QStringLiteral("---stp---"));
    const auto count = [&lines](const QString &prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const QString &l) { return l.startsWith(prefix); });
    };
    EXPECT_EQ(count(QStringLiteral("PaybackPerYear_UtilityIncentiveTotal[")), 21);
    EXPECT_EQ(count(QStringLiteral("FlowControl_PaybackTime[")), 3);
    EXPECT_EQ(count(QStringLiteral("PaybackPerYear_ExpensesTotal")), 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("PaybackPerYear_UtilityIncentiveTotal[3, 7]: 300.0000000000")));
    // Reals take at least 10 characters: the reference slot's infinite payback time is padded.
    EXPECT_TRUE(lines.contains(QStringLiteral("FlowControl_PaybackTime[1]:        INF")));
    // The last total before the closing line: slot 3's saved CO2 (no factor loaded: 0).
    EXPECT_EQ(lines[212], QStringLiteral("FlowControl_SavedCo2WeightPerYearTotal[3]: 0.0000000000"));
}

} // namespace
