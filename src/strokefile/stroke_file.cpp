/*
 * Turns stroke-file text into StoredStrokes in one forward pass. ReadMagic reads the version
 * first, and the version decides which optional header lines and entry features the rest of the
 * parse accepts. The header lines come in a fixed order, then EntryReader gathers pens and entries
 * until an "end" line whose count must match what was read. Any departure throws StrokeFileError
 * naming the line, and nothing is returned half-built.
 */
#include "strokefile/stroke_file.h"

#include <algorithm>

#include "strokefile/entry_lines.h"
#include "strokefile/line_words.h"

namespace shinestroke {
namespace {

// The header line: the magic word and the version.
int ReadMagic(Lines& lines) {
  const auto line = lines.Next();
  if (!line) throw StrokeFileError(1, QT_TRANSLATE_NOOP("Messages", "ファイルが空です"));
  Words words(*line, lines.Number());
  if (words.Word() != kStrokeFileMagic)
    words.Fail(QT_TRANSLATE_NOOP("Messages", "ストロークファイルではありません"));
  // Version 0 or a negative version fails here as out of range.
  const std::int64_t version = words.Integer(1, INT32_MAX);
  words.End();
  // The third argument marks the error as a newer version, which NewerVersion() reports, so a
  // caller can tell it apart from a damaged file.
  if (version > kStrokeFileVersion) {
    throw StrokeFileError(
        lines.Number(),
        Message(QT_TRANSLATE_NOOP("Messages", "新しい版 (%1) のストロークファイルです"), version),
        true);
  }
  return static_cast<int>(version);
}

}  // namespace

StrokeFileError::StrokeFileError(std::int64_t line, Message reason, bool newerVersion)
    : MessageError(Message(QT_TRANSLATE_NOOP("Messages", "%1 行目: %2"), line, std::move(reason))),
      line_(line),
      newerVersion_(newerVersion) {}

StoredStrokes ParseStrokeFile(std::string_view text) {
  StoredStrokes s;
  Lines lines(text);
  const int version = ReadMagic(lines);
  ReadKeyLine(lines, "size", [&](Words& w) { ReadSize(w, s.info.width, s.info.height); });
  ReadKeyLine(lines, "input-name", [&](Words& w) { ReadName(w, s.info.inputName); });
  // In a version 1 or 2 file an input-original line is not skipped: the next ReadKeyLine expects
  // "input-checksum" and fails on it.
  if (version >= 3) {
    ReadOptionalKeyLine(lines, "input-original", [&](Words& w) {
      ReadName(w, s.info.inputOriginal);
      // A present line must name something, because an absent line already means an empty name.
      if (s.info.inputOriginal.empty()) w.Fail(QT_TRANSLATE_NOOP("Messages", "名前がありません"));
    });
  }
  if (version >= 4) {
    ReadOptionalKeyLine(lines, "matte-name", [&](Words& w) {
      ReadName(w, s.info.matteName);
      if (s.info.matteName.empty()) w.Fail(QT_TRANSLATE_NOOP("Messages", "名前がありません"));
    });
  }
  ReadKeyLine(lines, "input-checksum", [&](Words& w) { s.info.inputChecksum = w.Hex(16); });
  ReadKeyLine(lines, "smoothing", [&](Words& w) { s.info.smoothing = w.Flag(); });
  ReadKeyLine(lines, "effects-only", [&](Words& w) { s.info.effectsOnly = w.Flag(); });
  if (version >= 3) {
    ReadOptionalKeyLine(lines, "rendered-with", [&](Words& w) {
      PenState pen;
      // The thickness is not taken from the line; it is set to 0 here, as the renderedWith field
      // requires.
      pen.thickness = 0;
      ReadPenLook(w, pen);
      s.renderedWith = pen;
    });
  }
  if (version >= 4) {
    ReadOptionalKeyLine(lines, "tracked-from",
                        [&](Words& w) { s.trackedFrom = ReadTrackedFrom(w); });
    s.pins = ReadPins(lines, s.info.width, s.info.height);
  }
  if (version >= 3) {
    // The peek uses a copy, so `lines` stays put for ReadInbetween to read from the start of the
    // in-between's lines.
    Lines ahead = lines;
    const auto next = ahead.Next();
    if (next && next->starts_with("inbetween ")) {
      if (s.trackedFrom) {
        // The peeked line has not been counted by `lines`, hence Number() + 1.
        Words(*next, lines.Number() + 1)
            .Fail(QT_TRANSLATE_NOOP("Messages", "追跡されたコマは中割のコマではありません"));
      }
      s.inbetween = ReadInbetween(lines);
    }
  }

  EntryReader reader(EntryReader::PenRule::kLastDefined);
  // Grouping and reveal lines are accepted only from the versions that define them.
  if (version >= 3) reader.ReadGrouping();
  if (version >= 4) reader.ReadReveals();
  while (const auto line = lines.Next()) {
    Words words(*line, lines.Number());
    const std::string_view keyword = words.Word();
    if (keyword == "end") {
      const std::int64_t count = words.Integer(0, kMaxStoredEntries);
      words.End();
      // Comparing the count with what was actually read means a claimed count never reserves
      // memory.
      if (static_cast<std::uint64_t>(count) != reader.entries.size()) {
        words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "項目の数 %1 が実際の数 %2 と違います"),
                           count, reader.entries.size()));
      }
      // Only blank lines may follow "end". For example, "end 4\n\n" leaves one empty line, which
      // is allowed.
      while (const auto after = lines.Next()) {
        if (!after->empty())
          Words(*after, lines.Number())
              .Fail(QT_TRANSLATE_NOOP("Messages", "end の後に行があります"));
      }
      s.pens = std::move(reader.pens);
      s.entries = std::move(reader.entries);
      s.grouped = reader.grouped;
      return s;
    }
    if (!reader.Read(words, keyword))
      words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は知らない行です"), keyword));
  }
  // The text ran out before any "end" line, so the error names the line after the last one.
  throw StrokeFileError(
      lines.Number() + 1,
      QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています (end がありません)"));
}

}  // namespace shinestroke
