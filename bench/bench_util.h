// Shared pieces of the benchmark program: frame sizes, random layers, and case registration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "raster/layer.h"

namespace shinestroke::bench {

struct FrameSize {
  const char* name;
  int width;
  int height;
};
inline constexpr FrameSize kFrameSizes[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}};

inline Layer RandomLayer(int w, int h, unsigned seed) {
  Layer layer(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = layer.Row(y);
    for (int i = 0; i < 3 * w; ++i) row[i] = static_cast<std::uint8_t>(rng() >> 24);
  }
  return layer;
}

// Registers "<name>/<arg>" (for example "AddLayer/4K").
inline void Register(const std::string& name, const std::string& arg,
                     std::function<void(benchmark::State&)> fn) {
  benchmark::RegisterBenchmark((name + "/" + arg).c_str(),
                               [fn](benchmark::State& state) { fn(state); })
      ->Unit(benchmark::kMillisecond);
}

// Each benchmark file registers its cases here; called once from main.
void RegisterRasterBenchmarks();
void RegisterPenBenchmarks();
void RegisterStrokeBenchmarks();
void RegisterAppBenchmarks();
void RegisterStrokeFileBenchmarks();
void RegisterInbetweenBenchmarks();
void RegisterEditBenchmarks();
void RegisterTrackBenchmarks();
void RegisterOpenCvBenchmarks();  // empty without OpenCV
void RegisterPictureBenchmarks();  // needs the Qt shell
void RegisterPaintBenchmarks();    // needs the Qt shell
void RegisterRenderBenchmarks();   // needs the Qt shell
void RegisterInbetweenFileBenchmarks();  // needs the Qt shell
void RegisterSavePictureBenchmarks();  // needs the Qt shell
void RegisterStepBenchmarks();         // needs the Qt shell
void RegisterPlaybackBenchmarks();     // needs the Qt shell
// The samples' night scene at the given size with a glowing blade drawn on it.
Layer GlowFrame(int w, int h);

}  // namespace shinestroke::bench
