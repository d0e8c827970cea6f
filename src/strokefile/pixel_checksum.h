// A checksum of a picture's pixels: whether the input a stroke file was drawn on is still the
// picture loaded, without keeping a copy of it. Not for adversaries, only for change.
#pragma once

#include <cstdint>

#include "raster/layer.h"

namespace shinestroke {

// 64 bits over the size and every row's 3 x width pixel bytes (row padding is not a pixel).
// Each row is read in 32-byte blocks by four independent multiply-rotate lanes, so a 4K frame
// costs about as much as reading it once.
std::uint64_t PixelChecksum(const Layer& layer);

}  // namespace shinestroke
