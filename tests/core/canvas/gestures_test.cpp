#include "canvas/gestures.h"

#include <gtest/gtest.h>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "raster/compose.h"
#include "strokefile/history_strokes.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::Entries;
using testing::Entry;

// One pointer event: the handler it goes to, and its data.
struct Event {
  void (*send)(Gestures&, const struct Event&);
  MouseButton button;
  Modifiers mods;
  int x, y;
};

constexpr MouseButton L = MouseButton::Left;
constexpr MouseButton R = MouseButton::Right;
constexpr MouseButton M = MouseButton::Middle;
constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kAlt{false, true, false};
constexpr Modifiers kCtrl{false, false, true};
constexpr Modifiers kAltShift{true, true, false};

Event Down(MouseButton b, Modifiers m, int x, int y) {
  return {[](Gestures& g, const Event& e) { g.DrawableMouseDown(e.button, e.mods, e.x, e.y); }, b,
          m, x, y};
}
Event Move(Modifiers m, int x, int y) {
  return {[](Gestures& g, const Event& e) { g.DrawableMouseMove(e.mods, e.x, e.y); }, L, m, x, y};
}
Event Up(MouseButton b, Modifiers m, int x, int y) {
  return {[](Gestures& g, const Event& e) { g.DrawableMouseUp(e.button, e.mods, e.x, e.y); }, b, m,
          x, y};
}

Entry Line(int x0, int y0, int x1, int y1) { return {pkLine, x0, y0, x1, y1}; }
Entry Circle(int x, int y, int r) { return {pkCircle, x, y, r, r}; }
Entry Closed(int x0, int y0, int x1, int y1) { return {pkClosed, x0, y0, x1, y1}; }

constexpr std::optional<Point> kNowhere;

