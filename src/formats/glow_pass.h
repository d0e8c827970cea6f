// The glow pass written to its own file beside a frame: the unclamped sum of every deposit
// (raster/glow_layer.h), for compositing in other programs.
//
//   WriteGlowExr(path, glow)    half-float OpenEXR, channels R, G, B, no alpha, ZIP-compressed;
//                               each value the glow's over 255 (1.0 = 255), above 1.0 kept
//   WriteGlowPng16(path, glow)  16-bit RGB PNG, each value clamped at 1.0: 255 and above give
//                               65535, v below it gives v * 257 (v / 255 * 65535 exactly)
//
// Both write the program's usual way: a temporary file beside `path`, synced, renamed over it
// only when complete. On failure they throw PictureError, naming the file, and leave any old
// file at `path` as it was; a glow layer without pixels is refused before anything is written.
#pragma once

#include <string>

#include "raster/glow_layer.h"
#include "raster/matte_layer.h"

namespace shinestroke {

// Writes the glow as a half-float RGB EXR at `path`, as above. With a holdout matte (of the
// glow's size) every value is multiplied by (255 - m) / 255 first, unrounded.
void WriteGlowExr(const std::string& path, const GlowLayer& glow,
                  const MatteLayer* matte = nullptr);

// Writes the glow as a 16-bit RGB PNG at `path`, clamped at 1.0, as above; with a matte, the
// clamped value times (255 - m) / 255, rounded to the nearest 16-bit value.
void WriteGlowPng16(const std::string& path, const GlowLayer& glow,
                    const MatteLayer* matte = nullptr);

}  // namespace shinestroke
