// A revealed gesture draws the part of its path from its start to its end, cut as the rule says,
// exactly as that part drawn fresh: for lines, freehand and pressure strokes, circles and closed
// curves, at no length, a quarter, a half, whole, and from a start past the beginning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer_compare.h"
#include "history/edits.h"
#include "history/history.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

struct XY {
  std::int32_t x, y;
};

struct Piece {  // a segment of a path, with its pressures
  std::int32_t x0, y0, x1, y1;
  Pressure p0 = kFullPressure, p1 = kFullPressure;
  friend bool operator==(const Piece&, const Piece&) = default;
};

PenState TestPen() {
  PenState pen;
  pen.thickness = 5;
  pen.core = {90, 200, 255};
  return pen;
}

// One gesture drawn fresh: its segments as line entries (a closed curve's outline, then its
// closing entry to `close`), or a circle.
void Draw(History& h, const std::vector<Piece>& path, const std::optional<XY>& close = {}) {
  h.BeginGesture();
  for (const Piece& p : path) h.RecordPressureLine(p.x0, p.y0, p.x1, p.y1, p.p0, p.p1, TestPen());
  if (close) h.RecordPrim(pkClosed, path.back().x1, path.back().y1, close->x, close->y, TestPen());
  h.EndGesture();
}

std::vector<Piece> Pieces(const PrimList& prims) {
  std::vector<Piece> out;
  for (const auto& e : prims) {
    if (e && e->Kind == pkLine)
      out.push_back({e->X0, e->Y0, e->X1, e->Y1, e->Pressure0, e->Pressure1});
  }
  return out;
}

Layer Replayed(const PrimList& prims) {
  Layer layer(120, 60);
  Pen pen;
  DrawContext ctx(pen);
  ReplayHistory(prims, layer, ctx);
  return layer;
}

const std::vector<Piece> kLine = {{0, 0, 10, 5}};
// Lengths 40, 30 and 60: 130 in all.
const std::vector<Piece> kFreehand = {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 100, 30}};
const std::vector<Piece> kPressed = {{0, 10, 20, 10, 0, kFullPressure}};
// Outline 40 and 30, closed 40 to (0, 30), back 30 to the start: 140 in all.
const std::vector<Piece> kOutline = {{0, 0, 40, 0}, {40, 0, 40, 30}};

