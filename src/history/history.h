// Every primitive drawn into the effect layer, with the pen it was drawn
// with, so that the layer can be rebuilt (undo) and closed curves can find their outline.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pens/pen_state.h"
#include "strokes/grouping.h"
#include "strokes/prim.h"
#include "raster/layer.h"

namespace shinestroke {

struct DrawContext;

// True when every field of the two pens is equal.
bool SamePenState(const PenState& a, const PenState& b);

// The entries and the pen copies they point at.
class History {
 public:
  PrimList prims;
  // One copy of each distinct pen the entries use, in the order first used: entries drawn with
  // equal settings point at the same copy, also when other pens came between them. A copy that
  // no entry uses any more is freed when entries are cut off or cleared. Code that fills the
  // list itself (a restore) may leave equal copies; the next append or cut merges them.
  PenStateList pens;

  // Entries appended from here to EndGesture() are one gesture; its first entry begins a new
  // undo step, or, with `newStep` false, joins the step of the gesture before it (a carry or an
  // in-between appends many gestures as one step). An entry appended outside a gesture is a
  // gesture and a step of its own.
  void BeginGesture(bool newStep = true);
  void EndGesture();

  // Appends an entry drawn with `current`, pointing at the copy of `current`; a pen first seen
  // is copied. If the entry cannot be built, an empty entry takes its position; nothing is
  // reported.
  void RecordPrim(std::uint8_t kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                  std::int32_t y1, const PenState& current);
  // Appends a copy of `entry` (its pen pointer ignored) drawn with `pen`.
  void RecordEntry(const PrimData& entry, const PenState& pen);
  // Appends the drawing entries of `entries` (each with the pen it points at; empty positions,
  // moves and edits left out) as one undo step, a new gesture wherever an entry begins one: a
  // carry or an in-between. Nothing when none draws.
  void RecordStep(const PrimList& entries);
  // The same for a freehand segment drawn with a stylus: the pressures at its start and end.
  void RecordPressureLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          Pressure start, Pressure end, const PenState& current);
  // Appends a move of every entry so far by (dx, dy), with the newest entry's pen so that it
  // needs no copy of its own. False, recording nothing, when the history is empty.
  bool RecordMove(std::int32_t dx, std::int32_t dy, const PenState& current);
  // Removes every entry and every pen copy, and forgets the entries taken back.
  void ClearHistory();
  // How many times the history has been cleared: a new frame's history is another history.
  std::uint64_t Clears() const { return clears_; }
  // Keeps the entries 0 to n - 1 and the pen copies they use, and forgets the entries taken
  // back (the undo window's cut).
  void TruncateHistory(std::int32_t n);

  // One step back: the newest undo step's entries (a whole gesture, or all those one carry or
  // in-between appended) leave the history and are kept, with their pens, so that BringBack can
  // return them until a new entry is recorded. False when the history is empty.
  bool TakeBackLast();
  // The step taken back last returns to the end of the history. False when there is none.
  bool BringBack();
  // How many steps BringBack can return.
  std::size_t TakenBackCount() const { return takenBack_.size(); }
  // Where the newest undo step begins (the history's size when it is empty).
  std::size_t LastStepStart() const;
  // Releases every pen copy; only after the history has been cleared, at close.
  void FreePenStates();
  // Position of the newest entry, -1 when empty.
  int LastPosition() const { return static_cast<int>(prims.size()) - 1; }

 private:
  struct TakenBack {
    std::optional<PrimData> entry;  // its pen pointer is not used: `pen` holds the pen
    PenState pen;
  };
  // The flags the next appended entry takes.
  std::uint8_t NextFlags();
  // Where a copy in `pens` is and the first entry that uses it.
  struct PenCopy {
    const PenState* pen = nullptr;
    std::size_t firstUse = 0;
  };
  void Cut(std::size_t n);
  // `entry` with its pen pointer set to the copy of `current` (made when `current` is new).
  void Append(PrimData entry, const PenState& current);
  // True when `copies_` describes `pens` as it is (nobody else changed the list).
  bool IndexCurrent() const;
  // Builds `copies_` afresh from the entries: one copy per distinct pen, in order of first use,
  // entries pointing at it; copies no entry uses are freed. Changes nothing if it throws.
  void Reindex();
  // Steps taken back, newest last, each its entries in order.
  std::vector<std::vector<TakenBack>> takenBack_;
  // Inside a gesture; its first entry not yet appended, with the flags it is to take.
  bool inGesture_ = false;
  bool gestureFirst_ = false;
  std::uint8_t firstFlags_ = 0;
  std::uint64_t clears_ = 0;
  // Every copy in `pens` by its settings.
  std::unordered_map<PenState, PenCopy, PenStateHash> copies_;
};

// Rebuilds the effect layer from the history: black, then every entry drawn as when it was made,
// handing its pen to ctx.pen whenever the entry's pen record (by identity) changes. An entry
// followed by moves is drawn where they took it. The history itself is not changed. True when a
// pen was handed over, so the pen now holds the last entry's.
bool ReplayHistory(const PrimList& prims, Layer& effect, DrawContext& ctx);
// The same onto the layer as it is, without making it black first.
bool DrawHistory(const PrimList& prims, Layer& layer, DrawContext& ctx);

// The entries where the moves after them have taken them: each drawing entry's coordinates
// shifted by the sum of the moves that follow it (a circle's radius stays), the moves left in
// place with nothing to move. The list itself when it holds no move. A list that edits gestures
// is resolved as well (ResolveEdits, history/edits.h, which this is): erased gestures and the
// edits leave it, so positions in it are no longer those of the history.
PrimList ResolveMoves(const PrimList& prims);
// True when the list holds a move or a gesture edit: what ResolveMoves changes.
bool HasMoves(const PrimList& prims);

}  // namespace shinestroke
