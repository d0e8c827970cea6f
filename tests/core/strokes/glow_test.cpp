// The glow pass: every deposit summed without a ceiling, beside the effect layer's saturating
// sums. Where no sum passed 255 the two agree exactly, before and after smoothing; where one did,
// the effect layer holds 255 and the pass the whole sum.
#include <gtest/gtest.h>

#include <random>

#include "history/history.h"
#include "raster/compose.h"
#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

TEST(GlowPass, AgreesWithTheEffectLayerWhereNothingSaturates) {
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    PenStateList pens;
    PrimList prims;
    const auto pen = [&](int thickness, BgrTriple core) {
      PenState p;
      p.thickness = thickness;
      p.core = core;
      p.outer = core.r < 20 ? BgrTriple{2, 3, 4} : BgrTriple{20, 10, 90};
      pens.push_back(p);
      return &pens.back();
    };
    // Odd rounds only with a pen too dim to saturate anywhere.
    const bool dim = round % 2 == 1;
    const PenState* soft = dim ? pen(9, {12, 10, 8}) : pen(9, {60, 50, 40});
    const PenState* bright = dim ? soft : pen(23, {255, 255, 255});
    std::uniform_int_distribution<int> at(-10, 90);
    for (int i = 0; i < 12; ++i) {
      const PenState* p = i % 3 == 0 ? bright : soft;
      const int x = at(random), y = at(random);
      prims.emplace_back(MakePrim(pkLine, x, y, at(random), at(random), p));
      if (i % 4 == 1) prims.emplace_back(MakePrim(pkCircle, x, y, 3 + i % 5, 3 + i % 5, p));
    }
    // A closed curve whose fill overlaps the rest.
    prims.emplace_back(MakePrim(pkLine, 10, 10, 60, 15, soft));
    prims.emplace_back(MakePrim(pkLine, 60, 15, 40, 70, soft));
    prims.emplace_back(MakePrim(pkClosed, 40, 70, 12, 60, soft));

    Layer effect(80, 64);
    GlowLayer glow(80, 64);
    Pen drawing;
    DrawContext ctx(drawing);
    ctx.glow = &glow;
    ReplayHistory(prims, effect, ctx);
    // The same replay without the pass draws the same effect layer.
    Layer plain(80, 64);
    Pen other;
    DrawContext plainCtx(other);
    ReplayHistory(prims, plain, plainCtx);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 80; ++x) ASSERT_EQ(plain.Pixel(x, y), effect.Pixel(x, y));
    }

    const auto check = [&](const char* when, long& saturated) {
      SCOPED_TRACE(when);
      saturated = 0;
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 80; ++x) {
          const BgrTriple e = effect.Pixel(x, y);
          const GlowTriple g = glow.Pixel(x, y);
          for (const auto& [ev, gv] : {std::pair{e.b, g.b}, std::pair{e.g, g.g}, std::pair{e.r, g.r}}) {
            if (gv <= 255) {
              if (ev != gv) ++saturated;  // only where saturation upstream reached it
            } else {
              ASSERT_EQ(ev, 255) << x << "," << y;
              ++saturated;
            }
          }
        }
      }
    };
    long before = 0, after = 0;
    check("as deposited", before);
    // As deposited, a channel at or under 255 in the pass holds exactly what the layer holds.
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 80; ++x) {
        const GlowTriple g = glow.Pixel(x, y);
        const BgrTriple e = effect.Pixel(x, y);
        if (g.b <= 255) { ASSERT_EQ(e.b, g.b); }
        if (g.g <= 255) { ASSERT_EQ(e.g, g.g); }
        if (g.r <= 255) { ASSERT_EQ(e.r, g.r); }
      }
    }
    if (!dim) {
      EXPECT_GT(before, 0);  // the bright pen saturates somewhere
      continue;
    }
    // Smoothed alike: with no saturation anywhere, the two stay equal through the smoothing.
    ASSERT_EQ(before, 0);
    SmoothLayer(effect);
    SmoothGlow(glow);
    check("smoothed", after);
    EXPECT_EQ(after, 0);
  }
}

}  // namespace
}  // namespace shinestroke
