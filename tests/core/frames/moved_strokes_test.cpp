// A key's entries moved by a motion, against values worked out by hand: every point rounded as
// floor(v + 0.5), thickness and radius scaled, rounded half to even and held to their limits.
#include "frames/moved_strokes.h"

#include <gtest/gtest.h>

#include "history/edits.h"
#include "history/history.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

TEST(MovedStrokes, PointsThicknessAndRadiusFollowTheMotion) {
  const struct {
    const char* what;
    Similarity motion;
    std::int32_t thickness, radius;
    // The segment (10, 20)-(-3, 7) and the circle at (5, 5) moved, and what the pen and the
    // radius become.
    std::int32_t x0, y0, x1, y1, cx, cy, movedThickness, movedRadius;
  } cases[] = {
      {"a shift", {1, 0, 2.5, -0.5}, 30, 8, 13, 20, 0, 7, 8, 5, 30, 8},
      {"a quarter turn at twice the size", {0, 2, 100, 0}, 30, 8, 60, 20, 86, -6, 90, 10, 60, 16},
      {"half the size, thickness ties to even", {0.5, 0, 0, 0}, 5, 3, 5, 10, -1, 4, 3, 3, 2, 2},
      {"half the size, the other tie", {0.5, 0, 0, 0}, 7, 7, 5, 10, -1, 4, 3, 3, 4, 4},
      {"tiny: held to 1", {0.26, 0, 0, 0}, 1, 1, 3, 5, -1, 2, 1, 1, 1, 1},
      {"huge: held to the largest", {4, 0, 0, 0}, 9000, 3000, 40, 80, -12, 28, 20, 20, 18918, 4729},
      {"a pen of no thickness stays so", {2, 0, 0, 0}, 0, 2, 20, 40, -6, 14, 10, 10, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PenStateList keyPens;
    PenState pen;
    pen.thickness = c.thickness;
    const PenState* p = &keyPens.emplace_back(pen);
    PrimList key;
    key.emplace_back(MakePrim(pkLine, 10, 20, -3, 7, p));
    key.emplace_back(MakePrim(pkCircle, 5, 5, c.radius, c.radius, p));
    key.emplace_back(MakePrim(pkMove, 4, 4, 0, 0, p));  // resolved already: moves nothing
    PenStateList pens;
    const PrimList moved = MovedEntries(key, c.motion, pens);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->X0, c.x0);
    EXPECT_EQ(moved[0]->Y0, c.y0);
    EXPECT_EQ(moved[0]->X1, c.x1);
    EXPECT_EQ(moved[0]->Y1, c.y1);
    EXPECT_EQ(moved[1]->X0, c.cx);
    EXPECT_EQ(moved[1]->Y0, c.cy);
    EXPECT_EQ(moved[1]->X1, c.movedRadius);
    EXPECT_EQ(moved[1]->Y1, c.movedRadius);
    EXPECT_EQ(moved[0]->Pen, moved[1]->Pen) << "one pen, one copy";
    EXPECT_EQ(moved[0]->Pen->thickness, c.movedThickness);
    EXPECT_EQ(p->thickness, c.thickness) << "the key's pen is left as it was";
  }
}

// A revealed gesture is moved whole, then cut: half of (0, 0)-(5, 0) at twice the size is
// (0, 0)-(5, 0), where cutting first would give (0, 0)-(4, 0).
TEST(MovedStrokes, TrackingMovesTheWholePathThenCuts) {
  History key;
  PenState pen;
  pen.thickness = 3;
  key.RecordPrim(pkLine, 0, 0, 5, 0, pen);
  key.RecordPrim(pkCircle, 20, 20, 5, 5, pen);
  RecordReveal(key, {0}, Reveal{0, 5000});
  RecordReveal(key, {1}, Reveal{0, 5000});
  PenStateList pens;
  const PrimList moved = TrackedEntries(key.prims, Similarity{2, 0, 0, 0}, pens);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0]->Kind, pkLine);
  EXPECT_EQ(std::vector<int>({moved[0]->X0, moved[0]->Y0, moved[0]->X1, moved[0]->Y1}),
            std::vector<int>({0, 0, 5, 0}));
  EXPECT_EQ(moved[1]->Kind, pkCircle);
  EXPECT_EQ(moved[1]->X1, 5);  // radius 10 moved, then half
  EXPECT_TRUE(moved[0]->StartsGesture());
  EXPECT_TRUE(moved[1]->StartsGesture());
}

}  // namespace
}  // namespace shinestroke
