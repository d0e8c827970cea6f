/*
 * Moves a key frame's drawing entries by a similarity and gives them scaled copies of their pens;
 * for a tracked frame, it first takes whole paths and then cuts each moved one back at its reveal.
 */
#include "frames/moved_strokes.h"

#include <algorithm>
#include <map>

#include "base/rounding.h"
#include "history/edits.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

PrimList MovedEntries(const PrimList& resolved, const Similarity& motion, PenStateList& pens) {
  const long double scale = motion.Scale();
  const auto scaled = [&](std::int32_t v, std::int32_t high) {
    // Rounds the scaled value and clamps it, so a small value never collapses to 0: 10 at scale
    // 0.04 gives 0.4, which rounds to 0 and is held at 1.
    return std::clamp(RoundToInt(static_cast<long double>(v) * scale), 1, high);
  };
  std::map<const PenState*, const PenState*> copies;
  PrimList out;
  out.reserve(resolved.size());
  for (const auto& e : resolved) {
    if (!e || !IsDrawing(e->Kind) || e->Pen == nullptr) continue;
    // Entries that share a pen share one copy, and that copy is made and scaled only the first
    // time its pen is met.
    auto [copy, added] = copies.try_emplace(e->Pen, nullptr);
    if (added) {
      PenState pen = *e->Pen;
      if (pen.thickness > 0) pen.thickness = scaled(pen.thickness, kMaxStoredThickness);
      pens.push_back(pen);
      copy->second = &pens.back();
    }
    PrimData m = *e;
    m.Pen = copy->second;
    const PinPoint a = motion.Apply({static_cast<double>(e->X0), static_cast<double>(e->Y0)});
    m.X0 = RoundedCoordinate(a.x);
    m.Y0 = RoundedCoordinate(a.y);
    if (e->Kind == pkCircle) {
      m.X1 = m.Y1 = scaled(e->X1, kMaxStoredRadius);
    } else {
      const PinPoint b = motion.Apply({static_cast<double>(e->X1), static_cast<double>(e->Y1)});
      m.X1 = RoundedCoordinate(b.x);
      m.Y1 = RoundedCoordinate(b.y);
    }
    out.emplace_back(m);
  }
  return out;
}

PrimList TrackedEntries(const PrimList& prims, const Similarity& motion, PenStateList& pens) {
  std::vector<Reveal> reveals;
  const PrimList whole = WholePaths(prims, &reveals);
  std::vector<Reveal> kept;  // one for each entry MovedEntries keeps
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const auto& e = whole[i];
    // This test must match the skip at the top of MovedEntries, so that kept lines up index for
    // index with the entries it returns.
    if (e && IsDrawing(e->Kind) && e->Pen != nullptr) kept.push_back(reveals[i]);
  }
  return CutRevealed(MovedEntries(whole, motion, pens), kept);
}

}  // namespace shinestroke
