#include "strokefile/history_strokes.h"

#include <unordered_map>

namespace shinestroke {

void StoreHistory(const PrimList& prims, StoredStrokes& out) {
  out.pens.clear();
  out.entries.clear();
  out.entries.reserve(prims.size());
  std::unordered_map<const PenState*, std::uint32_t> numbers;
  for (const auto& prim : prims) {
    StoredEntry e;
    if (!prim || prim->Pen == nullptr) {
      e.kind = StoredEntry::kEmpty;
      out.entries.push_back(e);
      continue;
    }
    const auto [it, added] =
        numbers.try_emplace(prim->Pen, static_cast<std::uint32_t>(out.pens.size()));
    if (added) out.pens.push_back(*prim->Pen);
    e.kind = prim->Kind;
    e.x0 = prim->X0;
    e.y0 = prim->Y0;
    e.x1 = prim->X1;
    e.y1 = prim->Y1;
    e.pressure0 = prim->Pressure0;
    e.pressure1 = prim->Pressure1;
    e.pen = it->second;
    out.entries.push_back(e);
  }
}

void RestoreHistory(const StoredStrokes& stored, PrimList& prims, PenStateList& pens) {
  std::vector<const PenState*> copies;
  copies.reserve(stored.pens.size());
  for (const PenState& p : stored.pens) {
    pens.push_back(p);
    copies.push_back(&pens.back());
  }
  for (const StoredEntry& e : stored.entries) {
    if (e.kind == StoredEntry::kEmpty) {
      prims.emplace_back(std::nullopt);
    } else {
      PrimData p = MakePrim(e.kind, e.x0, e.y0, e.x1, e.y1, copies.at(e.pen));
      p.Pressure0 = e.pressure0;
      p.Pressure1 = e.pressure1;
      prims.emplace_back(p);
    }
  }
}

}  // namespace shinestroke