class GesturesTest : public testing::AppTest<> {
 protected:
  GesturesTest() { Start(); }
  void Run(const std::vector<Event>& events) { RunOn(app, events); }
  static void RunOn(App& target, const std::vector<Event>& events) {
    for (const Event& e : events) e.send(target.gestures, e);
  }
  // Filled columns of a row of the effect layer, as first and last, or {-1, -1}.
  std::pair<int, int> FilledSpan(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < app.layers.effect.Width(); ++x) {
      if (app.layers.effect.Pixel(x, y) == kBlack) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
};

TEST_F(GesturesTest, Scenarios) {
  struct Scenario {
    const char* name;
    std::vector<Event> events;
    std::vector<Entry> entries;
    std::optional<Point> anchor;
    std::optional<Point> rubber;
  };
  const std::vector<Entry> triangle = {Line(10, 10, 20, 10), Line(20, 10, 15, 20),
                                       Closed(15, 20, 15, 20)};
  const Scenario scenarios[] = {
      {"freehand",
       {Down(L, kNone, 10, 10), Move(kNone, 12, 10), Move(kNone, 15, 11), Up(L, kNone, 15, 11)},
       {Line(10, 10, 12, 10), Line(12, 10, 15, 11)},
       kNowhere,
       kNowhere},
      {"a click draws nothing", {Down(L, kNone, 10, 10), Up(L, kNone, 10, 10)}, {}, kNowhere, kNowhere},
      {"straight line, then a plain click draws nothing",
       {Down(L, kShift, 10, 10), Move(kShift, 30, 10), Move(kShift, 40, 20), Up(L, kShift, 40, 20),
        Down(L, kNone, 50, 50), Up(L, kNone, 50, 50)},
       {Line(10, 10, 40, 20)},
       kNowhere,
       kNowhere},
      {"letting go of Shift switches to freehand from the press point",
       {Down(L, kShift, 10, 10), Move(kShift, 30, 10), Move(kNone, 35, 12), Up(L, kNone, 35, 12)},
       {Line(10, 10, 35, 12), Line(35, 12, 35, 12)},
       kNowhere,
       kNowhere},
      {"circle",
       {Down(R, kNone, 50, 50), Move(kNone, 53, 54), Up(R, kNone, 53, 54)},
       {Circle(50, 50, 5)},
       kNowhere,
       kNowhere},
      {"right press and release at one point",
       {Down(R, kNone, 50, 50), Up(R, kNone, 50, 50)},
       {},
       kNowhere,
       kNowhere},
      {"Alt drag closes and fills",
       {Down(L, kAlt, 10, 10), Move(kAlt, 20, 10), Move(kAlt, 15, 20), Up(L, kAlt, 15, 20)},
       triangle,
       kNowhere,
       kNowhere},
      {"Alt at the release is enough",
       {Down(L, kNone, 10, 10), Move(kNone, 20, 10), Move(kNone, 15, 20), Up(L, kAlt, 15, 20)},
       triangle,
       kNowhere,
       kNowhere},
      {"Ctrl counts as Alt",
       {Down(L, kCtrl, 10, 10), Move(kCtrl, 20, 10), Move(kCtrl, 15, 20), Up(L, kCtrl, 15, 20)},
       triangle,
       kNowhere,
       kNowhere},
      {"a right press during a left drag closes; the releases change nothing",
       {Down(L, kNone, 10, 10), Move(kNone, 20, 10), Move(kNone, 15, 20), Down(R, kNone, 15, 20),
        Up(R, kNone, 15, 20), Up(L, kNone, 15, 20)},
       triangle,
       kNowhere,
       kNowhere},
      {"Alt + Shift clicks build a polyline",
       {Down(L, kAltShift, 10, 10), Up(L, kAltShift, 10, 10), Down(L, kAltShift, 30, 10),
        Up(L, kAltShift, 30, 10), Down(L, kAltShift, 20, 30), Up(L, kAltShift, 20, 30)},
       {Line(10, 10, 30, 10), Line(30, 10, 20, 30)},
       Point{20, 30},
       kNowhere},
      {"an Alt release without Shift closes the polyline",
       {Down(L, kAltShift, 10, 10), Up(L, kAltShift, 10, 10), Down(L, kAltShift, 30, 10),
        Up(L, kAltShift, 30, 10), Down(L, kAltShift, 20, 30), Up(L, kAlt, 20, 30)},
       {Line(10, 10, 30, 10), Line(30, 10, 20, 30), Closed(20, 30, 20, 30)},
       kNowhere,
       kNowhere},
      // A polyline point kept by an Alt release after a press without Alt: moves leave it, a
      // release from a press elsewhere without Alt drops it.
      {"a held polyline point ignores moves; a release without Alt drops it",
       {Down(L, kShift, 10, 10), Up(L, kAltShift, 10, 10), Move(kNone, 50, 50),
        Up(L, kNone, 60, 60)},
       {},
       kNowhere,
       kNowhere},
      // Alt at the last press still counts at a later release from elsewhere: it closes.
      {"a held polyline point after an Alt press closes at a later release",
       {Down(L, kAltShift, 10, 10), Up(L, kAltShift, 10, 10), Up(L, kNone, 60, 60)},
       {Closed(10, 10, 60, 60)},
       kNowhere,
       kNowhere},
      {"no anchor: moves and releases change nothing",
       {Move(kNone, 10, 10), Up(L, kNone, 10, 10), Move(kShift, 30, 30)},
       {},
       kNowhere,
       kNowhere},
      {"a middle press starts nothing; its release ends it as a left gesture",
       {Down(M, kNone, 10, 10), Move(kNone, 40, 40), Up(M, kNone, 40, 40)},
       {},
       kNowhere,
       kNowhere},
      // A zero-radius release keeps the outline's point, so the next left release commits a
      // segment from its press point.
      {"a zero-radius circle keeps the rubber point",
       {Down(R, kNone, 50, 50), Move(kNone, 53, 54), Move(kNone, 50, 50), Up(R, kNone, 50, 50),
        Down(L, kNone, 70, 70), Up(L, kNone, 80, 75)},
       {Line(70, 70, 80, 75)},
       kNowhere,
       kNowhere},
      {"a right press during a left drag leaves the rubber point",
       {Down(L, kShift, 10, 10), Move(kShift, 30, 10), Down(R, kShift, 30, 10)},
       {Closed(10, 10, 30, 10)},
       kNowhere,
       Point{30, 10}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    App fresh(Services{screen, dialogs, pictures}, Exe());
    fresh.CreateWindows();
    fresh.FormShow();
    RunOn(fresh, s.events);
    EXPECT_EQ(Entries(fresh.history), s.entries);
    EXPECT_EQ(fresh.gestures.anchorPoint, s.anchor);
    EXPECT_EQ(fresh.gestures.rubberPoint, s.rubber);
    EXPECT_EQ(fresh.gestures.gestureMode, Gestures::kIdle);
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

// The closed curve is filled with the core colour as the fill rules give (strokes of a zero
// pen add nothing, so only the fill shows).
TEST_F(GesturesTest, AltDragFillsTheCurve) {
  app.pens.controls.thickness = "0";
  app.pens.ThicknessKeyPress(kEnterKey);
  Run({Down(L, kAlt, 10, 10), Move(kAlt, 20, 10), Move(kAlt, 15, 20), Up(L, kAlt, 15, 20)});
  const std::pair<int, std::pair<int, int>> rows[] = {
      {10, {-1, -1}}, {11, {10, 20}}, {12, {11, 19}}, {13, {11, 19}},
      {14, {12, 18}}, {20, {15, 15}}, {21, {-1, -1}}};
  for (auto [y, span] : rows) EXPECT_EQ(FilledSpan(y), span) << y;
}

TEST_F(GesturesTest, PositionsMapThroughTheZoomRoundingHalfToEven) {
  app.view.zoomRateText = "2";
  app.view.ZoomRateExit();
  // 3 / 2 = 1.5 and 5 / 2 = 2.5 both round to 2; 7 / 2 = 3.5 to 4.
  Run({Down(L, kNone, 3, 5), Move(kNone, 5, 3), Move(kNone, 7, 7), Up(L, kNone, 7, 7)});
  EXPECT_EQ(Entries(app.history), (std::vector<Entry>{Line(2, 2, 2, 2), Line(2, 2, 4, 4)}));
}

TEST_F(GesturesTest, RubberBandsAreDrawnAtTheZoomAndErasedByTheirBox) {
  app.view.zoomRateText = "2";
  app.view.ZoomRateExit();
  Run({Down(L, kShift, 20, 20), Move(kShift, 61, 20)});  // image (10, 10) to (30, 10)
  ASSERT_EQ(screen.lines.size(), 1u);
  EXPECT_EQ(screen.lines[0], std::make_pair(Point{20, 20}, Point{60, 20}));
  Run({Move(kShift, 80, 40)});  // erase the box (10, 10)-(30, 10), then draw to (40, 20)
  EXPECT_EQ(screen.calls.end()[-2], "paint");
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{20, 20, 62, 22}));
  EXPECT_EQ(screen.lines[1], std::make_pair(Point{20, 20}, Point{80, 40}));
  EXPECT_TRUE(app.history.prims.empty());  // nothing drawn or recorded until the release
  EXPECT_EQ(testing::LitPixels(app.layers.effect), 0);
  Run({Up(L, kShift, 80, 40)});
  EXPECT_EQ(Entries(app.history), std::vector<Entry>{Line(10, 10, 40, 20)});

  Run({Down(R, kNone, 100, 100), Move(kNone, 106, 108)});  // centre (50, 50), radius 5
  ASSERT_EQ(screen.ellipses.size(), 1u);
  EXPECT_EQ(screen.ellipses[0], std::make_pair(Point{90, 90}, Point{110, 110}));
  Run({Move(kNone, 114, 100)});  // erase the box of radius 5, then radius 7
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{90, 90, 112, 112}));
  EXPECT_EQ(screen.ellipses[1], std::make_pair(Point{86, 86}, Point{114, 114}));
}

