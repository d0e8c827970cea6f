#include "frames/read_ahead.h"

#include <system_error>
#include <utility>

namespace shinestroke {

ReadAhead::ReadAhead(PictureStore& pictures, std::string name, Layer&& scratch, std::string matte)
    : pictures_(pictures),
      name_(std::move(name)),
      version_(pictures.FileVersion(name_)),
      picture_(std::move(scratch)),
      matteName_(std::move(matte)),
      matteVersion_(matteName_.empty() ? 0 : pictures.FileVersion(matteName_)) {
  if (version_ == 0 && matteVersion_ == 0) return;
  try {
    thread_ = std::thread([this] {
      // Each read left to the load on the user interface's thread when it fails here, which
      // says what went wrong.
      if (version_ != 0) {
        try {
          pictures_.LoadReusing(name_, picture_);
          read_ = true;
        } catch (...) {
        }
      }
      if (matteVersion_ != 0) {
        try {
          pictures_.LoadMatte(matteName_, matte_);
          matteRead_ = true;
        } catch (...) {
        }
      }
    });
  } catch (const std::system_error&) {
    // No second thread: the input is loaded after the save, as without reading ahead.
  }
}

ReadAhead::~ReadAhead() {
  if (thread_.joinable()) thread_.join();
}

std::optional<Layer> ReadAhead::Take(const std::string& name) {
  if (thread_.joinable()) thread_.join();
  if (!read_ || name != name_ || pictures_.FileVersion(name_) != version_) return std::nullopt;
  read_ = false;
  return std::move(picture_);
}

std::optional<MatteLayer> ReadAhead::TakeMatte(const std::string& name) {
  if (thread_.joinable()) thread_.join();
  if (!matteRead_ || name != matteName_ || pictures_.FileVersion(matteName_) != matteVersion_) {
    return std::nullopt;
  }
  matteRead_ = false;
  return std::move(matte_);
}

}  // namespace shinestroke
