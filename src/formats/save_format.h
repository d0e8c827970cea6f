// Which format a picture file is written in: the one its name's extension names.
#pragma once

#include <optional>
#include <string_view>

namespace shinestroke {

enum class SaveFormat { Bmp, Png, Tiff, Tga, Webp, Jpeg };

// The extensions a picture can be saved under, for messages.
inline constexpr std::string_view kSaveExtensions =
    "bmp, png, tif, tiff, tga, webp, jpg, jpeg";

// The format for a file name, from the extension after the last "." of its last path part, in any
// mix of upper and lower case. A name with no extension (none, or a lone trailing ".") is a BMP.
// Any other extension gives nothing.
std::optional<SaveFormat> SaveFormatFor(std::string_view path);

}  // namespace shinestroke
