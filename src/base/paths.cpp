/*
 * Splits paths with two separator sets: FolderOf and FileNameOf cut after the last "\", ":" or
 * "/", while RealFolderOf, RealNameOf and BesidePath cut at "/" only.
 */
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

std::string RealFolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // "/a" gives "/" rather than an empty folder; "a/b/c" gives "a/b".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string RealNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string BesidePath(std::string_view path, std::string_view name) {
  const std::size_t slash = path.rfind('/');
  // "x/shot.bmp" with "tmp" gives "x/tmp", keeping the slash.
  if (slash == std::string_view::npos) return std::string(name);
  return std::string(path.substr(0, slash + 1)) + std::string(name);
}

}  // namespace shinestroke
