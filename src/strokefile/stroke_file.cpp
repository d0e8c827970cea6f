#include "strokefile/stroke_file.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>

#include "raster/layer.h"
#include "strokefile/journal.h"
#include "strokes/prim.h"

namespace shinestroke {
namespace {

constexpr std::string_view kMagic = "shinestroke-strokes";

// Ranges of the pen's settings, as the pen controls allow them.
constexpr std::int64_t kMaxSlope = 300;
constexpr std::int64_t kMaxCoreSize = 100;

// Joins the parts of a message. (Chains of operator+ starting from a literal set off a false
// -Wrestrict warning in GCC 12.)
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

// The shortest text that reads back as exactly this number.
std::string DecimalText(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// The lines of a text, one at a time, without their line ends (LF or CR LF).
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  // The next line, or nothing at the end of the text.
  std::optional<std::string_view> Next() {
    if (rest_.empty()) return std::nullopt;
    ++number_;
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  std::int64_t Number() const { return number_; }

 private:
  std::string_view rest_;
  std::int64_t number_ = 0;
};

// The words of one line, separated by single spaces.
class Words {
 public:
  Words(std::string_view line, std::int64_t number) : rest_(line), number_(number) {}

  std::string_view Word() {
    if (rest_.empty()) Fail(QT_TRANSLATE_NOOP("Messages", "行が途中で終わっています"));
    const std::size_t end = rest_.find(' ');
    const std::string_view word = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (word.empty()) Fail(QT_TRANSLATE_NOOP("Messages", "空白が続いています"));
    return word;
  }

  void Expect(std::string_view keyword) {
    if (Word() != keyword)
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" がありません"), keyword));
  }

  std::int64_t Integer(std::int64_t low, std::int64_t high) {
    const std::string_view word = Word();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || (word[0] == '+')) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は整数ではありません"), word));
    }
    if (value < low || value > high) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "%1 は範囲外です (%2 から %3)"), word, low, high));
    }
    return value;
  }

  // A whole number of 0 .. 2^64 - 1.
  std::uint64_t Unsigned() {
    const std::string_view word = Word();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は 0 以上の整数ではありません"), word));
    }
    return value;
  }

  // A decimal number from low to high: digits with an optional "-", "." and exponent.
  double Decimal(double low, double high) {
    const std::string_view word = Word();
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != word.data() + word.size()) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は数ではありません"), word));
    }
    if (!(value >= low && value <= high)) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "%1 は範囲外です (%2 から %3)"), word,
                   DecimalText(low), DecimalText(high)));
    }
    return value;
  }

  std::int32_t Coordinate() { return static_cast<std::int32_t>(Integer(INT32_MIN, INT32_MAX)); }

  std::uint64_t Hex(int digits) {
    const std::string_view word = Word();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (error != std::errc() || end != word.data() + word.size() ||
        word.size() != static_cast<std::size_t>(digits)) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は %2 桁の16進数ではありません"), word,
                   digits));
    }
    return value;
  }

  BgrTriple Colour() {
    const std::uint64_t rgb = Hex(6);
    return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb >> 16)};
  }

  bool Flag() { return Integer(0, 1) == 1; }

  // Everything after the keyword already read: the line's remainder as it stands.
  std::string_view Rest() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }

  bool More() const { return !rest_.empty(); }

  void End() {
    if (!rest_.empty()) Fail(QT_TRANSLATE_NOOP("Messages", "行の終わりに余分な文字があります"));
  }

  [[noreturn]] void Fail(Message reason) const {
    throw StrokeFileError(number_, std::move(reason));
  }

 private:
  std::string_view rest_;
  std::int64_t number_;
};

