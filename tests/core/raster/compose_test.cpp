/*
 * Tests the compositing routines on layers: saturating add and rounded-down average of a second
 * layer into a target inside a clamped rectangle, in-place smoothing, the fused smooth-then-add
 * used on save, and the per-row byte kernels behind them. Each fast routine is compared with its
 * reference twin, and the scalar row path with the reference layers, so every instruction path
 * traces back to plain per-pixel code. All random layers and rectangles come from fixed-seed
 * generators, so a failing round reproduces exactly.
 */
#include "raster/compose.h"

#include <gtest/gtest.h>

#include <immintrin.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/row_ops.h"

#include "core/layer_compare.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;
using testing::RandomLayer;
using testing::SolidLayer;

// Reaches past every side of every layer used here, so passing it composites whole layers; this
// relies on the clamping tested below.
constexpr PixelRect kAll{-5, -5, 1000, 1000};

// Per channel: 100 + 200 saturates to 255, 100 + 100 gives 200, 255 + 0 stays 255; the added layer
// must come through untouched.
TEST(AddLayer, SaturatesPerChannelAndLeavesTheAddedLayer) {
  Layer target = SolidLayer(2, 2, BgrTriple{100, 100, 255});
  const Layer added = SolidLayer(2, 2, BgrTriple{200, 100, 0});
  AddLayer(target, added, kAll);
  EXPECT_EQ(target.Pixel(1, 1), (BgrTriple{255, 200, 255}));
  EXPECT_EQ(added.Pixel(1, 1), (BgrTriple{200, 100, 0}));
}

TEST(AverageLayer, RoundsDown) {
  struct Case {
    int a, b, want;
  };
  // Floor of the mean: 0 and 255 give 127, not 128; 2 and 1 give 1; equal values stay as they are.
  for (const Case& c : {Case{0, 255, 127}, Case{2, 1, 1}, Case{77, 77, 77}}) {
    Layer target = SolidLayer(1, 1, BgrTriple{std::uint8_t(c.a), std::uint8_t(c.a), std::uint8_t(c.a)});
    AverageLayer(target, SolidLayer(1, 1, BgrTriple{std::uint8_t(c.b), 0, 0}), kAll);
    EXPECT_EQ(target.Pixel(0, 0).b, c.want);
  }
}

TEST(Compositing, RectanglesAreClampedToBothLayers) {
  struct Case {
    const char* name;
    PixelRect rect;
    int touched;  // pixels of a 6 x 4 target that change
  };
  // Rectangles are left, top, right, bottom with both ends included: the inner case {1, 1, 2, 2}
  // covers 2 x 2 = 4 pixels, and an empty or fully outside rectangle changes none.
  const Case cases[] = {
      {"beyond every side", {-5, -5, 100, 100}, 24},
      {"inner", {1, 1, 2, 2}, 4},
      {"right < left", {3, 0, 2, 3}, 0},
      {"bottom < top", {0, 3, 5, 2}, 0},
      {"left of the layer", {-9, 0, -1, 3}, 0},
      {"below the layer", {0, 4, 5, 9}, 0},
      {"right of the layer", {6, 0, 9, 3}, 0},
  };
  for (const Case& c : cases) {
    Layer target = SolidLayer(6, 4, kBlack);
    AddLayer(target, SolidLayer(6, 4, kWhite), c.rect);
    int touched = 0;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) touched += target.Pixel(x, y) == kWhite;
    }
    EXPECT_EQ(touched, c.touched) << c.name;
  }
  // A second layer smaller than the target is never read past its edge.
  Layer target = SolidLayer(6, 4, kBlack);
  // Black averaged with white gives 127 only inside the 3 x 2 second layer; (2, 1) is its last
  // pixel, while (3, 1) and (2, 2) lie just beyond it and stay black.
  AverageLayer(target, SolidLayer(3, 2, kWhite), kAll);
  EXPECT_EQ(target.Pixel(2, 1), (BgrTriple{127, 127, 127}));
  EXPECT_EQ(target.Pixel(3, 1), kBlack);
  EXPECT_EQ(target.Pixel(2, 2), kBlack);
}

