/*
 * Reads and writes the text lines of a stroke file: pen lines, drawing and edit entries, step and
 * stroke grouping lines, escaped names, pins, and the tracked-from and in-between headers. Each
 * reader takes a line's Words after its keyword and rejects bad input through words.Fail. Each
 * writer builds a line in the shape its reader expects, so written text reads back the same.
 * EntryReader keeps the state that spans lines: the pens defined so far, the entries, a pending
 * grouping flag for the next drawing entry, and the entries already erased. Pens must be numbered
 * in order and defined before the entries that use them, and edits must name an earlier drawing.
 */
#include "strokefile/entry_lines.h"

#include <algorithm>
#include <cstdio>

#include "base/utf8.h"
#include "raster/layer.h"

namespace shinestroke {
namespace {

// Ranges of the pen's settings, as the pen controls allow them.
constexpr std::int64_t kMaxSlope = 300;
constexpr std::int64_t kMaxCoreSize = 100;

}  // namespace

// Names only the kinds it lists; kEmpty and any other value give nullptr, which EntryLine writes
// as "empty".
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
    case StoredEntry::kReveal:
      return "reveal";
    default:
      return nullptr;
  }
}

// The inverse of KindName; "empty" is not here because EntryReader::Read handles it itself.
std::optional<std::uint8_t> KindOf(std::string_view word) {
  if (word == "line") return StoredEntry::kLine;
  if (word == "circle") return StoredEntry::kCircle;
  if (word == "closed") return StoredEntry::kClosed;
  if (word == "move") return StoredEntry::kMove;
  if (word == "erase") return StoredEntry::kErase;
  if (word == "shift") return StoredEntry::kShift;
  if (word == "repen") return StoredEntry::kRepen;
  if (word == "reveal") return StoredEntry::kReveal;
  return std::nullopt;
}

std::string Hex6(BgrTriple c) {
  char text[8];
  // Lowercase two-digit hex per channel, red first: r 255, g 0, b 16 give "ff0010"; eight bytes
  // hold the six digits and the terminator.
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// A pen's colours, curves and core size, ending the line: the fields of a pen line after its
// thickness, and of a `rendered-with` line.
void ReadPenLook(Words& words, PenState& p) {
  // The keywords and values must come in exactly this order, and End refuses anything after the
  // core size.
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
  // For an edit, x0 is the index of the drawing's first entry. A shift then gives an offset and a
  // reveal gives a start and end; other edits end there.
  if (e.IsEdit()) {
    // The gesture's first entry, then a shift's offset or a reveal's start and end.
    e.x0 = static_cast<std::int32_t>(words.Integer(0, kMaxStoredEntries - 1));
    if (e.kind == StoredEntry::kShift) {
      e.x1 = words.Coordinate();
      e.y1 = words.Coordinate();
    } else if (e.kind == StoredEntry::kReveal) {
      e.x1 = static_cast<std::int32_t>(words.Integer(0, kWholeStoredReveal));
      e.y1 = static_cast<std::int32_t>(words.Integer(0, kWholeStoredReveal));
      // A reveal's start may equal its end but not come after it.
      if (e.x1 > e.y1) {
        words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "表示の始め %1 が終わり %2 より後です"),
                           e.x1, e.y1));
      }
    }
    return;
  }
  e.x0 = words.Coordinate();
  e.y0 = words.Coordinate();
  // A move has one point and no second one.
  if (e.kind == StoredEntry::kMove) return;
  if (e.kind == StoredEntry::kCircle) {
    // The radius, twice: a circle is drawn with a stamp four times as wide.
    e.x1 = static_cast<std::int32_t>(words.Integer(1, kMaxStoredRadius));
    e.y1 = static_cast<std::int32_t>(words.Integer(1, kMaxStoredRadius));
    if (e.y1 != e.x1)
      words.Fail(
          Message(QT_TRANSLATE_NOOP("Messages", "円の半径 %1 と %2 が違います"), e.x1, e.y1));
    return;
  }
  e.x1 = words.Coordinate();
  e.y1 = words.Coordinate();
  // The pressure words are optional and are read only on a line entry with words left over.
  if (e.kind == StoredEntry::kLine && words.More()) {
    words.Expect("pressure");
    e.pressure0 = static_cast<std::uint16_t>(words.Integer(0, StoredEntry::kFullPressure));
    e.pressure1 = static_cast<std::uint16_t>(words.Integer(0, StoredEntry::kFullPressure));
  }
}

