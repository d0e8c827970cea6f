// Rounding to whole numbers: screen and thumbnail coordinates, colour channels.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shinestroke {

// To nearest, ties to even (2.5 gives 2, 3.5 gives 4). Values beyond the 32-bit range, which only
// absurd zoom ratios produce, stop at its ends instead of wrapping.
inline std::int32_t RoundToInt(long double v) {
  constexpr long double lo = std::numeric_limits<std::int32_t>::min();
  constexpr long double hi = std::numeric_limits<std::int32_t>::max();
  if (!(v >= lo)) return std::numeric_limits<std::int32_t>::min();  // NaN included
  if (v > hi) return std::numeric_limits<std::int32_t>::max();
  // lrint follows the rounding mode, which nothing in the program changes from the default. It is
  // one instruction, where nearbyint saves and restores the floating-point state around it (most
  // of the undo preview's time over a long history).
  return static_cast<std::int32_t>(std::lrint(v));
}

// To nearest, ties to even, keeping the low eight bits: a colour channel computed in floating
// point.
inline std::uint8_t RoundToByte(double v) { return static_cast<std::uint8_t>(std::lrint(v) & 0xFF); }

// Drops the fraction towards zero, clamped like RoundToInt.
inline std::int32_t TruncToInt(long double v) {
  constexpr long double lo = std::numeric_limits<std::int32_t>::min();
  constexpr long double hi = std::numeric_limits<std::int32_t>::max();
  if (!(v >= lo)) return std::numeric_limits<std::int32_t>::min();
  if (v > hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(v));
}

}  // namespace shinestroke
