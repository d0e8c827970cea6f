// Editing gestures after the fact: every edit must leave exactly what drawing the edited gestures
// from nothing, in their first order, leaves; and so must undo and redo, the stroke file read
// back, the frame reopened and `shinestroke render`.
#include "history/edits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "render/render.h"
#include "strokefile/history_strokes.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;

PenState MakePen(std::uint8_t r, std::uint8_t g, std::uint8_t b, int thickness, int slope) {
  PenState p;
  p.core = {b, g, r};
  p.outer = {static_cast<std::uint8_t>(b / 3), static_cast<std::uint8_t>(g / 2),
             static_cast<std::uint8_t>(r / 4)};
  p.thickness = thickness;
  p.slopeRed = slope;
  p.slopeGreen = slope + 20;
  p.slopeBlue = slope + 40;
  p.coreSize = 20;
  return p;
}

const PenState kPenA = MakePen(250, 120, 40, 7, 30);
const PenState kPenB = MakePen(60, 200, 250, 11, 60);
const PenState kPenC = MakePen(200, 60, 220, 5, 90);
const PenState kPenD = MakePen(255, 255, 120, 9, 10);

enum class Kind { kLine, kCircle, kClosed, kFreehand, kPressure };
enum class Edit { kErase, kShift, kRepen };

constexpr int kDx = 7, kDy = -5;

// One program with an input picture open, drawing through its own handlers, its files in a
// folder of its own.
class Painter {
 public:
  explicit Painter(const std::string& folder)
      : folder_(folder), app_(Services{screen_, dialogs_, pictures_}, folder + "/shinestroke") {
    app_.CreateWindows();
    app_.FormShow();
    Layer input(80, 60);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) {
        input.SetPixel(
            x, y,
            BgrTriple{static_cast<std::uint8_t>(2 * x), static_cast<std::uint8_t>(3 * y), 30});
      }
    }
    pictures_.Save(In(), input);
    app_.frames.OutputFilenChange(Out());
    app_.frames.InputFilenChange(In());
    app_.Handle([&] { app_.frames.InputFilenExit(); });
    app_.PressureClick(true);
  }

  App& app() { return app_; }
  testing::FakeDialogs& dialogs() { return dialogs_; }
  std::string In() const { return folder_ + "/in001.bmp"; }
  std::string Out() const { return folder_ + "/out001.bmp"; }

  void Pen(const PenState& pen) {
    app_.Handle([&] { app_.pens.ApplyPenState(pen); });
  }
  void Drag(MouseButton button, Modifiers mods, std::initializer_list<Point> points) {
    testing::Drag(app_, button, mods, points, true);
  }
  // A freehand stroke drawn with a stylus.
  void Pressed(std::initializer_list<std::pair<Point, Pressure>> points) {
    const auto first = *points.begin();
    app_.Handle([&] {
      app_.gestures.DrawableMouseDown(MouseButton::Left, {}, first.first.x, first.first.y,
                                      first.second);
    });
    for (const auto& [p, pressure] : points) {
      app_.Handle([&] { app_.gestures.DrawableMouseMove({}, p.x, p.y, pressure); });
    }
    const Point last = (points.end() - 1)->first;
    app_.Handle([&] { app_.gestures.DrawableMouseUp(MouseButton::Left, {}, last.x, last.y); });
  }

  // The gesture under test, with pen `pen`, moved by (dx, dy).
  void DrawShape(Kind kind, const PenState& pen, int dx = 0, int dy = 0) {
    Pen(pen);
    const auto at = [&](int x, int y) { return Point{x + dx, y + dy}; };
    switch (kind) {
      case Kind::kLine:
        Drag(MouseButton::Left, {.shift = true}, {at(30, 10), at(42, 25), at(50, 40)});
        break;
      case Kind::kCircle:
        Drag(MouseButton::Right, {}, {at(40, 30), at(44, 33)});
        break;
      case Kind::kClosed:
        Drag(MouseButton::Left, {.alt = true}, {at(30, 30), at(50, 28), at(52, 44), at(34, 46)});
        break;
      case Kind::kFreehand:
        Drag(MouseButton::Left, {}, {at(30, 40), at(40, 35), at(52, 42), at(60, 30)});
        break;
      case Kind::kPressure:
        Pressed({{at(28, 20), 9000}, {at(40, 26), 40000}, {at(55, 22), 65535}, {at(62, 35), 2000}});
        break;
    }
  }
  // Three gestures: a freehand stroke, the one under test, a straight line; with `without`, the
  // middle one left out, or drawn as `middlePen` moved by (dx, dy).
  void DrawScene(Kind kind, bool without = false, const PenState& middlePen = kPenB, int dx = 0,
                 int dy = 0) {
    Pen(kPenA);
    Drag(MouseButton::Left, {}, {{5, 5}, {15, 8}, {25, 12}, {20, 22}});
    if (!without) DrawShape(kind, middlePen, dx, dy);
    Pen(kPenC);
    Drag(MouseButton::Left, {.shift = true}, {{10, 50}, {70, 18}});
  }

  const Layer& Effect() const { return app_.layers.effect; }

 private:
  std::string folder_;
  testing::FakeScreen screen_;
  testing::FakeDialogs dialogs_;
  testing::BmpFiles pictures_;
  App app_;
};

