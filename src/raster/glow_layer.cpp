/*
 * Allocates and addresses glow layers as packed rows of three 32-bit sums per pixel, and averages
 * accumulated passes. The constructor checks the size against a Layer's limits, allocates 12 bytes
 * a pixel through AllocatePixels and zeroes them. Pixel and SetPixel index rows without bounds
 * checks, so coordinates must lie inside the layer.
 */
#include "raster/glow_layer.h"

#include <cstring>

namespace shinestroke {

GlowLayer::GlowLayer(int width, int height) {
  if (!Layer::SizeAllowed(width, height)) {
    throw LayerSizeError(
        Message(QT_TRANSLATE_NOOP("Messages", "画像 %1 x %2 は大きすぎるか不正なサイズです"), width,
                height));
  }
  // Three 32-bit values a pixel; a zero width or height leaves data_ null, and Clear tolerates
  // that.
  const std::size_t bytes = 12 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bytes > 0) {
    data_.reset(AllocatePixels(bytes));
    if (!data_) {
      throw LayerSizeError(Message(
          QT_TRANSLATE_NOOP("Messages", "画像 %1 x %2 のメモリーを確保できません"), width, height));
    }
  }
  width_ = width;
  height_ = height;
  // Clear runs only after width_ and height_ are set, because it sizes its memset from them.
  Clear();
}

GlowTriple GlowLayer::Pixel(int x, int y) const {
  const std::uint32_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
  return GlowTriple{p[0], p[1], p[2]};
}

void GlowLayer::SetPixel(int x, int y, GlowTriple value) {
  std::uint32_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
  p[0] = value.b;
  p[1] = value.g;
  p[2] = value.r;
}

void GlowLayer::Clear() {
  if (data_) std::memset(data_.get(), 0, 12 * static_cast<std::size_t>(width_) * height_);
}

void DivideGlow(GlowLayer& glow, std::uint32_t count) {
  // A count of 0 or 1 leaves every value as it is, so the division below never sees zero.
  if (count <= 1) return;
  const std::size_t values = 3 * static_cast<std::size_t>(glow.Width());
  for (int y = 0; y < glow.Height(); ++y) {
    std::uint32_t* row = glow.Row(y);
    for (std::size_t i = 0; i < values; ++i) {
      const std::uint32_t q = row[i] / count;
      // Doubling the remainder in 64 bits keeps it from wrapping when count is near 2^32. With
      // count 4, a value of 6 gives q 1 and r 2, a tie with odd q, so 2; a value of 10 gives q 2
      // and r 2, a tie with even q, so it stays 2.
      const std::uint32_t r = row[i] % count;
      // Past one half up, exactly one half to the even quotient.
      row[i] = q + ((2 * static_cast<std::uint64_t>(r) > count ||
                     (2 * static_cast<std::uint64_t>(r) == count && (q & 1) != 0))
                        ? 1
                        : 0);
    }
  }
}

}  // namespace shinestroke
