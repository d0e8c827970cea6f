#include "pens/pen.h"

#include <gtest/gtest.h>

#include "core/layer_compare.h"

namespace shinestroke {
namespace {

TEST(Pen, StartsAsTheDefaultPen) {
  Pen pen;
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

// Each setting of an applied pen, changed alone, shows in the stamp it renders and in the
// settings it records; a pen whose stamp cannot be had changes neither. The pens are the default
// one at thickness 12 (R = 6, centre (6, 6)) with one setting changed. Pixel (8, 6), 2 from the
// centre, is in the ring: 255 x (4 / 6)^6 = 22 per channel at slope 50, 255 x 4 / 6 = 170 at
// slope 0; pixel (0, 6) lies on the rim, which takes exactly the outer colour.
TEST(Pen, ApplyTakesEverySettingOrNothing) {
  PenState base;
  base.thickness = 12;
  const struct {
    const char* what;
    void (*change)(PenState&);
    int width;
    struct {
      int x, y;
    } probe;
    BgrTriple expected;
  } cases[] = {
      {"nothing", [](PenState&) {}, 12, {8, 6}, BgrTriple{22, 22, 22}},
      // The centre of a 7-pixel stamp: core white, where a 12-pixel one is all but black.
      {"thickness", [](PenState& s) { s.thickness = 7; }, 7, {3, 3}, kWhite},
      {"core colour", [](PenState& s) { s.core = BgrTriple{10, 20, 30}; }, 12, {6, 6},
       BgrTriple{10, 20, 30}},
      {"outer colour", [](PenState& s) { s.outer = BgrTriple{1, 2, 3}; }, 12, {0, 6},
       BgrTriple{1, 2, 3}},
      {"red slope", [](PenState& s) { s.slopeRed = 0; }, 12, {8, 6}, BgrTriple{22, 22, 170}},
      {"green slope", [](PenState& s) { s.slopeGreen = 0; }, 12, {8, 6}, BgrTriple{22, 170, 22}},
      {"blue slope", [](PenState& s) { s.slopeBlue = 0; }, 12, {8, 6}, BgrTriple{170, 22, 22}},
      {"core size", [](PenState& s) { s.coreSize = 50; }, 12, {8, 6}, kWhite},  // core out to 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PenState applied = base;
    c.change(applied);
    Pen pen;
    pen.Apply(applied);
    EXPECT_EQ(pen.Current(), applied);
    EXPECT_EQ(pen.StampImage().Width(), c.width);
    EXPECT_EQ(pen.Stamp().Width(), c.width);
    EXPECT_EQ(pen.StampImage().Pixel(c.probe.x, c.probe.y), c.expected);
  }

  Pen pen;
  PenState red = base;
  red.slopeRed = 0;
  pen.Apply(red);
  PenState huge = base;
  huge.thickness = 100000;
  huge.slopeGreen = 0;
  huge.core = BgrTriple{1, 1, 1};
  EXPECT_THROW(pen.Apply(huge), LayerSizeError);
  EXPECT_EQ(pen.Current(), red);
  EXPECT_EQ(pen.StampImage().Width(), 12);
  EXPECT_EQ(pen.StampImage().Pixel(8, 6), (BgrTriple{22, 22, 170}));
  EXPECT_EQ(pen.StampImage().Pixel(6, 6), kWhite);
  // Stamps of other thicknesses are still rendered from the pen that stayed.
  EXPECT_EQ(pen.StampOfThickness(12).image.Pixel(8, 6), (BgrTriple{22, 22, 170}));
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
