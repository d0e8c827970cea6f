// The glow pass: the light of every deposit summed without a ceiling, for compositing elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/layer.h"

namespace shinestroke {

// One pixel of a glow layer row, in memory order blue, green, red like a layer's.
struct GlowTriple {
  std::uint32_t b = 0;
  std::uint32_t g = 0;
  std::uint32_t r = 0;
  friend bool operator==(const GlowTriple&, const GlowTriple&) = default;
};
static_assert(sizeof(GlowTriple) == 12, "a triple is exactly one pixel of a row");

// Light summed per channel in the layers' scale, where kOne (255) is full intensity, but never
// clamped: two full deposits on one pixel hold 510. Whole numbers keep every sum exact whatever
// the order of deposits, and adding them costs what adding bytes does; the pass writers divide by
// kOne (a channel of 892 is 3.5 in an EXR). Rows are 3 * Width() values with no padding, row 0
// at the top. Move-only: a 4K glow layer is 100 MB.
class GlowLayer {
 public:
  // Full intensity.
  static constexpr std::uint32_t kOne = 255;

  GlowLayer() = default;
  // A black (all zero) glow layer of the size; throws LayerSizeError for any size a Layer may not
  // have, or when its memory cannot be had.
  GlowLayer(int width, int height);
  GlowLayer(GlowLayer&&) noexcept = default;
  GlowLayer& operator=(GlowLayer&&) noexcept = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  std::uint32_t* Row(int y) { return data() + static_cast<std::size_t>(y) * RowValues(); }
  const std::uint32_t* Row(int y) const {
    return data() + static_cast<std::size_t>(y) * RowValues();
  }
  GlowTriple Pixel(int x, int y) const;
  void SetPixel(int x, int y, GlowTriple value);
  // Every pixel back to zero.
  void Clear();

 private:
  std::size_t RowValues() const { return 3 * static_cast<std::size_t>(width_); }
  std::uint32_t* data() const { return reinterpret_cast<std::uint32_t*>(data_.get()); }

  int width_ = 0;
  int height_ = 0;
  PixelMemory data_;
};

// Every value divided by `count` (at least 1), rounded to nearest with ties to even: the mean
// of `count` passes summed into one layer, as a blurred frame's samples are.
void DivideGlow(GlowLayer& glow, std::uint32_t count);

}  // namespace shinestroke
