#pragma once

// One worked fan system shared by the chain and savings tests, with its hand calculation. Values
// are chosen so that every Single input is exact in binary (10, 95, 0.125, ...), so the expected
// figures below are plain double arithmetic on the same numbers.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"

namespace scenario {

using testsupport::PrintTo;

// The feature set the program runs with after its start-up adjustments: 28 (8736 h count as
// 8760 h) is enabled; 36 (bypass at full flow) and 37 (motor price off the equipment) are not.
inline TKvsFeatureSet programFeatureSet()
{
    TKvsFeatureSet set;
    for (const int disabled :
         {0, 3, 4, 5, 6, 9, 10, 13, 16, 19, 20, 21, 22, 23, 24, 25, 34, 36, 37, 41, 42, 44}) {
        set.set(static_cast<size_t>(disabled));
    }
    return set;
}

// Drive table (slot 1), drive efficiency in percent for the flows 100, 90, ..., 10 %.
inline constexpr std::array<double, 10> kDriveRow{97, 96, 95, 94, 93, 92, 91, 90, 89, 88};
// Outlet damper (slot 3): 0.8 at 100 %, 0.512 at 80 % (= 0.8³, so 80 % flow needs full motor
// power), 0.25 at 50 %.
inline constexpr std::array<double, 10> kDamperRow{0.8, 0.64, 0.512, 0.5, 0.4, 0.25, 0.2, 0.2, 0.2, 0.2};

// A 10 hp fan with a 95 % motor, running 24 h × 7 d × 52 weeks (8760 h with feature 28), at
// 100 % flow 20 % of the time, 80 % flow 30 % of the time (billed at the peak rate) and 50 % flow
// the remaining 50 %. Energy 0.125 a kWh, peak 0.25; demand charge 10 a kW and month, demand
// rebate 50 a kW; drive 4000, motor 1000, installation 1500; a one-time rebate of 20 per hp; two
// identical systems.
inline void applyFanInputs(TKvsEnergySystemAnalysis &analysis)
{
    analysis.SetMtr_Hp(10.0F);
    analysis.SetMtr_Eff(95.0F);
    analysis.SetHours_PerDay(24);
    analysis.SetDays_PerWeek(7);
    analysis.SetWeeks_PerYear(52);
    analysis.SetUtility_Rate(0.125F);
    analysis.SetAlternate_Rate(0.25F);
    analysis.SetFlow_Percent(1, 100);
    analysis.SetFlow_Time(1, 20);
    analysis.SetFlow_Percent(2, 80);
    analysis.SetFlow_Time(2, 30);
    analysis.SetPeak_Select(2, true);
    analysis.SetFlow_Percent(3, 50);
    analysis.SetFlow_Time(3, 50);
    analysis.SetDemand_Charge(10.0F);
    analysis.SetDemand_Rebate(50.0F);
    analysis.SetDrive_Sell_Price(4000.0F);
    analysis.SetMotor_Price(1000.0F);
    analysis.SetInstallation_Cost(1500.0F);
    analysis.SetUtility_MotorPowerRebate(20.0F);
    analysis.SetUtility_MotorPowerRebatePer(0);
    analysis.SetUtility_MotorPowerRebateInterval(1);
    analysis.SetSystems(2);
}

// Settings as the project gives them: slot 1 the drive row, slot 2 any row (it runs across the
// line and stores 1.0), slot 3 the damper row, slots 4..7 zeros. Coal 2.0 per kWh is selected.
inline TKvsEnergySystemAnalysisSettings
fanSettings(TKvsCompatibilityMode mode = TKvsCompatibilityMode::bcmKorvane)
{
    TKvsEnergySystemAnalysisSettings settings;
    settings.Carbon_Foot_Print_Selection = 0;
    settings.Cfp_Lbs = 0.5;
    settings.Cfp_Lbs1 = 2.0;
    settings.Cfp_Lbs2 = 1.0;
    settings.Cfp_Lbs3 = 1.5;
    settings.CompatibilityMode = mode;
    settings.Efficiency[0] = kDriveRow;
    settings.Efficiency[1] = kDamperRow;
    settings.Efficiency[2] = kDamperRow;
    settings.Kva_Conversion = 0.98;
    settings.L3s = true;
    settings.Power_Kw_Selected = false;
    return settings;
}

// ---- Hand calculation of the scenario in the stepwise variant ----------------------------------
// Hours at the points: 20 %, 30 % and 50 % of 8760 h.
inline constexpr double kHours1 = 1752.0;
inline constexpr double kHours2 = 2628.0;
inline constexpr double kHours3 = 4380.0;

// Shaft power, hp. Drive: 10 × flow³. Damper: 10 / table entry × flow³.
inline constexpr double kShaftDrive1 = 10.0;  // 10 × 1³
inline constexpr double kShaftDrive2 = 5.12;  // 10 × 0.8³
inline constexpr double kShaftDrive3 = 1.25;  // 10 × 0.5³
inline constexpr double kShaftDamper1 = 12.5; // 10 / 0.8 × 1
inline constexpr double kShaftDamper2 = 10.0; // 10 / 0.512 × 0.512
inline constexpr double kShaftDamper3 = 5.0;  // 10 / 0.25 × 0.125

// Power required, kW: shaft hp × 0.7457 / efficiency. Drive: motor 0.95 × the drive entry of
// the point's flow (100 % → 97, 80 % → 95, 50 % → 92). Other slots: motor 0.95 alone.
inline constexpr double kPowerDrive1 = 10.0 * 0.7457 / (0.95 * 0.97); // 8.0922409...
inline constexpr double kPowerDrive2 = 5.12 * 0.7457 / (0.95 * 0.95); // 4.2304531...
inline constexpr double kPowerDrive3 = 1.25 * 0.7457 / (0.95 * 0.92); // 1.0665045...
inline constexpr double kPowerDamper1 = 12.5 * 0.7457 / 0.95;         // 9.8118421...
inline constexpr double kPowerDamper2 = 10.0 * 0.7457 / 0.95;         // 7.8494736...
inline constexpr double kPowerDamper3 = 5.0 * 0.7457 / 0.95;          // 3.9247368...
inline constexpr double kPowerFullFlow = 10.0 * 0.7457 / 0.95;        // across the line, any point

// Energy per year, kWh: power × hours, summed over the points.
inline constexpr double kEnergyDrive =
    kPowerDrive1 * kHours1 + kPowerDrive2 * kHours2 + kPowerDrive3 * kHours3;
inline constexpr double kEnergyAcross = kPowerFullFlow * 8760.0;
inline constexpr double kEnergyDamper =
    kPowerDamper1 * kHours1 + kPowerDamper2 * kHours2 + kPowerDamper3 * kHours3;

// Cost per year: point 2 at 0.25 (peak), the others at 0.125.
inline constexpr double kCostDrive =
    0.125 * kPowerDrive1 * kHours1 + 0.25 * kPowerDrive2 * kHours2 + 0.125 * kPowerDrive3 * kHours3;
inline constexpr double kCostAcross = 0.125 * kPowerFullFlow * 8760.0;
inline constexpr double kCostDamper =
    0.125 * kPowerDamper1 * kHours1 + 0.25 * kPowerDamper2 * kHours2 + 0.125 * kPowerDamper3 * kHours3;

// Relative agreement with the hand calculation: inputs are the same numbers, only the order of
// the double operations may differ.
inline void expectClose(double actual, double expected, const char *name)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << name;
}

inline void initialize(TKvsEnergySystemAnalysis &analysis, const TKvsEnergySystemAnalysisSettings &settings)
{
    bool success = false;
    analysis.Initialize(success, settings);
    ASSERT_TRUE(success);
}

// The worked fan above under the given feature set (the program's by default).
class FanAnalysis : public ::testing::Test
{
protected:
    explicit FanAnalysis(const TKvsFeatureSet &features = programFeatureSet()) : m_features(features) {}

    void SetUp() override
    {
        applyFanInputs(m_analysis);
        initialize(m_analysis, fanSettings());
    }

    KvsFeatureSetOverride m_features;
    TKvsEnergySystemAnalysis m_analysis;
};

using Reader = double (*)(const TKvsEnergySystemAnalysis &);

struct ResultCase
{
    const char *name;
    Reader read;
    double expected;
};

} // namespace scenario