// The header line: the magic word and the version.
int ReadMagic(Lines& lines) {
  const auto line = lines.Next();
  if (!line) throw StrokeFileError(1, QT_TRANSLATE_NOOP("Messages", "ファイルが空です"));
  Words words(*line, lines.Number());
  if (words.Word() != kMagic)
    words.Fail(QT_TRANSLATE_NOOP("Messages", "ストロークファイルではありません"));
  const std::int64_t version = words.Integer(1, INT32_MAX);
  words.End();
  if (version > kStrokeFileVersion) {
    throw StrokeFileError(
        lines.Number(),
        Message(QT_TRANSLATE_NOOP("Messages", "新しい版 (%1) のストロークファイルです"), version),
        true);
  }
  return static_cast<int>(version);
}

// A header line of the given keyword; `read` takes its values.
template <typename Read>
void ReadKeyLine(Lines& lines, std::string_view keyword, Read read) {
  const auto line = lines.Next();
  if (!line)
    throw StrokeFileError(lines.Number() + 1,
                          QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています"));
  Words words(*line, lines.Number());
  words.Expect(keyword);
  read(words);
  words.End();
}

// The same for a header line that a file may leave out: read when the next line starts with
// the keyword, else left for the line after it. True when it was there.
template <typename Read>
bool ReadOptionalKeyLine(Lines& lines, std::string_view keyword, Read read) {
  Lines ahead = lines;
  const auto line = ahead.Next();
  if (!line || !line->starts_with(std::string(keyword) + ' ')) return false;
  ReadKeyLine(lines, keyword, read);
  return true;
}

const char* KindName(std::uint8_t kind) {
  switch (kind) {
    case StoredEntry::kLine:
      return "line";
    case StoredEntry::kCircle:
      return "circle";
    case StoredEntry::kClosed:
      return "closed";
    case StoredEntry::kMove:
      return "move";
    case StoredEntry::kErase:
      return "erase";
    case StoredEntry::kShift:
      return "shift";
    case StoredEntry::kRepen:
      return "repen";
    default:
      return nullptr;
  }
}

std::optional<std::uint8_t> KindOf(std::string_view word) {
  if (word == "line") return StoredEntry::kLine;
  if (word == "circle") return StoredEntry::kCircle;
  if (word == "closed") return StoredEntry::kClosed;
  if (word == "move") return StoredEntry::kMove;
  if (word == "erase") return StoredEntry::kErase;
  if (word == "shift") return StoredEntry::kShift;
  if (word == "repen") return StoredEntry::kRepen;
  return std::nullopt;
}

std::string Hex6(BgrTriple c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The length of the valid UTF-8 sequence at the start of `s` (no overlong forms, no surrogates),
// or 0.
std::size_t Utf8Length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  if (b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return n;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pen's colours, curves and core size, ending the line: the fields of a pen line after its
// thickness, and of a `rendered-with` line.
void ReadPenLook(Words& words, PenState& p) {
  words.Expect("core");
  p.core = words.Colour();
  words.Expect("outer");
  p.outer = words.Colour();
  words.Expect("slopes");
  p.slopeRed = static_cast<std::int32_t>(words.Integer(0, kMaxSlope));
  p.slopeGreen = static_cast<std::int32_t>(words.Integer(0, kMaxSlope));
  p.slopeBlue = static_cast<std::int32_t>(words.Integer(0, kMaxSlope));
  words.Expect("core-size");
  p.coreSize = static_cast<std::int32_t>(words.Integer(0, kMaxCoreSize));
  words.End();
}

// The fields of a pen line after its number.
PenState ReadPenFields(Words& words) {
  PenState p;
  words.Expect("thickness");
  p.thickness = static_cast<std::int32_t>(words.Integer(0, kMaxStoredThickness));
  ReadPenLook(words, p);
  return p;
}

// "core RRGGBB outer RRGGBB slopes R G B core-size C", as ReadPenLook reads it.
std::string PenLookText(const PenState& p) {
  return Join({"core ", Hex6(p.core), " outer ", Hex6(p.outer), " slopes ",
               std::to_string(p.slopeRed), " ", std::to_string(p.slopeGreen), " ",
               std::to_string(p.slopeBlue), " core-size ", std::to_string(p.coreSize)});
}

// The words of an entry after its pen: a move's offset, or the four coordinates and, for a line
// drawn with a stylus, "pressure" and its two pressures.
void ReadCoordinates(Words& words, StoredEntry& e) {
  if (e.IsEdit()) {
    // The gesture's first entry, then a shift's offset.
    e.x0 = static_cast<std::int32_t>(words.Integer(0, kMaxStoredEntries - 1));
    if (e.kind == StoredEntry::kShift) {
      e.x1 = words.Coordinate();
      e.y1 = words.Coordinate();
    }
    return;
  }
  e.x0 = words.Coordinate();
  e.y0 = words.Coordinate();
  if (e.kind == StoredEntry::kMove) return;
  if (e.kind == StoredEntry::kCircle) {
    // The radius, twice: a circle is drawn with a stamp four times as wide.
    e.x1 = static_cast<std::int32_t>(words.Integer(1, kMaxStoredRadius));
    e.y1 = static_cast<std::int32_t>(words.Integer(1, kMaxStoredRadius));
    if (e.y1 != e.x1)
      words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "円の半径 %1 と %2 が違います"), e.x1, e.y1));
    return;
  }
  e.x1 = words.Coordinate();
  e.y1 = words.Coordinate();
  if (e.kind == StoredEntry::kLine && words.More()) {
    words.Expect("pressure");
    e.pressure0 = static_cast<std::uint16_t>(words.Integer(0, StoredEntry::kFullPressure));
    e.pressure1 = static_cast<std::uint16_t>(words.Integer(0, StoredEntry::kFullPressure));
  }
}

