// Reading and writing named pens, one per line of key=value pairs.
//
//   Name=Default Thickness=30 C.Red=255 C.Green=255 C.Blue=255 O.Red=0 O.Green=0 O.Blue=0
//   S.Red=50 S.Green=50 S.Blue=50 CoreSize=0            (one line, CR LF after every line)
//
// Bytes are kept as they are (names written on Japanese systems are Shift-JIS); there is no
// quoting, so a blank or "=" cannot be part of a value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "pens/pen_state.h"

namespace shinestroke {

// One pen list entry: a named pen. Names need not be unique.
struct PLPenData {
  std::string name;
  PenState pen;
  friend bool operator==(const PLPenData&, const PLPenData&) = default;
};

// The pen list, in the order the pen list window shows it.
using PenEntries = std::vector<PLPenData>;

// What a line's fields hold before its keys are read: a key missing from the line leaves zero.
inline constexpr PenState kUnsetPen{kBlack, kBlack, 0, 0, 0, 0, 0};

// Shown after the beep when a pen list cannot be read.
inline constexpr std::string_view kPenListReadFailedMessage =
    QT_TRANSLATE_NOOP("Messages", "ようこんなところでメモリー枯渇するなあ");

// The user interface a failed read reports through: the beep, then a plain message box.
class PenListAlert {
 public:
  virtual ~PenListAlert() = default;
  virtual void Beep() = 0;
  virtual void ShowMessage(const Message& message) = 0;
};

// The name as written: blanks, control characters and "=" become "_" and an empty name is
// written as "_", so that the line reads back as the same pen.
std::string PenListName(std::string_view name);
// One line of the file, without its line end.
std::string PenListLine(const PLPenData& entry);
// The whole file: every line followed by CR LF; empty for an empty list.
std::string PenListText(const PenEntries& entries);
// Writes the file, creating or replacing it (all or nothing). Throws FileError naming the file.
void WritePenList(const std::string& path, const PenEntries& entries);

// Appends one entry per line of `text` (lines end at CR LF, CR or LF; a NUL ends the text).
void ParsePenListText(std::string_view text, PenEntries& entries);
// Reads the file at path and appends its entries. On failure (unreadable file, exhausted
// memory) beeps and shows kPenListReadFailedMessage through `alert`, keeps the entries appended
// so far and returns false.
bool ReadPenList(const std::string& path, PenEntries& entries, PenListAlert& alert);

}  // namespace shinestroke
