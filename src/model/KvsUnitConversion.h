#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "KvsShared.h"

// Kilowatts per horsepower by kind: kind 4 is 0.7457, every other kind 0.746.
[[nodiscard]] double ConvertHpToKw(int32_t kind, double value);
[[nodiscard]] double ConvertKwToHp(int32_t kind, double value);

// The same conversions with the factor of the project's calculation variant (bcmKorvane: kind 4,
// bcmDravell: kind 3), asked from the variant source at every call.
[[nodiscard]] double HpToKw(double value);
[[nodiscard]] double KwToHp(double value);

// The project analysis installs itself here; an empty function restores the default source,
// which answers bcmKorvane (the variant the program starts with).
void SetCompatibilityModeSource(std::function<TKvsCompatibilityMode()> source);

[[nodiscard]] double InchesToMillimeters(double value);
[[nodiscard]] double MillimetersToInches(double value);
[[nodiscard]] double KilogramsToPounds(double value);
[[nodiscard]] double PoundsToKilograms(double value);

// dividend / divisor, NaN when the divisor is 0 or NaN.
[[nodiscard]] double SafeDivide(double dividend, double divisor);

// Whole-text unit words, letter case ignored, no trimming.
[[nodiscard]] bool IsUnitHorsepower(const QString &s);
[[nodiscard]] bool IsUnitKilowatt(const QString &s);
[[nodiscard]] bool IsUnitInch(const QString &s);
[[nodiscard]] bool IsUnitMillimeter(const QString &s);
[[nodiscard]] bool IsUnitKilogram(const QString &s);
[[nodiscard]] bool IsUnitPound(const QString &s);