const char* Name(Kind k) {
  switch (k) {
    case Kind::kLine:
      return "line";
    case Kind::kCircle:
      return "circle";
    case Kind::kClosed:
      return "closed curve";
    case Kind::kFreehand:
      return "freehand";
    default:
      return "pressure";
  }
}
const char* Name(Edit e) {
  return e == Edit::kErase ? "erase" : e == Edit::kShift ? "shift" : "repen";
}

// Every edit of every kind of gesture, byte for byte against the edited scene drawn from nothing:
// live, after undo and redo, from the stroke file read back, reopened, and rendered.
TEST(GestureEdits, LeaveWhatDrawingTheEditedGesturesLeaves) {
  testing::TempDir dir;
  for (const Kind kind :
       {Kind::kLine, Kind::kCircle, Kind::kClosed, Kind::kFreehand, Kind::kPressure}) {
    for (const Edit edit : {Edit::kErase, Edit::kShift, Edit::kRepen}) {
      SCOPED_TRACE(std::string(Name(edit)) + " " + Name(kind));
      const std::string case_ = std::string(Name(edit)) + "-" + Name(kind);
      std::filesystem::create_directories(dir.File(case_ + "/edited"));
      std::filesystem::create_directories(dir.File(case_ + "/expected"));
      Painter edited(dir.File(case_ + "/edited"));
      Painter expected(dir.File(case_ + "/expected"));
      edited.DrawScene(kind);
      const Layer before = edited.Effect();
      switch (edit) {
        case Edit::kErase:
          expected.DrawScene(kind, true);
          break;
        case Edit::kShift:
          expected.DrawScene(kind, false, kPenB, kDx, kDy);
          break;
        case Edit::kRepen:
          expected.DrawScene(kind, false, kPenD);
          break;
      }
      // The pen in hand after the edit: the one the drawing was left with, or the new one.
      App& app = edited.app();
      const std::vector<std::size_t> gestures = ShownGestures(app.history.prims);
      ASSERT_EQ(gestures.size(), 3u);
      app.Handle([&] { app.gestures.selection.Choose({gestures[1]}); });
      switch (edit) {
        case Edit::kErase:
          app.Handle([&] { app.DeleteKeyPress(); });
          break;
        case Edit::kShift:
          app.Handle([&] { app.MoveClick(true); });
          // Dragged anywhere: only the selection moves.
          edited.Drag(MouseButton::Left, {}, {{1, 58}, {1 + kDx, 58 + kDy}});
          break;
        case Edit::kRepen:
          edited.Pen(kPenD);
          app.Handle([&] { app.ApplyPenClick(); });
          EXPECT_EQ(app.pen.Current(), kPenD) << "the pen in hand stays";
          break;
      }
      EXPECT_EQ(edited.dialogs().beeps, 0);
      EXPECT_TRUE(LayersEqual(expected.Effect(), edited.Effect())) << "live";

      app.Handle([&] { app.UndoKeyPress(); });
      EXPECT_TRUE(LayersEqual(before, edited.Effect())) << "undone";
      app.Handle([&] { app.RedoKeyPress(); });
      EXPECT_TRUE(LayersEqual(expected.Effect(), edited.Effect())) << "redone";

      // The stroke file, read back and replayed on a black layer.
      StoredStrokes stored;
      StoreHistory(app.history.prims, stored);
      const std::string text = FormatStrokeFile(stored);
      EXPECT_EQ(text.rfind("shinestroke-strokes 3\n", 0), 0u);
      PrimList prims;
      PenStateList pens;
      RestoreHistory(ParseStrokeFile(text), prims, pens);
      Pen drawing;
      DrawContext ctx(drawing);
      Layer replayed(80, 60);
      ReplayHistory(prims, replayed, ctx);
      EXPECT_TRUE(LayersEqual(expected.Effect(), replayed)) << "stroke file";

      // Saved, reopened: the frame comes back with its strokes; render rebuilds the picture.
      const Layer drawn = expected.Effect();
      app.Handle([&] { app.frames.SaveOutput(edited.Out()); });
      expected.app().Handle([&] { expected.app().frames.SaveOutput(expected.Out()); });
      const std::string saved = testing::ReadBytes(edited.Out());
      EXPECT_EQ(saved, testing::ReadBytes(expected.Out())) << "saved picture";
      app.Handle([&] { app.frames.InputFilenExit(); });
      EXPECT_FALSE(app.history.prims.empty()) << "reopened with its strokes";
      EXPECT_TRUE(LayersEqual(drawn, edited.Effect())) << "reopened";
      std::filesystem::remove(edited.Out());
      testing::BmpFiles files;
      std::ostringstream out, err;
      EXPECT_EQ(RunRender({edited.Out()}, files, out, err, false), 0) << err.str();
      EXPECT_EQ(testing::ReadBytes(edited.Out()), saved) << "rendered";
    }
  }
}

