// Stroke files: a frame's whole history beside its output picture (`out012.png.strokes`), enough
// to rebuild the effect layer bit for bit, re-render the output, or re-colour the strokes.
//
// The format is line-oriented UTF-8 text, described in docs/stroke-file.md:
//
//   shinestroke-strokes 1
//   size 1920 1080
//   input-name /frames/shot012.png
//   input-original /frames/shot012.png.~1~      (version 3, a frame lit in place)
//   input-checksum 3f2a9c0d1e4b5a67
//   smoothing 1
//   effects-only 0
//   tracked-from 12 out012.png                   (version 4: tracked from a key, beside it)
//   pin 1 812.25 404.00 0.9731 12 800.50 410.75  (version 4: a pin, up to eight)
//   inbetween 12 15 20                           (version 3: an in-between, its keys' frames)
//   key-first out012.png                         (version 3: its keys, beside it)
//   key-second out020.png
//   easing in-out                                (version 3)
//   motion-blur 0.5 8                            (version 3, optional)
//   flicker 10 12345                             (version 3, optional)
//   pen 1 thickness 30 core ffffff outer 0000ff slopes 50 50 50 core-size 0
//   line 1 100 200 104 203
//   step                                         (version 3: a new undo step and gesture)
//   stroke                                       (version 3: a new gesture in the same step)
//   circle 1 640 360 40 40
//   closed 1 120 80 100 200
//   step
//   shift 1 2 15 -4                              (version 3: the gesture of entry 2 moved)
//   empty
//   end 4
//
// Each pen is written once, just before the first entry that uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "pens/pen_state.h"

namespace shinestroke {

// The latest version: a file is written in the lowest version that holds it, 1 while no entry
// needs more (so that earlier programs read it), 2 for a file with moves or stylus pressures, 3
// for a file with one of the optional header lines (`input-original` for a frame lit in place,
// where the original's pixels are kept; `rendered-with`; an in-between's origin), gestures that
// cannot be told from the entries alone, or edits of gestures, 4 for a file with a matte, reveals,
// pins or the key it was tracked from. Readers take all four.
inline constexpr int kStrokeFileVersion = 4;
// The first word of a stroke file.
inline constexpr std::string_view kStrokeFileMagic = "shinestroke-strokes";
// What a stroke file's name adds to its output picture's.
inline constexpr std::string_view kStrokeFileSuffix = ".strokes";

// Limits of what a stroke file or a journal holds, checked as it is read. Each lets through every
// file the program writes: a picture within the largest layer, a pen no thicker than the largest
// stamp the pen controls can make, a circle whose stamp (four times its radius) can be made, an
// input name as long as the input field holds, and no more entries than a history has positions.
inline constexpr std::int32_t kMaxStoredThickness = 18918;  // the largest square layer
inline constexpr std::int32_t kMaxStoredRadius = kMaxStoredThickness / 4;
inline constexpr std::int32_t kWholeStoredReveal = 10000;  // a reveal, in ten-thousandths
inline constexpr std::int64_t kMaxStoredEntries = INT32_MAX;
inline constexpr std::int64_t kMaxStoredPenNumber = UINT32_MAX;
inline constexpr std::size_t kMaxStoredNameBytes = 131072;

// One history entry as stored: the kind and coordinates of the primitive and which of the
// stored pens drew it. An empty entry is a position that drew nothing.
struct StoredEntry {
  enum Kind : std::uint8_t {
    kLine = 0,
    kCircle = 1,
    kClosed = 2,
    kMove = 3,
    kErase = 4,
    kShift = 5,
    kRepen = 6,
    kReveal = 7,
    kEmpty = 255
  };
  static constexpr std::uint16_t kFullPressure = 65535;
  std::uint8_t kind = kLine;
  // A move: its offset in x0, y0; x1, y1 are 0. An edit of a gesture (erase, shift, re-pen): the
  // number of the gesture's first entry in x0, y0 0, a shift's offset in x1, y1.
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::uint32_t pen = 0;  // index into StoredStrokes::pens; unused by empty entries
  // A line drawn with a stylus: the pressures at its two ends.
  std::uint16_t pressure0 = kFullPressure;
  std::uint16_t pressure1 = kFullPressure;
  // Where a gesture and an undo step begin (PrimData's kGestureStart and kStepStart), when the
  // file says so (StoredStrokes::grouped).
  std::uint8_t flags = 0;
  bool NeedsVersion2() const {
    return kind == kMove || pressure0 != kFullPressure || pressure1 != kFullPressure;
  }
  bool IsEdit() const { return kind >= kErase && kind <= kReveal; }
  friend bool operator==(const StoredEntry&, const StoredEntry&) = default;
};

// What a stroke file says about the picture its strokes were drawn on, and how it was saved.
struct StrokeFileInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string inputName;
  std::uint64_t inputChecksum = 0;
  bool smoothing = false;
  bool effectsOnly = false;
  // Where the input's pixels are when it was saved over (lit in place): the numbered backup the
  // first save kept (`shot001.bmp.~1~`). Empty when the input itself holds them.
  std::string inputOriginal;
  // The holdout matte the glow was saved behind (absolute; relative in files a pipeline writes,
  // read in the stroke file's folder); empty for none.
  std::string matteName;
  friend bool operator==(const StrokeFileInfo&, const StrokeFileInfo&) = default;
};

