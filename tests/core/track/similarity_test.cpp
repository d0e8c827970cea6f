// The motion the pins give, against values worked out by hand, and its rounding.
#include "track/similarity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace shinestroke {
namespace {

// Each case fits a Similarity to its pins, checks a, b, tx and ty, then moves one point and rounds
// it. The wanted values fit x' = a·x − b·y + tx and y' = b·x + a·y + ty. In the quarter turn, (10,
// 0) goes to (0·10 + 5, 1·10 + 5) = (5, 15).
TEST(Similarity, FitsOneTwoAndThreePins) {
  const struct {
    const char* what;
    std::vector<PinPoint> from, to;
    Similarity want;
    // A point moved, and where it lands once rounded.
    PinPoint point;
    // The rounded x and y of the moved point. In the first case (100, 50) moves to (103.5, 48.25),
    // which rounds to 104 and 48. In the second, (-3, -3) moves to (0.5, -4.75), which rounds to 1
    // and -5.
    std::int32_t x, y;
  } cases[] = {
      {"one pin: its offset", {{10, 20}}, {{13.5, 18.25}}, {1, 0, 3.5, -1.75}, {100, 50}, 104, 48},
      {"one pin, rounding up from a half",
       {{10, 20}},
       {{13.5, 18.25}},
       {1, 0, 3.5, -1.75},
       {-3, -3},
       1,
       -5},
      {"two pins: a quarter turn",
       {{0, 0}, {10, 0}},
       {{5, 5}, {5, 15}},
       {0, 1, 5, 5},
       {2, 3},
       2,
       7},
      {"two pins: twice the size",
       {{0, 0}, {4, 0}},
       {{1, 1}, {9, 1}},
       {2, 0, 1, 1},
       {3, -1},
       7,
       -1},
      // Middles (2/3, 2/3) and (2/3, 1); sums 20/3 along, -2/3 across, 16/3 spread.
      {"three pins: the best fit",
       {{0, 0}, {2, 0}, {0, 2}},
       {{0, 0}, {2, 0}, {0, 3}},
       {1.25, -0.125, -0.25, 0.25},
       {0, 2},
       0,
       3},
      {"two pins at one place: the shift of their middle",
       {{4, 4}, {4, 4}},
       {{6, 3}, {8, 5}},
       {1, 0, 3, 0},
       {0, 0},
       3,
       0},
  };
  // In the pins-at-one-place case no turn or size can be fitted. The expected shift is that of the
  // target middle: (7, 4) − (4, 4) = (3, 0).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Similarity s = FitSimilarity(c.from, c.to);
    EXPECT_NEAR(s.a, c.want.a, 1e-12);
    EXPECT_NEAR(s.b, c.want.b, 1e-12);
    EXPECT_NEAR(s.tx, c.want.tx, 1e-12);
    EXPECT_NEAR(s.ty, c.want.ty, 1e-12);
    const PinPoint moved = s.Apply(c.point);
    EXPECT_EQ(RoundedCoordinate(moved.x), c.x);
    EXPECT_EQ(RoundedCoordinate(moved.y), c.y);
  }
  // The wanted scale is hypot(1.25, 0.125), the length of (a, b) with b's sign dropped.
  EXPECT_NEAR(FitSimilarity(std::vector<PinPoint>{{0, 0}, {2, 0}, {0, 2}},
                            std::vector<PinPoint>{{0, 0}, {2, 0}, {0, 3}})
                  .Scale(),
              std::hypot(1.25, 0.125), 1e-12);
}

// Halves round toward +infinity, so -2.5 gives -2 and -0.5 gives 0. Values past the int32 range
// clamp to its ends, and NaN gives the minimum.
TEST(Similarity, CoordinatesRoundHalfUpAndStopAtThe32BitEdge) {
  const struct {
    double v;
    std::int32_t want;
  } cases[] = {
      {2.5, 3},
      {-2.5, -2},
      {-0.5, 0},
      {2.4999, 2},
      {-7.51, -8},
      {1e12, std::numeric_limits<std::int32_t>::max()},
      {-1e12, std::numeric_limits<std::int32_t>::min()},
      {std::nan(""), std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundedCoordinate(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace shinestroke
