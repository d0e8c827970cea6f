#include "strokes/stroke.h"

#include <gtest/gtest.h>

#include <random>

#include "core/layer_compare.h"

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
      {0, 0, -5, 0, {{0, 0}, {-2, 0}, {-1, 0}, {-3, 0}, {-4, 0}}},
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

}  // namespace
}  // namespace shinestroke
