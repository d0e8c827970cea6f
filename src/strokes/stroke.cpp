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
      auto dep = [](int v, int add) {
        return static_cast<std::uint8_t>(std::min(255, v + (add >> 2)));
      };
      layer.SetPixel(lx, ly, BgrTriple{dep(t.b, s.b), dep(t.g, s.g), dep(t.r, s.r)});
    }
  }
}

OffsetBox LandingOffsets(int layerWidth, int layerHeight, int width, int x, int y) {
  const int d = width / 2;
  if (x < 0 || y < 0) return OffsetBox{};  // a centre left of or above the layer deposits nothing
  // Stamp column sx lands on x - d + sx; its offset from the centre is sx - d.
  auto range = [d, width](int centre, int size, int& lo, int& hi) {
    const long long left = static_cast<long long>(centre) - d;
    const long long first = std::max(0LL, -left);
    const long long last = std::min<long long>(width - 1, size - 1 - left);
    lo = static_cast<int>(first - d);
    hi = static_cast<int>(last - d);
    return first <= last;
  };
  int dx0 = 0, dx1 = 0, dy0 = 0, dy1 = 0;
  if (!range(x, layerWidth, dx0, dx1) || !range(y, layerHeight, dy0, dy1)) return OffsetBox{};
  auto absolute = [](int lo, int hi, int& a0, int& a1) {
    if (lo <= 0 && hi >= 0) {
      a0 = 0;
      a1 = std::max(-lo, hi);
    } else if (lo > 0) {
      a0 = lo;
      a1 = hi;
    } else {
      a0 = -hi;
      a1 = -lo;
    }
  };
  OffsetBox box;
  absolute(dx0, dx1, box.x0, box.x1);
  absolute(dy0, dy1, box.y0, box.y1);
  return box;
}

namespace {

// The rows and columns of a stamp `w` wide centred on (x, y) that land on a layer of the size,
// for a stamp that lands (GrowDirty).
struct Landing {
  int left, top;  // layer position of stamp pixel (0, 0)
  int sxFirst, sxLast, syFirst, syLast;
};

Landing LandingOf(int layerWidth, int layerHeight, int w, int x, int y) {
  const int d = w / 2;
  Landing l{x - d, y - d, 0, 0, 0, 0};
  l.syFirst = std::max(0, -l.top);
  l.syLast = std::min(w - 1, layerHeight - 1 - l.top);
  l.sxFirst = std::max(0, -l.left);
  l.sxLast = std::min(w - 1, layerWidth - 1 - l.left);
  return l;
}

// One landing row of a table's stamp: `add(to, from, bytes)` for the run right of the centre,
// whose offsets rise with the column, and `add` a pixel at a time left of it.
template <typename Add>
void TableRow(const StampTable& table, const Landing& l, int d, int sy, Add add) {
  const std::uint8_t* values = table.Row(std::abs(sy - d));
  const int x0 = table.Box().x0;
  const int leftLast = std::min(l.sxLast, d - 1);
  for (int sx = l.sxFirst; sx <= leftLast; ++sx) {
    add(sx, values + 3 * static_cast<std::size_t>(d - sx - x0), 3);
  }
  const int rightFirst = std::max(l.sxFirst, d);
  if (rightFirst <= l.sxLast) {
    add(rightFirst, values + 3 * static_cast<std::size_t>(rightFirst - d - x0),
        3 * static_cast<std::size_t>(l.sxLast - rightFirst + 1));
  }
}

}  // namespace

void StampAtTable(Layer& layer, const StampTable& table, PixelRect& dirty, int x, int y) {
  const int w = table.Width();
  if (!GrowDirty(layer, w, dirty, x, y)) return;
  const int d = w / 2;
  const Landing l = LandingOf(layer.Width(), layer.Height(), w, x, y);
  for (int sy = l.syFirst; sy <= l.syLast; ++sy) {
    std::uint8_t* row = layer.Row(l.top + sy);
    TableRow(table, l, d, sy, [&](int sx, const std::uint8_t* from, std::size_t bytes) {
      AddBytesSaturated(row + 3 * static_cast<std::size_t>(l.left + sx), from, bytes);
    });
  }
}

