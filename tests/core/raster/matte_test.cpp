// The holdout matte: saved = min(255, input + (glow x (255 - m) + 127) div 255) per channel, the
// glow being the effect layer after smoothing; the effects alone (glow x (255 - m) + 127) div 255.
#include <gtest/gtest.h>

#include <random>

#include "core/layer_compare.h"
#include "raster/compose.h"
#include "raster/matte_layer.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;

// The rule written out again, one value at a time.
int Saved(int input, int glow, int m) {
  return std::min(255, input + (glow * (255 - m) + 127) / 255);
}

TEST(Matte, TheRuleOnEveryLevelThatMatters) {
  const int levels[] = {0, 1, 127, 128, 254, 255};
  const int n = static_cast<int>(std::size(levels));
  // One pixel per (input, glow, matte): a row of n^3 pixels, each channel its own case.
  Layer input(n * n * n, 1), effect(n * n * n, 1);
  MatteLayer matte(n * n * n, 1);
  int x = 0;
  for (int i : levels) {
    for (int g : levels) {
      for (int m : levels) {
        input.SetPixel(x, 0, {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
        effect.SetPixel(x, 0, {std::uint8_t(g), std::uint8_t(g / 3), std::uint8_t(255)});
        matte.Row(0)[x] = std::uint8_t(m);
        ++x;
      }
    }
  }
  Layer saved, alone;
  AddMatted(saved, &input, effect, matte);
  AddMatted(alone, nullptr, effect, matte);
  for (x = 0; x < input.Width(); ++x) {
    const BgrTriple in = input.Pixel(x, 0), g = effect.Pixel(x, 0), s = saved.Pixel(x, 0),
                    a = alone.Pixel(x, 0);
    const int m = matte.At(x, 0);
    SCOPED_TRACE(::testing::Message() << "pixel " << x << ", matte " << m);
    EXPECT_EQ(s.b, Saved(in.b, g.b, m));
    EXPECT_EQ(s.g, Saved(in.g, g.g, m));
    EXPECT_EQ(s.r, Saved(in.r, g.r, m));  // a saturating glow
    EXPECT_EQ(a.b, Saved(0, g.b, m));
    EXPECT_EQ(a.r, Saved(0, g.r, m));
  }
}

// With smoothing the rule takes the smoothed effects; a matte of zeros changes nothing, and one
// of 255 leaves the input as it is.
TEST(Matte, SmoothedThenMatted) {
  std::mt19937 rng(28);
  const Layer input = testing::RandomLayer(37, 21, rng);
  const Layer effect = testing::RandomLayer(37, 21, rng);
  MatteLayer matte(37, 21);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 37; ++x) matte.Row(y)[x] = std::uint8_t(byte(rng));
  }
  Layer smoothed = effect;
  SmoothLayer(smoothed);
  Layer expected, got;
  AddMatted(expected, &input, smoothed, matte);
  AddSmoothed(got, &input, effect, &matte);
  EXPECT_TRUE(LayersEqual(expected, got));
  AddMatted(expected, nullptr, smoothed, matte);
  AddSmoothed(got, nullptr, effect, &matte);
  EXPECT_TRUE(LayersEqual(expected, got));

  const MatteLayer clear(37, 21);
  Layer plain;
  AddSmoothed(plain, &input, effect);
  AddSmoothed(got, &input, effect, &clear);
  EXPECT_TRUE(LayersEqual(plain, got));
  MatteLayer full(37, 21);
  for (int y = 0; y < 21; ++y) std::fill(full.Row(y), full.Row(y) + 37, std::uint8_t{255});
  AddSmoothed(got, &input, effect, &full);
  EXPECT_TRUE(LayersEqual(input, got));
  const MatteLayer small(36, 21);
  EXPECT_THROW(AddSmoothed(got, &input, effect, &small), LayerSizeError);
  EXPECT_THROW(AddMatted(got, &input, effect, small), LayerSizeError);
}

TEST(Matte, LumaAndSixteenBitValues) {
  EXPECT_EQ(MatteLuma({0, 0, 255}), 76);  // (299 x 255 + 500) div 1000
  EXPECT_EQ(MatteLuma({0, 255, 0}), 150);
  EXPECT_EQ(MatteLuma({255, 0, 0}), 29);
  EXPECT_EQ(MatteLuma({255, 255, 255}), 255);
  EXPECT_EQ(MatteByte16(0), 0);
  EXPECT_EQ(MatteByte16(128), 0);  // (128 x 255 + 32767) div 65535
  EXPECT_EQ(MatteByte16(129), 1);
  EXPECT_EQ(MatteByte16(32896), 128);
  EXPECT_EQ(MatteByte16(65535), 255);
}

}  // namespace
}  // namespace shinestroke
