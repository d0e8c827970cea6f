/*
 * Keeps the selected gestures as a sorted list of positions, changed by clicks, boxes, all and
 * none, every change going through Set, which bumps the revision only when the list differs. Click
 * and Box first call KeepShown, so they start from what the history still shows, or from nothing
 * after a clear.
 */
#include "canvas/selection.h"

#include <algorithm>
#include <iterator>

#include "history/edits.h"
#include "history/gesture_pick.h"

namespace shinestroke {

void Selection::Set(std::vector<std::size_t> gestures) {
  // Taken before the equality check, so an unchanged selection still counts the current clears as
  // seen.
  clears_ = history_.Clears();
  if (gestures == chosen_) return;
  chosen_ = std::move(gestures);
  ++revision_;
}

void Selection::Click(int x, int y, bool toggle) {
  KeepShown();
  const std::optional<std::size_t> hit = PickGesture(history_.prims, x, y);
  if (!toggle) {
    Set(hit ? std::vector<std::size_t>{*hit} : std::vector<std::size_t>{});
    return;
  }
  if (!hit) return;
  std::vector<std::size_t> next = chosen_;
  // The sorted order is kept: toggling 6 into {2, 9} gives {2, 6, 9}, and toggling 9 again gives
  // {2, 6}.
  const auto at = std::lower_bound(next.begin(), next.end(), *hit);
  if (at != next.end() && *at == *hit) {
    next.erase(at);
  } else {
    next.insert(at, *hit);
  }
  Set(std::move(next));
}

void Selection::Box(PixelRect box, bool add) {
  KeepShown();
  std::vector<std::size_t> found = GesturesInBox(history_.prims, box);
  if (add) {
    std::vector<std::size_t> both;
    both.reserve(found.size() + chosen_.size());
    // A gesture both chosen and found appears once.
    std::set_union(chosen_.begin(), chosen_.end(), found.begin(), found.end(),
                   std::back_inserter(both));
    found = std::move(both);
  }
  Set(std::move(found));
}

void Selection::All() { Set(ShownGestures(history_.prims)); }

void Selection::None() { Set({}); }

void Selection::KeepShown() {
  if (chosen_.empty()) return;
  // Positions from before a clear no longer name the same gestures, so all are dropped.
  if (clears_ != history_.Clears()) {
    Set({});
    return;
  }
  const std::vector<std::size_t> shown = ShownGestures(history_.prims);
  std::vector<std::size_t> kept;
  std::set_intersection(chosen_.begin(), chosen_.end(), shown.begin(), shown.end(),
                        std::back_inserter(kept));
  Set(std::move(kept));
}

}  // namespace shinestroke
