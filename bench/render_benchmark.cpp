// `shinestroke render` over a shot: 24 frames of 1920 x 1080 with 200 entries each, rendered
// from their stroke files exactly as the command does it, on one job and on two.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "bench_util.h"
#include "frames/qt/qt_picture_store.h"
#include "render/render.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke::bench {

namespace {

constexpr int kFrames = 24;

// The shot in a temporary folder: each frame's input and its stroke file, removed at exit. The
// folder is in memory (/dev/shm) where there is one: what two jobs gain is the rendering, and
// a disk's flushes (every output is fsynced) would measure the disk instead.
class Shot {
 public:
  Shot() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "shinestroke-shot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    QtPictureStore store;
    for (int f = 0; f < kFrames; ++f) {
      const std::string name = folder_ + "/shot" + std::to_string(100 + f);
      const Layer input = RandomLayer(1920, 1080, static_cast<unsigned>(f));
      store.Save(name + ".bmp", input);
      StoredStrokes s;
      s.info = {1920, 1080, name + ".bmp", PixelChecksum(input), true, false};
      PenState pen;
      pen.thickness = 24;
      pen.outer = {255, 60, 0};
      s.pens.push_back(pen);
      // A blade sweeping a little further each frame, with a spark at its tip.
      for (int i = 0; i < 200; ++i) {
        const int x = 300 + i * 6 + f * 5, y = 800 - static_cast<int>(500 * std::sin(i * 0.01));
        s.entries.push_back({StoredEntry::kLine, x, y, x + 6, y - 3, 0});
      }
      s.entries.back() = {StoredEntry::kCircle, 1500 + f * 5, 300, 30, 30, 0};
      const std::string text = FormatStrokeFile(s);
      store.SaveWith(name + ".out.bmp", input, name + ".out.bmp.strokes", text);
      outputs_.push_back(name + ".out.bmp");
    }
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  ~Shot() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  const std::vector<std::string>& outputs() const { return outputs_; }

 private:
  std::string folder_;
  std::vector<std::string> outputs_;
};

void RenderShot(benchmark::State& state, const char* jobs) {
  const Shot shot;
  QtPictureStore store;
  std::vector<std::string> args = {"--jobs", jobs};
  args.insert(args.end(), shot.outputs().begin(), shot.outputs().end());
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunRender(args, store, out, err, false) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

void RegisterRenderBenchmarks() {
  Register("RenderShot", "1job", [](benchmark::State& state) { RenderShot(state, "1"); });
  Register("RenderShot", "2jobs", [](benchmark::State& state) { RenderShot(state, "2"); });
}

}  // namespace shinestroke::bench
