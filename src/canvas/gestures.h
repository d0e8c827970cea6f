// What the pointer draws on the drawing area: freehand strokes, straight lines, circles, filled
// closed curves and Alt + Shift polylines. Positions arrive in drawing-area pixels and are mapped
// to picture pixels through the zoom, so the history never depends on the zoom. Straight lines
// and circles show a red rubber-band outline, drawn through the Screen and erased by a partial
// recomposition, until the release commits them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/message.h"
#include "canvas/pins.h"
#include "canvas/selection.h"
#include "canvas/stabiliser.h"
#include "canvas/view.h"
#include "controls/pen_controls.h"
#include "history/history.h"
#include "strokes/stroke.h"
#include "ui/ui.h"

namespace shinestroke {

class Gestures {
 public:
  // GestureMode values: the button of the gesture under way, or idle.
  static constexpr std::uint8_t kLeftGesture = 0;
  static constexpr std::uint8_t kRightGesture = 1;
  static constexpr std::uint8_t kIdle = 2;

  Gestures(Layer& effect, const Layer& source, DrawContext& ctx, History& history, View& view,
           PenControls& controls, Screen& screen);

  // A press stores its button number here (so a middle press makes it idle).
  std::uint8_t gestureMode = kIdle;
  // Where the next segment starts: the press point, the last freehand point, the circle's
  // centre, or the last point of a polyline kept between gestures; none when no gesture needs one.
  std::optional<Point> anchorPoint;
  // The end of the rubber-band outline last drawn; none when no outline is shown.
  std::optional<Point> rubberPoint;
  // Alt (or Ctrl) was held at the press that started the current gesture.
  bool altAtPress = false;

  // The "移動(&M)" check button: while it is down a left drag moves the whole drawing, shown
  // as it goes and recorded as one entry on release, and every other gesture draws nothing.
  bool moveMode = false;
  // "手ぶれ補正": how freehand strokes are steadied; a strength of 0 draws the pointer's path as
  // it comes. Read at each left press, for the stroke it starts.
  StabiliserSettings stabiliser;
  // Rebuilds the effect layer from the history and composes the view, after a move is recorded.
  std::function<void()> replayHistory;

  // The "選択(&S)" check button: while it is down the left button selects gestures and draws
  // nothing. A click selects the gesture nearest it, Shift + click adds or removes one, a drag
  // selects those its box (shown as a red outline) touches, with Shift adding them.
  bool selectMode = false;
  // The gestures selected: outlined on the drawing area; "移動(&M)" moves only them.
  Selection selection;

  // The "ピン(&T)" check button: while it is down a left press on the picture places a pin where
  // there is none (or takes the one under it), a drag moves it, and nothing draws. It,
  // "移動(&M)" and "選択(&S)" are never down together.
  bool pinMode = false;
  // The frame's pins, shown as numbered crosses over the drawing.
  PinSet pins;
  // A pin that cannot be placed or moved there (off the picture, a ninth, a patch too flat to
  // follow): the owner beeps, and says why when there is a reason.
  std::function<void(const std::optional<Message>&)> pinRefused;
  // The pin under the pointer's last position over the drawing area; 0 when there is none.
  int PinUnderPointer() const;

  // `pressure` is the stylus's, for a tablet; it counts only while the pen panel's pressure box
  // is ticked, and only for freehand strokes.
  void DrawableMouseDown(MouseButton button, Modifiers mods, int x, int y,
                         Pressure pressure = kFullPressure);
  void DrawableMouseMove(Modifiers mods, int x, int y, Pressure pressure = kFullPressure);
  void DrawableMouseUp(MouseButton button, Modifiers mods, int x, int y);
  // Drops the gesture under way, if any: idle, no anchor, no outline, no move shown. A handler
  // that fails ends so.
  void Reset();
  // The offset of the move being dragged, in picture pixels; none when no move is under way.
  std::optional<Point> MoveOffset() const;
  // The same for a move of the selection alone.
  std::optional<Point> SelectionOffset() const;

 private:
  // Records the closing entry first (the fill reads the curve from the history, its edits
  // resolved as a replay resolves them), then fills.
  void CloseCurve(Point from, Point to);
  void Record(std::uint8_t kind, int x0, int y0, int x1, int y1);
  // One freehand segment from the anchor to `to`, ending at pressure `at`, drawn and recorded;
  // the anchor moves there.
  void Freehand(Point to, Pressure at);
  // A steadied stroke drawn on until it reaches `lift`; the steadying ends.
  void CatchUp(Point lift);
  // The whole drawing shown moved by (dx, dy), the effect layer itself untouched.
  void ShowMoved(int dx, int dy);
  void EndMove(Point to);
  // The selection box from the press point to `to`, as a red outline; the one shown before is
  // taken away.
  void ShowSelectBox(Point to);
  void EndSelect(Point to, Modifiers mods);
  // A pin taken or placed at the press (hundredths), moved along, and kept where it is let go
  // when the patch there can be followed.
  void PinPress(Point at);
  void PinDrag(Point at);
  void PinRelease(Point at);
  // Whether a pin can be at `at` (hundredths): on the picture, on a patch that is not flat.
  bool PinFits(Point at, std::optional<Message>& why) const;
  std::int32_t PinReach() const;

  Layer& effect_;
  const Layer& source_;
  DrawContext& ctx_;
  History& history_;
  View& view_;
  PenControls& controls_;
  Screen& screen_;
  // The pressure at the anchor point of the freehand stroke under way.
  Pressure anchorPressure_ = kFullPressure;
  // The freehand stroke under way, steadied; and the pressure of the pointer's last position.
  Stabiliser steady_;
  Pressure pointerPressure_ = kFullPressure;
  // Where the move being dragged started; whether it moves the selection alone.
  std::optional<Point> moveFrom_;
  bool movesSelection_ = false;
  // Where the selection drag started (picture pixels, and on the drawing area).
  std::optional<Point> selectFrom_;
  Point selectFromScreen_;
  // The effect layer moved, for the view while a move is dragged.
  Layer moved_;
  // The pin being dragged (0: none) and how it was before (nothing: placed by this press).
  int pinDragged_ = 0;
  std::optional<Pin> pinBefore_;
  // The pointer's last position on the drawing area (relative to the port), for Delete.
  std::optional<Point> pointer_;
};

// A circle as the main window draws it (DrawCircle), with the thickness text committed first as
// Enter in the field commits it: the stamp comes back at the size the text names, the pen
// records that size, and the text shows it in decimal. A circle that fails (its stamp or the
// committed one cannot be had) draws nothing and leaves the text and the pen as they were.
void DrawCircleWithControls(DrawContext& ctx, PenControls& controls, Layer& layer, int x, int y,
                            int r);

// Distance between two picture points, rounded half to even, computed in extended precision.
int RoundedDistance(Point a, Point b);

}  // namespace shinestroke
