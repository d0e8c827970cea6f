// Which entries of a history one gesture made, and which gestures one undo step holds.
#pragma once

#include <cstddef>
#include <vector>

#include "strokes/prim.h"

namespace shinestroke {

// The gestures of a history, as [first, last + 1) ranges of positions, oldest first: each starts
// at an entry marked as a gesture's start (an empty position continues the gesture before it).
struct GestureRange {
  std::size_t first = 0;
  std::size_t end = 0;
};
std::vector<GestureRange> GestureRanges(const PrimList& prims);

// Marks where gestures and steps begin in entries recorded without that (stroke files before
// gestures were kept), as the program draws them: a run of connected line entries with one pen is
// one stroke, and the closing entry of a closed curve belongs to the run before it; every other
// entry is a gesture of its own. Each gesture is its own step. Entries before `first` are left
// as they are.
void InferGestures(PrimList& prims, std::size_t first = 0);

}  // namespace shinestroke
