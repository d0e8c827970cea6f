// Whether a file name carries a frame number, which one, and the names of the
// next and previous frames.
//
// A frame number is normally the three digits right before a short extension (shot012.bmp). A
// second notation, digits after "[" up to the first "-" anywhere in the name (shot[5-9]012.bmp),
// wins when the number is read. The functions work on the name's bytes, keep no state and touch
// no file. "\" and ":" act as folder separators where a name's extension is looked for, and so
// does "/", so a dot in a folder name (/home/a.b/shot012) never starts an extension.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace shinestroke {

// A bracket frame number too large for 32 bits. Stops the frame step that asked for it; the
// message quotes the digits.
class InvalidIntegerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The name less an extension whose dot is among its last four characters (".bmp", ".bm", a lone
// trailing "."); a longer extension (".jpeg") stays. A "/" met first ends the search.
std::string StripExtension(std::string_view name);
// True when the text is non-empty and starts with one of 0-9.
bool StartsWithDigit(std::string_view text);
// True when the name less its extension is at least four characters long and ends in three digits.
bool HasFrameNumber(std::string_view name);
// The extension from the last ".", dot included, unless a "\", ":" or "/" comes after it;
// otherwise empty.
std::string ExtensionOf(std::string_view name);
// For a name already passed through StripExtension: the part ahead of its frame number.
std::string FrameBaseName(std::string_view strippedName);
// The number formed by the digits after "[" up to the first "-", 1 when there are none. Throws
// InvalidIntegerError when the digits exceed the 32-bit range.
std::int32_t BracketFrameNumber(std::string_view name);
// The name's frame number: the bracket number when the name holds "[", else its last three
// digits, else 1. Throws as BracketFrameNumber.
std::int32_t FrameNumberOf(std::string_view name);
// The name of the next frame; the number stops at 999.
std::string NextFrameName(std::string_view name);
// The name of the previous frame; the number stops at 0.
std::string PrevFrameName(std::string_view name);

}  // namespace shinestroke
