#include "canvas/stabiliser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "strokefile/history_strokes.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

constexpr MouseButton L = MouseButton::Left;
constexpr Modifiers kNone{};
constexpr Modifiers kAlt{false, true, false};

StabiliserSettings Steady(StabiliserMode mode, int strength) {
  StabiliserSettings s;
  s.mode = mode;
  s.SetStrength(strength);
  return s;
}

std::vector<Point> Follow(Stabiliser& s, const std::vector<Point>& pointer) {
  std::vector<Point> out;
  for (const Point& p : pointer) out.push_back(s.Follow(p));
  return out;
}

std::vector<Point> CatchUp(Stabiliser& s, Point lift) {
  std::vector<Point> out;
  Point next;
  while (s.CatchUp(lift, next)) out.push_back(next);
  return out;
}

TEST(Stabiliser, TheAverageWeighsTheNewestMostAndRoundsHalfToEven) {
  Stabiliser s;
  s.Begin({0, 0}, Steady(StabiliserMode::kAverage, 2), 1);  // three positions, weights 1, 2, 3
  ASSERT_TRUE(s.Active());
  // (0 + 2·3) / 3 = 2; (0 + 6 + 18) / 6 = 4; then the oldest drops out: (3 + 12 + 27) / 6 = 7.
  EXPECT_EQ(Follow(s, {{3, 30}, {6, 60}, {9, 90}}),
            (std::vector<Point>{{2, 20}, {4, 40}, {7, 70}}));

  // Halves go to the even neighbour: 3·1 / 6 = 0.5 gives 0, 3·3 / 6 = 1.5 gives 2, and
  // 3·(-1) / 6 = -0.5 gives 0.
  for (const auto& [x, expected] : {std::pair{1, 0}, {3, 2}, {-1, 0}, {-3, -2}}) {
    s.Begin({0, 0}, Steady(StabiliserMode::kAverage, 2), 1);
    s.Follow({0, 0});
    EXPECT_EQ(s.Follow({x, 0}).x, expected) << x;
  }
}

TEST(Stabiliser, TheRopeMovesOnlyWhenTautAtItsLengthOnTheScreen) {
  Stabiliser s;
  s.Begin({100, 100}, Steady(StabiliserMode::kRope, 10), 1);
  // Within ten pixels of the end nothing moves; beyond, the end is pulled straight after.
  EXPECT_EQ(Follow(s, {{106, 108}, {94, 100}, {100, 90}, {130, 100}, {130, 130}}),
            (std::vector<Point>{{100, 100}, {100, 100}, {100, 100}, {120, 100}, {127, 121}}));
  // At zoom 2 the same ten screen pixels are five picture pixels.
  s.Begin({100, 100}, Steady(StabiliserMode::kRope, 10), 2);
  EXPECT_EQ(s.Follow({130, 100}), (Point{125, 100}));
}

TEST(Stabiliser, CatchingUpEndsExactlyAtTheLiftPoint) {
  for (const StabiliserMode mode : {StabiliserMode::kAverage, StabiliserMode::kRope}) {
    Stabiliser s;
    s.Begin({0, 0}, Steady(mode, 100), 1);
    Follow(s, {{40, 5}, {80, -5}, {120, 5}, {160, 0}});
    const std::vector<Point> rest = CatchUp(s, {163, 2});
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), (Point{163, 2})) << static_cast<int>(mode);
    EXPECT_LE(rest.size(), 101u);
    EXPECT_TRUE(CatchUp(s, {163, 2}).empty());
  }
}

TEST(Stabiliser, StrengthIsKeptForEachModeWithinItsRange) {
  StabiliserSettings s;
  EXPECT_EQ(s.Strength(), 0);
  s.SetStrength(140);
  EXPECT_EQ(s.averageStrength, 100);
  s.mode = StabiliserMode::kRope;
  EXPECT_EQ(s.Strength(), 0);
  s.SetStrength(-5);
  EXPECT_EQ(s.ropeStrength, 0);
  s.SetStrength(35);
  EXPECT_EQ(s.Strength(), 35);
  EXPECT_EQ(s.averageStrength, 100);

  Stabiliser off;
  off.Begin({5, 5}, s, 1);
  EXPECT_TRUE(off.Active());
  s.SetStrength(0);
  off.Begin({5, 5}, s, 1);
  EXPECT_FALSE(off.Active());
}

