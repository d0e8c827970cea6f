// Saving a 4K frame in each picture format through the picture store (temporary file, rename),
// against Qt's own PNG writer with its default settings on the same frame; writing its glow pass
// as an EXR and as a 16-bit PNG. The frame is the
// samples' night scene drawn at 4K with a glowing blade added onto it, the kind of picture the
// program saves: smooth gradients, flat shapes and a soft glow, neither noise nor flat.
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "bench_util.h"
#include "formats/glow_pass.h"
#include "formats/png_writer.h"
#include "raster/glow_layer.h"
#include "frames/qt/qt_picture_store.h"

namespace shinestroke::bench {

namespace {

void Put(Layer& layer, int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= layer.Width() || y >= layer.Height()) return;
  std::uint8_t* p = layer.Row(y) + 3 * x;
  p[0] = static_cast<std::uint8_t>(b);
  p[1] = static_cast<std::uint8_t>(g);
  p[2] = static_cast<std::uint8_t>(r);
}

void FillBox(Layer& layer, int x0, int y0, int x1, int y1, int r, int g, int b) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) Put(layer, x, y, r, g, b);
  }
}

}  // namespace

Layer GlowFrame(int w, int h) {
  Layer frame(w, h);
  const double s = w / 320.0;  // the samples are 320 x 240
  auto S = [s](double v) { return static_cast<int>(std::lround(v * s)); };
  for (int y = 0; y < h; ++y) {  // night sky, deep blue at the top to violet near the ground
    const double t = static_cast<double>(y) / h;
    const int r = static_cast<int>(10 + 30 * t), g = static_cast<int>(8 + 10 * t),
              b = static_cast<int>(40 + 40 * (1 - t));
    for (int x = 0; x < w; ++x) Put(frame, x, y, r, g, b);
  }
  for (int i = 0; i < 40; ++i) {  // stars
    const int sx = S((i * 97) % 320), sy = S((i * 53) % 120);
    FillBox(frame, sx, sy, sx + S(1), sy + S(1), 200, 200, 220);
  }
  FillBox(frame, 0, S(190), w, h, 25, 22, 30);  // ground
  const int cx = S(132);  // the figure of frame 2
  FillBox(frame, cx - S(10), S(110), cx + S(10), S(140), 15, 12, 18);
  FillBox(frame, cx - S(14), S(140), cx + S(14), S(190), 15, 12, 18);
  for (int y = S(92); y < S(112); ++y) {
    for (int x = cx - S(9); x < cx + S(9); ++x) {
      if ((x - cx) * (x - cx) + (y - S(102)) * (y - S(102)) <= S(9) * S(9)) {
        Put(frame, x, y, 15, 12, 18);
      }
    }
  }
  // The blade: a white core fading into a blue glow along a segment from the raised hilt.
  const double angle = (35 + 24) * 3.14159265358979 / 180;
  const double hx = cx + S(10) + S(34) * std::cos(angle), hy = S(120) - S(34) * std::sin(angle);
  const double ex = hx + S(110) * std::cos(angle), ey = hy - S(110) * std::sin(angle);
  const double core = 1.5 * s, glow = 6.0 * s;
  const int x0 = std::max(0, static_cast<int>(std::min(hx, ex) - 5 * glow));
  const int x1 = std::min(w, static_cast<int>(std::max(hx, ex) + 5 * glow));
  const int y0 = std::max(0, static_cast<int>(std::min(hy, ey) - 5 * glow));
  const int y1 = std::min(h, static_cast<int>(std::max(hy, ey) + 5 * glow));
  const double dx = ex - hx, dy = ey - hy, len2 = dx * dx + dy * dy;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = frame.Row(y);
    for (int x = x0; x < x1; ++x) {
      const double t = std::clamp(((x - hx) * dx + (y - hy) * dy) / len2, 0.0, 1.0);
      const double d = std::hypot(x - hx - t * dx, y - hy - t * dy);
      const double c = std::exp(-(d / core) * (d / core)), o = std::exp(-d / glow);
      const double add[3] = {255 * c + 255 * o, 255 * c + 160 * o, 255 * c + 70 * o};  // b, g, r
      for (int k = 0; k < 3; ++k) {
        row[3 * x + k] = static_cast<std::uint8_t>(std::min(255.0, row[3 * x + k] + add[k]));
      }
    }
  }
  return frame;
}

