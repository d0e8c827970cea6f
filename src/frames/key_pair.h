// Two key frames read from their stroke files and paired once, and any frame between them: the
// strokes an in-between's file holds and the picture it shows. The window, `shinestroke
// inbetween` and `shinestroke render` all make an in-between through here, so they give the same
// bytes.
#pragma once

#include <cstdint>
#include <string>

#include "base/message.h"
#include "frames/picture_store.h"
#include "inbetween/inbetween.h"
#include "inbetween/inbetween_frame.h"
#include "strokefile/stroke_file.h"
#include "strokes/stroke.h"

namespace shinestroke {

// A key that cannot be used: the message names the file and, for an unreadable one, the line.
class KeyError : public MessageError {
 public:
  using MessageError::MessageError;
};

// The look an in-between's record gives its pair of keys, and the record of a look.
InbetweenLook LookOf(const InbetweenOrigin& origin);
void SetLook(InbetweenOrigin& origin, const InbetweenLook& look);

// The stroke file beside output picture `output`; nullopt when there is none. Throws KeyError
// naming the file and the line when it cannot be read.
std::optional<StoredStrokes> ReadStrokesBeside(PictureStore& pictures, const std::string& output);

// A frame drawn by hand (its stroke file records no origin) is a key; one generated between keys
// is not, until a hand draws on it.
inline bool IsKey(const StoredStrokes& strokes) { return !strokes.inbetween.has_value(); }

class KeyPair {
 public:
  // Keys on frames `firstFrame` < `secondFrame`, their strokes as their files hold them;
  // positions are measured against the diagonal of a width x height picture. `progress` is
  // polled while their strokes are paired (PairStrokes: TooManyStrokes, PairingCancelled).
  KeyPair(const StoredStrokes& first, std::int64_t firstFrame, const StoredStrokes& second,
          std::int64_t secondFrame, int width, int height, const PairingProgress& progress = {});

  std::int64_t FirstFrame() const { return firstFrame_; }
  std::int64_t SecondFrame() const { return secondFrame_; }

  // The entries of frame `frame` (its flicker applied), one undo step of one gesture per stroke,
  // in stored form; the file's header (info) is left for the caller.
  StoredStrokes FrameStrokes(std::int64_t frame, const InbetweenLook& look) const;
  // Draws frame `frame` into `effect` as DrawInbetweenFrame does: with motion blur the mean of
  // its samples, else the replay of FrameStrokes.
  void Draw(std::int64_t frame, const InbetweenLook& look, Layer& effect, DrawContext& ctx,
            InbetweenScratch& scratch) const;

 private:
  std::int64_t firstFrame_;
  std::int64_t secondFrame_;
  Inbetween inbetween_;
};

// The same strokes: entries (their gesture flags aside) and the pens they use.
bool SameStrokes(const StoredStrokes& a, const StoredStrokes& b);

}  // namespace shinestroke
