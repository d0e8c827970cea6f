// OpenEXR encoding of a glow layer, through the OpenEXR library: a scanline file of half floats
// with channels R, G and B (no alpha), ZIP-compressed, each value the glow's in the program's
// display-referred scale (1.0 is 255), unclamped.
#pragma once

#include "formats/byte_sink.h"
#include "raster/glow_layer.h"
#include "raster/matte_layer.h"

namespace shinestroke {

// Writes the glow as an EXR into the sink. A value past the largest half (65504) is written as
// that, never as infinity. Throws std::invalid_argument for a layer without pixels, std::bad_alloc
// when the memory cannot be had, the library's exceptions (std::exception) on its failures, and
// whatever the sink throws. The file is made in memory first (the library seeks back to write its
// offset table), then goes to the sink in one piece.
// With a holdout matte of the glow's size, each value is multiplied by (255 - m) / 255 first,
// unrounded.
void WriteExr(const GlowLayer& glow, ByteSink& sink, const MatteLayer* matte = nullptr);

}  // namespace shinestroke
