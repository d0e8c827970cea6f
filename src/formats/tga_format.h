// TGA files: judging a header before Qt's reader decodes the file, and encoding 24-bit rows
// (uncompressed true colour, rows stored bottom first, with the TGA 2.0 footer: the layout every
// TGA reader takes).
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "formats/byte_sink.h"

namespace shinestroke {

// Whether an 18-byte header holds only values a TGA picture can have: TGA has no signature.
bool LooksLikeTga(std::span<const std::uint8_t> head);

// The size a TGA header claims (the first 18 bytes of the file), as {width, height}. Qt's TGA
// reader tells no size for a file it will not read, so the claim is judged from the header.
std::pair<std::int64_t, std::int64_t> TgaClaimedSize(std::span<const std::uint8_t> head);

// The fewest bytes a TGA file with this header can hold: header, id, colour map, and the pixels
// (run-length ones at best 128 pixels a packet). Qt's TGA reader goes on reading byte by byte
// past the end of a short file, one system call per byte, so a 36-byte file claiming 3 x 5387
// pixels kept it busy for seconds; a shorter file is refused before it is decoded.
std::uint64_t TgaBytesNeeded(std::span<const std::uint8_t> head);

// TGA stores each side in 16 bits.
inline constexpr int kTgaMaxSide = 65535;

// Writes the rows as a 24-bit uncompressed TGA. Throws std::invalid_argument for a side the format
// cannot hold (0 or above kTgaMaxSide), and whatever the sink throws.
void WriteTga(const BgrRows& rows, ByteSink& sink);

}  // namespace shinestroke