// A name that ends the line: unescaped, and no longer than the input field holds.
void ReadName(Words& words, std::string& name) {
  const std::string_view text = words.Rest();
  if (!UnescapeName(text, name))
    words.Fail(QT_TRANSLATE_NOOP("Messages", "名前の % の後が16進数2桁ではありません"));
  if (name.size() > kMaxStoredNameBytes) {
    words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "名前が長すぎます (%1 バイト、最大 %2)"),
                       name.size(), kMaxStoredNameBytes));
  }
}

// A picture size: each side within the largest layer, and the two together too.
void ReadSize(Words& words, std::int32_t& width, std::int32_t& height) {
  width = static_cast<std::int32_t>(words.Integer(0, Layer::kMaxSide));
  height = static_cast<std::int32_t>(words.Integer(0, Layer::kMaxSide));
  if (!Layer::SizeAllowed(width, height))
    words.Fail(QT_TRANSLATE_NOOP("Messages", "画像が大きすぎます"));
}

// A key's name: a file name without a folder, not empty.
void ReadKeyName(Words& words, std::string& name) {
  ReadName(words, name);
  if (name.empty()) words.Fail(QT_TRANSLATE_NOOP("Messages", "名前がありません"));
  if (name.find('/') != std::string::npos)
    words.Fail(QT_TRANSLATE_NOOP("Messages", "キーの名前にフォルダが含まれています"));
}

