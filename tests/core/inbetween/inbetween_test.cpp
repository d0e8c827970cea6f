#include "inbetween/inbetween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "core/inbetween/inbetween_fixture.h"
#include "core/layer_compare.h"
#include "history/edits.h"
#include "inbetween/inbetween_frame.h"
#include "inbetween/morph.h"
#include "strokes/shapes.h"

namespace shinestroke {
namespace {

using testing::Circle;
using testing::LayersEqual;
using testing::Line;
using testing::MakePen;
using testing::MakeStroke;
using testing::Record;
using testing::Replayed;

const PenState kPen = MakePen({255, 230, 200}, {120, 0, 40}, 21);
const Easing kEasings[] = {Easing::Linear, Easing::In, Easing::Out, Easing::InOut};

// The easings as the rule states them, written out here again rather than taken from the code.
double Expected(Easing easing, double t) {
  switch (easing) {
    case Easing::Linear:
      return t;
    case Easing::In:
      return t * t * t;
    case Easing::Out:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Easing::InOut:
      return t < 0.5 ? 4 * t * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) * (2 - 2 * t) / 2;
  }
  return t;
}

// Round(p + (q - p) * e) in double precision, to nearest with ties to even.
int RoundedBetween(int p, int q, double e) {
  return static_cast<int>(std::nearbyint(p + (static_cast<double>(q) - p) * e));
}

TEST(Easing, MeetsTheKeysAndFollowsTheFormulas) {
  for (const Easing easing : kEasings) {
    EXPECT_EQ(Ease(easing, 0), 0);
    EXPECT_EQ(Ease(easing, 1), 1);
    for (double t = 0; t <= 1; t += 1.0 / 64) EXPECT_EQ(Ease(easing, t), Expected(easing, t)) << t;
    EXPECT_EQ(EasingNamed(EasingName(easing)), easing);
  }
  EXPECT_EQ(Ease(Easing::InOut, 0.5), 0.5);
  EXPECT_EQ(EasingNamed("sideways"), std::nullopt);
}

struct Frames {
  int a;
  int b;
};
const Frames kFrameSpans[] = {{0, 2}, {3, 10}, {10, 13}, {-4, 4}};

struct LinePair {
  int p[4];
  int q[4];
};
// Some with ends that land exactly halfway between two pixels at t = 1/2 (0 -> 5 gives 2.5,
// 0 -> 7 gives 3.5), some that pair the other way round.
const LinePair kLinePairs[] = {
    {{0, 0, 5, 7}, {5, 7, 12, -3}},
    {{10, 20, 200, 40}, {215, 38, 12, 25}},
    {{-50, -30, 100, 100}, {1000, 700, 1300, 900}},
    {{0, 0, 4, 12}, {5, 7, 0, 0}},
    {{300, 10, 310, 400}, {40, 380, 36, 5}},
};

TEST(InbetweenRule, ALinesEndsAreRoundedBetweenTheKeysForEveryEasing) {
  for (const LinePair& lp : kLinePairs) {
    History first;
    History second;
    Record(first, Line(kPen, lp.p[0], lp.p[1], lp.p[2], lp.p[3]));
    Record(second, Line(kPen, lp.q[0], lp.q[1], lp.q[2], lp.q[3]));
    const Inbetween keys(first.prims, second.prims);
    // Which end of Q each end of P goes to: the way with the smaller sum of distances.
    const auto dist = [](int x0, int y0, int x1, int y1) { return std::hypot(x1 - x0, y1 - y0); };
    const bool crossed =
        dist(lp.p[0], lp.p[1], lp.q[2], lp.q[3]) + dist(lp.p[2], lp.p[3], lp.q[0], lp.q[1]) <
        dist(lp.p[0], lp.p[1], lp.q[0], lp.q[1]) + dist(lp.p[2], lp.p[3], lp.q[2], lp.q[3]);
    const int* q0 = crossed ? lp.q + 2 : lp.q;
    const int* q1 = crossed ? lp.q : lp.q + 2;
    for (const Easing easing : kEasings) {
      for (const Frames span : kFrameSpans) {
        for (int k = span.a; k <= span.b; ++k) {
          SCOPED_TRACE(::testing::Message()
                       << "line " << (&lp - kLinePairs) << ", easing " << EasingName(easing)
                       << ", frames " << span.a << ".." << span.b << ", frame " << k);
          InbetweenLook look;
          look.easing = easing;
          FrameEntries frame;
          InbetweenEntries(keys, span.a, span.b, k, k, look, frame);
          ASSERT_EQ(frame.prims.size(), 1u);
          const PrimData& e = *frame.prims[0];
          EXPECT_EQ(e.Kind, pkLine);
          EXPECT_EQ(*e.Pen, kPen);
          const double t = static_cast<double>(k - span.a) / (span.b - span.a);
          const double eased = Expected(easing, t);
          const std::pair<int, int> end0{RoundedBetween(lp.p[0], q0[0], eased),
                                         RoundedBetween(lp.p[1], q0[1], eased)};
          const std::pair<int, int> end1{RoundedBetween(lp.p[2], q1[0], eased),
                                         RoundedBetween(lp.p[3], q1[1], eased)};
          const std::set<std::pair<int, int>> expected{end0, end1};
          const std::set<std::pair<int, int>> got{{e.X0, e.Y0}, {e.X1, e.Y1}};
          EXPECT_EQ(got, expected);
        }
      }
    }
  }
}

// Reveals: the whole paths pair and move, then each frame cuts them at the reveal interpolated
// with the pair's easing; a stroke the pairing turns round has its reveal turned round too. A
// key at nothing and a whole key make an ignition; the frames record their cut paths as plain
// entries, which draw what the keys' rule gives.
TEST(InbetweenRule, RevealsAreInterpolatedThenCut) {
  const struct {
    const char* what;
    Stroke a, b;
    Reveal ra, rb;
    Easing easing;
    int k;  // of frames 0 .. 4
    // The line drawn: its ends.
    int x0, y0, x1, y1;
  } cases[] = {
      {"ignition, a half",
       Line(kPen, 0, 0, 100, 0),
       Line(kPen, 0, 20, 100, 20),
       {0, 0},
       {0, 10000},
       Easing::Linear,
       2,
       0,
       10,
       50,
       10},
      {"ignition eased in",
       Line(kPen, 0, 0, 100, 0),
       Line(kPen, 0, 20, 100, 20),
       {0, 0},
       {0, 10000},
       Easing::In,
       2,
       0,
       2,
       12,
       2},  // e = 1/8: 2.5 and 12.5 round to even
      {"turned round",
       Line(kPen, 0, 0, 100, 0),
       Line(kPen, 100, 0, 0, 0),
       {0, 2500},
       {0, 2500},
       Easing::Linear,
       2,
       38,
       0,
       62,
       0},  // the second's reveal, from 7500 to 10000 turned round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    History first, second;
    Record(first, c.a);
    Record(second, c.b);
    RecordReveal(first, {0}, c.ra);
    RecordReveal(second, {0}, c.rb);
    const Inbetween keys(first.prims, second.prims);
    InbetweenLook look;
    look.easing = c.easing;
    FrameEntries frame;
    InbetweenEntries(keys, 0, 4, c.k, c.k, look, frame);
    ASSERT_EQ(frame.prims.size(), 1u);
    const PrimData& e = *frame.prims[0];
    EXPECT_EQ(e.Kind, pkLine);
    EXPECT_EQ((std::set<std::pair<int, int>>{{e.X0, e.Y0}, {e.X1, e.Y1}}),
              (std::set<std::pair<int, int>>{{c.x0, c.y0}, {c.x1, c.y1}}));
    // The keys' own frames are the keys as drawn, reveals and all.
    InbetweenEntries(keys, 0, 4, 0, 0, look, frame);
    EXPECT_TRUE(LayersEqual(Replayed(first.prims, 120, 40), Replayed(frame.prims, 120, 40)));
  }
  // A key at nothing on both sides draws nothing between.
  History first, second;
  Record(first, Line(kPen, 0, 0, 100, 0));
  Record(second, Line(kPen, 0, 20, 100, 20));
  RecordReveal(first, {0}, {3000, 3000});
  RecordReveal(second, {0}, {6000, 6000});
  FrameEntries frame;
  InbetweenEntries(Inbetween(first.prims, second.prims), 0, 4, 2, 2, {}, frame);
  EXPECT_TRUE(frame.prims.empty());
}

TEST(InbetweenRule, ACirclesCentreAndRadiusAreRoundedBetweenTheKeys) {
  struct CirclePair {
    int p[3];
    int q[3];
  };
  for (const CirclePair cp :
       {CirclePair{{100, 100, 10}, {150, 90, 25}}, CirclePair{{0, 0, 2}, {5, 7, 7}},
        CirclePair{{640, 360, 300}, {20, 700, 1}}}) {
    History first;
    History second;
    Record(first, Circle(kPen, cp.p[0], cp.p[1], cp.p[2]));
    Record(second, Circle(kPen, cp.q[0], cp.q[1], cp.q[2]));
    const Inbetween keys(first.prims, second.prims);
    for (const Easing easing : kEasings) {
      for (const Frames span : kFrameSpans) {
        for (int k = span.a; k <= span.b; ++k) {
          SCOPED_TRACE(::testing::Message() << "easing " << EasingName(easing) << ", frame " << k);
          InbetweenLook look;
          look.easing = easing;
          FrameEntries frame;
          InbetweenEntries(keys, span.a, span.b, k, k, look, frame);
          ASSERT_EQ(frame.prims.size(), 1u);
          const PrimData& e = *frame.prims[0];
          const double eased =
              Expected(easing, static_cast<double>(k - span.a) / (span.b - span.a));
          EXPECT_EQ(e.Kind, pkCircle);
          EXPECT_EQ(*e.Pen, kPen);
          EXPECT_EQ(e.X0, RoundedBetween(cp.p[0], cp.q[0], eased));
          EXPECT_EQ(e.Y0, RoundedBetween(cp.p[1], cp.q[1], eased));
          EXPECT_EQ(e.X1, RoundedBetween(cp.p[2], cp.q[2], eased));
          EXPECT_EQ(e.Y1, e.X1);
        }
      }
    }
  }
}

TEST(InterpolatePen, EverySettingRoundsHalfToEven) {
  PenState a = MakePen({0, 10, 255}, {1, 2, 3}, 10);
  a.slopeRed = 0;
  a.slopeGreen = 50;
  a.slopeBlue = 100;
  a.coreSize = 0;
  PenState b = MakePen({255, 11, 0}, {2, 2, 8}, 15);
  b.slopeRed = 10;
  b.slopeGreen = 51;
  b.slopeBlue = -1;
  b.coreSize = 25;
  PenState expected = MakePen({128, 10, 128}, {2, 2, 6}, 12);  // 127.5, 10.5, 1.5, 5.5, 12.5
  expected.slopeRed = 5;
  expected.slopeGreen = 50;  // 50.5
  expected.slopeBlue = 50;   // 49.5
  expected.coreSize = 12;    // 12.5
  EXPECT_EQ(InterpolatePen(a, b, 0.5), expected);
  EXPECT_EQ(InterpolatePen(a, b, 0), a);
  EXPECT_EQ(InterpolatePen(a, b, 1), b);

  // And in a frame: the same strokes with those pens, half-way.
  History first;
  History second;
  Record(first, Line(a, 0, 0, 100, 0));
  Record(second, Line(b, 0, 10, 100, 10));
  const Inbetween keys(first.prims, second.prims);
  FrameEntries frame;
  keys.EntriesAt(0.5, frame);
  ASSERT_EQ(frame.prims.size(), 1u);
  EXPECT_EQ(*frame.prims[0]->Pen, expected);
}

TEST(StrokeMorph, KeepsEveryPointEachKeyDrewAtItsOwnPosition) {
  const Stroke a = MakeStroke(StrokeKind::Freehand, kPen, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  const Stroke b = MakeStroke(StrokeKind::Freehand, kPen, {{0, 100}, {15, 100}, {30, 100}});
  const StrokeMorph m = MorphBetween(a, b);
  // Positions 0, 1/3, 2/3, 1 and 0, 1/2, 1 merged.
  ASSERT_EQ(m.points.size(), 5u);
  const double ax[] = {0, 10, 15, 20, 30};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(m.points[i].ax, ax[i]);
    EXPECT_DOUBLE_EQ(m.points[i].bx, ax[i]);
    EXPECT_EQ(m.points[i].ay, 0);
    EXPECT_EQ(m.points[i].by, 100);
  }

  // Random strokes: each key's points come through in order, exactly.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coord(-500, 500);
  std::uniform_int_distribution<int> count(2, 30);
  for (int trial = 0; trial < 200; ++trial) {
    Stroke s[2];
    for (Stroke& st : s) {
      st.kind = StrokeKind::Freehand;
      const int n = count(rng);
      for (int i = 0; i < n; ++i) {
        // Now and then a point drawn twice.
        if (i > 0 && coord(rng) > 400) {
          st.points.push_back(st.points.back());
          continue;
        }
        st.points.push_back({coord(rng), coord(rng), kFullPressure, kFullPressure});
      }
    }
    const StrokeMorph morph = MorphBetween(s[0], s[1]);
    for (int side = 0; side < 2; ++side) {
      std::size_t next = 0;
      for (const MorphPoint& p : morph.points) {
        const double x = side == 0 ? p.ax : p.bx;
        const double y = side == 0 ? p.ay : p.by;
        if (next < s[side].points.size() && x == s[side].points[next].x &&
            y == s[side].points[next].y) {
          ++next;
        }
      }
      EXPECT_EQ(next, s[side].points.size()) << "trial " << trial << ", key " << side;
    }
    EXPECT_LE(morph.points.size(), s[0].points.size() + s[1].points.size());
  }
}

TEST(StrokeMorph, PressuresAreInterpolatedAlongAndBetween) {
  Stroke a = MakeStroke(StrokeKind::Freehand, kPen, {{0, 0}, {10, 0}, {20, 0}});
  Stroke b = MakeStroke(StrokeKind::Freehand, kPen, {{0, 50}, {20, 50}});
  for (StrokePoint& p : a.points) p.in = p.out = 1000;
  b.points[0].in = b.points[0].out = 3001;
  b.points[1].in = b.points[1].out = 5001;
  std::vector<StrokePoint> points;
  MorphPointsAt(MorphBetween(a, b), 0.5, points);
  ASSERT_EQ(points.size(), 3u);
  // Halfway along b its pressure is 4001; half-way between the keys 2000.5 -> 2000 (even),
  // and at the ends 2000.5 and 3000.5 -> 2000 and 3000.
  EXPECT_EQ(points[0], (StrokePoint{0, 25, 2000, 2000}));
  EXPECT_EQ(points[1], (StrokePoint{10, 25, 2500, 2500}));
  EXPECT_EQ(points[2], (StrokePoint{20, 25, 3000, 3000}));
}

// Two keys with every kind of stroke, pressures, a move, and strokes of one key only.
void DrawKeys(History& first, History& second) {
  const PenState thin = MakePen({255, 255, 255}, {0, 200, 255}, 7);
  Stroke pressed =
      MakeStroke(StrokeKind::Freehand, kPen, {{20, 20}, {60, 30}, {90, 70}, {95, 110}});
  for (std::size_t i = 0; i < pressed.points.size(); ++i) {
    pressed.points[i].in = pressed.points[i].out = static_cast<Pressure>(9000 * (i + 1));
  }
  Record(first, pressed);
  Record(first, Circle(thin, 150, 60, 12));
  Record(first, MakeStroke(StrokeKind::Closed, thin,
                           {{40, 140}, {90, 130}, {100, 180}, {45, 185}, {41, 143}}));
  first.RecordMove(3, 2, thin);
  Record(first, Line(kPen, 120, 150, 180, 190));
  Record(first,
         MakeStroke(StrokeKind::Freehand, thin, {{170, 20}, {185, 30}, {190, 50}}));  // first only

  Record(second, Line(kPen, 185, 195, 118, 160));
  Record(second, MakeStroke(StrokeKind::Closed, thin,
                            {{60, 150}, {110, 135}, {120, 190}, {62, 190}, {59, 151}}));
  Record(second, Reversed(pressed));
  Record(second, Circle(thin, 130, 80, 20));
  Record(second, Circle(kPen, 30, 170, 9));  // second only
}

TEST(Inbetween, TheKeysOwnFramesAreTheKeysBitForBit) {
  History first;
  History second;
  DrawKeys(first, second);
  const Inbetween keys(first.prims, second.prims);
  const Layer firstPicture = Replayed(first.prims, 200, 200);
  const Layer secondPicture = Replayed(second.prims, 200, 200);
  InbetweenScratch scratch;
  Layer effect(200, 200);
  Pen pen;
  DrawContext ctx(pen);
  for (const Easing easing : kEasings) {
    InbetweenLook look;
    look.easing = easing;
    DrawInbetweenFrame(keys, 4, 12, 4, look, effect, ctx, scratch);
    EXPECT_TRUE(LayersEqual(firstPicture, effect)) << EasingName(easing);
    DrawInbetweenFrame(keys, 4, 12, 12, look, effect, ctx, scratch);
    EXPECT_TRUE(LayersEqual(secondPicture, effect)) << EasingName(easing);
  }
  // And the entries are the key's own where its move took them.
  FrameEntries frame;
  keys.EntriesAt(0, frame);
  const PrimList resolved = ResolveMoves(first.prims);
  ASSERT_EQ(frame.prims.size(), resolved.size());
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    if (resolved[i]->Kind == pkMove) {
      EXPECT_FALSE(frame.prims[i].has_value());
      continue;
    }
    const PrimData& a = *frame.prims[i];
    const PrimData& b = *resolved[i];
    EXPECT_EQ(std::tie(a.Kind, a.X0, a.Y0, a.X1, a.Y1, a.Pressure0, a.Pressure1, *a.Pen),
              std::tie(b.Kind, b.X0, b.Y0, b.X1, b.Y1, b.Pressure0, b.Pressure1, *b.Pen))
        << "entry " << i;
  }
  // Between the keys something in between is drawn: every stroke is there, the grown circle too.
  DrawInbetweenFrame(keys, 4, 12, 8, {}, effect, ctx, scratch);
  EXPECT_FALSE(LayersEqual(firstPicture, effect));
  EXPECT_FALSE(LayersEqual(secondPicture, effect));
}

