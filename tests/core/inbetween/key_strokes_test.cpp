/*
 * Tests how recorded entries are grouped into strokes and turned back into entries. A table of
 * entry histories, with pens given by index, is grouped by InferGestures and then checked against
 * the ranges StrokeRanges finds and the kind StrokeFromEntries gives each range. A second test
 * records strokes into a History, reads them back with KeyStrokes and rebuilds entries with
 * AppendStrokeEntries to compare them field by field. A third checks that a recorded move shifts
 * only the strokes recorded before it, and the last checks path midpoints, arc-length parameters
 * and the reversal of per-point pressures.
 */
#include <gtest/gtest.h>

#include "core/inbetween/inbetween_fixture.h"
#include "strokes/grouping.h"
#include "inbetween/key_gestures.h"
#include "inbetween/stroke_entries.h"

namespace shinestroke {
namespace {

using testing::Circle;
using testing::Line;
using testing::MakePen;
using testing::MakeStroke;
using testing::Record;

// Two pens that differ, so a change of pen between neighbouring entries can be seen; entries hold
// pointers to these, so they must outlive any PrimList built from them.
const PenState kWhite30 = MakePen({255, 255, 255}, {0, 0, 0}, 30);
const PenState kRed9 = MakePen({200, 200, 255}, {0, 0, 255}, 9);

// One history of every kind of stroke, in entries: what StrokeRanges must find.
struct GestureCase {
  const char* name;
  std::vector<PrimData> entries;  // Pen: 0 the white pen, else the red one (set below)
  // One index per entry: 0 gives kWhite30, any other non-negative value kRed9, and a negative one
  // puts an empty slot (nullopt) in place of the entry.
  std::vector<int> pens;
  // Half-open ranges of entry indices, so {0, 2} covers entries 0 and 1.
  std::vector<EntryRange> gestures;
  // One kind for each range in gestures, in the same order.
  std::vector<StrokeKind> kinds;
};

std::vector<GestureCase> GestureCases() {
  // Shorthand for a line entry from (x0, y0) to (x1, y1).
  const auto line = [](int x0, int y0, int x1, int y1) { return MakePrim(pkLine, x0, y0, x1, y1); };
  // In the first case the second line starts where the first ends, so the two form one freehand
  // run, while the third starts elsewhere and stands alone as a line; each expected range list
  // must cover every non-empty entry in order.
  return {
      {"freehand then a line", {line(0, 0, 10, 0), line(10, 0, 20, 5), line(50, 50, 60, 60)},
       {0, 0, 0}, {{0, 2}, {2, 3}}, {StrokeKind::Freehand, StrokeKind::Line}},
      {"a pen change ends a run", {line(0, 0, 10, 0), line(10, 0, 20, 5), line(20, 5, 30, 5)},
       {0, 1, 1}, {{0, 1}, {1, 3}}, {StrokeKind::Line, StrokeKind::Freehand}},
      {"circles are strokes of their own",
       {MakePrim(pkCircle, 40, 40, 7, 7), MakePrim(pkCircle, 40, 40, 7, 7), line(0, 0, 1, 1)},
       {0, 0, 0}, {{0, 1}, {1, 2}, {2, 3}},
       {StrokeKind::Circle, StrokeKind::Circle, StrokeKind::Line}},
      {"a closed curve takes its connected run whatever its pens",
       {line(90, 90, 95, 95), line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10),
        MakePrim(pkClosed, 0, 10, 2, 1)},
       {1, 0, 1, 1, 1}, {{0, 1}, {1, 5}}, {StrokeKind::Line, StrokeKind::Closed}},
      {"a closing entry with nothing joined to it",
       {line(0, 0, 10, 0), MakePrim(pkClosed, 30, 30, 40, 40)}, {0, 0}, {{0, 1}, {1, 2}},
       {StrokeKind::Line, StrokeKind::Closed}},
      {"a move or an empty entry ends a run",
       {line(0, 0, 10, 0), MakePrim(pkMove, 0, 0, 0, 0), line(10, 0, 20, 0), PrimData{},
        line(20, 0, 30, 0)},
       {0, 0, 0, -1, 0}, {{0, 1}, {2, 3}, {4, 5}},
       {StrokeKind::Line, StrokeKind::Line, StrokeKind::Line}},
  };
}

TEST(StrokeRanges, GroupsEntriesAsOldFilesDrewThem) {
  for (const GestureCase& c : GestureCases()) {
    SCOPED_TRACE(c.name);
    PrimList prims;
    // The list is built in entry order, so the indices in gestures match positions in prims.
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      if (c.pens[i] < 0) {
        // An empty slot: the entry's own values in the table are not used.
        prims.emplace_back(std::nullopt);
        continue;
      }
      PrimData e = c.entries[i];
      e.Pen = c.pens[i] == 0 ? &kWhite30 : &kRed9;
      prims.emplace_back(e);
    }
    InferGestures(prims);  // grouped as an older file is
    EXPECT_EQ(StrokeRanges(prims), c.gestures);
    std::vector<StrokeKind> kinds;
    // Kinds are read for the expected ranges rather than the found ones, so a wrong kind is
    // reported even when the ranges differ.
    for (const EntryRange& g : c.gestures) kinds.push_back(StrokeFromEntries(prims, g).kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(StrokeEntries, ComeBackUnchanged) {
  // Four points give three segments; each point carries an in and an out pressure.
  Stroke pressed = MakeStroke(StrokeKind::Freehand, kRed9, {{5, 5}, {25, 8}, {40, 30}, {41, 60}});
  // The ends hold their one segment's pressure twice.
  pressed.points[0].in = pressed.points[0].out = 1000;
  pressed.points[1].in = 3000;  // a joint whose two segments were pressed differently
  pressed.points[1].out = 3500;
  pressed.points[2].in = pressed.points[2].out = 60000;
  pressed.points[3].in = pressed.points[3].out = 20;
  // One stroke of each kind: a line, a pressed freehand path, a circle and a closed curve.
  const std::vector<Stroke> strokes = {
      Line(kWhite30, 100, 10, 300, 200),
      pressed,
      Circle(kRed9, 500, 400, 33),
      MakeStroke(StrokeKind::Closed, kWhite30, {{200, 200}, {260, 210}, {250, 280}, {205, 262}}),
  };
  History h;
  Record(h, strokes);
  // The expected count is 1 for the line, 3 for the freehand path's three segments, 1 for the
  // circle and 3 for the closed curve.
  ASSERT_EQ(h.prims.size(), 1u + 3u + 1u + 3u);
  const std::vector<Stroke> read = KeyStrokes(h.prims);
  ASSERT_EQ(read.size(), strokes.size());
  for (std::size_t i = 0; i < strokes.size(); ++i) EXPECT_EQ(read[i], strokes[i]) << i;

  PrimList again;
  for (const Stroke& s : read) AppendStrokeEntries(s, nullptr, again);
  ASSERT_EQ(again.size(), h.prims.size());
  // Pen pointers are left out of the tuple, so only kind, ends and pressures must match.
  for (std::size_t i = 0; i < again.size(); ++i) {
    const PrimData& a = *again[i];
    const PrimData& b = *h.prims[i];
    EXPECT_EQ(std::tie(a.Kind, a.X0, a.Y0, a.X1, a.Y1, a.Pressure0, a.Pressure1),
              std::tie(b.Kind, b.X0, b.Y0, b.X1, b.Y1, b.Pressure0, b.Pressure1))
        << "entry " << i;
  }
}

TEST(StrokeEntries, KeyStrokesAreWhereMovesTookThem) {
  History h;
  Record(h, Line(kWhite30, 0, 0, 10, 10));
  Record(h, Circle(kWhite30, 50, 50, 5));
  // The move comes after the line and the circle and before the red line, so only the first two
  // shift by (7, -3): (0,0)-(10,10) becomes (7,-3)-(17,7) and the centre (50,50) becomes (57,47).
  h.RecordMove(7, -3, kWhite30);
  Record(h, Line(kRed9, 1, 1, 2, 2));
  const std::vector<Stroke> strokes = KeyStrokes(h.prims);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0], Line(kWhite30, 7, -3, 17, 7));
  EXPECT_EQ(strokes[1], Circle(kWhite30, 57, 47, 5));
  EXPECT_EQ(strokes[2], Line(kRed9, 1, 1, 2, 2));
}

TEST(StrokeShape, MidpointAndReversal) {
  const Stroke s = MakeStroke(StrokeKind::Freehand, kWhite30, {{0, 0}, {30, 0}, {30, 10}});
  const PathPoint mid = PathMidpoint(s);  // 20 along a path of 40
  EXPECT_DOUBLE_EQ(mid.x, 20);
  EXPECT_DOUBLE_EQ(mid.y, 0);
  // For a circle centred at (4, 5), the midpoint's x comes out as the centre's x, 4.
  EXPECT_DOUBLE_EQ(PathMidpoint(Circle(kWhite30, 4, 5, 9)).x, 4);
  std::vector<double> params;
  ArcParameters(s, params);
  // Segment lengths 30 and 10 give the cumulative fractions 0, 30/40 = 0.75 and 1.
  EXPECT_EQ(params, (std::vector<double>{0, 0.75, 1}));
  // A path without length is spaced by its points.
  ArcParameters(MakeStroke(StrokeKind::Freehand, kWhite30, {{3, 3}, {3, 3}, {3, 3}}), params);
  EXPECT_EQ(params, (std::vector<double>{0, 0.5, 1}));

  Stroke pressed = s;
  pressed.points[0].out = 10;
  pressed.points[1].in = 20;
  pressed.points[1].out = 30;
  // Reversal turns the point order around and swaps each point's in and out pressure, so the
  // middle point's in 20 and out 30 become in 30 and out 20.
  const Stroke r = Reversed(pressed);
  ASSERT_EQ(r.points.size(), 3u);
  EXPECT_EQ(r.points[0], (StrokePoint{30, 10, kFullPressure, kFullPressure}));
  EXPECT_EQ(r.points[1], (StrokePoint{30, 0, 30, 20}));
  EXPECT_EQ(r.points[2], (StrokePoint{0, 0, 10, kFullPressure}));
  // Reversing twice gives back the original stroke, pressures included.
  EXPECT_EQ(Reversed(r), pressed);
}

}  // namespace
}  // namespace shinestroke
