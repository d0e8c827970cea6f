// A gesture drawn in part: its reveal, the stretch of its path from S to E (fractions of its
// length along the path, in ten-thousandths), is what it draws. A line revealed from 0 to 5000
// draws exactly the line from its start to its middle.
//
// The path of a straight line or a freehand stroke runs along its segments; a filled closed
// curve's along its outline, then the segment to where it was closed, then back to its first
// point, and it is filled only when whole; a circle's reveal is its radius, Round(R x E / 10000),
// S being 0. The cut points lie on their segments at Round(P + (Q - P) t), the pressure there is
// A + (B - A) t, both rounded half to even, and what is left is drawn as a gesture with that
// path is drawn fresh.
#pragma once

#include <cstdint>
#include <span>

#include "strokes/prim.h"

namespace shinestroke {

// A whole gesture's reveal, the default.
inline constexpr std::int32_t kWholeReveal = 10000;

// Appends to `out` the entries `gesture` draws revealed from `start` to `end` ten-thousandths,
// 0 <= start <= end <= 10000 (not whole numbers where an in-between interpolates them).
// `gesture` is one gesture's entries as drawn, edits resolved: line entries (a straight line or a
// freehand stroke), one circle, or a closed curve's outline and its closing entry. Whole, they
// are appended as they are; start == end appends nothing. The first entry appended takes the
// gesture's first entry's grouping flags, the others none.
void AppendRevealed(std::span<const std::optional<PrimData>> gesture, double start, double end,
                    PrimList& out);

}  // namespace shinestroke