namespace {

// A temporary folder for the files written, removed at exit.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shinestroke-save-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const Layer& Frame4K() {
  static const Layer frame = GlowFrame(3840, 2160);
  return frame;
}

void ReportFile(benchmark::State& state, const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    state.SkipWithError("nothing written");
    return;
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}

void SavePicture(benchmark::State& state, const std::string& extension) {
  const Layer& frame = Frame4K();
  const Folder folder;
  const std::string path = folder.path() + "/frame0001." + extension;
  QtPictureStore store;
  for (auto _ : state) store.Save(path, frame);
  ReportFile(state, path);
}

void QtPngWriter(benchmark::State& state) {
  const Layer& frame = Frame4K();
  const QImage image(frame.Row(0), frame.Width(), frame.Height(), frame.Stride(),
                     QImage::Format_BGR888);
  const Folder folder;
  const std::string path = folder.path() + "/frame0001.png";
  for (auto _ : state) {
    QImageWriter writer(QString::fromStdString(path));
    if (!writer.write(image)) state.SkipWithError("Qt could not write the PNG");
  }
  ReportFile(state, path);
}

// The encoder alone, into memory, with the options given: for comparing row filters.
void EncodePng(benchmark::State& state, PngOptions options) {
  const Layer& frame = Frame4K();
  const BgrRows rows{frame.Width(), frame.Height(), frame.Row(0), frame.Stride()};
  std::size_t bytes = 0;
  for (auto _ : state) {
    VectorSink sink;
    WritePng(rows, sink, options);
    bytes = sink.data.size();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The glow pass of the frame above: the blade's light alone, on black, unclamped (twice full
// intensity at its core).
GlowLayer Glow4K() {
  const int w = 3840, h = 2160;
  const double s = w / 320.0;
  GlowLayer glow(w, h);
  const double angle = (35 + 24) * 3.14159265358979 / 180;
  const double hx = 132 * s + 10 * s + 34 * s * std::cos(angle), hy = 120 * s - 34 * s * std::sin(angle);
  const double ex = hx + 110 * s * std::cos(angle), ey = hy - 110 * s * std::sin(angle);
  const double core = 1.5 * s, spread = 6.0 * s;
  const double dx = ex - hx, dy = ey - hy, len2 = dx * dx + dy * dy;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = glow.Row(y);
    for (int x = 0; x < w; ++x) {
      const double t = std::clamp(((x - hx) * dx + (y - hy) * dy) / len2, 0.0, 1.0);
      const double d = std::hypot(x - hx - t * dx, y - hy - t * dy);
      if (d > 12 * spread) continue;
      const double c = std::exp(-(d / core) * (d / core)), o = std::exp(-d / spread);
      const double add[3] = {255 * c + 255 * o, 255 * c + 160 * o, 255 * c + 70 * o};  // b, g, r
      for (int k = 0; k < 3; ++k) row[3 * x + k] = static_cast<std::uint32_t>(std::lround(add[k]));
    }
  }
  return glow;
}

// The glow pass writers, each into a file as the pass is written.
void WriteGlow(benchmark::State& state, bool exr) {
  static const GlowLayer glow = Glow4K();
  const Folder folder;
  const std::string path = folder.path() + (exr ? "/frame0001.glow.exr" : "/frame0001.glow.png");
  for (auto _ : state) {
    if (exr) {
      WriteGlowExr(path, glow);
    } else {
      WriteGlowPng16(path, glow);
    }
  }
  ReportFile(state, path);
}

}  // namespace

void RegisterSavePictureBenchmarks() {
  Register("QtPngWriter", "4K", QtPngWriter);
  for (const char* extension : {"png", "tga", "tiff", "webp", "jpg", "bmp"}) {
    const std::string e = extension;
    Register("SavePicture", std::string("4K/") + extension, [e](benchmark::State& s) { SavePicture(s, e); });
  }
  Register("EncodePng", "4K", [](benchmark::State& s) { EncodePng(s, DefaultPngOptions()); });
  Register("EncodePng", "4K/paeth", [](benchmark::State& s) { EncodePng(s, {PngRowFilter::Paeth}); });
  Register("EncodePng", "4K/adaptive", [](benchmark::State& s) { EncodePng(s, {PngRowFilter::Adaptive}); });
  Register("WriteGlow", "4K/exr", [](benchmark::State& s) { WriteGlow(s, true); });
  Register("WriteGlow", "4K/png16", [](benchmark::State& s) { WriteGlow(s, false); });
}

}  // namespace shinestroke::bench
