#include "strokes/shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace shinestroke {

void AddSpan(Layer& layer, PixelRect& dirty, int xa, int xb, int y, BgrTriple colour) {
  if (y < 0 || y >= layer.Height() || xa >= layer.Width() || xb < 0) return;
  xa = std::max(xa, 0);
  xb = std::min(xb, layer.Width() - 1);
  dirty.Top = std::min(dirty.Top, y);
  dirty.Bottom = std::max(dirty.Bottom, y);
  dirty.Left = std::min({dirty.Left, xa, xb});
  dirty.Right = std::max({dirty.Right, xa, xb});
  std::uint8_t* p = layer.Row(y) + 3 * static_cast<std::ptrdiff_t>(xa);
  auto sat = [](unsigned v, unsigned add) {
    return static_cast<std::uint8_t>(std::min(255u, v + add));
  };
  for (int x = xa; x <= xb; ++x, p += 3) {
    p[0] = sat(p[0], colour.b);
    p[1] = sat(p[1], colour.g);
    p[2] = sat(p[2], colour.r);
  }
}

namespace {

// Puts the stamp back as it was if the circle stops half-way (a stamp that cannot be allocated).
class StampRestore {
 public:
  explicit StampRestore(Pen& pen) : pen_(pen), saved_(pen.TakeStamp()) {}
  ~StampRestore() {
    if (!done_) pen_.RestoreStamp(std::move(saved_));
  }
  void Done() { done_ = true; }

 private:
  Pen& pen_;
  Pen::SavedStamp saved_;
  bool done_ = false;
};

void DepositCircleStamp(DrawContext& ctx, Layer& layer, int x, int y) {
  DepositPenStamp(ctx, layer, ctx.pen.Thickness(), x, y, 4);
}

// A span of the fill added to the glow pass too, clipped as AddSpan clips it.
void AddSpanGlow(GlowLayer& glow, int xa, int xb, int y, BgrTriple colour) {
  if (y < 0 || y >= glow.Height() || xa >= glow.Width() || xb < 0) return;
  xa = std::max(xa, 0);
  xb = std::min(xb, glow.Width() - 1);
  std::uint32_t* p = glow.Row(y) + 3 * static_cast<std::ptrdiff_t>(xa);
  for (int x = xa; x <= xb; ++x, p += 3) {
    p[0] += colour.b;
    p[1] += colour.g;
    p[2] += colour.r;
  }
}

}  // namespace

void DrawCircle(DrawContext& ctx, Layer& layer, int x, int y, int r, int stampAfter) {
  Pen& pen = ctx.pen;
  ctx.dirty = PixelRect{x, y, x, y};
  const long long side = 4LL * r;
  {
    StampRestore restore(pen);
    if (side < 0 || side > Layer::kMaxSide) {
      throw LayerSizeError(Message(QT_TRANSLATE_NOOP("Messages", "円の半径 %1 は大きすぎます"), r));
    }
    // A stamp centred left of or above the layer, or starting past it, deposits nothing: such a
    // circle (one far away, from a stroke file) renders no stamp of its own.
    const long long d = side / 2;
    if (x >= 0 && x - d < layer.Width() && y >= 0 && y - d < layer.Height()) {
      StampInputs circle = pen.inputs;
      circle.coreSize = 50;
      pen.SetStampSize(static_cast<int>(side), ctx.render, circle);
      DepositCircleStamp(ctx, layer, x, y);
    }
    pen.SetStampSize(stampAfter, ctx.render);
    restore.Done();
  }
  ctx.RefreshDirty();
}

void DrawCircle(DrawContext& ctx, Layer& layer, int x, int y, int r) {
  DrawCircle(ctx, layer, x, y, r, ctx.pen.Thickness());
}

std::vector<PrimData> CollectClosedChain(const PrimList& prims, int index) {
  std::vector<PrimData> chain;
  if (index <= 0 || index >= static_cast<int>(prims.size())) return chain;
  const auto& closing = prims[static_cast<std::size_t>(index)];
  if (!closing) return chain;
  chain.push_back(*closing);
  int sx = closing->X0;
  int sy = closing->Y0;
  for (int i = index - 1; i >= 0; --i) {
    const auto& f = prims[static_cast<std::size_t>(i)];
    if (!f || f->Kind != pkLine || f->X1 != sx || f->Y1 != sy) break;
    chain.push_back(*f);
    sx = f->X0;
    sy = f->Y0;
  }
  PrimData edge;
  edge.Kind = pkClosed;
  edge.X0 = sx;
  edge.Y0 = sy;
  edge.X1 = closing->X1;
  edge.Y1 = closing->Y1;
  chain.push_back(edge);
  return chain;
}

int CrossingX(const PrimData& edge, int y) {
  // 64-bit so that no input can overflow; equal to the 32-bit result wherever that exists.
  const long long s = (static_cast<long long>(edge.X1) - edge.X0) * 1024 /
                      std::llabs(static_cast<long long>(edge.Y1) - edge.Y0);
  return static_cast<int>(edge.X0 + s * std::llabs(static_cast<long long>(y) - edge.Y0) / 1024);
}

void FillClosedCurve(DrawContext& ctx, Layer& layer, const PrimList& prims, int x0, int y0, int x1,
                     int y1, int index) {
  StrokeLine(ctx, layer, x0, y0, x1, y1);
  try {
    const BgrTriple core = ctx.pen.Current().core;
    const std::vector<PrimData> chain = CollectClosedChain(prims, index);
    if (chain.size() < 3) return;
    const PrimData& edge = chain.back();
    StrokeLine(ctx, layer, edge.X0, edge.Y0, edge.X1, edge.Y1);
    ctx.dirty = PixelRect{x0, y0, x0, y0};
    int minY = y0;
    int maxY = y0;
    for (const PrimData& e : chain) {
      minY = std::min({minY, e.Y0, e.Y1});
      maxY = std::max({maxY, e.Y0, e.Y1});
    }
    // Rows off the layer add no span and leave the dirty rectangle alone: skip them.
    minY = std::max(minY, 0);
    maxY = std::min(maxY, layer.Height() - 1);
    std::vector<int> crossings;
    crossings.reserve(chain.size());
    for (int y = minY; y <= maxY; ++y) {
      crossings.clear();
      for (const PrimData& e : chain) {
        if (e.Y0 == e.Y1) continue;
        if (!((e.Y0 < y && y <= e.Y1) || (e.Y1 < y && y <= e.Y0))) continue;
        crossings.push_back(CrossingX(e, y));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        AddSpan(layer, ctx.dirty, crossings[i], crossings[i + 1], y, core);
        if (ctx.glow != nullptr) AddSpanGlow(*ctx.glow, crossings[i], crossings[i + 1], y, core);
      }
    }
  } catch (const std::bad_alloc&) {
    return;  // an unfinished fill keeps what it added and skips the repaint
  }
  ctx.RefreshDirty();
}

}  // namespace shinestroke
