// Every result of the 250 systems of the varied project and every project total, held bit for
// bit. The digests below were taken from the straightforward implementation (each result read
// through its checked getter, each project total summed from the systems' checked totals), before
// the cache and the totals were made faster; any change in the order of a floating-point
// operation, a stale cache entry or a result read from the wrong slot changes a digest.
//
// A digest is FNV-1a (64 bit) over the IEEE bits of every value of one family, read in a fixed
// order; floats (the chart exports) are widened to double first, which is exact.

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergy.h"
#include "KvsEnergyAnalysisScenario.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "VarQ7.h"
#include "VariedProject.h"

namespace {

using testsupport::PrintTo;
using A = TKvsEnergySystemAnalysis;
using P = TKvsEnergyProjectAnalysis;

constexpr int kSystems = kProjectSystemCount;

class Digest
{
public:
    void add(double value)
    {
        const auto bits = std::bit_cast<uint64_t>(value);
        for (int byte = 0; byte < 8; ++byte) {
            m_hash ^= (bits >> (8 * byte)) & 0xFFU;
            m_hash *= 0x100000001B3ULL;
        }
    }
    [[nodiscard]] std::string hex() const
    {
        return QString::number(m_hash, 16).rightJustified(16, u'0').toStdString();
    }

private:
    uint64_t m_hash = 0xCBF29CE484222325ULL;
};

// One digest per family of results.
struct Digests
{
    std::string scalars;    // per system: hours, costs, rebate, CO2 factor
    std::string points;     // per system, slot and duty point
    std::string slotValues; // per system and slot
    std::string payback;    // per system, slot and payback column
    std::string exports;    // the systems' chart rows
    std::string totals;     // the project's totals and its chart row
};

void readSystem(const A &a, Digest &scalars, Digest &points, Digest &slotValues, Digest &payback,
                Digest &exports)
{
    scalars.add(a.OperatingTimePerYear());
    scalars.add(a.OperatingTimePerYearTotal());
    scalars.add(a.EquipmentCost());
    scalars.add(a.InstallationCost());
    scalars.add(a.UtilityMotorPowerRebate());
    scalars.add(a.Co2WeightPerPower());
    for (const auto result :
         {&A::FlowPercent_FlowTime, &A::FlowPercent_FlowPercent, &A::FlowPercent_Efficiency,
          &A::FlowPercent_ShaftPower, &A::FlowPercent_OperatingPowerRequired,
          &A::FlowPercent_OperatingCostPerHour, &A::FlowPercent_OperatingTimePerYear,
          &A::FlowPercent_OperatingCostPerYear, &A::FlowPercent_OperatingPowerPerYear,
          &A::FlowPercent_OperatingPowerRequiredTotal, &A::FlowPercent_OperatingPowerPerYearTotal,
          &A::FlowPercent_SavedOperatingPowerPerYear, &A::FlowPercent_Co2WeightPerYear,
          &A::FlowPercent_SavedOperatingPowerPerYearTotal, &A::FlowPercent_Co2WeightPerYearTotal}) {
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int p = 1; p <= kFlowPercentCount; ++p) {
                points.add((a.*result)(s, p));
            }
        }
    }
    for (const auto result :
         {&A::FlowControl_OperatingCostPerYear, &A::FlowControl_OperatingPowerPerYear,
          &A::FlowControl_OperatingPowerPerYearTotal, &A::FlowControl_SavedOperatingCostPerYear,
          &A::FlowControl_SavedOperatingPowerPerYear, &A::FlowControl_SavedPowerRequiredMinimum,
          &A::FlowControl_SavedUtilityDemandChargePerYear, &A::FlowControl_EarnedUtilityDemandChargeRebate,
          &A::FlowControl_SavedCostPerYear, &A::FlowControl_PaybackTime, &A::FlowControl_Co2WeightPerYear,
          &A::FlowControl_SavedCo2WeightPerYear, &A::FlowControl_SavedOperatingCostPerYearTotal,
          &A::FlowControl_SavedOperatingPowerPerYearTotal,
          &A::FlowControl_SavedUtilityDemandChargePerYearTotal, &A::FlowControl_SavedCostPerYearTotal,
          &A::FlowControl_Co2WeightPerYearTotal, &A::FlowControl_SavedCo2WeightPerYearTotal}) {
        for (int s = 1; s <= kFlowControlCount; ++s) {
            slotValues.add((a.*result)(s));
        }
    }
    for (int s = 1; s <= kFlowControlCount; ++s) {
        slotValues.add(a.FlowControl_IsAcrossTheLine(s) ? 1.0 : 0.0);
    }
    for (const auto result :
         {&A::PaybackPerYear_SavedOperatingCost, &A::PaybackPerYear_EquipmentCost,
          &A::PaybackPerYear_InstallationCost, &A::PaybackPerYear_SavedUtilityDemandCharge,
          &A::PaybackPerYear_UtilityRebate, &A::PaybackPerYear_Expenses, &A::PaybackPerYear_Savings,
          &A::PaybackPerYear_Payback, &A::PaybackPerYear_SavedCost, &A::PaybackPerYear_CumulativePayback,
          &A::PaybackPerYear_EquipmentCostTotal, &A::PaybackPerYear_InstallationCostTotal,
          &A::PaybackPerYear_SavedOperatingCostTotal, &A::PaybackPerYear_SavedUtilityDemandChargeTotal,
          &A::PaybackPerYear_SavedCostTotal, &A::PaybackPerYear_UtilityRebateTotal,
          &A::PaybackPerYear_ExpensesTotal, &A::PaybackPerYear_PaybackTotal,
          &A::PaybackPerYear_CumulativePaybackTotal}) {
        for (int s = 1; s <= kFlowControlCount; ++s) {
            for (int c = 1; c <= kPaybackYearCount; ++c) {
                payback.add((a.*result)(s, c));
            }
        }
    }
    for (int s = 1; s <= kFlowControlCount; ++s) {
        for (const auto row : {&A::FlowPercent_Co2WeightPerYearTotal_AsArray,
                               &A::FlowPercent_OperatingPowerPerYearTotal_AsArray,
                               &A::FlowPercent_OperatingPowerRequiredTotal_AsArray,
                               &A::FlowPercent_SavedOperatingPowerPerYearTotal_AsArray}) {
            TFlowPercentArray_Single values{};
            (a.*row)(s, values);
            for (const float value : values) {
                exports.add(value);
            }
        }
        TPaybackYearArray_Single columns{};
        a.PaybackPerYear_PaybackTotal_AsArray(s, columns);
        for (const float value : columns) {
            exports.add(value);
        }
    }
}

