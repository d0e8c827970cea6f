// The next input of a frame step, read on a second thread while this one writes the output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "frames/picture_store.h"
#include "raster/layer.h"

namespace shinestroke {

// The save spends most of its time waiting for the disk to sync, and the read then costs the
// step nothing. The picture is used only when it was read whole and its file is still the one
// read (the save may have replaced it, under this name or another); otherwise the input is
// loaded as usual, which also reports any failure. The thread is joined on every way out.
class ReadAhead {
 public:
  // Starts reading `name` into `scratch`'s memory (used when the picture has its size), and
  // after it the holdout matte `matte` when one is named.
  ReadAhead(PictureStore& pictures, std::string name, Layer&& scratch, std::string matte = {});
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  // The picture of `name`, when it was read ahead and its file has not changed since.
  std::optional<Layer> Take(const std::string& name);
  // The matte `name`, when it was read ahead and its file has not changed since.
  std::optional<MatteLayer> TakeMatte(const std::string& name);

 private:
  PictureStore& pictures_;
  const std::string name_;
  const std::uint64_t version_;
  Layer picture_;
  bool read_ = false;
  const std::string matteName_;
  const std::uint64_t matteVersion_;
  MatteLayer matte_;
  bool matteRead_ = false;
  std::thread thread_;
};

}  // namespace shinestroke
