// What was drawn is what is replayed: random sequences of gestures, pen changes, selections and
// edits of the selection drawn live through the program's own handlers; then the history written
// to a stroke file, read back and replayed from nothing, and the journal kept as the program keeps
// it, read back and replayed, must each give the live effect layer byte for byte. So must taking
// every step back with the undo key and bringing every one back with the redo key; and an edit with
// nothing selected must beep and change nothing.
//
// Every sequence comes from its own seed, so a failure names the seed that draws it again:
//   SHINESTROKE_REPLAY_FIRST_SEED=<seed> SHINESTROKE_REPLAY_SEQUENCES=1 shinestroke_test_app
//   --gtest_filter='ReplayProperty.*'
// SHINESTROKE_REPLAY_SEQUENCES sets how many sequences run (fewer by default under the
// sanitizers, whose run is several times slower).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/token.h"
#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "history/edits.h"
#include "strokefile/history_strokes.h"
#include "strokefile/journal.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kDefaultSequences = 800;
#else
constexpr std::uint64_t kDefaultSequences = 2000;
#endif
// Taking every step back and bringing every one back replays the history at each step, several
// times the cost of drawing the sequence: it is done for one sequence in this many (prime to the
// 40 sequence lengths, so that every length has its turn).
constexpr std::uint64_t kRoundTripEvery = 3;

