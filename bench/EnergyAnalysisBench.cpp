// How long a project of 250 systems takes to compute every result the project totals, the result
// display and the report ask for: once from empty caches, and once more from the caches; and the
// whole recalculation after a project-wide change (goal: 30,000 instructions per system or less,
// counted with callgrind on recalculateProjectAndReadEverything, see BM_ProjectRecalculation).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include <benchmark/benchmark.h>

#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "VarQ7.h"
#include "VariedProject.h"

namespace {

constexpr int kSystemCount = 250;

// Efficiency rows for the flows 100, 90, ..., 10 %, as the project's tables hold them.
constexpr std::array<double, 10> kDriveRow{97, 96.5, 96, 95.5, 95, 94, 93, 91, 88, 85};
constexpr std::array<std::array<double, 10>, 4> kMethodRows{
    {{1.0, 0.92, 0.84, 0.74, 0.64, 0.55, 0.47, 0.4, 0.35, 0.3},    // outlet damper
     {1.0, 0.95, 0.88, 0.8, 0.7, 0.6, 0.52, 0.45, 0.4, 0.36},      // inlet vane
     {1.0, 0.9, 0.8, 0.68, 0.56, 0.46, 0.38, 0.32, 0.28, 0.25},    // throttling valve
     {0.98, 0.9, 0.82, 0.72, 0.62, 0.52, 0.44, 0.38, 0.33, 0.3}}}; // a custom curve

TKvsEnergySystemAnalysisSettings projectSettings(int method)
{
    TKvsEnergySystemAnalysisSettings settings;
    settings.Carbon_Foot_Print_Selection = 0;
    settings.Cfp_Lbs = 1.0;
    settings.Cfp_Lbs1 = 2.1;
    settings.Cfp_Lbs2 = 1.2;
    settings.Cfp_Lbs3 = 1.7;
    settings.CompatibilityMode = TKvsCompatibilityMode::bcmKorvane;
    settings.Efficiency[0] = kDriveRow;
    settings.Efficiency[1] = kMethodRows[0];
    settings.Efficiency[2] = kMethodRows[static_cast<size_t>(method)];
    settings.Kva_Conversion = 0.98;
    settings.L3s = true;
    return settings;
}

// A system whose inputs vary with its number: motor size and efficiency, hours, 3 to 10 duty
// points with some at the peak rate, rewinds, kVA billing, rebate kinds, across the line.
std::unique_ptr<TKvsEnergySystemAnalysis> makeSystem(int n)
{
    auto system = std::make_unique<TKvsEnergySystemAnalysis>();
    system->SetApplication_Type(n % 3);
    system->SetFlow_Control(n % 5);
    system->SetFlow_IsAcrossTheLine(n % 10 == 0);
    system->SetMtr_Hp(5.0F + static_cast<float>(n % 40) * 2.5F);
    system->SetMtr_Eff(88.0F + static_cast<float>(n % 8));
    system->SetMotor_NumberOfTimesRewound(static_cast<float>(n % 3));
    system->SetMotor_EfficiencyLostPerRewind(1.0F);
    system->SetDrive_MotorEfficiency(n % 4 == 0 ? 95.0F : 0.0F);
    system->SetBypass_Required(static_cast<uint16_t>(n % 2));
    system->SetHoursSelect(n % 6 == 0 ? 1 : 0);
    system->SetHours_PerYear(static_cast<uint16_t>(4000 + n));
    system->SetHours_PerDay(static_cast<uint16_t>(8 + n % 17));
    system->SetDays_PerWeek(static_cast<uint16_t>(5 + n % 3));
    system->SetWeeks_PerYear(52);
    system->SetUtility_Rate(0.08F + static_cast<float>(n % 5) * 0.01F);
    system->SetAlternate_Rate(0.15F);
    system->SetDemand_Charge(static_cast<float>(n % 12));
    system->SetDemand_Rebate(static_cast<float>(n % 7) * 10.0F);
    system->SetKw_Kva(n % 2);
    system->SetDrive_Sell_Price(2000.0F + static_cast<float>(n) * 40.0F);
    system->SetMotor_Price(800.0F);
    system->SetInstallation_Cost(500.0F + static_cast<float>(n % 9) * 100.0F);
    system->SetUtility_MotorPowerRebate(static_cast<float>(n % 4) * 10.0F);
    system->SetUtility_MotorPowerRebatePer(n % 2);
    system->SetUtility_MotorPowerRebateInterval(static_cast<uint16_t>(n % 3));
    system->SetSystems(static_cast<uint16_t>(1 + n % 4));

    const int points = 3 + n % 8;
    int timeLeft = 100;
    for (int p = 1; p <= points; ++p) {
        const int time = p == points ? timeLeft : 100 / points;
        timeLeft -= time;
        system->SetFlow_Percent(p, static_cast<uint16_t>(100 - (p - 1) * 9));
        system->SetFlow_Time(p, static_cast<uint16_t>(time));
        system->SetPeak_Select(p, (n + p) % 3 == 0);
    }

    bool success = false;
    system->Initialize(success, projectSettings(n % 4));
    return system;
}

std::vector<std::unique_ptr<TKvsEnergySystemAnalysis>> makeProject()
{
    applyStartupFeatureAdjustments([](const QString &) {});
    std::vector<std::unique_ptr<TKvsEnergySystemAnalysis>> systems;
    systems.reserve(kSystemCount);
    for (int n = 0; n < kSystemCount; ++n) {
        systems.push_back(makeSystem(n));
    }
    return systems;
}

// Every result of slots 1..3 that the totals, the display, the charts and the report read (the
// first request computes all seven slots). Returns how many results were read.
int readResults(const TKvsEnergySystemAnalysis &a, double &sink)
{
    int reads = 0;
    const auto take = [&](double value) {
        sink += value;
        ++reads;
    };
    take(a.OperatingTimePerYearTotal());
    take(a.EquipmentCost());
    take(a.InstallationCost());
    take(a.UtilityMotorPowerRebate());
    take(a.Co2WeightPerPower());
    for (int s = 1; s <= 3; ++s) {
        for (int p = 1; p <= kFlowPercentCount; ++p) {
            take(a.FlowPercent_FlowTime(s, p));
            take(a.FlowPercent_FlowPercent(s, p));
            take(a.FlowPercent_ShaftPower(s, p));
            take(a.FlowPercent_OperatingPowerRequiredTotal(s, p));
            take(a.FlowPercent_OperatingCostPerHour(s, p));
            take(a.FlowPercent_OperatingTimePerYear(s, p));
            take(a.FlowPercent_OperatingCostPerYear(s, p));
            take(a.FlowPercent_OperatingPowerPerYearTotal(s, p));
            take(a.FlowPercent_SavedOperatingPowerPerYearTotal(s, p));
            take(a.FlowPercent_Co2WeightPerYearTotal(s, p));
        }
        take(a.FlowControl_OperatingCostPerYear(s));
        take(a.FlowControl_OperatingPowerPerYearTotal(s));
        take(a.FlowControl_SavedOperatingCostPerYearTotal(s));
        take(a.FlowControl_SavedOperatingPowerPerYearTotal(s));
        take(a.FlowControl_SavedPowerRequiredMinimum(s));
        take(a.FlowControl_SavedUtilityDemandChargePerYearTotal(s));
        take(a.FlowControl_EarnedUtilityDemandChargeRebate(s));
        take(a.FlowControl_SavedCostPerYearTotal(s));
        take(a.FlowControl_PaybackTime(s));
        take(a.FlowControl_Co2WeightPerYearTotal(s));
        take(a.FlowControl_SavedCo2WeightPerYearTotal(s));
        for (int c = 1; c <= kPaybackYearCount; ++c) {
            take(a.PaybackPerYear_EquipmentCostTotal(s, c));
            take(a.PaybackPerYear_InstallationCostTotal(s, c));
            take(a.PaybackPerYear_SavedOperatingCostTotal(s, c));
            take(a.PaybackPerYear_SavedUtilityDemandChargeTotal(s, c));
            take(a.PaybackPerYear_SavedCostTotal(s, c));
            take(a.PaybackPerYear_UtilityRebateTotal(s, c));
            take(a.PaybackPerYear_ExpensesTotal(s, c));
            take(a.PaybackPerYear_Savings(s, c));
            take(a.PaybackPerYear_PaybackTotal(s, c));
            take(a.PaybackPerYear_CumulativePaybackTotal(s, c));
        }
    }
    return reads;
}

// Any input change empties a system's cache; writing the number of systems away and back is the
// cheapest such change.
void emptyCaches(const std::vector<std::unique_ptr<TKvsEnergySystemAnalysis>> &systems)
{
    for (const auto &system : systems) {
        const uint16_t count = system->Systems();
        system->SetSystems(static_cast<uint16_t>(count + 1));
        system->SetSystems(count);
    }
}

void setCounters(benchmark::State &state, int64_t readsPerIteration)
{
    // Both counters are shown as time per unit: per system, and per result read.
    state.counters["per_system"] = benchmark::Counter(
        kSystemCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_result"] =
        benchmark::Counter(static_cast<double>(readsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ProjectFromEmptyCaches(benchmark::State &state)
{
    const auto systems = makeProject();
    int64_t reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyCaches(systems);
        state.ResumeTiming();
        double sink = 0.0;
        reads = 0;
        for (const auto &system : systems) {
            reads += readResults(*system, sink);
        }
        benchmark::DoNotOptimize(sink);
    }
    setCounters(state, reads);
}
BENCHMARK(BM_ProjectFromEmptyCaches)->Unit(benchmark::kMicrosecond);

void BM_ProjectFromCaches(benchmark::State &state)
{
    const auto systems = makeProject();
    double warm = 0.0;
    for (const auto &system : systems) {
        readResults(*system, warm);
    }
    benchmark::DoNotOptimize(warm);
    int64_t reads = 0;
    for (auto _ : state) {
        double sink = 0.0;
        reads = 0;
        for (const auto &system : systems) {
            reads += readResults(*system, sink);
        }
        benchmark::DoNotOptimize(sink);
    }
    setCounters(state, reads);
}
BENCHMARK(BM_ProjectFromCaches)->Unit(benchmark::kMicrosecond);

// Every project total of every slot and payback column. Returns how many were read.
int readProjectTotals(const TKvsEnergyProjectAnalysis &project, double &sink)
{
    int reads = 0;
    variedproject::forEachProjectTotal(project, [&](double value) {
        sink += value;
        ++reads;
    });
    return reads;
}

// The measured region: a project-wide setting that re-initialises every system (the coal CO2
// factor, which is in use, so every cache is emptied), then every result of slots 1..3 of every
// system and every project total. Kept out of line so that callgrind can count exactly this:
//   valgrind --tool=callgrind --toggle-collect='*recalculateProjectAndReadEverything*'
//       bench/EnergyAnalysisBench --benchmark_filter=BM_ProjectRecalculation --benchmark_min_time=0
// and the instructions divided by (regions x 250) are those per system.
[[gnu::noinline]] int recalculateProjectAndReadEverything(TKvsEnergyProjectAnalysis &project,
                                                          double coalFactor, double &sink)
{
    project.SetCfp_Lbs1(coalFactor);
    int reads = 0;
    for (int index = 1; index <= kSystemCount; ++index) {
        reads += readResults(*project.GetSystemAnalysis(index), sink);
    }
    return reads + readProjectTotals(project, sink);
}

void BM_ProjectRecalculation(benchmark::State &state)
{
    applyStartupFeatureAdjustments([](const QString &) {});
    SystemCount = kSystemCount;
    auto project = std::make_unique<TKvsEnergyProjectAnalysis>();
    if (!variedproject::build(*project, kSystemCount)) {
        state.SkipWithError("the project did not initialise");
        return;
    }
    double warm = 0.0;
    (void)recalculateProjectAndReadEverything(*project, 2.2, warm);
    benchmark::DoNotOptimize(warm);
    static int64_t regions = 0; // every region run by this process, for the callgrind division
    int64_t reads = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        double sink = 0.0;
        reads = recalculateProjectAndReadEverything(*project, flip ? 2.1 : 2.2, sink);
        benchmark::DoNotOptimize(sink);
    }
    regions += static_cast<int64_t>(state.iterations()) + 1;
    setCounters(state, reads);
    state.counters["regions_in_process"] = static_cast<double>(regions);
    SystemCount = 0;
}
BENCHMARK(BM_ProjectRecalculation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
