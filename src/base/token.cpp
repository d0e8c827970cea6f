/*
 * Parses numbers and splits lines into tokens with hand-written syntax checks, passing only text
 * already proven well formed to from_chars or to plain digit arithmetic. The tokenizer keeps what
 * is left in rest_ as a view into the caller's string, and its trims treat any byte of 32 or less
 * as blank, so no byte of a multibyte character is cut.
 */
#include "base/token.h"

#include <charconv>

namespace shinestroke {

std::optional<std::int32_t> ParseStrictInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // A sign with nothing after it, or text of blanks only, gives no number.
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
    // Negation wraps in 32 unsigned bits, so "-$1" and "$FFFFFFFF" both give -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
  // The negative limit is one larger so that "-2147483648" converts; checking after each digit
  // keeps value below ten times the limit plus ten, far inside 64 bits.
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

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanksAndControls(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::optional<long double> ParseStrictFloat(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  // Only spaces are trimmed here, unlike the tokenizer's trim, so a tab around the number makes it
  // fail.
  std::string_view number = text.substr(begin, end - begin);

  // Check the whole syntax here: from_chars alone would also take "inf", "nan" and hexadecimal
  // forms, and stop quietly before trailing garbage.
  bool negative = false;
  // The sign comes off before from_chars, which takes no leading plus, and is put back on the
  // result.
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  std::size_t i = 0;
  // Digits on both sides of the full stop count together, so ".5" and "5." pass but "." alone
  // fails.
  std::size_t mantissaDigits = 0;
  while (i < number.size() && IsDigit(number[i])) ++i, ++mantissaDigits;
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && IsDigit(number[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < number.size() && IsDigit(number[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != number.size()) return std::nullopt;

  // from_chars is locale-independent and reads into the full 64-bit significand.
  long double value = 0;
  const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A value outside the long double range comes back as result_out_of_range and so gives no
  // number.
  if (error != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
  return negative ? -value : value;
}

long double ParseFloatOr0(std::string_view text) { return ParseStrictFloat(text).value_or(0.0L); }

bool IsSeparator(char c, std::string_view separators) {
  return static_cast<unsigned char>(c) <= 32 || separators.find(c) != std::string_view::npos;
}

std::string_view Tokenizer::NextToken(std::string_view text, std::string_view separators) {
  rest_ = TrimBlanksAndControls(text);
  if (rest_.empty()) return {};
  std::size_t p = 0;
  while (p < rest_.size() && !IsSeparator(rest_[p], separators)) ++p;
  const std::string_view token = TrimBlanksAndControls(rest_.substr(0, p));
  // With no separator left the rest is empty; otherwise the one separator at p is dropped and what
  // follows is trimmed for the next call.
  rest_ = p < rest_.size() ? TrimBlanksAndControls(rest_.substr(p + 1)) : std::string_view();
  return token;
}

}  // namespace shinestroke
