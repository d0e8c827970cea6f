/*
 * Turns a StoredStrokes into stroke-file text. It writes a header with the magic and format
 * version, then the size, name, checksum and flag lines, and then only the optional lines and
 * sections that have content. Each entry follows, preceded by a grouping line when strokes.grouped
 * is set and by a pen line the first time a named-kind entry uses that pen. A final "end" line
 * gives the entry count. The version is the lowest one that holds what is present.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "strokefile/entry_lines.h"
#include "strokefile/line_words.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
std::string FormatStrokeFile(const StoredStrokes& strokes) {
  const StrokeFileInfo& info = strokes.info;
  std::string out;
  out.reserve(256 + strokes.entries.size() * 32);
  char checksum[24];
  // The checksum is 16 lowercase hex digits, zero-padded, so 0xabc becomes "0000000000000abc"; the
  // 24-byte buffer holds those 16 digits and the terminator.
  std::snprintf(checksum, sizeof checksum, "%016" PRIx64, info.inputChecksum);
  const bool version2 = std::any_of(strokes.entries.begin(), strokes.entries.end(),
                                    [](const StoredEntry& e) { return e.NeedsVersion2(); });
  const bool edits = std::any_of(strokes.entries.begin(), strokes.entries.end(),
                                 [](const StoredEntry& e) { return e.IsEdit(); });
  // The lowest version that holds the content, so that earlier programs read what they can.
  const bool version3 = !info.inputOriginal.empty() || strokes.renderedWith || strokes.grouped ||
                        strokes.inbetween || edits;
  const bool version4 =
      !info.matteName.empty() || strokes.trackedFrom || !strokes.pins.empty() ||
      std::any_of(strokes.entries.begin(), strokes.entries.end(),
                  [](const StoredEntry& e) { return e.kind == StoredEntry::kReveal; });
  // The highest version needed wins: a file with a matte name and edits writes "4", though its
  // edits alone would need only "3".
  const char* version = version4 ? "4" : version3 ? "3" : version2 ? "2" : "1";
  out += std::string(kStrokeFileMagic) + " " + version + "\n";
  out += "size " + std::to_string(info.width) + " " + std::to_string(info.height) + "\n";
  out += "input-name " + EscapeName(info.inputName) + "\n";
  if (!info.inputOriginal.empty()) out += "input-original " + EscapeName(info.inputOriginal) + "\n";
  if (!info.matteName.empty()) out += "matte-name " + EscapeName(info.matteName) + "\n";
  out += std::string("input-checksum ") + checksum + "\n";
  out += std::string("smoothing ") + (info.smoothing ? "1" : "0") + "\n";
  out += std::string("effects-only ") + (info.effectsOnly ? "1" : "0") + "\n";
  if (strokes.renderedWith) out += "rendered-with " + PenLookText(*strokes.renderedWith) + "\n";
  if (strokes.trackedFrom) out += TrackedFromText(*strokes.trackedFrom);
  out += PinsText(strokes.pins);
  if (strokes.inbetween) out += InbetweenText(*strokes.inbetween);

  // File pen numbers, given in the order pens are first used.
  std::vector<std::uint32_t> number(strokes.pens.size(), 0);
  std::uint32_t written = 0;
  for (const StoredEntry& e : strokes.entries) {
    if (strokes.grouped) out += GroupingLine(e);
    if (KindName(e.kind) != nullptr) {
      // The exception leaves `out` unreturned, so no partial text escapes.
      if (e.pen >= strokes.pens.size()) throw std::out_of_range("stroke entry names no pen");
      if (number[e.pen] == 0) {
        number[e.pen] = ++written;
        out += PenLine(written, strokes.pens[e.pen]);
      }
    }
    // An entry whose kind has no name gets pen number 0.
    out += EntryLine(e, KindName(e.kind) != nullptr ? number[e.pen] : 0);
  }
  // The count covers every entry, including those whose kind has no name.
  out += "end " + std::to_string(strokes.entries.size()) + "\n";
  return out;
}

}  // namespace shinestroke
