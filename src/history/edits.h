// Editing gestures after they were drawn: erasing one, moving one, giving one another pen,
// drawing only part of its path (its reveal). An edit is a history entry after the gesture it
// changes (pkErase, pkShift, pkRepen, pkReveal), naming the
// gesture by the position of its first entry, so that undo takes an edit back like any stroke and
// the stroke file and the journal keep it as they keep moves.
//
// The rule every reader of a history keeps: the entries an edited history draws are exactly the
// entries the edited gestures would have recorded had they been drawn so from the start, in their
// first order. Erased gestures are gone (their positions too: the fill of a closed curve drawn
// later walks back over what remains, as it would have), a shifted gesture's every coordinate is
// moved, a re-penned gesture points at the new pen, and a revealed one draws the part of its path
// its last reveal gives, cut from its path as moved (history/reveal.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/reveal.h"
#include "pens/pen_state.h"
#include "strokes/prim.h"

namespace shinestroke {

class History;

// True when the list holds an erase, shift, re-pen or reveal entry.
bool HasGestureEdits(const PrimList& prims);

// Whether the entry at `target` is a gesture an edit recorded at position `at` may name: a
// drawing entry that starts a gesture, before `at`. (Whether an earlier edit erased it is the
// caller's to know.)
bool EditableGestureStart(const PrimList& prims, std::size_t target, std::size_t at);

// The entries as drawn: each moved by the moves after it and by the shifts of its gesture, drawn
// with the pen of its gesture's last re-pen, erased gestures and the edits themselves left out;
// moves stay in place with nothing left to move. `origin`, when given, receives each kept
// entry's position in `prims`. An edit that names no gesture it may (EditableGestureStart, or a
// gesture already erased) is passed over: stroke files holding one are refused when read.
// With `reveals` given, revealed gestures are left whole and `reveals` receives, for each kept
// entry, the reveal of its gesture (the in-betweens cut paths only once they are interpolated).
struct Reveal {
  std::int32_t start = 0;
  std::int32_t end = kWholeReveal;
  bool Whole() const { return start == 0 && end == kWholeReveal; }
  friend bool operator==(const Reveal&, const Reveal&) = default;
};
PrimList ResolveEdits(const PrimList& prims, std::vector<std::size_t>* origin = nullptr,
                      std::vector<Reveal>* reveals = nullptr);

// The entries as ResolveEdits draws them but revealed gestures whole: the paths in-betweens pair
// and interpolate before they cut them. `reveals` as ResolveEdits fills it.
PrimList WholePaths(const PrimList& prims, std::vector<Reveal>* reveals = nullptr);

// Each gesture of `whole` cut at its reveal (`reveals`, one for each entry of `whole`, as
// WholePaths gives them, or for each entry left after dropping empties and moves), as
// ResolveEdits cuts them: whole paths changed first (moved, tracked), then cut.
PrimList CutRevealed(const PrimList& whole, const std::vector<Reveal>& reveals);

// The gestures an edit may name now, by the position of their first entry, oldest first: every
// gesture that draws and has not been erased.
std::vector<std::size_t> ShownGestures(const PrimList& prims);

// Records one edit of each gesture in `gestures` (positions of first entries, as ShownGestures
// gives them) as one gesture and one undo step. False, recording nothing, when `gestures` is
// empty. Erases and shifts carry the newest entry's pen, as a move does, so that they need no pen
// copy of their own.
bool RecordErase(History& history, const std::vector<std::size_t>& gestures);
bool RecordShift(History& history, const std::vector<std::size_t>& gestures, std::int32_t dx,
                 std::int32_t dy);
bool RecordRepen(History& history, const std::vector<std::size_t>& gestures, const PenState& pen);
// Records the reveal of each gesture, 0 <= start <= end <= kWholeReveal, as one undo step.
bool RecordReveal(History& history, const std::vector<std::size_t>& gestures, Reveal reveal);
// The same with a reveal of its own for each gesture (position of its first entry, reveal).
bool RecordReveals(History& history, const std::vector<std::pair<std::size_t, Reveal>>& reveals);
// The reveal each gesture of `prims` (by the position of its first entry) has now.
Reveal RevealOf(const PrimList& prims, std::size_t gesture);

}  // namespace shinestroke
