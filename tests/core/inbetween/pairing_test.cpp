/*
 * Tests matching the strokes of one key drawing to the strokes of the next. SolveAssignment is
 * checked against a brute-force search over every permutation on random cost tables, including
 * non-square and empty ones. PairStrokes is run on hand-built cases covering order, drawing
 * direction, kind, pen and unequal counts; each case expects a StrokePair list holding an index in
 * each key (-1 where a stroke has no partner) and a reversal flag. CostOfPair and PenDifference
 * are checked for the ordering of their costs, and a generated corpus of 300 key pairs must come
 * out at least 95 % right.
 */
#include "inbetween/pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>

#include "core/inbetween/inbetween_fixture.h"
#include "inbetween/assignment.h"

namespace shinestroke {
namespace {

using testing::Circle;
using testing::Line;
using testing::MakePen;
using testing::MakeStroke;

// Three pens of equal thickness that differ only in their colours.
const PenState kWhite = MakePen({255, 255, 255}, {0, 0, 0}, 30);
const PenState kRed = MakePen({200, 200, 255}, {0, 0, 255}, 30);
const PenState kBlue = MakePen({255, 200, 200}, {255, 0, 0}, 30);

// The least total over every way of giving rows distinct columns, tried one by one.
double BruteForceBest(const std::vector<double>& cost, int rows, int cols) {
  // The longer side is permuted and its first n picks are taken as partners for the shorter side,
  // so a table with more rows than columns is read column by column.
  const bool wide = rows <= cols;
  const int n = wide ? rows : cols;
  const int m = wide ? cols : rows;
  std::vector<int> pick(static_cast<std::size_t>(m));
  std::iota(pick.begin(), pick.end(), 0);
  double best = INFINITY;
  // For 4 rows and 7 columns this walks 7! = 5040 orderings and scores only the first 4 picks of
  // each; orderings that differ only past n repeat a total without changing the minimum.
  do {
    double total = 0;
    for (int i = 0; i < n; ++i) {
      // When wide, row i takes column pick[i]; otherwise column i takes row pick[i]. Both are read
      // row-major as row * cols + column.
      total += wide ? cost[static_cast<std::size_t>(i * cols + pick[i])]
                    : cost[static_cast<std::size_t>(pick[i] * cols + i)];
    }
    best = std::min(best, total);
  } while (std::next_permutation(pick.begin(), pick.end()));
  return best;
}

TEST(SolveAssignment, FindsTheLeastTotalOnRandomTables) {
  // A fixed seed gives the same tables on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(0, 10);
  // Square, wide and tall shapes, so that some rows or some columns are left unmatched.
  for (const auto& [rows, cols] : {std::pair{1, 1}, {3, 3}, {6, 6}, {4, 7}, {7, 4}, {2, 6}}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<double> cost(static_cast<std::size_t>(rows * cols));
      for (double& c : cost) c = std::round(value(rng));  // whole numbers: plenty of ties
      const std::vector<int> columnOf = SolveAssignment(cost, rows, cols);
      ASSERT_EQ(columnOf.size(), static_cast<std::size_t>(rows));
      double total = 0;
      std::vector<int> used;
      for (int i = 0; i < rows; ++i) {
        // A negative entry marks a row left without a column; the count check below requires
        // exactly min(rows, cols) rows to have one.
        if (columnOf[i] < 0) continue;
        used.push_back(columnOf[i]);
        total += cost[static_cast<std::size_t>(i * cols + columnOf[i])];
      }
      std::sort(used.begin(), used.end());
      EXPECT_EQ(std::adjacent_find(used.begin(), used.end()), used.end()) << "a column used twice";
      EXPECT_EQ(used.size(), static_cast<std::size_t>(std::min(rows, cols)));
      // Totals are compared rather than assignments, because ties allow several best answers.
      EXPECT_DOUBLE_EQ(total, BruteForceBest(cost, rows, cols)) << rows << "x" << cols;
    }
  }
  // No rows gives an empty answer; no columns leaves every row at -1.
  EXPECT_TRUE(SolveAssignment({}, 0, 3).empty());
  EXPECT_EQ(SolveAssignment({}, 2, 0), (std::vector<int>{-1, -1}));
}

// A five-point zigzag 80 wide that rises and falls 15 about y.
Stroke Wave(const PenState& pen, int x, int y) {
  return MakeStroke(StrokeKind::Freehand, pen,
                    {{x, y}, {x + 20, y - 15}, {x + 40, y}, {x + 60, y + 15}, {x + 80, y}});
}

// A straight run of 50 followed by a bend down to 40 below the start.
Stroke Hook(const PenState& pen, int x, int y) {
  return MakeStroke(StrokeKind::Freehand, pen, {{x, y}, {x + 50, y}, {x + 60, y + 20}, {x + 50, y + 40}});
}

// A five-point closed outline about 45 across whose last point lies close to its first.
Stroke Blob(const PenState& pen, int x, int y) {
  return MakeStroke(StrokeKind::Closed, pen, {{x, y}, {x + 40, y + 5}, {x + 45, y + 40}, {x + 5, y + 45}, {x + 2, y + 4}});
}

struct PairingCase {
  const char* name;
  std::vector<Stroke> a;
  std::vector<Stroke> b;
  // Each entry is {index in a, index in b, whether b runs the other way}; pairs come in a's order,
  // followed by the second key's leftover strokes with a = -1.
  std::vector<StrokePair> expected;
  // Left at its defaults unless a case sets it.
  PairingOptions options{};
};

std::vector<PairingCase> PairingCases() {
  // In the first case the second key lists the far wave first, so a's stroke 0 pairs with b's
  // stroke 1 and a's stroke 2 with b's stroke 0.
  return {
      {"shuffled order",
       {Wave(kWhite, 10, 100), Hook(kWhite, 300, 80), Wave(kWhite, 600, 300)},
       {Wave(kWhite, 604, 303), Wave(kWhite, 12, 98), Hook(kWhite, 301, 84)},
       {{0, 1, false}, {1, 2, false}, {2, 0, false}}},
      {"strokes drawn the other way round",
       {Hook(kWhite, 100, 100), Line(kWhite, 0, 0, 200, 20), Blob(kWhite, 400, 400)},
       {Reversed(Blob(kWhite, 402, 398)), Line(kWhite, 205, 25, 3, -2),
        Reversed(Hook(kWhite, 103, 101))},
       {{0, 2, true}, {1, 1, true}, {2, 0, true}}},
      {"a line's ends pair by the smaller sum of distances",
       // Straight: 80 + 80; crossed: 20 + 20.
       {Line(kWhite, 0, 0, 100, 0)}, {Line(kWhite, 80, 0, 20, 0)}, {{0, 0, true}}},
      {"more strokes in the first key: the one without a likeness shrinks",
       {Line(kWhite, 0, 0, 100, 0), Line(kWhite, 400, 300, 500, 300), Line(kWhite, 900, 0, 1000, 0)},
       {Line(kWhite, 902, 3, 1001, 2), Line(kWhite, 1, 2, 99, 1)},
       {{0, 1, false}, {1, -1, false}, {2, 0, false}}},
      {"more strokes in the second key: the new one grows",
       {Wave(kWhite, 0, 0)},
       {Hook(kWhite, 500, 500), Wave(kWhite, 2, 1), Wave(kWhite, 300, 300)},
       {{0, 1, false}, {-1, 0, false}, {-1, 2, false}}},
      {"only strokes of the same kind pair, however near the others are",
       {Line(kWhite, 0, 0, 80, 0), Circle(kWhite, 500, 40, 30), Wave(kWhite, 900, 100),
        Blob(kWhite, 200, 400)},
       // Each in the other's place: a circle where the line was, and so on.
       {Circle(kWhite, 40, 0, 30), Blob(kWhite, 480, 20), Line(kWhite, 200, 400, 280, 400),
        Wave(kWhite, 895, 102), Line(kWhite, 900, 100, 980, 100)},
       {{0, 2, false}, {1, 0, false}, {2, 3, false}, {3, 1, false}, {-1, 4, false}}},
      {"strokes alike in everything but the pen pair by pen",
       {Wave(kRed, 100, 100), Wave(kBlue, 102, 101)},
       {Wave(kBlue, 101, 100), Wave(kRed, 101, 101)},
       {{0, 1, false}, {1, 0, false}}},
      {"a pen that changed between the keys still pairs",
       {Hook(kRed, 100, 100)}, {Hook(kBlue, 110, 100)}, {{0, 0, false}}},
      {"a lone line pairs with a lone line wherever it is",
       {Line(kWhite, 0, 0, 10, 0)}, {Line(kWhite, 1900, 1000, 1600, 700)}, {{0, 0, false}}},
      {"above the threshold strokes stay apart",
       {Wave(kRed, 0, 0)}, {Hook(kBlue, 800, 600)}, {{0, -1, false}, {-1, 0, false}},
       PairingOptions{0, 1.0, {}, {}}},
      {"an empty key", {}, {Circle(kWhite, 5, 5, 5)}, {{-1, 0, false}}},
  };
}

TEST(PairStrokes, TableOfPairings) {
  for (const PairingCase& c : PairingCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<StrokePair> pairs = PairStrokes(c.a, c.b, c.options);
    ASSERT_EQ(pairs.size(), c.expected.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i], c.expected[i]) << "pair " << i << ": got (" << pairs[i].a << ", "
                                         << pairs[i].b << ", " << pairs[i].reversed << ")";
    }
  }
}

