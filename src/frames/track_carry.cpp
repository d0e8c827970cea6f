// "前コマ引継(&K)" on the frame after a frame with pins: the pins followed into this frame and
// the strokes of their key moved with them, exactly as `shinestroke track` from that key gives
// this frame. The prediction `track` makes from a pin's last two positions is made here from the
// positions the two frames before record, which a run from the same key wrote (or a carry did).
#include <optional>
#include <string>

#include "base/paths.h"
#include "frames/frame_names.h"
#include "frames/frame_workflow.h"
#include "frames/key_pair.h"
#include "frames/track_frames.h"
#include "strokefile/history_strokes.h"

namespace shinestroke {

void FrameWorkflow::CarryAlongPins(const std::string& previous, const StoredStrokes& stored) {
  const std::string& out = outputFilen.text;
  const std::int64_t frame = SequenceFrameNumber(out);
  // The key: the frame the previous one was tracked from, beside it in its sequence; else the
  // previous frame itself, whose pins are its own.
  std::string keyOutput = previous;
  if (stored.trackedFrom) {
    const std::int64_t k = stored.trackedFrom->keyFrame;
    keyOutput = k >= 0 && k <= LargestFrameNumber(out) ? FrameNameAt(out, k) : std::string();
    if (keyOutput.empty() || RealNameOf(keyOutput) != stored.trackedFrom->key) {
      dialogs_.ShowMessage(
          Message(QT_TRANSLATE_NOOP(
                      "Messages", "\"%1\" の追跡元のキー \"%2\" (コマ %3) がこの連番にありません"),
                  previous, stored.trackedFrom->key, k));
      return;
    }
  }
  std::optional<TrackKey> key;
  try {
    key.emplace(keyOutput, pictures_, TrackOptions{});
  } catch (const MessageError& e) {
    dialogs_.ShowMessage(e.message());
    return;
  }
  const StrokeFileInfo& info = key->Strokes().info;
  if (info.width != layers_.source.Width() || info.height != layers_.source.Height()) {
    dialogs_.ShowMessage(Message(
        QT_TRANSLATE_NOOP("Messages",
                          "キー \"%1\" の大きさ %2 x %3 がこのコマの %4 x %5 と違います"),
        keyOutput, info.width, info.height, layers_.source.Width(), layers_.source.Height()));
    return;
  }

  // Each pin's last two positions before this frame, as a run from the key went: the key's own,
  // then what the frames after it record.
  PinTrails trails = StartingTrails(*key);
  if (key->Number() != frame - 1) {
    const auto positions = [&](const std::optional<StoredStrokes>& there,
                               std::int32_t number) -> std::optional<PinPoint> {
      if (!there) return std::nullopt;
      for (const StoredPin& p : there->pins) {
        if (p.number == number) return PinPoint{FromHundredths(p.x), FromHundredths(p.y)};
      }
      return std::nullopt;
    };
    std::optional<StoredStrokes> before;
    if (key->Number() != frame - 2 && frame >= 2) {
      try {
        before = ReadStrokesBeside(pictures_, FrameNameAt(out, frame - 2));
      } catch (const KeyError&) {
      }
      if (before && before->trackedFrom != key->Origin()) before.reset();
    }
    for (std::size_t i = 0; i < trails.size(); ++i) {
      const std::int32_t number = key->Pins()[i].pin.number;
      const std::optional<PinPoint> last = positions(stored, number);
      if (!last) continue;  // from the key position
      if (key->Number() != frame - 2) {
        const std::optional<PinPoint> second = positions(before, number);
        trails[i].clear();
        if (second) trails[i].push_back(*second);
      }
      trails[i].push_back(*last);
    }
  }
  PinSearch search;
  const FoundPins found = FindPins(*key, layers_.source, frame, trails, search);
  if (found.lost) {
    dialogs_.Beep();
    dialogs_.ShowMessage(*found.lost);
    return;
  }
  const bool alone = history_.prims.empty();
  PrimList made;
  PenStateList madePens;
  RestoreHistory(TrackedStrokes(*key, found), made, madePens);
  // One step for the undo keys, each of the key's gestures a gesture of its own.
  history_.RecordStep(made);
  pins_.Set(PinsOf(found.pins, PinFrameNumber(out)));
  if (alone) strokes.SetTracked(key->Origin());
  if (strokes.replayHistory) strokes.replayHistory();
  view_.ComposeView();
}

}  // namespace shinestroke
