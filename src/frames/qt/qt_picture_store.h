// Picture files on disk, through the formats in formats/: the format of a file read is told
// from its content, its claimed size judged against the memory budget, then plain 24-bit BMPs
// are read straight into the layer's rows and the other readable formats decoded by Qt's image
// reader, converted to 24 bits. Pictures are written in the format their name's extension asks
// for (BMP, PNG and TGA by our own writers, TIFF, WebP and JPEG by Qt's) through a temporary file
// that replaces the target only when complete.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>

#include "formats/bmp_format.h"
#include "formats/picture_format.h"
#include "frames/picture_store.h"

namespace shinestroke {

class QtPictureStore : public PictureStore {
 public:
  // How pixel rows are read from a file: ::preadv, or a stand-in that fails on purpose.
  using ReadVectorFn = shinestroke::ReadVectorFn;

  // Pictures needing more than `memoryBudget` bytes (PictureMemoryNeeded) are refused unread.
  explicit QtPictureStore(std::uint64_t memoryBudget = DefaultPictureBudget(),
                          ReadVectorFn readv = ::preadv);

  // True for an existing regular file (a folder of that name is no picture).
  bool Exists(const std::string& path) const override;
  void Load(const std::string& path, Layer& layer) override;
  void LoadReusing(const std::string& path, Layer& layer) override;
  // Alpha where the picture has it, else luma.
  void LoadMatte(const std::string& path, MatteLayer& matte) override;
  void Save(const std::string& path, const Layer& layer) override;
  // Loading opens its own file and keeps no state; Qt's image readers may run on any thread.
  bool LoadsConcurrently() const override { return true; }
  std::uint64_t FileVersion(const std::string& path) const override;

 private:
  struct Opened;
  // Judges the file `o` opened at `path` before anything is decoded; throws PictureError.
  void Judge(const std::string& path, Opened& o) const;
  void LoadInto(const std::string& path, Layer& layer, bool reuse);

  std::uint64_t budget_;
  ReadVectorFn readv_;
};

}  // namespace shinestroke
