/*
 * Reads the two keys an in-between's stroke file names, from paths beside its output. They are
 * paired with the frame numbers and picture size the in-between recorded. CheckedKeys fails the
 * frame unless both are still keys and they regenerate exactly the stored strokes.
 * RecolouredInbetween instead re-colours the keys in memory, regenerates the frame and replaces
 * the stored strokes while keeping the header. Both read stored.inbetween, so they are given only
 * an in-between's strokes, and both report problems through FailFrame, naming the output.
 */
#include "render/inbetween_keys.h"

#include "base/paths.h"

namespace shinestroke {
namespace {

// The two keys an in-between was made from, read from beside it. Fails the frame for a key
// whose stroke file is missing or cannot be read.
struct Keys {
  std::string names[2];
  StoredStrokes strokes[2];
};
Keys ReadKeys(const RenderTarget& target, const InbetweenOrigin& origin, PictureStore& pictures) {
  Keys keys{
      {BesidePath(target.output, origin.firstKey), BesidePath(target.output, origin.secondKey)},
      {}};
  for (int i = 0; i < 2; ++i) {
    std::optional<StoredStrokes> read;
    try {
      // A KeyError while reading a key becomes a failure of this frame, carrying the error's
      // message.
      read = ReadStrokesBeside(pictures, keys.names[i]);
    } catch (const KeyError& e) {
      FailFrame(target.output, e.message());
    }
    // No stroke file for the key is a separate failure that names the key.
    if (!read) {
      FailFrame(
          target.output,
          Message(QT_TRANSLATE_NOOP("Messages", "キー \"%1\" のストロークファイルがありません"),
                  keys.names[i]));
    }
    keys.strokes[i] = std::move(*read);
  }
  return keys;
}

KeyPair PairOf(const Keys& keys, const StoredStrokes& stored) {
  const InbetweenOrigin& origin = *stored.inbetween;
  // The pair uses the frame numbers the in-between recorded and its own width and height, not
  // anything taken from the keys.
  return KeyPair(keys.strokes[0], origin.firstFrame, keys.strokes[1], origin.secondFrame,
                 stored.info.width, stored.info.height);
}

}  // namespace

KeyPair CheckedKeys(const RenderTarget& target, const StoredStrokes& stored,
                    PictureStore& pictures) {
  const InbetweenOrigin& origin = *stored.inbetween;
  const Keys keys = ReadKeys(target, origin, pictures);
  KeyPair pair = PairOf(keys, stored);
  // A key that is no longer a key fails before the frame is regenerated. Regeneration uses the
  // look recorded in the origin, and the result must match the stored strokes exactly.
  if (!IsKey(keys.strokes[0]) || !IsKey(keys.strokes[1]) ||
      !SameStrokes(pair.FrameStrokes(origin.frame, LookOf(origin)), stored)) {
    FailFrame(
        target.output,
        Message(QT_TRANSLATE_NOOP("Messages",
                                  "キー \"%1\" と \"%2\" が、この中割を作った後で変わっています。"
                                  "shinestroke inbetween で作り直してください"),
                keys.names[0], keys.names[1]));
  }
  return pair;
}

KeyPair RecolouredInbetween(const RenderTarget& target, StoredStrokes& stored,
                            PictureStore& pictures, const Recolouring& recolouring, bool& changed) {
  const InbetweenOrigin& origin = *stored.inbetween;
  Keys keys = ReadKeys(target, origin, pictures);
  for (int i = 0; i < 2; ++i) {
    // Each key must still be a key before it is re-coloured. Apply's own changed flag is not used,
    // because the change is judged on the remade frame.
    if (!IsKey(keys.strokes[i])) {
      FailFrame(target.output,
                Message(QT_TRANSLATE_NOOP("Messages",
                                          "\"%1\" は中割で作られたコマで、キーではありません"),
                        keys.names[i]));
    }
    recolouring.Apply(keys.strokes[i]);
  }
  KeyPair pair = PairOf(keys, stored);
  StoredStrokes made = pair.FrameStrokes(origin.frame, LookOf(origin));
  // `changed` compares the remade frame with the old strokes before the header is moved across.
  changed = !SameStrokes(made, stored);
  // Only the strokes and pens come from the remade frame; info, origin and renderedWith are
  // carried over from the stored file.
  made.info = std::move(stored.info);
  made.inbetween = std::move(stored.inbetween);
  made.renderedWith = stored.renderedWith;
  stored = std::move(made);
  return pair;
}

}  // namespace shinestroke
