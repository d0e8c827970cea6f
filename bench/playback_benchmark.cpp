// Playback's decoding: one noisy 1920 x 1080 PNG decoded by Qt's reader, against 24 such frames
// decoded into the playback cache on one worker and on two. The files are written once per run
// into a temporary folder, removed at exit.
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "frames/qt/qt_picture_store.h"
#include "playback/decode_pool.h"
#include "playback/frame_cache.h"

namespace shinestroke::bench {
namespace {

// Twenty-four is both the number of PNGs written and the count the cache must hold after each
// FillCache pass.
constexpr int kFrames = 24;

class NoisyShot {
 public:
  // If mkdtemp fails the folder name stays empty, no files are written and the destructor removes
  // nothing.
  NoisyShot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shinestroke-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    QtPictureStore store;
    for (int i = 0; i < kFrames; ++i) {
      // Files are named frame100.png to frame123.png, and each gets its own noise seed, 40 to 63.
      paths_.push_back(folder_ + "/frame" + std::to_string(100 + i) + ".png");
      store.Save(paths_.back(), RandomLayer(1920, 1080, 40 + static_cast<unsigned>(i)));
    }
  }
  NoisyShot(const NoisyShot&) = delete;
  NoisyShot& operator=(const NoisyShot&) = delete;
  ~NoisyShot() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string folder_;
  std::vector<std::string> paths_;
};

// The shot is built on first use, shared by every case in the run and removed at program exit.
const NoisyShot& Shot() {
  static const NoisyShot shot;
  return shot;
}

void QtPngRead(benchmark::State& state) {
  const std::string& path = Shot().Paths().front();
  QImage image;
  for (auto _ : state) {
    // A fresh reader on each pass makes every iteration open and decode the file from the start.
    QImageReader reader(QString::fromStdString(path));
    image = reader.read();
    benchmark::DoNotOptimize(image.constBits());
  }
  // Only the last decode is checked, after timing, so the check costs nothing inside the loop.
  if (image.width() != 1920 || image.height() != 1080) state.SkipWithError("not decoded");
}

void FillCache(benchmark::State& state, unsigned jobs) {
  QtPictureStore store;
  // The cache is sized for exactly 24 frames of 1920 x 1080, as BytesFor counts them.
  FrameCache cache(FrameCache::BytesFor(1920, 1080) * kFrames);
  for (auto _ : state) {
    // Clearing first lets every pass fill an empty cache; the pool is built inside the loop, so
    // starting and stopping its workers is part of the time.
    cache.Clear();
    DecodePool pool(store, jobs);
    for (const std::string& path : Shot().Paths()) {
      pool.Submit({DecodePool::Purpose::kFrame, path, path, {1920, 1080}, 0, 0});
    }
    pool.Wait();
    for (DecodePool::Result& r : pool.Take()) {
      // Results without a picture are dropped, so a failed decode shows up later as a short count.
      if (r.picture) cache.Put(r.job.key, std::move(r.picture));
    }
  }
  if (cache.Count() != kFrames) state.SkipWithError("frames missing from the cache");
}

}  // namespace

void RegisterPlaybackBenchmarks() {
  Register("QtPngRead", "1080p", QtPngRead);
  // The two cases differ only in the worker count handed to the pool.
  Register("FillCache", "1080p/png/1job", [](benchmark::State& s) { FillCache(s, 1); });
  Register("FillCache", "1080p/png/2jobs", [](benchmark::State& s) { FillCache(s, 2); });
}

}  // namespace shinestroke::bench
