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
}

void Pen::RebuildStamp(StampRenderer render) {
  render(stamp_, inputs);
  deposit_.Prepare(stamp_);
}

}  // namespace shinestroke
