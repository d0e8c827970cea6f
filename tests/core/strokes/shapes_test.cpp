#include "strokes/shapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/layer_compare.h"

namespace shinestroke {
namespace {

using testing::SolidLayer;

PrimData Line(int x0, int y0, int x1, int y1, PrimKind kind = pkLine) {
  return MakePrim(kind, x0, y0, x1, y1);
}

TEST(CrossingX, FixedPointArithmetic) {
  struct Case {
    PrimData edge;
    int y, want;
  };
  const Case cases[] = {
      {Line(0, 0, 3, 10), 5, 1},   // exact 1.5
      {Line(0, 0, 3, 10), 10, 2},  // exact 3
      {Line(3, 0, 0, 10), 10, 1},  // S = -307: 3 + (-3070 div 1024) = 1, exact 0
      {Line(20, 10, 15, 20), 12, 19},
  };
  for (const Case& c : cases) EXPECT_EQ(CrossingX(c.edge, c.y), c.want) << c.y;
}

TEST(AddSpan, ClipsSaturatesAndGrowsTheDirtyRectangle) {
  Layer layer = SolidLayer(10, 4, BgrTriple{250, 100, 3});
  PixelRect dirty{5, 1, 5, 1};
  AddSpan(layer, dirty, -3, 2, 2, BgrTriple{10, 200, 255});
  EXPECT_EQ(layer.Pixel(0, 2), kWhite);
  EXPECT_EQ(layer.Pixel(2, 2), kWhite);
  EXPECT_EQ(layer.Pixel(3, 2), (BgrTriple{250, 100, 3}));
  EXPECT_EQ(dirty, (PixelRect{0, 1, 5, 2}));
  for (auto [xa, xb, y] : {std::tuple{0, 9, -1}, {0, 9, 4}, {10, 12, 0}, {-5, -1, 0}}) {
    PixelRect untouched{5, 1, 5, 1};
    AddSpan(layer, untouched, xa, xb, y, kWhite);
    EXPECT_EQ(untouched, (PixelRect{5, 1, 5, 1}));
  }
}

class ShapeFixture : public ::testing::Test {
 protected:
  ShapeFixture() {
    pen.inputs.core = BgrTriple{0, 0, 100};  // red 100 fills
    pen.CapturePenState();
    pen.SetStampSize(0);               // strokes add nothing: only the fill shows
    ctx.refreshDirty = [this](const PixelRect& r) { repaints.push_back(r); };
  }
  // Filled columns of a row, as first and last, or {-1, -1}.
  std::pair<int, int> FilledSpan(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < layer.Width(); ++x) {
      if (layer.Pixel(x, y).r == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
  void Close(int index) {
    const PrimData& e = *prims[static_cast<std::size_t>(index)];
    FillClosedCurve(ctx, layer, prims, e.X0, e.Y0, e.X1, e.Y1, index);
  }

  Pen pen;
  DrawContext ctx{pen};
  Layer layer = SolidLayer(40, 30, kBlack);
  PrimList prims;
  std::vector<PixelRect> repaints;
};

TEST_F(ShapeFixture, TriangleFillsRowByRow) {
  prims = {Line(10, 10, 20, 10), Line(20, 10, 15, 20), Line(15, 20, 15, 20, pkClosed)};
  Close(2);
  const std::pair<int, int> want[] = {{-1, -1}, {10, 20}, {11, 19}, {11, 19}, {12, 18}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FilledSpan(10 + i), want[i]) << "row " << 10 + i;
  EXPECT_EQ(FilledSpan(20), (std::pair{15, 15}));
  EXPECT_EQ(FilledSpan(21), (std::pair{-1, -1}));
  EXPECT_EQ(layer.Pixel(12, 12), (BgrTriple{0, 0, 100}));
  ASSERT_FALSE(repaints.empty());
  EXPECT_EQ(repaints.back(), (PixelRect{10, 11, 20, 20}));
}

TEST_F(ShapeFixture, ChainsThatDoNotConnectFillNothing) {
  struct Case {
    const char* name;
    PrimList prims;
    int index;
  };
  const std::vector<Case> cases = {
      {"closing entry first", {Line(1, 1, 20, 20, pkClosed)}, 0},
      {"unconnected predecessor", {Line(0, 0, 5, 5), Line(10, 10, 20, 20, pkClosed)}, 1},
      {"circle before", {Line(9, 9, 3, 3, pkCircle), Line(9, 9, 20, 20, pkClosed)}, 1},
      {"empty before", {std::nullopt, Line(10, 10, 20, 20, pkClosed)}, 1},
      {"empty closing entry", {Line(0, 0, 10, 10), std::nullopt}, 1},
  };
  for (const Case& c : cases) {
    prims = c.prims;
    layer = SolidLayer(40, 30, kBlack);
    const PrimData e = prims[c.index] ? *prims[c.index] : Line(0, 0, 0, 0);
    FillClosedCurve(ctx, layer, prims, e.X0, e.Y0, e.X1, e.Y1, c.index);
    EXPECT_TRUE(testing::LayersEqual(SolidLayer(40, 30, kBlack), layer)) << c.name;
    EXPECT_LE(CollectClosedChain(prims, c.index).size(), 2u) << c.name;
  }
}

TEST_F(ShapeFixture, ChainRunsNewestFirstAndStopsAtAGap) {
  prims = {Line(0, 0, 1, 1), Line(5, 5, 6, 6), Line(6, 6, 7, 7), Line(7, 7, 8, 8, pkClosed)};
  const std::vector<PrimData> chain = CollectClosedChain(prims, 3);
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[1].X0, 6);
  EXPECT_EQ(chain[2].X0, 5);
  EXPECT_EQ(chain[3].Kind, pkClosed);
  EXPECT_EQ((std::tuple{chain[3].X0, chain[3].Y0, chain[3].X1, chain[3].Y1}),
            (std::tuple{5, 5, 8, 8}));
}

// Curves with corners at the ends of the 32-bit range: only the layer's rows are scanned, the
// crossings do not overflow, and a layer inside the outline fills whole. An outline whose right
// edge runs down column 0 fills that column only.
TEST_F(ShapeFixture, FarCornersFillTheLayerTheyEnclose) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  prims = {Line(kMin, kMin, kMax, kMin), Line(kMax, kMin, 20, kMax),
           Line(20, kMax, 20, kMax, pkClosed)};
  Close(2);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(FilledSpan(y), (std::pair{0, 39})) << "row " << y;
  // Reset at the closing point, far below, which whoever repaints clips.
  EXPECT_EQ(repaints.back(), (PixelRect{0, 0, 39, kMax}));

