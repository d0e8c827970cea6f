// Layers: 24-bit pixel rasters reached row by row, and the colour conventions around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/message.h"

namespace shinestroke {

// A colour as the user interface holds it: 0x00BBGGRR, red in the low byte.
using ColorValue = std::uint32_t;

// One pixel of a layer row, in memory order blue, green, red.
struct BgrTriple {
  std::uint8_t b = 0;
  std::uint8_t g = 0;
  std::uint8_t r = 0;
  friend bool operator==(const BgrTriple&, const BgrTriple&) = default;
};
static_assert(sizeof(BgrTriple) == 3, "a triple is exactly one pixel of a row");

inline constexpr BgrTriple kBlack{0, 0, 0};
inline constexpr BgrTriple kWhite{255, 255, 255};

// Colour value to triple; the top byte of the value is ignored.
BgrTriple ColorToTriple(ColorValue color);
// Triple to colour value; the top byte of the result is 0.
ColorValue TripleToColor(BgrTriple triple);

// A rectangle in image pixels with all four bounds inclusive: Right and Bottom name the last
// column and row inside it. Qt's QRect copies are half-open (one past the end); convert at the
// boundary and never mix the two.
struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Thrown when a layer of the asked size cannot exist (negative or absurd sizes, exhausted
// memory). The layer that was to be resized is left exactly as it was.
class LayerSizeError : public MessageError {
 public:
  using MessageError::MessageError;
};

// Pixel memory: large blocks are 2 MiB aligned and asked for huge pages, since touching a fresh
// 4K frame page by page costs far more than the pixels themselves (a page fault per 4 KiB).
// Returns null when the memory cannot be had.
std::uint8_t* AllocatePixels(std::size_t bytes);
struct PixelsDeleter {
  void operator()(std::uint8_t* p) const;
};
using PixelMemory = std::unique_ptr<std::uint8_t[], PixelsDeleter>;

// A 24-bit raster, row 0 at the top. Each row holds Width() triples and is padded to a multiple of
// four bytes, the row layout of a 24-bit BMP and of a QImage, so pictures move in and out with
// one copy per row.
class Layer {
 public:
  // Largest side and largest pixel memory a layer may take; bigger requests fail cleanly.
  static constexpr int kMaxSide = 65536;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  Layer() = default;
  // A white layer of the given size.
  Layer(int width, int height);
  Layer(const Layer& other);
  Layer& operator=(const Layer& other);
  Layer(Layer&&) noexcept = default;
  Layer& operator=(Layer&&) noexcept = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes from the start of one row to the start of the next.
  std::ptrdiff_t Stride() const { return static_cast<std::ptrdiff_t>(stride_); }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* Row(int y) { return data_.get() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const {
    return data_.get() + static_cast<std::size_t>(y) * stride_;
  }
  BgrTriple Pixel(int x, int y) const;
  void SetPixel(int x, int y, BgrTriple value);

  // Resizes keeping the common top-left pixels; newly exposed pixels are white. Throws
  // LayerSizeError and changes nothing when the size cannot be had.
  void Resize(int width, int height);

  // Row stride for a width, and whether a size is within the limits above.
  static std::size_t StrideFor(int width);
  static bool SizeAllowed(int width, int height);
  // Throws the LayerSizeError a resize to a size beyond those limits throws.
  static void CheckSize(int width, int height);

 private:
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  PixelMemory data_;
};

// Writes the triple into every pixel; a layer without pixels is left alone.
void FillLayer(Layer& layer, BgrTriple value);

// Writes one pixel. Outside the layer: nothing without wrap; with wrap, each coordinate is
// brought inside by a truncating remainder plus the size when negative.
void PlotPixel(Layer& layer, int x, int y, BgrTriple value, bool wrap);

}  // namespace shinestroke
