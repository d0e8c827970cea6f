/*
 * Routes the pen panel's widget events into the Pen model and back to the screen. Each handler
 * changes the controls or stamp colours, then runs the rebuild sequence: capture the pen state,
 * rebuild and paint the swatch, rebuild the stamp. Handlers run their work inside ReportErrors
 * with dialogs_. Thickness changes resize the stamp with SkipRender, so the single RebuildStamp
 * after CapturePenState does the rendering.
 */
#include "pens/pen_controls.h"

#include <string>

#include "pens/token.h"

namespace shinestroke {

namespace {

// Renders nothing: for a resize whose image is rendered right after with the final inputs.
void SkipRender(Layer&, const StampInputs&) {}

}  // namespace

PenPanel::PenPanel(Pen& p, Screen& screen, UserDialogs& dialogs)
    : pen(p), screen_(screen), dialogs_(dialogs) {}

// The order is fixed: the state is captured before either image is rebuilt, and the swatch is
// painted before the stamp is rebuilt.
void PenPanel::PenRefresh() {
  pen.CapturePenState();
  pen.RebuildSwatch();
  screen_.PaintPenSwatch(pen.Swatch());
  pen.RebuildStamp();
}

// The position is set inside ReportErrors, so a failure while setting it or rebuilding is reported
// through dialogs_ as well.
void PenPanel::SlopeChange(Slider& slider, int position) {
  ReportErrors(dialogs_, [&] {
    slider.SetPosition(position);
    PenRefresh();
  });
}

void PenPanel::RedSlopeChange(int position) { SlopeChange(pen.controls.redSlope, position); }
void PenPanel::GreenSlopeChange(int position) { SlopeChange(pen.controls.greenSlope, position); }
void PenPanel::BlueSlopeChange(int position) { SlopeChange(pen.controls.blueSlope, position); }
void PenPanel::CoreSizeChange(int position) { SlopeChange(pen.controls.coreSize, position); }

void PenPanel::FGPrecidionClick() {
  ReportErrors(dialogs_, [&] {
    if (const auto picked = dialogs_.PickColor(setColor)) {
      setColor = *picked;
      pen.stampCore = ColorToTriple(*picked);
      // Only the low 24 bits reach the control, while stampCore is converted from the full picked
      // value.
      pen.controls.fgColor = *picked & 0x00FFFFFF;
      grid.DisableForeground();
    }
    PenRefresh();
  });
}

void PenPanel::BGPrecidionClick() {
  ReportErrors(dialogs_, [&] {
    if (const auto picked = dialogs_.PickColor(setColor)) {
      setColor = *picked;
      pen.stampOuter = ColorToTriple(*picked);
      pen.controls.bgColor = *picked & 0x00FFFFFF;
      grid.DisableBackground();
    }
    PenRefresh();
  });
}

void PenPanel::SetColorGridChange() {
  ReportErrors(dialogs_, [&] {
    pen.stampCore = ColorToTriple(grid.ForegroundColor());
    pen.stampOuter = ColorToTriple(grid.BackgroundColor());
    // Unlike the precise buttons, the grid's colours go into the controls without masking.
    pen.controls.fgColor = grid.ForegroundColor();
    pen.controls.bgColor = grid.BackgroundColor();
    PenRefresh();
  });
}

void PenPanel::SetColorGridMouseDown(MouseButton button, int cell) {
  if (grid.MouseDown(button, cell)) SetColorGridChange();
}

void PenPanel::SetColorGridMouseMove(int cell) {
  if (grid.MouseMove(cell)) SetColorGridChange();
}

// Releasing the button never counts as a change, so no refresh follows.
void PenPanel::SetColorGridMouseUp() { grid.MouseUp(); }

void PenPanel::SetColorGridKeyDown(ColorGrid::Key key) {
  if (grid.KeyDown(key)) SetColorGridChange();
}

void PenPanel::CommitThickness() {
  // A typed -5 leaves the field reading "1" and the stamp 1 wide; zero and positive values go to
  // SetStampSize as parsed.
  int n = ParseIntOr0(pen.controls.thickness);
  if (n < 0) {
    // Built from a char: assigning the literal trips a false GCC 12 -Wrestrict warning.
    pen.controls.thickness = std::string(1, '1');
    n = 1;
  }
  pen.SetStampSize(n, SkipRender);
  pen.CapturePenState();
  pen.RebuildStamp();
}

void PenPanel::ThicknessKeyPress(char key) {
  if (key != kEnterKey) return;
  // CommitThickness does not report its own errors, so each caller wraps it in ReportErrors.
  ReportErrors(dialogs_, [&] { CommitThickness(); });
}

void PenPanel::ThicknessExit() {
  ReportErrors(dialogs_, [&] { CommitThickness(); });
}

// Parses with ParseStrictInt, not ParseIntOr0; a rejected text throws before the field or the
// stamp is touched.
void PenPanel::StepThickness(long long (*step)(long long)) {
  ReportErrors(dialogs_, [&] {
    const auto v = ParseStrictInt(pen.controls.thickness);
    if (!v) throw std::runtime_error("'" + pen.controls.thickness + "' は整数値ではありません");
    // 64-bit, so that doubling or incrementing a huge typed value cannot wrap to a negative one.
    const int n = static_cast<int>(step(*v));
    // The field is rewritten with the clamped result, so "600" doubled shows "999".
    pen.controls.thickness = std::to_string(n);
    pen.SetStampSize(n, SkipRender);
    pen.CapturePenState();
    pen.RebuildStamp();
  });
}

void PenPanel::Mul2Click() {
  // For example, 600 * 2 = 1200 is above 999, so the result is 999.
  StepThickness([](long long v) { return v * 2 > 999 ? 999LL : v * 2; });
}
void PenPanel::Div2Click() {
  // Integer division truncates: 7 gives 3, while 1 gives 0 and is raised to 1.
  StepThickness([](long long v) { return v / 2 < 1 ? 1LL : v / 2; });
}
void PenPanel::Inc1Click() {
  StepThickness([](long long v) { return v + 1 > 999 ? 999LL : v + 1; });
}
void PenPanel::dec1Click() {
  // For example, 1 - 1 = 0 is below 1, so the result is 1.
  StepThickness([](long long v) { return v - 1 < 1 ? 1LL : v - 1; });
}

// Repaints the existing swatch without rebuilding anything.
void PenPanel::PenSamplePaint() { screen_.PaintPenSwatch(pen.Swatch()); }

void PenPanel::ApplyPenState(const PenState& state) {
  pen.SetStampSize(state.thickness, SkipRender);
  // Read back from the stamp image, so the field shows the width SetStampSize actually produced
  // rather than the stored number.
  pen.controls.thickness = std::to_string(pen.StampImage().Width());
  pen.controls.fgColor = TripleToColor(state.core);
  pen.controls.bgColor = TripleToColor(state.outer);
  pen.stampCore = state.core;
  pen.stampOuter = state.outer;
  grid.DisableForeground();
  grid.DisableBackground();
  pen.controls.redSlope.SetPosition(state.slopeRed);
  pen.controls.greenSlope.SetPosition(state.slopeGreen);
  pen.controls.blueSlope.SetPosition(state.slopeBlue);
  pen.controls.coreSize.SetPosition(state.coreSize);
  // Setting the sliders above raises no change event, so the capture and both rebuilds run here,
  // once every control holds the new pen.
  pen.CapturePenState();
  pen.RebuildStamp();
  pen.RebuildSwatch();
  screen_.PaintPenSwatch(pen.Swatch());
}

}  // namespace shinestroke