void readTotals(const P &project, Digest &totals)
{
    variedproject::forEachProjectTotal(project, [&totals](double value) { totals.add(value); });
    for (int s = 1; s <= kFlowControlCount; ++s) {
        TPaybackYearArray_Single columns{};
        project.PaybackPerYear_PaybackTotal_AsArray(s, columns);
        for (const float value : columns) {
            totals.add(value);
        }
    }
}

// Reads everything, the project's totals first or last (the caches fill in another order then).
Digests readEverything(const P &project, bool totalsFirst)
{
    Digest scalars, points, slotValues, payback, exports, totals;
    if (totalsFirst) {
        readTotals(project, totals);
    }
    for (int index = 1; index <= kSystems; ++index) {
        readSystem(*project.GetSystemAnalysis(index), scalars, points, slotValues, payback, exports);
    }
    if (!totalsFirst) {
        readTotals(project, totals);
    }
    return {scalars.hex(), points.hex(), slotValues.hex(), payback.hex(), exports.hex(), totals.hex()};
}

struct ResultsCase
{
    const char *name;
    TKvsFeatureSet features;
    // Applied after the project was built and every result read once.
    std::function<void(P &)> change;
    bool totalsFirst;
    Digests expected;
};

TKvsFeatureSet otherFeatureSet()
{
    // Bypass at full flow (36) and the motor price off the equipment (37) on; 8736 h no longer
    // count as a full year (28 off).
    TKvsFeatureSet set = scenario::programFeatureSet();
    set.set(36, false);
    set.set(37, false);
    set.set(28, true);
    return set;
}

class ProjectResults : public ::testing::TestWithParam<ResultsCase>
{
protected:
    void SetUp() override { SystemCount = kSystems; }
    void TearDown() override { SystemCount = 0; }
};

