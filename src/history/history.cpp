#include "history/history.h"

#include <algorithm>
#include <limits>
#include <new>

#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke {

bool SamePenState(const PenState& a, const PenState& b) { return a == b; }

void History::RecordPrim(std::uint8_t kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, const PenState& current) {
  // A new entry ends what could be brought back.
  takenBack_.clear();
  Append(MakePrim(kind, x0, y0, x1, y1), current);
}

void History::RecordEntry(const PrimData& entry, const PenState& pen) {
  takenBack_.clear();
  Append(entry, pen);
}

void History::RecordPressureLine(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                 std::int32_t y1, Pressure start, Pressure end,
                                 const PenState& current) {
  takenBack_.clear();
  PrimData entry = MakePrim(pkLine, x0, y0, x1, y1);
  entry.Pressure0 = start;
  entry.Pressure1 = end;
  Append(entry, current);
}

bool History::RecordMove(std::int32_t dx, std::int32_t dy, const PenState& current) {
  if (prims.empty()) return false;
  takenBack_.clear();
  const auto& newest = prims.back();
  Append(MakePrim(pkMove, dx, dy, 0, 0), newest ? *newest->Pen : current);
  return true;
}

void History::Append(PrimData entry, const PenState& current) {
  bool newCopy = false;
  try {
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
  takenBack_.clear();
}

void History::TruncateHistory(std::int32_t n) {
  takenBack_.clear();
  Cut(n < 0 ? 0 : static_cast<std::size_t>(n));
}

bool History::TakeBackLast() {
  if (prims.empty()) return false;
  TakenBack kept;
  kept.entry = prims.back();
  if (kept.entry) kept.pen = *kept.entry->Pen;
  takenBack_.push_back(std::move(kept));
  Cut(prims.size() - 1);
  return true;
}

bool History::BringBack() {
  if (takenBack_.empty()) return false;
  const TakenBack kept = takenBack_.back();
  takenBack_.pop_back();
  if (kept.entry) {
    Append(*kept.entry, kept.pen);
  } else {
    prims.emplace_back(std::nullopt);
  }
  return true;
}

void History::Cut(std::size_t n) {
  if (prims.size() <= n) return;
  prims.resize(n);
  // Entries share only their predecessor's copy, so the copies in use are a run of the list's
  // oldest ones: free from the newest back to the last one in use.
  const PenState* lastUsed = nullptr;
  for (auto e = prims.rbegin(); e != prims.rend() && lastUsed == nullptr; ++e) {
    if (*e) lastUsed = (*e)->Pen;
  }
  while (!pens.empty() && &pens.back() != lastUsed) pens.pop_back();
}

void History::FreePenStates() { pens.clear(); }

bool HasMoves(const PrimList& prims) {
  for (const auto& e : prims) {
    if (e && e->Kind == pkMove) return true;
  }
  return false;
}

PrimList ResolveMoves(const PrimList& prims) {
  PrimList out = prims;
  // Newest first, summing the moves met so far; 64-bit sums, saturated into coordinates.
  long long dx = 0;
  long long dy = 0;
  const auto shift = [](std::int32_t v, long long d) {
    const long long r = v + d;
    return static_cast<std::int32_t>(
        std::clamp<long long>(r, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()));
  };
  for (auto e = out.rbegin(); e != out.rend(); ++e) {
    if (!*e) continue;
    PrimData& p = **e;
    if (p.Kind == pkMove) {
      dx += p.X0;
      dy += p.Y0;
      continue;
    }
    if (dx == 0 && dy == 0) continue;
    p.X0 = shift(p.X0, dx);
    p.Y0 = shift(p.Y0, dy);
    if (p.Kind != pkCircle) {
      p.X1 = shift(p.X1, dx);
      p.Y1 = shift(p.Y1, dy);
    }
  }
  return out;
}

bool ReplayHistory(const PrimList& stored, Layer& effect, DrawContext& ctx) {
  PrimList resolved;
  if (HasMoves(stored)) resolved = ResolveMoves(stored);
  const PrimList& prims = resolved.empty() ? stored : resolved;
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
        if (e->HasPressure()) {
          StrokePressureLine(ctx, effect, e->X0, e->Y0, e->X1, e->Y1, e->Pressure0, e->Pressure1);
        } else {
          StrokeLine(ctx, effect, e->X0, e->Y0, e->X1, e->Y1);
        }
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
