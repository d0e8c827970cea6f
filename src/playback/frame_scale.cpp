/*
 * Computes the size frames are kept at and scales rasters to it by nearest pixel; one template
 * serves colour layers (3 bytes a pixel) and mattes (1 byte) through Row(y).
 */
#include "playback/frame_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace shinestroke {

ShownSize ShownSizeFor(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight,
                       int proxy) {
  // E.g. picture 1920x1080, area 960x540, proxy 2 gives 480x270; an area of 2000x540 is wider than
  // the picture, so 1920x1080 halves to 960x540.
  const bool shrunk = areaWidth <= pictureWidth && areaHeight <= pictureHeight;
  const int w = shrunk ? areaWidth : pictureWidth;
  const int h = shrunk ? areaHeight : pictureHeight;
  const int p = std::max(proxy, 1);
  return {std::max(1, (w + p / 2) / p), std::max(1, (h + p / 2) / p)};
}

namespace {

// ScaleToFit for rasters of `bytes` bytes a pixel reached through Row(y).
template <int bytes, class Raster>
void ScaleRaster(const Raster& source, Raster& target) {
  const int tw = target.Width(), th = target.Height();
  const int sw = source.Width(), sh = source.Height();
  if (tw == 0 || th == 0) return;
  const std::size_t rowBytes = bytes * static_cast<std::size_t>(tw);
  if (sw == tw && sh == th) {
    for (int y = 0; y < th; ++y) std::memcpy(target.Row(y), source.Row(y), rowBytes);
    return;
  }
  for (int y = 0; y < th; ++y) std::memset(target.Row(y), 0, rowBytes);
  if (sw == 0 || sh == 0) return;
  // The fitted box: as wide as the target unless the source is the taller shape.
  int bw = tw, bh = th;
  // Comparing sw*th with sh*tw in 64 bits compares shapes without division; e.g. 200x100 into
  // 100x100 gives bh = 50 and top = 25.
  if (static_cast<long long>(sw) * th > static_cast<long long>(sh) * tw) {
    bh = std::max(1, static_cast<int>(static_cast<long long>(tw) * sh / sw));
  } else {
    bw = std::max(1, static_cast<int>(static_cast<long long>(th) * sw / sh));
  }
  const int left = (tw - bw) / 2, top = (th - bh) / 2;
  // Source byte offsets of each column, once.
  std::vector<std::size_t> columns(static_cast<std::size_t>(bw));
  for (int x = 0; x < bw; ++x) {
    // (2x+1)*sw/(2bw) is the source column under the target pixel's centre; e.g. sw = 4, bw = 2
    // picks columns 1 and 3.
    columns[std::size_t(x)] = bytes * static_cast<std::size_t>((2LL * x + 1) * sw / (2LL * bw));
  }
  for (int y = 0; y < bh; ++y) {
    const std::uint8_t* from = source.Row(static_cast<int>((2LL * y + 1) * sh / (2LL * bh)));
    std::uint8_t* to = target.Row(top + y) + bytes * static_cast<std::size_t>(left);
    for (const std::size_t c : columns) {
      for (int b = 0; b < bytes; ++b) to[b] = from[c + b];
      to += bytes;
    }
  }
}

}  // namespace

void ScaleToFit(const Layer& source, Layer& target) { ScaleRaster<3>(source, target); }

void ScaleToFit(const MatteLayer& source, MatteLayer& target) { ScaleRaster<1>(source, target); }

}  // namespace shinestroke
