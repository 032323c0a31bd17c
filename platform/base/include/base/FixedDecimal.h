// Fixed-point prints of doubles with few decimals, worked out in integers from the exact binary value:
// a grid page prints and reprints tens of thousands of numbers, and the general shortest-or-precision
// printer costs several times more than the handful of multiplications a value of 0 to 9 decimals needs.
#pragma once

#include <cstdint>

#include "base/Platform.h"

namespace mrv {

// The most decimals ScaledDecimal takes.
inline constexpr int kScaledDecimalsMax = 9;

// |value| x 10^decimals rounded to the nearest integer, ties to even, from the exact binary value: the
// digits a fixed print of |value| with `decimals` decimals shows. False for a value that is not finite,
// decimals outside 0..kScaledDecimalsMax, or a result that would not fit in 63 bits.
PLATFORM_API bool ScaledDecimal(double value, int decimals, uint64_t& scaled);

// Writes `scaled` / 10^decimals as ASCII at `out`: the whole digits (at least one), then for decimals > 0
// a "." and `decimals` digits; no sign. `out` has room for kScaledDecimalTextMax characters. Answers the
// end of the text.
inline constexpr int kScaledDecimalTextMax = 32;
PLATFORM_API char* WriteScaledDecimal(char* out, uint64_t scaled, int decimals);

}  // namespace mrv
