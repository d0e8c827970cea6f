#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_util.h"
#include "history/history.h"
#include "raster/compose.h"
#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke::bench {

namespace {

// A freehand path across a 1080p frame: a wavy sweep, about one pixel per stamp.
std::vector<std::pair<int, int>> FreehandPath(int count) {
  std::vector<std::pair<int, int>> path;
  for (int i = 0; i < count; ++i) {
    const double t = i / static_cast<double>(count);
    path.emplace_back(static_cast<int>(-40 + t * 2000),
                      static_cast<int>(540 + 420 * std::sin(t * 12.0)));
  }
  return path;
}

// 1,000 lines with 32-bit end points, each crossing a 1080p frame: through a random point of
// the frame in a random direction, two thousand million pixels either way. `clipped` gives the
// same lines cut at the frame's edges, as a user drawing on the frame would have made them.
PrimList CrossingLines(bool clipped, const PenState* pen) {
  constexpr double kW = 1920, kH = 1080, kReach = 2e9;
  std::mt19937 rng(1000);
  std::uniform_real_distribution<double> x(0, kW - 1), y(0, kH - 1), turn(0, 6.283185307179586);
  PrimList lines;
  for (int i = 0; i < 1000; ++i) {
    const double px = std::round(x(rng)), py = std::round(y(rng)), a = turn(rng);
    const double dx = kReach * std::cos(a), dy = kReach * std::sin(a);
    double x0 = px - dx, y0 = py - dy, x1 = px + dx, y1 = py + dy;
    if (clipped) {
      // The part of the line within the frame: the parameters where it enters and leaves.
      double enter = 0, leave = 1;
      const auto cut = [&](double p, double q) {  // keep where p * t <= q
        if (p == 0) return;
        const double t = q / p;
        if (p < 0)
          enter = std::max(enter, t);
        else
          leave = std::min(leave, t);
      };
      cut(-(x1 - x0), x0);
      cut(x1 - x0, kW - 1 - x0);
      cut(-(y1 - y0), y0);
      cut(y1 - y0, kH - 1 - y0);
      const double sx = x0, sy = y0, ex = x1 - x0, ey = y1 - y0;
      x0 = sx + enter * ex;
      y0 = sy + enter * ey;
      x1 = sx + leave * ex;
      y1 = sy + leave * ey;
    }
    lines.emplace_back(MakePrim(pkLine, static_cast<std::int32_t>(std::lround(x0)),
                                static_cast<std::int32_t>(std::lround(y0)),
                                static_cast<std::int32_t>(std::lround(x1)),
                                static_cast<std::int32_t>(std::lround(y1)), pen));
  }
  return lines;
}

void ReplayLines(benchmark::State& state, bool clipped) {
  const PenState defaultPen;
  const PrimList lines = CrossingLines(clipped, &defaultPen);
  Pen pen;
  DrawContext ctx(pen);
  Layer effect(1920, 1080);
  for (auto _ : state) {
    ReplayHistory(lines, effect, ctx);
    benchmark::DoNotOptimize(effect.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

// A 64 x 48 picture's strokes from a hostile stroke file: an 8-pixel stylus line pressed from
// 0 to full with a pen `thickness` wide, then three circles of `radius`.
void ReplayPens(benchmark::State& state, int thickness, int radius) {
  PenState pen;
  pen.thickness = thickness;
  PrimList prims;
  PrimData line = MakePrim(pkLine, 28, 24, 36, 24, &pen);
  line.Pressure0 = 0;
  line.Pressure1 = kFullPressure;
  prims.emplace_back(line);
  for (int i = 0; i < 3; ++i)
    prims.emplace_back(MakePrim(pkCircle, 16 * (i + 1), 12 * (i + 1), radius, radius, &pen));
  Pen drawing;
  DrawContext ctx(drawing);
  Layer effect(64, 48);
  // What it must draw: the same entries deposited whole, pixel by pixel, where that is cheap;
  // a circle of the huge radius covers the picture with its core, so three leave it white.
  Layer expected(64, 48);
  if (thickness <= 64) {
    Pen reference;
    DrawContext slow(reference);
    slow.referenceDeposit = true;
    ReplayHistory(prims, expected, slow);
  } else {
    FillLayer(expected, kWhite);
  }
  bool checked = false;
  for (auto _ : state) {
    ReplayHistory(prims, effect, ctx);
    benchmark::DoNotOptimize(effect.Row(0));
    if (!checked) {
      checked = true;
      for (int y = 0; y < 48; ++y) {
        if (std::memcmp(effect.Row(y), expected.Row(y), 3 * 64) != 0) {
          state.SkipWithError("the replay differs from what the pens draw");
          return;
        }
      }
    }
  }
}

}  // namespace

void RegisterStrokeBenchmarks() {
  Register("ReplayHugePens", "64x48",
           [](benchmark::State& state) { ReplayPens(state, 18918, 4729); });
  Register("ReplayPicturePens", "64x48",
           [](benchmark::State& state) { ReplayPens(state, 64, 16); });
  Register("ReplayFarLines", "1000", [](benchmark::State& state) { ReplayLines(state, false); });
  Register("ReplayClippedLines", "1000", [](benchmark::State& state) { ReplayLines(state, true); });
  for (int side : {30, 200}) {
    for (bool ref : {false, true}) {
      Register(ref ? "StampAtReference" : "StampAt", std::to_string(side),
               [=](benchmark::State& state) {
                 Pen pen;
                 pen.SetStampSize(side);
                 const auto path = FreehandPath(2000);
                 Layer layer(1920, 1080);
                 FillLayer(layer, kBlack);
                 PixelRect dirty{};
                 auto run = [&](Layer& target, bool reference) {
                   for (const auto& [x, y] : path) {
                     if (reference) {
                       StampAtReference(target, pen.StampImage(), dirty, x, y);
                     } else {
                       StampAt(target, pen.Stamp(), dirty, x, y);
                     }
                   }
                 };
                 if (!ref) {
                   Layer a = layer, b = layer;
                   run(a, false);
                   run(b, true);
                   for (int y = 0; y < 1080; ++y) {
                     if (std::memcmp(a.Row(y), b.Row(y), 3 * 1920) != 0) {
                       state.SkipWithError("fast and reference deposits differ");
                       return;
                     }
                   }
                 }
                 for (auto _ : state) {
                   run(layer, ref);
                   benchmark::DoNotOptimize(layer.Row(0));
                 }
                 state.SetItemsProcessed(state.iterations() * 2000);
               });
    }
  }
  for (bool ref : {false, true}) {
    Register(ref ? "DrawCircleReference" : "DrawCircle", "500", [=](benchmark::State& state) {
      Pen pen;
      DrawContext ctx(pen);
      if (ref) {
        ctx.render = MakePenStampReference;
        ctx.referenceDeposit = true;
      }
      Layer layer(1920, 1080);
      FillLayer(layer, kBlack);
      for (auto _ : state) {
        DrawCircle(ctx, layer, 960, 540, 500);
        benchmark::DoNotOptimize(layer.Row(0));
      }
    });
  }
}

}  // namespace shinestroke::bench
