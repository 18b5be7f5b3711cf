#pragma once

#include <bitset>
#include <cstdint>

#include <QString>
#include <QStringList>

// Life state of every model object: it answers calls only when Initialized.
enum class TKvsClassState { Uninitialized = 0, Initializing = 1, Initialized = 2 };

// The project-wide calculation variant; it also picks the hp-to-kW factor.
enum class TKvsCompatibilityMode { bcmKorvane = 0, bcmDravell = 1 };

using TKvsStringArray = QStringList;   // 0-based
using TKvsByteSet = std::bitset<256>;
