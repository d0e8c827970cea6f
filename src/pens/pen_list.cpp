/*
 * Converts pen list entries to and from text, one line of space-separated key=value pairs per pen.
 * Writing goes through PenListName, PenListLine and PenListText, then ReplaceFile. Reading
 * truncates the text at the first NUL, splits it into lines, and parses each line with a Tokenizer
 * into an entry that starts from kUnsetPen. Read failures are caught and reported through the
 * caller's PenListAlert.
 */
#include "pens/pen_list.h"

#include <charconv>
#include <new>

#include "base/lines.h"
#include "base/text_file.h"
#include "base/token.h"

namespace shinestroke {
namespace {

// Appends " key=value" with a leading blank, so the pairs follow "Name=…" one blank apart. A
// 16-byte buffer fits any int32, whose longest form is "-2147483648". Colour bytes are written as
// numbers, so core.r = 255 gives " C.Red=255".
void AppendPair(std::string& line, std::string_view key, std::int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  line += ' ';
  line += key;
  line += '=';
  line.append(digits, result.ptr);
}

// Colour channels keep the low 8 bits of the number read (300 gives 44, -1 gives 255).
std::uint8_t LowByte(std::string_view value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(ParseIntOr0(value)) & 0xFFu);
}

// Keys must match exactly. An unknown key is ignored, and a key repeated in one line keeps its
// last value.
void SetField(PLPenData& entry, std::string_view key, std::string_view value) {
  PenState& pen = entry.pen;
  if (key == "Name") entry.name = value;
  else if (key == "Thickness") pen.thickness = ParseIntOr0(value);
  else if (key == "C.Red") pen.core.r = LowByte(value);
  else if (key == "C.Green") pen.core.g = LowByte(value);
  else if (key == "C.Blue") pen.core.b = LowByte(value);
  else if (key == "O.Red") pen.outer.r = LowByte(value);
  else if (key == "O.Green") pen.outer.g = LowByte(value);
  else if (key == "O.Blue") pen.outer.b = LowByte(value);
  else if (key == "S.Red") pen.slopeRed = ParseIntOr0(value);
  else if (key == "S.Green") pen.slopeGreen = ParseIntOr0(value);
  else if (key == "S.Blue") pen.slopeBlue = ParseIntOr0(value);
  else if (key == "CoreSize") pen.coreSize = ParseIntOr0(value);
}

// Tokens are taken in pairs, key then value. A field whose key is absent keeps its kUnsetPen
// value, and a missing Name leaves the name empty.
PLPenData ParseLine(std::string_view line) {
  PLPenData entry{std::string(), kUnsetPen};
  Tokenizer tokens;
  while (!line.empty()) {
    const std::string_view key = tokens.NextEqToken(line);
    line = tokens.TokenRest();
    const std::string_view value = tokens.NextEqToken(line);
    line = tokens.TokenRest();
    SetField(entry, key, value);
  }
  return entry;
}

}  // namespace

// For example, "My Pen" is written as "My_Pen".
std::string PenListName(std::string_view name) {
  if (name.empty()) return "_";
  std::string written(name);
  for (char& c : written) {
    if (IsSeparator(c, "=")) c = '_';
  }
  return written;
}

std::string PenListLine(const PLPenData& entry) {
  const PenState& pen = entry.pen;
  std::string line = "Name=" + PenListName(entry.name);
  AppendPair(line, "Thickness", pen.thickness);
  AppendPair(line, "C.Red", pen.core.r);
  AppendPair(line, "C.Green", pen.core.g);
  AppendPair(line, "C.Blue", pen.core.b);
  AppendPair(line, "O.Red", pen.outer.r);
  AppendPair(line, "O.Green", pen.outer.g);
  AppendPair(line, "O.Blue", pen.outer.b);
  AppendPair(line, "S.Red", pen.slopeRed);
  AppendPair(line, "S.Green", pen.slopeGreen);
  AppendPair(line, "S.Blue", pen.slopeBlue);
  AppendPair(line, "CoreSize", pen.coreSize);
  return line;
}

std::string PenListText(const PenEntries& entries) {
  std::string text;
  for (const PLPenData& entry : entries) {
    text += PenListLine(entry);
    // Every line gets its own CR LF, the last included.
    text += "\r\n";
  }
  return text;
}

void WritePenList(const std::string& path, const PenEntries& entries) {
  ReplaceFile(path, PenListText(entries));
}

void ParsePenListText(std::string_view text, PenEntries& entries) {
  // Without a NUL, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  for (const Line& line : SplitLines(text)) entries.push_back(ParseLine(line.text));
}

// Entries are appended one at a time, so those parsed before a failure remain. A missing file is
// thrown as FileError to share the failure path. Exceptions other than the three caught propagate.
bool ReadPenList(const std::string& path, PenEntries& entries, PenListAlert& alert) {
  try {
    const std::optional<std::string> text = ReadFileIfExists(path);
    if (!text)
      throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" がありません"), path));
    ParsePenListText(*text, entries);
    return true;
  } catch (const FileError&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Outside the handlers: beeping and showing a message may itself need memory that has just run
  // out, and the unwinding above has freed the file's text by now.
  alert.Beep();
  alert.ShowMessage(kPenListReadFailedMessage);
  return false;
}

}  // namespace shinestroke