TEST(PairCost, LikeStrokesCostLittleAndUnlikeOnesMore) {
  const double diagonal = 2203;  // 1920 x 1080
  const StrokeFeatures wave = FeaturesOf(Wave(kWhite, 100, 100));
  // Identical features cost nothing.
  EXPECT_NEAR(CostOfPair(wave, wave, diagonal).cost, 0, 1e-9);
  const double moved = CostOfPair(wave, FeaturesOf(Wave(kWhite, 300, 100)), diagonal).cost;
  const double farther = CostOfPair(wave, FeaturesOf(Wave(kWhite, 600, 100)), diagonal).cost;
  const double otherPen = CostOfPair(wave, FeaturesOf(Wave(kRed, 100, 100)), diagonal).cost;
  const double otherShape = CostOfPair(wave, FeaturesOf(Hook(kWhite, 100, 100)), diagonal).cost;
  EXPECT_GT(moved, 0);
  EXPECT_GT(farther, moved);
  EXPECT_GT(otherPen, 0);
  EXPECT_GT(otherShape, 0);
  // Every term at its worst stays below the default threshold for one pen.
  const CostWeights w;
  EXPECT_LT(w.position + w.shape + w.length + w.direction, kUnpairedCost);
  EXPECT_EQ(PenDifference(kWhite, kWhite), 0);
  // Every colour, slope and size is set to the far end from kWhite's values, and this must give a
  // difference of exactly 1.
  PenState opposite = MakePen({0, 0, 0}, {255, 255, 255}, 0);
  opposite.slopeRed = opposite.slopeGreen = opposite.slopeBlue = 200;
  opposite.coreSize = 100;
  EXPECT_DOUBLE_EQ(PenDifference(kWhite, opposite), 1);
}

