#include "raster/matte_layer.h"

namespace shinestroke {

MatteLayer::MatteLayer(int width, int height) {
  Layer::CheckSize(width, height);
  values_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  width_ = width;
  height_ = height;
}

MatteLayer MatteOfLuma(const Layer& picture) {
  MatteLayer matte(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* in = picture.Row(y);
    std::uint8_t* out = matte.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      out[x] = MatteLuma(BgrTriple{in[3 * x], in[3 * x + 1], in[3 * x + 2]});
    }
  }
  return matte;
}

void MatteRow(std::uint8_t* glow, const std::uint8_t* matte, std::size_t pixels) {
  // In 16 bits: t = glow x (255 - m) + 127 is at most 65152, and t div 255 is exactly
  // (t + 1 + (t >> 8)) >> 8 there, which vectorises where a division does not.
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto through = static_cast<std::uint16_t>(255u - matte[i]);
    for (int c = 0; c < 3; ++c) {
      const auto t = static_cast<std::uint16_t>(glow[3 * i + c] * through + 127u);
      glow[3 * i + c] = static_cast<std::uint8_t>((t + 1u + (t >> 8)) >> 8);
    }
  }
}

}  // namespace shinestroke
