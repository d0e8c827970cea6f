/*
 * Turns a seed and a frame number into a 64-bit hash that is the same in every run, maps it to a
 * brightness factor around 1, and scales both colours of every pen by that factor. Each channel is
 * rounded and clamped on its own.
 */
#include "inbetween/flicker.h"

#include <algorithm>

#include "base/rounding.h"

namespace shinestroke {

std::uint64_t FrameHash(std::uint64_t seed, std::int64_t frame) {
  std::uint64_t z = seed + (static_cast<std::uint64_t>(frame) + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double FlickerFactor(std::uint64_t seed, std::int64_t frame, double percent) {
  if (percent == 0) return 1;
  // Shifting right by 11 keeps the top 53 bits, which a double holds exactly, so the scaled unit
  // is a multiple of 2^-53 below 1. For example, percent 10 and unit 0.75 give 1 + 0.1 x 0.5 =
  // 1.05.
  const double unit = static_cast<double>(FrameHash(seed, frame) >> 11) * 0x1.0p-53;  // [0, 1)
  return 1 + percent / 100 * (2 * unit - 1);
}

std::uint8_t Flickered(std::uint8_t channel, double factor) {
  return static_cast<std::uint8_t>(std::clamp(RoundToInt(channel * factor), 0, 255));
}

void ApplyFlicker(std::vector<PenState>& pens, double factor) {
  if (factor == 1) return;
  const auto colour = [factor](BgrTriple& c) {
    c = {Flickered(c.b, factor), Flickered(c.g, factor), Flickered(c.r, factor)};
  };
  for (PenState& pen : pens) {
    colour(pen.core);
    colour(pen.outer);
  }
}

}  // namespace shinestroke
