// Which picture files are read, told from their first bytes rather than their names, and how much
// memory a picture may claim before anything is decoded.
//
// Only the formats frames come in are read; every other format a decoder happens to know (GIF,
// ICO, SVG and the rest) is refused before a decoder sees it, so a hostile file of some rarely
// used format cannot reach code that was never meant to read frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/message.h"

namespace shinestroke {

enum class PictureFormat { kUnknown, kBmp, kPng, kJpeg, kTiff, kWebp, kTga };

// The readable formats, as the error for any other file lists them.
inline constexpr std::string_view kReadableFormats = "BMP, PNG, TIFF, WebP, JPEG, TGA";

// Bytes of a file's start that SniffPictureFormat looks at.
inline constexpr std::size_t kSniffBytes = 18;

// The format the file's first bytes (up to kSniffBytes of them) show, or kUnknown.
// TGA has no signature: its header's fields must all hold values a TGA picture can have
// (LooksLikeTga).
PictureFormat SniffPictureFormat(std::span<const std::uint8_t> head);

// Memory a picture of this size takes once loaded and while it is decoded: the four
// picture-sized layers (input, reference, effects, view) plus the decoder's image at up to eight
// bytes a pixel (16 bits a channel with alpha) and its conversion to 24 bits.
std::uint64_t PictureMemoryNeeded(std::int64_t width, std::int64_t height);

// Half of the machine's physical memory: the budget pictures are held to unless told otherwise.
std::uint64_t DefaultPictureBudget();

// Why a picture of the claimed size cannot be loaded, naming the size, or empty when it can:
// each side within the largest layer, and PictureMemoryNeeded within `budget`.
Message PictureSizeProblem(std::int64_t width, std::int64_t height, std::uint64_t budget);

}  // namespace shinestroke
