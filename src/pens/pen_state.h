// The pen's settings as one plain value.
#pragma once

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

}  // namespace shinestroke
