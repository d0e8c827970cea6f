/*
 * Chooses the format to save in from the extension of the path's last component, matched without
 * regard to ASCII case.
 */
#include "formats/save_format.h"

#include <string>

namespace shinestroke {

std::optional<SaveFormat> SaveFormatFor(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  // No dot after the last slash, or a trailing dot, means BMP: "a.d/frame" and "frame." both give
  // it.
  if (dot == std::string_view::npos || dot + 1 == file.size()) return SaveFormat::Bmp;
  std::string extension(file.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const struct {
    std::string_view extension;
    SaveFormat format;
  } known[] = {
      {"bmp", SaveFormat::Bmp},   {"png", SaveFormat::Png},   {"tif", SaveFormat::Tiff},
      {"tiff", SaveFormat::Tiff}, {"tga", SaveFormat::Tga},   {"webp", SaveFormat::Webp},
      {"jpg", SaveFormat::Jpeg},  {"jpeg", SaveFormat::Jpeg},
  };
  for (const auto& k : known) {
    if (extension == k.extension) return k.format;
  }
  // An extension not listed, such as "gif", gives no format.
  return std::nullopt;
}

}  // namespace shinestroke
