// A holdout matte: one byte a pixel, m, where 0 lets the glow through and 255 hides it. The
// glow a pixel shows is glow x (255 - m) / 255, in whole numbers (glow x (255 - m) + 127) div 255
// per channel (MatteRow), so a matte of zeros changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/layer.h"

namespace shinestroke {

class MatteLayer {
 public:
  MatteLayer() = default;
  // A matte of zeros of the size; throws LayerSizeError for any size a Layer may not have.
  MatteLayer(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::uint8_t* Row(int y) { return values_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint8_t* Row(int y) const {
    return values_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::uint8_t At(int x, int y) const { return Row(y)[x]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> values_;
};

// The matte value of a pixel of a picture without alpha: its luma,
// (299 R + 587 G + 114 B + 500) div 1000.
inline std::uint8_t MatteLuma(BgrTriple p) {
  return static_cast<std::uint8_t>((299u * p.r + 587u * p.g + 114u * p.b + 500u) / 1000u);
}
// A 16-bit value as a byte: (v x 255 + 32767) div 65535.
inline std::uint8_t MatteByte16(std::uint16_t v) {
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) * 255u + 32767u) / 65535u);
}
// A picture's luma as a matte (a picture without alpha).
MatteLayer MatteOfLuma(const Layer& picture);

// glow[3i + c] := (glow[3i + c] x (255 - matte[i]) + 127) div 255 for `pixels` pixels.
void MatteRow(std::uint8_t* glow, const std::uint8_t* matte, std::size_t pixels);

}  // namespace shinestroke