// A generated corpus of key pairs on a 1920 x 1080 picture: the second key's strokes are the
// first's, shuffled, 30 % of them drawn the other way round, each stroke moved by up to 10
// pixels and every point of it by up to 3 more. Kinds: 60 % freehand, 15 % lines, 15 % closed
// curves, 10 % circles; pens from a palette of six.
struct KeyPair {
  std::vector<Stroke> a;
  std::vector<Stroke> b;
  std::vector<int> partner;       // of each stroke of a, in b
  std::vector<bool> reversed;     // of each stroke of a
};

// Builds key a stroke by stroke from the shared rng, then builds b by walking a shuffled order, so
// b's j-th stroke comes from a's order[j] and partner records j for it.
KeyPair GenerateKeyPair(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(5, 40);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> jitter(-3, 3);
  std::uniform_int_distribution<int> drift(-10, 10);
  const PenState palette[] = {
      kWhite, kRed, kBlue, MakePen({255, 255, 255}, {0, 128, 255}, 12),
      MakePen({180, 255, 180}, {0, 90, 0}, 50), MakePen({255, 255, 255}, {60, 60, 60}, 20)};
  // Rounds to whole pixels and gives every point full pressure on both sides.
  const auto point = [](double x, double y) {
    return StrokePoint{static_cast<std::int32_t>(std::lround(x)),
                       static_cast<std::int32_t>(std::lround(y)), kFullPressure, kFullPressure};
  };
  KeyPair pair;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    Stroke s;
    // Every draw takes from rng in a fixed order, so the seed fixes the whole pair.
    s.pen = palette[std::uniform_int_distribution<int>(0, 5)(rng)];
    const double x = 50 + unit(rng) * 1820;
    const double y = 50 + unit(rng) * 980;
    const double kind = unit(rng);
    // One uniform draw picks the kind: below 0.6 freehand, below 0.75 a line, below 0.9 a closed
    // curve, and a circle otherwise.
    if (kind < 0.6) {
      s.kind = StrokeKind::Freehand;
      // A random walk: the heading turns by up to 0.4 radians at each step, and each step is 4 to
      // 15 pixels long.
      double heading = unit(rng) * 6.283;
      double px = x;
      double py = y;
      const int points = 8 + static_cast<int>(unit(rng) * 32);
      for (int k = 0; k < points; ++k) {
        s.points.push_back(point(px, py));
        const double step = 4 + unit(rng) * 11;
        heading += (unit(rng) - 0.5) * 0.8;
        px += step * std::cos(heading);
        py += step * std::sin(heading);
      }
    } else if (kind < 0.75) {
      s.kind = StrokeKind::Line;
      // Lines are 30 to 500 pixels long and point in any direction.
      const double length = 30 + unit(rng) * 470;
      const double angle = unit(rng) * 6.283;
      s.points = {point(x, y), point(x + length * std::cos(angle), y + length * std::sin(angle))};
    } else if (kind < 0.9) {
      s.kind = StrokeKind::Closed;
      const double r = 20 + unit(rng) * 100;
      const int points = 10 + static_cast<int>(unit(rng) * 20);
      const double start = unit(rng) * 6.283;
      for (int k = 0; k < points; ++k) {
        const double a = start + 6.0 * k / points;  // stops short of the full turn
        // The radius varies between 0.8 and 1.2 times r at each point, so the outline is uneven.
        const double rr = r * (0.8 + 0.4 * unit(rng));
        s.points.push_back(point(x + rr * std::cos(a), y + rr * std::sin(a)));
      }
    } else {
      s.kind = StrokeKind::Circle;
      // The radius runs from 5 to 79, and the centre is the circle's only point.
      s.radius = 5 + static_cast<int>(unit(rng) * 75);
      s.points = {point(x, y)};
    }
    pair.a.push_back(s);
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  pair.partner.assign(static_cast<std::size_t>(n), -1);
  pair.reversed.assign(static_cast<std::size_t>(n), false);
  for (int j = 0; j < n; ++j) {
    const int i = order[j];
    Stroke s = pair.a[i];
    // One drift per stroke moves all of its points together; jitter then adds up to 3 more per
    // point on each axis.
    const int dx = drift(rng);
    const int dy = drift(rng);
    for (StrokePoint& p : s.points) {
      p.x += dx + jitter(rng);
      p.y += dy + jitter(rng);
    }
    if (s.kind == StrokeKind::Circle) {
      // Circles are never reversed; integer division keeps jitter / 2 between -1 and 1, and the
      // radius stays at least 1.
      s.radius = std::max(1, s.radius + jitter(rng) / 2);
    } else if (unit(rng) < 0.3) {
      s = Reversed(s);
      pair.reversed[i] = true;
    }
    pair.b.push_back(s);
    pair.partner[i] = j;
  }
  return pair;
}

