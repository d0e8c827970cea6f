#include "frames/frame_names.h"

#include <algorithm>
#include <cstdio>

#include "base/token.h"

namespace shinestroke {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of this many digits or more is one number stepped over its width.
constexpr std::size_t kWideDigits = 4;
// Of a longer run, only this many last digits step; their number fits 32 bits.
constexpr std::size_t kMostDigits = 9;

bool EndsInThreeDigits(std::string_view t) {
  const std::size_t n = t.size();
  return n >= 3 && IsDigit(t[n - 1]) && IsDigit(t[n - 2]) && IsDigit(t[n - 3]);
}

std::size_t TrailingDigits(std::string_view t) {
  std::size_t k = 0;
  while (k < t.size() && IsDigit(t[t.size() - 1 - k])) ++k;
  return k;
}

// The name less an extension whose dot is among its last `window` characters; a "/" met first
// ends the search. Positions below the first character read the first character again, so
// scanning the last min(window, length) characters is the whole rule.
std::string StripWithin(std::string_view name, std::size_t window) {
  const std::size_t n = name.size();
  const std::size_t stop = n > window ? n - window : 0;
  for (std::size_t i = n; i > stop; --i) {
    const char c = name[i - 1];
    if (c == '.') return std::string(name.substr(0, i - 1));
    if (c == '/') break;
  }
  return std::string(name);
}

// ExtensionOf, but only for a name that StripFrameExtension shortens: in "scene1.shot012" the dot
// starts no extension, and putting ".shot012" back would step it to "scene1.shot013.shot012".
std::string StrippedExtension(std::string_view name) {
  return StripFrameExtension(name).size() < name.size() ? ExtensionOf(name) : std::string();
}

// The three-digit rule's ExtensionOf, for FrameBaseName's second strip.
std::string ShortStrippedExtension(std::string_view name) {
  return StripExtension(name).size() < name.size() ? ExtensionOf(name) : std::string();
}

// The name with its frame number replaced: a run of four or more digits by the number in the
// run's width (capped to fit it), anything else by the base name and the number written with at
// least three digits (capped at 999 going forward only).
std::string SteppedName(std::string_view name, std::int64_t number, bool forward) {
  const std::string t = StripFrameExtension(name);
  const std::size_t run = TrailingDigits(t);
  char digits[24];
  if (run >= kWideDigits) {
    const int width = static_cast<int>(std::min(run, kMostDigits));
    std::int64_t largest = 1;
    for (int i = 0; i < width; ++i) largest *= 10;
    number = std::clamp<std::int64_t>(number, 0, largest - 1);
    std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(number));
    return t.substr(0, t.size() - static_cast<std::size_t>(width)) + digits + StrippedExtension(name);
  }
  number = forward ? std::min<std::int64_t>(number, 999) : std::max<std::int64_t>(number, 0);
  std::snprintf(digits, sizeof digits, "%.3lld", static_cast<long long>(number));
  return FrameBaseName(t) + digits + StrippedExtension(name);
}

}  // namespace

std::string StripExtension(std::string_view name) { return StripWithin(name, 4); }

std::string StripFrameExtension(std::string_view name) { return StripWithin(name, 5); }

bool StartsWithDigit(std::string_view text) { return !text.empty() && IsDigit(text[0]); }

bool HasFrameNumber(std::string_view name) {
  const std::string t = StripFrameExtension(name);
  return t.size() >= 4 && EndsInThreeDigits(t);
}

std::string ExtensionOf(std::string_view name) {
  const std::size_t last = name.find_last_of(".\\:/");
  if (last == std::string_view::npos || name[last] != '.') return std::string();
  return std::string(name.substr(last));
}

std::string FrameBaseName(std::string_view strippedName) {
  // The second strip matters only for names such as "a.012" whose number itself looks like an
  // extension; there the base is the whole name. An extension is put back only when that strip
  // took one off, or "scene1.shot012" would get "scene1.shot.shot012" as its base. Both follow the
  // three-character extension rule these names were always stepped by.
  const std::string t = StripExtension(strippedName);
  const std::string extension = ShortStrippedExtension(strippedName);
  if (t.size() >= 4 && EndsInThreeDigits(t)) return t.substr(0, t.size() - 3) + extension;
  const std::size_t bracket = t.find('[');
  if (bracket != std::string::npos) return t.substr(0, bracket) + extension;
  return std::string(strippedName);
}

std::int32_t BracketFrameNumber(std::string_view name) {
  const std::string t = StripFrameExtension(name);
  bool inBracket = false;
  std::string digits;
  for (const char c : t) {
    if (c == '[') inBracket = true;
    if (c == '-') break;
    if (inBracket && IsDigit(c)) digits += c;
  }
  if (digits.empty()) return 1;
  const std::optional<std::int32_t> value = ParseStrictInt(digits);
  if (!value)
    throw InvalidIntegerError(
        Message(QT_TRANSLATE_NOOP("Messages", "'%1' は有効な整数値ではありません"), digits));
  return *value;
}

std::int32_t FrameNumberOf(std::string_view name) {
  const std::string t = StripFrameExtension(name);
  if (t.find('[') != std::string::npos) return BracketFrameNumber(t);
  const std::size_t run = TrailingDigits(t);
  if (run < 3) return 1;
  const std::size_t width = run >= kWideDigits ? std::min(run, kMostDigits) : 3;
  std::int32_t number = 0;
  for (std::size_t i = t.size() - width; i < t.size(); ++i) number = number * 10 + (t[i] - '0');
  return number;
}

// 64-bit arithmetic: a bracket number of 2147483647 must cap, not wrap to a negative.
std::string NextFrameName(std::string_view name) {
  return SteppedName(name, std::int64_t{FrameNumberOf(name)} + 1, true);
}

std::string PrevFrameName(std::string_view name) {
  return SteppedName(name, std::int64_t{FrameNumberOf(name)} - 1, false);
}

std::int64_t SequenceFrameNumber(std::string_view name) {
  if (!HasFrameNumber(name)) return -1;
  const std::string t = StripFrameExtension(name);
  const std::size_t run = TrailingDigits(t);
  const std::size_t width = run >= kWideDigits ? std::min(run, kMostDigits) : 3;
  std::int64_t number = 0;
  for (std::size_t i = t.size() - width; i < t.size(); ++i) number = number * 10 + (t[i] - '0');
  return number;
}

std::int64_t LargestFrameNumber(std::string_view name) {
  if (!HasFrameNumber(name)) return -1;
  const std::size_t run = TrailingDigits(StripFrameExtension(name));
  std::int64_t largest = 1;
  for (std::size_t i = 0; i < (run >= kWideDigits ? std::min(run, kMostDigits) : 3); ++i) {
    largest *= 10;
  }
  return largest - 1;
}

std::string FrameNameAt(std::string_view name, std::int64_t number) {
  return SteppedName(name, number, true);
}

}  // namespace shinestroke
