#include "pens/pen.h"

#include <gtest/gtest.h>

#include "core/layer_compare.h"

namespace shinestroke {
namespace {

TEST(Pen, StartsAsTheDefaultPen) {
  const Pen pen;
  EXPECT_EQ(pen.Current(), PenState{});
  EXPECT_EQ(pen.StampImage().Width(), 30);
  EXPECT_EQ(pen.Swatch().Width(), 37);
  EXPECT_EQ(pen.Swatch().Pixel(18, 18), kWhite);
  EXPECT_EQ(pen.Stamp().Width(), 30);
  EXPECT_EQ(pen.StampImage().Pixel(15, 15), kWhite);
}

TEST(Pen, SlidersClampToTheirRanges) {
  Pen pen;
  pen.controls.redSlope.SetPosition(450);
  pen.controls.coreSize.SetPosition(-3);
  EXPECT_EQ(pen.controls.redSlope.Position(), 300);
  EXPECT_EQ(pen.controls.coreSize.Position(), 0);
}

TEST(Pen, CaptureTakesTheStampWidthNotTheText) {
  Pen pen;
  pen.controls.thickness = "12";
  pen.controls.fgColor = 0x00102030;
  pen.controls.blueSlope.SetPosition(7);
  pen.CapturePenState();
  EXPECT_EQ(pen.Current().thickness, 30);
  EXPECT_EQ(pen.Current().core, (BgrTriple{0x10, 0x20, 0x30}));
  EXPECT_EQ(pen.Current().slopeBlue, 7);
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

}  // namespace
}  // namespace shinestroke
