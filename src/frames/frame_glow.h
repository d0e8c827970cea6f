// A frame's glow pass: the smoothed effect layer without a ceiling, written beside its output
// for compositing (`shot001.png` → `shot001.png.glow.exr`, or `.glow.png` for the 16-bit PNG).
#pragma once

#include <functional>
#include <string>

#include "raster/glow_layer.h"
#include "raster/matte_layer.h"
#include "raster/layer.h"
#include "strokes/prim.h"
#include "strokes/stroke.h"

namespace shinestroke {

enum class GlowPass { kNone, kExr, kPng16 };

// Where the pass of the output `output` goes: its full name and ".glow.exr" or ".glow.png".
std::string GlowPassPath(const std::string& output, GlowPass pass);

// The pass of a history: every entry drawn into `scratch` (an effect layer, left holding the
// strokes) and, unclamped, into `glow`, both taking the picture's size; the glow then smoothed
// when the saved picture is. `draw`, when given, draws the frame its own way instead (an
// in-between with motion blur) and says whether it did.
using GlowDraw = std::function<bool(Layer& effect, DrawContext& ctx)>;
void DrawGlowPass(const PrimList& prims, int width, int height, bool smoothing, Layer& scratch,
                  GlowLayer& glow, const GlowDraw& draw = {});

// Writes the pass to GlowPassPath(output, pass). Throws PictureError naming the file; an old
// pass there stays as it was.
// Behind a holdout matte, the pass is multiplied by (255 - m) / 255.
void WriteGlowPass(const std::string& output, GlowPass pass, const GlowLayer& glow,
                   const MatteLayer* matte = nullptr);

}  // namespace shinestroke