TEST(Inbetween, AStrokeWithoutAPartnerShrinksToItsMidpointAndOneGrowsOutOfIt) {
  const Stroke wave =
      MakeStroke(StrokeKind::Freehand, kPen, {{20, 50}, {60, 20}, {100, 50}, {140, 20}});
  const PathPoint mid = PathMidpoint(wave);  // 75 along 150: (80, 35)
  ASSERT_EQ(mid.x, 80);
  ASSERT_EQ(mid.y, 35);
  const int radius = 30;
  History one;
  Record(one, wave);
  Record(one, Circle(kPen, 300, 100, radius));
  const History none;
  const Inbetween shrinking(one.prims, none.prims);
  const Inbetween growing(none.prims, one.prims);
  std::size_t lastShrunk = SIZE_MAX;
  std::size_t lastGrown = SIZE_MAX;  // frame 10 - k: smaller as k grows
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(::testing::Message() << "frame " << k);
    const double t = k / 10.0;
    FrameEntries shrunk;
    InbetweenEntries(shrinking, 0, 10, k, k, {}, shrunk);
    FrameEntries grown;
    InbetweenEntries(growing, 0, 10, 10 - k, 10 - k, {}, grown);
    const double u = (10 - k) / 10.0;
    for (const FrameEntries* frame : {&shrunk, &grown}) {
      const bool shrinks = frame == &shrunk;
      // A frame before the other key it is still there: it neither pops out nor pops in.
      ASSERT_EQ(frame->prims.size(), 4u);
      const PrimData& start = *frame->prims[0];
      const PrimData& circle = *frame->prims[3];
      EXPECT_EQ(circle.Kind, pkCircle);
      EXPECT_EQ(circle.X0, 300);
      EXPECT_EQ(circle.Y0, 100);
      if (shrinks) {
        EXPECT_EQ(start.Pen->thickness, RoundedBetween(kPen.thickness, 0, t));
        EXPECT_EQ(start.X0, static_cast<int>(std::nearbyint(20 + (mid.x - 20) * t)));
        EXPECT_EQ(start.Y0, static_cast<int>(std::nearbyint(50 + (mid.y - 50) * t)));
        EXPECT_EQ(circle.X1, RoundedBetween(radius, 0, t));
      } else {
        EXPECT_EQ(start.Pen->thickness, RoundedBetween(0, kPen.thickness, u));
        EXPECT_EQ(start.X0, static_cast<int>(std::nearbyint(mid.x + (20 - mid.x) * u)));
        EXPECT_EQ(start.Y0, static_cast<int>(std::nearbyint(mid.y + (50 - mid.y) * u)));
        EXPECT_EQ(circle.X1, RoundedBetween(0, radius, u));
      }
    }
    const std::size_t shrunkLit = testing::CountLit(Replayed(shrunk.prims, 400, 200));
    const std::size_t grownLit = testing::CountLit(Replayed(grown.prims, 400, 200));
    EXPECT_LT(shrunkLit, lastShrunk);
    EXPECT_LT(grownLit, lastGrown);
    lastShrunk = shrunkLit;
    lastGrown = grownLit;
  }
  // At the other key, and already just before it, nothing is left to draw: it is left out.
  FrameEntries frame;
  InbetweenEntries(shrinking, 0, 10, 10, 10, {}, frame);
  EXPECT_TRUE(frame.prims.empty());
  shrinking.EntriesAt(0.99, frame);
  EXPECT_TRUE(frame.prims.empty());
  growing.EntriesAt(0.01, frame);
  EXPECT_TRUE(frame.prims.empty());
}

