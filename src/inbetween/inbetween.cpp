/*
 * Builds, once per pair of keys, each key's strokes, their pairing and one morph per pair, plus
 * copies of both keys whose pens are gathered into per-key lists. EntriesAt then refills a
 * caller's FrameEntries for any eased position. Sizes found in Prepare let EntriesAt reserve
 * before anything points into the pens, so those pointers stay valid. Positions 0 and 1 replay the
 * key copies; every other position interpolates each morph in turn.
 */
#include "inbetween/inbetween.h"

#include <algorithm>
#include <unordered_map>

#include "history/history.h"
#include "inbetween/stroke_entries.h"

namespace shinestroke {

Inbetween::Inbetween(const PrimList& first, const PrimList& second,
                     const PairingOptions& options) {
  Prepare(first, StrokeRanges(WholePaths(first)), second, StrokeRanges(WholePaths(second)),
          options);
}

Inbetween::Inbetween(const PrimList& first, const std::vector<EntryRange>& firstGestures,
                     const PrimList& second, const std::vector<EntryRange>& secondGestures,
                     const PairingOptions& options) {
  Prepare(first, firstGestures, second, secondGestures, options);
}

// Moves are resolved first, so every entry left has its final coordinates. Each distinct pen
// pointer gets one slot, in order of first use. Entries keep an index into that list in place of a
// pointer into the caller's pens. A null pen gets a default PenState slot of its own.
Inbetween::KeyCopy Inbetween::CopyKey(const PrimList& prims) {
  KeyCopy key;
  key.prims = ResolveMoves(prims);
  key.penIndex.assign(key.prims.size(), 0);
  std::unordered_map<const PenState*, std::size_t> indexOf;
  for (std::size_t i = 0; i < key.prims.size(); ++i) {
    auto& e = key.prims[i];
    if (!e) continue;
    if (e->Kind == pkMove) {
      // Resolved, a move has nothing left to do; an empty entry still ends a closed curve's
      // outline where the move did.
      e.reset();
      continue;
    }
    // try_emplace keys on the pointer, so two pointers to equal pens still get two slots. penIndex
    // stays 0 for empty entries.
    const auto [at, added] = indexOf.try_emplace(e->Pen, key.pens.size());
    if (added) key.pens.push_back(e->Pen != nullptr ? *e->Pen : PenState{});
    key.penIndex[i] = at->second;
    e->Pen = nullptr;
  }
  return key;
}

void Inbetween::Prepare(const PrimList& first, const std::vector<EntryRange>& firstGestures,
                        const PrimList& second, const std::vector<EntryRange>& secondGestures,
                        const PairingOptions& options) {
  firstStrokes_ = KeyStrokes(first, firstGestures);
  secondStrokes_ = KeyStrokes(second, secondGestures);
  pairs_ = PairStrokes(firstStrokes_, secondStrokes_, options);
  first_ = CopyKey(first);
  second_ = CopyKey(second);

  morphs_.reserve(pairs_.size());
  for (const StrokePair& pair : pairs_) {
    if (pair.a >= 0 && pair.b >= 0) {
      const Stroke& b = secondStrokes_[pair.b];
      // When the pairing marks a pair reversed, b is turned round before morphing so its points
      // run the same way as a's.
      morphs_.push_back(MorphBetween(firstStrokes_[pair.a], pair.reversed ? Reversed(b) : b));
    } else if (pair.a >= 0) {
      morphs_.push_back(ShrinkingMorph(firstStrokes_[pair.a]));
    } else {
      morphs_.push_back(GrowingMorph(secondStrokes_[pair.b]));
    }
  }
  // stable_partition moves closed curves ahead of the rest while keeping the pairing order within
  // each group.
  std::stable_partition(morphs_.begin(), morphs_.end(),
                        [](const StrokeMorph& m) { return m.kind == StrokeKind::Closed; });

  // Counts each morph's points plus one as its entries; these maxima are what EntriesAt reserves.
  std::size_t entries = 0;
  for (const StrokeMorph& m : morphs_) {
    entries += m.points.size() + 1;
    mostPoints_ = std::max(mostPoints_, m.points.size() + 1);
  }
  mostEntries_ = std::max({entries, first_.prims.size(), second_.prims.size()});
  // Between the keys, EntriesAt adds at most one pen per morph; at a key, it adds that key's own
  // pen list.
  mostPens_ = std::max({morphs_.size(), first_.pens.size(), second_.pens.size()});
}

// Pens are all copied before any entry is pointed at its slot, so nothing moves them afterwards.
void Inbetween::PutKey(const KeyCopy& key, FrameEntries& out) {
  out.pens.assign(key.pens.begin(), key.pens.end());
  for (std::size_t i = 0; i < key.prims.size(); ++i) {
    out.prims.push_back(key.prims[i]);
    if (auto& e = out.prims.back()) e->Pen = &out.pens[key.penIndex[i]];
  }
}

void Inbetween::EntriesAt(double e, FrameEntries& out) const {
  out.prims.clear();
  out.pens.clear();
  // Once these hold enough, no frame allocates; the pens never move while entries point at them.
  out.prims.reserve(mostEntries_);
  out.pens.reserve(mostPens_);
  out.points.reserve(mostPoints_);
  // These are exact comparisons: only a position that eases to exactly 0 or 1 replays a key copy.
  // Any other value, however close, interpolates.
  if (e == 0) {
    PutKey(first_, out);
    return;
  }
  if (e == 1) {
    PutKey(second_, out);
    return;
  }
  for (const StrokeMorph& m : morphs_) {
    const PenState pen = InterpolatePen(m.penA, m.penB, e);
    // MorphPointsAt clears and refills out.points; it yields none for a morph without points.
    MorphPointsAt(m, e, out.points);
    if (out.points.empty()) continue;
    std::int32_t radius = 0;
    // A circle is kept or dropped on its radius alone, whatever the pen's thickness.
    if (m.kind == StrokeKind::Circle) {
      radius = MorphRadiusAt(m, e);
      if (radius <= 0) continue;
    } else if (pen.thickness == 0) {
      // Stamps of no size deposit nothing; only a closed curve's fill still shows while it
      // has an outline.
      if (m.kind != StrokeKind::Closed) continue;
      // A closed curve of zero thickness is dropped only when every point rounds to the same
      // pixel.
      const StrokePoint& p0 = out.points.front();
      const bool point = std::all_of(out.points.begin(), out.points.end(), [&](const StrokePoint& p) {
        return p.x == p0.x && p.y == p0.y;
      });
      if (point) continue;
    }
    // Consecutive strokes with equal pens share one slot. Pens are only appended, within the
    // reserved room, so the pointers of earlier entries stay valid.
    if (out.pens.empty() || !(out.pens.back() == pen)) out.pens.push_back(pen);
    // The whole path interpolated, then cut at the reveal interpolated with the same easing.
    const double start = m.revealA.start + (m.revealB.start - m.revealA.start) * e;
    const double end = m.revealA.end + (m.revealB.end - m.revealA.end) * e;
    // A reveal covering the whole path appends straight to out.prims. Otherwise the full entries
    // are built in out.whole, and only the part between start and end is copied.
    if (start <= 0 && end >= kWholeReveal) {
      AppendStrokeEntries(m.kind, out.points, radius, &out.pens.back(), out.prims);
    } else {
      out.whole.clear();
      AppendStrokeEntries(m.kind, out.points, radius, &out.pens.back(), out.whole);
      AppendRevealed(out.whole, start, end, out.prims);
    }
  }
}

}  // namespace shinestroke
