#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergyFeatures.h"

namespace {

using testsupport::PrintTo;

TKvsFeatureSet setOf(std::initializer_list<int> disabled)
{
    TKvsFeatureSet set;
    for (const int feature : disabled) {
        set.set(static_cast<size_t>(feature));
    }
    return set;
}

// The set the program runs with: the built-in default after the six start-up adjustments
// (33, 40, 43 and 48 enabled; 34 and 44 disabled).
TKvsFeatureSet setAfterStart()
{
    return setOf({0, 3, 4, 5, 6, 9, 10, 13, 16, 19, 20, 21, 22, 23, 24, 25, 34, 36, 37, 41, 42, 44});
}

std::vector<int> disabledByQuery()
{
    std::vector<int> disabled;
    for (int feature = 0; feature < kFeatureCount; ++feature) {
        if (IsFeatureDisabled(static_cast<uint8_t>(feature))) {
            disabled.push_back(feature);
        }
    }
    return disabled;
}

std::vector<int> bitsOf(const TKvsFeatureSet &set)
{
    std::vector<int> bits;
    for (int feature = 0; feature < kFeatureCount; ++feature) {
        if (set.test(static_cast<size_t>(feature))) {
            bits.push_back(feature);
        }
    }
    return bits;
}

} // namespace

TEST(FeatureSet, NumbersBeyondTheSetAreNeverDisabled)
{
    // Even a set with every bit on has no bit for 56 and above.
    const KvsFeatureSetOverride all(TKvsFeatureSet().set());
    for (const int feature : {56, 57, 200, 255}) {
        SCOPED_TRACE(feature);
        EXPECT_FALSE(IsFeatureDisabled(static_cast<uint8_t>(feature)));
        EXPECT_TRUE(IsFeatureEnabled(static_cast<uint8_t>(feature)));
    }
    EXPECT_TRUE(IsFeatureDisabled(55));
}

TEST(FeatureSet, StartUpTurnsTheDefaultIntoTheRunningSet)
{
    const KvsFeatureSetOverride fromDefault(defaultFeatureSet());
    std::vector<QString> lines;
    applyStartupFeatureAdjustments([&lines](const QString &line) { lines.push_back(line); });
    EXPECT_EQ(bitsOf(currentFeatureSet()), bitsOf(setAfterStart()));
    // In the running set no prerequisite rule adds anything: 8 stays on (9 is off), 14 and 17 stay
    // on (11 is on), 44 is off by its own bit.
    EXPECT_EQ(disabledByQuery(), bitsOf(setAfterStart()));
    // Each step changed its feature, so none reported that it already held.
    EXPECT_TRUE(lines.empty());
}

TEST(FeatureSet, StepsWhoseTargetAlreadyHoldsReportOneLineEachAndStillWriteTheBit)
{
    struct Case
    {
        const char *name;
        TKvsFeatureSet start;
        std::vector<QString> expectedLines;
    };
    const QString enabled = QStringLiteral("*** feature was already enabled.");
    const QString disabled = QStringLiteral("*** feature was already disabled.");
    const std::vector<Case> cases = {
        // Running the adjustments a second time: all six targets hold, in step order 33, 34,
        // 40, 43, 44, 48.
        {"AllHold", setAfterStart(), {enabled, disabled, enabled, enabled, disabled, enabled}},
        // Only 34 disabled beforehand: one line, from step 2.
        {"OnlyStepTwoHolds", defaultFeatureSet() | setOf({34}), {disabled}},
        // 40 and 48 enabled beforehand: steps 3 and 6 report.
        {"StepsThreeAndSixHold", defaultFeatureSet() & ~setOf({40, 48}), {enabled, enabled}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KvsFeatureSetOverride start(c.start);
        std::vector<QString> lines;
        applyStartupFeatureAdjustments([&lines](const QString &line) { lines.push_back(line); });
        EXPECT_EQ(lines, c.expectedLines);
        EXPECT_EQ(bitsOf(currentFeatureSet()), bitsOf(setAfterStart()));
    }
}

namespace {
std::vector<QString> *g_capturedDebug = nullptr;
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_capturedDebug != nullptr) {
        g_capturedDebug->push_back(message);
    }
}
} // namespace

TEST(FeatureSet, StartUpReportsOnTheDeveloperDiagnostics)
{
    const KvsFeatureSetOverride running(setAfterStart());
    std::vector<QString> captured;
    g_capturedDebug = &captured;
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    applyStartupFeatureAdjustments();
    qInstallMessageHandler(previous);
    g_capturedDebug = nullptr;
    ASSERT_EQ(captured.size(), 6U);
    EXPECT_EQ(captured.front(), QStringLiteral("*** feature was already enabled."));
    EXPECT_EQ(captured[1], QStringLiteral("*** feature was already disabled."));
}

namespace {

struct PrerequisiteCase
{
    const char *name;
    std::vector<int> toggled;          // bits flipped in the running set
    std::vector<int> expectedSwitched; // features whose answer changes (toggled ones included)
};

class FeatureSetPrerequisites : public ::testing::TestWithParam<PrerequisiteCase>
{
};

} // namespace

TEST_P(FeatureSetPrerequisites, SwitchOffTheirDependents)
{
    const PrerequisiteCase &c = GetParam();
    TKvsFeatureSet changed = setAfterStart();
    for (const int feature : c.toggled) {
        changed.flip(static_cast<size_t>(feature));
    }
    std::vector<bool> before;
    {
        const KvsFeatureSetOverride running(setAfterStart());
        for (int feature = 0; feature < kFeatureCount; ++feature) {
            before.push_back(IsFeatureDisabled(static_cast<uint8_t>(feature)));
        }
    }
    const KvsFeatureSetOverride running(changed);
    std::vector<int> switched;
    for (int feature = 0; feature < kFeatureCount; ++feature) {
        if (IsFeatureDisabled(static_cast<uint8_t>(feature)) != before[static_cast<size_t>(feature)]) {
            switched.push_back(feature);
        }
    }
    EXPECT_EQ(switched, c.expectedSwitched) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, FeatureSetPrerequisites,
                         ::testing::Values(
                             // 13 is already off by its own bit, so only 14 and 17 follow 11.
                             PrerequisiteCase{"DutyCycleOff", {11}, {11, 14, 17}},
                             PrerequisiteCase{"PresentMethodOff", {15}, {7, 15, 18, 29, 39}},
                             PrerequisiteCase{"FixedDriveCurveOn", {9}, {8, 9}},
                             PrerequisiteCase{"FanOff", {12}, {12, 18, 29}},
                             PrerequisiteCase{"PumpOff", {32}, {32, 39}},
                             // With 44's own bit cleared, the incentive interval still follows 43.
                             PrerequisiteCase{"IncentiveOffIntervalBitClear", {43, 44}, {43}},
                             PrerequisiteCase{"MotorPowerRebateOff", {45}, {45, 46}},
                             // A feature without rules changes nothing else.
                             PrerequisiteCase{"CustomLogoOff", {33}, {33}}),
                         [](const ::testing::TestParamInfo<PrerequisiteCase> &info) {
                             return std::string(info.param.name);
                         });
