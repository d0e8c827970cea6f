// Making one in-between frame at 4K from its keys' stroke files (read both keys, pair their
// strokes, interpolate, draw, save the picture and its stroke file), against re-rendering the
// same frame from the stroke file that made (`shinestroke render`), in the same run: the goal is
// at most 1.2 times the re-render. Also with motion blur, where both draw from the keys.
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "bench_util.h"
#include "frames/inbetween_frames.h"
#include "frames/qt/qt_picture_store.h"
#include "history/history.h"
#include "inbetween/stroke_entries.h"
#include "render/render.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"

namespace shinestroke::bench {
namespace {

constexpr int kW = 3840;
constexpr int kH = 2160;

// Frames 1 to 3 of a 4K shot in memory (/dev/shm where there is one, so that the disk's flushes
// are not what is measured): three inputs, and keys on frames 1 and 3 of 30 freehand strokes of 60
// points and five circles, each a little further on in the second key.
class KeyShot {
 public:
  KeyShot() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "shinestroke-keys-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    QtPictureStore store;
    Layer inputs[3];
    for (int f = 0; f < 3; ++f) {
      inputs[f] = RandomLayer(kW, kH, static_cast<unsigned>(f));
      store.Save(Input(f + 1), inputs[f]);
    }
    History keys[2];
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 30; ++i) {
      PenState pen;
      pen.thickness = 40 + 10 * (i % 6);
      pen.outer = {static_cast<std::uint8_t>(40 * (i % 6)), 60, 200};
      Stroke s;
      s.pen = pen;
      double x = 200 + unit(rng) * 3400, y = 200 + unit(rng) * 1760, heading = unit(rng) * 6.283;
      for (int k = 0; k < 60; ++k) {
        s.points.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        heading += (unit(rng) - 0.5) * 0.8;
        x += 16 * std::cos(heading);
        y += 16 * std::sin(heading);
      }
      const int dx = static_cast<int>(unit(rng) * 160) - 80, dy = static_cast<int>(unit(rng) * 160) - 80;
      for (int key = 0; key < 2; ++key) {
        PrimList entries;
        AppendStrokeEntries(s, nullptr, entries);
        keys[key].BeginGesture();
        for (const auto& e : entries) keys[key].RecordEntry(*e, pen);
        keys[key].EndGesture();
        for (StrokePoint& p : s.points) {
          p.x += dx;
          p.y += dy;
        }
      }
    }
    for (int i = 0; i < 5; ++i) {
      PenState pen;
      pen.thickness = 60;
      keys[0].RecordPrim(pkCircle, 400 + 700 * i, 600, 80, 80, pen);
      keys[1].RecordPrim(pkCircle, 520 + 700 * i, 680, 110, 110, pen);
    }
    for (int key = 0; key < 2; ++key) {
      const int f = key == 0 ? 1 : 3;
      StoredStrokes s;
      s.info = {kW, kH, Input(f), PixelChecksum(inputs[f - 1]), true, false, {}, {}};
      StoreHistory(keys[key].prims, s);
      store.SaveWith(Output(f), inputs[f - 1], Output(f) + ".strokes", FormatStrokeFile(s));
    }
  }
  ~KeyShot() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  bool Ok() const { return !folder_.empty(); }
  std::string Input(int f) const { return folder_ + "/in00" + std::to_string(f) + ".bmp"; }
  std::string Output(int f) const { return folder_ + "/out00" + std::to_string(f) + ".bmp"; }

 private:
  std::string folder_;
};

KeyShot& Shot() {
  static KeyShot shot;
  return shot;
}

InbetweenLook Look(int samples) {
  InbetweenLook look;
  look.easing = Easing::InOut;
  if (samples > 1) {
    look.shutter = 0.5;
    look.blurSamples = samples;
  }
  return look;
}

void MakeInbetween(benchmark::State& state, int samples) {
  KeyShot& shot = Shot();
  if (!shot.Ok()) {
    state.SkipWithError("cannot make the shot");
    return;
  }
  QtPictureStore store;
  InbetweenLayers layers;
  for (auto _ : state) {
    KeyFrames keys(shot.Output(1), shot.Output(3), store);
    keys.Write(keys.Frames().front(), Look(samples), layers);
  }
}

void RerenderInbetween(benchmark::State& state, int samples) {
  KeyShot& shot = Shot();
  if (!shot.Ok()) {
    state.SkipWithError("cannot make the shot");
    return;
  }
  QtPictureStore store;
  {
    InbetweenLayers layers;
    KeyFrames keys(shot.Output(1), shot.Output(3), store);
    keys.Write(keys.Frames().front(), Look(samples), layers);
  }
  // The re-render must give the bytes the in-between was written with.
  const std::string made = *store.ReadBeside(shot.Output(2));
  RenderLayers layers;
  RenderFrame(RenderTargetFor(shot.Output(2)), std::nullopt, false, store, layers);
  if (*store.ReadBeside(shot.Output(2)) != made) {
    state.SkipWithError("the re-render is not the in-between's bytes");
    return;
  }
  for (auto _ : state) {
    RenderFrame(RenderTargetFor(shot.Output(2)), std::nullopt, false, store, layers);
  }
}

}  // namespace

void RegisterInbetweenFileBenchmarks() {
  for (const int samples : {1, 8}) {
    const std::string arg = samples == 1 ? "4K" : "4K/blur" + std::to_string(samples);
    Register("InbetweenFrame", arg, [samples](benchmark::State& s) { MakeInbetween(s, samples); });
    Register("InbetweenRerender", arg,
             [samples](benchmark::State& s) { RerenderInbetween(s, samples); });
  }
}

}  // namespace shinestroke::bench