// A name that ends the line: unescaped, and no longer than the input field holds.
void ReadName(Words& words, std::string& name) {
  // The name takes the rest of the line, so it may hold spaces.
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

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const auto c = static_cast<unsigned char>(name[0]);
    const std::size_t n = Utf8Length(name);
    // Invalid UTF-8 lead bytes (Utf8Length 0), control characters, DEL and '%' become %XX in
    // uppercase hex, one byte at a time, and valid sequences are copied whole: "a%b" becomes
    // "a%25b" and a tab becomes "%09".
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
    // Two characters must follow the '%': "%4" at the end of the text fails.
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    // Any byte can be produced this way, so callers check the result, for example ReadKeyName
    // refusing '/'.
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
  // A step start wins over a gesture start when both flags are set; empty entries get no grouping
  // line.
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
  if (e.kind == StoredEntry::kShift || e.kind == StoredEntry::kReveal) {
    return Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), " ",
                 std::to_string(e.x1), " ", std::to_string(e.y1), "\n"});
  }
  if (e.IsEdit())
    return Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), "\n"});
  std::string line =
      Join({kind, " ", std::to_string(penNumber), " ", std::to_string(e.x0), " ",
            std::to_string(e.y0), " ", std::to_string(e.x1), " ", std::to_string(e.y1)});
  // Pressure is written only when the entry needs it, so other lines keep the older shape.
  if (e.kind == StoredEntry::kLine && e.NeedsVersion2()) {
    line += Join({" pressure ", std::to_string(e.pressure0), " ", std::to_string(e.pressure1)});
  }
  return line + "\n";
}

bool EntryReader::Read(Words& words, std::string_view keyword) {
  // Grouping lines carry nothing themselves; they set a flag that the next drawing entry picks up.
  if (grouping_ && (keyword == "step" || keyword == "stroke")) {
    words.End();
    grouped = true;
    pending_ = keyword == "step" ? kStep : kStroke;
    return true;
  }
  if (keyword == "pen") {
    const std::int64_t id = words.Integer(1, kMaxStoredPenNumber);
    // Pens must be numbered 1, 2, 3 in order: after two pens, the next must be 3.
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
    // Returning false leaves the line to the caller as an unknown keyword when edits or reveals
    // are not enabled for this reader.
    if (e.IsEdit() && (!grouping_ || !edits_)) return false;  // a later version's line
    if (e.kind == StoredEntry::kReveal && !reveals_) return false;
  } else {
    return false;
  }
  // Checked before the push, and empty entries count toward the limit too.
  if (static_cast<std::int64_t>(entries.size()) >= kMaxStoredEntries) {
    words.Fail(
        Message(QT_TRANSLATE_NOOP("Messages", "項目が多すぎます (最大 %1)"), kMaxStoredEntries));
  }
  if (e.kind != StoredEntry::kEmpty) {
    if (pens.empty()) words.Fail(QT_TRANSLATE_NOOP("Messages", "芯の行より前に描画の行があります"));
    const std::int64_t pen = words.Integer(1, static_cast<std::int64_t>(pens.size()));
    // A stroke file lists a pen again where a run of entries drawn with it starts, so that each
    // run reads on its own.
    if (rule_ == PenRule::kLastDefined && static_cast<std::size_t>(pen) != pens.size()) {
      words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "芯 %1 より後の芯が定義されています"), pen));
    }
    // Stored zero-based: pen 1 in the file is index 0.
    e.pen = static_cast<std::uint32_t>(pen - 1);
    ReadCoordinates(words, e);
    // The pending flag goes to this drawing entry and is cleared; empty entries leave it for the
    // next one.
    e.flags = pending_;
    pending_ = 0;
    // Once a grouping line has been seen, the file's first entry must start a step.
    if (grouped && entries.empty() && (e.flags & PrimData::kStepStart) == 0) {
      words.Fail(QT_TRANSLATE_NOOP("Messages", "最初の描画の行の前に step がありません"));
    }
    if (e.IsEdit()) CheckEdit(words, e);
  }
  words.End();
  entries.push_back(e);
  return true;
}

void EntryReader::CheckEdit(const Words& words, const StoredEntry& e) {
  const auto target = static_cast<std::size_t>(e.x0);
  // The target must be an existing entry of a kind not after kClosed that starts a gesture, and
  // must not have been erased already.
  const bool drawn = target < entries.size() && entries[target].kind <= StoredEntry::kClosed &&
                     (entries[target].flags & PrimData::kGestureStart) != 0;
  if (!drawn || erasedBy_.count(target) != 0) {
    words.Fail(Message(
        QT_TRANSLATE_NOOP("Messages", "項目 %1 から始まる描画はありません (編集できません)"),
        e.x0));
  }
  // A reveal of a circle must start at 0.
  if (e.kind == StoredEntry::kReveal && entries[target].kind == StoredEntry::kCircle && e.x1 != 0) {
    words.Fail(Message(QT_TRANSLATE_NOOP("Messages", "円の表示は 0 から始まります (%1)"), e.x1));
  }
  // Records the index this erase entry is about to take, since it is pushed after this check.
  if (e.kind == StoredEntry::kErase) erasedBy_.emplace(target, entries.size());
}

// Writes a count of 10^-decimals units as fixed-point text: 1234 with 2 decimals gives "12.34",
// and -5 gives "-0.05".
std::string FixedText(std::int64_t units, int decimals) {
  const auto places = static_cast<std::size_t>(decimals);
  const std::string digits = std::to_string(units < 0 ? -units : units);
  std::string out;
  if (units < 0) out.push_back('-');
  // At least one digit before the point: 5 hundredths are "0.05".
  if (digits.size() <= places) out.append(places + 1 - digits.size(), '0');
  out.append(digits);
  out.insert(out.size() - places, 1, '.');
  return out;
}