  layer = SolidLayer(40, 30, kBlack);
  prims = {Line(0, kMin, kMax, 0), Line(kMax, 0, 0, kMax), Line(0, kMax, 0, kMax, pkClosed)};
  Close(2);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(FilledSpan(y), (std::pair{0, 39})) << "row " << y;
  prims = {Line(0, kMin, kMin, 0), Line(kMin, 0, 0, kMax), Line(0, kMax, 0, kMax, pkClosed)};
  layer = SolidLayer(40, 30, kBlack);
  Close(2);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(FilledSpan(y), (std::pair{0, 0})) << "row " << y;
}

TEST_F(ShapeFixture, ConcaveOutlinePairsCrossingsInOrder) {
  // An "M"-like outline closed back along (30, 10)-(0, 0): row 9 is crossed at 9, 11, 27 and 29.
  prims = {Line(0, 0, 10, 10), Line(10, 10, 20, 0), Line(20, 0, 30, 10),
           Line(30, 10, 30, 10, pkClosed)};
  Close(3);
  EXPECT_EQ(layer.Pixel(9, 9).r, 100);
  EXPECT_EQ(layer.Pixel(11, 9).r, 100);
  EXPECT_EQ(layer.Pixel(12, 9).r, 0);
  EXPECT_EQ(layer.Pixel(27, 9).r, 100);
  // Row 5 meets 5, 15, 15 and 25: two spans sharing column 15, which gets the colour twice.
  EXPECT_EQ(FilledSpan(5), (std::pair{5, 25}));
  EXPECT_EQ(layer.Pixel(15, 5).r, 200);
}

class CircleFixture : public ::testing::Test {
 protected:
  Pen pen;
  DrawContext ctx{pen};
  Layer layer = SolidLayer(40, 40, kBlack);
};

TEST_F(CircleFixture, UsesATemporaryStampThenTheSizeAsked) {
  pen.inputs.coreSize = 20;
  pen.CapturePenState();
  const PenState before = pen.Current();
  DrawCircle(ctx, layer, 20, 20, 3, 14);
  // Four quarter deposits of a 12 x 12 stamp with core size 50, laid by the slow reference.
  StampInputs circle = pen.inputs;
  circle.coreSize = 50;
  Layer stamp(12, 12);
  MakePenStampReference(stamp, circle);
  Layer expected = SolidLayer(40, 40, kBlack);
  PixelRect expectedDirty{20, 20, 20, 20};
  for (int i = 0; i < 4; ++i) StampAtReference(expected, stamp, expectedDirty, 20, 20);
  EXPECT_TRUE(testing::LayersEqual(expected, layer));
  EXPECT_EQ(layer.Pixel(20, 20), (BgrTriple{252, 252, 252}));  // white minus 3 in the core
  EXPECT_EQ(layer.Pixel(13, 20), kBlack);
  EXPECT_EQ(ctx.dirty, expectedDirty);
  EXPECT_EQ(ctx.dirty, (PixelRect{14, 14, 26, 26}));
  // The stamp comes back at the size asked, rendered from the pen's own core size.
  EXPECT_EQ(pen.StampImage().Width(), 14);
  Layer after(14, 14);
  MakePenStampReference(after, pen.inputs);
  EXPECT_TRUE(testing::LayersEqual(after, pen.StampImage()));
  EXPECT_EQ(pen.inputs.coreSize, 20);
  EXPECT_EQ(pen.Current(), before);

  DrawCircle(ctx, layer, 20, 20, 2);  // by default the stamp keeps its size
  EXPECT_EQ(pen.StampImage().Width(), 14);
}

// The sizes of the stamps rendered, in order.
std::vector<int> renderedSides;
void CountingRender(Layer& target, const StampInputs& inputs) {
  renderedSides.push_back(target.Width());
  MakePenStamp(target, inputs);
}

// A circle whose stamp cannot land (its centre left of or above the layer, or the stamp starting
// past it) renders only the pen's stamp back; the others draw as the four reference deposits do.
TEST_F(CircleFixture, RendersAStampOnlyWhereItLands) {
  const struct {
    int x, y, r;
    bool lands;
  } cases[] = {
      {0, 20, 3, true},    {-1, 20, 3, false},  {45, 20, 3, true},   {46, 20, 3, false},
      {20, 0, 3, true},    {20, -1, 3, false},  {20, 45, 3, true},   {20, 46, 3, false},
      {45, 45, 3, true},   {-1, -1, 3, false},  {INT32_MIN, INT32_MAX, 4729, false},
      {9498, 9, 4729, false},  // 9497 would land its left column on column 39
  };
  ctx.render = CountingRender;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    layer = SolidLayer(40, 40, kBlack);
    renderedSides.clear();
    DrawCircle(ctx, layer, c.x, c.y, c.r);
    EXPECT_EQ(renderedSides, (c.lands ? std::vector{4 * c.r, 30} : std::vector{30}));
    if (!c.lands) {
      EXPECT_TRUE(testing::LayersEqual(SolidLayer(40, 40, kBlack), layer));
      EXPECT_EQ(ctx.dirty, (PixelRect{c.x, c.y, c.x, c.y}));
      continue;
    }
    StampInputs circle = pen.inputs;
    circle.coreSize = 50;
    Layer stamp(4 * c.r, 4 * c.r);
    MakePenStamp(stamp, circle);
    Layer expected = SolidLayer(40, 40, kBlack);
    PixelRect expectedDirty{c.x, c.y, c.x, c.y};
    for (int i = 0; i < 4; ++i) StampAtReference(expected, stamp, expectedDirty, c.x, c.y);
    EXPECT_TRUE(testing::LayersEqual(expected, layer));
    EXPECT_EQ(ctx.dirty, expectedDirty);
    EXPECT_NE(ctx.dirty, (PixelRect{c.x, c.y, c.x, c.y}));  // it landed, if only its black rim
  }
}

TEST_F(CircleFixture, AnImpossibleCircleLeavesThePenAsItWas) {
  const Layer stamp = pen.StampImage();
  EXPECT_THROW(DrawCircle(ctx, layer, 10, 10, 100000), LayerSizeError);
  EXPECT_THROW(DrawCircle(ctx, layer, 10, 10, 2, 100000), LayerSizeError);
  EXPECT_TRUE(testing::LayersEqual(stamp, pen.StampImage()));
  EXPECT_EQ(pen.Stamp().Width(), 30);
}

}  // namespace
}  // namespace shinestroke
