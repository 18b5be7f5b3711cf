#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include <QString>

// The product feature set: 56 numbered features (0..55) that decide which application types,
// inputs, options, report items and project-file keys the program offers. A set bit means the
// feature is disabled. The set is the built-in default, adjusted once at start-up, and constant
// from then on.
inline constexpr int kFeatureCount = 56;
using TKvsFeatureSet = std::bitset<kFeatureCount>;

// True when the feature's bit is set or one of its prerequisites is disabled (the prerequisites'
// own bits only). A number above 55 is never disabled.
[[nodiscard]] bool IsFeatureDisabled(uint8_t Feature);
[[nodiscard]] bool IsFeatureEnabled(uint8_t Feature);

// The set the program starts with, before the start-up adjustments.
[[nodiscard]] TKvsFeatureSet defaultFeatureSet();
// The bits as they stand now (without the prerequisite rules).
[[nodiscard]] TKvsFeatureSet currentFeatureSet();

// The six adjustments the program entry makes once, before any window exists. A step whose
// target state already holds reports that on the developer diagnostics (or through debugOut)
// and writes its bit anyway.
void applyStartupFeatureAdjustments();
void applyStartupFeatureAdjustments(const std::function<void(const QString &)> &debugOut);

// Installs another feature set for as long as it lives and puts the previous one back after. For
// tests only: the program never changes the set after start-up.
class KvsFeatureSetOverride
{
public:
    explicit KvsFeatureSetOverride(const TKvsFeatureSet &set);
    ~KvsFeatureSetOverride();
    KvsFeatureSetOverride(const KvsFeatureSetOverride &) = delete;
    KvsFeatureSetOverride &operator=(const KvsFeatureSetOverride &) = delete;

private:
    TKvsFeatureSet m_previous;
};