// In a window scrolled to fit the screen, positions count from the port's top left, the
// outlines are drawn in the whole area's pixels, and a drag that runs past the port's edge
// draws on past it.
TEST_F(GesturesTest, GesturesWorkAnywhereInAScrolledArea) {
  screen.available = ScreenSize{200 + 134, 100 + 166};  // a 200 x 100 port
  pictures.files["/in.bmp"] = testing::Solid(800, 600, kBlack);
  app.frames.inputFilen.text = "/in.bmp";
  app.frames.InputFilenExit();
  app.view.ScrollTo(500, 400);
  Run({Down(L, kShift, 10, 20), Move(kShift, 190, 20), Move(kShift, 250, 150)});
  EXPECT_EQ(screen.lines.back(), std::make_pair(Point{510, 420}, Point{750, 550}));
  Run({Up(L, kShift, 250, 150)});
  Run({Down(L, kNone, 150, 50), Move(kNone, 290, -30), Up(L, kNone, 290, -30)});
  Run({Down(R, kNone, 100, 50), Move(kNone, 110, 50)});
  EXPECT_EQ(screen.ellipses.back(), std::make_pair(Point{590, 440}, Point{610, 460}));
  Run({Up(R, kNone, 110, 50)});
  EXPECT_EQ(Entries(app.history),
            (std::vector<Entry>{Line(510, 420, 750, 550), Line(650, 450, 790, 370),
                                Circle(600, 450, 10)}));
  EXPECT_NE(app.layers.effect.Pixel(750, 550), kBlack);  // drawn past the port's corner
}

