// The formats read and written through Qt's image plugins: every readable format our own code
// does not read (PNG, JPEG, TIFF, WebP, TGA, and BMPs other than plain 24-bit ones), and TIFF,
// WebP and JPEG writing.
#pragma once

#include <QSize>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/byte_sink.h"
#include "formats/picture_format.h"
#include "formats/save_format.h"
#include "raster/layer.h"
#include "raster/matte_layer.h"

namespace shinestroke {

// Decodes the picture in the open file `fd` (read from its start) with Qt's handler for `format`
// alone, converted to 24 bits. `known` is the size our own reading of the header found, already
// checked against `budget`; without it Qt's handler is asked and the size checked here
// (PictureSizeProblem). Throws PictureError naming `path` when the picture cannot be read.
Layer DecodeWithQt(int fd, PictureFormat format, std::uint64_t budget, const std::string& path,
                   std::optional<QSize> known);

// The picture decoded the same way as a holdout matte: its alpha where it has one (16-bit values
// made bytes as MatteByte16 makes them), else its luma (MatteLuma, of 16-bit channels made bytes
// first).
MatteLayer DecodeMatteWithQt(int fd, PictureFormat format, std::uint64_t budget,
                             const std::string& path, std::optional<QSize> known);

// Encodes the layer (not empty) as TIFF (LZW, lossless), WebP (lossless) or JPEG (quality 95)
// through Qt's writers, into memory, then into `sink`. Returns the reason for a failure, empty on
// success; throws whatever the sink throws.
std::string EncodeWithQt(const Layer& layer, SaveFormat format, ByteSink& sink);

}  // namespace shinestroke
