#include <cmath>
#include <vector>

#include "bench_util.h"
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

}  // namespace

void RegisterStrokeBenchmarks() {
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
