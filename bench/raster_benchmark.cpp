/*
 * Registers timing cases for three pixel routines over every frame size, each in a fast form and a
 * reference form. Before timing, the fast case runs both forms on copies of the same input and
 * skips itself if any row differs, so a fast figure is reported only when its pixels match the
 * reference's.
 */
#include "bench_util.h"
#include "raster/compose.h"

namespace shinestroke::bench {

namespace {

using Compose = void (*)(Layer&, const Layer&, PixelRect);

// Each frame size gets two cases, name and name plus Reference, and the routine to time is picked
// here and captured by value.
void RegisterCompose(const char* name, Compose fast, Compose reference) {
  for (const FrameSize& size : kFrameSizes) {
    for (bool ref : {false, true}) {
      Compose op = ref ? reference : fast;
      Register(std::string(name) + (ref ? "Reference" : ""), size.name, [=](benchmark::State& state) {
        Layer target = RandomLayer(size.width, size.height, 1);
        const Layer second = RandomLayer(size.width, size.height, 2);
        // The rectangle ends at width - 1 and height - 1, so for 1920 x 1080 it spans x 0 to 1919
        // and y 0 to 1079, the whole frame.
        const PixelRect all{0, 0, size.width - 1, size.height - 1};
        if (!ref) {  // the measured routine must draw what the obvious one draws
          // The check works on copies so that target, which the timed loop uses, starts out
          // untouched.
          Layer a = target, b = target;
          fast(a, second, all);
          reference(b, second, all);
          for (int y = 0; y < size.height; ++y) {
            // Only three bytes per pixel are compared, so row padding past the last pixel does not
            // count.
            if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<std::size_t>(size.width)) != 0) {
              state.SkipWithError("fast and reference results differ");
              return;
            }
          }
        }
        // The routine runs on the same target every pass, so each pass composes onto the previous
        // result.
        for (auto _ : state) {
          op(target, second, all);
          benchmark::DoNotOptimize(target.Row(0));
          benchmark::ClobberMemory();
        }
        // The byte count is three bytes per pixel of the target; reads of the second layer are not
        // counted.
        state.SetBytesProcessed(state.iterations() * 3LL * size.width * size.height);
      });
    }
  }
}

}  // namespace

void RegisterRasterBenchmarks() {
  // A captureless lambda converts to the Compose pointer type, which lets the routine be passed as
  // a plain function pointer.
  RegisterCompose(
      "AddLayer", [](Layer& t, const Layer& s, PixelRect r) { AddLayer(t, s, r); },
      AddLayerReference);
  RegisterCompose(
      "AverageLayer", [](Layer& t, const Layer& s, PixelRect r) { AverageLayer(t, s, r); },
      AverageLayerReference);
  for (const FrameSize& size : kFrameSizes) {
    for (bool ref : {false, true}) {
      // Smoothing takes a single layer, so it does not fit Compose and is registered here with its
      // own check.
      Register(ref ? "SmoothLayerReference" : "SmoothLayer", size.name, [=](benchmark::State& state) {
        const Layer original = RandomLayer(size.width, size.height, 3);
        if (!ref) {
          Layer a = original, b = original;
          SmoothLayer(a);
          SmoothLayerReference(b);
          for (int y = 0; y < size.height; ++y) {
            if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<std::size_t>(size.width)) != 0) {
              state.SkipWithError("fast and reference results differ");
              return;
            }
          }
        }
        // The layer is copied once, so every pass smooths the result of the pass before.
        Layer layer = original;
        for (auto _ : state) {
          if (ref) {
            SmoothLayerReference(layer);
          } else {
            SmoothLayer(layer);
          }
          benchmark::DoNotOptimize(layer.Row(0));
          benchmark::ClobberMemory();
        }
      });
    }
  }
}

}  // namespace shinestroke::bench
