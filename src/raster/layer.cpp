/*
 * Implements the Layer raster and its helpers: colour packing, pixel memory, size limits, copying,
 * resizing, filling and plotting. Every block comes from AllocatePixels and goes back through
 * PixelsDeleter's free. Sizes pass SizeAllowed before any memory is asked for, and rows are
 * reached through the four-byte-padded stride from StrideFor. Resize and copy assignment build the
 * new memory before replacing the old, so a failed allocation leaves the layer as it was.
 */
#include "raster/layer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace shinestroke {

BgrTriple ColorToTriple(ColorValue color) {
  // Blue sits in bits 16 to 23: 0x00123456 gives b 0x12, g 0x34 and r 0x56.
  return BgrTriple{static_cast<std::uint8_t>((color >> 16) & 0xFF),
                   static_cast<std::uint8_t>((color >> 8) & 0xFF),
                   static_cast<std::uint8_t>(color & 0xFF)};
}

ColorValue TripleToColor(BgrTriple triple) {
  return ColorValue{triple.r} + ColorValue{triple.g} * 256u + ColorValue{triple.b} * 65536u;
}

std::uint8_t* AllocatePixels(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  // Small blocks come from malloc; a zero request asks for one byte, so that a zero size still
  // yields a block.
  if (bytes < kHuge) return static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(bytes, 1)));
  // aligned_alloc wants a size that is a multiple of the alignment, so 3 MiB rounds up to 4 MiB.
  // The madvise result is ignored, because huge pages are only a request.
  const std::size_t rounded = (bytes + kHuge - 1) & ~(kHuge - 1);
  void* p = std::aligned_alloc(kHuge, rounded);
  if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);
  return static_cast<std::uint8_t*>(p);
}

// free releases both malloc and aligned_alloc blocks, so one deleter serves both kinds.
void PixelsDeleter::operator()(std::uint8_t* p) const { std::free(p); }

std::size_t Layer::StrideFor(int width) {
  // Rounds 3 x width up to a multiple of 4: width 5 gives 15, then 16; width 4 stays at 12.
  return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

bool Layer::SizeAllowed(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return false;
  return StrideFor(width) * static_cast<std::size_t>(height) <= kMaxBytes;
}

void Layer::CheckSize(int width, int height) {
  if (!SizeAllowed(width, height)) {
    throw LayerSizeError(
        Message(QT_TRANSLATE_NOOP("Messages", "画像 %1 x %2 は大きすぎるか不正なサイズです"), width,
                height));
  }
}

Layer::Layer(int width, int height) { Resize(width, height); }

Layer::Layer(const Layer& other)
    : width_(other.width_), height_(other.height_), stride_(other.stride_) {
  const std::size_t bytes = stride_ * static_cast<std::size_t>(height_);
  if (bytes > 0) {
    data_.reset(AllocatePixels(bytes));
    if (!data_) throw std::bad_alloc();
    std::memcpy(data_.get(), other.data_.get(), bytes);
  }
}

Layer& Layer::operator=(const Layer& other) {
  if (this == &other) return *this;
  // A layer without pixels has a null data_, so it takes the copy path below.
  if (width_ == other.width_ && height_ == other.height_ && data_) {
    // The same size: the pixels are copied into the memory already here, which spares a fresh
    // allocation and its page faults (a layer copied at every save is a scratch layer reused).
    std::memcpy(data_.get(), other.data_.get(), stride_ * static_cast<std::size_t>(height_));
    return *this;
  }
  // Copying first and then moving leaves *this untouched if the copy throws.
  Layer copy(other);
  *this = std::move(copy);
  return *this;
}

BgrTriple Layer::Pixel(int x, int y) const {
  const std::uint8_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
  return BgrTriple{p[0], p[1], p[2]};
}

void Layer::SetPixel(int x, int y, BgrTriple value) {
  std::uint8_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
  p[0] = value.b;
  p[1] = value.g;
  p[2] = value.r;
}

void Layer::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  CheckSize(width, height);
  const std::size_t stride = StrideFor(width);
  const std::size_t bytes = stride * static_cast<std::size_t>(height);
  PixelMemory data;
  if (bytes > 0) {
    data.reset(AllocatePixels(bytes));
    if (!data) {
      throw LayerSizeError(Message(
          QT_TRANSLATE_NOOP("Messages", "画像 %1 x %2 のメモリーを確保できません"), width, height));
    }
    // White first, so that newly exposed pixels and the row padding come out as 0xFF; only the
    // overlapping 3 x keepW bytes of each row are copied over it.
    std::memset(data.get(), 0xFF, bytes);
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y) {
      std::memcpy(data.get() + static_cast<std::size_t>(y) * stride, Row(y),
                  3 * static_cast<std::size_t>(keepW));
    }
  }
  // Members change only after the new block is ready, so a throw above leaves the old layer whole.
  data_ = std::move(data);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

void FillLayer(Layer& layer, BgrTriple value) {
  if (layer.Empty()) return;  // no rows to write: a layer with no width has no row memory
  const int w = layer.Width();
  for (int y = 0; y < layer.Height(); ++y) {
    std::uint8_t* row = layer.Row(y);
    // Equal channels make the row one repeated byte, so a single memset covers it; the row padding
    // is never written.
    if (value.b == value.g && value.g == value.r) {
      std::memset(row, value.b, 3 * static_cast<std::size_t>(w));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      row[3 * x] = value.b;
      row[3 * x + 1] = value.g;
      row[3 * x + 2] = value.r;
    }
  }
}

void PlotPixel(Layer& layer, int x, int y, BgrTriple value, bool wrap) {
  const int w = layer.Width();
  const int h = layer.Height();
  if (x < 0 || x >= w || y < 0 || y >= h) {
    if (!wrap || w == 0 || h == 0) return;
    // x = -1 with width 10 gives -1 % 10 = -1, then 9; x = 23 gives 3.
    x %= w;
    if (x < 0) x += w;
    y %= h;
    if (y < 0) y += h;
  }
  layer.SetPixel(x, y, value);
}

}  // namespace shinestroke
