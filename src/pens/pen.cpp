#include "pens/pen.h"

#include <algorithm>

namespace shinestroke {

StampInputs InputsOf(const PenState& state) {
  return StampInputs{state.core,       state.outer,     state.slopeRed,
                     state.slopeGreen, state.slopeBlue, state.coreSize};
}

Pen::Pen() {
  inputs = InputsOf(current_);
  SetStampSize(current_.thickness);
  CapturePenState();
}

void Pen::CapturePenState() {
  current_.core = inputs.core;
  current_.outer = inputs.outer;
  current_.thickness = stamp_.width;
  current_.slopeRed = inputs.slopeRed;
  current_.slopeGreen = inputs.slopeGreen;
  current_.slopeBlue = inputs.slopeBlue;
  current_.coreSize = inputs.coreSize;
}

void Pen::Apply(const PenState& state, StampRenderer render) {
  SetStampSize(state.thickness, render, InputsOf(state));  // throws before anything changes
  inputs = InputsOf(state);
  CapturePenState();
}

void Pen::RenderWhole(SavedStamp& stamp) {
  Layer image(stamp.width, stamp.width);  // throws before anything changes
  stamp.render(image, stamp.from);
  DepositStamp deposit;
  deposit.Prepare(image);
  stamp.image = std::move(image);
  stamp.deposit = std::move(deposit);
  stamp.rendered = true;
}

void Pen::SetStamp(int size, StampRenderer render, const StampInputs& from) {
  if (size == stamp_.width && stamp_.rendered && size <= kEagerSide) {
    // The same size again: rendered into the memory it has.
    stamp_.render = render;
    stamp_.from = from;
    render(stamp_.image, from);
    stamp_.deposit.Prepare(stamp_.image);
    stamp_.table.Clear();
    ForgetSizedStamps();
    return;
  }
  SavedStamp next;
  next.width = size;
  next.render = render;
  next.from = from;
  if (size <= kEagerSide) {
    RenderWhole(next);
  } else {
    Layer::CheckSize(size, size);  // a size no layer may have fails now, not at a deposit
  }
  stamp_ = std::move(next);
  ForgetSizedStamps();
}

void Pen::SetStampSize(int size, StampRenderer render, const StampInputs& from) {
  SetStamp(size < 0 ? 1 : size, render, from);
}

void Pen::RebuildStamp(StampRenderer render) { SetStamp(stamp_.width, render, inputs); }

const Layer& Pen::StampImage() {
  if (!stamp_.rendered) RenderWhole(stamp_);
  return stamp_.image;
}

const DepositStamp& Pen::Stamp() {
  if (!stamp_.rendered) RenderWhole(stamp_);
  return stamp_.deposit;
}

void Pen::ForgetSizedStamps() {
  sized_.clear();
  sizedBytes_ = 0;
  sizedTables_.clear();
  sizedTableBytes_ = 0;
}

const Pen::SizedStamp& Pen::StampOfThickness(int thickness) {
  if (thickness < 1) thickness = 1;
  const auto t = static_cast<std::size_t>(thickness);
  if (sized_.size() <= t) sized_.resize(t + 1);
  SizedStamp& s = sized_[t];
  if (s.image.Width() == thickness) return s;
  // The stamps of one pen stay few (one per pixel of thickness below the pen's); a pen so thick
  // that they would grow past this starts again rather than keep them all.
  constexpr std::size_t kMaxSizedBytes = std::size_t{64} << 20;
  const std::size_t bytes = t * t * 6;
  if (sizedBytes_ + bytes > kMaxSizedBytes && sizedBytes_ > 0) {
    for (SizedStamp& other : sized_) other = SizedStamp{};
    sizedBytes_ = 0;
  }
  Layer image(thickness, thickness);
  MakePenStamp(image, inputs);
  s.deposit.Prepare(image);
  s.image = std::move(image);
  sizedBytes_ += bytes;
  return s;
}

bool Pen::TableRenders(int thickness) const {
  return thickness != stamp_.width || stamp_.render == MakePenStamp;
}

const StampTable& Pen::StampTableOf(int thickness, const OffsetBox& need, long long maxArea) {
  if (thickness == stamp_.width) {
    stamp_.table.Hold(thickness, stamp_.from, need, maxArea);
    return stamp_.table;
  }
  // A pressed stamp's table, rendered from the inputs as StampOfThickness renders its stamp.
  // Like those, they are dropped all at once when they would grow past a bound.
  auto found = std::find_if(sizedTables_.begin(), sizedTables_.end(),
                            [&](const auto& entry) { return entry.first == thickness; });
  if (found == sizedTables_.end()) {
    constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;
    if (sizedTableBytes_ > kMaxTableBytes || sizedTables_.size() >= 64) {
      sizedTables_.clear();
      sizedTableBytes_ = 0;
    }
    sizedTables_.emplace_back(thickness, StampTable{});
    found = sizedTables_.end() - 1;
  }
  const std::size_t before = found->second.Bytes();
  found->second.Hold(thickness, inputs, need, maxArea);
  sizedTableBytes_ = sizedTableBytes_ - before + found->second.Bytes();
  return found->second;
}

int PressureThickness(int thickness, std::uint16_t pressure) {
  if (thickness <= 1) return thickness;
  // thickness * (0.2 + 0.8 * pressure / 65535), rounded half up, in integers.
  const long long num = static_cast<long long>(thickness) * (2LL * 65535 + 8LL * pressure);
  const long long den = 10LL * 65535;
  const int t = static_cast<int>((2 * num + den) / (2 * den));
  return t < 1 ? 1 : t;
}

}  // namespace shinestroke
