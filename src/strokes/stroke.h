// Depositing pen stamps: single stamps, straight segments, and the dirty rectangle they grow.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "pens/pen.h"
#include "raster/glow_layer.h"
#include "raster/layer.h"

namespace shinestroke {

// What a drawing operation works with besides its target layer: the pen, the rectangle it has
// touched (bounds inclusive; it may reach past the layer and readers clip it), and the repaint
// to run over that rectangle when the operation is done.
struct DrawContext {
  explicit DrawContext(Pen& p) : pen(p) {}
  Pen& pen;
  PixelRect dirty{};
  std::function<void(const PixelRect&)> refreshDirty;
  // Stamp renderer used for temporary stamps (circles); tests and benchmarks swap in the
  // reference renderer.
  StampRenderer render = MakePenStamp;
  bool referenceDeposit = false;
  // When set, every stamp centre a segment visits is appended here, in order (tests read the
  // stamp order). Stamps of a part of a segment that cannot reach the layer are not visited.
  std::vector<std::pair<int, int>>* stampTrace = nullptr;
  // The glow pass: when set (to a layer of the target's size), every deposit is also added here,
  // without a ceiling.
  GlowLayer* glow = nullptr;

  void RefreshDirty() const {
    if (refreshDirty) refreshDirty(dirty);
  }
};

// Adds a quarter of the stamp centred on (x, y): stamp pixel (d, d), d = W div 2, lands on
// (x, y). A centre left of column 0 or above row 0, or a stamp starting right of or below the
// layer, deposits nothing; otherwise the stamp is clipped. Grows `dirty` by (x - d, y - d) to
// (x + d, y + d), clipped to the layer (for an even W one past the stamp's last column and row).
void StampAt(Layer& layer, const DepositStamp& stamp, PixelRect& dirty, int x, int y);
// The same deposit added to a glow layer without a ceiling: the stamps that land and the pixels
// they reach are those StampAt gives a layer of the glow layer's size.
void StampAtGlow(GlowLayer& glow, const DepositStamp& stamp, int x, int y);
// The same, pixel by pixel from the plain stamp image with a bounds test per pixel.
void StampAtReference(Layer& layer, const Layer& stamp, PixelRect& dirty, int x, int y);

// The same deposits from a table of the stamp's offsets (a stamp far wider than the layer),
// which holds every offset that lands (LandingOffsets): the same bytes as the whole stamp's.
void StampAtTable(Layer& layer, const StampTable& table, PixelRect& dirty, int x, int y);
void StampAtTableGlow(GlowLayer& glow, const StampTable& table, int x, int y);
// The offsets from the centre of a stamp `width` wide centred on (x, y) that land on a layer of
// the size: empty when none does.
OffsetBox LandingOffsets(int layerWidth, int layerHeight, int width, int x, int y);
// Deposits the pen's stamp at `thickness` (its own, or a pressed one) `times` times at (x, y),
// into the glow pass too when there is one. A stamp far wider than the layer is rendered only
// where it lands, from a table the pen keeps; others whole, as StampAt and StampAtReference
// deposit them.
void DepositPenStamp(DrawContext& ctx, Layer& layer, int thickness, int x, int y, int times = 1);

// Stamps the points strictly between the two ends by recursive halving (midpoints truncate
// towards zero). A part of the segment none of whose stamps could deposit is not halved further,
// so a segment costs what lands on the layer, however far away its ends are.
void SubdivideSegment(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1);
// Resets the dirty rectangle to the start, stamps the start and the points between (never the
// end point: the next segment stamps it), then repaints.
void StrokeLine(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1);
// The same with a stylus: the start stamped at `start` pressure, each point between at the
// pressure halfway between its neighbours' (in the same halving order), every stamp at
// PressureThickness of the pen's thickness. At full pressure throughout it is StrokeLine.
void StrokePressureLine(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1,
                        std::uint16_t start, std::uint16_t end);

}  // namespace shinestroke
