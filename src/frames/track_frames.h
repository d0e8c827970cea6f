// Following a key frame's pins through its numbered sequence and moving its strokes with them:
// the pieces `shinestroke track` runs frame after frame, and the window's "前コマ引継(&K)" runs
// for the one frame after a frame with pins, so that both give the same strokes and pins.
//
// Each pin is searched for with the patch cut around it on its own key frame (never the frame
// before, so that it does not drift), near where its last two positions point (the key position
// for the first frame after the key). Positions are kept in hundredths of a pixel, as stroke
// files hold them, so that a frame tracked from the positions a file records finds what a run
// through all the frames finds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "raster/matte_layer.h"
#include "frames/frame_files.h"
#include "frames/picture_store.h"
#include "strokefile/stroke_file.h"
#include "track/pin_patch.h"
#include "track/pin_search.h"
#include "track/similarity.h"

namespace shinestroke {

// How pins are followed: the patch's side (odd, 7 .. 255), how far from the prediction they are
// looked for (1 .. 512) and the score under which a pin is lost (0 .. 1).
struct TrackOptions {
  int patch = kDefaultPatch;
  int search = kDefaultSearch;
  double minScore = kDefaultMinScore;
};

// A key that cannot be tracked from (no stroke file, no pins, a pin off the picture or on a
// patch too flat to follow, a key frame whose pixels are missing): nothing is written.
class TrackKeyError : public MessageError {
 public:
  using MessageError::MessageError;
};

// One of the key's pins as it is followed: the pin as the key holds it (its position on the key,
// its own key frame and point there) and the patch cut there.
struct KeyPin {
  StoredPin pin;
  PinPatch patch;
};

class TrackKey {
 public:
  // Reads the key whose output picture is `output` (a numbered name) and cuts its pins' patches:
  // the pins its stroke file holds, or the `given` ones (picture pixels) placed on it afresh.
  // Throws TrackKeyError.
  TrackKey(const std::string& output, PictureStore& pictures, const TrackOptions& options,
           const std::vector<PinPoint>* given = nullptr);

  const std::string& Output() const { return output_; }
  std::int64_t Number() const { return number_; }
  // The key's strokes, its input named as a name read from beside it is.
  const StoredStrokes& Strokes() const { return strokes_; }
  const std::vector<KeyPin>& Pins() const { return pins_; }
  const TrackOptions& Options() const { return options_; }
  // What a frame tracked from this key records of it.
  TrackedOrigin Origin() const;
  // Whether the frame's names can hold number `frame`; its output and input names, stepped from
  // the key's as the frame step buttons step them.
  bool Holds(std::int64_t frame) const;
  std::string OutputAt(std::int64_t frame) const;
  std::string InputAt(std::int64_t frame) const;
  // The pixels frame `frame` is drawn onto and tracked on: the original a write over its input
  // kept, when its stroke file records one, else the input.
  FramePixels PixelsOf(std::int64_t frame, const std::optional<StoredStrokes>& there) const;

 private:
  PictureStore& pictures_;
  TrackOptions options_;
  std::string output_;
  std::int64_t number_ = 0;
  std::int64_t inputNumber_ = 0;
  StoredStrokes strokes_;
  std::vector<KeyPin> pins_;
};

// Where the pins were found in one frame and what that makes of the key's strokes.
struct FoundPins {
  // Every pin, in the key's order, with its position (hundredths) and score here.
  std::vector<StoredPin> pins;
  // Why the frame counts as lost: a pin under the score (the first), or a scale out of bounds.
  std::optional<Message> lost;
  // The motion from the key's pin positions to these.
  Similarity motion;
};

// Each pin's positions so far, oldest first, the key's own first: the last two predict the next.
using PinTrails = std::vector<std::vector<PinPoint>>;
// The trails a run starts from: each pin at its key position.
PinTrails StartingTrails(const TrackKey& key);
// Adds the found positions to the trails, keeping the last two.
void Extend(PinTrails& trails, const FoundPins& found);

// The key's pins looked for in `frame`, frame number `number`.
FoundPins FindPins(const TrackKey& key, const Layer& frame, std::int64_t number,
                   const PinTrails& trails, PinSearch& search);

// The key's strokes moved by the found motion, as one undo step of the key's gestures, with the
// found pins and the key as the origin: a tracked frame's strokes (its info left empty).
StoredStrokes TrackedStrokes(const TrackKey& key, const FoundPins& found);

// A hundredth of a pixel or a ten-thousandth of a score, rounded half to even; and back.
std::int32_t Hundredths(double v);
inline double FromHundredths(std::int32_t v) { return v / 100.0; }

// What a frame of the sequence is to a run from `key`: its stroke file's content when readable;
// whether the run writes it (no stroke file, or one tracked from this key) or skips it, and why.
struct TrackTarget {
  std::int64_t number = 0;
  std::string output;
  std::string input;
  // The holdout matte: the key's stepped to this frame (empty when the key has none; its name
  // itself when it has no number). The key's matte is numbered but its numbers do not reach
  // this frame: writing it fails.
  std::string matte;
  bool matteMissing = false;
  std::optional<StoredStrokes> there;
  std::optional<Message> skip;
};
TrackTarget TargetOf(const TrackKey& key, std::int64_t frame, PictureStore& pictures);

// Reads the pixels `target` is tracked on (and drawn onto, unless it is skipped) into `layer`:
// the original a write over its input kept when its stroke file records one, else its input.
// Throws MessageError naming the frame when they are missing or unreadable, of another size than
// the key's, or not the pixels its stroke file was drawn on.
FramePixels LoadTarget(const TrackKey& key, const TrackTarget& target, Layer& layer,
                       PictureStore& pictures);

// The layers a run writes frames in, kept from frame to frame.
struct TrackLayers {
  Layer effects;
  Layer output;
  MatteLayer matte;
};

// Writes a tracked frame: `strokes` drawn onto `source` (the pixels `pixels` names, already read
// and checked), smoothed and added as the key was saved, and its stroke file beside it, all
// through the frame's files, behind its matte when the key has one: a write over the input
// keeps it first and records it, an existing
// output the program did not make is kept too, and the returned note says where. A frame whose
// files are in place but whose folder could not be synced is written, and the note says so.
// Throws MessageError naming the frame when writing fails; then nothing is written. `source` is
// used up (the effects are added into it).
std::optional<Message> WriteTrackedFrame(const TrackKey& key, const TrackTarget& target,
                                         FramePixels pixels, Layer& source, StoredStrokes strokes,
                                         TrackLayers& layers, PictureStore& pictures);

}  // namespace shinestroke