// The names an in-between's easing is written under ("linear", "in", "out", "in-out"), in the
// order of inbetween/easing.h's Easing.
inline constexpr std::string_view kEasingNames[] = {"linear", "in", "out", "in-out"};
// The largest frame number a name's digits hold (nine of them).
inline constexpr std::int64_t kMaxStoredFrame = 999999999;

// Where the strokes of a frame the program generated between two keys came from: the keys, the
// frame's place between them and how the pair's frames look. The strokes themselves are the
// file's entries, as they were generated.
struct InbetweenOrigin {
  // The frame numbers of the first key, of this frame and of the second key: first < frame <
  // second, so t = (frame - first) / (second - first) exactly.
  std::int64_t firstFrame = 0;
  std::int64_t frame = 0;
  std::int64_t secondFrame = 0;
  // The keys' output names without their folder: both lie beside the in-between, in its
  // sequence.
  std::string firstKey;
  std::string secondKey;
  std::uint8_t easing = 0;  // index into kEasingNames
  // Motion blur: the shutter (0 .. 1 of a frame) and the samples (1 .. 256); off when either
  // leaves nothing to blur (a shutter of 0, one sample). The program records off as 0 and 1, and
  // flicker off as 0 and 0, which leave their lines out.
  double shutter = 0;
  std::int32_t blurSamples = 1;
  // Flicker: the most the pens' brightness varies in per cent (0 .. 100; 0 is off), and the seed.
  double flickerPercent = 0;
  std::uint64_t flickerSeed = 0;
  bool Blurred() const { return shutter > 0 && blurSamples > 1; }
  friend bool operator==(const InbetweenOrigin&, const InbetweenOrigin&) = default;
};

// Pins a frame holds at most, numbered 1 to kMaxPins.
inline constexpr int kMaxPins = 8;

// A pin: a point of the frame that is followed through the frames' inputs. Positions are in
// hundredths of a pixel (picture pixels, pixel (0, 0)'s middle at 0, 0; on the picture), the
// score in ten-thousandths (0 to 1), so that what a file says is exactly what was used.
struct StoredPin {
  std::int32_t number = 1;  // 1 .. kMaxPins
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t score = 10000;  // 1 on the pin's key frame
  // The pin's key frame, where its patch is cut, and where on it: on the key frame itself, the
  // pin's own position.
  std::int64_t keyFrame = 0;
  std::int32_t keyX = 0;
  std::int32_t keyY = 0;
  friend bool operator==(const StoredPin&, const StoredPin&) = default;
};

// The key a frame's strokes were tracked from: its frame number and its output's name, without
// its folder (the key lies beside the frame, in its sequence). The frame's strokes are the key's
// moved by its pins' movement from the key to the frame.
struct TrackedOrigin {
  std::int64_t keyFrame = 0;
  std::string key;
  friend bool operator==(const TrackedOrigin&, const TrackedOrigin&) = default;
};

struct StoredStrokes {
  StrokeFileInfo info;
  // For a frame `shinestroke track` or a carry along pins made (and no hand has drawn on since):
  // the key its strokes came from.
  std::optional<TrackedOrigin> trackedFrom;
  // The frame's pins, by number.
  std::vector<StoredPin> pins;
  // For an in-between the program generated (and no hand has drawn on since): where it came from.
  std::optional<InbetweenOrigin> inbetween;
  // The pen `shinestroke render --pen` last re-coloured the strokes with (its colours, curves
  // and core size; the thickness is 0 and unused). Nothing for a file the window saved or a
  // plain render left: its output is the strokes as they stand.
  std::optional<PenState> renderedWith;
  std::vector<PenState> pens;
  std::vector<StoredEntry> entries;
  // The entries' flags say which gestures and steps they make: written (as version 3) only when
  // they differ from what readers infer from the entries alone, as they do for older files.
  bool grouped = false;
};

// A stroke file that cannot be read: the line and what is wrong with it.
class StrokeFileError : public MessageError {
 public:
  StrokeFileError(std::int64_t line, Message reason, bool newerVersion = false);
  std::int64_t Line() const { return line_; }
  // The file is of a later version than this program writes.
  bool NewerVersion() const { return newerVersion_; }

 private:
  std::int64_t line_;
  bool newerVersion_;
};

// The file's text. Pens no entry uses are left out.
std::string FormatStrokeFile(const StoredStrokes& strokes);

// Reads a stroke file's text. Throws StrokeFileError for anything that is not exactly the
// format or is past the limits above; memory grows only with the lines actually read, whatever
// counts a file claims.
StoredStrokes ParseStrokeFile(std::string_view text);

// The line that says a gesture ("stroke") or an undo step ("step") begins with the entry, with
// its line end; empty when the entry goes on with the gesture before it.
std::string GroupingLine(const StoredEntry& entry);
// One pen line and one entry line (an empty entry: "empty"), with their line ends.
std::string PenLine(std::uint32_t number, const PenState& pen);
std::string EntryLine(const StoredEntry& entry, std::uint32_t penNumber);

// A pin line without its keyword and line end: "N X Y SCORE K KX KY", positions with exactly two
// decimals and the score with four.
std::string PinFields(const StoredPin& pin);
// A whole number of hundredths or ten-thousandths written with that many decimals ("812.25").
std::string FixedText(std::int64_t units, int decimals);

// Names in the file are UTF-8 text on one line: "%", control bytes and bytes that are not valid
// UTF-8 are written as %XX.
std::string EscapeName(std::string_view name);
// The name back; false when the text holds a "%" that is not followed by two hex digits.
bool UnescapeName(std::string_view text, std::string& name);

}  // namespace shinestroke
