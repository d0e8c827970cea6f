/*
 * Cuts a pin's patch from the key frame. The pin is rounded to its nearest pixel, a square around
 * it is clipped to the picture and turned to luma, and the pin's place inside the square and the
 * luma's spread are recorded.
 */
#include "track/pin_patch.h"

#include <algorithm>
#include <cmath>

namespace shinestroke {

PinPatch CutPatch(const Layer& key, double x, double y, int size) {
  PinPatch patch;
  const int cx = static_cast<int>(std::floor(x + 0.5));
  const int cy = static_cast<int>(std::floor(y + 0.5));
  const int half = size / 2;
  // Size 31 at x = 3.2 gives cx 3 and half 15, so left is max(-12, 0) = 0 and anchorX is 3.
  const PixelRect rect{std::max(cx - half, 0), std::max(cy - half, 0),
                       std::min(cx + half, key.Width() - 1), std::min(cy + half, key.Height() - 1)};
  LumaOf(key, rect, patch.luma);
  patch.anchorX = cx - rect.Left;
  patch.anchorY = cy - rect.Top;
  patch.fractionX = x - cx;
  patch.fractionY = y - cy;
  // Sums of whole numbers: exact, whatever the order.
  std::uint64_t sum = 0, squares = 0;
  const LumaImage& l = patch.luma;
  for (int row = 0; row < l.height; ++row) {
    const std::uint8_t* p = l.Row(row);
    for (int i = 0; i < l.width; ++i) {
      sum += p[i];
      squares += static_cast<std::uint64_t>(p[i]) * p[i];
    }
  }
  const double n = static_cast<double>(l.width) * l.height;
  const double mean = static_cast<double>(sum) / n;
  // For a flat patch, rounding can leave the variance slightly below zero; max keeps sqrt defined.
  patch.deviation = std::sqrt(std::max(0.0, static_cast<double>(squares) / n - mean * mean));
  return patch;
}

}  // namespace shinestroke
