#include "strokes/stroke.h"

#include <algorithm>
#include <cstdlib>

#include "raster/row_ops.h"

namespace shinestroke {

namespace {

// The deposit test and dirty growth shared by both stamp versions. False when nothing lands.
bool GrowDirty(const Layer& layer, int w, PixelRect& dirty, int x, int y) {
  const int d = w / 2;
  const int lw = layer.Width();
  const int lh = layer.Height();
  if (x < 0 || x - d >= lw || y < 0 || y - d >= lh) return false;
  dirty.Left = std::min(dirty.Left, std::max(x - d, 0));
  dirty.Top = std::min(dirty.Top, std::max(y - d, 0));
  dirty.Right = std::max(dirty.Right, std::min(x + d, lw - 1));
  dirty.Bottom = std::max(dirty.Bottom, std::min(y + d, lh - 1));
  return true;
}

}  // namespace

void StampAt(Layer& layer, const DepositStamp& stamp, PixelRect& dirty, int x, int y) {
  const int w = stamp.Width();
  if (!GrowDirty(layer, w, dirty, x, y)) return;
  const int d = w / 2;
  const int left = x - d;
  const int top = y - d;
  // Clip once: stamp rows and columns that fall on the layer.
  const int syFirst = std::max(0, -top);
  const int syLast = std::min(w - 1, layer.Height() - 1 - top);
  const int sxFirst = std::max(0, -left);
  const int sxLast = std::min(w - 1, layer.Width() - 1 - left);
  for (int sy = syFirst; sy <= syLast; ++sy) {
    const int a = std::max(sxFirst, stamp.SpanFirst(sy));
    const int b = std::min(sxLast, stamp.SpanLast(sy));
    if (a > b) continue;
    AddBytesSaturated(layer.Row(top + sy) + 3 * static_cast<std::size_t>(left + a),
                      stamp.QuarterRow(sy) + 3 * static_cast<std::size_t>(a),
                      3 * static_cast<std::size_t>(b - a + 1));
  }
}

void StampAtGlow(GlowLayer& glow, const DepositStamp& stamp, int x, int y) {
  const int w = stamp.Width();
  const int d = w / 2;
  if (x < 0 || x - d >= glow.Width() || y < 0 || y - d >= glow.Height()) return;
  const int left = x - d;
  const int top = y - d;
  const int syFirst = std::max(0, -top);
  const int syLast = std::min(w - 1, glow.Height() - 1 - top);
  const int sxFirst = std::max(0, -left);
  const int sxLast = std::min(w - 1, glow.Width() - 1 - left);
  for (int sy = syFirst; sy <= syLast; ++sy) {
    const int a = std::max(sxFirst, stamp.SpanFirst(sy));
    const int b = std::min(sxLast, stamp.SpanLast(sy));
    if (a > b) continue;
    std::uint32_t* to = glow.Row(top + sy) + 3 * static_cast<std::size_t>(left + a);
    const std::uint8_t* from = stamp.QuarterRow(sy) + 3 * static_cast<std::size_t>(a);
    const std::size_t n = 3 * static_cast<std::size_t>(b - a + 1);
    for (std::size_t i = 0; i < n; ++i) to[i] += from[i];
  }
}

void StampAtReference(Layer& layer, const Layer& stamp, PixelRect& dirty, int x, int y) {
  const int w = stamp.Width();
  if (!GrowDirty(layer, w, dirty, x, y)) return;
  const int d = w / 2;
  for (int sy = 0; sy < w; ++sy) {
    for (int sx = 0; sx < w; ++sx) {
      const int lx = x - d + sx;
      const int ly = y - d + sy;
      if (lx < 0 || lx >= layer.Width() || ly < 0 || ly >= layer.Height()) continue;
      const BgrTriple s = stamp.Pixel(sx, sy);
      const BgrTriple t = layer.Pixel(lx, ly);
      auto dep = [](int v, int add) { return static_cast<std::uint8_t>(std::min(255, v + (add >> 2))); };
      layer.SetPixel(lx, ly, BgrTriple{dep(t.b, s.b), dep(t.g, s.g), dep(t.r, s.r)});
    }
  }
}

namespace {

void Stamp(DrawContext& ctx, Layer& layer, int x, int y) {
  if (ctx.stampTrace != nullptr) ctx.stampTrace->emplace_back(x, y);
  if (ctx.referenceDeposit) {
    StampAtReference(layer, ctx.pen.StampImage(), ctx.dirty, x, y);
  } else {
    StampAt(layer, ctx.pen.Stamp(), ctx.dirty, x, y);
  }
  if (ctx.glow != nullptr) StampAtGlow(*ctx.glow, ctx.pen.Stamp(), x, y);
}

// One stamp at a stylus pressure: the pen's own stamp at full thickness, else the pen's stamp
// of the pressed thickness.
void PressureStamp(DrawContext& ctx, Layer& layer, int x, int y, std::uint16_t pressure) {
  const int own = ctx.pen.Stamp().Width();
  const int t = PressureThickness(own, pressure);
  if (t == own) {
    Stamp(ctx, layer, x, y);
    return;
  }
  if (ctx.stampTrace != nullptr) ctx.stampTrace->emplace_back(x, y);
  const Pen::SizedStamp& s = ctx.pen.StampOfThickness(t);
  if (ctx.referenceDeposit) {
    StampAtReference(layer, s.image, ctx.dirty, x, y);
  } else {
    StampAt(layer, s.deposit, ctx.dirty, x, y);
  }
  if (ctx.glow != nullptr) StampAtGlow(*ctx.glow, s.deposit, x, y);
}

// The centres a stamp of half-width d deposits from: 0 <= x < right, 0 <= y < bottom, with
// right = LW + d and bottom = LH + d (see GrowDirty).
struct DepositArea {
  int right;
  int bottom;
};

DepositArea AreaFor(const Layer& layer, int stampWidth) {
  const int d = stampWidth / 2;
  return DepositArea{layer.Width() + d, layer.Height() + d};
}

// Whether any point of the box spanned by the two ends is a centre that deposits. Every stamp of
// a segment's subdivision lies in that box (the midpoints truncate towards zero, so they stay
// between the ends): a segment whose box misses the area can add nothing, and neither can its
// halves, so the halving stops there, whatever the segment's length.
bool MeetsArea(const DepositArea& area, int x0, int y0, int x1, int y1) {
  return std::max(x0, x1) >= 0 && std::min(x0, x1) < area.right && std::max(y0, y1) >= 0 &&
         std::min(y0, y1) < area.bottom;
}

// A pressed stamp where one of the pen's might land. Where none can, the stamp of this pressure
// is not even fetched: a thick pen's stamps take long to render.
void PressureStampWithin(DrawContext& ctx, Layer& layer, const DepositArea& area, int x, int y,
                         std::uint16_t pressure) {
  if (MeetsArea(area, x, y, x, y)) {
    PressureStamp(ctx, layer, x, y, pressure);
  } else if (ctx.stampTrace != nullptr) {
    ctx.stampTrace->emplace_back(x, y);
  }
}

void SubdividePressure(DrawContext& ctx, Layer& layer, const DepositArea& area, int x0, int y0,
                       int x1, int y1, std::uint16_t p0, std::uint16_t p1) {
  if (std::llabs(static_cast<long long>(x0) - x1) < 2 &&
      std::llabs(static_cast<long long>(y0) - y1) < 2) {
    return;
  }
  if (!MeetsArea(area, x0, y0, x1, y1)) return;
  const int mx = static_cast<int>((static_cast<long long>(x0) + x1) / 2);
  const int my = static_cast<int>((static_cast<long long>(y0) + y1) / 2);
  const auto pm = static_cast<std::uint16_t>((static_cast<unsigned>(p0) + p1) / 2);
  PressureStampWithin(ctx, layer, area, mx, my, pm);
  SubdividePressure(ctx, layer, area, x0, y0, mx, my, p0, pm);
  SubdividePressure(ctx, layer, area, mx, my, x1, y1, pm, p1);
}

void Subdivide(DrawContext& ctx, Layer& layer, const DepositArea& area, int x0, int y0, int x1,
               int y1) {
  // 64-bit differences and sums: far-away end points must not overflow.
  if (std::llabs(static_cast<long long>(x0) - x1) < 2 &&
      std::llabs(static_cast<long long>(y0) - y1) < 2) {
    return;
  }
  if (!MeetsArea(area, x0, y0, x1, y1)) return;
  const int mx = static_cast<int>((static_cast<long long>(x0) + x1) / 2);
  const int my = static_cast<int>((static_cast<long long>(y0) + y1) / 2);
  Stamp(ctx, layer, mx, my);
  Subdivide(ctx, layer, area, x0, y0, mx, my);
  Subdivide(ctx, layer, area, mx, my, x1, y1);
}

}  // namespace

void StrokePressureLine(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1,
                        std::uint16_t start, std::uint16_t end) {
  ctx.dirty = PixelRect{x0, y0, x0, y0};
  // A pressed stamp is never wider than the pen's own.
  const DepositArea area = AreaFor(layer, ctx.pen.Stamp().Width());
  PressureStampWithin(ctx, layer, area, x0, y0, start);
  SubdividePressure(ctx, layer, area, x0, y0, x1, y1, start, end);
  ctx.RefreshDirty();
}

void SubdivideSegment(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1) {
  Subdivide(ctx, layer, AreaFor(layer, ctx.pen.Stamp().Width()), x0, y0, x1, y1);
}

void StrokeLine(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1) {
  ctx.dirty = PixelRect{x0, y0, x0, y0};
  Stamp(ctx, layer, x0, y0);
  SubdivideSegment(ctx, layer, x0, y0, x1, y1);
  ctx.RefreshDirty();
}

}  // namespace shinestroke
