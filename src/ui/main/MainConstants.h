#pragma once

#include <QString>

// The product's own names, compiled in.
inline const QString kApplicationTitle = QStringLiteral("Korvane Velmora for VFDs");
inline const QString kProductName = QStringLiteral("Velmora");
inline const QString kProgramVersion = QStringLiteral("4.1.0.0");
inline const QString kHelpFileName = QStringLiteral("VLM32M_US");
inline const QString kProjectExtension = QStringLiteral("VLMProj");
inline const QString kDefaultProjectName = QStringLiteral("Energy Project");
// The maker's web page and the feedback address (reserved example names: nothing to reach yet).
inline const QString kMakerWebAddress = QStringLiteral("https://www.korvane.example/velmora");
inline const QString kFeedbackRecipient = QStringLiteral("velmora-feedback@korvane.example");
// The settings key of the program's own values.
inline const QString kSetupRegistryPath = QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP");