TEST(Compositing, FastVersionsMatchTheReferenceOnRandomLayers) {
  std::mt19937 rng(7);
  // Coordinates from -10 to 80 give rectangles that start before the layers, end past them, or are
  // inverted.
  std::uniform_int_distribution<int> coord(-10, 80);
  for (int round = 0; round < 40; ++round) {
    // Widths run 1 to 71 and heights 1 to 23; round 25 gives a 5 x 15 base and, adding round % 3
    // and round % 2, a 6 x 16 second layer, so sizes differ between the two.
    const int w = 1 + round * 3 % 71;
    const int h = 1 + round * 7 % 23;
    const Layer base = RandomLayer(w, h, rng);
    const Layer second = RandomLayer(w + round % 3, h + round % 2, rng);
    const PixelRect rect{coord(rng), coord(rng), coord(rng), coord(rng)};
    Layer fast = base, slow = base;
    AddLayer(fast, second, rect);
    AddLayerReference(slow, second, rect);
    ASSERT_TRUE(LayersEqual(slow, fast)) << "add, round " << round;
    // Both copies go back to the base so the average is checked from the same start as the add.
    fast = base;
    slow = base;
    AverageLayer(fast, second, rect);
    AverageLayerReference(slow, second, rect);
    ASSERT_TRUE(LayersEqual(slow, fast)) << "average, round " << round;
  }
}

TEST(SmoothLayer, SevenBySevenImpulseShowsTheInPlaceOrder) {
  Layer layer = SolidLayer(7, 7, kBlack);
  // Byte 3 * x + 1 is the green channel of pixel x, pixels being three bytes in blue, green, red
  // order.
  layer.Row(3)[3 * 3 + 1] = 255;  // green at (3, 3)
  SmoothLayer(layer);
  // The spread is lopsided around the impulse because each pixel is smoothed from neighbours
  // already overwritten; the outer ring stays zero and blue stays zero throughout.
  const std::vector<std::vector<int>> want = {
      {0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0},    {0, 0, 15, 33, 20, 2, 0},
      {0, 0, 35, 74, 13, 3, 0}, {0, 2, 9, 13, 8, 2, 0},   {0, 0, 2, 2, 2, 1, 0},
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (int y = 0; y < 7; ++y) {
    EXPECT_EQ(testing::RowValues(layer, y, 1), want[y]) << "row " << y;
    EXPECT_EQ(testing::RowValues(layer, y, 0), std::vector<int>(7, 0)) << "row " << y;
  }
}

TEST(SmoothLayer, SmallAndUniformLayers) {
  std::mt19937 rng(3);
  // Layers with fewer than three rows or columns, and the empty one, come back unchanged.
  for (auto [w, h] : {std::pair{2, 9}, {9, 2}, {1, 1}, {0, 0}}) {
    const Layer before = RandomLayer(w, h, rng);
    Layer layer = before;
    SmoothLayer(layer);
    EXPECT_TRUE(LayersEqual(before, layer)) << w << "x" << h;
  }
  // In a 3 x 3 layer only the centre pixel has a full neighbourhood, so every border pixel must
  // keep its value.
  Layer three = RandomLayer(3, 3, rng);
  const Layer before = three;
  SmoothLayer(three);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x != 1 || y != 1) {
        EXPECT_EQ(three.Pixel(x, y), before.Pixel(x, y));
      }
    }
  }
  // A uniform layer must stay exactly uniform, so smoothing adds no rounding drift.
  Layer uniform = SolidLayer(8, 5, BgrTriple{0, 99, 255});
  SmoothLayer(uniform);
  EXPECT_TRUE(LayersEqual(SolidLayer(8, 5, BgrTriple{0, 99, 255}), uniform));
}

TEST(SmoothLayer, FastVersionMatchesTheReferenceOnRandomLayers) {
  std::mt19937 rng(11);
  for (auto [w, h] : {std::pair{3, 3}, {4, 7}, {33, 17}, {64, 3}, {101, 50}}) {
    const Layer base = RandomLayer(w, h, rng);
    Layer fast = base, slow = base;
    SmoothLayer(fast);
    SmoothLayerReference(slow);
    EXPECT_TRUE(LayersEqual(slow, fast)) << w << "x" << h;
  }
}

// The save's fused smoothing and adding against the three separate steps, on effects that are
// random, black with a few lit bands (where rows are skipped), and all black; also with no base.
TEST(AddSmoothed, MatchesSmoothingACopyThenAdding) {
  std::mt19937 rng(5);
  for (auto [w, h] : {std::pair{1, 1}, {2, 9}, {9, 2}, {3, 3}, {33, 17}, {64, 40}}) {
    const Layer base = RandomLayer(w, h, rng);
    Layer banded = RandomLayer(w, h, rng);
    for (int y = 0; y < h; ++y) {
      // Rows with y % 11 above 2 are zeroed, leaving lit bands of three rows (0 to 2, 11 to 13,
      // ...); 3 * w bytes is one row's pixels.
      if (y % 11 > 2) std::memset(banded.Row(y), 0, 3 * static_cast<std::size_t>(w));
    }
    for (const Layer& effect : {RandomLayer(w, h, rng), banded, SolidLayer(w, h, kBlack)}) {
      Layer smoothed = effect;
      SmoothLayerReference(smoothed);
      Layer want = base;
      AddLayerReference(want, smoothed, kAll);
      for (RowPath path : {RowPath::Scalar, kBestRowPath}) {
        // Starts at another size to check that the output is resized to the effect.
        Layer got(5, 5);  // another size: replaced
        AddSmoothed(got, &base, effect, path);
        EXPECT_TRUE(LayersEqual(want, got)) << w << "x" << h;
        // With no base the result is the smoothed effect alone.
        AddSmoothed(got, nullptr, effect, path);  // the same size: reused
        EXPECT_TRUE(LayersEqual(smoothed, got)) << w << "x" << h;
      }
    }
  }
  Layer out;
  const Layer four = SolidLayer(4, 4, kBlack);
  // A 4 x 4 base with a 4 x 5 effect must be refused rather than composited.
  EXPECT_THROW(AddSmoothed(out, &four, SolidLayer(4, 5, kBlack)), LayerSizeError);
}

