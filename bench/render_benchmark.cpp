// `shinestroke render` over a shot, rendered from its stroke files exactly as the command does
// it: 24 frames of 1920 x 1080 with 200 entries each on one job and on two, in memory; 24
// frames of 3840 x 2160 on two jobs on a real disk, against the floor under it, reading, writing
// and syncing the same frames' bytes (FileRoundTripShot4K); and 48 frames of 1920 x 1080 on a real
// disk, written into a folder that 50,000 other files share and into one of their own.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench_util.h"
#include "disk_folder.h"
#include "frames/qt/qt_picture_store.h"
#include "render/render.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke::bench {

namespace {

constexpr int kFrames = 24;

// Each frame's input (`prefix`100.bmp, ...) and its stroke file, and its output as the window
// saved it: a blade sweeping a little further each frame, with a spark at its tip. The outputs'
// names.
std::vector<std::string> MakeShot(const std::string& prefix, int width, int height) {
  std::vector<std::string> outputs;
  QtPictureStore store;
  const double scale = width / 1920.0;
  for (int f = 0; f < kFrames; ++f) {
    const std::string name = prefix + std::to_string(100 + f);
    const Layer input = RandomLayer(width, height, static_cast<unsigned>(f));
    store.Save(name + ".bmp", input);
    StoredStrokes s;
    s.info = {width, height, name + ".bmp", PixelChecksum(input), true, false, {}, {}};
    PenState pen;
    pen.thickness = static_cast<std::int32_t>(24 * scale);
    pen.outer = {255, 60, 0};
    s.pens.push_back(pen);
    for (int i = 0; i < 200; ++i) {
      const int x = static_cast<int>((300 + i * 6 + f * 5) * scale);
      const int y = static_cast<int>((800 - 500 * std::sin(i * 0.01)) * scale);
      s.entries.push_back({StoredEntry::kLine, x, y, x + static_cast<int>(6 * scale),
                           y - static_cast<int>(3 * scale), 0});
    }
    s.entries.back() = {StoredEntry::kCircle, static_cast<int>((1500 + f * 5) * scale),
                        static_cast<int>(300 * scale), static_cast<int>(30 * scale),
                        static_cast<int>(30 * scale), 0};
    store.SaveWith(name + ".out.bmp", input, name + ".out.bmp.strokes", FormatStrokeFile(s));
    outputs.push_back(name + ".out.bmp");
  }
  return outputs;
}

// The 1080p shot in a temporary folder, removed at exit. The folder is in memory (/dev/shm)
// where there is one: what two jobs gain is the rendering, and a disk's flushes (every output is
// fsynced) would measure the disk instead.
class Shot {
 public:
  Shot() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "shinestroke-shot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    outputs_ = MakeShot(folder_ + "/shot", 1920, 1080);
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

// The 4K shot on disk, made once for both of its cases (600 MB of inputs) and removed at exit.
struct Shot4K {
  DiskFolder folder;
  std::vector<std::string> outputs;
  Shot4K() {
    if (folder.Ok()) outputs = MakeShot(folder.File("shot"), 3840, 2160);
  }
};
const Shot4K& TheShot4K() {
  static const Shot4K shot;
  return shot;
}

void Render(benchmark::State& state, const std::vector<std::string>& outputs, const char* jobs) {
  QtPictureStore store;
  std::vector<std::string> args = {"--jobs", jobs};
  args.insert(args.end(), outputs.begin(), outputs.end());
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunRender(args, store, out, err, false) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void RenderShot(benchmark::State& state, const char* jobs) {
  const Shot shot;
  Render(state, shot.outputs(), jobs);
}

void RenderShot4K(benchmark::State& state) {
  const Shot4K& shot = TheShot4K();
  if (shot.outputs.size() != kFrames) {
    state.SkipWithError("cannot make the shot on disk");
    return;
  }
  Render(state, shot.outputs, "2");
  if (shot.folder.InMemory()) state.SetLabel("folder in memory: not a disk");
}

// The floor under rendering the 4K shot: for every frame, its input read and an output of the
// same size written and synced, as the durable save does, one frame after the other.
void FileRoundTripShot4K(benchmark::State& state) {
  const Shot4K& shot = TheShot4K();
  if (shot.outputs.size() != kFrames) {
    state.SkipWithError("cannot make the shot on disk");
    return;
  }
  const std::size_t size = 54 + Layer::StrideFor(3840) * 2160;
  std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), 0x5A, size);
  for (auto _ : state) {
    for (const std::string& output : shot.outputs) {
      const std::string input = output.substr(0, output.size() - 8) + ".bmp";  // less ".out.bmp"
      const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
      std::size_t got = 0;
      while (in >= 0 && got < size) {
        const ssize_t n = ::read(in, buffer.get() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      if (in >= 0) ::close(in);
      const std::string copy = output + ".floor";
      ::unlink(copy.c_str());
      const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      std::size_t done = 0;
      while (out >= 0 && done < size) {
        const ssize_t n = ::write(out, buffer.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      if (got != size || out < 0 || done != size || ::fsync(out) != 0 || ::close(out) != 0) {
        state.SkipWithError("cannot read or write the frames");
        return;
      }
    }
  }
  if (shot.folder.InMemory()) state.SetLabel("folder in memory: not a disk");
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// A long shot's folder holds tens of thousands of files: a frame written there must cost what
// it writes, not what the folder holds. 48 frames of 1920 x 1080, one line each, rendered on one
// job into a folder of 50,000 other files and into an empty one, both on a real disk, from
// inputs in a third folder that both read. The other files are made before anything is written
// into their folder, so the run's first write there finds them all.
constexpr int kCrowdFrames = 48;
constexpr int kOtherFiles = 50000;

struct CrowdShot {
  DiskFolder inputs;
  DiskFolder empty;
  DiskFolder crowded;
  bool ok = false;

  static std::string Name(int f, const char* tail) {
    char name[32];
    std::snprintf(name, sizeof name, "lit%04d%s", f + 1, tail);
    return name;
  }
  // The frame's one line, from (x0, y) to (x1, y), thick enough to show.
  static int LineX0(int f) { return 200 + 20 * f; }
  static int LineX1(int f) { return 1500 + 5 * f; }
  static constexpr int kLineY = 540;

  CrowdShot() {
    if (!inputs.Ok() || !empty.Ok() || !crowded.Ok()) return;
    for (int i = 0; i < kOtherFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "cut%02d_%05d.bmp", i / 10000, i % 10000);
      const int fd =
          ::open(crowded.File(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return;
      ::close(fd);
    }
    QtPictureStore store;
    for (int f = 0; f < kCrowdFrames; ++f) {
      const Layer input = RandomLayer(1920, 1080, static_cast<unsigned>(1000 + f));
      const std::string in = inputs.File(Name(f, "-in.bmp"));
      store.Save(in, input);
      StoredStrokes s;
      s.info = {1920, 1080, in, PixelChecksum(input), true, false, {}, {}};
      PenState pen;
      pen.thickness = 24;
      pen.outer = {255, 60, 0};
      s.pens.push_back(pen);
      s.entries.push_back({StoredEntry::kLine, LineX0(f), kLineY, LineX1(f), kLineY, 0});
      // Plain writes: the renderer's own first write into each folder is part of what is
      // measured.
      for (const DiskFolder* folder : {&empty, &crowded}) {
        std::ofstream(folder->File(Name(f, ".bmp.strokes")), std::ios::binary)
            << FormatStrokeFile(s);
      }
    }
    ok = true;
  }
};
const CrowdShot& TheCrowdShot() {
  static const CrowdShot shot;
  return shot;
}

// Every frame written into `folder`: the glow on its line, the input as it was far from it.
bool CheckCrowdShot(const CrowdShot& shot, const DiskFolder& folder) {
  QtPictureStore store;
  Layer input, output;
  for (int f = 0; f < kCrowdFrames; ++f) {
    try {
      store.Load(shot.inputs.File(CrowdShot::Name(f, "-in.bmp")), input);
      store.Load(folder.File(CrowdShot::Name(f, ".bmp")), output);
    } catch (const std::exception&) {
      return false;
    }
    if (output.Width() != input.Width() || output.Height() != input.Height()) return false;
    long lit = 0, was = 0;
    for (int x = CrowdShot::LineX0(f); x <= CrowdShot::LineX1(f); ++x) {
      const BgrTriple a = output.Pixel(x, CrowdShot::kLineY), b = input.Pixel(x, CrowdShot::kLineY);
      lit += a.b + a.g + a.r;
      was += b.b + b.g + b.r;
    }
    if (lit <= was || !(output.Pixel(100, 100) == input.Pixel(100, 100))) return false;
  }
  return true;
}

void RenderCrowdShot(benchmark::State& state, bool crowded) {
  const CrowdShot& shot = TheCrowdShot();
  if (!shot.ok) {
    state.SkipWithError("cannot make the shot on disk");
    return;
  }
  const DiskFolder& folder = crowded ? shot.crowded : shot.empty;
  std::vector<std::string> outputs;
  for (int f = 0; f < kCrowdFrames; ++f) outputs.push_back(folder.File(CrowdShot::Name(f, ".bmp")));
  QtPictureStore store;
  std::vector<std::string> args = {"--jobs", "1"};
  args.insert(args.end(), outputs.begin(), outputs.end());
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunRender(args, store, out, err, false) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  if (!CheckCrowdShot(shot, folder)) {
    state.SkipWithError("the frames written are not the shot's");
    return;
  }
  if (folder.InMemory()) state.SetLabel("folder in memory: not a disk");
  state.SetItemsProcessed(state.iterations() * kCrowdFrames);
}

}  // namespace

void RegisterRenderBenchmarks() {
  Register("RenderShot", "1job", [](benchmark::State& state) { RenderShot(state, "1"); });
  Register("RenderShot", "2jobs", [](benchmark::State& state) { RenderShot(state, "2"); });
  benchmark::RegisterBenchmark("FileRoundTripShot4K", FileRoundTripShot4K)
      ->Unit(benchmark::kMillisecond);
  Register("RenderShot4K", "2jobs", RenderShot4K);
  Register("RenderShot", "crowded", [](benchmark::State& state) { RenderCrowdShot(state, true); });
  Register("RenderShot", "empty", [](benchmark::State& state) { RenderCrowdShot(state, false); });
}

}  // namespace shinestroke::bench
