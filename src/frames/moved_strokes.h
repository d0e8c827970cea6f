// A key frame's strokes moved by its pins' motion: what a tracked frame holds.
#pragma once

#include "strokes/prim.h"
#include "track/similarity.h"

namespace shinestroke {

// The entries of `resolved` (a history with its moves and edits resolved, ResolveMoves) moved by
// `motion`: every point becomes floor(v + 0.5) of where the motion takes it; a circle's radius
// Round(R x s) held to 1 .. 4729 and a pen's thickness Round(T x s) held to 1 .. 18918, s being
// the motion's scale (ties to even; a pen of thickness 0 stays 0). The pens moved entries point
// at are copies in `pens`, one for each pen of `resolved`. Moves, edits and empty positions are
// left out; gestures keep their flags.
PrimList MovedEntries(const PrimList& resolved, const Similarity& motion, PenStateList& pens);

// A key's history (its edits unresolved) as a tracked frame draws it: the whole paths moved by
// `motion` (MovedEntries of WholePaths), then each gesture cut at its reveal.
PrimList TrackedEntries(const PrimList& prims, const Similarity& motion, PenStateList& pens);

}  // namespace shinestroke
