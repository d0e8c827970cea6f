#include "pens/pen.h"

#include "pens/token.h"

namespace shinestroke {

Pen::Pen() : swatch_(kSwatchSide, kSwatchSide) {
  stampCore = ColorToTriple(0x00FFFFFF);
  stampOuter = ColorToTriple(0);
  SetStampSize(ParseIntOr0(controls.thickness));
  CapturePenState();
  RebuildSwatch();
}

void Pen::CapturePenState() {
  current_.core = ColorToTriple(controls.fgColor);
  current_.outer = ColorToTriple(controls.bgColor);
  current_.thickness = stamp_.Width();
  current_.slopeRed = controls.redSlope.Position();
  current_.slopeGreen = controls.greenSlope.Position();
  current_.slopeBlue = controls.blueSlope.Position();
  current_.coreSize = controls.coreSize.Position();
}

StampInputs Pen::Inputs() const {
  return StampInputs{stampCore,
                     stampOuter,
                     controls.redSlope.Position(),
                     controls.greenSlope.Position(),
                     controls.blueSlope.Position(),
                     controls.coreSize.Position()};
}

void Pen::SetStampSize(int size, StampRenderer render) {
  if (size < 0) size = 1;
  Layer image(size, size);  // throws before anything changes
  render(image, Inputs());
  DepositStamp deposit;
  deposit.Prepare(image);
  stamp_ = std::move(image);
  deposit_ = std::move(deposit);
}

void Pen::RebuildStamp(StampRenderer render) {
  render(stamp_, Inputs());
  deposit_.Prepare(stamp_);
}

void Pen::RebuildSwatch(StampRenderer render) { render(swatch_, Inputs()); }

}  // namespace shinestroke