// Small layers: the replay's faults show as well on these, and thousands of sequences stay fast.
constexpr int kWidth = 96;
constexpr int kHeight = 72;
const std::string kInput = "/frames/in001.bmp";

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// The same seed gives the same sequence everywhere: the engine is fixed by the standard, the
// library's distributions are not, so none is used.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : gen_(seed) {}
  // 0 to n - 1.
  int Below(int n) { return static_cast<int>(gen_() % static_cast<std::uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::mt19937_64 gen_;
};

constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kAlt{false, true, false};
constexpr Modifiers kCtrl{false, false, true};
constexpr Modifiers kAltShift{true, true, false};

std::string Name(Modifiers m) {
  std::string s;
  if (m.shift) s += 'S';
  if (m.alt) s += 'A';
  if (m.ctrl) s += 'C';
  return s.empty() ? "-" : s;
}

std::string Name(MouseButton b) {
  return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M";
}

// One program with a picture loaded, its journal, and the sequence drawn on it.
class Session {
 public:
  Session(std::uint64_t seed, const testing::TempDir& dir)
      : rng_(seed),
        app_(Services{screen_, dialogs_, pictures_}, dir.File("shinestroke")),
        journal_(dir.File("journals")) {
    Layer input(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        input.SetPixel(x, y, BgrTriple{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                       static_cast<std::uint8_t>(x + y)});
      }
    }
    frame_ = JournalFrame{kWidth, kHeight, PixelChecksum(input), kInput};
    pictures_.files[kInput] = std::move(input);
    app_.frames.inputFilen.text = kInput;
    // The window opens with a drawing area the picture's size, as it has after the picture is
    // loaded: thousands of programs then allocate no layers larger than the picture's.
    app_.view.geometry.drawableWidth = kWidth;
    app_.view.geometry.drawableHeight = kHeight;
    app_.CreateWindows();
    app_.FormShow();
    app_.Handle([&] { app_.frames.InputFilenExit(); });
    Sync();
  }
  // The sequences share a folder: each takes its settings (the stabiliser it set) away with it,
  // so that the next starts as when drawn alone.
  ~Session() {
    std::error_code ignored;
    std::filesystem::remove(app_.iniPath, ignored);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const App& app() const { return app_; }
  const Journal& journal() const { return journal_; }
  const std::vector<std::string>& Log() const { return log_; }
  // The first rule an action broke, empty when none was.
  const std::string& Fault() const { return fault_; }
  // Left presses that began a steadied stroke.
  long Steadied() const { return steadied_; }

  // Every step taken back with the undo key, then as many brought back with the redo key: taken
  // back, nothing is left; brought back, the history and the effect layer are as they were.
  ::testing::AssertionResult UndoAllRedoAll() {
    const Layer drawn = app_.layers.effect;
    const std::string history = StrokeText(app_.history.prims);
    int steps = 0;
    while (app_.UndoEnabled()) {
      const std::size_t entries = app_.history.prims.size();
      UndoKey();
      if (app_.history.prims.size() >= entries) {
        return ::testing::AssertionFailure() << "the undo key took nothing back";
      }
      ++steps;
    }
    Layer black(kWidth, kHeight);
    FillLayer(black, BgrTriple{0, 0, 0});
    if (auto r = testing::LayersEqual(black, app_.layers.effect); !r) {
      return r << " (every step taken back)";
    }
    for (int i = 0; i < steps; ++i) RedoKey();
    if (StrokeText(app_.history.prims) != history) {
      return ::testing::AssertionFailure() << "the history brought back differs from the one drawn";
    }
    if (auto r = testing::LayersEqual(drawn, app_.layers.effect); !r) {
      return r << " (every step brought back)";
    }
    return ::testing::AssertionSuccess();
  }

  // Draws `actions` random actions, then ends any gesture left under way.
  void Draw(int actions) {
    for (int i = 0; i < actions; ++i) Action();
    for (int i = 0; i < 3 && app_.gestures.gestureMode != Gestures::kIdle; ++i) {
      Up(app_.gestures.gestureMode == Gestures::kRightGesture ? MouseButton::Right
                                                              : MouseButton::Left,
         kNone);
    }
  }

 private:
  // An event through the program's error boundary, then the journal brought level with the
  // history when no gesture is under way, as the program does after every event.
  void Event(std::string what, const std::function<void()>& body) {
    log_.push_back(std::move(what));
    app_.Handle(body);
    Sync();
  }
  void Sync() {
    if (app_.gestures.gestureMode == Gestures::kIdle) journal_.Sync(frame_, app_.history.prims);
  }
  void Fail(const std::string& what) {
    if (fault_.empty()) fault_ = what + " (after event " + std::to_string(log_.size()) + ")";
  }
  static std::string StrokeText(const PrimList& prims) {
    StoredStrokes stored;
    StoreHistory(prims, stored);
    return FormatStrokeFile(stored);
  }

  // The next pointer position on the drawing area: mostly a step from the last, now and then a
  // jump anywhere, also past the picture's edges, or the same picture pixel again (a stroke
  // begun where the last one ended); near its centre while a circle is dragged.
  Point NextPoint() {
    if (centre_) {
      at_ = Point{centre_->x + rng_.Between(-10, 10), centre_->y + rng_.Between(-10, 10)};
    } else if (rng_.Chance(15)) {
      at_ = Point{rng_.Between(-20, kWidth + 20), rng_.Between(-20, kHeight + 20)};
    } else if (!rng_.Chance(6)) {
      at_ = Point{at_.x + rng_.Between(-18, 18), at_.y + rng_.Between(-18, 18)};
    }
    return OnScreen(at_);
  }
  // The pointer on the picture pixel `p`: on any drawing-area pixel over it, at any zoom.
  Point OnScreen(Point p) {
    at_ = p;
    const long double z = app_.view.zoomRatio;
    const int spread = z > 1 ? static_cast<int>(z) : 1;
    return Point{static_cast<int>(at_.x * z) + rng_.Below(spread),
                 static_cast<int>(at_.y * z) + rng_.Below(spread)};
  }
  // Where the newest line drawn now ends, as a user starts a stroke where the last one stopped
  // (a closed curve begun there takes that line into its outline); none when the newest entry
  // drawn is no line.
  std::optional<Point> AtTheLastEnd() {
    const PrimList drawn = ResolveEdits(app_.history.prims);
    for (auto e = drawn.rbegin(); e != drawn.rend(); ++e) {
      if (!*e || !IsDrawing((*e)->Kind)) continue;
      if ((*e)->Kind != pkLine) return std::nullopt;
      return OnScreen(Point{(*e)->X1, (*e)->Y1});
    }
    return std::nullopt;
  }
  // A point of a gesture as it is drawn now (moved, shifted), as a user clicks on a stroke; any
  // point when nothing is drawn.
  Point OnAGesture() {
    const PrimList drawn = ResolveEdits(app_.history.prims);
    std::vector<Point> points;
    for (const auto& e : drawn) {
      if (!e || !IsDrawing(e->Kind)) continue;
      points.push_back(Point{e->X0, e->Y0});
      if (e->Kind != pkCircle) points.push_back(Point{e->X1, e->Y1});
    }
    if (points.empty()) return NextPoint();
    return OnScreen(points[static_cast<std::size_t>(rng_.Below(static_cast<int>(points.size())))]);
  }
  // A stylus's pressure, or a mouse's (full).
  Pressure NextPressure() {
    if (rng_.Chance(25)) return kFullPressure;
    return static_cast<Pressure>(rng_.Below(65536));
  }

  void Down(MouseButton b, Modifiers m, std::optional<Point> at = std::nullopt) {
    if (!at && rng_.Chance(8)) at = AtTheLastEnd();
    const Point p = at ? *at : NextPoint();
    const Pressure pressure = NextPressure();
    const Gestures& g = app_.gestures;
    if (b == MouseButton::Left && !g.moveMode && !g.selectMode && g.stabiliser.Strength() > 0) {
      ++steadied_;
    }
    Event("down " + Name(b) + " " + Name(m) + " " + std::to_string(p.x) + "," +
              std::to_string(p.y) + " p" + std::to_string(pressure),
          [=, this] { app_.gestures.DrawableMouseDown(b, m, p.x, p.y, pressure); });
  }
  void Move(Modifiers m) {
    const Point p = NextPoint();
    const Pressure pressure = NextPressure();
    Event("move " + Name(m) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " p" +
              std::to_string(pressure),
          [=, this] { app_.gestures.DrawableMouseMove(m, p.x, p.y, pressure); });
  }
  void Up(MouseButton b, Modifiers m, std::optional<Point> at = std::nullopt) {
    const Point p = at ? *at : NextPoint();
    Event("up " + Name(b) + " " + Name(m) + " " + std::to_string(p.x) + "," + std::to_string(p.y),
          [=, this] { app_.gestures.DrawableMouseUp(b, m, p.x, p.y); });
  }
  // Moves with the button held; now and then the keyboard changes something in between (a
  // slider, the thickness, an undo, the zoom), as it can while the pointer drags.
  void Moves(int count, Modifiers m) {
    for (int i = 0; i < count; ++i) {
      if (rng_.Chance(6)) KeyboardAction();
      Move(m);
    }
  }

  // One action, picked by weight: mostly drawing, often a pen change, now and then an undo, a
  // redo, the zoom, the move button, the stabiliser, a selection or an edit of it.
  void Action() {
    using Step = void (Session::*)();
    static constexpr std::array<std::pair<int, Step>, 27> kActions = {{
        {39, &Session::Freehand},
        {8, &Session::StraightLine},
        {8, &Session::Circle},
        {8, &Session::ClosedCurve},
        {5, &Session::Polyline},
        {3, &Session::ClosedByRightPress},
        {2, &Session::Stray},
        {4, &Session::MoveDrag},
        {6, &Session::GridClick},
        {3, &Session::PreciseColour},
        {4, &Session::StoredPen},
        {6, &Session::TypeThickness},
        {8, &Session::KeyboardAction},
        {4, &Session::StepThickness},
        {4, &Session::PressureButton},
        {3, &Session::UndoWindow},
        {1, &Session::Clear},
        {6, &Session::UndoKey},
        {4, &Session::RedoKey},
        {5, &Session::Zoom},
        {7, &Session::Steady},
        {9, &Session::Select},
        {4, &Session::Erase},
        {4, &Session::Repen},
        {4, &Session::ShiftSelection},
        {2, &Session::EditNothing},
        {4, &Session::EditUndone},
    }};
    int total = 0;
    for (const auto& [weight, step] : kActions) total += weight;
    int roll = rng_.Below(total);
    for (const auto& [weight, step] : kActions) {
      if (roll < weight) return (this->*step)();
      roll -= weight;
    }
  }

  // What the keyboard can do while the pointer is dragging.
  void KeyboardAction() {
    switch (rng_.Below(9)) {
      case 0:
      case 1:
        return Slider();
      case 2:
        return TypeThickness();
      case 3:
        return CommitThickness();
      case 4:
        return GridKey();
      case 5:
        return UndoKey();
      case 6:
        return RedoKey();
      case 7:
        return ZoomText();
      default:
        return StabiliserSetting();
    }
  }

  void Freehand() {
    Down(MouseButton::Left, kNone);
    Moves(rng_.Between(0, 8), kNone);
    Up(MouseButton::Left, kNone);
  }
  // Shift held: a straight line; letting Shift go during the drag turns it freehand.
  void StraightLine() {
    Down(MouseButton::Left, kShift);
    const int moves = rng_.Between(0, 4);
    const bool letGo = rng_.Chance(20);
    Moves(moves, kShift);
    if (letGo) Moves(rng_.Between(1, 3), kNone);
    Up(MouseButton::Left, letGo ? kNone : kShift);
  }
  // Radii of up to 14 pixels, now and then 0: every circle renders a stamp four times as wide.
  void Circle() {
    Down(MouseButton::Right, kNone);
    centre_ = at_;
    Moves(rng_.Between(0, 3), kNone);
    if (rng_.Chance(8)) {
      Event("up R - at the press point", [this] {
        app_.gestures.DrawableMouseUp(MouseButton::Right, kNone,
                                      app_.view.ToScreen(centre_->x), app_.view.ToScreen(centre_->y));
      });
    } else {
      Up(MouseButton::Right, kNone);
    }
    centre_.reset();
  }
  // Alt or Ctrl at the press, at the release or both.
  void ClosedCurve() {
    const Modifiers alt = rng_.Chance(50) ? kAlt : kCtrl;
    const int where = rng_.Below(3);
    const Modifiers press = where == 2 ? kNone : alt;
    const Modifiers release = where == 1 ? kNone : alt;
    Down(MouseButton::Left, press);
    Moves(rng_.Between(1, 8), press);
    Up(MouseButton::Left, release);
  }
  // Alt + Shift clicks and drags, then a release with Alt alone closes it, or a plain press
  // drops the point kept.
  void Polyline() {
    const int points = rng_.Between(1, 4);
    for (int i = 0; i < points; ++i) {
      Down(MouseButton::Left, kAltShift);
      if (rng_.Chance(30)) Moves(rng_.Between(1, 3), kAltShift);
      Up(MouseButton::Left, kAltShift);
    }
    if (rng_.Chance(60)) {
      Down(MouseButton::Left, kAltShift);
      Up(MouseButton::Left, kAlt);
    }
  }
  // A right press during a left drag closes the curve; the releases after it change nothing.
  void ClosedByRightPress() {
    Down(MouseButton::Left, kNone);
    Moves(rng_.Between(1, 6), kNone);
    Down(MouseButton::Right, kNone);
    Up(MouseButton::Right, kNone);
    Up(MouseButton::Left, kNone);
  }
  // A middle button, or moves and releases with no press before them.
  void Stray() {
    if (rng_.Chance(50)) {
      Down(MouseButton::Middle, kNone);
      Moves(rng_.Between(0, 2), kNone);
      Up(MouseButton::Middle, kNone);
    } else {
      Move(kNone);
      Up(MouseButton::Left, rng_.Chance(50) ? kNone : kAlt);
    }
  }
  // The move button down, the whole drawing dragged, and mostly the button up again.
  void MoveDrag() {
    Event("move button down", [this] { app_.MoveClick(true); });
    Down(MouseButton::Left, kNone);
    Moves(rng_.Between(0, 4), kNone);
    Up(MouseButton::Left, kNone);
    if (rng_.Chance(85)) Event("move button up", [this] { app_.MoveClick(false); });
  }

  // "手ぶれ補正" changed, its mode or its strength (0 to 100; beyond, it is clamped), and mostly a
  // freehand stroke drawn with it, with a stylus or a mouse. The setting holds for every left
  // press after it.
  void Steady() {
    StabiliserSetting();
    if (rng_.Chance(30)) PressureButton();
    if (rng_.Chance(80)) {
      Down(MouseButton::Left, kNone);
      Moves(rng_.Between(0, 10), kNone);
      Up(MouseButton::Left, kNone);
    }
  }
  void StabiliserSetting() {
    if (rng_.Chance(70)) {
      const StabiliserMode mode =
          rng_.Chance(50) ? StabiliserMode::kAverage : StabiliserMode::kRope;
      Event(std::string("stabiliser ") + (mode == StabiliserMode::kRope ? "rope" : "average"),
            [=, this] { app_.StabiliserModeChange(mode); });
    }
    if (rng_.Chance(70)) {
      static constexpr std::array<int, 4> kOdd = {0, 100, -5, 130};
      const int strength = rng_.Chance(25) ? rng_.Pick(kOdd) : rng_.Between(1, 16);
      Event("stabiliser strength " + std::to_string(strength),
            [=, this] { app_.StabiliserStrengthChange(strength); });
    }
  }

  // "選択" down, then a click on a gesture or beside it, a Shift click, a box dragged (Shift
  // adding to what is selected), Ctrl+A or Esc; mostly the button up again after.
  void Select() {
    if (!app_.gestures.selectMode) SelectButton(true);
    switch (rng_.Below(7)) {
      case 0:
      case 1:
        SelectClick(kNone);
        break;
      case 2:
        SelectClick(kShift);
        break;
      case 3:
      case 4: {
        const Modifiers m = rng_.Chance(30) ? kShift : kNone;
        Down(MouseButton::Left, m);
        Moves(rng_.Between(1, 4), m);
        Up(MouseButton::Left, m);
        break;
      }
      case 5:
        Event("select all", [this] { app_.SelectAllKeyPress(); });
        break;
      default:
        Event("select none", [this] { app_.SelectNoneKeyPress(); });
        break;
    }
    if (rng_.Chance(75)) SelectButton(false);
  }
  void SelectButton(bool down) {
    Event(std::string("select button ") + (down ? "down" : "up"),
          [=, this] { app_.SelectClick(down); });
  }
  // A click, mostly on a gesture: press and release on the same spot, the pointer now and then
  // trembling a screen pixel in between.
  void SelectClick(Modifiers m) {
    const Point p = rng_.Chance(75) ? OnAGesture() : NextPoint();
    Down(MouseButton::Left, m, p);
    if (rng_.Chance(20)) {
      const Point q{p.x + rng_.Between(-1, 1), p.y + rng_.Between(-1, 1)};
      Event("move " + Name(m) + " " + std::to_string(q.x) + "," + std::to_string(q.y),
            [=, this] { app_.gestures.DrawableMouseMove(m, q.x, q.y, kFullPressure); });
    }
    Up(MouseButton::Left, m, p);
  }
  // Something selected, as a user selects before an edit: a click on a gesture or everything.
  void SelectSomething() {
    if (!app_.gestures.selectMode) SelectButton(true);
    if (rng_.Chance(70)) {
      SelectClick(rng_.Chance(20) ? kShift : kNone);
    } else {
      Event("select all", [this] { app_.SelectAllKeyPress(); });
    }
    SelectButton(false);
  }

  // An edit of the selection through `body`. With nothing selected it must beep and change
  // nothing; with a selection it must not beep.
  void Edit(std::string what, const std::function<void()>& body) {
    const bool nothing = app_.gestures.selection.Empty();
    const std::size_t entries = app_.history.prims.size();
    const int beeps = dialogs_.beeps;
    std::optional<Layer> before;
    if (nothing) before = app_.layers.effect;
    Event(what, body);
    if (nothing) {
      if (dialogs_.beeps != beeps + 1) Fail(what + " with nothing selected did not beep");
      if (app_.history.prims.size() != entries) Fail(what + " with nothing selected recorded");
      if (!testing::LayersEqual(*before, app_.layers.effect)) {
        Fail(what + " with nothing selected changed the drawing");
      }
    } else if (dialogs_.beeps != beeps) {
      Fail(what + " beeped with gestures selected");
    }
  }
  // Delete: the selection erased.
  void Erase() {
    if (rng_.Chance(60)) SelectSomething();
    Edit("delete", [this] { app_.DeleteKeyPress(); });
  }
  // The pen changed, then "選択に適用" (now and then with Shift: there are no later frames).
  void Repen() {
    if (rng_.Chance(60)) SelectSomething();
    switch (rng_.Below(4)) {
      case 0:
        StoredPen();
        break;
      case 1:
        PreciseColour();
        break;
      case 2:
        Slider();
        break;
      default:
        GridClick();
        break;
    }
    if (rng_.Chance(15)) {
      Event("apply pen to the shot", [this] { app_.ApplyPenToShotClick(); });
    } else {
      Edit("apply pen", [this] { app_.ApplyPenClick(); });
    }
  }
  // "移動" down with gestures selected: only they move.
  void ShiftSelection() {
    if (app_.gestures.selection.Empty() || rng_.Chance(30)) SelectSomething();
    MoveDrag();
  }
  // Nothing selected, then an edit.
  void EditNothing() {
    Event("select none", [this] { app_.SelectNoneKeyPress(); });
    if (rng_.Chance(50)) {
      Edit("delete", [this] { app_.DeleteKeyPress(); });
    } else {
      Edit("apply pen", [this] { app_.ApplyPenClick(); });
    }
  }
  // An edit taken back with the undo key, and mostly brought back with the redo key: each gives
  // the drawing as it was before, and after, the edit.
  void EditUndone() {
    const Layer before = app_.layers.effect;
    const std::size_t entries = app_.history.prims.size();
    switch (rng_.Below(3)) {
      case 0:
        Erase();
        break;
      case 1:
        Repen();
        break;
      default:
        ShiftSelection();
        break;
    }
    if (app_.history.prims.size() <= entries) return;  // nothing was edited
    const Layer edited = app_.layers.effect;
    UndoKey();
    if (app_.history.prims.size() != entries) Fail("the undo key took back more than the edit");
    if (!testing::LayersEqual(before, app_.layers.effect)) Fail("an edit taken back left a change");
    if (rng_.Chance(30)) return;
    RedoKey();
    if (!testing::LayersEqual(edited, app_.layers.effect)) {
      Fail("an edit brought back differs from the edit");
    }
  }

  void UndoKey() { Event("undo", [this] { app_.UndoKeyPress(); }); }
  void RedoKey() { Event("redo", [this] { app_.RedoKeyPress(); }); }
  void PressureButton() {
    Event("pressure", [this] { app_.PressureClick(!app_.pens.controls.pressure); });
  }

  void GridClick() {
    const MouseButton b = rng_.Chance(60) ? MouseButton::Left : MouseButton::Right;
    const int cell = rng_.Below(16);
    Event("grid down " + Name(b) + " " + std::to_string(cell),
          [=, this] { app_.pens.SetColorGridMouseDown(b, cell); });
    if (rng_.Chance(30)) {
      const int to = rng_.Below(16);
      Event("grid move " + std::to_string(to), [=, this] { app_.pens.SetColorGridMouseMove(to); });
    }
    Event("grid up", [this] { app_.pens.SetColorGridMouseUp(); });
  }
  void GridKey() {
    static constexpr std::array<ColorGrid::Key, 9> kKeys = {
        ColorGrid::Key::Left, ColorGrid::Key::Right, ColorGrid::Key::Up,
        ColorGrid::Key::Down, ColorGrid::Key::Home,  ColorGrid::Key::End,
        ColorGrid::Key::Space, ColorGrid::Key::F,    ColorGrid::Key::B};
    const ColorGrid::Key key = rng_.Pick(kKeys);
    Event("grid key " + std::to_string(static_cast<int>(key)),
          [=, this] { app_.pens.SetColorGridKeyDown(key); });
  }
  void Slider() {
    const int which = rng_.Below(4);
    const int position = which == 3 ? rng_.Between(-5, 105) : rng_.Between(-10, 310);
    Event("slider " + std::to_string(which) + " " + std::to_string(position), [=, this] {
      switch (which) {
        case 0:
          return app_.pens.RedSlopeChange(position);
        case 1:
          return app_.pens.GreenSlopeChange(position);
        case 2:
          return app_.pens.BlueSlopeChange(position);
        default:
          return app_.pens.CoreSizeChange(position);
      }
    });
  }
  void PreciseColour() {
    std::optional<ColorValue> picked;
    if (rng_.Chance(80)) picked = static_cast<ColorValue>(rng_.Below(1 << 24));
    const bool core = rng_.Chance(70);
    Event(std::string(core ? "core" : "outer") + " colour " +
              (picked ? std::to_string(*picked) : "cancelled"),
          [=, this] {
            dialogs_.pickedColor = picked;
            if (core) {
              app_.pens.FGPrecidionClick();
            } else {
              app_.pens.BGPrecidionClick();
            }
          });
  }
  // A pen from the pen list, as a click on its entry applies it.
  void StoredPen() {
    PenState s;
    s.core = BgrTriple{static_cast<std::uint8_t>(rng_.Below(256)),
                       static_cast<std::uint8_t>(rng_.Below(256)),
                       static_cast<std::uint8_t>(rng_.Below(256))};
    s.outer = BgrTriple{static_cast<std::uint8_t>(rng_.Below(256)),
                        static_cast<std::uint8_t>(rng_.Below(256)),
                        static_cast<std::uint8_t>(rng_.Below(256))};
    s.thickness = rng_.Between(-2, 40);
    s.slopeRed = rng_.Between(0, 320);
    s.slopeGreen = rng_.Between(0, 300);
    s.slopeBlue = rng_.Between(0, 300);
    s.coreSize = rng_.Between(0, 110);
    Event("stored pen " + std::to_string(s.thickness), [=, this] { app_.pens.ApplyPenState(s); });
  }
  // Typed into the thickness field and not committed: the field has no change handler.
  void TypeThickness() {
    // 100000 is too large for a stamp: committing it, or a circle, fails and changes nothing.
    static constexpr std::array<const char*, 9> kOdd = {"abc", "-3", " 12", "07",    "$0C",
                                                        "",    "5 ", "0",   "100000"};
    const std::string text =
        rng_.Chance(75) ? std::to_string(rng_.Between(1, 40)) : std::string(rng_.Pick(kOdd));
    log_.push_back("type thickness '" + text + "'");
    app_.pens.controls.thickness = text;
  }
  void CommitThickness() {
    switch (rng_.Below(3)) {
      case 0:
        return Event("thickness Enter", [this] { app_.pens.ThicknessKeyPress(kEnterKey); });
      case 1:
        return Event("thickness left", [this] { app_.pens.ThicknessExit(); });
      default:
        return Event("thickness key", [this] { app_.pens.ThicknessKeyPress('7'); });
    }
  }
  // The step buttons, kept to stamps of modest size (halving 100000 a few times would reach a
  // stamp that can be had but takes long to render).
  void StepThickness() {
    const long long now = ParseIntOr0(app_.pens.controls.thickness);
    if (now > 60) return;
    switch (rng_.Below(4)) {
      case 0:
        if (now < 40) return Event("X2", [this] { app_.pens.Mul2Click(); });
        [[fallthrough]];
      case 1:
        return Event("/2", [this] { app_.pens.Div2Click(); });
      case 2:
        if (now < 60) return Event("+1", [this] { app_.pens.Inc1Click(); });
        [[fallthrough]];
      default:
        return Event("-1", [this] { app_.pens.dec1Click(); });
    }
  }
  // The undo window, opened by its button (enabled while the history holds an entry).
  void UndoWindow() {
    if (!app_.UndoEnabled()) return;
    const int keep = rng_.Below(1000);
    const bool ok = rng_.Chance(80);
    Event("undo window " + std::to_string(keep) + (ok ? " OK" : " cancel"), [=, this] {
      dialogs_.undoWindow = [=, this] {
        const TrackBar& bar = app_.undo.primBar;
        app_.undo.PrimBarChange(bar.minimum + keep % (bar.maximum - bar.minimum + 1));
        return ok;
      };
      app_.UndoClick();
    });
  }
  void Clear() {
    if (!app_.ClearEnabled()) return;
    const bool ok = rng_.Chance(70);
    Event(std::string("clear ") + (ok ? "OK" : "cancel"), [=, this] {
      dialogs_.confirmAnswers.push_back(ok);
      app_.ClearClick();
    });
  }
  void ZoomText() {
    static constexpr std::array<const char*, 7> kZooms = {"0.5", "1", "1.5", "2",
                                                          "3",   "0.75", "x"};
    const std::string text = rng_.Pick(kZooms);
    const bool enter = rng_.Chance(50);
    Event("zoom '" + text + "'" + (enter ? " Enter" : " left"), [=, this] {
      app_.view.zoomRateText = text;
      if (enter) {
        app_.view.ZoomRateKeyPress(kEnterKey);
      } else {
        app_.view.ZoomRateExit();
      }
    });
  }
  void Zoom() {
    if (rng_.Chance(60)) return ZoomText();
    if (app_.view.zoomRatio <= 2 && rng_.Chance(50)) {
      return Event("zoom X2", [this] { app_.view.ZoomMul2Click(); });
    }
    if (app_.view.zoomRatio >= 0.5L) return Event("zoom /2", [this] { app_.view.ZoomDiv2Click(); });
  }

  Rng rng_;
  testing::FakeScreen screen_;
  testing::FakeDialogs dialogs_;
  testing::MemoryPictures pictures_;
  App app_;
  Journal journal_;
  JournalFrame frame_;
  // The last pointer position, in picture pixels.
  Point at_{kWidth / 2, kHeight / 2};
  std::optional<Point> centre_;
  std::vector<std::string> log_;
  std::string fault_;
  long steadied_ = 0;
};

// The effect layer a history in stored form draws when replayed by a program that has drawn
// nothing yet.
Layer ReplayedFromNothing(const StoredStrokes& stored) {
  PrimList prims;
  PenStateList pens;
  RestoreHistory(stored, prims, pens);
  Pen pen;
  DrawContext ctx{pen};
  Layer effect(kWidth, kHeight);
  ReplayHistory(prims, effect, ctx);
  return effect;
}

::testing::AssertionResult ReplaysAsDrawn(const Session& s) {
  const Layer& drawn = s.app().layers.effect;
  StoredStrokes stored;
  stored.info.width = kWidth;
  stored.info.height = kHeight;
  stored.info.inputName = kInput;
  stored.info.inputChecksum = 0x0123456789abcdefull;
  StoreHistory(s.app().history.prims, stored);
  const StoredStrokes fromFile = ParseStrokeFile(FormatStrokeFile(stored));
  if (auto r = testing::LayersEqual(drawn, ReplayedFromNothing(fromFile)); !r) {
    return r << " (stroke file)";
  }
  const JournalContents fromJournal = ParseJournal(testing::ReadBytes(s.journal().Path()));
  if (auto r = testing::LayersEqual(drawn, ReplayedFromNothing(fromJournal.strokes)); !r) {
    return r << " (journal)";
  }
  return ::testing::AssertionSuccess();
}

TEST(ReplayProperty, WhatWasDrawnIsWhatIsReplayed) {
  const std::uint64_t first = EnvNumber("SHINESTROKE_REPLAY_FIRST_SEED", 1);
  const std::uint64_t count = EnvNumber("SHINESTROKE_REPLAY_SEQUENCES", kDefaultSequences);
  // The journal is synced at the end of every gesture, thousands of times.
  testing::TempDir dir(testing::MemoryBackedFolder());
  // What the sequences drew, so that a generator that stopped drawing something is noticed:
  // entries by kind (pkLine to pkRepen), then stylus lines.
  constexpr std::array<const char*, 8> kKinds = {"lines",  "circles", "closed curves",
                                                 "moves",  "erases",  "shifts",
                                                 "re-pens", "stylus lines"};
  std::array<long, kKinds.size()> kinds{};
  long lit = 0;
  long steadied = 0;
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    Session s(seed, dir);
    ASSERT_EQ(s.app().layers.effect.Width(), kWidth) << "the picture was not loaded";
    const int actions = 1 + static_cast<int>(seed % 40);
    s.Draw(actions);
    ::testing::AssertionResult replayed = ReplaysAsDrawn(s);
    if (replayed && !s.Fault().empty()) replayed = ::testing::AssertionFailure() << s.Fault();
    if (replayed) {
      for (const auto& e : s.app().history.prims) {
        if (!e) continue;
        ++kinds[e->Kind == pkLine && e->HasPressure() ? kKinds.size() - 1 : e->Kind];
      }
      lit += testing::LitPixels(s.app().layers.effect) > 0 ? 1 : 0;
      steadied += s.Steadied() > 0 ? 1 : 0;
    }
    if (replayed && seed % kRoundTripEvery == 0) {
      replayed = s.UndoAllRedoAll();
      // The journal, cut back to nothing and grown again, still replays as drawn.
      if (replayed) replayed = ReplaysAsDrawn(s);
    }
    if (!replayed) {
      std::ostringstream log;
      for (const std::string& line : s.Log()) log << "  " << line << "\n";
      ADD_FAILURE() << "seed " << seed << ", " << actions << " actions: " << replayed.message()
                    << "\nDraw it again with SHINESTROKE_REPLAY_FIRST_SEED=" << seed
                    << " SHINESTROKE_REPLAY_SEQUENCES=1. The events:\n"
                    << log.str();
      return;
    }
  }
  if (count < kDefaultSequences) return;
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    EXPECT_GE(kinds[kind], static_cast<long>(count) / 10) << kKinds[kind];
  }
  EXPECT_GE(lit, static_cast<long>(count) / 2) << "sequences that drew anything";
  EXPECT_GE(steadied, static_cast<long>(count) / 10) << "sequences that drew steadied strokes";
}