// An in-between's header lines, after `inbetween`'s keyword has been seen.
InbetweenOrigin ReadInbetween(Lines& lines) {
  InbetweenOrigin o;
  ReadKeyLine(lines, "inbetween", [&](Words& w) {
    o.firstFrame = w.Integer(0, kMaxStoredFrame);
    o.frame = w.Integer(0, kMaxStoredFrame);
    o.secondFrame = w.Integer(0, kMaxStoredFrame);
    if (!(o.firstFrame < o.frame && o.frame < o.secondFrame)) {
      w.Fail(Message(QT_TRANSLATE_NOOP("Messages", "コマ %1 はキー %2 と %3 の間にありません"),
                     o.frame, o.firstFrame, o.secondFrame));
    }
  });
  ReadKeyLine(lines, "key-first", [&](Words& w) { ReadKeyName(w, o.firstKey); });
  ReadKeyLine(lines, "key-second", [&](Words& w) { ReadKeyName(w, o.secondKey); });
  ReadKeyLine(lines, "easing", [&](Words& w) {
    const std::string_view name = w.Word();
    const auto* at = std::find(std::begin(kEasingNames), std::end(kEasingNames), name);
    if (at == std::end(kEasingNames))
      w.Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" という緩急はありません"), name));
    o.easing = static_cast<std::uint8_t>(at - std::begin(kEasingNames));
  });
  ReadOptionalKeyLine(lines, "motion-blur", [&](Words& w) {
    o.shutter = w.Decimal(0, 1);
    o.blurSamples = static_cast<std::int32_t>(w.Integer(1, 256));
  });
  ReadOptionalKeyLine(lines, "flicker", [&](Words& w) {
    o.flickerPercent = w.Decimal(0, 100);
    o.flickerSeed = w.Unsigned();
  });
  return o;
}

std::string InbetweenText(const InbetweenOrigin& o) {
  std::string out = Join({"inbetween ", std::to_string(o.firstFrame), " ", std::to_string(o.frame),
                          " ", std::to_string(o.secondFrame), "\nkey-first ",
                          EscapeName(o.firstKey), "\nkey-second ", EscapeName(o.secondKey),
                          "\neasing ", kEasingNames[o.easing % std::size(kEasingNames)], "\n"});
  // Written whenever the values are not the defaults, so that a file reads back as it was.
  if (o.shutter != 0 || o.blurSamples != 1) {
    out += Join({"motion-blur ", DecimalText(o.shutter), " ", std::to_string(o.blurSamples), "\n"});
  }
  if (o.flickerPercent != 0 || o.flickerSeed != 0) {
    out += Join({"flicker ", DecimalText(o.flickerPercent), " ", std::to_string(o.flickerSeed),
                 "\n"});
  }
  return out;
}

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
  bool Read(Words& words, std::string_view keyword) {
    if (grouping_ && (keyword == "step" || keyword == "stroke")) {
      words.End();
      grouped = true;
      pending_ = keyword == "step" ? kStep : kStroke;
      return true;
    }
    if (keyword == "pen") {
      const std::int64_t id = words.Integer(1, kMaxStoredPenNumber);
      if (static_cast<std::uint64_t>(id) != pens.size() + 1) {
        words.Fail(
            Message(QT_TRANSLATE_NOOP("Messages", "芯の番号は %1 のはずです"), pens.size() + 1));
      }
      pens.push_back(ReadPenFields(words));
      return true;
    }
    StoredEntry e;
    if (keyword == "empty") {
      e.kind = StoredEntry::kEmpty;
    } else if (const auto kind = KindOf(keyword)) {
      e.kind = *kind;
      if (e.IsEdit() && (!grouping_ || !edits_)) return false;  // a later version's line
    } else {
      return false;
    }
    if (static_cast<std::int64_t>(entries.size()) >= kMaxStoredEntries) {
      words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "項目が多すぎます (最大 %1)"),
                         kMaxStoredEntries));
    }
    if (e.kind != StoredEntry::kEmpty) {
      if (pens.empty())
        words.Fail(QT_TRANSLATE_NOOP("Messages", "芯の行より前に描画の行があります"));
      const std::int64_t pen = words.Integer(1, static_cast<std::int64_t>(pens.size()));
      // A stroke file lists a pen again where a run of entries drawn with it starts, so that each
      // run reads on its own.
      if (rule_ == PenRule::kLastDefined && static_cast<std::size_t>(pen) != pens.size()) {
        words.Fail(
            Message(QT_TRANSLATE_NOOP("Messages", "芯 %1 より後の芯が定義されています"), pen));
      }
      e.pen = static_cast<std::uint32_t>(pen - 1);
      ReadCoordinates(words, e);
      e.flags = pending_;
      pending_ = 0;
      if (grouped && entries.empty() && (e.flags & PrimData::kStepStart) == 0) {
        words.Fail(QT_TRANSLATE_NOOP("Messages", "最初の描画の行の前に step がありません"));
      }
      if (e.IsEdit()) CheckEdit(words, e);
    }
    words.End();
    entries.push_back(e);
    return true;
  }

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

  std::vector<PenState> pens;
  std::vector<StoredEntry> entries;  // pen: index into `pens`
  // A gesture or step line was read: the entries' flags say where gestures begin.
  bool grouped = false;

 private:
  static constexpr std::uint8_t kStroke = PrimData::kGestureStart;
  static constexpr std::uint8_t kStep = PrimData::kGestureStart | PrimData::kStepStart;
  // An edit names a gesture there is to edit: one that draws, begins at the entry named, came
  // before the edit and has not been erased.
  void CheckEdit(const Words& words, const StoredEntry& e) {
    const auto target = static_cast<std::size_t>(e.x0);
    const bool drawn = target < entries.size() && entries[target].kind <= StoredEntry::kClosed &&
                       (entries[target].flags & PrimData::kGestureStart) != 0;
    if (!drawn || erasedBy_.count(target) != 0) {
      words.Fail(Message(
          QT_TRANSLATE_NOOP("Messages", "項目 %1 から始まる描画はありません (編集できません)"),
          e.x0));
    }
    if (e.kind == StoredEntry::kErase) erasedBy_.emplace(target, entries.size());
  }

  PenRule rule_;
  bool grouping_ = false;
  bool edits_ = true;
  std::uint8_t pending_ = 0;
  // The gestures erased so far: their first entry, and where the erase is.
  std::map<std::size_t, std::size_t> erasedBy_;
};

}  // namespace

