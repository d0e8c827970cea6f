/*
 * Tests of motion blur and flicker on in-between frames, each checked against a slow reference
 * built from the public pieces. For blur, every sample's entries come from InbetweenEntries at the
 * frame plus BlurSampleOffset and are replayed onto a layer of their own. MeanOfSamples then
 * averages those layers byte by byte, and the result must equal what DrawInbetweenFrame or BlurSum
 * produced. The glow test compares the unclamped glow pass with each sample's own light. The
 * flicker tests pin FlickerFactor to its seed, frame and amount, and check that it scales both
 * colours of every pen.
 */
#include "inbetween/inbetween_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/inbetween/inbetween_fixture.h"
#include "core/layer_compare.h"
#include "inbetween/blur_sum.h"
#include "inbetween/flicker.h"
#include "raster/glow_layer.h"

namespace shinestroke {
namespace {

using testing::Circle;
using testing::LayersEqual;
using testing::Line;
using testing::MakePen;
using testing::MakeStroke;
using testing::Record;
using testing::Replayed;

TEST(MotionBlur, SamplesSpreadEvenlyAcrossTheShutterCentredOnTheFrame) {
  struct Case {
    double shutter;
    int samples;
    std::vector<double> offsets;
  };
  // Every case fits shutter * ((j + 0.5) / samples - 0.5): for 0.5 and 3, j = 0 gives 0.5 * (1/6 -
  // 1/2) = -1/6, so the samples sit shutter/samples apart and centre on the frame.
  for (const Case& c : {Case{0.5, 3, {-1.0 / 6, 0, 1.0 / 6}}, Case{1, 2, {-0.25, 0.25}},
                        Case{1, 1, {0}}, Case{0.2, 4, {-0.075, -0.025, 0.025, 0.075}},
                        Case{1, 5, {-0.4, -0.2, 0, 0.2, 0.4}}}) {
    for (int j = 0; j < c.samples; ++j) {
      EXPECT_NEAR(BlurSampleOffset(c.shutter, c.samples, j), c.offsets[j], 1e-15)
          << c.shutter << " x " << c.samples << ", sample " << j;
    }
  }
  // KeyPosition gives the place between two key frames as 0..1, clamped at both ends; a span of
  // zero length gives 0.
  EXPECT_EQ(KeyPosition(10, 20, 15), 0.5);
  EXPECT_EQ(KeyPosition(10, 20, 9.5), 0);  // a sample before the first key sees that key
  EXPECT_EQ(KeyPosition(10, 20, 20.25), 1);
  EXPECT_EQ(KeyPosition(7, 7, 7), 0);
}

// The mean of the samples, worked out pixel by pixel from whole pictures: the slow, obvious way.
Layer MeanOfSamples(const std::vector<Layer>& samples) {
  // Sized from the first sample, so at least one sample is needed.
  Layer mean(samples[0].Width(), samples[0].Height());
  for (int y = 0; y < mean.Height(); ++y) {
    // Each row holds three bytes per pixel, so the loop runs over bytes and averages every channel
    // separately.
    for (int i = 0; i < 3 * mean.Width(); ++i) {
      int sum = 0;
      for (const Layer& s : samples) sum += s.Row(y)[i];
      // Under the default rounding mode nearbyint rounds ties to even, so 2.5 becomes 2.
      mean.Row(y)[i] = static_cast<std::uint8_t>(
          std::nearbyint(static_cast<double>(sum) / static_cast<double>(samples.size())));
    }
  }
  return mean;
}

TEST(BlurSum, IsTheMeanRoundedHalfToEvenWhereverTheSamplesDrew) {
  // A fixed seed makes a failure repeat from run to run.
  std::mt19937 rng(11);
  BlurSum sum;
  // The same BlurSum is reused for every n, so Start has to clear whatever the last run left.
  for (const int n : {2, 3, 4, 7}) {
    // A picture of a size that leaves part tiles at the right and bottom.
    const int w = 2 * BlurSum::kTile + 17;
    const int h = BlurSum::kTile + 5;
    std::vector<Layer> samples;
    sum.Start(w, h, n);
    for (int j = 0; j < n; ++j) {
      // Each sample draws random pixels in a rectangle of its own and reports it.
      std::uniform_int_distribution<int> x(0, w - 1);
      std::uniform_int_distribution<int> y(0, h - 1);
      // Left and top are random; right and bottom reach up to half the picture further and are
      // clamped to the last pixel.
      PixelRect r{x(rng), y(rng), 0, 0};
      r.Right = std::min(w - 1, r.Left + x(rng) / 2);
      r.Bottom = std::min(h - 1, r.Top + y(rng) / 2);
      Layer drawn(w, h);
      // Outside the reported rectangle the sample stays black, so Touch must cover everything it
      // drew.
      FillLayer(drawn, kBlack);
      for (int py = r.Top; py <= r.Bottom; ++py) {
        for (int px = r.Left; px <= r.Right; ++px) {
          drawn.SetPixel(px, py, {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                  static_cast<std::uint8_t>(rng())});
        }
      }
      sum.Sample() = drawn;
      // The reported rectangle reaches far past the left and bottom edges, so Resolve has to clip
      // it to the picture.
      sum.Touch({r.Left - 1000, r.Top, r.Right, r.Bottom + 1000});  // reaching off the picture
      sum.AddSample();
      samples.push_back(drawn);
    }
    Layer out(w, h);
    // White shows up as a mismatch anywhere Resolve failed to write.
    FillLayer(out, kWhite);
    sum.Resolve(out);
    EXPECT_TRUE(LayersEqual(MeanOfSamples(samples), out)) << n << " samples";
  }
  // Ties: 1.5 -> 2, 2.5 -> 2, 3.5 -> 4.
  sum.Start(3, 1, 2);
  // Sums 3, 5 and 7 over two samples give 1.5, 2.5 and 3.5.
  for (const BgrTriple s : {BgrTriple{1, 2, 3}, BgrTriple{2, 3, 4}}) {
    sum.Sample().SetPixel(0, 0, s);
    sum.Touch({0, 0, 0, 0});
    sum.AddSample();
  }
  Layer out(3, 1);
  sum.Resolve(out);
  EXPECT_EQ(out.Pixel(0, 0), (BgrTriple{2, 2, 4}));
  // This pixel was never touched and resolves to black.
  EXPECT_EQ(out.Pixel(1, 0), kBlack);
}

// A circle crossing the picture and a line turning, between frames 0 and 6.
void MovingKeys(History& first, History& second) {
  const PenState pen = MakePen({255, 240, 200}, {90, 0, 30}, 15);
  // Each key holds a circle, a line and a freehand stroke in that order, all drawn with the same
  // bright pen.
  Record(first, Circle(pen, 40, 60, 14));
  Record(first, Line(pen, 20, 100, 120, 110));
  Record(first, MakeStroke(StrokeKind::Freehand, pen, {{150, 20}, {170, 40}, {160, 80}}));
  Record(second, Circle(pen, 180, 70, 20));
  Record(second, Line(pen, 60, 150, 140, 90));
  Record(second, MakeStroke(StrokeKind::Freehand, pen, {{150, 30}, {180, 40}, {170, 100}}));
}

TEST(MotionBlur, IsTheMeanOfTheFramesAtTheSampleTimes) {
  History first;
  History second;
  MovingKeys(first, second);
  const Inbetween keys(first.prims, second.prims);
  InbetweenScratch scratch;
  Pen pen;
  DrawContext ctx(pen);
  int repaints = 0;
  // Every refresh is counted; drawing a blurred frame should refresh nothing until it is complete.
  ctx.refreshDirty = [&repaints](const PixelRect&) { ++repaints; };
  Layer effect(220, 180);
  struct Case {
    int frame;
    double shutter;
    int samples;
    Easing easing;
    double flicker;
  };
  // One scratch through frames of different sizes of blur: nothing left over from one to the
  // next. With flicker, every sample has the flicker of the frame it belongs to.
  for (const Case& c : {Case{2, 0.5, 3, Easing::Linear, 0}, Case{3, 1, 8, Easing::InOut, 0},
                        Case{0, 1, 4, Easing::Out, 0}, Case{5, 0.25, 2, Easing::In, 0},
                        Case{3, 1, 8, Easing::InOut, 0}, Case{4, 0.5, 3, Easing::Linear, 30}}) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ", shutter " << c.shutter
                                      << ", " << c.samples << " samples");
    InbetweenLook look;
    look.easing = c.easing;
    look.shutter = c.shutter;
    look.blurSamples = c.samples;
    look.flickerPercent = c.flicker;
    look.flickerSeed = 4;
    // The count starts again at zero for each case.
    repaints = 0;
    DrawInbetweenFrame(keys, 0, 6, c.frame, look, effect, ctx, scratch);
    EXPECT_EQ(repaints, 0) << "a sample's pieces reached the screen";
    std::vector<Layer> samples;
    for (int j = 0; j < c.samples; ++j) {
      FrameEntries entries;
      // The last argument stays c.frame, so each sample takes the flicker of its own frame, not of
      // its shifted time.
      InbetweenEntries(keys, 0, 6, c.frame + BlurSampleOffset(c.shutter, c.samples, j), c.frame,
                       look, entries);
      samples.push_back(Replayed(entries.prims, 220, 180));
    }
    EXPECT_TRUE(LayersEqual(MeanOfSamples(samples), effect));
  }
}

