/*
 * Parses integers in the strict syntax. After blanks and a sign, a '$' switches to hexadecimal
 * read into 32 unsigned bits; otherwise decimal digits are read into 64 bits and checked against
 * the signed range after each digit. ParseIntOr0 maps every failure to 0.
 */
#include "pens/token.h"

namespace shinestroke {

std::optional<std::int32_t> ParseStrictInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only blanks, or a lone sign, fails; no blank may follow the sign.
  if (i >= text.size()) return std::nullopt;
  if (text[i] == '$') {
    ++i;
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      unsigned d;
      if (c >= '0' && c <= '9') {
        d = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
      value = value * 16 + d;
    }
    // Negation wraps modulo 2^32, so "-$1" gives -1 and "$80000000" gives the lowest int32.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
  // The limit admits -2147483648, one past INT32_MAX in magnitude; checking at each digit also
  // keeps value from overflowing 64 bits.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > limit) return std::nullopt;
  }
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(signedValue);
}

std::int32_t ParseIntOr0(std::string_view text) { return ParseStrictInt(text).value_or(0); }

}  // namespace shinestroke
