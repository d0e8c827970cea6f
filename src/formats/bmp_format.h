// BMP files: their headers, enough to read plain 24-bit pictures straight into a layer and to
// judge any other BMP before a decoder allocates for it (Qt's decodes the rest); reading plain
// 24-bit pictures; writing 24-bit pictures.
//
// A BMP is a 14-byte file header ("BM", file size, offset of the pixel data), an info header
// (12 bytes in the old OS/2 form, 40 to 124 in the Windows forms) and rows of pixels, each padded
// to four bytes, bottom row first unless the height is negative.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/message.h"
#include "formats/byte_sink.h"
#include "raster/layer.h"

namespace shinestroke {

inline constexpr std::size_t kBmpFileHeaderSize = 14;
// Enough of a file's start to hold the file header and the largest info header.
inline constexpr std::size_t kBmpHeadBytes = kBmpFileHeaderSize + 124;

inline constexpr std::uint32_t kBmpRgb = 0;  // uncompressed
inline constexpr std::uint32_t kBmpBitfields = 3;
inline constexpr std::uint32_t kBmpAlphaBitfields = 6;

struct BmpHeader {
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive here
  bool topDown = false;     // the file's height was negative
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kBmpRgb;

  // Bytes of one row in the file, padding included.
  std::uint64_t RowBytes() const;
  // Whether the pixel data is rows of fixed size (no run-length or embedded JPEG/PNG).
  bool Uncompressed() const;
  // Bytes the pixel data must span: every row in full, except that the last row's padding may
  // be missing (some writers leave it out).
  std::uint64_t PixelBytesNeeded() const;
  // An uncompressed 24-bit Windows BMP: its rows are exactly a layer's rows.
  bool Plain24() const;
};

// What the start of a file says about it as a BMP.
struct BmpProbe {
  bool isBmp = false;                // starts with "BM"
  std::optional<BmpHeader> header;   // the headers, when they could be read
  Message problem;                   // why the file cannot be a picture; empty when it may be
};

// Reads the headers from `head` (the first kBmpHeadBytes of the file, or all of a shorter file)
// and checks them against the file's size and the largest layer: a header that claims more rows
// than the file holds, or a picture too large to load, is a problem found before any pixel
// memory is allocated.
BmpProbe ProbeBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// File header and 40-byte info header of an uncompressed, bottom-up 24-bit BMP.
std::array<std::uint8_t, 54> Bmp24Header(int width, int height);

// How pixel rows are read from a file: ::preadv, or a stand-in that fails on purpose.
using ReadVectorFn = ssize_t (*)(int, const iovec*, int, off_t);

// Reads the rows of a plain 24-bit BMP (h.Plain24()) from the open file `fd` straight into
// `picture`, which has the header's size. Throws PictureError naming `path` when the read fails
// or the file ends early; `picture`'s pixels are then undefined.
void ReadPlain24Bmp(int fd, const BmpHeader& h, ReadVectorFn readv, const std::string& path,
                    Layer& picture);

// Writes the layer as an uncompressed, bottom-up 24-bit BMP (an empty layer too). Throws
// std::bad_alloc when its buffer cannot be had, and whatever the sink throws.
void WriteBmp(const Layer& layer, ByteSink& sink);

}  // namespace shinestroke
