// Reading the line-oriented text of stroke files and journals: lines one at a time, the
// words of a line with their checks, each failure naming its line.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/message.h"
#include "raster/layer.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

// Joins the parts of a message. (Chains of operator+ starting from a literal set off a false
// -Wrestrict warning in GCC 12.)
inline std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

// The shortest text that reads back as exactly this number.
inline std::string DecimalText(double value) {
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
    const auto [end, error] =
        std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
    if (error != std::errc() || end != word.data() + word.size()) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は数ではありません"), word));
    }
    if (!(value >= low && value <= high)) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "%1 は範囲外です (%2 から %3)"), word,
                   DecimalText(low), DecimalText(high)));
    }
    return value;
  }

  // A decimal with exactly `decimals` digits after its point and no sign ("812.25"), as whole
  // units of 10^-decimals, from 0 to `high` units.
  std::int64_t Fixed(int decimals, std::int64_t high) {
    const std::string_view word = Word();
    const std::size_t point = word.find('.');
    const auto digits = [](std::string_view part) {
      return !part.empty() &&
             std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (point == std::string_view::npos || !digits(word.substr(0, point)) ||
        word.size() - point - 1 != static_cast<std::size_t>(decimals) ||
        !digits(word.substr(point + 1)) || point > 12) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は小数点以下 %2 桁の数ではありません"),
                   word, decimals));
    }
    std::int64_t value = 0;
    for (const char c : word) {
      if (c != '.') value = value * 10 + (c - '0');
    }
    if (value > high) {
      Fail(Message(QT_TRANSLATE_NOOP("Messages", "%1 は範囲外です (%2 から %3)"), word,
                   FixedText(0, decimals), FixedText(high, decimals)));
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

// The value of a hexadecimal digit, or -1.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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

}  // namespace shinestroke
