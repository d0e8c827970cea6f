#include "history/history.h"

#include <new>

#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke {

bool SamePenState(const PenState& a, const PenState& b) { return a == b; }

void History::RecordPrim(std::uint8_t kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, const PenState& current) {
  bool newCopy = false;
  try {
    PrimData entry = MakePrim(kind, x0, y0, x1, y1);
    if (!prims.empty() && prims.back() && SamePenState(*prims.back()->Pen, current)) {
      entry.Pen = prims.back()->Pen;
    } else {
      pens.push_back(current);
      newCopy = true;
      entry.Pen = &pens.back();
    }
    prims.emplace_back(entry);
  } catch (const std::bad_alloc&) {
    if (newCopy) pens.pop_back();  // no entry uses it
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
  pens.clear();
}

void History::TruncateHistory(std::int32_t n) {
  if (n < 0) n = 0;
  if (prims.size() <= static_cast<std::size_t>(n)) return;
  prims.resize(static_cast<std::size_t>(n));
  // Entries share only their predecessor's copy, so the copies in use are a run of the list's
  // oldest ones: free from the newest back to the last one in use.
  const PenState* lastUsed = nullptr;
  for (auto e = prims.rbegin(); e != prims.rend() && lastUsed == nullptr; ++e) {
    if (*e) lastUsed = (*e)->Pen;
  }
  while (!pens.empty() && &pens.back() != lastUsed) pens.pop_back();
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