// The light of a blurred frame, unclamped, is the mean of its samples' light, rounded as the
// picture is: wherever no sample saturates, the glow pass and the picture agree exactly, and
// where one does the pass keeps what the picture clipped.
TEST(MotionBlur, TheGlowIsTheMeanOfTheSamplesLight) {
  History first;
  History second;
  MovingKeys(first, second);
  const Inbetween keys(first.prims, second.prims);
  InbetweenScratch scratch;
  Pen pen;
  DrawContext ctx(pen);
  constexpr int kW = 220, kH = 180;
  for (const auto& [frame, samples] : {std::pair{2, 3}, {3, 8}, {5, 2}}) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame << ", " << samples << " samples");
    InbetweenLook look;
    look.shutter = 1;
    look.blurSamples = samples;
    Layer effect(kW, kH);
    GlowLayer glow(kW, kH);
    // The glow layer is attached only for the blurred draw and detached afterwards, so the
    // reference replays below cannot add to it.
    ctx.glow = &glow;
    DrawInbetweenFrame(keys, 0, 6, frame, look, effect, ctx, scratch);
    ctx.glow = nullptr;
    // Each sample's light on its own: where none passes 255, nothing was clipped.
    std::vector<GlowLayer> lights;
    for (int j = 0; j < samples; ++j) {
      FrameEntries entries;
      InbetweenEntries(keys, 0, 6, frame + BlurSampleOffset(1, samples, j), frame, look, entries);
      Pen samplePen;
      DrawContext sampleCtx(samplePen);
      Layer layer(kW, kH);
      lights.emplace_back(kW, kH);
      // Each sample writes its light into its own GlowLayer through a fresh pen and context.
      sampleCtx.glow = &lights.back();
      ReplayHistory(entries.prims, layer, sampleCtx);
    }
    int agreeing = 0, beyond = 0;
    for (int y = 0; y < kH; ++y) {
      for (int i = 0; i < 3 * kW; ++i) {
        bool clipped = false;
        // A value counts as clipped if any single sample's light went past 255.
        for (const GlowLayer& l : lights) clipped = clipped || l.Row(y)[i] > 255;
        const std::uint32_t shown = effect.Row(y)[i];
        if (!clipped) {
          ASSERT_EQ(glow.Row(y)[i], shown) << "row " << y << ", value " << i;
          // Only nonzero values are counted, so a blank picture cannot pass.
          agreeing += shown != 0;
        } else if (glow.Row(y)[i] > 255) {
          ++beyond;
        }
      }
    }
    EXPECT_GT(agreeing, 1000);
    EXPECT_GT(beyond, 0);  // the bright pen saturates somewhere, and the pass keeps it
  }
}