StrokeFileError::StrokeFileError(std::int64_t line, Message reason, bool newerVersion)
    : MessageError(Message(QT_TRANSLATE_NOOP("Messages", "%1 行目: %2"), line, std::move(reason))),
      line_(line),
      newerVersion_(newerVersion) {}

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const auto c = static_cast<unsigned char>(name[0]);
    const std::size_t n = Utf8Length(name);
    if (n == 0 || c < 0x20 || c == 0x7F || c == '%') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
      name.remove_prefix(1);
    } else {
      out.append(name.substr(0, n));
      name.remove_prefix(n);
    }
  }
  return out;
}

bool UnescapeName(std::string_view text, std::string& name) {
  name.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string PenLine(std::uint32_t number, const PenState& p) {
  return Join({"pen ", std::to_string(number), " thickness ", std::to_string(p.thickness), " ",
               PenLookText(p), "\n"});
}

std::string GroupingLine(const StoredEntry& e) {
  if (e.kind == StoredEntry::kEmpty) return {};
  if ((e.flags & PrimData::kStepStart) != 0) return "step\n";
  if ((e.flags & PrimData::kGestureStart) != 0) return "stroke\n";
  return {};
}

std::string EntryLine(const StoredEntry& e, std::uint32_t penNumber) {
  const char* kind = KindName(e.kind);
  if (kind == nullptr) return "empty\n";
  if (e.kind == StoredEntry::kMove) {
    return Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), " ",
                 std::to_string(e.y0), "\n"});
  }
  if (e.kind == StoredEntry::kShift) {
    return Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), " ",
                 std::to_string(e.x1), " ", std::to_string(e.y1), "\n"});
  }
  if (e.IsEdit()) return Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), "\n"});
  std::string line = Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), " ",
                           std::to_string(e.y0), " ", std::to_string(e.x1), " ",
                           std::to_string(e.y1)});
  if (e.kind == StoredEntry::kLine && e.NeedsVersion2()) {
    line += Join({" pressure ", std::to_string(e.pressure0), " ", std::to_string(e.pressure1)});
  }
  return line + "\n";
}

