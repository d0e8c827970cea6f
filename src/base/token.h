// The tokenizer of pen list lines and the strict number conversions of text fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace shinestroke {

// The strict integer syntax: leading blanks, an optional sign, then decimal digits within the
// signed 32-bit range or "$" and one to eight hexadecimal digits (taken as 32 bits), nothing
// after. Empty when the text does not convert.
std::optional<std::int32_t> ParseStrictInt(std::string_view text);
// ParseStrictInt, or 0 for any text that does not convert.
std::int32_t ParseIntOr0(std::string_view text);

// The strict decimal syntax: optional blanks around an optional sign, digits with an optional
// full stop and more digits (at least one digit in all), an optional exponent ("e" or "E", an
// optional sign, digits). The full stop is the separator whatever the process locale (Qt sets the
// user's locale at start, and a comma there must not change how files and fields read). Empty
// when the text does not convert or its value is out of the extended range.
std::optional<long double> ParseStrictFloat(std::string_view text);
// ParseStrictFloat, or 0 for any text that does not convert.
long double ParseFloatOr0(std::string_view text);

// True for blanks and control characters (byte 32 or less) and for any byte in `separators`.
// Bytes of 128 and up are never blanks, so multibyte names pass through whole.
bool IsSeparator(char c, std::string_view separators);

// Splits a text into tokens at separators, keeping what is left after the last token in
// TokenRest() for the caller to continue with. Tokens and the rest view the caller's text, so
// walking a long line copies nothing; they are valid while that text lives.
//
// Each step trims blanks and control characters from both ends, takes everything up to the first
// separator as the token and drops that one separator. So "a = b" gives "a", then "" (the "="
// right after the blank), then "b".
class Tokenizer {
 public:
  std::string_view NextToken(std::string_view text, std::string_view separators);
  // NextToken with "=" as the only separator besides blanks.
  std::string_view NextEqToken(std::string_view text) { return NextToken(text, "="); }
  std::string_view TokenRest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace shinestroke