// The point a polyline keeps survives a frame step, and the next Alt + Shift press continues
// from it.
TEST_F(GesturesTest, PolylinePointSurvivesAFrameStep) {
  app.frames.InputFilenChange("/a/f001.bmp");
  app.frames.UpdateFrameButtons();
  Run({Down(L, kAltShift, 10, 10), Up(L, kAltShift, 20, 30)});
  app.frames.NextClick();
  EXPECT_EQ(app.frames.inputFilen.text, "/a/f002.bmp");
  EXPECT_EQ(app.gestures.anchorPoint, (Point{20, 30}));
  Run({Down(L, kAltShift, 40, 30), Up(L, kAltShift, 40, 30)});
  EXPECT_EQ(Entries(app.history), std::vector<Entry>{Line(20, 30, 40, 30)});
}

TEST_F(GesturesTest, APressAfterAnOutlineRecomposesTheWholeView) {
  Run({Down(R, kNone, 50, 50), Move(kNone, 53, 54), Up(R, kNone, 50, 50)});  // zero radius
  const std::size_t paints = screen.paints.size();
  Run({Down(L, kNone, 10, 10)});
  ASSERT_EQ(screen.paints.size(), paints + 1);
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{0, 0, 320, 240}));
}

// A circle drawn from the main window commits the thickness text as Enter would: the stamp
// comes back at the size the text names and the pen records it; the text is rewritten in
// decimal; the core-size slider is not touched.
TEST(CircleWithControls, CommitsTheThicknessText) {
  struct Case {
    const char* text;
    const char* after;
    int width;
  };
  for (const Case& c : {Case{"014", "14", 14}, Case{"abc", "0", 0}, Case{"-4", "1", 1},
                        Case{" 8", "8", 8}, Case{"30", "30", 30}}) {
    Pen pen;
    DrawContext ctx{pen};
    PenControls controls;
    controls.coreSize.SetPosition(20);
    controls.thickness = c.text;
    Layer layer(40, 40);
    DrawCircleWithControls(ctx, controls, layer, 10, 10, 2);
    EXPECT_EQ(controls.thickness, c.after) << c.text;
    EXPECT_EQ(controls.coreSize.Position(), 20) << c.text;
    EXPECT_EQ(pen.StampImage().Width(), c.width) << c.text;
    PenState committed;
    committed.thickness = c.width;
    EXPECT_EQ(pen.Current(), committed) << c.text;
    // The stamp put back is the pen rendered at that size.
    Layer expected(c.width, c.width);
    MakePenStamp(expected, pen.inputs);
    EXPECT_TRUE(testing::LayersEqual(expected, pen.StampImage())) << c.text;
  }
}