// A hand drawing a gentle diagonal, wavering three pixels either way from event to event.
std::vector<Point> JitteryPath() {
  std::vector<Point> path;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int jitter = static_cast<int>((seed >> 16) % 7) - 3;
    path.push_back({20 + 3 * i, 40 + i + jitter});
  }
  return path;
}

// How much the recorded path turns: the sum of the angles between successive chords, taken
// between points at least six pixels apart so that the steps of a line across the pixel grid
// do not count as turns.
double TotalTurning(const History& history) {
  std::vector<Point> kept;
  for (const auto& e : history.prims) {
    if (!e || e->Kind != pkLine) continue;
    if (kept.empty()) kept.push_back({e->X0, e->Y0});
    const Point p{e->X1, e->Y1};
    const double dx = p.x - kept.back().x, dy = p.y - kept.back().y;
    if (dx * dx + dy * dy >= 36) kept.push_back(p);
  }
  double turning = 0;
  for (std::size_t i = 2; i < kept.size(); ++i) {
    const double h0 = std::atan2(kept[i - 1].y - kept[i - 2].y, kept[i - 1].x - kept[i - 2].x);
    const double h1 = std::atan2(kept[i].y - kept[i - 1].y, kept[i].x - kept[i - 1].x);
    double d = std::fabs(h1 - h0);
    if (d > std::numbers::pi) d = 2 * std::numbers::pi - d;
    turning += d;
  }
  return turning;
}

class SteadiedStrokes : public testing::AppTest<> {
 protected:
  SteadiedStrokes() { Start(); }

  // The path drawn as one left drag, lifted at its last point; `pressure` when given.
  static void Draw(App& a, const std::vector<Point>& path, Modifiers mods = kNone,
                   bool pressure = false) {
    const auto at = [&](std::size_t i) {
      return pressure ? static_cast<Pressure>(20000 + (i * 4099) % 45000) : kFullPressure;
    };
    a.Handle([&] { a.gestures.DrawableMouseDown(L, mods, path[0].x, path[0].y, at(0)); });
    for (std::size_t i = 1; i < path.size(); ++i) {
      a.Handle([&] { a.gestures.DrawableMouseMove(mods, path[i].x, path[i].y, at(i)); });
    }
    a.Handle([&] { a.gestures.DrawableMouseUp(L, mods, path.back().x, path.back().y); });
  }

  // Another program, started afresh.
  struct Fresh {
    Fresh() {
      app.CreateWindows();
      app.FormShow();
    }
    testing::TempDir dir;
    testing::FakeScreen screen;
    testing::FakeDialogs dialogs;
    testing::MemoryPictures pictures;
    App app{Services{screen, dialogs, pictures}, dir.File("shinestroke")};
  };
};

// Strength 0 in the chosen mode is no stabiliser at all, whatever the other mode holds: the
// same entries, pressures and pixels as a program that never had one.
TEST_F(SteadiedStrokes, StrengthZeroDrawsThePointersPathUnchanged) {
  const StabiliserSettings offs[] = {
      Steady(StabiliserMode::kAverage, 0),
      [] {
        StabiliserSettings s = Steady(StabiliserMode::kAverage, 80);
        s.mode = StabiliserMode::kRope;
        return s;
      }(),
  };
  for (const StabiliserSettings& off : offs) {
    for (const bool pressure : {false, true}) {
      for (const Modifiers mods : {kNone, kAlt}) {
        Fresh plain;
        plain.app.PressureClick(pressure);
        Draw(plain.app, JitteryPath(), mods, pressure);

        Fresh steadied;
        steadied.app.PressureClick(pressure);
        steadied.app.gestures.stabiliser = off;
        Draw(steadied.app, JitteryPath(), mods, pressure);

        const auto& a = plain.app.history.prims;
        const auto& b = steadied.app.history.prims;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
          EXPECT_EQ(std::tie(a[i]->Kind, a[i]->X0, a[i]->Y0, a[i]->X1, a[i]->Y1, a[i]->Pressure0,
                             a[i]->Pressure1),
                    std::tie(b[i]->Kind, b[i]->X0, b[i]->Y0, b[i]->X1, b[i]->Y1, b[i]->Pressure0,
                             b[i]->Pressure1))
              << i;
        }
        EXPECT_TRUE(testing::LayersEqual(plain.app.layers.effect, steadied.app.layers.effect));
      }
    }
  }
}

