/*
 * Keeps the quarter values of one stamp over a box of |dx|, |dy| offsets. Hold clips the requested
 * box to the stamp's half width. It then decides whether to keep the table, grow it to the union,
 * or replace it, and calls Render. Render refills the whole box through StampPixels, copying
 * mirrored offsets where it can. Clear returns the table to its empty state with width -1.
 */
#include "pens/stamp_table.h"

#include <algorithm>

namespace shinestroke {

OffsetBox Union(const OffsetBox& a, const OffsetBox& b) {
  // Without these checks, an empty box's default bounds would widen the result: an empty box
  // joined with {5, 9, 5, 9} would give {0, 9, 0, 9}.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return OffsetBox{std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.y0, b.y0),
                   std::max(a.y1, b.y1)};
}

void StampTable::Clear() {
  width_ = -1;
  box_ = OffsetBox{};
  rowBytes_ = 0;
  values_.clear();
  // shrink_to_fit gives the memory back rather than only emptying the vector.
  values_.shrink_to_fit();
}

void StampTable::Hold(int width, const StampInputs& inputs, const OffsetBox& need,
                      long long maxArea) {
  const int half = width / 2;
  // For example, width 101 gives half 50, and a need of {-3, 80, 10, 20} is clipped to {0, 50, 10,
  // 20}.
  const OffsetBox clipped{std::max(need.x0, 0), std::min(need.x1, half), std::max(need.y0, 0),
                          std::min(need.y1, half)};
  if (width != width_) Clear();
  if (width == width_ && box_.Contains(clipped)) return;
  OffsetBox box = clipped;
  if (!box_.Empty()) {
    const OffsetBox both = Union(box_, clipped);
    // For example, an old box {0, 9, 0, 9} and a need of {20, 29, 0, 9} combine into {0, 29, 0,
    // 9}, which has 300 offsets.
    if (both.Area() <= maxArea) box = both;
  }
  try {
    Render(width, inputs, box);
  } catch (...) {
    // Emptying the table keeps it from claiming a box it no longer holds.
    Clear();
    throw;
  }
}

void StampTable::Render(int width, const StampInputs& inputs, const OffsetBox& box) {
  values_.clear();
  const std::size_t cols = box.Empty() ? 0 : static_cast<std::size_t>(box.x1 - box.x0 + 1);
  const std::size_t rows = box.Empty() ? 0 : static_cast<std::size_t>(box.y1 - box.y0 + 1);
  values_.assign(3 * cols * rows, 0);  // black: beyond the rim
  rowBytes_ = 3 * cols;
  box_ = box;
  width_ = width;
  if (box.Empty()) return;
  const StampPixels pixels(width, inputs);
  auto put = [](std::uint8_t* to, BgrTriple px) {
    to[0] = static_cast<std::uint8_t>(px.b >> 2);
    to[1] = static_cast<std::uint8_t>(px.g >> 2);
    to[2] = static_cast<std::uint8_t>(px.r >> 2);
  };
  // Rows in rising |dy|: an offset (dx, dy) with dx < dy is the pixel of (dy, dx), found in an
  // earlier row when the box holds it.
  for (int ady = box.y0; ady <= box.y1; ++ady) {
    std::uint8_t* row = values_.data() + rowBytes_ * static_cast<std::size_t>(ady - box.y0);
    for (int adx = box.x0; adx <= std::min(box.x1, ady - 1); ++adx) {
      std::uint8_t* to = row + 3 * static_cast<std::size_t>(adx - box.x0);
      // Row adx exists when adx >= y0, and column ady exists when ady <= x1. Because adx < ady,
      // that row was filled earlier.
      if (adx >= box.y0 && ady <= box.x1) {
        const std::uint8_t* from = values_.data() +
                                   rowBytes_ * static_cast<std::size_t>(adx - box.y0) +
                                   3 * static_cast<std::size_t>(ady - box.x0);
        std::copy(from, from + 3, to);
        continue;
      }
      BgrTriple px;
      // m = ady is fixed along this part of the row, so there is no early break; offsets beyond
      // the rim stay zero.
      if (pixels.At(ady, adx, px)) put(to, px);
    }
    // m = |dx| >= n = |dy|: the distance grows along the row, so it stops at the rim.
    for (int adx = std::max(box.x0, ady); adx <= box.x1; ++adx) {
      BgrTriple px;
      if (!pixels.At(adx, ady, px)) break;
      put(row + 3 * static_cast<std::size_t>(adx - box.x0), px);
    }
  }
}

}  // namespace shinestroke
