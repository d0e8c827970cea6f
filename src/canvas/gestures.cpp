#include "canvas/gestures.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <utility>

#include "history/edits.h"
#include "raster/compose.h"
#include "track/pin_patch.h"

#include "strokes/shapes.h"
#include "base/rounding.h"

namespace shinestroke {

int RoundedDistance(Point a, Point b) {
  const long double dx = static_cast<long double>(a.x) - b.x;
  const long double dy = static_cast<long double>(a.y) - b.y;
  return RoundToInt(std::sqrt(dx * dx + dy * dy));
}

void DrawCircleWithControls(DrawContext& ctx, PenControls& controls, Layer& layer, int x, int y,
                            int r) {
  // The circle rebuilds the stamp at the size the text names, typed or committed; the pen must
  // record that size too, or the strokes after the circle would be drawn at one size and replayed
  // at another. So the text is committed, as Enter would, before anything is drawn: a size whose
  // stamp cannot be had fails here with the layer untouched.
  Pen& pen = ctx.pen;
  const int thickness = controls.CommittedThickness();
  Pen::SavedStamp before = pen.TakeStamp();
  try {
    // Only the size is taken here: the circle renders the stamp again when it puts it back.
    pen.SetStampSize(thickness, [](Layer&, const StampInputs&) {});
    DrawCircle(ctx, layer, x, y, r);
  } catch (...) {
    pen.RestoreStamp(std::move(before));
    throw;
  }
  controls.thickness = std::to_string(thickness);
  pen.CapturePenState();
}

namespace {

// The gesture ends with its release, whichever way the release goes.
class EndGesture {
 public:
  explicit EndGesture(History& history) : history_(history) {}
  EndGesture(const EndGesture&) = delete;
  EndGesture& operator=(const EndGesture&) = delete;
  ~EndGesture() { history_.EndGesture(); }

