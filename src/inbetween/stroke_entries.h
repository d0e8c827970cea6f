// Between history entries and strokes, both ways.
#pragma once

#include <span>
#include <vector>

#include "inbetween/key_gestures.h"
#include "inbetween/stroke_shape.h"
#include "strokes/prim.h"

namespace shinestroke {

// The stroke drawn by entries range.begin .. range.end - 1 of a history whose moves are
// resolved: a circle entry alone, a connected run of line entries, or such a run (possibly
// empty) followed by its closing entry. Its pen is the pen of its last entry (an entry without
// a pen counts as the default pen).
Stroke StrokeFromEntries(const PrimList& resolved, EntryRange range);

// The strokes of a key frame's history: its edits resolved but its paths whole (WholePaths: the
// reveals kept in each stroke), its entries grouped by `gestures` (by StrokeRanges when none are
// given), oldest first.
std::vector<Stroke> KeyStrokes(const PrimList& prims);
std::vector<Stroke> KeyStrokes(const PrimList& prims, const std::vector<EntryRange>& gestures);

// Appends the entries that draw a stroke of this kind through these points, every entry drawn
// with `pen`: one line entry per pair of neighbouring points; for a closed curve the last pair is
// its closing entry; a circle is one entry centred on the only point with radius `radius` (in X1
// and Y1). Each segment's pressures are the `out` of its start and the `in` of its end.
void AppendStrokeEntries(StrokeKind kind, std::span<const StrokePoint> points,
                         std::int32_t radius, const PenState* pen, PrimList& out);
// The same for a whole stroke.
void AppendStrokeEntries(const Stroke& stroke, const PenState* pen, PrimList& out);

}  // namespace shinestroke
