#include "strokefile/history_strokes.h"

#include <unordered_map>

#include "strokes/grouping.h"

namespace shinestroke {

void StoreHistory(const PrimList& prims, StoredStrokes& out) {
  out.pens.clear();
  out.entries.clear();
  out.entries.reserve(prims.size());
  // A pen for each run of entries drawn with one pen copy (empty entries break no run): the
  // file lists a pen where its run starts, so that an entry always uses the pen listed last.
  const PenState* previous = nullptr;
  for (const auto& prim : prims) {
    StoredEntry e;
    if (!prim || prim->Pen == nullptr) {
      e.kind = StoredEntry::kEmpty;
      out.entries.push_back(e);
      continue;
    }
    if (prim->Pen != previous) {
      out.pens.push_back(*prim->Pen);
      previous = prim->Pen;
    }
    e.kind = prim->Kind;
    e.x0 = prim->X0;
    e.y0 = prim->Y0;
    e.x1 = prim->X1;
    e.y1 = prim->Y1;
    e.pressure0 = prim->Pressure0;
    e.pressure1 = prim->Pressure1;
    e.pen = static_cast<std::uint32_t>(out.pens.size() - 1);
    e.flags = prim->Flags;
    out.entries.push_back(e);
  }
  // The gestures are written only where readers could not tell them from the entries.
  PrimList inferred = prims;
  InferGestures(inferred);
  out.grouped = false;
  for (std::size_t i = 0; i < prims.size() && !out.grouped; ++i) {
    // Edits name gestures: their readers check them against the gestures written.
    out.grouped =
        prims[i] && (prims[i]->Flags != inferred[i]->Flags || IsGestureEdit(prims[i]->Kind));
  }
}

void RestoreHistory(const StoredStrokes& stored, PrimList& prims, PenStateList& pens) {
  // One copy of each distinct pen, as the history keeps them: the stored pens repeat whenever a
  // pen came back after another.
  std::unordered_map<PenState, const PenState*, PenStateHash> distinct;
  std::vector<const PenState*> copies;
  copies.reserve(stored.pens.size());
  for (const PenState& p : stored.pens) {
    const auto [copy, added] = distinct.try_emplace(p, nullptr);
    if (added) {
      pens.push_back(p);
      copy->second = &pens.back();
    }
    copies.push_back(copy->second);
  }
  prims.reserve(prims.size() + stored.entries.size());
  const std::size_t first = prims.size();
  for (const StoredEntry& e : stored.entries) {
    if (e.kind == StoredEntry::kEmpty) {
      prims.emplace_back(std::nullopt);
    } else {
      PrimData p = MakePrim(e.kind, e.x0, e.y0, e.x1, e.y1, copies.at(e.pen));
      p.Pressure0 = e.pressure0;
      p.Pressure1 = e.pressure1;
      p.Flags = e.flags;
      prims.emplace_back(p);
    }
  }
  // Entries stored without their gestures are grouped as the program draws them.
  if (!stored.grouped) InferGestures(prims, first);
}

}  // namespace shinestroke
