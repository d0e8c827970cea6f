#include "frames/frame_names.h"

#include <algorithm>
#include <cstdio>

#include "base/token.h"

namespace shinestroke {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EndsInThreeDigits(std::string_view t) {
  const std::size_t n = t.size();
  return n >= 3 && IsDigit(t[n - 1]) && IsDigit(t[n - 2]) && IsDigit(t[n - 3]);
}

// ExtensionOf, but only for a name that StripExtension shortens: in "scene1.shot012" the dot
// starts no extension, and putting ".shot012" back would step it to "scene1.shot013.shot012".
std::string StrippedExtension(std::string_view name) {
  return StripExtension(name).size() < name.size() ? ExtensionOf(name) : std::string();
}

// Base name, the number written with at least three digits, and the name's extension.
std::string SteppedName(std::string_view name, std::int64_t number) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%.3lld", static_cast<long long>(number));
  return FrameBaseName(StripExtension(name)) + digits + StrippedExtension(name);
}

}  // namespace

std::string StripExtension(std::string_view name) {
  // Positions below the first character read the first character again, so scanning the last
  // min(4, length) characters is the whole rule.
  const std::size_t n = name.size();
  const std::size_t stop = n > 4 ? n - 4 : 0;
  for (std::size_t i = n; i > stop; --i) {
    const char c = name[i - 1];
    if (c == '.') return std::string(name.substr(0, i - 1));
    if (c == '/') break;
  }
  return std::string(name);
}

bool StartsWithDigit(std::string_view text) { return !text.empty() && IsDigit(text[0]); }

bool HasFrameNumber(std::string_view name) {
  const std::string t = StripExtension(name);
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
  // took one off, or "scene1.shot012" would get "scene1.shot.shot012" as its base.
  const std::string t = StripExtension(strippedName);
  const std::string extension = StrippedExtension(strippedName);
  if (HasFrameNumber(strippedName)) return t.substr(0, t.size() - 3) + extension;
  const std::size_t bracket = t.find('[');
  if (bracket != std::string::npos) return t.substr(0, bracket) + extension;
  return std::string(strippedName);
}

std::int32_t BracketFrameNumber(std::string_view name) {
  const std::string t = StripExtension(name);
  bool inBracket = false;
  std::string digits;
  for (const char c : t) {
    if (c == '[') inBracket = true;
    if (c == '-') break;
    if (inBracket && IsDigit(c)) digits += c;
  }
  if (digits.empty()) return 1;
  const std::optional<std::int32_t> value = ParseStrictInt(digits);
  if (!value) throw InvalidIntegerError("'" + digits + "' は有効な整数値ではありません");
  return *value;
}

std::int32_t FrameNumberOf(std::string_view name) {
  const std::string t = StripExtension(name);
  if (t.find('[') != std::string::npos) return BracketFrameNumber(t);
  if (EndsInThreeDigits(t)) {
    const std::size_t n = t.size();
    return (t[n - 3] - '0') * 100 + (t[n - 2] - '0') * 10 + (t[n - 1] - '0');
  }
  return 1;
}

// 64-bit arithmetic: a bracket number of 2147483647 must cap at 999, not wrap to a negative.
std::string NextFrameName(std::string_view name) {
  return SteppedName(name, std::min<std::int64_t>(std::int64_t{FrameNumberOf(name)} + 1, 999));
}

std::string PrevFrameName(std::string_view name) {
  return SteppedName(name, std::max<std::int64_t>(std::int64_t{FrameNumberOf(name)} - 1, 0));
}

}  // namespace shinestroke