// A closed curve begun where a stroke left standing by an edit ends takes that stroke into its
// outline, live as in the replay: the fill walks back over the history as the replay draws it,
// edits and erased gestures gone and shifted ones moved.
TEST(ReplayProperty, ACurveBegunWhereAnEditedHistoryEndsFillsAsReplayed) {
  enum class EditKind { kEraseAnother, kShiftTheLine, kRepenTheLine };
  struct Case {
    const char* name;
    EditKind edit;
    bool closedByRightPress;
  };
  static constexpr std::array<Case, 4> kCases = {{
      {"another gesture erased", EditKind::kEraseAnother, false},
      {"the line shifted to the curve's start", EditKind::kShiftTheLine, false},
      {"the line re-penned", EditKind::kRepenTheLine, false},
      {"another gesture erased, closed by a right press", EditKind::kEraseAnother, true},
  }};
  testing::TempDir dir(testing::MemoryBackedFolder());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::FakeScreen screen;
    testing::FakeDialogs dialogs;
    testing::MemoryPictures pictures;
    App app(Services{screen, dialogs, pictures}, dir.File("shinestroke"));
    Layer input(kWidth, kHeight);
    FillLayer(input, BgrTriple{10, 20, 30});
    pictures.files[kInput] = std::move(input);
    app.frames.inputFilen.text = kInput;
    app.CreateWindows();
    app.FormShow();
    app.Handle([&] { app.frames.InputFilenExit(); });
    const auto drag = [&](Modifiers m, std::initializer_list<Point> points) {
      testing::Drag(app, MouseButton::Left, m, points, true);
    };
    drag(kNone, {{80, 60}, {85, 66}});
    drag(kShift, {{10, 10}, {40, 12}});  // the line, to (40, 12)
    const std::vector<std::size_t> gestures = ShownGestures(app.history.prims);
    ASSERT_EQ(gestures.size(), 2u);
    Point start{40, 12};
    app.Handle([&] {
      switch (c.edit) {
        case EditKind::kEraseAnother:
          app.gestures.selection.Choose({gestures[0]});
          return app.DeleteKeyPress();
        case EditKind::kShiftTheLine:
          app.gestures.selection.Choose({gestures[1]});
          app.MoveClick(true);
          return;
        case EditKind::kRepenTheLine:
          app.gestures.selection.Choose({gestures[1]});
          app.pens.Mul2Click();
          return app.ApplyPenClick();
      }
    });
    if (c.edit == EditKind::kShiftTheLine) {
      drag(kNone, {{0, 0}, {5, 7}});
      app.Handle([&] { app.MoveClick(false); });
      start = Point{40 + 5, 12 + 7};
    }
    ASSERT_TRUE(HasGestureEdits(app.history.prims));
    if (c.closedByRightPress) {
      Gestures& g = app.gestures;
      app.Handle([&] { g.DrawableMouseDown(MouseButton::Left, kNone, start.x, start.y); });
      app.Handle([&] { g.DrawableMouseMove(kNone, 50, 40); });
      app.Handle([&] { g.DrawableMouseMove(kNone, 20, 50); });
      app.Handle([&] { g.DrawableMouseDown(MouseButton::Right, kNone, 15, 45); });
      app.Handle([&] { g.DrawableMouseUp(MouseButton::Right, kNone, 15, 45); });
      app.Handle([&] { g.DrawableMouseUp(MouseButton::Left, kNone, 15, 45); });
    } else {
      drag(kAlt, {start, {50, 40}, {20, 50}});
    }
    ASSERT_EQ(app.history.prims.back()->Kind, pkClosed);
    EXPECT_EQ(dialogs.beeps, 0);
    StoredStrokes stored;
    stored.info.width = kWidth;
    stored.info.height = kHeight;
    StoreHistory(app.history.prims, stored);
    EXPECT_TRUE(testing::LayersEqual(app.layers.effect, ReplayedFromNothing(stored)));
  }
}

}  // namespace
}  // namespace shinestroke
