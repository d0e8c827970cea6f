// A stamp far wider than the layer is deposited from a table of the offsets that land: the same
// bytes, the same dirty rectangle and the same glow as the whole stamp gives.
#include "pens/stamp_table.h"

#include <gtest/gtest.h>

#include <random>

#include "core/layer_compare.h"
#include "history/history.h"
#include "strokes/prim.h"
#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;
using testing::SolidLayer;

StampInputs RandomInputs(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255), slope(0, 300), core(0, 100);
  auto colour = [&] {
    return BgrTriple{static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                     static_cast<std::uint8_t>(byte(rng))};
  };
  return StampInputs{colour(),   colour(),   slope(rng),
                     slope(rng), slope(rng), core(rng) % 3 == 0 ? 0 : core(rng)};
}

// Centres on, beside and far from a 37 x 23 layer, for stamps of odd and even widths; the table
// holds just what each centre needs, or grows over several.
TEST(StampTable, DepositsWhatTheWholeStampDeposits) {
  std::mt19937 rng(25);
  const int widths[] = {1, 2, 9, 10, 61, 64, 201, 330};
  for (int round = 0; round < 160; ++round) {
    const int w = widths[round % 8];
    const StampInputs inputs = RandomInputs(rng);
    Layer image(w, w);
    MakePenStamp(image, inputs);
    DepositStamp whole;
    whole.Prepare(image);
    StampTable table;
    std::uniform_int_distribution<int> x(-w, 37 + w), y(-w, 23 + w);
    for (int k = 0; k < 6; ++k) {
      const int cx = x(rng), cy = y(rng);
      const OffsetBox need = LandingOffsets(37, 23, w, cx, cy);
      // Every other table grows from the last one; the others hold one centre's offsets.
      table.Hold(w, inputs, need, round % 2 == 0 ? 1 : 1LL << 40);
      ASSERT_TRUE(table.Holds(w, need));
      const Layer base = testing::RandomLayer(37, 23, rng);
      Layer fast = base, byTable = base;
      PixelRect a{5, 5, 5, 5}, b{5, 5, 5, 5};
      StampAt(fast, whole, a, cx, cy);
      StampAtTable(byTable, table, b, cx, cy);
      ASSERT_TRUE(LayersEqual(fast, byTable)) << "width " << w << " at " << cx << "," << cy;
      ASSERT_EQ(a, b);
      GlowLayer glowWhole(37, 23), glowTable(37, 23);
      StampAtGlow(glowWhole, whole, cx, cy);
      StampAtTableGlow(glowTable, table, cx, cy);
      for (int row = 0; row < 23; ++row) {
        ASSERT_TRUE(std::equal(glowWhole.Row(row), glowWhole.Row(row) + 3 * 37, glowTable.Row(row)))
            << "glow row " << row;
      }
    }
  }
}

TEST(StampTable, LandingOffsets) {
  const struct {
    int width, x, y;
    OffsetBox expected;
  } cases[] = {
      {21, 5, 5, {0, 5, 0, 5}},          // centred on a 10 x 8 layer: out to the far edge
      {9, 0, 0, {0, 4, 0, 4}},           // the stamp's own half-width bounds it
      {10, 0, 0, {0, 4, 0, 4}},          // an even stamp reaches one less to the right
      {1001, 300, 3, {291, 300, 0, 4}},  // right of the layer: its left columns land
      {1001, 505, 3, {496, 500, 0, 4}},  // its left end lands
      {1001, 600, 3, {}},                // past the layer: nothing lands
      {1001, -1, 3, {}},                 // left of the layer: nothing lands
  };
  for (const auto& c : cases) {
    const OffsetBox box = LandingOffsets(10, 8, c.width, c.x, c.y);
    if (c.expected.Empty()) {
      EXPECT_TRUE(box.Empty()) << c.width << " at " << c.x;
    } else {
      EXPECT_EQ(box, c.expected) << c.width << " at " << c.x;
    }
  }
}

// A pen too wide for the layer, its pressed stamps, and circles whose stamps are far wider still,
// drawn as a stroke file replays them: the same bytes as the whole stamps give.
TEST(StampTable, HugePensDrawWhatTheirWholeStampsDraw) {
  PenState huge;
  huge.thickness = 2100;
  huge.core = BgrTriple{40, 200, 250};
  huge.outer = BgrTriple{0, 10, 90};
  huge.slopeGreen = 80;
  auto draw = [&](bool whole) {
    Pen pen;
    DrawContext ctx(pen);
    ctx.referenceDeposit = whole;  // whole stamps, pixel by pixel
    Layer layer = SolidLayer(64, 48, kBlack);
    GlowLayer glow(64, 48);
    ctx.glow = &glow;
    pen.Apply(huge);
    StrokePressureLine(ctx, layer, 20, 20, 28, 24, 0, 65535);
    StrokeLine(ctx, layer, 70, -5, 40, 30);
    DrawCircle(ctx, layer, 30, 25, 300);
    DrawCircle(ctx, layer, 80, 10, 280);
    std::vector<std::uint32_t> light;
    for (int row = 0; row < 48; ++row)
      light.insert(light.end(), glow.Row(row), glow.Row(row) + 3 * 64);
    return std::make_pair(layer, light);
  };
  const auto byTable = draw(false);
  const auto byWhole = draw(true);
  EXPECT_TRUE(LayersEqual(byWhole.first, byTable.first));
  EXPECT_EQ(byWhole.second, byTable.second);
}

}  // namespace
}  // namespace shinestroke
