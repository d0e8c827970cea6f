// Which history entries make each stroke of a key frame, as in-betweening pairs them.
#pragma once

#include <cstddef>
#include <vector>

#include "strokes/prim.h"

namespace shinestroke {

// Entries begin .. end - 1 of a history: one stroke.
struct EntryRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const EntryRange&, const EntryRange&) = default;
};

// The strokes of a history whose moves are resolved (ResolveMoves), oldest first, from the
// gestures it records (strokes/grouping.h; inferred as below for older files):
// - a run of line entries of one gesture, each starting where the one before ended and drawn
//   with an equal pen, is one stroke (a straight line when the run is a single entry, else
//   freehand);
// - a closing entry takes with it the line entries before it that the fill joins into its
//   outline (the same walk as CollectClosedChain: connected end to start, whatever their pen),
//   cutting them off the runs they were in;
// - each circle entry is one stroke;
// - moves and empty entries are no stroke and end a run.
// Two freehand strokes drawn one after the other, the second starting exactly where the first
// ended, with the same pen, are two gestures, and so two strokes.
std::vector<EntryRange> StrokeRanges(const PrimList& resolved);

}  // namespace shinestroke
