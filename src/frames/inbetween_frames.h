// Writing the frames between two keys: `shinestroke inbetween`, and the window when a key its
// neighbours were generated from is saved again. Each frame's input is stepped from the first
// key's input name, and its output and stroke file from the first key's output name, as the frame
// step buttons step them; a frame between that is itself a key is left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "frames/key_pair.h"
#include "frames/picture_store.h"

namespace shinestroke {

// Two keys that cannot make in-betweens together (of different sizes, of different sequences,
// with no frame between them, not keys): nothing is written.
class KeyPairError : public MessageError {
 public:
  using MessageError::MessageError;
};

// A frame between the keys.
struct BetweenFrame {
  std::int64_t number = 0;
  std::string input;
  std::string output;
  // The holdout matte: the first key's stepped to this frame (empty when the key has none; its
  // name without a frame number stays as it is).
  std::string matte;
  // The first key's matte is numbered, but its numbers run out before this frame: it fails.
  bool matteMissing = false;
  // Drawn by hand: left alone.
  bool key = false;
};

// The layers a run draws its frames in, kept from frame to frame.
struct InbetweenLayers {
  Layer source;
  Layer effects;
  Layer output;
  MatteLayer matte;
  InbetweenScratch scratch;
};

class KeyFrames {
 public:
  // Reads the keys whose output pictures are `first` and `second` and pairs their strokes,
  // polling `progress` meanwhile. Throws KeyError (naming the file and line) for a key whose
  // stroke file is missing or unreadable, KeyPairError for keys that cannot go together (a key
  // of more strokes than pairing takes among them), PairingCancelled when `progress` stops it.
  KeyFrames(const std::string& first, const std::string& second, PictureStore& pictures,
            const PairingProgress& progress = {});

  const std::vector<BetweenFrame>& Frames() const { return frames_; }
  const StoredStrokes& First() const { return first_; }
  const KeyPair& Pair() const { return pair_; }
  // The look recorded by a frame between that was generated from these two keys; nothing when
  // none was.
  std::optional<InbetweenLook> RecordedLook() const;

  // Writes a frame between (not a key): its input read (from the original a write over it kept,
  // when its stroke file names one), the in-between drawn onto it with `look`, smoothed and added
  // as the first key was saved, and its stroke file beside it. A write over the input keeps the
  // input first and records it, so that writing the frame again gives the same bytes; an existing
  // output the program did not make is kept too, and the returned note says where. A frame whose
  // files are in place but whose folder could not be synced after them is written, and the note
  // says "FILE: folder not synced: ERROR". Throws a
  // MessageError naming the frame when its input (or kept original) is missing or unusable, its
  // stroke file cannot be read, or writing fails; then nothing is written.
  std::optional<Message> Write(const BetweenFrame& frame, const InbetweenLook& look,
                               InbetweenLayers& layers);

 private:
  PictureStore& pictures_;
  std::string firstOutput_;
  std::string secondOutput_;
  StoredStrokes first_;
  StoredStrokes second_;
  std::vector<BetweenFrame> frames_;
  KeyPair pair_;
};

}  // namespace shinestroke