// The reveal set in its two fields, for every kind of gesture: the selection draws the part of
// its path the fields give, exactly what its cut path drawn as plain entries draws; one step for
// Ctrl+Z; through the stroke file, the frame reopened and render. Typed values out of range, with
// three decimals, or a start past the end are refused and the fields keep what they had.
TEST(GestureEdits, RevealThroughItsFields) {
  testing::TempDir dir;
  for (const Kind kind :
       {Kind::kLine, Kind::kCircle, Kind::kClosed, Kind::kFreehand, Kind::kPressure}) {
    SCOPED_TRACE(Name(kind));
    std::filesystem::create_directories(dir.File(Name(kind)));
    Painter p(dir.File(Name(kind)));
    App& app = p.app();
    p.DrawScene(kind);
    const Layer whole = p.Effect();
    app.Handle([&] { app.SelectClick(true); });
    const std::vector<std::size_t> gestures = ShownGestures(app.history.prims);
    app.Handle([&] { app.gestures.selection.Choose({gestures[1]}); });
    EXPECT_EQ(app.reveal.start, "0.00");
    EXPECT_EQ(app.reveal.end, "100.00");
    const std::string start = kind == Kind::kCircle ? "0" : "12.5";
    app.Handle([&] { app.RevealStartChange(start); });
    app.Handle([&] { app.RevealEndChange("62.25"); });
    app.Handle([&] { app.RevealKeyPress(kEnterKey); });
    EXPECT_EQ(p.dialogs().beeps, 0);
    EXPECT_TRUE(p.dialogs().messages.empty()) << p.dialogs().messages.front();
    EXPECT_EQ(app.reveal.end, "62.25");
    EXPECT_EQ(RevealOf(app.history.prims, gestures[1]),
              (Reveal{kind == Kind::kCircle ? 0 : 1250, 6225}));
    // What shows is what the resolved entries draw fresh, and not the whole gesture.
    Pen drawing;
    DrawContext ctx(drawing);
    Layer fresh(80, 60);
    ReplayHistory(ResolveEdits(app.history.prims), fresh, ctx);
    EXPECT_TRUE(LayersEqual(fresh, p.Effect())) << "live";
    EXPECT_FALSE(LayersEqual(whole, p.Effect()));
    const Layer revealed = p.Effect();
    app.Handle([&] { app.UndoKeyPress(); });
    EXPECT_TRUE(LayersEqual(whole, p.Effect())) << "undone";
    app.Handle([&] { app.RedoKeyPress(); });
    EXPECT_TRUE(LayersEqual(revealed, p.Effect())) << "redone";

    // Refused where typed: the fields go back, nothing is recorded.
    const std::size_t entries = app.history.prims.size();
    for (const auto& [s, e] :
         {std::pair{"-1", "50"}, std::pair{"10", "100.01"}, std::pair{"10.125", "50"},
          std::pair{"60", "50"}, std::pair{"x", "50"}}) {
      app.Handle([&] { app.RevealStartChange(s); });
      app.Handle([&] { app.RevealEndChange(e); });
      app.Handle([&] { app.RevealExit(); });
      EXPECT_EQ(app.reveal.start, kind == Kind::kCircle ? "0.00" : "12.50") << s << " " << e;
      EXPECT_EQ(app.reveal.end, "62.25");
    }
    EXPECT_EQ(p.dialogs().messages.size(), 5u);
    EXPECT_EQ(app.history.prims.size(), entries);

    // Saved, reopened, rendered: the same picture.
    app.Handle([&] { app.frames.SaveOutput(p.Out()); });
    const std::string saved = testing::ReadBytes(p.Out());
    EXPECT_EQ(testing::ReadBytes(p.Out() + ".strokes").rfind("shinestroke-strokes 4\n", 0), 0u);
    app.Handle([&] { app.frames.InputFilenExit(); });
    EXPECT_TRUE(LayersEqual(revealed, p.Effect())) << "reopened";
    std::filesystem::remove(p.Out());
    testing::BmpFiles files;
    std::ostringstream out, err;
    EXPECT_EQ(RunRender({p.Out()}, files, out, err, false), 0) << err.str();
    EXPECT_EQ(testing::ReadBytes(p.Out()), saved) << "rendered";
  }
  // With nothing selected the fields set nothing: a beep.
  Painter p(dir.path().string());
  p.DrawScene(Kind::kLine);
  p.app().Handle([&] { p.app().RevealEndChange("50"); });
  p.app().Handle([&] { p.app().RevealExit(); });
  EXPECT_EQ(p.dialogs().beeps, 1);
  EXPECT_EQ(p.app().reveal.end, "100.00");
}

