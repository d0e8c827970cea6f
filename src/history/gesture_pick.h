// Finding gestures by where they were drawn, for selecting them: the one under a click, and
// those a dragged box touches. Gestures are named as edits name them (history/edits.h), by the
// position of their first entry, and found where the moves and edits have taken them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "raster/layer.h"
#include "strokes/prim.h"

namespace shinestroke {

// How far, in picture pixels, past the edge of its glow a click still finds a gesture.
inline constexpr int kPickSlack = 4;

// The stamp radius of a segment's thicker end: the pen's thickness halved, scaled at a stylus's
// pressure as the stamps are (0.2 + 0.8 x pressure).
double SegmentRadius(const PrimData& line);

// The gesture nearest (x, y) among those whose glow reaches within `slack` pixels of it: a
// segment's path widened by its stamp radius (for a stylus's segment, the radius at the nearest
// point, between its two ends' radii), a circle's disc out to its glow's rim (twice its
// radius, the circle's stamp being four times as wide), a closed curve's outline so widened and
// everything inside it. Distances are to the glow's edge, nothing inside it; of gestures equally
// near, the newest. None when no gesture is so near.
std::optional<std::size_t> PickGesture(const PrimList& prims, int x, int y,
                                       int slack = kPickSlack);

// Every gesture whose path, widened by its stamp radius (for a circle: its disc to the glow's
// rim; for a closed curve: also all inside it), touches `box` (inclusive bounds, in either
// order), oldest first.
std::vector<std::size_t> GesturesInBox(const PrimList& prims, PixelRect box);

}  // namespace shinestroke
