#include "history/history.h"

#include <new>

#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke {

bool SamePenState(const PenState& a, const PenState& b) { return a == b; }

void History::RecordPrim(std::uint8_t kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, const PenState& current) {
  try {
    PrimData entry = MakePrim(kind, x0, y0, x1, y1);
    if (!prims.empty() && prims.back() && SamePenState(*prims.back()->Pen, current)) {
      entry.Pen = prims.back()->Pen;
    } else {
      pens.push_back(current);
      entry.Pen = &pens.back();
    }
    prims.emplace_back(entry);
  } catch (const std::bad_alloc&) {
    // The history still gains its position, so the undo slider and closed-curve indices stay
    // in step with what was drawn.
    try {
      prims.emplace_back(std::nullopt);
    } catch (const std::bad_alloc&) {
    }
  }
}

void History::ClearHistory() {
  prims.clear();
}

void History::TruncateHistory(std::int32_t n) {
  if (n < 0) n = 0;
  if (prims.size() > static_cast<std::size_t>(n)) prims.resize(static_cast<std::size_t>(n));
}

void History::FreePenStates() { pens.clear(); }

bool ReplayHistory(const PrimList& prims, Layer& effect, DrawContext& ctx) {
  FillLayer(effect, kBlack);
  const PenState* applied = nullptr;
  for (std::size_t i = 0; i < prims.size(); ++i) {
    const auto& e = prims[i];
    if (!e) continue;
    if (e->Pen != applied) {
      ctx.pen.Apply(*e->Pen);
      applied = e->Pen;
    }
    switch (e->Kind) {
      case pkLine:
        StrokeLine(ctx, effect, e->X0, e->Y0, e->X1, e->Y1);
        break;
      case pkCircle:
        DrawCircle(ctx, effect, e->X0, e->Y0, e->X1);
        break;
      case pkClosed:
        FillClosedCurve(ctx, effect, prims, e->X0, e->Y0, e->X1, e->Y1, static_cast<int>(i));
        break;
      default:
        break;
    }
  }
  return applied != nullptr;
}

}  // namespace shinestroke
