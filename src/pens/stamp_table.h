// A stamp far wider than the layer it lands on, rendered only where it lands. The pixel at offset
// (dx, dy) from a stamp's centre depends on |dx| and |dy| alone, so a box of such offsets holds
// everything the deposits of one stamp need while their centres stay near the layer: a deposit
// centred on a 64 x 48 picture reads offsets below 64 x 48, however wide the pen.
#pragma once

#include <cstdint>
#include <vector>

#include "pens/pen_stamp.h"

namespace shinestroke {

// Offsets |dx| from x0 to x1 and |dy| from y0 to y1, bounds inclusive; empty when x0 > x1 or
// y0 > y1.
struct OffsetBox {
  int x0 = 0;
  int x1 = -1;
  int y0 = 0;
  int y1 = -1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
  // Offsets in the box, as a 64-bit count.
  long long Area() const {
    return Empty() ? 0
                   : (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(y1) - y0 + 1);
  }
  bool Contains(const OffsetBox& other) const {
    return other.Empty() ||
           (!Empty() && x0 <= other.x0 && other.x1 <= x1 && y0 <= other.y0 && other.y1 <= y1);
  }
  friend bool operator==(const OffsetBox&, const OffsetBox&) = default;
};

// The smallest box holding both.
OffsetBox Union(const OffsetBox& a, const OffsetBox& b);

// The quarter values a deposit adds (each channel of the pen's pixel shifted right by two, the
// bytes DepositStamp holds) at a box of offsets of a stamp MakePenStamp renders `width` wide.
class StampTable {
 public:
  int Width() const { return width_; }
  const OffsetBox& Box() const { return box_; }
  // Makes the table hold `need` (clipped to the stamp's offsets, 0 to width / 2) for a stamp of
  // `width` rendered from `inputs`. A table of the same stamp that already holds it is kept;
  // one that does not grows to hold both while that stays within `maxArea` offsets, else holds
  // `need` alone. Throws std::bad_alloc when the memory cannot be had, the table emptied.
  void Hold(int width, const StampInputs& inputs, const OffsetBox& need, long long maxArea);
  // The quarter values of offset row |dy| = ady from |dx| = Box().x0 on, three bytes an offset.
  const std::uint8_t* Row(int ady) const {
    return values_.data() + rowBytes_ * static_cast<std::size_t>(ady - box_.y0);
  }
  // Whether the table holds `need` of a stamp of this width.
  bool Holds(int width, const OffsetBox& need) const {
    return width == width_ && box_.Contains(need);
  }
  void Clear();
  std::size_t Bytes() const { return values_.size(); }

 private:
  void Render(int width, const StampInputs& inputs, const OffsetBox& box);

  int width_ = -1;
  OffsetBox box_;
  std::size_t rowBytes_ = 0;
  std::vector<std::uint8_t> values_;
};

}  // namespace shinestroke
