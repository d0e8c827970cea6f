// TGA encoding of 24-bit rows: uncompressed true colour, rows stored bottom first, with the TGA 2.0
// footer: the layout every TGA reader takes.
#pragma once

#include "formats/byte_sink.h"

namespace shinestroke {

// TGA stores each side in 16 bits.
inline constexpr int kTgaMaxSide = 65535;

// Writes the rows as a 24-bit uncompressed TGA. Throws std::invalid_argument for a side the format
// cannot hold (0 or above kTgaMaxSide), and whatever the sink throws.
void WriteTga(const BgrRows& rows, ByteSink& sink);

}  // namespace shinestroke