TEST(MotionBlur, OneSampleOrNoShutterIsNoBlur) {
  History first;
  History second;
  MovingKeys(first, second);
  const Inbetween keys(first.prims, second.prims);
  InbetweenScratch scratch;
  Pen pen;
  DrawContext ctx(pen);
  Layer plain(220, 180);
  // A default look is the plain, unblurred frame.
  DrawInbetweenFrame(keys, 0, 6, 2, {}, plain, ctx, scratch);
  // One sample with any shutter, or a shutter of 0 with several samples, must each give the plain
  // frame.
  for (const auto& [shutter, samples] : {std::pair{0.5, 1}, {1.0, 1}, {0.0, 5}}) {
    InbetweenLook look;
    look.shutter = shutter;
    look.blurSamples = samples;
    Layer blurred(220, 180);
    DrawInbetweenFrame(keys, 0, 6, 2, look, blurred, ctx, scratch);
    EXPECT_TRUE(LayersEqual(plain, blurred)) << shutter << " x " << samples;
  }
}

TEST(Flicker, TheSameFramesInEveryRunWithinTheAmount) {
  // An amount of 0 gives a factor of exactly 1.
  EXPECT_EQ(FlickerFactor(5, 17, 0), 1);
  EXPECT_EQ(FlickerFactor(5, 17, 30), FlickerFactor(5, 17, 30));
  EXPECT_NE(FlickerFactor(5, 17, 30), FlickerFactor(5, 18, 30));
  // Changing the seed or the frame changes the factor.
  EXPECT_NE(FlickerFactor(5, 17, 30), FlickerFactor(6, 17, 30));
  // SplitMix64 from seed 0: its first output.
  EXPECT_EQ(FrameHash(0, 0), 0xE220A8397B1DCDAFull);
  double lowest = 2;
  double highest = 0;
  // Negative frames are included; an amount of 25 must keep every factor within 0.75..1.25.
  for (int frame = -100; frame < 10000; ++frame) {
    const double f = FlickerFactor(1234, frame, 25);
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
  }
  EXPECT_GE(lowest, 0.75);
  EXPECT_LE(highest, 1.25);
  // Spread over the whole range, not stuck near 1.
  EXPECT_LT(lowest, 0.76);
  EXPECT_GT(highest, 1.24);

  // The channel is multiplied by the factor, rounded half to even and clamped: 5 * 1.5 = 7.5
  // becomes 8, 3 * 1.5 = 4.5 becomes 4, and 200 * 1.5 = 300 becomes 255.
  EXPECT_EQ(Flickered(5, 1.5), 8);    // 7.5
  EXPECT_EQ(Flickered(3, 1.5), 4);    // 4.5
  EXPECT_EQ(Flickered(200, 1.5), 255);
  EXPECT_EQ(Flickered(200, 0.5), 100);
}

