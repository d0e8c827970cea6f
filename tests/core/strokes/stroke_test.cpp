#include "strokes/stroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <random>

#include "core/layer_compare.h"
#include "strokes/prim.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;
using testing::SolidLayer;
using Points = std::vector<std::pair<int, int>>;

// A pen whose stamp is a solid square of one colour, so deposits are easy to read.
class StrokeFixture : public ::testing::Test {
 protected:
  void UsePen(int side, BgrTriple colour) {
    pen.inputs.core = colour;
    pen.inputs.coreSize = 100;
    pen.SetStampSize(side);
  }
  Points Stroke(int x0, int y0, int x1, int y1) {
    Points trace;
    ctx.stampTrace = &trace;
    StrokeLine(ctx, layer, x0, y0, x1, y1);
    ctx.stampTrace = nullptr;
    return trace;
  }

  Pen pen;
  DrawContext ctx{pen};
  Layer layer = SolidLayer(100, 60, kBlack);
};

TEST_F(StrokeFixture, StampOrder) {
  struct Case {
    int x0, y0, x1, y1;
    Points stamps;
  };
  const Case cases[] = {
      {10, 10, 14, 10, {{10, 10}, {12, 10}, {11, 10}, {13, 10}}},
      {0, 0, 4, 2, {{0, 0}, {2, 1}, {1, 0}, {3, 1}}},
      {11, 8, 8, 11, {{11, 8}, {9, 9}, {10, 8}, {8, 10}}},
      // Midpoints truncate towards zero (-2, not -3); the half from -2 to -5 lies left of column
      // 0, where no stamp deposits, and is not visited.
      {0, 0, -5, 0, {{0, 0}, {-2, 0}, {-1, 0}}},
      // Only the start of a segment that never comes near the layer.
      {-1000, 5, INT32_MIN, INT32_MAX, {{-1000, 5}}},
      {5, 5, 5, 5, {{5, 5}}},
      {5, 5, 6, 4, {{5, 5}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stroke(c.x0, c.y0, c.x1, c.y1), c.stamps)
        << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")";
  }
}

TEST_F(StrokeFixture, StrokeRepaintsTheRectangleItTouched) {
  UsePen(3, kWhite);
  std::vector<PixelRect> repainted;
  ctx.refreshDirty = [&](const PixelRect& r) { repainted.push_back(r); };
  Stroke(10, 10, 14, 10);
  ASSERT_EQ(repainted.size(), 1u);
  EXPECT_EQ(repainted[0], (PixelRect{9, 9, 14, 11}));
}

TEST_F(StrokeFixture, ClippingAndDirtyGrowth) {
  struct Case {
    const char* name;
    int side, x, y;
    int firstColumn, lastColumn;  // layer columns receiving paint, -1 none
    PixelRect dirty;
  };
  const Case cases[] = {
      {"odd stamp at column 0", 5, 0, 30, 0, 2, {0, 28, 50, 50}},
      {"centre left of the layer", 5, -1, 30, -1, -1, {50, 50, 50, 50}},
      {"left edge just inside on the right", 5, 101, 30, 99, 99, {50, 28, 99, 50}},
      {"left edge past the right", 5, 102, 30, -1, -1, {50, 50, 50, 50}},
      {"even stamp", 4, 10, 10, 8, 11, {8, 8, 50, 50}},
      {"even stamp grows one past", 4, 60, 50, 58, 61, {50, 48, 62, 52}},
      {"empty stamp still grows", 0, 70, 20, -1, -1, {50, 20, 70, 50}},
  };
  for (const Case& c : cases) {
    UsePen(c.side, kWhite);
    layer = SolidLayer(100, 60, kBlack);
    ctx.dirty = PixelRect{50, 50, 50, 50};
    StampAt(layer, pen.Stamp(), ctx.dirty, c.x, c.y);
    EXPECT_EQ(ctx.dirty, c.dirty) << c.name;
    int first = -1, last = -1;
    for (int x = 0; x < 100; ++x) {
      if (layer.Pixel(x, std::clamp(c.y, 0, 59)) == kBlack) continue;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_EQ(first, c.firstColumn) << c.name;
    EXPECT_EQ(last, c.lastColumn) << c.name;
  }
}

TEST_F(StrokeFixture, DepositAddsAQuarterAndSaturates) {
  UsePen(1, BgrTriple{40, 7, 255});
  layer.SetPixel(5, 5, BgrTriple{250, 10, 0});
  StampAt(layer, pen.Stamp(), ctx.dirty, 5, 5);
  EXPECT_EQ(layer.Pixel(5, 5), (BgrTriple{255, 11, 63}));
  UsePen(1, kWhite);
  for (int i = 0; i < 4; ++i) StampAt(layer, pen.Stamp(), ctx.dirty, 7, 7);
  EXPECT_EQ(layer.Pixel(7, 7), (BgrTriple{252, 252, 252}));
}

TEST_F(StrokeFixture, FastDepositMatchesTheReference) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> x(-30, 130), y(-30, 90), side(0, 41), slope(0, 300);
  for (int round = 0; round < 200; ++round) {
    pen.inputs.slopeRed = slope(rng);
    pen.inputs.coreSize = round % 100;
    pen.SetStampSize(side(rng));
    const Layer base = testing::RandomLayer(100, 60, rng);
    Layer fast = base, slow = base;
    PixelRect fastDirty{40, 40, 40, 40}, slowDirty{40, 40, 40, 40};
    const int px = x(rng), py = y(rng);
    StampAt(fast, pen.Stamp(), fastDirty, px, py);
    StampAtReference(slow, pen.StampImage(), slowDirty, px, py);
    ASSERT_TRUE(LayersEqual(slow, fast)) << "round " << round;
    ASSERT_EQ(slowDirty, fastDirty) << "round " << round;
  }
}

// The halving as it was before it learnt to skip what cannot reach the layer: every stamp of the
// segment is tried. Lists the stamps that deposit, in order.
class FullSubdivision {
 public:
  FullSubdivision(Pen& pen, Layer& layer) : pen_(pen), layer_(layer) {}

  // StrokeLine, or StrokePressureLine when `pressure` is set.
  void Line(int x0, int y0, int x1, int y1, std::optional<std::pair<Pressure, Pressure>> pressure) {
    dirty = PixelRect{x0, y0, x0, y0};
    const Pressure p0 = pressure ? pressure->first : kFullPressure;
    const Pressure p1 = pressure ? pressure->second : kFullPressure;
    Stamp(x0, y0, p0);
    Halve(x0, y0, x1, y1, p0, p1);
  }

  PixelRect dirty{};
  Points deposits;

 private:
  void Stamp(int x, int y, Pressure p) {
    const int own = pen_.Stamp().Width();
    const int t = PressureThickness(own, p);
    const DepositStamp& stamp = t == own ? pen_.Stamp() : pen_.StampOfThickness(t).deposit;
    const int d = stamp.Width() / 2;
    if (x >= 0 && y >= 0 && x - d < layer_.Width() && y - d < layer_.Height())
      deposits.emplace_back(x, y);
    StampAt(layer_, stamp, dirty, x, y);
  }
  void Halve(int x0, int y0, int x1, int y1, Pressure p0, Pressure p1) {
    if (std::llabs(static_cast<long long>(x0) - x1) < 2 &&
        std::llabs(static_cast<long long>(y0) - y1) < 2) {
      return;
    }
    const int mx = static_cast<int>((static_cast<long long>(x0) + x1) / 2);
    const int my = static_cast<int>((static_cast<long long>(y0) + y1) / 2);
    const auto pm = static_cast<Pressure>((static_cast<unsigned>(p0) + p1) / 2);
    Stamp(mx, my, pm);
    Halve(x0, y0, mx, my, p0, pm);
    Halve(mx, my, x1, y1, pm, p1);
  }

  Pen& pen_;
  Layer& layer_;
};

// Whether every stamp that deposits is among those visited, in the same order.
::testing::AssertionResult VisitsEveryDepositInOrder(const Points& deposits,
                                                     const Points& visited) {
  auto at = visited.begin();
  for (const auto& [x, y] : deposits) {
    at = std::find(at, visited.end(), std::pair{x, y});
    if (at == visited.end()) {
      return ::testing::AssertionFailure()
             << "the stamp at (" << x << ", " << y << ") was skipped or came out of order";
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// Segments inside the layer, across its edges and far outside it: the same layer, the same
// dirty rectangle and every stamp that deposits, in the same order, as the full halving.
TEST_F(StrokeFixture, SkippingWhatCannotLandChangesNothing) {
  constexpr int kW = 48, kH = 32;
  std::mt19937 rng(19);
  const auto between = [&](long long low, long long high) {
    return static_cast<int>(std::uniform_int_distribution<long long>(low, high)(rng));
  };
  // Near the layer, within `reach` of it, or a point on the layer mirrored through another
  // point on it to within `reach`: a line across.
  const auto near = [&](int margin) {
    return std::pair{between(-margin, kW + margin), between(-margin, kH + margin)};
  };
  const auto far = [&](long long reach) {
    return std::pair{between(-reach, reach), between(-reach, reach)};
  };
  enum Where { kInside, kAcross, kFar, kThrough };
  for (int round = 0; round < 240; ++round) {
    const int side = std::array{0, 1, 2, 5, 8, 31}[static_cast<std::size_t>(round % 6)];
    const auto where = static_cast<Where>(round / 6 % 4);
    // Far lines stay within 2^16, every twentieth within 2^22, so that the full halving, which
    // tries a stamp for every pixel step, stays quick.
    const long long reach = round % 20 == 19 ? 1LL << 22 : 1LL << 16;
    std::pair<int, int> a, b;
    switch (where) {
      case kInside:
        a = near(side);
        b = near(side);
        break;
      case kAcross:
        a = near(side);
        b = far(reach);
        break;
      case kFar:
        a = far(reach);
        b = far(reach);
        break;
      case kThrough: {
        const auto on = near(0);
        a = far(reach);
        b = {2 * on.first - a.first, 2 * on.second - a.second};
        break;
      }
    }
    if (round % 2 == 1) std::swap(a, b);
    std::optional<std::pair<Pressure, Pressure>> pressure;
    if (round / 24 % 2 == 1) {
      pressure = std::pair{static_cast<Pressure>(between(0, kFullPressure)),
                           static_cast<Pressure>(between(0, kFullPressure))};
    }
    pen.inputs.coreSize = 30;
    pen.inputs.slopeGreen = round % 300;
    pen.SetStampSize(side);
    const Layer base = testing::RandomLayer(kW, kH, rng);
    Layer full = base;
    FullSubdivision reference(pen, full);
    reference.Line(a.first, a.second, b.first, b.second, pressure);

    layer = base;
    Points visited;
    ctx.stampTrace = &visited;
    if (pressure) {
      StrokePressureLine(ctx, layer, a.first, a.second, b.first, b.second, pressure->first,
                         pressure->second);
    } else {
      StrokeLine(ctx, layer, a.first, a.second, b.first, b.second);
    }
    ctx.stampTrace = nullptr;
    const std::string what = "round " + std::to_string(round) + ": (" + std::to_string(a.first) +
                             ", " + std::to_string(a.second) + ")-(" + std::to_string(b.first) +
                             ", " + std::to_string(b.second) + ") side " + std::to_string(side);
    ASSERT_TRUE(LayersEqual(full, layer)) << what;
    ASSERT_EQ(ctx.dirty, reference.dirty) << what;
    ASSERT_TRUE(VisitsEveryDepositInOrder(reference.deposits, visited)) << what;
  }
}

// Lines between the far corners of the coordinate range are drawn by visiting the stamps near
// the layer only: a few per level of halving plus those along the part on the layer.
TEST_F(StrokeFixture, FarLinesVisitOnlyWhatIsNearTheLayer) {
  UsePen(30, kWhite);
  struct Case {
    int x0, y0, x1, y1;
    bool paints;
  };
  const Case cases[] = {
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, true},
      {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, true},  // halved at (0, 0)
      {2000000000, -2000000100, -2000000100, 2000000000, false},  // passes (-50, -50)
      {INT32_MIN, 30, INT32_MAX, 30, true},
      {50, INT32_MAX, 50, INT32_MIN, true},
      {INT32_MIN, -16, INT32_MAX, -16, false},
  };
  for (const Case& c : cases) {
    for (const bool pressed : {false, true}) {
      layer = SolidLayer(100, 60, kBlack);
      Points visited;
      ctx.stampTrace = &visited;
      if (pressed) {
        StrokePressureLine(ctx, layer, c.x0, c.y0, c.x1, c.y1, 0, kFullPressure);
      } else {
        StrokeLine(ctx, layer, c.x0, c.y0, c.x1, c.y1);
      }
      ctx.stampTrace = nullptr;
      EXPECT_LT(visited.size(), 600u) << c.x0 << "," << c.y0 << " " << pressed;
      bool painted = false;
      for (int y = 0; y < 60 && !painted; ++y) {
        for (int x = 0; x < 100 && !painted; ++x) painted = layer.Pixel(x, y) != kBlack;
      }
      EXPECT_EQ(painted, c.paints) << c.x0 << "," << c.y0 << " " << pressed;
    }
  }
}

}  // namespace
}  // namespace shinestroke
