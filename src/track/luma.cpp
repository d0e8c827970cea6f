#include "track/luma.h"

namespace shinestroke {

void LumaRow(const std::uint8_t* bgr, std::uint8_t* out, int count) {
  // Integer weights summing to 1000, rounded half up; the division by a constant is a multiply.
  for (int i = 0; i < count; ++i, bgr += 3) {
    const unsigned sum = 114u * bgr[0] + 587u * bgr[1] + 299u * bgr[2] + 500u;
    out[i] = static_cast<std::uint8_t>(sum / 1000u);
  }
}

void LumaOf(const Layer& layer, const PixelRect& rect, LumaImage& out) {
  out.width = rect.Right - rect.Left + 1;
  out.height = rect.Bottom - rect.Top + 1;
  const std::size_t size =
      static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  if (out.pixels.size() < size) out.pixels.resize(size);
  for (int y = 0; y < out.height; ++y) {
    LumaRow(layer.Row(rect.Top + y) + 3 * static_cast<std::size_t>(rect.Left), out.Row(y),
            out.width);
  }
}

}  // namespace shinestroke