// Neither a thickness whose stamp cannot be had nor a circle too large for a stamp draws
// anything or changes the text or the pen.
TEST(CircleWithControls, AnImpossibleCircleChangesNothing) {
  const struct {
    const char* text;
    int r;
  } cases[] = {{"100000", 2}, {"12", Layer::kMaxSide}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Pen pen;
    DrawContext ctx{pen};
    PenControls controls;
    controls.thickness = c.text;  // not committed
    const Layer stamp = pen.StampImage();
    Layer layer(40, 40);
    FillLayer(layer, kBlack);
    EXPECT_THROW(DrawCircleWithControls(ctx, controls, layer, 10, 10, c.r), LayerSizeError);
    EXPECT_EQ(controls.thickness, c.text);
    EXPECT_TRUE(testing::LayersEqual(stamp, pen.StampImage()));
    EXPECT_EQ(pen.Current(), PenState{});
    EXPECT_EQ(testing::LitPixels(layer), 0);
  }
}

// A circle whose stamp cannot be had ends its handler with the error box, and leaves no gesture
// behind: later moves with no button held draw no outline.
TEST_F(GesturesTest, AFailedCircleLeavesTheGestureIdle) {
  app.view.zoomRatio = 0.001L;  // a drag of 90 screen pixels is a radius of 90000
  app.Handle([&] { app.gestures.DrawableMouseDown(R, kNone, 10, 10); });
  app.Handle([&] { app.gestures.DrawableMouseUp(R, kNone, 100, 10); });
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(app.history.prims.empty());
  const std::size_t ellipses = screen.ellipses.size();
  app.Handle([&] { app.gestures.DrawableMouseMove(kNone, 50, 50); });
  app.Handle([&] { app.gestures.DrawableMouseMove(kNone, 60, 50); });
  EXPECT_EQ(screen.ellipses.size(), ellipses);
  EXPECT_EQ(app.gestures.gestureMode, Gestures::kIdle);
  EXPECT_FALSE(app.gestures.anchorPoint);
}

// Every picture coordinate is a point, -65536 included.
TEST_F(GesturesTest, AnyCoordinateCanStartAStroke) {
  app.view.zoomRatio = 0.5L;
  Run({Down(L, kNone, -32768, 10), Move(kNone, 10, 10), Up(L, kNone, 10, 10)});
  EXPECT_EQ(Entries(app.history), (std::vector<Entry>{Line(-65536, 20, 20, 20)}));
  Run({Down(L, kShift, -32768, -32768), Move(kShift, 10, 10), Up(L, kShift, 10, 10)});
  EXPECT_EQ(Entries(app.history).back(), Line(-65536, -65536, 20, 20));
}

// The move button: a left drag shows the drawing moved and records one move on release; every
// other gesture draws nothing meanwhile.
TEST_F(GesturesTest, MoveModeMovesTheWholeDrawing) {
  Run({Down(L, kNone, 20, 20), Move(kNone, 30, 22), Up(L, kNone, 30, 22)});
  Run({Down(R, kNone, 60, 60), Move(kNone, 66, 60), Up(R, kNone, 66, 60)});
  const Layer drawn = app.layers.effect;
  const auto entries = Entries(app.history);
  app.MoveClick(true);

  const std::size_t outlines = screen.ellipses.size();
  Run({Down(R, kNone, 10, 10), Move(kNone, 40, 10), Up(R, kNone, 40, 10)});
  Run({Down(M, kNone, 10, 10), Move(kNone, 40, 10), Up(M, kNone, 40, 10)});
  EXPECT_EQ(Entries(app.history), entries);
  EXPECT_EQ(screen.ellipses.size(), outlines);

  Run({Down(L, kNone, 50, 50), Move(kNone, 57, 46)});
  EXPECT_EQ(app.gestures.MoveOffset(), (Point{7, -4}));
  EXPECT_TRUE(testing::LayersEqual(app.layers.effect, drawn));  // only the view shows it
  EXPECT_EQ(app.layers.view.Pixel(37, 18), app.layers.effect.Pixel(30, 22));
  app.Handle([&] { app.UndoKeyPress(); });  // not while a drag is under way
  EXPECT_EQ(dialogs.beeps, 1);
  Run({Up(L, kNone, 57, 46)});
  auto moved = entries;
  moved.emplace_back(pkMove, 7, -4, 0, 0);
  EXPECT_EQ(Entries(app.history), moved);
  Layer expected(drawn.Width(), drawn.Height());
  CopyShifted(drawn, expected, 7, -4);  // nothing of this drawing reaches an edge
  EXPECT_TRUE(testing::LayersEqual(app.layers.effect, expected));

  // A drag back to where it started records nothing.
  Run({Down(L, kNone, 50, 50), Move(kNone, 60, 60), Up(L, kNone, 50, 50)});
  EXPECT_EQ(Entries(app.history), moved);
  EXPECT_TRUE(testing::LayersEqual(app.layers.effect, expected));
  app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_TRUE(testing::LayersEqual(app.layers.effect, drawn));
}