// Each mode draws a calmer line than the hand: the recorded path turns far less, starts at the
// press point and ends at the lift point, and replaying the history, or storing it in a stroke
// file and reading it back, draws the same bytes. With a stylus the segments keep pressures.
TEST_F(SteadiedStrokes, EachModeSmoothsAJitteryPathAndReplaysToTheSameBytes) {
  const std::vector<Point> path = JitteryPath();
  Fresh raw;
  Draw(raw.app, path);
  const double rawTurning = TotalTurning(raw.app.history);

  const struct {
    StabiliserMode mode;
    int strength;
    bool pressure;
    double atMost;  // the turning left, as a share of the hand's
  } cases[] = {
      {StabiliserMode::kAverage, 10, false, 0.3}, {StabiliserMode::kAverage, 100, false, 0.15},
      {StabiliserMode::kRope, 10, false, 0.2},    {StabiliserMode::kRope, 40, false, 0.15},
      {StabiliserMode::kAverage, 30, true, 0.3},  {StabiliserMode::kRope, 20, true, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " strength "
                                      << c.strength << (c.pressure ? " with pressure" : ""));
    Fresh f;
    App& a = f.app;
    a.PressureClick(c.pressure);
    a.gestures.stabiliser = Steady(c.mode, c.strength);
    Draw(a, path, kNone, c.pressure);
    const PrimList& prims = a.history.prims;
    ASSERT_GE(prims.size(), 2u);
    EXPECT_LT(TotalTurning(a.history), c.atMost * rawTurning) << rawTurning;
    EXPECT_EQ((Point{prims.front()->X0, prims.front()->Y0}), path.front());
    EXPECT_EQ((Point{prims.back()->X1, prims.back()->Y1}), path.back());
    for (std::size_t i = 1; i < prims.size(); ++i) {
      EXPECT_EQ((Point{prims[i]->X0, prims[i]->Y0}), (Point{prims[i - 1]->X1, prims[i - 1]->Y1}));
      EXPECT_EQ(prims[i]->HasPressure(), c.pressure) << i;
    }

    const Layer live = a.layers.effect;
    a.ReplayHistory();
    EXPECT_TRUE(testing::LayersEqual(live, a.layers.effect));
    StoredStrokes stored;
    StoreHistory(prims, stored);
    PrimList read;
    PenStateList pens;
    RestoreHistory(ParseStrokeFile(FormatStrokeFile(stored)), read, pens);
    Layer rebuilt(live.Width(), live.Height());
    ReplayHistory(read, rebuilt, a.draw);
    EXPECT_TRUE(testing::LayersEqual(live, rebuilt));
  }
}

// The lift point is reached whichever way the stroke ends: a release, an Alt release that closes
// the curve (its closing entry runs from the lift point), or a right press that closes it.
TEST_F(SteadiedStrokes, TheStrokeCatchesUpWithThePenBeforeItEnds) {
  const std::vector<Point> path = {{30, 30}, {60, 34}, {90, 60}, {100, 100}, {70, 120}};
  for (const StabiliserMode mode : {StabiliserMode::kAverage, StabiliserMode::kRope}) {
    Fresh f;
    App& a = f.app;
    a.gestures.stabiliser = Steady(mode, 60);
    Draw(a, path, kAlt);
    const PrimList& prims = a.history.prims;
    ASSERT_GE(prims.size(), 2u);
    EXPECT_EQ(testing::Entries(a.history).back(), (testing::Entry{pkClosed, 70, 120, 70, 120}));
    EXPECT_EQ((Point{prims[prims.size() - 2]->X1, prims[prims.size() - 2]->Y1}), (Point{70, 120}));
    EXPECT_FALSE(a.gestures.anchorPoint);

    Fresh g;
    App& b = g.app;
    b.gestures.stabiliser = Steady(mode, 60);
    b.gestures.DrawableMouseDown(L, kNone, 30, 30);
    for (std::size_t i = 1; i < path.size(); ++i) {
      b.gestures.DrawableMouseMove(kNone, path[i].x, path[i].y);
    }
    b.gestures.DrawableMouseDown(MouseButton::Right, kNone, 70, 120);
    EXPECT_EQ(testing::Entries(b.history), testing::Entries(a.history));
    EXPECT_TRUE(testing::LayersEqual(a.layers.effect, b.layers.effect));
  }
  // A click with the stabiliser on still draws nothing.
  app.gestures.stabiliser = Steady(StabiliserMode::kAverage, 50);
  Draw(app, {{40, 40}});
  EXPECT_TRUE(app.history.prims.empty());
}

}  // namespace
}  // namespace shinestroke
