// UTF-8 sequences, as names in stroke files and JSON reports check them.
#pragma once

#include <cstddef>
#include <string_view>

namespace shinestroke {

// The length of the valid UTF-8 sequence at the start of `s` (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0 (also for an empty `s`).
std::size_t Utf8Length(std::string_view s);

}  // namespace shinestroke
