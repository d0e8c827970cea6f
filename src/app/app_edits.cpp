// Selecting gestures and editing them: the App's handlers for "選択(&S)", "選択に適用(&A)", Delete,
// Ctrl+A and Esc, and the selection's outlines kept level with the history.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/app.h"
#include "base/durable_file.h"
#include "frames/frame_names.h"
#include "history/edits.h"
#include "render/render.h"

namespace shinestroke {

// Pressing one mode button raises the other two. Releasing it leaves them as they are, so at most
// one of move, select and pin is ever down.
void App::MoveClick(bool checked) {
  gestures.moveMode = checked;
  if (checked) gestures.selectMode = gestures.pinMode = false;
}

void App::SelectClick(bool checked) {
  gestures.selectMode = checked;
  if (checked) gestures.moveMode = gestures.pinMode = false;
}

void App::PinClick(bool checked) {
  gestures.pinMode = checked;
  if (checked) gestures.moveMode = gestures.selectMode = false;
}

void App::SelectAllKeyPress() {
  if (!playback.Playing()) gestures.selection.All();
}

void App::SelectNoneKeyPress() {
  // While playing, Esc stops and the selection stays.
  if (playback.Playing()) {
    playback.Stop();
    return;
  }
  gestures.selection.None();
}

// Nothing is done while playing. In pin mode a pin is looked for only when no gesture is under
// way, and a pin number of 0 means none was found; a Remove that refuses also beeps.
void App::DeleteKeyPress() {
  if (playback.Playing()) return;
  if (gestures.pinMode) {
    // The pin under the pointer, never the selection.
    const int pin = gestures.gestureMode == Gestures::kIdle ? gestures.PinUnderPointer() : 0;
    if (pin == 0 || !gestures.pins.Remove(pin)) dialogs_.Beep();
    return;
  }
  Selection& selection = gestures.selection;
  // The selection is cut to the gestures now shown before it is recorded. The erase fails, and
  // beeps, when a gesture is under way or RecordErase refuses. The selection is emptied only after
  // an erase was recorded.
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

void App::ApplyPenToShotClick() {
  if (playback.Playing()) return;
  Selection& selection = gestures.selection;
  selection.KeepShown();
  if (gestures.gestureMode != Gestures::kIdle || selection.Empty()) {
    dialogs_.Beep();
    return;
  }
  // The pen the selected gestures are drawn with, where the edits leave them.
  std::optional<PenState> from;
  std::vector<std::size_t> origin;
  // ResolveEdits gives the entries as the edits leave them, and origin[i] is each entry's index in
  // history.prims, which is what the selection holds. binary_search needs Gestures() in ascending
  // order.
  const PrimList drawn = ResolveEdits(history.prims, &origin);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto& e = drawn[i];
    if (!e || !e->StartsGesture() || e->Pen == nullptr ||
        !std::binary_search(selection.Gestures().begin(), selection.Gestures().end(), origin[i])) {
      continue;
    }
    // Every selected gesture must share one pen. With pens A, A and B selected, the loop stops at
    // B with a message, and nothing is changed.
    if (from && !(*from == *e->Pen)) {
      dialogs_.ShowMessage(
          Message(QT_TRANSLATE_NOOP("Messages", "選択した描画の芯が一つではありません")));
      return;
    }
    from = *e->Pen;
  }
  if (!from) {
    dialogs_.Beep();
    return;
  }
  const PenSwap swap{*from, pen.Current()};
  // The frames after this one with stroke files, up to the first without.
  std::vector<std::string> shot;
  // From the output name, each next frame is taken while a stroke file lies beside it. If 0011 and
  // 0012 have one and 0013 does not, shot holds 0011 and 0012. A name that does not advance ends
  // the loop.
  for (std::string name = frames.outputFilen.text; HasFrameNumber(name);) {
    const std::string next = NextFrameName(name);
    if (next == name || !pictures_.ReadBeside(next + std::string(kStrokeFileSuffix))) break;
    shot.push_back(next);
    name = next;
  }
  // The question is asked only when there are later frames. Cancel leaves even the current frame
  // untouched.
  if (!shot.empty() &&
      !dialogs_.Confirm(
          Message(QT_TRANSLATE_NOOP(
                      "Messages",
                      "%1 から %2 までの %3 コマで、選択した描画の芯で描かれたものを今の芯で"
                      "描き直し、ストロークファイルと画像を書き換えます。この変更は元に戻せ"
                      "ません。よろしいですか？"),
                  shot.front(), shot.back(), shot.size()),
          ConfirmButtons::OkCancel)) {
    return;
  }
  // The current frame takes the pen as one undo step. Only the later frames are rewritten outside
  // the history.
  ApplyPenClick();
  if (shot.empty()) {
    dialogs_.ShowMessage(
        Message(QT_TRANSLATE_NOOP("Messages", "後のコマにストロークファイルがありません")));
    return;
  }
  // The render layers are reused from frame to frame.
  RenderLayers scratch;
  std::size_t changed = 0, failed = 0;
  Message firstFailure;
  std::optional<Message> unsynced;  // a frame written whose folder could not be synced after it
  for (const std::string& frame : shot) {
    bool any = false;
    // A frame that fails is counted, and only the first failure's message is kept; the remaining
    // frames still render. An unsynced folder is reported once and does not count as a failure.
    // `any` decides whether the frame counts as changed.
    try {
      RenderFrame(RenderTargetFor(frame), std::nullopt, false, pictures_, scratch, GlowPass::kNone,
                  swap, &any);
    } catch (const FolderNotSynced& e) {
      if (!unsynced) unsynced = e.message();
    } catch (const std::exception& e) {
      if (failed++ == 0) firstFailure = MessageOf(e);
    }
    if (any) ++changed;
  }
  if (unsynced) dialogs_.ShowMessage(*unsynced);
  if (failed == 0) {
    dialogs_.ShowMessage(Message(QT_TRANSLATE_NOOP("Messages", "%1 コマを変更しました"), changed));
  } else {
    dialogs_.ShowMessage(Message(
        QT_TRANSLATE_NOOP("Messages", "%1 コマを変更しました。%2 コマは変更できませんでした:\n%3"),
        changed, failed, firstFailure));
  }
}

void App::KeepingPen(const std::function<void()>& replay) {
  // The replay hands each entry's pen to the controls; the pen the user holds stays.
  const PenState held = pen.Current();
  // The held pen is applied and shown again only when the replay left a different one. This
  // happens on both the normal path and the throwing path, and the exception is then thrown again.
  const auto restore = [&] {
    if (!(pen.Current() == held)) {
      pen.Apply(held);
      pens.ShowPen();
    }
  };
  try {
    replay();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void App::ReplayEdited() {
  KeepingPen([this] { ReplayHistory(); });
}

void App::RevealKeyPress(char key) {
  if (key == kEnterKey) RevealExit();
}

void App::RevealExit() {
  // If the texts are unchanged, leaving the fields records nothing, so tabbing through them adds
  // no undo step.
  if (reveal.start == revealShown_.start && reveal.end == revealShown_.end) return;
  const std::optional<std::int32_t> start = ParseRevealPercent(reveal.start);
  const std::optional<std::int32_t> end = ParseRevealPercent(reveal.end);
  const auto refuse = [&](const Message& why) {
    reveal = revealShown_;
    dialogs_.ShowMessage(why);
  };
  // The message names the start text when it fails to parse, and otherwise the end text.
  if (!start || !end) {
    refuse(Message(QT_TRANSLATE_NOOP(
                       "Messages", "表示は 0 から 100 までの % で、小数点以下 2 桁までです: '%1'"),
                   !start ? reveal.start : reveal.end));
    return;
  }
  // The parsed values are compared, so a start of 60 with an end of 40 is refused and both texts
  // are put back.
  if (*start > *end) {
    refuse(Message(QT_TRANSLATE_NOOP("Messages", "表示の始め %1 が終わり %2 より後です"),
                   reveal.start, reveal.end));
    return;
  }
  Selection& selection = gestures.selection;
  selection.KeepShown();
  if (gestures.gestureMode != Gestures::kIdle || selection.Empty()) {
    reveal = revealShown_;
    dialogs_.Beep();
    return;
  }
  // A circle takes the end alone; every gesture whose reveal this changes gets an edit.
  std::vector<std::pair<std::size_t, Reveal>> changes;
  for (const std::size_t g : selection.Gestures()) {
    // A circle's wanted start is 0 whatever the start text says. With 20 and 80 typed, a circle
    // already at {0, 80} gets no edit.
    const bool circle = history.prims[g] && history.prims[g]->Kind == pkCircle;
    const Reveal wanted{circle ? 0 : *start, *end};
    if (RevealOf(history.prims, g) != wanted) changes.emplace_back(g, wanted);
  }
  // The texts are shown again from the parsed values and remembered, even when no gesture changed.
  reveal.Show(Reveal{*start, *end});
  revealShown_ = reveal;
  if (changes.empty()) return;
  RecordReveals(history, changes);
  ReplayEdited();
}

void App::SyncSelection() noexcept {
  try {
    Selection& selection = gestures.selection;
    const SelectionShown now{selection.Revision(), history.Clears(), history.prims.size(),
                             gestures.SelectionOffset()};
    // Outlines are rebuilt only when the selection, the history's clears or the entry count
    // change. A dragged offset alone just shifts the outlines already made.
    if (now == selectionShown_) return;
    if (now.revision != selectionShown_.revision || now.clears != selectionShown_.clears ||
        now.entries != selectionShown_.entries) {
      // While a gesture is under way the selection is left as it is; it is trimmed at a later
      // sync.
      if (gestures.gestureMode == Gestures::kIdle) selection.KeepShown();
      selectionOutlines_ = GestureOutlines(history.prims, selection.Gestures());
      // The reveal texts show the first selected gesture's.
      reveal.Show(selection.Empty() ? Reveal{}
                                    : RevealOf(history.prims, selection.Gestures().front()));
      revealShown_ = reveal;
    }
    selectionShown_ = {selection.Revision(), history.Clears(), history.prims.size(), now.offset};
    std::vector<OnionShape> shown = selectionOutlines_;
    if (now.offset) {
      // The sum is clamped to the int range: v = INT32_MAX − 1 with d = 5 gives INT32_MAX rather
      // than overflowing.
      const auto add = [](int v, int d) {
        return static_cast<int>(
            std::clamp<long long>(static_cast<long long>(v) + d, INT32_MIN, INT32_MAX));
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