TEST(Inbetween, AClosedCurveJoinsNoOtherStrokeIntoItsOutline) {
  // In the middle frame the freehand stroke ends at (60, 50), exactly where the closed curve
  // begins; in the keys it ends elsewhere.
  const PenState pen = MakePen({255, 255, 255}, {0, 0, 0}, 3);
  History first;
  History second;
  Record(first, MakeStroke(StrokeKind::Freehand, pen, {{0, 0}, {30, 40}, {50, 50}}));
  Record(second, MakeStroke(StrokeKind::Freehand, pen, {{0, 0}, {30, 40}, {70, 50}}));
  const Stroke closed =
      MakeStroke(StrokeKind::Closed, pen, {{60, 50}, {100, 50}, {100, 90}, {60, 90}, {60, 52}});
  Record(first, closed);
  Record(second, closed);
  const Inbetween keys(first.prims, second.prims);
  FrameEntries frame;
  keys.EntriesAt(0.5, frame);
  int closings = 0;
  for (std::size_t i = 0; i < frame.prims.size(); ++i) {
    if (frame.prims[i]->Kind != pkClosed) continue;
    ++closings;
    // The closing entry, its three segments and the closing edge; no more.
    EXPECT_EQ(CollectClosedChain(frame.prims, static_cast<int>(i)).size(), 5u);
  }
  EXPECT_EQ(closings, 1);
}

}  // namespace
}  // namespace shinestroke