std::string PinFields(const StoredPin& p) {
  return Join({std::to_string(p.number), " ", FixedText(p.x, 2), " ", FixedText(p.y, 2), " ",
               FixedText(p.score, 4), " ", std::to_string(p.keyFrame), " ", FixedText(p.keyX, 2),
               " ", FixedText(p.keyY, 2)});
}

namespace {

// A key's name: a file name without a folder, not empty.
void ReadKeyName(Words& words, std::string& name) {
  ReadName(words, name);
  if (name.empty()) words.Fail(QT_TRANSLATE_NOOP("Messages", "名前がありません"));
  if (name.find('/') != std::string::npos)
    words.Fail(QT_TRANSLATE_NOOP("Messages", "キーの名前にフォルダが含まれています"));
}

}  // namespace

StoredPin ReadPin(Words& words, std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1)
    words.Fail(QT_TRANSLATE_NOOP("Messages", "画像がないのにピンがあります"));
  StoredPin p;
  // Positions are in hundredths of a pixel up to the last pixel: a width of 640 allows x up to
  // 63900, that is 639.00.
  const std::int64_t right = (static_cast<std::int64_t>(width) - 1) * 100;
  const std::int64_t bottom = (static_cast<std::int64_t>(height) - 1) * 100;
  p.number = static_cast<std::int32_t>(words.Integer(1, kMaxPins));
  p.x = static_cast<std::int32_t>(words.Fixed(2, right));
  p.y = static_cast<std::int32_t>(words.Fixed(2, bottom));
  // The score has four decimals, at most 10000, that is 1.0000.
  p.score = static_cast<std::int32_t>(words.Fixed(4, 10000));
  p.keyFrame = words.Integer(0, kMaxStoredFrame);
  p.keyX = static_cast<std::int32_t>(words.Fixed(2, right));
  p.keyY = static_cast<std::int32_t>(words.Fixed(2, bottom));
  return p;
}

TrackedOrigin ReadTrackedFrom(Words& words) {
  TrackedOrigin o;
  o.keyFrame = words.Integer(0, kMaxStoredFrame);
  ReadKeyName(words, o.key);
  return o;
}

std::vector<StoredPin> ReadPins(Lines& lines, std::int32_t width, std::int32_t height) {
  std::vector<StoredPin> pins;
  bool more = true;
  while (more) {
    // Reads pin lines while they are present; numbers must rise strictly, so a repeated pin number
    // fails as well as one out of order.
    more = ReadOptionalKeyLine(lines, "pin", [&](Words& w) {
      const StoredPin pin = ReadPin(w, width, height);
      if (!pins.empty() && pin.number <= pins.back().number) {
        w.Fail(Message(QT_TRANSLATE_NOOP("Messages", "ピン %1 はピン %2 より後にあります"),
                       pin.number, pins.back().number));
      }
      pins.push_back(pin);
    });
  }
  return pins;
}

std::string PinsText(const std::vector<StoredPin>& pins) {
  std::string out;
  for (const StoredPin& p : pins) out += Join({"pin ", PinFields(p), "\n"});
  return out;
}

std::string TrackedFromText(const TrackedOrigin& o) {
  // The key name is escaped so that ReadTrackedFrom can read it back from the rest of the line.
  return Join({"tracked-from ", std::to_string(o.keyFrame), " ", EscapeName(o.key), "\n"});
}

// An in-between's header lines, after `inbetween`'s keyword has been seen.
InbetweenOrigin ReadInbetween(Lines& lines) {
  InbetweenOrigin o;
  ReadKeyLine(lines, "inbetween", [&](Words& w) {
    o.firstFrame = w.Integer(0, kMaxStoredFrame);
    o.frame = w.Integer(0, kMaxStoredFrame);
    o.secondFrame = w.Integer(0, kMaxStoredFrame);
    // The frame must lie strictly between the two key frames: 4 between 2 and 6 passes, while 2
    // between 2 and 6 fails.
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
    // The easing is stored as its index in kEasingNames.
    o.easing = static_cast<std::uint8_t>(at - std::begin(kEasingNames));
  });
  // Motion blur and flicker lines are optional; when absent, the origin keeps its default values.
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
  // The modulo keeps the easing index within kEasingNames when the text is written.
  std::string out = Join({"inbetween ", std::to_string(o.firstFrame), " ", std::to_string(o.frame),
                          " ", std::to_string(o.secondFrame), "\nkey-first ",
                          EscapeName(o.firstKey), "\nkey-second ", EscapeName(o.secondKey),
                          "\neasing ", kEasingNames[o.easing % std::size(kEasingNames)], "\n"});
  // Written whenever the values are not the defaults, so that a file reads back as it was.
  if (o.shutter != 0 || o.blurSamples != 1) {
    out += Join({"motion-blur ", DecimalText(o.shutter), " ", std::to_string(o.blurSamples), "\n"});
  }
  if (o.flickerPercent != 0 || o.flickerSeed != 0) {
    out +=
        Join({"flicker ", DecimalText(o.flickerPercent), " ", std::to_string(o.flickerSeed), "\n"});
  }
  return out;
}

}  // namespace shinestroke
