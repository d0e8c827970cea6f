// Which gesture a click or a dragged box finds, where the moves and edits have taken them.
#include "history/gesture_pick.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "history/edits.h"
#include "history/history.h"

namespace shinestroke {
namespace {

PenState Thick(int thickness) {
  PenState p;
  p.thickness = thickness;
  return p;
}

// A history of known gestures, recorded as the program records them.
class Scene {
 public:
  Scene() {
    // 0: a freehand stroke along y = 0 from x 0 to 100, thickness 10 (radius 5).
    history.BeginGesture();
    history.RecordPrim(pkLine, 0, 0, 50, 0, Thick(10));
    history.RecordPrim(pkLine, 50, 0, 100, 0, Thick(10));
    history.EndGesture();
    // 2: a circle of radius 5 at (50, 50): its glow reaches 10 from the centre.
    history.RecordPrim(pkCircle, 50, 50, 5, 5, Thick(10));
    // 3: a closed square (200, 0)-(240, 40), thickness 2.
    history.BeginGesture();
    history.RecordPrim(pkLine, 200, 0, 240, 0, Thick(2));
    history.RecordPrim(pkLine, 240, 0, 240, 40, Thick(2));
    history.RecordPrim(pkLine, 240, 40, 200, 40, Thick(2));
    history.RecordPrim(pkClosed, 200, 40, 200, 20, Thick(2));
    history.EndGesture();
    // 7: a stylus stroke along y = 100, thickness 20 at full pressure but pressed lightly: 4 at
    // its lightest end (radius 2), 20 at its heaviest (radius 10).
    history.RecordPressureLine(0, 100, 100, 100, 0, kFullPressure, Thick(20));
    // 8: a line over the freehand stroke's right half, drawn later.
    history.RecordPrim(pkLine, 60, 0, 100, 0, Thick(2));
  }
  History history;
};

TEST(GesturePick, ClickFindsTheNearestGlowWithinFourPixels) {
  Scene scene;
  const struct {
    const char* what;
    int x, y;
    std::optional<std::size_t> gesture;
  } cases[] = {
      {"on the stroke", 20, 0, 0},
      {"radius and four pixels off it", 20, 9, 0},
      {"a pixel further", 20, 10, std::nullopt},
      {"past its end", 109, 0, 0},
      {"inside a circle's glow", 50, 58, 2},
      {"four pixels past the glow's rim", 50, 64, 2},
      {"a pixel further from the circle", 50, 65, std::nullopt},
      {"inside the closed curve", 220, 20, 3},
      {"on its closing edge", 200, 10, 3},
      {"outside it", 220, 60, std::nullopt},
      {"a stylus stroke's heavy end", 100, 114, 7},
      {"its light end is narrower", 0, 107, std::nullopt},
      {"two glows equally near: the newer", 80, 1, 8},
      {"nearer the older one's glow", 30, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PickGesture(scene.history.prims, c.x, c.y), c.gesture);
  }
}

TEST(GesturePick, GesturesAreFoundWhereTheEditsLeaveThem) {
  Scene scene;
  History& h = scene.history;
  ASSERT_TRUE(RecordShift(h, {2}, 100, 0));  // the circle to (150, 50)
  ASSERT_TRUE(RecordErase(h, {8}));
  ASSERT_TRUE(h.RecordMove(0, 1000, Thick(2)));  // everything down by 1000
  EXPECT_EQ(PickGesture(h.prims, 150, 1050), 2u);
  EXPECT_EQ(PickGesture(h.prims, 50, 1050), std::nullopt);
  EXPECT_EQ(PickGesture(h.prims, 80, 1001), 0u) << "the line over it is gone";
  EXPECT_EQ(ShownGestures(h.prims), (std::vector<std::size_t>{0, 2, 3, 7}));
}

TEST(GesturePick, BoxFindsWhatItsGlowTouches) {
  Scene scene;
  const struct {
    const char* what;
    PixelRect box;
    std::vector<std::size_t> gestures;
  } cases[] = {
      {"across the stroke", {10, -20, 12, 20}, {0}},
      {"within its radius", {10, 5, 12, 20}, {0}},
      {"just past it", {10, 6, 12, 20}, {}},
      {"drawn backwards", {12, 20, 10, 5}, {0}},
      {"touching the circle's glow", {58, 50, 70, 60}, {2}},
      {"inside the closed curve", {210, 10, 220, 20}, {3}},
      {"everything", {-100, -100, 300, 200}, {0, 2, 3, 7, 8}},
      {"a stroke crossing the box, ends outside", {-10, 95, 120, 96}, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GesturesInBox(scene.history.prims, c.box), c.gestures);
  }
}

// The fill of a closed curve walks back over connected line entries; with a connected gesture
// erased before it, it walks over what the history holds without it, as a fresh drawing would.
TEST(GestureEdits, ErasedGestureLeavesTheFillWhatAFreshDrawingHas) {
  PenState pen = Thick(3);
  const auto draw = [&](History& h, bool middle) {
    h.RecordPrim(pkLine, 0, 0, 10, 0, pen);  // ends where the curve starts
    if (middle) h.RecordPrim(pkLine, 50, 50, 60, 60, pen);
    h.BeginGesture();
    h.RecordPrim(pkLine, 10, 0, 10, 10, pen);
    h.RecordPrim(pkClosed, 10, 10, 0, 10, pen);
    h.EndGesture();
  };
  History edited, fresh;
  draw(edited, true);
  draw(fresh, false);
  ASSERT_TRUE(RecordErase(edited, {1}));
  const PrimList resolved = ResolveMoves(edited.prims);
  ASSERT_EQ(resolved.size(), fresh.prims.size());
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    EXPECT_EQ(resolved[i]->Kind, fresh.prims[i]->Kind);
    EXPECT_EQ(resolved[i]->X0, fresh.prims[i]->X0);
    EXPECT_EQ(resolved[i]->Y1, fresh.prims[i]->Y1);
  }
  // Nothing selected: nothing recorded.
  EXPECT_FALSE(RecordErase(edited, {}));
  EXPECT_FALSE(RecordRepen(edited, {}, pen));
}

}  // namespace
}  // namespace shinestroke
