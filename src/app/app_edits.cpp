// Selecting gestures and editing them: the App's handlers for "選択(&S)", "選択に適用(&A)", Delete,
// Ctrl+A and Esc, and the selection's outlines kept level with the history.
#include <algorithm>
#include <cstdint>

#include "app/app.h"
#include "history/edits.h"

namespace shinestroke {

void App::MoveClick(bool checked) {
  gestures.moveMode = checked;
  if (checked) gestures.selectMode = false;
}

void App::SelectClick(bool checked) {
  gestures.selectMode = checked;
  if (checked) gestures.moveMode = false;
}

void App::SelectAllKeyPress() { gestures.selection.All(); }

void App::SelectNoneKeyPress() { gestures.selection.None(); }

void App::DeleteKeyPress() {
  Selection& selection = gestures.selection;
  selection.KeepShown();
  if (gestures.gestureMode != Gestures::kIdle || !RecordErase(history, selection.Gestures())) {
    dialogs_.Beep();
    return;
  }
  selection.None();
  ReplayEdited();
}

void App::ApplyPenClick() {
  Selection& selection = gestures.selection;
  selection.KeepShown();
  if (gestures.gestureMode != Gestures::kIdle ||
      !RecordRepen(history, selection.Gestures(), pen.Current())) {
    dialogs_.Beep();
    return;
  }
  ReplayEdited();
}

void App::ReplayEdited() {
  // The replay hands each entry's pen to the controls; the pen the user holds stays.
  const PenState held = pen.Current();
  try {
    ReplayHistory();
  } catch (...) {
    if (!(pen.Current() == held)) {
      pen.Apply(held);
      pens.ShowPen();
    }
    throw;
  }
  if (!(pen.Current() == held)) {
    pen.Apply(held);
    pens.ShowPen();
  }
}

void App::SyncSelection() noexcept {
  try {
    Selection& selection = gestures.selection;
    const SelectionShown now{selection.Revision(), history.Clears(), history.prims.size(),
                             gestures.SelectionOffset()};
    if (now == selectionShown_) return;
    if (now.revision != selectionShown_.revision || now.clears != selectionShown_.clears ||
        now.entries != selectionShown_.entries) {
      if (gestures.gestureMode == Gestures::kIdle) selection.KeepShown();
      selectionOutlines_ = GestureOutlines(history.prims, selection.Gestures());
    }
    selectionShown_ = {selection.Revision(), history.Clears(), history.prims.size(), now.offset};
    std::vector<OnionShape> shown = selectionOutlines_;
    if (now.offset) {
      const auto add = [](int v, int d) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + d, INT32_MIN,
                                                      INT32_MAX));
      };
      for (OnionShape& s : shown) {
        s.a = Point{add(s.a.x, now.offset->x), add(s.a.y, now.offset->y)};
        s.b = Point{add(s.b.x, now.offset->x), add(s.b.y, now.offset->y)};
      }
    }
    view.SetSelection(std::move(shown));
    view.ShowOnion();
  } catch (...) {
    // Outlines that cannot be had are not shown; the drawing goes on.
  }
}

}  // namespace shinestroke
