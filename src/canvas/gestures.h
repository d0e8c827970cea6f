// What the pointer draws on the drawing area: freehand strokes, straight lines, circles, filled
// closed curves and Alt + Shift polylines. Positions arrive in drawing-area pixels and are mapped
// to picture pixels through the zoom, so the history never depends on the zoom. Straight lines
// and circles show a red rubber-band outline, drawn through the Screen and erased by a partial
// recomposition, until the release commits them.
#pragma once

#include <cstdint>
#include <optional>

#include "canvas/view.h"
#include "history/history.h"
#include "controls/pen_controls.h"
#include "strokes/stroke.h"
#include "ui/ui.h"

namespace shinestroke {

class Gestures {
 public:
  // GestureMode values: the button of the gesture under way, or idle.
  static constexpr std::uint8_t kLeftGesture = 0;
  static constexpr std::uint8_t kRightGesture = 1;
  static constexpr std::uint8_t kIdle = 2;

  Gestures(Layer& effect, DrawContext& ctx, History& history, View& view, PenControls& controls,
           Screen& screen);

  // A press stores its button number here (so a middle press makes it idle).
  std::uint8_t gestureMode = kIdle;
  // Where the next segment starts: the press point, the last freehand point, the circle's
  // centre, or the last point of a polyline kept between gestures; none when no gesture needs one.
  std::optional<Point> anchorPoint;
  // The end of the rubber-band outline last drawn; none when no outline is shown.
  std::optional<Point> rubberPoint;
  // Alt (or Ctrl) was held at the press that started the current gesture.
  bool altAtPress = false;

  void DrawableMouseDown(MouseButton button, Modifiers mods, int x, int y);
  void DrawableMouseMove(Modifiers mods, int x, int y);
  void DrawableMouseUp(MouseButton button, Modifiers mods, int x, int y);
  // Drops the gesture under way, if any: idle, no anchor, no outline. A handler that fails ends so.
  void Reset();

 private:
  // Records the closing entry first (the fill reads the curve from the history), then fills.
  void CloseCurve(Point from, Point to);
  void Record(std::uint8_t kind, int x0, int y0, int x1, int y1);

  Layer& effect_;
  DrawContext& ctx_;
  History& history_;
  View& view_;
  PenControls& controls_;
  Screen& screen_;
};

// A circle as the main window draws it (DrawCircle): the stamp comes back at the size the
// thickness text names, and the text shows that size in decimal. A circle that fails leaves the
// text as it was.
void DrawCircleWithControls(DrawContext& ctx, PenControls& controls, Layer& layer, int x, int y,
                            int r);

// Distance between two picture points, rounded half to even, computed in extended precision.
int RoundedDistance(Point a, Point b);

}  // namespace shinestroke
