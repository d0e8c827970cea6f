// Luma, the grey the tracker matches on: (299 R + 587 G + 114 B + 500) div 1000 of each pixel,
// worked out only for the part of a picture a pin's patch or search window covers, so that
// following four pins through a 4K frame reads a few hundred rows' worth of pixels, not the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/layer.h"

namespace shinestroke {

// A grey picture, one byte a pixel, rows packed one after the other.
struct LumaImage {
  int width = 0;
  int height = 0;
  // Grows to the largest size asked for and is reused: a search allocates nothing once warm.
  std::vector<std::uint8_t> pixels;
  const std::uint8_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  std::uint8_t* Row(int y) {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};

// The luma of `count` pixels of a layer row (blue, green, red) into `out`.
void LumaRow(const std::uint8_t* bgr, std::uint8_t* out, int count);

// The luma of `rect` (inclusive bounds, inside the layer) of `layer` into `out`, which takes the
// rectangle's size.
void LumaOf(const Layer& layer, const PixelRect& rect, LumaImage& out);

}  // namespace shinestroke
