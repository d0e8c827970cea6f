// The pen controls of the main window's left column: the thickness field and its four step
// buttons, the colour grid, the precise colour buttons, the four curve sliders and the pen
// sample. Every handler changes the controls, hands the pen (Pen) its new settings and rebuilds
// the pen images the change concerns; ApplyPenState sets all of them from a stored pen, and
// ShowPen sets the controls from what the pen holds after the drawing changed it.
//
// The Qt edit writes what the user types into controls.thickness as it is typed (the field has
// no change handler: only Enter, leaving it or a step button commits it). Sliders report user
// moves only; positions set from code never come back as change events.
#pragma once

#include <string>

#include "controls/color_grid.h"
#include "pens/pen.h"
#include "ui/ui.h"

namespace shinestroke {

// A track bar's value: a position kept within [minimum, maximum]. Setting it never notifies.
class Slider {
 public:
  constexpr Slider(int minimum, int maximum, int position)
      : min_(minimum), max_(maximum), pos_(position) {}
  int Position() const { return pos_; }
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  void SetPosition(int position) { pos_ = position < min_ ? min_ : position > max_ ? max_ : position; }

 private:
  int min_;
  int max_;
  int pos_;
};

// The values the pen controls show.
struct PenControls {
  std::string thickness = "30";
  Slider redSlope{0, 300, 50};
  Slider greenSlope{0, 300, 50};
  Slider blueSlope{0, 300, 50};
  Slider coreSize{0, 100, 0};
  ColorValue fgColor = 0x00FFFFFF;  // the core colour strip
  ColorValue bgColor = 0x00000000;  // the outer colour strip
  // "筆圧(&P)": a stylus's pressure scales each stamp of a freehand stroke.
  bool pressure = false;

  // The stamp size committing the thickness text gives (Enter, leaving the field, a circle): 0
  // for a text that is not an integer, 1 for a negative one.
  int CommittedThickness() const;
};

class PenPanel {
 public:
  PenPanel(Pen& pen, Screen& screen, UserDialogs& dialogs);

  static constexpr int kSwatchSide = 37;

  Pen& pen;
  PenControls controls;
  ColorGrid grid;
  // The colour last picked in the colour dialog, which it opens with next time.
  ColorValue setColor = 0x000000;

  // A slider moved by the user to `position`: capture, swatch, paint, stamp.
  void RedSlopeChange(int position);
  void GreenSlopeChange(int position);
  void BlueSlopeChange(int position);
  void CoreSizeChange(int position);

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
  // Sets every pen control from the pen's current settings and stamp size, hides both grid
  // markers and rebuilds the swatch: after a replay has given the pen another state.
  void ShowPen();

  // The pen sample's image, rendered from the controls.
  const Layer& Swatch() const { return swatch_; }
  // Renders the swatch again (the start-up pen's, after the window is created).
  void RebuildSwatch(StampRenderer render = MakePenStamp);

 private:
  void PenRefresh();
  void SlopeChange(Slider& slider, int position);
  void CommitThickness();
  void StepThickness(long long (*step)(long long));
  void PickPreciseColor(ColorValue PenControls::*strip, void (ColorGrid::*hideMarker)());
  // Hands the pen the controls' colours, curves and core size.
  void TakeInputs();

  Layer swatch_{kSwatchSide, kSwatchSide};
  Screen& screen_;
  UserDialogs& dialogs_;
};

}  // namespace shinestroke
