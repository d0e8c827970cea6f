/*
 * Tests conversion between packed colour values and blue, green, red triples, resizing of layers
 * including sizes that must be refused, filling, and plotting one pixel with optional wrap-around.
 * Each case runs on a fresh layer.
 */
#include "raster/layer.h"

#include <gtest/gtest.h>

#include "core/layer_compare.h"

namespace shinestroke {
namespace {

TEST(ColorConversion, ColorToTripleTakesBlueFromTheThirdByte) {
  struct Case {
    ColorValue color;
    BgrTriple triple;
  };
  // 0x7F123456 gives blue 0x12, green 0x34, red 0x56: blue from bits 16 to 23, red from the lowest
  // byte, the top byte dropped.
  const Case cases[] = {
      {0x00FFFFFF, {0xFF, 0xFF, 0xFF}},
      {0x000000FF, {0x00, 0x00, 0xFF}},
      {0xFF0000FF, {0x00, 0x00, 0xFF}},  // top byte ignored
      {0x7F123456, {0x12, 0x34, 0x56}},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToTriple(c.color), c.triple) << std::hex << c.color;
}

TEST(ColorConversion, TripleToColorAndRoundTrip) {
  // The top byte always comes back zero, so a round trip returns c & 0x00FFFFFF.
  EXPECT_EQ(TripleToColor(BgrTriple{1, 2, 3}), 0x00010203u);
  for (ColorValue c : {0u, 0x00FFFFFFu, 0xFFABCDEFu, 0x80000001u, 0x00102030u}) {
    EXPECT_EQ(TripleToColor(ColorToTriple(c)), c & 0x00FFFFFFu);
  }
}

TEST(Layer, ResizeKeepsTopLeftAndMakesNewAreaWhite) {
  Layer layer = testing::SolidLayer(3, 2, BgrTriple{1, 2, 3});
  // Growing keeps old pixels at the top left and paints the new area white; shrinking to 1 x 1
  // keeps (0, 0).
  layer.Resize(5, 3);
  EXPECT_EQ(layer.Pixel(2, 1), (BgrTriple{1, 2, 3}));
  EXPECT_EQ(layer.Pixel(3, 0), kWhite);
  EXPECT_EQ(layer.Pixel(0, 2), kWhite);
  layer.Resize(1, 1);
  EXPECT_EQ(layer.Pixel(0, 0), (BgrTriple{1, 2, 3}));
  // Rows are padded to a multiple of four bytes, even when a row holds only three.
  EXPECT_EQ(layer.Stride() % 4, 0);
}

TEST(Layer, ImpossibleSizesFailAndChangeNothing) {
  Layer layer = testing::SolidLayer(4, 4, BgrTriple{9, 9, 9});
  // Negative and oversized sizes throw and leave width and pixels as they were.
  for (auto [w, h] : {std::pair{-1, 4}, {4, -1}, {100000, 100000}, {65536, 65536}}) {
    EXPECT_THROW(layer.Resize(w, h), LayerSizeError) << w << "x" << h;
    EXPECT_EQ(layer.Width(), 4);
    EXPECT_EQ(layer.Pixel(3, 3), (BgrTriple{9, 9, 9}));
  }
}

TEST(FillLayer, FillsEveryPixelAndToleratesEmptyLayers) {
  Layer layer(3, 2);
  FillLayer(layer, BgrTriple{1, 2, 3});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(layer.Pixel(x, y), (BgrTriple{1, 2, 3}));
  }
  // Layers without pixels take the fill without writing anywhere (the sanitizer run would see
  // a stray write) and keep their shape.
  Layer empty(0, 5);
  // A layer with width or height zero accepts the fill and keeps its other side.
  FillLayer(empty, kBlack);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Height(), 5);
  Layer flat(5, 0);
  FillLayer(flat, kBlack);
  EXPECT_TRUE(flat.Empty());
  EXPECT_EQ(flat.Width(), 5);
}

TEST(PlotPixel, WrapRule) {
  struct Case {
    int x, y;
    bool wrap;
    int wantX, wantY;  // -1: nothing written
  };
  // With wrap, coordinates wrap around each side: -1 becomes 3 and 4 becomes 0 on a width of 4,
  // and (-5, -1) becomes (3, 2); without wrap, an outside point writes nothing.
  const Case cases[] = {
      {-1, 0, false, -1, -1}, {4, 0, false, -1, -1}, {-1, 0, true, 3, 0},
      {4, 0, true, 0, 0},     {-5, -1, true, 3, 2},  {2, 1, false, 2, 1},
  };
  for (const Case& c : cases) {
    Layer layer = testing::SolidLayer(4, 3, kBlack);
    PlotPixel(layer, c.x, c.y, kWhite, c.wrap);
    int written = 0;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        if (layer.Pixel(x, y) != kWhite) continue;
        ++written;
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
      }
    }
    // Exactly one pixel changes when a target exists, none otherwise.
    EXPECT_EQ(written, c.wantX < 0 ? 0 : 1) << c.x << "," << c.y << " wrap " << c.wrap;
  }
}

}  // namespace
}  // namespace shinestroke
