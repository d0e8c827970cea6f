/*
 * Connects the pen controls to the Pen. Colour and slider handlers change PenControls or the
 * ColorGrid, then run PenRefresh, which copies the controls into pen.inputs, captures the pen
 * state, repaints the swatch and rebuilds the stamp, in that order. Thickness handlers go instead
 * through SetStampSize with a renderer that draws nothing, followed by capture and RebuildStamp.
 * ApplyPenState and ShowPen work the other way, from a PenState back to the controls.
 */
#include "controls/pen_controls.h"

#include <string>

#include "base/token.h"

namespace shinestroke {

namespace {

// Renders nothing: for a resize whose image is rendered right after with the final inputs.
void SkipRender(Layer&, const StampInputs&) {}

}  // namespace

int PenControls::CommittedThickness() const {
  // A negative result is raised to 1, so "-7" commits as 1 while "0" stays 0.
  const int t = ParseIntOr0(thickness);
  return t < 0 ? 1 : t;
}

PenPanel::PenPanel(Pen& p, Screen& screen, UserDialogs& dialogs)
    : pen(p), screen_(screen), dialogs_(dialogs) {
  RebuildSwatch();
}

void PenPanel::TakeInputs() {
  // The six inputs are built in a fixed order: core triple, outer triple, red, green and blue
  // curves, core size.
  pen.inputs = StampInputs{ColorToTriple(controls.fgColor), ColorToTriple(controls.bgColor),
                           controls.redSlope.Position(),   controls.greenSlope.Position(),
                           controls.blueSlope.Position(),  controls.coreSize.Position()};
}

void PenPanel::RebuildSwatch(StampRenderer render) { render(swatch_, pen.inputs); }

void PenPanel::PenRefresh() {
  // The inputs are taken first so that the captured state, the swatch and the stamp all see the
  // new values.
  TakeInputs();
  pen.CapturePenState();
  RebuildSwatch();
  screen_.PaintPenSwatch(swatch_);
  pen.RebuildStamp();
}

void PenPanel::SlopeChange(Slider& slider, int position) {
  // SetPosition clamps to the slider's range, and since code-set positions never notify, no second
  // change event follows.
  slider.SetPosition(position);
  PenRefresh();
}

void PenPanel::RedSlopeChange(int position) { SlopeChange(controls.redSlope, position); }
void PenPanel::GreenSlopeChange(int position) { SlopeChange(controls.greenSlope, position); }
void PenPanel::BlueSlopeChange(int position) { SlopeChange(controls.blueSlope, position); }
void PenPanel::CoreSizeChange(int position) { SlopeChange(controls.coreSize, position); }

void PenPanel::PickPreciseColor(ColorValue PenControls::*strip, void (ColorGrid::*hideMarker)()) {
  if (const auto picked = dialogs_.PickColor(setColor)) {
    setColor = *picked;
    // The mask keeps only the 0x00BBGGRR bits for the strip, so a pick of 0x12345678 gives
    // 0x00345678, while setColor keeps the full value for the next dialog.
    controls.*strip = *picked & 0x00FFFFFF;
    (grid.*hideMarker)();
  }
  PenRefresh();
}

void PenPanel::FGPrecidionClick() {
  PickPreciseColor(&PenControls::fgColor, &ColorGrid::DisableForeground);
}

void PenPanel::BGPrecidionClick() {
  PickPreciseColor(&PenControls::bgColor, &ColorGrid::DisableBackground);
}

void PenPanel::SetColorGridChange() {
  // Both strips are taken from the grid, whichever marker moved.
  controls.fgColor = grid.ForegroundColor();
  controls.bgColor = grid.BackgroundColor();
  PenRefresh();
}

void PenPanel::SetColorGridMouseDown(MouseButton button, int cell) {
  if (grid.MouseDown(button, cell)) SetColorGridChange();
}

void PenPanel::SetColorGridMouseMove(int cell) {
  if (grid.MouseMove(cell)) SetColorGridChange();
}

void PenPanel::SetColorGridMouseUp() { grid.MouseUp(); }

void PenPanel::SetColorGridKeyDown(ColorGrid::Key key) {
  if (grid.KeyDown(key)) SetColorGridChange();
}

void PenPanel::CommitThickness() {
  // The size is computed before the text is rewritten: "-7" gives n = 1 and the text becomes "1",
  // while a non-integer text is left as typed.
  const int n = controls.CommittedThickness();
  if (ParseIntOr0(controls.thickness) < 0) {
    // Built from a char: assigning the literal trips a false GCC 12 -Wrestrict warning.
    controls.thickness = std::string(1, '1');
  }
  // SkipRender avoids drawing the stamp at the new size with inputs that RebuildStamp renders
  // again two steps later.
  pen.SetStampSize(n, SkipRender);
  pen.CapturePenState();
  pen.RebuildStamp();
}

void PenPanel::ThicknessKeyPress(char key) {
  if (key != kEnterKey) return;
  CommitThickness();
}

void PenPanel::ThicknessExit() {
  CommitThickness();
}

void PenPanel::StepThickness(long long (*step)(long long)) {
  const auto v = ParseStrictInt(controls.thickness);
  if (!v) {
    throw MessageError(
        Message(QT_TRANSLATE_NOOP("Messages", "'%1' は整数値ではありません"), controls.thickness));
  }
  // 64-bit, so that doubling or incrementing a huge typed value cannot wrap to a negative one.
  const int n = static_cast<int>(step(*v));
  // The step functions clamp to [1, 999], so the cast cannot overflow: "1500" with X2 gives 3000,
  // clamped to 999, and "1" with /2 gives 0, raised to 1.
  controls.thickness = std::to_string(n);
  pen.SetStampSize(n, SkipRender);
  pen.CapturePenState();
  pen.RebuildStamp();
}

void PenPanel::Mul2Click() {
  StepThickness([](long long v) { return v * 2 > 999 ? 999LL : v * 2; });
}
void PenPanel::Div2Click() {
  StepThickness([](long long v) { return v / 2 < 1 ? 1LL : v / 2; });
}
void PenPanel::Inc1Click() {
  StepThickness([](long long v) { return v + 1 > 999 ? 999LL : v + 1; });
}
void PenPanel::dec1Click() {
  StepThickness([](long long v) { return v - 1 < 1 ? 1LL : v - 1; });
}

void PenPanel::PenSamplePaint() { screen_.PaintPenSwatch(swatch_); }

void PenPanel::ApplyPenState(const PenState& state) {
  // The sliders' ranges bound what a stored pen can set.
  PenControls shown;
  shown.redSlope.SetPosition(state.slopeRed);
  shown.greenSlope.SetPosition(state.slopeGreen);
  shown.blueSlope.SetPosition(state.slopeBlue);
  shown.coreSize.SetPosition(state.coreSize);
  PenState bounded = state;
  bounded.slopeRed = shown.redSlope.Position();
  bounded.slopeGreen = shown.greenSlope.Position();
  bounded.slopeBlue = shown.blueSlope.Position();
  bounded.coreSize = shown.coreSize.Position();
  // ShowPen runs only after Apply succeeds and reads back what the pen holds.
  pen.Apply(bounded);
  ShowPen();
}

void PenPanel::ShowPen() {
  const PenState& s = pen.Current();
  controls.thickness = std::to_string(pen.Thickness());
  controls.fgColor = TripleToColor(s.core);
  controls.bgColor = TripleToColor(s.outer);
  // The colours may not match any grid cell, so both markers are hidden.
  grid.DisableForeground();
  grid.DisableBackground();
  controls.redSlope.SetPosition(s.slopeRed);
  controls.greenSlope.SetPosition(s.slopeGreen);
  controls.blueSlope.SetPosition(s.slopeBlue);
  controls.coreSize.SetPosition(s.coreSize);
  RebuildSwatch();
  screen_.PaintPenSwatch(swatch_);
}

}  // namespace shinestroke
