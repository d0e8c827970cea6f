#include "frames/read_ahead.h"

#include <system_error>
#include <utility>

namespace shinestroke {

ReadAhead::ReadAhead(PictureStore& pictures, std::string name, Layer&& scratch)
    : pictures_(pictures),
      name_(std::move(name)),
      version_(pictures.FileVersion(name_)),
      picture_(std::move(scratch)) {
  if (version_ == 0) return;
  try {
    thread_ = std::thread([this] {
      try {
        pictures_.LoadReusing(name_, picture_);
        read_ = true;
      } catch (...) {
        // Left to the load on the user interface's thread, which says what went wrong.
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

}  // namespace shinestroke