TEST(Flicker, ScalesBothColoursOfEveryPenOfTheFrame) {
  History first;
  History second;
  MovingKeys(first, second);
  const Inbetween keys(first.prims, second.prims);
  InbetweenLook look;
  FrameEntries plain;
  InbetweenEntries(keys, 0, 6, 2, 2, look, plain);
  look.flickerPercent = 40;
  look.flickerSeed = 99;
  FrameEntries flickered;
  InbetweenEntries(keys, 0, 6, 2, 2, look, flickered);
  const double f = FlickerFactor(99, 2, 40);
  // Flicker changes pens only, never the number of entries.
  ASSERT_EQ(flickered.prims.size(), plain.prims.size());
  for (std::size_t i = 0; i < plain.prims.size(); ++i) {
    const PenState& p = *plain.prims[i]->Pen;
    PenState expected = p;
    // The triples are in b, g, r order, matching BgrTriple.
    expected.core = {Flickered(p.core.b, f), Flickered(p.core.g, f), Flickered(p.core.r, f)};
    expected.outer = {Flickered(p.outer.b, f), Flickered(p.outer.g, f), Flickered(p.outer.r, f)};
    // Every other pen setting must carry through unchanged.
    EXPECT_EQ(*flickered.prims[i]->Pen, expected) << "entry " << i;
  }
  // Drawn twice, the same picture; and not the picture without flicker.
  InbetweenScratch scratch;
  Pen pen;
  DrawContext ctx(pen);
  Layer once(220, 180);
  Layer twice(220, 180);
  DrawInbetweenFrame(keys, 0, 6, 2, look, once, ctx, scratch);
  // The same scratch is used twice in a row, so the result shows both that flicker is repeatable
  // and that the scratch keeps nothing between frames.
  DrawInbetweenFrame(keys, 0, 6, 2, look, twice, ctx, scratch);
  EXPECT_TRUE(LayersEqual(once, twice));
  // The plain entries replayed lack the flicker, so the two pictures must differ.
  EXPECT_FALSE(LayersEqual(Replayed(plain.prims, 220, 180), once));
}

}  // namespace
}  // namespace shinestroke
