#pragma once

// A project of up to 250 systems whose inputs vary with their number, so that every branch of the
// calculation is taken somewhere: three applications, every flow-control type, across the line,
// bypass, kVA billing, hours per year or per week, 3 to 10 duty points with some at the peak rate,
// rewinds, every kind of motor power rebate, one to four identical systems. Shared by the
// recalculation benchmark and the tests that hold the results of this project bit for bit: a
// change of any number here changes those results.

#include <array>
#include <cstdint>

#include "KvsEnergy.h"
#include "KvsEnergyProject.h"

namespace variedproject {

// Drive efficiency in percent for the flows 100, 90, ..., 10 % (slot 1) and the curves of the
// flow-control types 0..4 (slots 3..7), each application a little apart from the others.
inline constexpr std::array<double, 10> kDriveRow{97, 96.5, 96, 95.5, 95, 94, 93, 91, 88, 85};
inline constexpr std::array<std::array<double, 10>, 5> kMethodRows{
    {{1.0, 0.92, 0.84, 0.74, 0.64, 0.55, 0.47, 0.4, 0.35, 0.3},
     {1.0, 0.95, 0.88, 0.8, 0.7, 0.6, 0.52, 0.45, 0.4, 0.36},
     {1.0, 0.9, 0.8, 0.68, 0.56, 0.46, 0.38, 0.32, 0.28, 0.25},
     {0.98, 0.9, 0.82, 0.72, 0.62, 0.52, 0.44, 0.38, 0.33, 0.3},
     {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}}};

inline void setEfficiencyTables(TKvsEnergyProjectAnalysis &project)
{
    for (int application = 1; application <= 3; ++application) {
        const double shift = 0.5 * (application - 1);
        for (int point = 1; point <= 10; ++point) {
            const auto p = static_cast<size_t>(point - 1);
            project.SetApplicationEfficiency(application, 1, point, kDriveRow[p] - shift);
            for (int type = 0; type < 5; ++type) {
                const double factor = kMethodRows[static_cast<size_t>(type)][p];
                project.SetApplicationEfficiency(application, type + 3, point,
                                                 type == 4 ? factor : factor * (1.0 - 0.02 * shift));
            }
        }
    }
}

// System n (0-based) of the project.
inline void applyInputs(TKvsEnergySystem &system, int n)
{
    system.SetApplication_Type(n % 3);
    system.SetFlow_Control(n % 5);
    system.SetFlow_IsAcrossTheLine(n % 10 == 0);
    system.SetMtr_Hp(5.0F + static_cast<float>(n % 40) * 2.5F);
    system.SetMtr_Eff(88.0F + static_cast<float>(n % 8));
    system.SetMotor_NumberOfTimesRewound(static_cast<float>(n % 3));
    system.SetMotor_EfficiencyLostPerRewind(1.0F);
    system.SetDrive_MotorEfficiency(n % 4 == 0 ? 95.0F : 0.0F);
    system.SetBypass_Required(static_cast<uint16_t>(n % 2));
    system.SetHoursSelect(n % 6 == 0 ? 1 : 0);
    system.SetHours_PerYear(static_cast<uint16_t>(4000 + n));
    system.SetHours_PerDay(static_cast<uint16_t>(8 + n % 17));
    system.SetDays_PerWeek(static_cast<uint16_t>(5 + n % 3));
    system.SetWeeks_PerYear(static_cast<uint16_t>(n % 7 == 0 ? 50 : 52));
    system.SetUtility_Rate(0.08F + static_cast<float>(n % 5) * 0.01F);
    system.SetAlternate_Rate(0.15F);
    system.SetDemand_Charge(static_cast<float>(n % 12));
    system.SetDemand_Rebate(static_cast<float>(n % 7) * 10.0F);
    system.SetKw_Kva(n % 2);
    system.SetDrive_Sell_Price(2000.0F + static_cast<float>(n) * 40.0F);
    system.SetMotor_Price(800.0F);
    system.SetInstallation_Cost(500.0F + static_cast<float>(n % 9) * 100.0F);
    system.SetUtility_MotorPowerRebate(static_cast<float>(n % 4) * 10.0F);
    system.SetUtility_MotorPowerRebatePer(n % 2);
    system.SetUtility_MotorPowerRebateInterval(static_cast<uint16_t>(n % 3));
    system.SetSystems(static_cast<uint16_t>(1 + n % 4));

    const int points = 3 + n % 8;
    int timeLeft = 100;
    for (int p = 1; p <= points; ++p) {
        const int time = p == points ? timeLeft : 100 / points;
        timeLeft -= time;
        system.SetFlow_Percent(p, static_cast<uint16_t>(100 - (p - 1) * 9));
        system.SetFlow_Time(p, static_cast<uint16_t>(time));
        system.SetPeak_Select(p, (n + p) % 3 == 0);
    }
}

// The project-wide settings before any change: coal's CO2 factor in use, kVA billing at 0.98,
// cumulative payback rows, a one-time incentive.
inline void applyProjectSettings(TKvsEnergyProjectAnalysis &project)
{
    project.SetCarbon_Foot_Print_Selection(0);
    project.SetCfp_Lbs(1.0);
    project.SetCfp_Lbs1(2.1);
    project.SetCfp_Lbs2(1.2);
    project.SetCfp_Lbs3(1.7);
    project.SetKva_Conversion(0.98);
    project.SetL3s(true);
    project.SetUtility_Rebate(15000.0F);
    project.SetUtility_IncentiveRebateInterval(1);
}

// Fills systems 1..count (count <= 250; the caller sets SystemCount to it) and initialises them.
inline bool build(TKvsEnergyProjectAnalysis &project, int count)
{
    setEfficiencyTables(project);
    applyProjectSettings(project);
    for (int index = 1; index <= count; ++index) {
        applyInputs(*project.GetSystemAnalysis(index), index - 1);
    }
    bool initialized = false;
    project.InitializeAll(initialized);
    return initialized;
}

// Reads every project total of every slot and payback column, in one fixed order, handing each to
// take: the order in which the totals fill their caches, and in which a digest sees them.
template <class Take> void forEachProjectTotal(const TKvsEnergyProjectAnalysis &project, Take &&take)
{
    using P = TKvsEnergyProjectAnalysis;
    for (const auto total :
         {&P::FlowControl_OperatingPowerPerYearTotal, &P::FlowControl_SavedOperatingPowerPerYearTotal,
          &P::FlowControl_SavedCostPerYearTotal, &P::FlowControl_SavedOperatingCostPerYearTotal,
          &P::FlowControl_PaybackTime, &P::FlowControl_Co2WeightPerYearTotal,
          &P::FlowControl_SavedCo2WeightPerYearTotal}) {
        for (int s = 1; s <= kFlowControlCount; ++s) {
            take((project.*total)(s));
        }
    }
    for (const auto total :
         {&P::PaybackPerYear_SavedOperatingCostTotal, &P::PaybackPerYear_SavedUtilityDemandChargeTotal,
          &P::PaybackPerYear_EquipmentCostTotal, &P::PaybackPerYear_InstallationCostTotal,
          &P::PaybackPerYear_UtilityIncentiveTotal, &P::PaybackPerYear_UtilityRebateTotal,
          &P::PaybackPerYear_ExpensesTotal, &P::PaybackPerYear_PaybackTotal,
          &P::PaybackPerYear_SavedCostTotal, &P::PaybackPerYear_CumulativePaybackTotal}) {
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int c = 1; c <= kPaybackYearCount; ++c) {
                take((project.*total)(s, c));
            }
        }
    }
}

} // namespace variedproject
