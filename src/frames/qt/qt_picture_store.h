// Picture files through Qt: plain 24-bit BMPs read straight into the layer's rows; the other
// readable formats (told from the file's content) through Qt's image reader, converted to 24
// bits, once their claimed size is within the memory budget. Pictures are written in the format
// their name's extension asks for (BMP, PNG and TGA by our own writers, TIFF, WebP and JPEG by
// Qt's) through a temporary file that replaces the target only when complete.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>

#include "formats/picture_format.h"
#include "frames/picture_store.h"

namespace shinestroke {

class QtPictureStore : public PictureStore {
 public:
  // How pixel rows are read from a file: ::preadv, or a stand-in that fails on purpose.
  using ReadVectorFn = ssize_t (*)(int, const iovec*, int, off_t);

  // Pictures needing more than `memoryBudget` bytes (PictureMemoryNeeded) are refused unread.
  explicit QtPictureStore(std::uint64_t memoryBudget = DefaultPictureBudget(),
                          ReadVectorFn readv = ::preadv);

  // True for an existing regular file (a folder of that name is no picture).
  bool Exists(const std::string& path) const override;
  void Load(const std::string& path, Layer& layer) override;
  void LoadReusing(const std::string& path, Layer& layer) override;
  void Save(const std::string& path, const Layer& layer) override;
  // Loading opens its own file and keeps no state; Qt's image readers may run on any thread.
  bool LoadsConcurrently() const override { return true; }
  std::uint64_t FileVersion(const std::string& path) const override;

 private:
  void LoadInto(const std::string& path, Layer& layer, bool reuse);

  std::uint64_t budget_;
  ReadVectorFn readv_;
};

}  // namespace shinestroke
