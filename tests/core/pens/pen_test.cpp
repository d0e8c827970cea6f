#include "pens/pen.h"

#include <gtest/gtest.h>

#include "core/layer_compare.h"

namespace shinestroke {
namespace {

TEST(Pen, StartsAsTheDefaultPen) {
  const Pen pen;
  EXPECT_EQ(pen.Current(), PenState{});
  EXPECT_EQ(pen.StampImage().Width(), 30);
  EXPECT_EQ(pen.Stamp().Width(), 30);
  EXPECT_EQ(pen.StampImage().Pixel(15, 15), kWhite);
}

TEST(Pen, CaptureTakesTheStampWidth) {
  Pen pen;
  pen.inputs.core = ColorToTriple(0x00102030);
  pen.inputs.slopeBlue = 7;
  pen.CapturePenState();
  EXPECT_EQ(pen.Current().thickness, 30);
  EXPECT_EQ(pen.Current().core, (BgrTriple{0x10, 0x20, 0x30}));
  EXPECT_EQ(pen.Current().slopeBlue, 7);
}

TEST(Pen, ApplyTakesEverySettingOrNothing) {
  Pen pen;
  PenState stored;
  stored.thickness = 12;
  stored.outer = BgrTriple{1, 2, 3};
  stored.slopeGreen = 90;
  pen.Apply(stored);
  EXPECT_EQ(pen.Current(), stored);
  EXPECT_EQ(pen.StampImage().Width(), 12);
  Layer expected(12, 12);
  MakePenStamp(expected, InputsOf(stored));
  EXPECT_TRUE(testing::LayersEqual(expected, pen.StampImage()));

  PenState huge = stored;
  huge.thickness = 100000;
  huge.slopeRed = 3;
  EXPECT_THROW(pen.Apply(huge), LayerSizeError);
  EXPECT_EQ(pen.Current(), stored);
  EXPECT_TRUE(testing::LayersEqual(expected, pen.StampImage()));
}

TEST(Pen, StampSizeEdgeCases) {
  Pen pen;
  pen.SetStampSize(-7);
  EXPECT_EQ(pen.StampImage().Width(), 1);
  pen.SetStampSize(0);
  EXPECT_EQ(pen.StampImage().Width(), 0);
  EXPECT_EQ(pen.Stamp().Width(), 0);
  // A size that cannot be allocated fails cleanly and the previous stamp stays whole.
  pen.SetStampSize(9);
  const Layer before = pen.StampImage();
  EXPECT_THROW(pen.SetStampSize(100000), LayerSizeError);
  EXPECT_TRUE(testing::LayersEqual(before, pen.StampImage()));
  EXPECT_EQ(pen.Stamp().Width(), 9);
}

TEST(PressureThickness, FromAFifthToAllOfThePen) {
  const struct {
    int thickness;
    std::uint16_t pressure;
    int expected;
  } cases[] = {
      {30, 65535, 30}, {30, 0, 6}, {30, 32768, 18}, {10, 0, 2}, {7, 0, 1},
      {3, 0, 1},       {1, 0, 1},  {0, 0, 0},       {500, 65534, 500}, {500, 1, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PressureThickness(c.thickness, c.pressure), c.expected)
        << c.thickness << " at " << c.pressure;
  }
}

// The stamps of other thicknesses are the pen rendered at that size, and follow the pen.
TEST(PressureThickness, SizedStampsFollowThePen) {
  Pen pen;
  Layer expected(12, 12);
  MakePenStamp(expected, pen.inputs);
  EXPECT_TRUE(testing::LayersEqual(pen.StampOfThickness(12).image, expected));
  pen.inputs.core = {0, 0, 255};
  pen.RebuildStamp();
  MakePenStamp(expected, pen.inputs);
  EXPECT_TRUE(testing::LayersEqual(pen.StampOfThickness(12).image, expected));
}

}  // namespace
}  // namespace shinestroke
