// In-betweening in the window: "中割(&I)" on a frame between two keys, and making the frames
// generated from a key again once it is saved.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "frames/frame_names.h"
#include "frames/frame_workflow.h"
#include "frames/inbetween_frames.h"
#include "strokefile/history_strokes.h"

namespace shinestroke {

std::optional<FrameWorkflow::KeyNames> FrameWorkflow::FindKeys() const {
  const std::string& out = outputFilen.text;
  const std::string& in = inputFilen.text;
  const std::int64_t n = SequenceFrameNumber(out);
  const std::int64_t m = SequenceFrameNumber(in);
  if (n < 0 || m < 0) return std::nullopt;
  const auto search = [&](int direction) -> std::string {
    for (std::int64_t j = 1; j <= kKeySearch; ++j) {
      const std::int64_t o = n + direction * j, i = m + direction * j;
      if (o < 0 || i < 0 || o > LargestFrameNumber(out) || i > LargestFrameNumber(in)) break;
      if (!pictures_.Exists(FrameNameAt(in, i))) break;
      const std::string name = FrameNameAt(out, o);
      try {
        const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, name);
        if (there && IsKey(*there)) return name;
      } catch (const KeyError&) {
        // A stroke file that cannot be read is no key to go by.
      }
    }
    return {};
  };
  KeyNames keys{search(-1), search(+1)};
  if (keys.first.empty() || keys.second.empty()) return std::nullopt;
  return keys;
}

void FrameWorkflow::InbetweenClick() {
  const std::optional<KeyNames> names = FindKeys();
  if (!names) {
    dialogs_.Beep();
    return;
  }
  std::optional<KeyFrames> keys;
  try {
    // Pairing many strokes takes a while: the window shows how far it has come, and Cancel
    // leaves the frame as it was.
    const std::unique_ptr<ProgressWindow> progress =
        dialogs_.BeginProgress(QT_TRANSLATE_NOOP("Messages", "キーの描画を組み合わせています"));
    keys.emplace(names->first, names->second, pictures_,
                 [&](double done) { return !progress || progress->Update(done); });
  } catch (const PairingCancelled&) {
    return;
  } catch (const KeyError& e) {
    dialogs_.ShowMessage(e.message());
    return;
  } catch (const KeyPairError& e) {
    dialogs_.ShowMessage(e.message());
    return;
  }
  const StrokeFileInfo& key = keys->First().info;
  if (key.width != layers_.source.Width() || key.height != layers_.source.Height()) {
    dialogs_.ShowMessage(Message(
        QT_TRANSLATE_NOOP("Messages",
                          "キー \"%1\" の大きさ %2 x %3 がこのコマの %4 x %5 と違います"),
        names->first, key.width, key.height, layers_.source.Width(), layers_.source.Height()));
    return;
  }
  const InbetweenLook look = keys->RecordedLook().value_or(InbetweenLook{});
  const std::int64_t frame = SequenceFrameNumber(outputFilen.text);
  const StoredStrokes stored = keys->Pair().FrameStrokes(frame, look);

  const bool alone = history_.prims.empty();
  PrimList made;
  PenStateList madePens;
  RestoreHistory(stored, made, madePens);
  // One step for the undo keys, each stroke a gesture of its own.
  history_.RecordStep(made);
  if (alone) {
    InbetweenOrigin origin;
    origin.firstFrame = keys->Pair().FirstFrame();
    origin.frame = frame;
    origin.secondFrame = keys->Pair().SecondFrame();
    origin.firstKey = RealNameOf(names->first);
    origin.secondKey = RealNameOf(names->second);
    SetLook(origin, look);
    strokes.SetInbetween(origin, std::make_shared<const KeyPair>(keys->Pair()));
  }
  if (strokes.replayHistory) strokes.replayHistory();
  view_.ComposeView();
}

void FrameWorkflow::OfferRegeneration(const std::string& output) {
  const std::int64_t n = SequenceFrameNumber(output);
  if (n < 0) return;
  const std::string name = RealNameOf(output);
  // The pairs of keys this one makes with the keys its generated neighbours name.
  std::vector<KeyFrames> pairs;
  for (const int direction : {-1, +1}) {
    const std::int64_t next = n + direction;
    if (next < 0 || next > LargestFrameNumber(output)) continue;
    try {
      const std::optional<StoredStrokes> there =
          ReadStrokesBeside(pictures_, FrameNameAt(output, next));
      if (!there || !there->inbetween) continue;
      const InbetweenOrigin& o = *there->inbetween;
      if ((direction < 0 ? o.secondKey : o.firstKey) != name) continue;
      pairs.emplace_back(BesidePath(output, o.firstKey), BesidePath(output, o.secondKey),
                         pictures_);
    } catch (const std::exception&) {
      // Keys that cannot go together any more: there is nothing to make again.
    }
  }
  // Asked only when a frame made from these keys no longer shows what they give.
  bool stale = false;
  for (const KeyFrames& keys : pairs) {
    const InbetweenLook look = keys.RecordedLook().value_or(InbetweenLook{});
    for (const BetweenFrame& f : keys.Frames()) {
      if (f.key || stale) continue;
      try {
        const std::optional<StoredStrokes> there = ReadStrokesBeside(pictures_, f.output);
        stale = !there || !SameStrokes(*there, keys.Pair().FrameStrokes(f.number, look));
      } catch (const std::exception&) {
        stale = true;
      }
    }
  }
  if (!stale) return;
  if (!dialogs_.Confirm(
          QT_TRANSLATE_NOOP("Messages",
                            "前後のコマはこのキーから中割で作られています。作り直しますか？"),
          ConfirmButtons::YesNo)) {
    return;
  }
  InbetweenLayers layers;
  for (KeyFrames& keys : pairs) {
    const InbetweenLook look = keys.RecordedLook().value_or(InbetweenLook{});
    for (const BetweenFrame& f : keys.Frames()) {
      if (f.key) continue;
      try {
        if (const std::optional<Message> note = keys.Write(f, look, layers)) {
          dialogs_.ShowMessage(*note);
        }
      } catch (const std::exception& e) {
        dialogs_.ShowMessage(MessageOf(e));
      }
    }
  }
}

}  // namespace shinestroke