// Each instruction path of the row kernels against the plain one, over run lengths that cover
// every vector width, its remainders and unaligned starts.
TEST(RowKernels, EveryPathMatchesThePlainOne) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> byte(0, 255);
  // Adapts each kernel to one signature so a single loop drives all of them; each lambda ignores
  // the arguments its kernel does not take.
  struct Kernel {
    const char* name;
    void (*run)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*,
                std::size_t, RowPath);
  };
  const Kernel kernels[] = {
      {"add", [](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t*, std::uint8_t*,
                 std::size_t n, RowPath p) { AddBytesSaturated(d, s, n, p); }},
      {"average", [](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t*, std::uint8_t*,
                     std::size_t n, RowPath p) { AverageBytesFloor(d, s, n, p); }},
      {"compose", [](std::uint8_t* v, const std::uint8_t* s, const std::uint8_t* r,
                     std::uint8_t* e, std::size_t n, RowPath p) {
         ComposeBytes(v, s, r, e, n, false, p);
       }},
      {"compose without reference",
       [](std::uint8_t* v, const std::uint8_t* s, const std::uint8_t*, std::uint8_t* e,
          std::size_t n, RowPath p) { ComposeBytes(v, s, nullptr, e, n, false, p); }},
      {"compose streaming", [](std::uint8_t* v, const std::uint8_t* s, const std::uint8_t* r,
                               std::uint8_t* e, std::size_t n, RowPath p) {
         ComposeBytes(v, s, r, e, n, true, p);
         // Orders the streaming stores before the buffer is read back and compared.
         _mm_sfence();
       }},
  };
  for (const Kernel& k : kernels) {
    for (const RowPath path : {RowPath::Sse2, RowPath::Avx2}) {
      // Paths the processor lacks are skipped.
      if (!RowPathAvailable(path)) continue;
      // Lengths sit around 16 and 32 bytes, the SSE2 and AVX2 register widths, plus zero and a
      // long run with a remainder.
      for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 100u, 1021u}) {
        // Offsets 1 and 7 make every pointer unaligned.
        for (std::size_t start : {0u, 1u, 7u}) {
          // Eight spare random bytes follow each run, and whole buffers are compared, so a path
          // writing outside its run fails.
          std::vector<std::uint8_t> a(start + n + 8), b(start + n + 8), c(start + n + 8),
              e(start + n + 8);
          for (auto* v : {&a, &b, &c, &e}) {
            for (auto& x : *v) x = static_cast<std::uint8_t>(byte(rng));
          }
          std::vector<std::uint8_t> plain = a;
          k.run(a.data() + start, b.data() + start, c.data() + start, e.data() + start, n, path);
          k.run(plain.data() + start, b.data() + start, c.data() + start, e.data() + start, n,
                RowPath::Scalar);
          ASSERT_EQ(a, plain) << k.name << " path " << static_cast<int>(path) << " n " << n
                              << " start " << start;
        }
      }
    }
  }
}

// The plain path against the obvious per-pixel composition, so the twins are checked against
// something other than each other.
TEST(RowKernels, PlainPathMatchesTheReferenceLayers) {
  // Add and then average run on the same copies, so the average is checked on the added result; a
  // fresh base is drawn for each path.
  std::mt19937 rng(12);
  const Layer second = RandomLayer(37, 11, rng);
  for (const RowPath path : {RowPath::Scalar, RowPath::Sse2, RowPath::Avx2}) {
    if (!RowPathAvailable(path)) continue;
    const Layer base = RandomLayer(37, 11, rng);
    Layer fast = base, slow = base;
    AddLayer(fast, second, kAll, path);
    AddLayerReference(slow, second, kAll);
    EXPECT_TRUE(LayersEqual(slow, fast)) << static_cast<int>(path);
    AverageLayer(fast, second, kAll, path);
    AverageLayerReference(slow, second, kAll);
    EXPECT_TRUE(LayersEqual(slow, fast)) << static_cast<int>(path);
  }
}

}  // namespace
}  // namespace shinestroke
