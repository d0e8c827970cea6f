/*
 * Makes a frame's glow pass: DrawGlowPass sizes the scratch and glow layers to the picture, draws
 * the history or a caller's own drawing with a pen of its own, and smooths the glow when asked;
 * WriteGlowPass then writes it under the name GlowPassPath derives.
 */
#include "frames/frame_glow.h"

#include "formats/glow_pass.h"
#include "history/history.h"
#include "pens/pen.h"
#include "raster/compose.h"
#include "strokes/stroke.h"

namespace shinestroke {

std::string GlowPassPath(const std::string& output, GlowPass pass) {
  return output + (pass == GlowPass::kPng16 ? ".glow.png" : ".glow.exr");
}

void DrawGlowPass(const PrimList& prims, int width, int height, bool smoothing, Layer& scratch,
                  GlowLayer& glow, const GlowDraw& draw) {
  // Layers are made again only when the size differs; a glow of the right size is cleared instead,
  // so an earlier pass does not add to this one.
  if (scratch.Width() != width || scratch.Height() != height) scratch = Layer(width, height);
  if (glow.Width() != width || glow.Height() != height) {
    glow = GlowLayer(width, height);
  } else {
    glow.Clear();
  }
  // A pen of its own: the window's pen and controls stay as they are.
  Pen pen;
  DrawContext ctx(pen);
  ctx.glow = &glow;
  // The history is replayed when no draw is given or when draw returns false.
  if (!draw || !draw(scratch, ctx)) ReplayHistory(prims, scratch, ctx);
  if (smoothing) SmoothGlow(glow);
}

void WriteGlowPass(const std::string& output, GlowPass pass, const GlowLayer& glow,
                   const MatteLayer* matte) {
  // GlowPass::kNone matches neither branch, so it writes nothing.
  if (pass == GlowPass::kPng16) {
    WriteGlowPng16(GlowPassPath(output, pass), glow, matte);
  } else if (pass == GlowPass::kExr) {
    WriteGlowExr(GlowPassPath(output, pass), glow, matte);
  }
}

}  // namespace shinestroke