 private:
  History& history_;
};

}  // namespace

Gestures::Gestures(Layer& effect, const Layer& source, DrawContext& ctx, History& history,
                   View& view, PenControls& controls, Screen& screen)
    : selection(history),
      effect_(effect),
      source_(source),
      ctx_(ctx),
      history_(history),
      view_(view),
      controls_(controls),
      screen_(screen) {}

void Gestures::Record(std::uint8_t kind, int x0, int y0, int x1, int y1) {
  history_.RecordPrim(kind, x0, y0, x1, y1, ctx_.pen.Current());
}

void Gestures::CloseCurve(Point from, Point to) {
  Record(pkClosed, from.x, from.y, to.x, to.y);
  if (HasGestureEdits(history_.prims)) {
    // The outline is walked back over the entries as a replay draws them: the edits and the
    // erased gestures gone, the shifted ones moved. A curve begun where a stroke left standing
    // ends takes that stroke into its outline, as it would had the edits been drawn so.
    const PrimList drawn = ResolveEdits(history_.prims);
    FillClosedCurve(ctx_, effect_, drawn, from.x, from.y, to.x, to.y,
                    static_cast<int>(drawn.size()) - 1);
    return;
  }
  FillClosedCurve(ctx_, effect_, history_.prims, from.x, from.y, to.x, to.y,
                  history_.LastPosition());
}

void Gestures::Freehand(Point to, Pressure at) {
  const Point a = *anchorPoint;
  if (anchorPressure_ == kFullPressure && at == kFullPressure) {
    StrokeLine(ctx_, effect_, a.x, a.y, to.x, to.y);
    Record(pkLine, a.x, a.y, to.x, to.y);
  } else {
    StrokePressureLine(ctx_, effect_, a.x, a.y, to.x, to.y, anchorPressure_, at);
    history_.RecordPressureLine(a.x, a.y, to.x, to.y, anchorPressure_, at, ctx_.pen.Current());
  }
  anchorPoint = to;
  anchorPressure_ = at;
}

void Gestures::CatchUp(Point lift) {
  Point next;
  while (anchorPoint && steady_.CatchUp(lift, next)) {
    if (next != *anchorPoint) Freehand(next, pointerPressure_);
  }
  steady_.End();
}

void Gestures::Reset() {
  history_.EndGesture();
  steady_.End();
  gestureMode = kIdle;
  anchorPoint.reset();
  rubberPoint.reset();
  altAtPress = false;
  anchorPressure_ = kFullPressure;
  if (moveFrom_) {
    moveFrom_.reset();
    movesSelection_ = false;
    moved_ = Layer();
    view_.ComposeView();
  }
  if (selectFrom_) {
    selectFrom_.reset();
    view_.ComposeView();  // takes the box away
  }
  pinDragged_ = 0;
  pinBefore_.reset();
}

std::int32_t Gestures::PinReach() const {
  // Eight screen pixels around a cross take it, at any zoom.
  return std::max(50, RoundToInt(800.0L / view_.zoomRatio));
}

namespace {

// A small positive number with two decimals, whatever the locale ("1.53").
std::string TwoDecimals(double v) {
  const int h = RoundToInt(v * 100);
  return std::to_string(h / 100) + "." + std::to_string(h % 100 / 10) + std::to_string(h % 10);
}

}  // namespace

int Gestures::PinUnderPointer() const {
  if (!pointer_) return 0;
  const Point at = view_.ToImageHundredths(pointer_->x, pointer_->y);
  return pins.At(at.x, at.y, PinReach());
}

bool Gestures::PinFits(Point at, std::optional<Message>& why) const {
  why.reset();
  if (source_.Empty() || at.x < 0 || at.y < 0 || at.x > (source_.Width() - 1) * 100 ||
      at.y > (source_.Height() - 1) * 100) {
    return false;
  }
  const PinPatch patch = CutPatch(source_, at.x / 100.0, at.y / 100.0, kDefaultPatch);
  if (patch.Flat()) {
    why = Message(QT_TRANSLATE_NOOP(
                      "Messages",
                      "ここは平らすぎてピンを追えません (明るさのばらつき %1、2 以上が必要です)。"
                      "模様や輪郭のあるところに置いてください。"),
                  TwoDecimals(patch.deviation));
    return false;
  }
  return true;
}

void Gestures::PinPress(Point at) {
  const auto refuse = [&](const std::optional<Message>& why) {
    if (pinRefused) pinRefused(why);
  };
  if (const int n = pins.At(at.x, at.y, PinReach())) {
    pinDragged_ = n;
    for (const Pin& p : pins.All()) {
      if (p.number == n) pinBefore_ = p;
    }
    gestureMode = kLeftGesture;
    return;
  }
  std::optional<Message> why;
  if (!PinFits(at, why)) {
    refuse(why);
    return;
  }
  if (pins.Full()) {
    refuse(Message(QT_TRANSLATE_NOOP("Messages", "ピンは 1 コマに %1 本までです"), PinSet::kMost));
    return;
  }
  pinDragged_ = pins.Place(at.x, at.y);
  pinBefore_.reset();
  gestureMode = kLeftGesture;
}

void Gestures::PinDrag(Point at) {
  if (pinDragged_ == 0 || source_.Empty()) return;
  at.x = std::clamp(at.x, 0, (source_.Width() - 1) * 100);
  at.y = std::clamp(at.y, 0, (source_.Height() - 1) * 100);
  // Shown where the pointer is; kept there only if it can be followed there (PinRelease).
  for (const Pin& p : pins.All()) {
    if (p.number == pinDragged_ && p.x == at.x && p.y == at.y) return;
  }
  pins.Move(pinDragged_, at.x, at.y);
}

void Gestures::PinRelease(Point at) {
  const int n = pinDragged_;
  pinDragged_ = 0;
  gestureMode = kIdle;
  if (n == 0) return;
  PinDrag(at);
  Pin now;
  for (const Pin& p : pins.All()) {
    if (p.number == n) now = p;
  }
  // A click on a pin leaves it as it was, key and all.
  if (pinBefore_ && pinBefore_->x == now.x && pinBefore_->y == now.y) {
    std::vector<Pin> all = pins.All();
    for (Pin& p : all) {
      if (p.number == n) p = *pinBefore_;
    }
    pins.Set(std::move(all));
    pinBefore_.reset();
    return;
  }
  std::optional<Message> why;
  if (!PinFits({now.x, now.y}, why)) {
    // Back where it was, or gone when this press placed it.
    std::vector<Pin> all = pins.All();
    std::erase_if(all, [&](const Pin& p) { return p.number == n; });
    if (pinBefore_) all.push_back(*pinBefore_);
    pins.Set(std::move(all));
    if (pinRefused) pinRefused(why);
  }
  pinBefore_.reset();
}

std::optional<Point> Gestures::SelectionOffset() const {
  return movesSelection_ ? MoveOffset() : std::nullopt;
}

void Gestures::ShowSelectBox(Point to) {
  const Point a = *selectFrom_;
  if (rubberPoint) {
    const Point r = *rubberPoint;
    ctx_.dirty = PixelRect{std::min(a.x, r.x), std::min(a.y, r.y), std::max(a.x, r.x),
                           std::max(a.y, r.y)};
    view_.RefreshDirty(ctx_.dirty);
  }
  rubberPoint = to;
  const Point p0{view_.ToScreen(std::min(a.x, to.x)), view_.ToScreen(std::min(a.y, to.y))};
  const Point p1{view_.ToScreen(std::max(a.x, to.x)), view_.ToScreen(std::max(a.y, to.y))};
  screen_.DrawRubberLine(p0, Point{p1.x, p0.y});
  screen_.DrawRubberLine(Point{p1.x, p0.y}, p1);
  screen_.DrawRubberLine(p1, Point{p0.x, p1.y});
  screen_.DrawRubberLine(Point{p0.x, p1.y}, p0);
}

void Gestures::EndSelect(Point to, Modifiers mods) {
  const Point from = *selectFrom_;
  const Point fromScreen = selectFromScreen_;
  selectFrom_.reset();
  anchorPoint.reset();
  gestureMode = kIdle;
  if (rubberPoint) {
    rubberPoint.reset();
    view_.ComposeView();  // takes the box away
  }
  // A press and release a few screen pixels apart is a click.
  const Point toScreen{view_.ToScreen(to.x), view_.ToScreen(to.y)};
  constexpr int kClickSlop = 3;
  if (std::abs(toScreen.x - fromScreen.x) <= kClickSlop &&
      std::abs(toScreen.y - fromScreen.y) <= kClickSlop) {
    selection.Click(from.x, from.y, mods.shift);
  } else {
    selection.Box(PixelRect{from.x, from.y, to.x, to.y}, mods.shift);
  }
}

std::optional<Point> Gestures::MoveOffset() const {
  if (!moveFrom_ || !anchorPoint) return std::nullopt;
  return Point{anchorPoint->x - moveFrom_->x, anchorPoint->y - moveFrom_->y};
}

void Gestures::ShowMoved(int dx, int dy) {
  if (moved_.Width() != effect_.Width() || moved_.Height() != effect_.Height()) {
    moved_ = Layer(effect_.Width(), effect_.Height());
  }
  CopyShifted(effect_, moved_, dx, dy);
  // The view composes from the effect layer: lend it the moved one for this composition.
  std::swap(effect_, moved_);
  try {
    view_.ComposeView();
  } catch (...) {
    std::swap(effect_, moved_);
    throw;
  }
  std::swap(effect_, moved_);
}

void Gestures::EndMove(Point to) {
  const Point from = *moveFrom_;
  moveFrom_.reset();
  anchorPoint.reset();
  gestureMode = kIdle;
  moved_ = Layer();
  const bool onlySelected = movesSelection_;
  movesSelection_ = false;
  const long long dx = static_cast<long long>(to.x) - from.x;
  const long long dy = static_cast<long long>(to.y) - from.y;
  const auto x = static_cast<std::int32_t>(dx), y = static_cast<std::int32_t>(dy);
  if ((dx != 0 || dy != 0) &&
      (onlySelected ? RecordShift(history_, selection.Gestures(), x, y)
                    : history_.RecordMove(x, y, ctx_.pen.Current()))) {
    if (replayHistory) replayHistory();
    return;
  }
  view_.ComposeView();  // takes the moved preview away
}

void Gestures::DrawableMouseDown(MouseButton button, Modifiers mods, int x, int y,
                                 Pressure pressure) {
  const Point p = view_.ToImage(x, y);
  pointer_ = Point{x, y};
  if (pinMode) {
    // Only the left button places and takes pins; nothing draws.
    if (button == MouseButton::Left && pinDragged_ == 0) PinPress(view_.ToImageHundredths(x, y));
    return;
  }
  if (moveMode) {
    // Only a left drag moves; no other press draws anything while the button is down.
    if (button == MouseButton::Left && !moveFrom_) {
      selection.KeepShown();
      moveFrom_ = p;
      movesSelection_ = !selection.Empty();
      anchorPoint = p;
      gestureMode = kLeftGesture;
    }
    return;
  }
  if (selectMode) {
    // Only the left button selects; nothing draws while the button is down.
    if (button == MouseButton::Left && !selectFrom_) {
      selectFrom_ = p;
      selectFromScreen_ = Point{view_.ToScreen(p.x), view_.ToScreen(p.y)};
      anchorPoint = p;
      gestureMode = kLeftGesture;
    }
    return;
  }
  const std::optional<Point> a = anchorPoint;
  if (gestureMode == kLeftGesture && button == MouseButton::Right && a) {
    // A right press during a left drag closes and fills the curve at once, a steadied curve
    // once it has caught up with the pointer.
    CatchUp(p);
    CloseCurve(*anchorPoint, p);
    gestureMode = kIdle;
    anchorPoint.reset();
    return;
  }
  anchorPressure_ = controls_.pressure ? pressure : kFullPressure;
  pointerPressure_ = anchorPressure_;
  altAtPress = mods.AltHeld();
  // What this press and its drag record is one gesture, and one step for the undo keys.
  if (gestureMode == kIdle) history_.BeginGesture();
  if (button == MouseButton::Left && mods.AltHeld() && mods.shift && a) {
    // Alt + Shift: the next polyline segment, from the point the last release kept.
    StrokeLine(ctx_, effect_, a->x, a->y, p.x, p.y);
    Record(pkLine, a->x, a->y, p.x, p.y);
  }
  gestureMode = static_cast<std::uint8_t>(button);
  anchorPoint = p;
  // Every left press may start a freehand stroke (Shift let go during the drag starts one).
  if (button == MouseButton::Left) {
    steady_.Begin(p, stabiliser, view_.zoomRatio);
  } else {
    steady_.End();
  }
  // A composition repaints the whole drawing area and so erases an outline left on it.
  if (rubberPoint) view_.ComposeView();
}

void Gestures::DrawableMouseMove(Modifiers mods, int x, int y, Pressure pressure) {
  const Point p = view_.ToImage(x, y);
  pointer_ = Point{x, y};
  if (pinDragged_ != 0) {
    PinDrag(view_.ToImageHundredths(x, y));
    return;
  }
  if (moveFrom_) {
    if (anchorPoint && p == *anchorPoint) return;
    anchorPoint = p;
    // A selection moved is shown by its outlines (SelectionOffset); the whole drawing, as a
    // whole.
    if (!movesSelection_) ShowMoved(p.x - moveFrom_->x, p.y - moveFrom_->y);
    return;
  }
  if (selectFrom_) {
    if (anchorPoint && p == *anchorPoint) return;
    anchorPoint = p;
    ShowSelectBox(p);
    return;
  }
  if (moveMode || selectMode || pinMode || !anchorPoint) return;
  const Point a = *anchorPoint;
  const std::optional<Point> r = rubberPoint;
  if (gestureMode == kLeftGesture && mods.shift) {
    // Freehand after Shift is let go starts afresh from the anchor.
    if (steady_.Active()) steady_.Begin(a, stabiliser, view_.zoomRatio);
    if (r) {
      ctx_.dirty = PixelRect{std::min(a.x, r->x), std::min(a.y, r->y), std::max(a.x, r->x),
                             std::max(a.y, r->y)};
      view_.RefreshDirty(ctx_.dirty);
    }
    rubberPoint = p;
    screen_.DrawRubberLine(Point{view_.ToScreen(a.x), view_.ToScreen(a.y)},
                           Point{view_.ToScreen(p.x), view_.ToScreen(p.y)});
  } else if (gestureMode == kLeftGesture) {
    const Pressure at = controls_.pressure ? pressure : kFullPressure;
    if (!steady_.Active()) {
      Freehand(p, at);
      return;
    }
    // A steadied stroke draws only when its end moves; the pressure is the pointer's own.
    pointerPressure_ = at;
    const Point to = steady_.Follow(p);
    if (to != a) Freehand(to, at);
  } else if (gestureMode == kRightGesture) {
    if (r) {
      const long long r0 = RoundedDistance(a, *r);
      ctx_.dirty = PixelRect{RoundToInt(a.x - r0), RoundToInt(a.y - r0), RoundToInt(a.x + r0),
                             RoundToInt(a.y + r0)};
      view_.RefreshDirty(ctx_.dirty);
    }
    rubberPoint = p;
    const long long radius = RoundedDistance(a, p);
    screen_.DrawRubberEllipse(Point{view_.ToScreen(a.x - radius), view_.ToScreen(a.y - radius)},
                              Point{view_.ToScreen(a.x + radius), view_.ToScreen(a.y + radius)});
  }
}

void Gestures::DrawableMouseUp(MouseButton button, Modifiers mods, int x, int y) {
  const Point p = view_.ToImage(x, y);
  pointer_ = Point{x, y};
  EndGesture ending(history_);
  if (pinDragged_ != 0) {
    if (button == MouseButton::Left) PinRelease(view_.ToImageHundredths(x, y));
    return;
  }
  if (pinMode) {
    Reset();
    return;
  }
  if (moveFrom_) {
    if (button == MouseButton::Left) EndMove(p);
    return;
  }
  if (selectFrom_) {
    if (button == MouseButton::Left) EndSelect(p, mods);
    return;
  }
  if (moveMode || selectMode) {
    // A gesture begun before the button went down ends with nothing more drawn.
    Reset();
    return;
  }
  if (!anchorPoint) return;
  const Point a = *anchorPoint;
  if (gestureMode == kRightGesture) {
    const int r = RoundedDistance(a, p);
    if (r > 0) {
      DrawCircleWithControls(ctx_, controls_, effect_, a.x, a.y, r);  // its repaint covers the outline
      rubberPoint.reset();
      Record(pkCircle, a.x, a.y, r, r);
    }
    anchorPoint.reset();
    gestureMode = kIdle;
    return;
  }
  // The curve's last point: the anchor, or where a steadied stroke caught up with the pen.
  Point last = a;
  if (rubberPoint) {
    StrokeLine(ctx_, effect_, a.x, a.y, p.x, p.y);
    Record(pkLine, a.x, a.y, p.x, p.y);
    rubberPoint.reset();
  } else {
    CatchUp(p);  // a steadied stroke ends where the pen was lifted
    last = *anchorPoint;
  }
  steady_.End();
  const bool alt = altAtPress || mods.AltHeld();
  if (alt && mods.shift) {
    anchorPoint = p;  // kept as the start of the next polyline segment
  } else if (alt) {
    CloseCurve(last, p);
    anchorPoint.reset();
  } else {
    anchorPoint.reset();
  }
  gestureMode = kIdle;
}

}  // namespace shinestroke
