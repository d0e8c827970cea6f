// The lines a stroke file and a journal share: pens and history entries (lines, circles,
// closed curves, moves, edits of gestures, the gesture and step lines), read and written; and the
// fields other lines are made of (a pen's look, a name, a picture size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pens/pen_state.h"
#include "strokefile/line_words.h"
#include "strokefile/stroke_file.h"
#include "strokes/prim.h"

namespace shinestroke {

// An entry kind's keyword ("line", "circle", ...), or nullptr for an empty entry.
const char* KindName(std::uint8_t kind);
// The entry kind of a keyword; nothing for a keyword that names none.
std::optional<std::uint8_t> KindOf(std::string_view word);
// A colour as six lower-case hexadecimal digits, red first.
std::string Hex6(BgrTriple c);

// A pen's colours, curves and core size, ending the line: the fields of a pen line after its
// thickness, and of a `rendered-with` line.
void ReadPenLook(Words& words, PenState& p);
// The fields of a pen line after its number.
PenState ReadPenFields(Words& words);
// "core RRGGBB outer RRGGBB slopes R G B core-size C", as ReadPenLook reads it.
std::string PenLookText(const PenState& p);
// The words of an entry after its pen: a move's offset, or the four coordinates and, for a line
// drawn with a stylus, "pressure" and its two pressures.
void ReadCoordinates(Words& words, StoredEntry& e);
// A name that ends the line: unescaped, and no longer than the input field holds.
void ReadName(Words& words, std::string& name);
// A picture size: each side within the largest layer, and the two together too.
void ReadSize(Words& words, std::int32_t& width, std::int32_t& height);

// An in-between's origin: its `inbetween`, `key-first`, `key-second` and `easing` lines and the
// optional `motion-blur` and `flicker` lines, read from the `inbetween` line on, and written.
InbetweenOrigin ReadInbetween(Lines& lines);
std::string InbetweenText(const InbetweenOrigin& o);

// A pin line's fields after its keyword, its positions on a width x height picture; and a
// `tracked-from` line's.
StoredPin ReadPin(Words& words, std::int32_t width, std::int32_t height);
TrackedOrigin ReadTrackedFrom(Words& words);
// The pin lines of a frame, numbers rising from 1 to kMaxPins, read from the next line on while
// it is a pin line; and written.
std::vector<StoredPin> ReadPins(Lines& lines, std::int32_t width, std::int32_t height);
std::string PinsText(const std::vector<StoredPin>& pins);
std::string TrackedFromText(const TrackedOrigin& origin);

// The lines a stroke file and a journal share, pens and entries, read into `pens` and `entries`;
// each file's own lines (end; frame, keep) are left to its parser.
class EntryReader {
 public:
  // Which pen an entry may name: in a stroke file the pen defined last, in a journal any pen
  // defined so far.
  enum class PenRule { kLastDefined, kAnyDefined };
  explicit EntryReader(PenRule rule) : rule_(rule) {}

  // Reads the rest of a pen or entry line whose keyword has been read. False, reading nothing,
  // for any other keyword.
  bool Read(Words& words, std::string_view keyword);

  // The history was cut back to its first `n` entries (a journal's keep line).
  void Keep(std::size_t n) {
    entries.resize(n);
    std::erase_if(erasedBy_, [n](const auto& erased) { return erased.second >= n; });
  }
  void Clear() { Keep(0); }

  // Gesture and step lines are read from here on (stroke files of version 3, journals of 2).
  void ReadGrouping() { grouping_ = true; }
  // Edits of gestures are not read (journals before version 3).
  void NoEdits() { edits_ = false; }
  // Reveals of gestures are read (stroke files and journals of version 4).
  void ReadReveals() { reveals_ = true; }

  std::vector<PenState> pens;
  std::vector<StoredEntry> entries;  // pen: index into `pens`
  // A gesture or step line was read: the entries' flags say where gestures begin.
  bool grouped = false;

 private:
  static constexpr std::uint8_t kStroke = PrimData::kGestureStart;
  static constexpr std::uint8_t kStep = PrimData::kGestureStart | PrimData::kStepStart;
  // An edit names a gesture there is to edit: one that draws, begins at the entry named, came
  // before the edit and has not been erased.
  void CheckEdit(const Words& words, const StoredEntry& e);

  PenRule rule_;
  bool grouping_ = false;
  bool edits_ = true;
  bool reveals_ = false;
  std::uint8_t pending_ = 0;
  // The gestures erased so far: their first entry, and where the erase is.
  std::map<std::size_t, std::size_t> erasedBy_;
};

}  // namespace shinestroke
