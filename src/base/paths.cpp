#include "base/paths.h"

namespace shinestroke {

namespace {

std::size_t FileNameStart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:/");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

}  // namespace

std::string FolderOf(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileNameOf(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

}  // namespace shinestroke