// The digests of the project as built (the first three cases must agree: reading order and a
// change that is undone leave every bit as it was).
const Digests kAsBuilt{"10be0ab90b609cfd", "8db474817a41d3df", "71d6fc9611779953",
                       "f15453574892647f", "b434e1da593579ec", "030f917f510ba576"};

} // namespace

TEST_P(ProjectResults, EveryResultAndTotalKeepsItsBits)
{
    const ResultsCase &c = GetParam();
    KvsFeatureSetOverride features(c.features);
    auto project = std::make_unique<P>();
    ASSERT_TRUE(variedproject::build(*project, kSystems));
    (void)readEverything(*project, false);
    c.change(*project);
    const Digests actual = readEverything(*project, c.totalsFirst);
    EXPECT_EQ(actual.scalars, c.expected.scalars);
    EXPECT_EQ(actual.points, c.expected.points);
    EXPECT_EQ(actual.slotValues, c.expected.slotValues);
    EXPECT_EQ(actual.payback, c.expected.payback);
    EXPECT_EQ(actual.exports, c.expected.exports);
    EXPECT_EQ(actual.totals, c.expected.totals);
}

INSTANTIATE_TEST_SUITE_P(
    VariedProject, ProjectResults,
    ::testing::Values(ResultsCase{"AsBuilt", scenario::programFeatureSet(), [](P &) {}, false, kAsBuilt},
                      ResultsCase{"AsBuiltTotalsFirst", scenario::programFeatureSet(), [](P &) {}, true,
                                  kAsBuilt},
                      // Every system is re-initialised twice and every cache emptied; the results come back.
                      ResultsCase{"CoalFactorChangedAndBack", scenario::programFeatureSet(),
                                  [](P &p) {
                                      p.SetCfp_Lbs1(2.2);
                                      p.SetCfp_Lbs1(2.1);
                                  },
                                  false, kAsBuilt},
                      ResultsCase{"CoalFactorChanged",
                                  scenario::programFeatureSet(),
                                  [](P &p) { p.SetCfp_Lbs1(2.2); },
                                  false,
                                  {"2d9f23140f608061", "a30ce5c7d10895aa", "6961cc1eb4d156c7",
                                   "f15453574892647f", "90eb442a4f41049e", "d8adf5317f9741e0"}},
                      // One system's input after the totals were read: its cache and the totals follow.
                      ResultsCase{"OneSystemChanged",
                                  scenario::programFeatureSet(),
                                  [](P &p) {
                                      p.GetSystemAnalysis(17)->SetDemand_Charge(7.5F);
                                      p.GetSystemAnalysis(200)->SetFlow_Control(2);
                                  },
                                  true,
                                  {"10be0ab90b609cfd", "95e8b8d54263dca4", "134cbb497df92638",
                                   "b910c961b10a748f", "d68c7a294d86e5cb", "19abdea38daca1d9"}},
                      ResultsCase{"InterpolatingVariantYearlyIncentive",
                                  scenario::programFeatureSet(),
                                  [](P &p) {
                                      p.SetCompatibilityMode(TKvsCompatibilityMode::bcmDravell);
                                      p.SetL3s(false);
                                      p.SetUtility_IncentiveRebateInterval(0);
                                      p.SetCarbon_Foot_Print_Selection(3);
                                  },
                                  false,
                                  {"1841610e3e546849", "9daaa0f4a8283da7", "57486c8f985ec97d",
                                   "3b6b77233ebb1627", "ec5cc35d971aa384", "ce6271f11a3f9ff7"}},
                      ResultsCase{"PowerInKwOtherFeatures",
                                  otherFeatureSet(),
                                  [](P &p) {
                                      p.SetPower_Kw_Selected(true);
                                      p.SetCarbon_Foot_Print_Selection(1);
                                      p.SetKva_Conversion(0.9);
                                  },
                                  true,
                                  {"0679f9f001fb40df", "3971a23a9909dfb9", "041b792bd07dc1df",
                                   "a48f69dbd401efa3", "a4477a98b815cd9e", "ff6292478cae518a"}}),
    [](const ::testing::TestParamInfo<ResultsCase> &info) { return std::string(info.param.name); });
