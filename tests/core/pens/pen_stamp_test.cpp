/*
 * Checks the pen stamp renderers, comparing the fast and the reference one to each other and to
 * rows worked by hand. The two are held to the same rows, the same tiny and empty layers, and
 * agreement on random pens. Channels with their own slopes are checked for order. The curve
 * helpers are checked at their end points and halfway.
 */
#include "pens/pen_stamp.h"

#include <gtest/gtest.h>

#include <random>

#include "core/layer_compare.h"
#include "pens/tdivs.h"

namespace shinestroke {
namespace {

using testing::RowValues;

// A white core fading to a black rim, with one slope shared by all three channels.
StampInputs Grey(int slope, int coreSize) {
  return StampInputs{kWhite, kBlack, slope, slope, slope, coreSize};
}

// Both renderers must give every worked row.
struct Renderer {
  const char* name;
  StampRenderer render;
};
// Each test case loops over both entries, so each worked row is checked against each renderer.
const Renderer kRenderers[] = {{"fast", MakePenStamp}, {"reference", MakePenStampReference}};

TEST(MakePenStamp, WorkedRows) {
  struct Case {
    const char* name;
    int side;
    StampInputs inputs;
    int row;
    std::vector<int> values;
  };
  const std::vector<Case> cases = {
      {"even side, straight ramp", 10, Grey(0, 0), 5, {0, 51, 102, 153, 204, 255, 204, 153, 102, 51}},
      {"even side, half core", 10, Grey(0, 50), 5, {0, 102, 204, 255, 255, 255, 255, 255, 204, 102}},
      {"side 5 row 0", 5, Grey(0, 0), 0, {0, 27, 51, 27, 0}},
      {"side 5 row 1", 5, Grey(0, 0), 1, {27, 111, 153, 111, 27}},
      {"side 5 row 2", 5, Grey(0, 0), 2, {51, 153, 255, 153, 51}},
      {"side 5 row 3", 5, Grey(0, 0), 3, {27, 111, 153, 111, 27}},
      {"side 5 row 4", 5, Grey(0, 0), 4, {0, 27, 51, 27, 0}},
      {"default pen", 30, Grey(50, 0), 15,
       {0, 0, 0, 0, 0, 0, 1, 3, 6, 12, 22, 40, 67, 108, 169, 255, 169, 108, 67, 40, 22, 12, 6, 3, 1,
        0, 0, 0, 0, 0}},
      {"full core", 6, Grey(50, 100), 0, {0, 0, 0, 255, 0, 0}},
      {"full core, middle row", 6, Grey(50, 100), 3, {255, 255, 255, 255, 255, 255}},
  };
  for (const Renderer& r : kRenderers) {
    for (const Case& c : cases) {
      Layer stamp(c.side, c.side);
      r.render(stamp, c.inputs);
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(RowValues(stamp, c.row, ch), c.values) << r.name << ": " << c.name;
      }
    }
  }
}

TEST(MakePenStamp, TinyStamps) {
  const BgrTriple core{10, 20, 30};
  const BgrTriple outer{200, 100, 50};
  for (const Renderer& r : kRenderers) {
    Layer one(1, 1);
    r.render(one, StampInputs{core, outer, 50, 50, 50, 0});
    EXPECT_EQ(one.Pixel(0, 0), core) << r.name;
    Layer two(2, 2);
    r.render(two, StampInputs{core, outer, 0, 120, 300, 0});
    EXPECT_EQ(two.Pixel(0, 0), kBlack) << r.name;
    EXPECT_EQ(two.Pixel(1, 0), outer) << r.name;
    EXPECT_EQ(two.Pixel(0, 1), outer) << r.name;
    EXPECT_EQ(two.Pixel(1, 1), core) << r.name;
    Layer none(0, 0);
    // An empty layer with default inputs must render without fault.
    r.render(none, StampInputs{});
  }
}

TEST(MakePenStamp, ChannelsFollowTheirOwnSlopes) {
  Layer stamp(40, 40);
  MakePenStamp(stamp, StampInputs{kWhite, kBlack, 0, 50, 300, 0});
  const BgrTriple mid = stamp.Pixel(30, 20);
  EXPECT_GT(mid.r, mid.g);
  EXPECT_GT(mid.g, mid.b);
  // A core darker than the rim brightens outwards, then drops to black past the rim.
  MakePenStamp(stamp, StampInputs{kBlack, kWhite, 10, 10, 10, 0});
  EXPECT_LT(stamp.Pixel(22, 20).r, stamp.Pixel(35, 20).r);
  EXPECT_EQ(stamp.Pixel(0, 0), kBlack);
}

TEST(MakePenStamp, FastVersionMatchesTheReferenceOnRandomPens) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255), slope(0, 300), core(0, 100), side(0, 70);
  auto triple = [&] {
    return BgrTriple{std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng))};
  };
  for (int round = 0; round < 60; ++round) {
    StampInputs in{triple(), triple(), slope(rng), slope(rng), slope(rng), core(rng)};
    // Equal slopes and equal channels steer some rounds onto the renderer's shared-channel path.
    if (round % 3 == 0) in.slopeGreen = in.slopeRed;  // shared exponents take the shared path
    if (round % 4 == 0) in.core.b = in.core.g, in.outer.b = in.outer.g, in.slopeBlue = in.slopeGreen;
    const int w = side(rng);
    // One round in five is not square, and side may be 0, so empty layers are compared too.
    const int h = round % 5 == 0 ? side(rng) : w;
    Layer fast(w, h), slow(w, h);
    MakePenStamp(fast, in);
    MakePenStampReference(slow, in);
    ASSERT_TRUE(testing::LayersEqual(slow, fast)) << "round " << round << " " << w << "x" << h;
  }
}

TEST(CurveFunctions, EndPointsAndShape) {
  EXPECT_EQ(AbsPower(0, 3), 0);
  EXPECT_DOUBLE_EQ(AbsPower(-2, 3), 8);
  EXPECT_DOUBLE_EQ(RisingCurve(10, 20, 0, 4, 0, 2), 10);
  EXPECT_DOUBLE_EQ(RisingCurve(10, 20, 0, 4, 4, 2), 20);
  // At the halfway point of 0..4 with exponent 2, the rising curve has covered a quarter of 10..20
  // and the falling one three quarters.
  EXPECT_DOUBLE_EQ(RisingCurve(10, 20, 0, 4, 2, 2), 12.5);
  EXPECT_DOUBLE_EQ(FallingCurve(10, 20, 0, 4, 2, 2), 17.5);
  EXPECT_DOUBLE_EQ(FallingCurve(10, 20, 0, 4, 0, 2), 10);
}

}  // namespace
}  // namespace shinestroke