// The button pressed during a stroke: the stroke ends at the release, and the keys work again.
TEST_F(GesturesTest, MoveButtonDuringAStrokeEndsIt) {
  Run({Down(L, kNone, 20, 20), Move(kNone, 30, 22)});
  app.MoveClick(true);
  Run({Move(kNone, 40, 30), Up(L, kNone, 40, 30)});
  EXPECT_EQ(Entries(app.history), (std::vector<Entry>{Line(20, 20, 30, 22)}));
  EXPECT_EQ(app.gestures.gestureMode, Gestures::kIdle);
  app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(GesturesTest, MovingNothingRecordsNothing) {
  app.MoveClick(true);
  Run({Down(L, kNone, 50, 50), Move(kNone, 57, 46), Up(L, kNone, 57, 46)});
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_EQ(testing::LitPixels(app.layers.view), testing::LitPixels(app.layers.source));
}

// Stylus pressure: ignored unless the box is ticked; when it is, every segment keeps its
// pressures, and replaying or storing the history rebuilds the layer exactly.
TEST_F(GesturesTest, PressureScalesStampsOnlyWhenTicked) {
  const auto stroke = [&](App& a) {
    a.gestures.DrawableMouseDown(L, kNone, 20, 40, 60000);
    a.gestures.DrawableMouseMove(kNone, 60, 45, 30000);
    a.gestures.DrawableMouseMove(kNone, 120, 30, 0);
    a.gestures.DrawableMouseMove(kNone, 200, 60, 65535);
    a.gestures.DrawableMouseUp(L, kNone, 200, 60);
  };
  app.pens.controls.thickness = "24";
  app.pens.ThicknessKeyPress(kEnterKey);
  stroke(app);
  const Layer plain = app.layers.effect;
  for (const auto& e : app.history.prims) EXPECT_FALSE(e->HasPressure());

  app.history.ClearHistory();
  FillLayer(app.layers.effect, kBlack);
  app.PressureClick(true);
  stroke(app);
  ASSERT_EQ(app.history.prims.size(), 3u);
  EXPECT_EQ(app.history.prims[0]->Pressure0, 60000);
  EXPECT_EQ(app.history.prims[0]->Pressure1, 30000);
  EXPECT_EQ(app.history.prims[1]->Pressure1, 0);
  EXPECT_EQ(app.history.prims[2]->Pressure1, 65535);
  const Layer pressed = app.layers.effect;
  EXPECT_LT(testing::LitPixels(pressed), testing::LitPixels(plain));

  app.ReplayHistory();
  EXPECT_TRUE(testing::LayersEqual(app.layers.effect, pressed));
  StoredStrokes stored;
  StoreHistory(app.history.prims, stored);
  const StoredStrokes read = ParseStrokeFile(FormatStrokeFile(stored));
  PrimList prims;
  PenStateList pens;
  RestoreHistory(read, prims, pens);
  Layer rebuilt(pressed.Width(), pressed.Height());
  ReplayHistory(prims, rebuilt, app.draw);
  EXPECT_TRUE(testing::LayersEqual(rebuilt, pressed));
}

}  // namespace
}  // namespace shinestroke
