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
  // Whole rows with no tests: the compiler keeps the division by 255 as a multiply and a shift.
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned through = 255u - matte[i];
    for (int c = 0; c < 3; ++c) {
      glow[3 * i + c] = static_cast<std::uint8_t>((glow[3 * i + c] * through + 127u) / 255u);
    }
  }
}

}  // namespace shinestroke
