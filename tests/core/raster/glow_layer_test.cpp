#include "raster/glow_layer.h"

#include <gtest/gtest.h>

namespace shinestroke {
namespace {

// A fresh glow layer is black everywhere, its rows are 3 * width values apart in blue, green,
// red order, and Clear() brings it back to black.
TEST(GlowLayer, StartsBlackRowsAdjoinAndClearEmpties) {
  GlowLayer glow(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 15; ++i) EXPECT_EQ(glow.Row(y)[i], 0u) << y << " " << i;
  }
  EXPECT_EQ(glow.Row(1) - glow.Row(0), 15);
  glow.SetPixel(4, 2, {1, 2, 0xFFFFFFFFu});
  EXPECT_EQ(glow.Row(2)[12], 1u);
  EXPECT_EQ(glow.Row(2)[14], 0xFFFFFFFFu);
  EXPECT_EQ(glow.Pixel(4, 2), (GlowTriple{1, 2, 0xFFFFFFFFu}));
  glow.Clear();
  EXPECT_EQ(glow.Pixel(4, 2), GlowTriple{});
}

// Sizes a layer may not have are refused as for a layer; an empty glow layer is allowed.
TEST(GlowLayer, ImpossibleSizesFail) {
  EXPECT_THROW(GlowLayer(-1, 4), LayerSizeError);
  EXPECT_THROW(GlowLayer(Layer::kMaxSide + 1, 1), LayerSizeError);
  EXPECT_THROW(GlowLayer(Layer::kMaxSide, Layer::kMaxSide), LayerSizeError);
  const GlowLayer empty(0, 7);
  EXPECT_TRUE(empty.Empty());
  EXPECT_TRUE(GlowLayer().Empty());
}

// A sum of passes divided back to their mean: nearest, ties to even, as a blurred picture is.
TEST(GlowLayer, DivideGlowRoundsToNearestTiesToEven) {
  struct Case {
    std::uint32_t sum, count, mean;
  };
  const Case cases[] = {{3, 2, 2}, {5, 2, 2}, {7, 2, 4}, {4, 3, 1}, {5, 3, 2}, {0, 8, 0},
                        {9, 1, 9}, {4000000000u, 3, 1333333333}, {4294967295u, 2, 2147483648u}};
  for (const Case& c : cases) {
    GlowLayer glow(2, 1);
    glow.SetPixel(1, 0, GlowTriple{c.sum, 0, c.sum});
    DivideGlow(glow, c.count);
    EXPECT_EQ(glow.Pixel(1, 0).b, c.mean) << c.sum << " / " << c.count;
    EXPECT_EQ(glow.Pixel(1, 0).r, c.mean) << c.sum << " / " << c.count;
    EXPECT_EQ(glow.Pixel(0, 0).g, 0u);
  }
}

}  // namespace
}  // namespace shinestroke
