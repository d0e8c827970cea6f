// Loading a 4K picture against the plain cost of getting its bytes into memory: reading the file
// and copying the pixels into a layer-sized buffer. The plain read keeps its two buffers from one
// iteration to the next, so it pays no page faults; fresh pages cost more here than the copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench_util.h"
#include "frames/qt/qt_picture_store.h"

namespace shinestroke::bench {

namespace {

// A 4K 24-bit BMP written once per run into a temporary folder, removed at exit.
class PictureFile {
 public:
  PictureFile(int width, int height) : width_(width), height_(height) {
    std::string pattern = (std::filesystem::temp_directory_path() / "shinestroke-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    path_ = folder_ + "/picture.bmp";
    QtPictureStore().Save(path_, RandomLayer(width, height, 4));
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  ~PictureFile() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& path() const { return path_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  std::string folder_;
  std::string path_;
};

const PictureFile& Picture4K() {
  static const PictureFile file(3840, 2160);
  return file;
}

void LoadPicture(benchmark::State& state) {
  const PictureFile& file = Picture4K();
  QtPictureStore store;
  Layer layer;
  for (auto _ : state) {
    store.Load(file.path(), layer);
    benchmark::DoNotOptimize(layer.Row(0));
  }
  if (layer.Width() != file.width() || layer.Height() != file.height()) {
    state.SkipWithError("loaded picture has the wrong size");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(
                              std::filesystem::file_size(file.path())));
}

void ReadFileBytes(benchmark::State& state) {
  const PictureFile& file = Picture4K();
  const std::size_t size = std::filesystem::file_size(file.path());
  const std::size_t stride = Layer::StrideFor(file.width());
  const std::size_t layerBytes = stride * static_cast<std::size_t>(file.height());
  std::unique_ptr<char[]> bytes(new char[size]);
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[layerBytes]);
  for (auto _ : state) {
    const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, bytes.get() + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::memcpy(pixels.get(), bytes.get() + 54, std::min(layerBytes, got - 54));
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

}  // namespace

void RegisterPictureBenchmarks() {
  Register("LoadPicture", "4K", LoadPicture);
  Register("ReadFileBytes", "4K", ReadFileBytes);
}

}  // namespace shinestroke::bench
