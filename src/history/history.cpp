#include "history/history.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>

#include "history/edits.h"
#include "strokes/shapes.h"
#include "strokes/stroke.h"

namespace shinestroke {

bool SamePenState(const PenState& a, const PenState& b) { return a == b; }

void History::BeginGesture(bool newStep) {
  inGesture_ = true;
  gestureFirst_ = true;
  firstFlags_ = PrimData::kGestureStart | (newStep ? PrimData::kStepStart : 0);
}

void History::EndGesture() {
  inGesture_ = false;
  gestureFirst_ = false;
}

std::uint8_t History::NextFlags() {
  if (!inGesture_) return PrimData::kGestureStart | PrimData::kStepStart;
  if (!gestureFirst_) return 0;
  gestureFirst_ = false;
  // A step that would begin with nothing before it begins anyway.
  return prims.empty() ? PrimData::kGestureStart | PrimData::kStepStart : firstFlags_;
}

void History::RecordPrim(std::uint8_t kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, const PenState& current) {
  // A new entry ends what could be brought back.
  takenBack_.clear();
  PrimData entry = MakePrim(kind, x0, y0, x1, y1);
  entry.Flags = NextFlags();
  Append(entry, current);
}

void History::RecordEntry(const PrimData& entry, const PenState& pen) {
  takenBack_.clear();
  PrimData copy = entry;
  copy.Flags = NextFlags();
  Append(copy, pen);
}

void History::RecordStep(const PrimList& entries) {
  bool first = true;
  for (const auto& e : entries) {
    if (!e || !IsDrawing(e->Kind)) continue;
    if (e->StartsGesture() || first) {
      EndGesture();
      BeginGesture(first);
      first = false;
    }
    RecordEntry(*e, *e->Pen);
  }
  EndGesture();
}

void History::RecordPressureLine(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                 std::int32_t y1, Pressure start, Pressure end,
                                 const PenState& current) {
  takenBack_.clear();
  PrimData entry = MakePrim(pkLine, x0, y0, x1, y1);
  entry.Pressure0 = start;
  entry.Pressure1 = end;
  entry.Flags = NextFlags();
  Append(entry, current);
}

bool History::RecordMove(std::int32_t dx, std::int32_t dy, const PenState& current) {
  if (prims.empty()) return false;
  takenBack_.clear();
  const auto& newest = prims.back();
  PrimData entry = MakePrim(pkMove, dx, dy, 0, 0);
  entry.Flags = NextFlags();
  Append(entry, newest ? *newest->Pen : current);
  return true;
}

void History::Append(PrimData entry, const PenState& current) {
  bool newCopy = false;
  try {
    if (!IndexCurrent()) Reindex();
    if (!prims.empty() && prims.back() && *prims.back()->Pen == current) {
      entry.Pen = prims.back()->Pen;  // the pen did not change: no look-up
    } else if (const auto found = copies_.find(current); found != copies_.end()) {
      entry.Pen = found->second.pen;
    } else {
      pens.push_back(current);
      newCopy = true;
      copies_.emplace(current, PenCopy{&pens.back(), prims.size()});
      entry.Pen = &pens.back();
    }
    // A quarter more room at a time rather than twice as much: a long history then holds at most
    // a quarter more than its entries need, at the price of a few more moves while it grows.
    if (prims.size() == prims.capacity()) prims.reserve(prims.size() + prims.size() / 4 + 64);
    prims.emplace_back(entry);
  } catch (const std::bad_alloc&) {
    if (newCopy) {  // no entry uses it
      copies_.erase(current);
      pens.pop_back();
    }
    // The history still gains its position, so the undo slider and closed-curve indices stay
    // in step with what was drawn.
    try {
      prims.emplace_back(std::nullopt);
    } catch (const std::bad_alloc&) {
    }
  }
}

bool History::IndexCurrent() const {
  if (copies_.size() != pens.size()) return false;
  if (pens.empty()) return true;
  for (const PenState* copy : {&pens.front(), &pens.back()}) {
    const auto found = copies_.find(*copy);
    if (found == copies_.end() || found->second.pen != copy) return false;
  }
  return true;
}

void History::Reindex() {
  // First everything that allocates, changing nothing: where each copy is, and for each distinct
  // pen the copy its first entry uses.
  struct Node {
    PenStateList* list;
    PenStateList::iterator at;
  };
  std::unordered_map<const PenState*, Node> nodes;
  nodes.reserve(pens.size());
  for (auto at = pens.begin(); at != pens.end(); ++at) nodes.emplace(&*at, Node{&pens, at});
  std::unordered_map<PenState, PenCopy, PenStateHash> index;
  PenStateList strays;  // copies of pens an entry points at outside the list (none in practice)
  for (std::size_t i = 0; i < prims.size(); ++i) {
    const auto& e = prims[i];
    if (!e || e->Pen == nullptr) continue;
    const auto [copy, added] = index.try_emplace(*e->Pen, PenCopy{e->Pen, i});
    if (added && nodes.find(e->Pen) == nodes.end()) {
      strays.push_back(*e->Pen);
      copy->second.pen = &strays.back();
      nodes.emplace(copy->second.pen, Node{&strays, std::prev(strays.end())});
    }
  }
  // Then what cannot fail: entries point at the chosen copies, which move into a list in order
  // of first use; the copies left behind (equal ones, unused ones) are freed with it.
  PenStateList kept;
  for (std::size_t i = 0; i < prims.size(); ++i) {
    auto& e = prims[i];
    if (!e || e->Pen == nullptr) continue;
    const PenCopy& copy = index.find(*e->Pen)->second;
    if (copy.firstUse == i) {
      const Node& node = nodes.find(copy.pen)->second;
      kept.splice(kept.end(), *node.list, node.at);
    }
    e->Pen = copy.pen;
  }
  pens.swap(kept);
  copies_.swap(index);
}

void History::ClearHistory() {
  ++clears_;
  prims.clear();
  pens.clear();
  copies_.clear();
  takenBack_.clear();
}

void History::TruncateHistory(std::int32_t n) {
  takenBack_.clear();
  Cut(n < 0 ? 0 : static_cast<std::size_t>(n));
}

std::size_t History::LastStepStart() const {
  for (std::size_t i = prims.size(); i-- > 0;) {
    if (prims[i] && prims[i]->StartsStep()) return i;
  }
  // Entries that say nothing of steps (none recorded here do): the newest alone.
  return prims.empty() ? 0 : prims.size() - 1;
}

bool History::TakeBackLast() {
  if (prims.empty()) return false;
  const std::size_t first = LastStepStart();
  std::vector<TakenBack> step;
  step.reserve(prims.size() - first);
  for (std::size_t i = first; i < prims.size(); ++i) {
    TakenBack kept;
    kept.entry = prims[i];
    if (kept.entry) kept.pen = *kept.entry->Pen;
    step.push_back(std::move(kept));
  }
  takenBack_.push_back(std::move(step));
  Cut(first);
  return true;
}

bool History::BringBack() {
  if (takenBack_.empty()) return false;
  const std::vector<TakenBack> step = std::move(takenBack_.back());
  takenBack_.pop_back();
  for (const TakenBack& kept : step) {
    if (kept.entry) {
      Append(*kept.entry, kept.pen);  // with the flags it had
    } else {
      prims.emplace_back(std::nullopt);
    }
  }
  return true;
}

void History::Cut(std::size_t n) {
  if (prims.size() <= n) return;
  prims.resize(n);
  if (!IndexCurrent()) {
    try {
      Reindex();  // frees what the kept entries do not use
    } catch (const std::bad_alloc&) {
    }
    return;
  }
  // Copies are in order of first use, so those that only the cut entries used are the newest.
  while (!pens.empty()) {
    const auto found = copies_.find(pens.back());
    if (found == copies_.end() || found->second.firstUse < n) break;
    copies_.erase(found);
    pens.pop_back();
  }
}

void History::FreePenStates() {
  pens.clear();
  copies_.clear();
}

bool HasMoves(const PrimList& prims) {
  for (const auto& e : prims) {
    if (e && (e->Kind == pkMove || IsGestureEdit(e->Kind))) return true;
  }
  return false;
}

PrimList ResolveMoves(const PrimList& prims) { return ResolveEdits(prims); }

namespace {

// Draws entries whose moves are resolved onto the layer as it is.
bool DrawResolved(const PrimList& prims, Layer& effect, DrawContext& ctx) {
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

}  // namespace

bool ReplayHistory(const PrimList& stored, Layer& effect, DrawContext& ctx) {
  const bool moves = HasMoves(stored);
  PrimList resolved;
  if (moves) resolved = ResolveMoves(stored);  // may throw: the layer is still whole
  FillLayer(effect, kBlack);
  return DrawResolved(moves ? resolved : stored, effect, ctx);
}

bool DrawHistory(const PrimList& stored, Layer& layer, DrawContext& ctx) {
  const bool moves = HasMoves(stored);
  PrimList resolved;
  if (moves) resolved = ResolveMoves(stored);
  return DrawResolved(moves ? resolved : stored, layer, ctx);
}

}  // namespace shinestroke