// An undo keeps the selected gestures that remain; a frame step, and a save, select nothing.
// With nothing selected an edit beeps and records nothing.
TEST(GestureEdits, SelectionFollowsUndoAndFrames) {
  testing::TempDir dir;
  Painter p(dir.path().string());
  App& app = p.app();
  p.DrawScene(Kind::kCircle);
  const std::vector<std::size_t> all = ShownGestures(app.history.prims);
  app.Handle([&] { app.SelectAllKeyPress(); });
  EXPECT_EQ(app.gestures.selection.Gestures(), all);
  app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_EQ(app.gestures.selection.Gestures(), (std::vector<std::size_t>{all[0], all[1]}));
  app.Handle([&] { app.RedoKeyPress(); });
  EXPECT_EQ(app.gestures.selection.Gestures().size(), 2u) << "what came back was not selected";
  app.Handle([&] { app.SelectNoneKeyPress(); });
  const std::size_t entries = app.history.prims.size();
  app.Handle([&] { app.DeleteKeyPress(); });
  app.Handle([&] { app.ApplyPenClick(); });
  EXPECT_EQ(p.dialogs().beeps, 2);
  EXPECT_EQ(app.history.prims.size(), entries);
  // Selected on this frame, then the frame saved and opened again: another history.
  app.Handle([&] { app.SelectAllKeyPress(); });
  app.Handle([&] { app.frames.SaveOutput(p.Out()); });
  app.Handle([&] { app.frames.InputFilenExit(); });
  ASSERT_FALSE(app.history.prims.empty());
  EXPECT_TRUE(app.gestures.selection.Empty());
}

}  // namespace
}  // namespace shinestroke
