// The pen controls of the main window's left column: the thickness field and its four step
// buttons, the colour grid, the precise colour buttons and the four curve sliders. Every handler
// changes the pen model (Pen) and rebuilds the pen images the change concerns; ApplyPenState sets
// all of them from a stored pen.
//
// The Qt edit writes what the user types into pen.controls.thickness as it is typed (the field
// has no change handler: only Enter, leaving it or a step button commits it). Sliders report
// user moves only; positions set from code never come back as change events.
#pragma once

#include "pens/color_grid.h"
#include "pens/pen.h"
#include "ui/ui.h"

namespace shinestroke {

class PenPanel {
 public:
  PenPanel(Pen& pen, Screen& screen, UserDialogs& dialogs);

  Pen& pen;
  ColorGrid grid;
  // The colour last picked in the colour dialog, which it opens with next time.
  ColorValue setColor = 0x000000;

  // A slider moved by the user to `position`: capture, swatch, paint, stamp.
  void RedSlopeChange(int position);
  void GreenSlopeChange(int position);
  void BlueSlopeChange(int position);
  void CoreSizeChange(int position);
  // Leaving a slider does nothing.
  void RedSlopeExit() {}
  void GreenSlopeExit() {}
  void BlueSlopeExit() {}
  void CoreSizeExit() {}

  // The precise colour buttons: the dialog's colour becomes the core (outer) colour and hides the
  // grid's foreground (background) marker; the pen is refreshed even when cancelled.
  void FGPrecidionClick();
  void BGPrecidionClick();

  // The grid's change event: both stamp colours and strips from the grid's two cells.
  void SetColorGridChange();
  // The grid widget's events, passed to the grid model; fire SetColorGridChange when it changes.
  void SetColorGridMouseDown(MouseButton button, int cell);
  void SetColorGridMouseMove(int cell);
  void SetColorGridMouseUp();
  void SetColorGridKeyDown(ColorGrid::Key key);

  // Enter commits the typed thickness; other keys do nothing here.
  void ThicknessKeyPress(char key);
  // Leaving the field commits it too.
  void ThicknessExit();
  // The step buttons: X2 and +1 stop at 999, /2 and -1 at 1; a text that is not an integer is
  // reported and changes nothing.
  void Mul2Click();
  void Div2Click();
  void Inc1Click();
  void dec1Click();

  // The pen sample box needs painting.
  void PenSamplePaint();

  // Sets every pen control from `state` (sliders clamp, a negative thickness becomes 1), hides
  // both grid markers and rebuilds stamp and swatch. Throws LayerSizeError, leaving the pen as
  // it was, for a thickness whose stamp cannot be allocated.
  void ApplyPenState(const PenState& state);

 private:
  void PenRefresh();
  void SlopeChange(Slider& slider, int position);
  void CommitThickness();
  void StepThickness(long long (*step)(long long));

  Screen& screen_;
  UserDialogs& dialogs_;
};

}  // namespace shinestroke