void StampAtTableGlow(GlowLayer& glow, const StampTable& table, int x, int y) {
  const int w = table.Width();
  const int d = w / 2;
  if (x < 0 || x - d >= glow.Width() || y < 0 || y - d >= glow.Height()) return;
  const Landing l = LandingOf(glow.Width(), glow.Height(), w, x, y);
  for (int sy = l.syFirst; sy <= l.syLast; ++sy) {
    std::uint32_t* row = glow.Row(l.top + sy);
    TableRow(table, l, d, sy, [&](int sx, const std::uint8_t* from, std::size_t bytes) {
      std::uint32_t* to = row + 3 * static_cast<std::size_t>(l.left + sx);
      for (std::size_t i = 0; i < bytes; ++i) to[i] += from[i];
    });
  }
}

namespace {

// Whether the stamp at `thickness` is deposited from a table of the offsets that land rather
// than whole: a stamp wider than any layer-sized pen, whose area is several times the layer's,
// would cost its whole area to render and hold for the few pixels that land.
bool ByTable(DrawContext& ctx, const Layer& layer, int thickness) {
  if (thickness <= Pen::kEagerSide || ctx.referenceDeposit) return false;
  if (!ctx.pen.TableRenders(thickness)) return false;
  const long long area = static_cast<long long>(layer.Width()) * layer.Height();
  return static_cast<long long>(thickness) * thickness > 4 * area;
}

}  // namespace

void DepositPenStamp(DrawContext& ctx, Layer& layer, int thickness, int x, int y, int times) {
  Pen& pen = ctx.pen;
  if (ByTable(ctx, layer, thickness)) {
    const long long area = static_cast<long long>(layer.Width()) * layer.Height();
    const StampTable& table =
        pen.StampTableOf(thickness, LandingOffsets(layer.Width(), layer.Height(), thickness, x, y),
                         std::max(4 * area, 4096LL));
    for (int i = 0; i < times; ++i) {
      StampAtTable(layer, table, ctx.dirty, x, y);
      if (ctx.glow != nullptr) StampAtTableGlow(*ctx.glow, table, x, y);
    }
    return;
  }
  const bool own = thickness == pen.Thickness();
  const Pen::SizedStamp* sized = own ? nullptr : &pen.StampOfThickness(thickness);
  const DepositStamp& deposit = own ? pen.Stamp() : sized->deposit;
  for (int i = 0; i < times; ++i) {
    if (ctx.referenceDeposit) {
      StampAtReference(layer, own ? pen.StampImage() : sized->image, ctx.dirty, x, y);
    } else {
      StampAt(layer, deposit, ctx.dirty, x, y);
    }
    if (ctx.glow != nullptr) StampAtGlow(*ctx.glow, deposit, x, y);
  }
}

namespace {

void Stamp(DrawContext& ctx, Layer& layer, int x, int y) {
  if (ctx.stampTrace != nullptr) ctx.stampTrace->emplace_back(x, y);
  DepositPenStamp(ctx, layer, ctx.pen.Thickness(), x, y);
}

// One stamp at a stylus pressure: the pen's own stamp at full thickness, else the pen's stamp
// of the pressed thickness.
void PressureStamp(DrawContext& ctx, Layer& layer, int x, int y, std::uint16_t pressure) {
  if (ctx.stampTrace != nullptr) ctx.stampTrace->emplace_back(x, y);
  DepositPenStamp(ctx, layer, PressureThickness(ctx.pen.Thickness(), pressure), x, y);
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
  const DepositArea area = AreaFor(layer, ctx.pen.Thickness());
  PressureStampWithin(ctx, layer, area, x0, y0, start);
  SubdividePressure(ctx, layer, area, x0, y0, x1, y1, start, end);
  ctx.RefreshDirty();
}

void SubdivideSegment(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1) {
  Subdivide(ctx, layer, AreaFor(layer, ctx.pen.Thickness()), x0, y0, x1, y1);
}

void StrokeLine(DrawContext& ctx, Layer& layer, int x0, int y0, int x1, int y1) {
  ctx.dirty = PixelRect{x0, y0, x0, y0};
  Stamp(ctx, layer, x0, y0);
  SubdivideSegment(ctx, layer, x0, y0, x1, y1);
  ctx.RefreshDirty();
}

}  // namespace shinestroke
