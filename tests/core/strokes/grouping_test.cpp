#include "strokes/grouping.h"

#include <gtest/gtest.h>

#include <string>

namespace shinestroke {
namespace {

// Histories of older files are grouped as the program draws: connected lines of one pen make one
// stroke, a closing entry joins the run before it, everything else stands alone.
TEST(Grouping, InferredAsTheProgramDraws) {
  const PenState a{}, b{{1, 2, 3}, {0, 0, 0}, 9};
  const auto line = [](int x0, int y0, int x1, int y1, const PenState& p) {
    return std::optional<PrimData>(MakePrim(pkLine, x0, y0, x1, y1, &p));
  };
  const struct {
    const char* what;
    PrimList prims;
    std::string starts;  // 'S' where a gesture (and step) starts, '.' where it goes on
  } cases[] = {
      {"a freehand stroke", {line(0, 0, 5, 5, a), line(5, 5, 9, 2, a), line(9, 2, 12, 2, a)}, "S.."},
      {"two strokes apart", {line(0, 0, 5, 5, a), line(6, 6, 9, 2, a)}, "SS"},
      {"another pen", {line(0, 0, 5, 5, a), line(5, 5, 9, 2, b)}, "SS"},
      {"a closed curve", {line(0, 0, 5, 5, a), line(5, 5, 9, 2, a),
                          MakePrim(pkClosed, 9, 2, 0, 3, &a)}, "S.."},
      {"a quick closed curve", {MakePrim(pkClosed, 9, 2, 0, 3, &a), line(0, 3, 4, 4, a)}, "SS"},
      {"a circle between", {line(0, 0, 5, 5, a), MakePrim(pkCircle, 5, 5, 3, 3, &a),
                            line(5, 5, 9, 2, a)}, "SSS"},
      {"a move between", {line(0, 0, 5, 5, a), MakePrim(pkMove, 1, 1, 0, 0, &a),
                          line(5, 5, 9, 2, a)}, "SSS"},
      {"an empty position", {line(0, 0, 5, 5, a), std::nullopt, line(5, 5, 9, 2, a)}, "S.S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrimList prims = c.prims;
    for (auto& e : prims) {
      if (e) e->Flags = 0;
    }
    InferGestures(prims);
    std::string starts;
    for (const auto& e : prims) starts += !e ? '.' : e->StartsGesture() && e->StartsStep() ? 'S' : '.';
    EXPECT_EQ(starts, c.starts);
    std::size_t gestures = 0;
    for (char s : c.starts) gestures += s == 'S';
    const auto ranges = GestureRanges(prims);
    ASSERT_EQ(ranges.size(), gestures);
    EXPECT_EQ(ranges.back().end, prims.size());
  }
}

}  // namespace
}  // namespace shinestroke
