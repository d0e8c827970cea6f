#include "formats/picture_format.h"

#include <string>

namespace shinestroke {

std::optional<PictureFormat> PictureFormatFor(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string_view::npos || dot + 1 == file.size()) return PictureFormat::Bmp;
  std::string extension(file.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const struct {
    std::string_view extension;
    PictureFormat format;
  } known[] = {
      {"bmp", PictureFormat::Bmp},   {"png", PictureFormat::Png},   {"tif", PictureFormat::Tiff},
      {"tiff", PictureFormat::Tiff}, {"tga", PictureFormat::Tga},   {"webp", PictureFormat::Webp},
      {"jpg", PictureFormat::Jpeg},  {"jpeg", PictureFormat::Jpeg},
  };
  for (const auto& k : known) {
    if (extension == k.extension) return k.format;
  }
  return std::nullopt;
}

}  // namespace shinestroke