TEST(Reveal, DrawsThePartOfThePathDrawnFresh) {
  const struct {
    const char* name;
    std::vector<Piece> path;
    bool closed;
    Reveal reveal;
    std::vector<Piece> expected;  // the part drawn fresh, as plain segments
  } cases[] = {
      {"line, a half", kLine, false, {0, 5000}, {{0, 0, 5, 2}}},  // 2.5 rounds to even
      {"line, a quarter", kLine, false, {0, 2500}, {{0, 0, 2, 1}}},
      {"line, from a quarter to three", kLine, false, {2500, 7500}, {{2, 1, 8, 4}}},
      {"line, none", kLine, false, {0, 0}, {}},
      {"line, none past its start", kLine, false, {5000, 5000}, {}},
      {"freehand, a quarter", kFreehand, false, {0, 2500}, {{0, 0, 32, 0}}},
      {"freehand, a half", kFreehand, false, {0, 5000}, {{0, 0, 40, 0}, {40, 0, 40, 25}}},
      {"freehand, from a quarter",
       kFreehand,
       false,
       {2500, 10000},
       {{32, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 100, 30}}},
      {"freehand, the middle",
       kFreehand,
       false,
       {4000, 6000},
       {{40, 12, 40, 30}, {40, 30, 48, 30}}},
      {"pressure, a half", kPressed, false, {0, 5000}, {{0, 10, 10, 10, 0, 32768}}},
      {"pressure, the second half",
       kPressed,
       false,
       {5000, 10000},
       {{10, 10, 20, 10, 32768, kFullPressure}}},
      {"closed, to a joint", kOutline, true, {0, 5000}, {{0, 0, 40, 0}, {40, 0, 40, 30}}},
      {"closed, the middle",
       kOutline,
       true,
       {2500, 7500},
       {{35, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 5, 30}}},
      {"closed, all but the end",
       kOutline,
       true,
       {0, 9999},
       {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    History revealed;
    Draw(revealed, c.path, c.closed ? std::optional<XY>(XY{0, 30}) : std::nullopt);
    ASSERT_TRUE(RecordReveal(revealed, {0}, c.reveal));
    EXPECT_EQ(RevealOf(revealed.prims, 0), c.reveal);
    const PrimList drawn = ResolveEdits(revealed.prims);
    EXPECT_EQ(Pieces(drawn), c.expected);
    History fresh;
    if (!c.expected.empty()) Draw(fresh, c.expected);
    EXPECT_TRUE(testing::LayersEqual(Replayed(fresh.prims), Replayed(revealed.prims)));
  }
}

// Whole, a gesture draws as it was drawn: a closed curve keeps its fill, which it has only then.
TEST(Reveal, WholeIsTheGestureAsDrawnAndOnlyWholeIsFilled) {
  for (const auto& [path, closed] : {std::pair{kFreehand, false}, std::pair{kOutline, true}}) {
    History plain, revealed;
    Draw(plain, path, closed ? std::optional<XY>(XY{0, 30}) : std::nullopt);
    Draw(revealed, path, closed ? std::optional<XY>(XY{0, 30}) : std::nullopt);
    RecordReveal(revealed, {0}, {0, 5000});
    RecordReveal(revealed, {0}, {0, kWholeReveal});  // the last reveal applies
    EXPECT_TRUE(testing::LayersEqual(Replayed(plain.prims), Replayed(revealed.prims)));
  }
  History filled;
  Draw(filled, kOutline, XY{0, 30});
  RecordReveal(filled, {0}, {0, 9999});
  const Layer partial = Replayed(filled.prims);
  EXPECT_EQ(partial.Pixel(20, 15), kBlack);  // inside the outline: no fill
}

// A circle's reveal is its radius, Round(R x E / 10000), ties to even; none draws nothing.
TEST(Reveal, ACirclesRevealIsItsRadius) {
  const struct {
    std::int32_t radius, end, expected;
  } cases[] = {{40, 5000, 20}, {40, 2500, 10},  {40, 1250, 5}, {3, 5000, 2},
               {5, 5000, 2},   {40, 10000, 40}, {3, 1000, 0}};
  for (const auto& c : cases) {
    History h;
    h.RecordPrim(pkCircle, 50, 30, c.radius, c.radius, TestPen());
    RecordReveal(h, {0}, {0, c.end});
    const PrimList drawn = ResolveEdits(h.prims);
    if (c.expected == 0) {
      EXPECT_TRUE(drawn.empty()) << c.radius << " " << c.end;
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->X1, c.expected) << c.radius << " " << c.end;
    EXPECT_EQ(drawn[0]->Y1, c.expected);
  }
}

// A reveal is one undo step; the gesture's moves and shifts come first, then the cut.
TEST(Reveal, UndoneRedoneAndCutFromThePathAsMoved) {
  History h;
  Draw(h, kLine);
  const Layer whole = Replayed(h.prims);
  RecordShift(h, {0}, 10, 20);
  RecordReveal(h, {0}, {0, 5000});
  EXPECT_EQ(Pieces(ResolveEdits(h.prims)), (std::vector<Piece>{{10, 20, 15, 22}}));
  const std::size_t steps = h.prims.size();
  h.TruncateHistory(steps - 1);  // the reveal taken back
  EXPECT_EQ(Pieces(ResolveEdits(h.prims)), (std::vector<Piece>{{10, 20, 20, 25}}));
  h.TruncateHistory(1);
  EXPECT_TRUE(testing::LayersEqual(whole, Replayed(h.prims)));
}

}  // namespace
}  // namespace shinestroke
