// Following pins: four pins found again in one 1080p frame already in memory, on one thread, as
// `shinestroke track` and the window's carry find them in every frame: each pin's key patch
// (31 x 31) searched for within 48 pixels of its prediction, refined below the pixel, and the
// motion they give fitted. Against the replay an undo makes (Replay/2000).
#include <cmath>
#include <vector>

#include "bench_util.h"
#include "raster/compose.h"
#include "track/pin_patch.h"
#include "track/pin_search.h"
#include "track/similarity.h"

namespace shinestroke::bench {

namespace {

// Noise smoothed into a texture of a few pixels' grain, which patches can be told apart in.
Layer Texture(int w, int h, unsigned seed) {
  Layer layer = RandomLayer(w, h, seed);
  for (int i = 0; i < 3; ++i) SmoothLayer(layer);
  return layer;
}

// The key moved by whole pixels: the frame the pins are looked for in.
Layer Shifted(const Layer& key, int dx, int dy) {
  Layer moved(key.Width(), key.Height());
  for (int y = 0; y < key.Height(); ++y) {
    for (int x = 0; x < key.Width(); ++x) {
      const int sx = std::clamp(x - dx, 0, key.Width() - 1);
      const int sy = std::clamp(y - dy, 0, key.Height() - 1);
      moved.SetPixel(x, y, key.Pixel(sx, sy));
    }
  }
  return moved;
}

}  // namespace

void RegisterTrackBenchmarks() {
  Register("TrackPins", "1080p/4", [](benchmark::State& state) {
    const Layer key = Texture(1920, 1080, 7);
    constexpr int kDx = 9, kDy = -6;
    const Layer frame = Shifted(key, kDx, kDy);
    const std::vector<PinPoint> pins{{400.25, 300.5}, {1500, 260.75}, {700.5, 820}, {1650, 900}};
    std::vector<PinPatch> patches;
    for (const PinPoint& p : pins) patches.push_back(CutPatch(key, p.x, p.y, kDefaultPatch));
    PinSearch search;
    std::vector<PinPoint> found(pins.size());
    for (auto _ : state) {
      for (std::size_t i = 0; i < pins.size(); ++i) {
        const PinFound f = search.Find(frame, patches[i], pins[i].x, pins[i].y, kDefaultSearch);
        found[i] = {f.x, f.y};
      }
      benchmark::DoNotOptimize(FitSimilarity(pins, found));
    }
    for (std::size_t i = 0; i < pins.size(); ++i) {
      if (std::abs(found[i].x - (pins[i].x + kDx)) > 0.5 ||
          std::abs(found[i].y - (pins[i].y + kDy)) > 0.5) {
        state.SkipWithError("a pin was not found where the frame moved it");
        return;
      }
    }
  });
}

}  // namespace shinestroke::bench
