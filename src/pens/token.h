// Strict number conversions for text fields and pen list files.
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

}  // namespace shinestroke
