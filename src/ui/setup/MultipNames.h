#pragma once

// Names the program setup shares between its units: the settings sections and the
// product features it consults.

#include <cstdint>

#include <QString>

namespace multip {

inline const QString kSectionProgram = QStringLiteral("PROGRAM");
inline const QString kSectionEfficiency = QStringLiteral("EFF");
inline const QString kSectionCarbon = QStringLiteral("CARBONFP");
inline const QString kSectionUser = QStringLiteral("USER");
inline const QString kSectionCustomReport = QStringLiteral("CUSTOMREP");

inline constexpr uint8_t kFeatureCustomMethods = 7;
inline constexpr uint8_t kFeatureDriveEfficiency = 8;
inline constexpr uint8_t kFeatureFixedDriveCurve = 9;
inline constexpr uint8_t kFeatureInletVane = 18;
inline constexpr uint8_t kFeatureOutletDamper = 29;
inline constexpr uint8_t kFeatureCumulativePayback = 30;
inline constexpr uint8_t kFeatureReportLogo = 33;
inline constexpr uint8_t kFeatureEfficiencySetup = 35;
inline constexpr uint8_t kFeatureThrottlingValve = 39;
inline constexpr uint8_t kFeatureRebatePerPower = 47;
inline constexpr uint8_t kFeatureRebatePerSystem = 48;

// Longest texts of the text edits (characters).
inline constexpr int kCustomCurrencyLength = 3;
inline constexpr int kCustomTitleLength = 25;
inline constexpr int kCarbonTitleLength = 12;
inline constexpr int kReportTextLength = 240;

} // namespace multip
