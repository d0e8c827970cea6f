// Picture loading on arbitrary file contents, through the same store the program uses: the only
// outcomes are a 24-bit layer within the size limits or a PictureError that leaves the layer as
// it was. The memory budget is small here, so that a picture claiming more is refused like any
// other; scripts/fuzz.sh caps single allocations well above it, so an allocation the budget
// failed to stop is reported where it is made. 2 MB still lets pictures of some 300 x 300 through
// (every decoder's rows, palettes and truncation paths), while a header claiming a few thousand
// pixels a side no longer costs megabytes of white fill before its data runs out.
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frames/qt/qt_picture_store.h"

namespace {

// The input goes into an in-memory file, reopened by path as the store opens any picture.
constexpr std::uint64_t kBudget = 2 << 20;
int gFile = -1;
std::string gPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);  // image format plugins are found through it
  gFile = ::memfd_create("picture", 0);
  if (gFile < 0) std::abort();
  gPath = "/proc/self/fd/" + std::to_string(gFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  if (::ftruncate(gFile, 0) != 0) std::abort();
  if (::pwrite(gFile, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

  QtPictureStore store(kBudget);
  Layer layer(2, 1);
  layer.SetPixel(1, 0, {1, 2, 3});
  try {
    store.Load(gPath, layer);
    if (!Layer::SizeAllowed(layer.Width(), layer.Height())) std::abort();
  } catch (const PictureError&) {
    if (layer.Width() != 2 || layer.Height() != 1 || !(layer.Pixel(1, 0) == BgrTriple{1, 2, 3})) {
      std::abort();
    }
  }
  return 0;
}
