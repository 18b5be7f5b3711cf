/*
 * Keeps one process-wide feature set in which a set bit means the feature is disabled, seeded from
 * a fixed default list on first use. Queries combine a feature's own bit with prerequisite rules
 * for a few dependent features. applyStartupFeatureAdjustments switches a fixed list of features
 * on or off, and KvsFeatureSetOverride swaps in a whole set for its own lifetime and puts the
 * previous one back.
 */
#include "KvsEnergyFeatures.h"

#include <array>
#include <initializer_list>

#include "KvsShared.h"

namespace {

// Every listed feature gets its bit set, so the list names features that are disabled.
TKvsFeatureSet makeSet(std::initializer_list<int> disabled)
{
    TKvsFeatureSet set;
    for (const int feature : disabled) {
        set.set(static_cast<size_t>(feature));
    }
    return set;
}

TKvsFeatureSet &featureSet()
{
    // The static is created from the defaults on first use and then shared by every query,
    // adjustment and override.
    static TKvsFeatureSet set = defaultFeatureSet();
    return set;
}

bool bitSet(uint8_t feature)
{
    // Numbers at or beyond kFeatureCount read as not set, so they count as enabled unless a
    // prerequisite rule says otherwise.
    return feature < kFeatureCount && featureSet().test(feature);
}

// A dependent feature is off whenever a feature it needs is off. The rules look at the
// prerequisites' own bits, not at their rules.
bool prerequisiteMissing(uint8_t feature)
{
    switch (feature) {
    case 7:
        return bitSet(15);
    case 8:
        // This rule is inverted: feature 8 is off whenever feature 9's bit is clear.
        return !bitSet(9); // the drive efficiency setup only while the fixed curve is off
    case 13:
    case 14:
    case 17:
        return bitSet(11);
    case 18:
    case 29:
        return bitSet(12) || bitSet(15);
    case 39:
        return bitSet(32) || bitSet(15);
    case 44:
        return bitSet(43);
    case 46:
        return bitSet(45);
    default:
        return false;
    }
}

struct StartupAdjustment
{
    uint8_t feature;
    bool enable;
};

// An entry with enable true clears the feature's bit, and one with enable false sets it.
constexpr std::array<StartupAdjustment, 6> kStartupAdjustments{{
    {33, true},
    {34, false},
    {40, true},
    {43, true},
    {44, false},
    {48, true},
}};

} // namespace

TKvsFeatureSet defaultFeatureSet()
{
    return makeSet(
        {0, 3, 4, 5, 6, 9, 10, 13, 16, 19, 20, 21, 22, 23, 24, 25, 33, 36, 37, 40, 41, 42, 43, 48});
}

TKvsFeatureSet currentFeatureSet()
{
    return featureSet();
}

bool IsFeatureDisabled(uint8_t Feature)
{
    // Either a missing prerequisite or the feature's own bit disables it.
    return prerequisiteMissing(Feature) || bitSet(Feature);
}

bool IsFeatureEnabled(uint8_t Feature)
{
    return !IsFeatureDisabled(Feature);
}

void applyStartupFeatureAdjustments()
{
    applyStartupFeatureAdjustments([](const QString &text) { DebugOut(text); });
}

void applyStartupFeatureAdjustments(const std::function<void(const QString &)> &debugOut)
{
    for (const StartupAdjustment &step : kStartupAdjustments) {
        // The check sees the effective state, prerequisites included, but only the feature's own
        // bit is written below.
        if (step.enable && IsFeatureEnabled(step.feature)) {
            debugOut(QStringLiteral("*** feature was already enabled."));
        } else if (!step.enable && IsFeatureDisabled(step.feature)) {
            debugOut(QStringLiteral("*** feature was already disabled."));
        }
        // The bit is written whether or not a message was logged.
        featureSet().set(step.feature, !step.enable);
    }
}

// The current set is saved before it is replaced, so nested overrides restore their sets in
// reverse order.
KvsFeatureSetOverride::KvsFeatureSetOverride(const TKvsFeatureSet &set) : m_previous(featureSet())
{
    featureSet() = set;
}

KvsFeatureSetOverride::~KvsFeatureSetOverride()
{
    featureSet() = m_previous;
}
