#include "pens/pen.h"

namespace shinestroke {

namespace {

// Renders nothing: for a resize whose image is rendered right after with the final inputs.
void SkipRender(Layer&, const StampInputs&) {}

}  // namespace

StampInputs InputsOf(const PenState& state) {
  return StampInputs{state.core,      state.outer,     state.slopeRed,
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
  current_.thickness = stamp_.Width();
  current_.slopeRed = inputs.slopeRed;
  current_.slopeGreen = inputs.slopeGreen;
  current_.slopeBlue = inputs.slopeBlue;
  current_.coreSize = inputs.coreSize;
}

void Pen::Apply(const PenState& state, StampRenderer render) {
  SetStampSize(state.thickness, SkipRender);  // throws before anything changes
  inputs = InputsOf(state);
  CapturePenState();
  RebuildStamp(render);
}

void Pen::SetStampSize(int size, StampRenderer render, const StampInputs& from) {
  if (size < 0) size = 1;
  Layer image(size, size);  // throws before anything changes
  render(image, from);
  DepositStamp deposit;
  deposit.Prepare(image);
  stamp_ = std::move(image);
  deposit_ = std::move(deposit);
  ForgetSizedStamps();
}

void Pen::RebuildStamp(StampRenderer render) {
  render(stamp_, inputs);
  deposit_.Prepare(stamp_);
  ForgetSizedStamps();
}

void Pen::ForgetSizedStamps() {
  sized_.clear();
  sizedBytes_ = 0;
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

int PressureThickness(int thickness, std::uint16_t pressure) {
  if (thickness <= 1) return thickness;
  // thickness * (0.2 + 0.8 * pressure / 65535), rounded half up, in integers.
  const long long num = static_cast<long long>(thickness) * (2LL * 65535 + 8LL * pressure);
  const long long den = 10LL * 65535;
  const int t = static_cast<int>((2 * num + den) / (2 * den));
  return t < 1 ? 1 : t;
}

}  // namespace shinestroke
