#pragma once

// Invariant number texts written straight into a buffer of chars, for writers that produce a lot
// of them (a project file holds thousands): no string is made, and the text is the one the
// QString routines of KvsShared.h give in the invariant form with no width.

#include <cstddef>
#include <cstdint>

// Room for the longest text: a Double's 309 integer digits, a carry, the sign, the point and 18
// decimals.
inline constexpr std::size_t kInvariantNumberChars = 352;

// FloatToText(0, decimals, kNumberInvariant, value) into out (kInvariantNumberChars of room);
// returns the number of chars written.
[[nodiscard]] std::size_t WriteInvariantFixed(char *out, double value, int32_t decimals);

// The text of a Single that reads back as the same Single: with `decimals` places when those give
// it back (TextToSingle, invariant), else with the fewest more places up to mostDecimals that do;
// when none does, with `decimals` places. NaN and infinities as FloatToText gives them.
[[nodiscard]] std::size_t WriteSingleExactText(char *out, float value, int32_t decimals,
                                               int32_t mostDecimals);

// IntegerToText(value, 0, kNumberInvariant) into out (kInvariantNumberChars of room).
[[nodiscard]] std::size_t WriteInvariantInteger(char *out, int64_t value);