std::string FormatStrokeFile(const StoredStrokes& strokes) {
  const StrokeFileInfo& info = strokes.info;
  std::string out;
  out.reserve(256 + strokes.entries.size() * 32);
  char checksum[24];
  std::snprintf(checksum, sizeof checksum, "%016" PRIx64, info.inputChecksum);
  const bool version2 = std::any_of(strokes.entries.begin(), strokes.entries.end(),
                                    [](const StoredEntry& e) { return e.NeedsVersion2(); });
  const bool edits = std::any_of(strokes.entries.begin(), strokes.entries.end(),
                                 [](const StoredEntry& e) { return e.IsEdit(); });
  // The lowest version that holds the content, so that earlier programs read what they can.
  const bool version3 = !info.inputOriginal.empty() || strokes.renderedWith || strokes.grouped ||
                        strokes.inbetween || edits;
  const char* version = version3 ? "3" : version2 ? "2" : "1";
  out += std::string(kMagic) + " " + version + "\n";
  out += "size " + std::to_string(info.width) + " " + std::to_string(info.height) + "\n";
  out += "input-name " + EscapeName(info.inputName) + "\n";
  if (!info.inputOriginal.empty()) out += "input-original " + EscapeName(info.inputOriginal) + "\n";
  out += std::string("input-checksum ") + checksum + "\n";
  out += std::string("smoothing ") + (info.smoothing ? "1" : "0") + "\n";
  out += std::string("effects-only ") + (info.effectsOnly ? "1" : "0") + "\n";
  if (strokes.renderedWith) out += "rendered-with " + PenLookText(*strokes.renderedWith) + "\n";
  if (strokes.inbetween) out += InbetweenText(*strokes.inbetween);

  // File pen numbers, given in the order pens are first used.
  std::vector<std::uint32_t> number(strokes.pens.size(), 0);
  std::uint32_t written = 0;
  for (const StoredEntry& e : strokes.entries) {
    if (strokes.grouped) out += GroupingLine(e);
    if (KindName(e.kind) != nullptr) {
      if (e.pen >= strokes.pens.size()) throw std::out_of_range("stroke entry names no pen");
      if (number[e.pen] == 0) {
        number[e.pen] = ++written;
        out += PenLine(written, strokes.pens[e.pen]);
      }
    }
    out += EntryLine(e, KindName(e.kind) != nullptr ? number[e.pen] : 0);
  }
  out += "end " + std::to_string(strokes.entries.size()) + "\n";
  return out;
}

StoredStrokes ParseStrokeFile(std::string_view text) {
  StoredStrokes s;
  Lines lines(text);
  const int version = ReadMagic(lines);
  ReadKeyLine(lines, "size", [&](Words& w) { ReadSize(w, s.info.width, s.info.height); });
  ReadKeyLine(lines, "input-name", [&](Words& w) { ReadName(w, s.info.inputName); });
  if (version >= 3) {
    ReadOptionalKeyLine(lines, "input-original", [&](Words& w) {
      ReadName(w, s.info.inputOriginal);
      if (s.info.inputOriginal.empty()) w.Fail(QT_TRANSLATE_NOOP("Messages", "名前がありません"));
    });
  }
  ReadKeyLine(lines, "input-checksum", [&](Words& w) { s.info.inputChecksum = w.Hex(16); });
  ReadKeyLine(lines, "smoothing", [&](Words& w) { s.info.smoothing = w.Flag(); });
  ReadKeyLine(lines, "effects-only", [&](Words& w) { s.info.effectsOnly = w.Flag(); });
  if (version >= 3) {
    ReadOptionalKeyLine(lines, "rendered-with", [&](Words& w) {
      PenState pen;
      pen.thickness = 0;
      ReadPenLook(w, pen);
      s.renderedWith = pen;
    });
    Lines ahead = lines;
    const auto next = ahead.Next();
    if (next && next->starts_with("inbetween ")) s.inbetween = ReadInbetween(lines);
  }

  EntryReader reader(EntryReader::PenRule::kLastDefined);
  if (version >= 3) reader.ReadGrouping();
  while (const auto line = lines.Next()) {
    Words words(*line, lines.Number());
    const std::string_view keyword = words.Word();
    if (keyword == "end") {
      const std::int64_t count = words.Integer(0, kMaxStoredEntries);
      words.End();
      if (static_cast<std::uint64_t>(count) != reader.entries.size()) {
        words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "項目の数 %1 が実際の数 %2 と違います"),
                           count, reader.entries.size()));
      }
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
  throw StrokeFileError(
      lines.Number() + 1,
      QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています (end がありません)"));
}

