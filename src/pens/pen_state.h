// The pen's settings as one plain value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/layer.h"

namespace shinestroke {

// A pen: core and outer colour, diameter, one curve setting per channel (tenths: the ring's
// exponent is slope / 10 + 1), and the solid core's diameter in per cent of the pen's.
struct PenState {
  BgrTriple core{255, 255, 255};
  BgrTriple outer{0, 0, 0};
  std::int32_t thickness = 30;
  std::int32_t slopeRed = 50;
  std::int32_t slopeGreen = 50;
  std::int32_t slopeBlue = 50;
  std::int32_t coreSize = 0;
  friend bool operator==(const PenState&, const PenState&) = default;
};

// A hash of every field of a pen, for finding equal pens among many.
struct PenStateHash {
  std::size_t operator()(const PenState& pen) const noexcept {
    const auto colour = [](BgrTriple c) {
      return std::uint64_t{c.b} | std::uint64_t{c.g} << 8 | std::uint64_t{c.r} << 16;
    };
    const auto field = [](std::int32_t v) { return std::uint64_t{static_cast<std::uint32_t>(v)}; };
    std::uint64_t h = colour(pen.core) | colour(pen.outer) << 24;
    for (const std::int32_t v :
         {pen.thickness, pen.slopeRed, pen.slopeGreen, pen.slopeBlue, pen.coreSize}) {
      h = (h ^ field(v)) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

}  // namespace shinestroke
