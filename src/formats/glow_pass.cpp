#include "formats/glow_pass.h"

#include <algorithm>

#include "formats/exr_writer.h"
#include "formats/picture_error.h"
#include "formats/picture_file.h"
#include "formats/png_writer.h"

namespace shinestroke {
namespace {

void RefuseEmpty(const std::string& path, const GlowLayer& glow, const MatteLayer* matte) {
  if (glow.Empty()) PictureWriteFailed(path, QT_TRANSLATE_NOOP("Messages", "画像が空です"));
  if (matte != nullptr && (matte->Width() != glow.Width() || matte->Height() != glow.Height())) {
    PictureWriteFailed(path, QT_TRANSLATE_NOOP("Messages", "マットの大きさが違います"));
  }
}

}  // namespace

void WriteGlowExr(const std::string& path, const GlowLayer& glow, const MatteLayer* matte) {
  RefuseEmpty(path, glow, matte);
  WritePictureFile(path, [&](ByteSink& sink) { WriteExr(glow, sink, matte); });
}

void WriteGlowPng16(const std::string& path, const GlowLayer& glow, const MatteLayer* matte) {
  RefuseEmpty(path, glow, matte);
  // 65535 / 255 is exactly 257, so every clamped value maps to a 16-bit one without rounding.
  static_assert(65535 % GlowLayer::kOne == 0);
  constexpr std::uint32_t kStep = 65535 / GlowLayer::kOne;
  const Rgb16Rows rows{
      glow.Width(), glow.Height(), [&](int y, std::uint16_t* out) {
        const std::uint32_t* in = glow.Row(y);
        const std::uint8_t* m = matte != nullptr ? matte->Row(y) : nullptr;
        for (int x = 0; x < glow.Width(); ++x) {
          // A glow row is blue, green, red; a PNG's red, green, blue.
          for (int c = 0; c < 3; ++c) {
            const std::uint32_t v = std::min(in[3 * x + 2 - c], GlowLayer::kOne) * kStep;
            // v x (255 - m) / 255 to nearest: 255 is odd, so no quotient
            // falls half-way.
            out[3 * x + c] =
                static_cast<std::uint16_t>(m == nullptr ? v : (v * (255u - m[x]) + 127u) / 255u);
          }
        }
      }};
  WritePictureFile(path, [&](ByteSink& sink) { WritePng16(rows, sink); });
}

}  // namespace shinestroke