JournalContents ParseJournal(std::string_view text) {
  // A last line without its line end is a write cut short by the crash the journal is for.
  const std::size_t lastEnd = text.rfind('\n');
  text = lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);
  Lines lines(text);
  const auto first = lines.Next();
  if (!first) throw StrokeFileError(1, QT_TRANSLATE_NOOP("Messages", "ファイルが空です"));
  std::int64_t journalVersion = 0;
  {
    Words words(*first, 1);
    if (words.Word() != "shinestroke-journal")
      words.Fail(QT_TRANSLATE_NOOP("Messages", "ジャーナルではありません"));
    journalVersion = words.Integer(1, INT32_MAX);
    words.End();
    if (journalVersion > kJournalVersion) {
      throw StrokeFileError(
          1, Message(QT_TRANSLATE_NOOP("Messages", "新しい版 (%1) のジャーナルです"),
                     journalVersion),
          true);
    }
  }
  JournalContents contents;
  EntryReader reader(EntryReader::PenRule::kAnyDefined);  // pens numbered for the whole journal
  if (journalVersion >= 2) reader.ReadGrouping();
  // Edits of gestures come with version 3.
  if (journalVersion < 3) reader.NoEdits();
  // Version 1 journals say nothing of saves: their strokes count as unsaved.
  bool unsaved = false;
  while (const auto line = lines.Next()) {
    Words words(*line, lines.Number());
    const std::string_view keyword = words.Word();
    if (keyword == "output" || keyword == "reference") {
      if (!contents.names) contents.names.emplace();
      ReadName(words, keyword == "output" ? contents.names->output : contents.names->reference);
    } else if (keyword == "saved") {
      words.End();
      unsaved = false;
    } else if (keyword == "frame") {
      JournalFrame& f = contents.frame;
      ReadSize(words, f.width, f.height);
      f.checksum = words.Hex(16);
      ReadName(words, f.inputName);
      reader.Clear();
      contents.names.reset();
      unsaved = false;
    } else if (keyword == "keep") {
      const std::int64_t n = words.Integer(0, static_cast<std::int64_t>(reader.entries.size()));
      words.End();
      reader.Keep(static_cast<std::size_t>(n));
      unsaved = true;
    } else if (reader.Read(words, keyword)) {
      unsaved = unsaved || (keyword != "pen" && keyword != "step" && keyword != "stroke");
    } else {
      words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は知らない行です"), keyword));
    }
  }
  const std::vector<PenState>& pens = reader.pens;
  std::vector<StoredEntry>& entries = reader.entries;
  // One stored pen for each run of entries drawn with the same pen, in order, as stroke files
  // list them.
  std::uint32_t previous = UINT32_MAX;
  for (StoredEntry& e : entries) {
    if (e.kind == StoredEntry::kEmpty) continue;
    if (e.pen != previous) {
      previous = e.pen;
      contents.strokes.pens.push_back(pens[e.pen]);
    }
    e.pen = static_cast<std::uint32_t>(contents.strokes.pens.size() - 1);
  }
  contents.unsaved = unsaved && !entries.empty();
  contents.strokes.grouped = reader.grouped;
  contents.strokes.entries = std::move(entries);
  return contents;
}

}  // namespace shinestroke