TEST(PairStrokes, GeneratedCorpusComesOutRight) {
  // A seed of 20 fixes the whole corpus.
  std::mt19937 rng(20);
  int strokes = 0;
  int right = 0;
  int rightByOrder = 0;
  for (int k = 0; k < 300; ++k) {
    const KeyPair keys = GenerateKeyPair(rng);
    // The options give the picture's diagonal and the default threshold, and leave the last two
    // members at their defaults.
    const std::vector<StrokePair> pairs = PairStrokes(keys.a, keys.b, {2203, kUnpairedCost, {}, {}});
    for (std::size_t i = 0; i < keys.a.size(); ++i) {
      ++strokes;
      const StrokePair& p = pairs[i];
      // Only a's strokes are counted, and both b's index and the reversal flag must match.
      if (p.b == keys.partner[i] && p.reversed == keys.reversed[i]) ++right;
      // By order: stroke i with stroke i, kept the way it runs.
      if (keys.partner[i] == static_cast<int>(i) && !keys.reversed[i]) ++rightByOrder;
    }
  }
  // The printed line sets the pairing rate beside what taking strokes in order would score; only
  // the likeness share is asserted.
  const double share = static_cast<double>(right) / strokes;
  std::printf("pairing by likeness: %d of %d strokes right (%.2f %%); by order: %d (%.2f %%)\n",
              right, strokes, 100 * share, rightByOrder, 100.0 * rightByOrder / strokes);
  EXPECT_GE(share, 0.95);
}

}  // namespace
}  // namespace shinestroke
