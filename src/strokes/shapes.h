// Circles and filled closed curves.
#pragma once

#include <vector>

#include "strokes/prim.h"
#include "raster/layer.h"
#include "strokes/stroke.h"

namespace shinestroke {

// Adds the colour at full strength, saturating, to row y from column xa to xb inclusive,
// clipped to the layer; grows `dirty` over the clipped span.
void AddSpan(Layer& layer, PixelRect& dirty, int xa, int xb, int y, BgrTriple colour);

// A circle of radius r centred on (x, y): one stamp of side 4r with the core size at 50, laid
// four times, so its solid core has radius r and its glow reaches 2r. Afterwards the stamp is
// rendered again at stampAfter x stampAfter (by default the size it had); the pen's settings are
// not touched. A circle whose stamp would deposit nothing renders none. Repaints. Throws LayerSizeError, with the stamp as it was, when either stamp
// cannot be allocated.
void DrawCircle(DrawContext& ctx, Layer& layer, int x, int y, int r, int stampAfter);
void DrawCircle(DrawContext& ctx, Layer& layer, int x, int y, int r);

// The outline of the closed curve whose closing entry stands at `index`: that entry, the line
// entries before it that join end to start (newest first), and a closing edge from the chain's
// first point to the closing point. Empty for index 0 or an empty entry.
std::vector<PrimData> CollectClosedChain(const PrimList& prims, int index);

// Where an edge crosses row y in the fill's fixed point, for an edge with Y0 != Y1.
int CrossingX(const PrimData& edge, int y);

// Strokes the closing segment (x0, y0)-(x1, y1) and the closing edge, then fills the outline row
// by row with the pen's core colour at full strength. Crossings use 10-bit fixed point:
// S = ((X1 - X0) * 1024) div |Y1 - Y0|, x = X0 + (S * |y - Y0|) div 1024, truncating; an edge
// covers its higher-numbered end row and not its lower one. Spans pair crossings in order.
void FillClosedCurve(DrawContext& ctx, Layer& layer, const PrimList& prims, int x0, int y0, int x1,
                     int y1, int index);

}  // namespace shinestroke
