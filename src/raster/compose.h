// Compositing and smoothing over whole layers.
#pragma once

#include "raster/glow_layer.h"
#include "raster/layer.h"
#include "raster/matte_layer.h"
#include "raster/row_ops.h"

namespace shinestroke {

// target := min(255, target + added) per channel over the rectangle, clamped to both layers.
void AddLayer(Layer& target, const Layer& added, PixelRect rect, RowPath path = kBestRowPath);
// target := (target + blended) div 2 per channel over the rectangle, clamped to both layers.
void AverageLayer(Layer& target, const Layer& blended, PixelRect rect, RowPath path = kBestRowPath);
// sum := min(255, a + b) per channel, in one pass over the whole layers (a and b of one size);
// `sum` takes their size, keeping its memory when it has that size already.
void SumLayers(Layer& sum, const Layer& a, const Layer& b, RowPath path = kBestRowPath);
// out := base + SmoothLayer(effect), saturating (or the smoothed effects alone when base is
// null), without touching `effect` and without a smoothed copy of it: each row is smoothed into
// a row buffer from the smoothed row above and the two unsmoothed rows, then added. Rows whose
// neighbourhood is black stay black and are not filtered. `out` takes effect's size, keeping its
// memory when it has that size; base must have that size too.
void AddSmoothed(Layer& out, const Layer* base, const Layer& effect, RowPath path = kBestRowPath);
// The same with a holdout matte of effect's size (none: as above): each smoothed row matted
// (MatteRow) before it is added, base + (glow x (255 - m) + 127) div 255 saturating.
void AddSmoothed(Layer& out, const Layer* base, const Layer& effect, const MatteLayer* matte,
                 RowPath path = kBestRowPath);
// out := base + the effects matted, saturating (the matted effects alone when base is null),
// without smoothing; `out` takes effect's size. Throws LayerSizeError for layers or a matte of
// another size.
void AddMatted(Layer& out, const Layer* base, const Layer& effect, const MatteLayer& matte,
               RowPath path = kBestRowPath);
// 3 x 3 smoothing in place, row-major: each pixel sees the already-smoothed row above and left
// neighbour. Weights: centre 2, edges 1, corners 1/2 (halved sum), total 8. Borders untouched.
void SmoothLayer(Layer& layer);
// The same smoothing, in the same order and with the same whole-number divisions, on a glow pass:
// wherever no sum went past 255, it gives what SmoothLayer gives the effect layer.
void SmoothGlow(GlowLayer& glow);

// The slow, obvious versions: one pixel and one channel at a time through the pixel accessors.
// Kept to check the fast ones pixel for pixel and to measure them against.
void AddLayerReference(Layer& target, const Layer& added, PixelRect rect);
void AverageLayerReference(Layer& target, const Layer& blended, PixelRect rect);
void SmoothLayerReference(Layer& layer);

// target := source moved by (dx, dy): target pixel (x, y) is source pixel (x - dx, y - dy), black
// where that lies off the source. Both layers must have the same size.
void CopyShifted(const Layer& source, Layer& target, int dx, int dy);

// Whether n bytes are all zero.
bool RowIsBlack(const std::uint8_t* row, std::size_t n);

// The rectangle clamped to both layers; Right < Left or Bottom < Top when nothing remains.
PixelRect ClampToLayers(PixelRect rect, const Layer& a, const Layer& b);

}  // namespace shinestroke
