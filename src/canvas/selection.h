// Which gestures the user has selected for editing, by the position of their first entry in the
// history (as edits name them, history/edits.h): positions stay put while entries are appended
// and taken back, so a selection outlives both. Picking is history/gesture_pick.h's; this keeps
// the result and the rules for changing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "history/history.h"
#include "raster/layer.h"

namespace shinestroke {

class Selection {
 public:
  explicit Selection(const History& history) : history_(history) {}

  // The selected gestures, oldest first.
  const std::vector<std::size_t>& Gestures() const { return chosen_; }
  bool Empty() const { return chosen_.empty(); }
  // Changes whenever the selection does.
  std::uint64_t Revision() const { return revision_; }

  // A click at (x, y), picture pixels: the gesture nearest it becomes the selection (nothing
  // when none is near), or with `toggle` is added to it or taken out of it.
  void Click(int x, int y, bool toggle);
  // A box dragged: the gestures it touches become the selection, or with `add` join it.
  void Box(PixelRect box, bool add);
  // Exactly these gestures (positions of first entries, sorted).
  void Choose(std::vector<std::size_t> gestures) { Set(std::move(gestures)); }
  // Every gesture shown; none.
  void All();
  void None();
  // Keeps only the selected gestures the history still shows (after an undo, a redo or an edit);
  // none at all once the history has been cleared (a new frame, a save, "消去").
  void KeepShown();

 private:
  void Set(std::vector<std::size_t> gestures);

  const History& history_;
  std::vector<std::size_t> chosen_;
  std::uint64_t revision_ = 0;
  // The history's clears when the selection was made.
  std::uint64_t clears_ = 0;
};

}  // namespace shinestroke
