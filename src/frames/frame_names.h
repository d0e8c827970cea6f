// Whether a file name carries a frame number, which one, and the names of the
// next and previous frames.
//
// A frame number is the run of digits right before the extension (shot012.bmp, shot0012.tiff). A
// run of three digits is stepped as three digits from 000 to 999, as it always was; a run of four
// to nine is one number stepped over its whole width, which it keeps (shot0999.png gives
// shot1000.png, shot9999.png stays); of a longer run only the last nine digits step. The extension
// is whatever follows a dot among the name's last five characters (.bmp, .tiff, a lone "."). A
// second notation, digits after "[" up to the first "-" anywhere in the name (shot[5-9]012.bmp),
// wins when the number is read. The functions work on the name's bytes, keep no state and touch
// no file. "\" and ":" act as folder separators where a name's extension is looked for, and so
// does "/", so a dot in a folder name (/home/a.b/shot012) never starts an extension.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/message.h"

namespace shinestroke {

// A bracket frame number too large for 32 bits. Stops the frame step that asked for it; the
// message quotes the digits.
class InvalidIntegerError : public MessageError {
 public:
  using MessageError::MessageError;
};

// The name less an extension whose dot is among its last four characters (".bmp", ".bm", a lone
// trailing "."); a longer extension (".jpeg") stays. A "/" met first ends the search. Gives the
// settings file's name; the frame rules use StripFrameExtension.
std::string StripExtension(std::string_view name);
// The same with the dot among the last five characters, so that four-letter extensions (".tiff",
// ".webp", ".jpeg") come off too.
std::string StripFrameExtension(std::string_view name);
// True when the text is non-empty and starts with one of 0-9.
bool StartsWithDigit(std::string_view text);
// True when the name less its extension (StripFrameExtension) is at least four characters long and
// ends in three digits.
bool HasFrameNumber(std::string_view name);
// The extension from the last ".", dot included, unless a "\", ":" or "/" comes after it;
// otherwise empty.
std::string ExtensionOf(std::string_view name);
// For a name already passed through StripExtension whose number has three digits: the part ahead
// of its frame number.
std::string FrameBaseName(std::string_view strippedName);
// The number formed by the digits after "[" up to the first "-", 1 when there are none. Throws
// InvalidIntegerError when the digits exceed the 32-bit range.
std::int32_t BracketFrameNumber(std::string_view name);
// The name's frame number: the bracket number when the name holds "[", else the run of digits
// ending the name less its extension (three, or the last nine of a longer run), else 1. Throws as
// BracketFrameNumber.
std::int32_t FrameNumberOf(std::string_view name);
// The name of the next frame. Three digits stop at 999; a run of four or more keeps its width and
// stops at its largest number (9999 for four).
std::string NextFrameName(std::string_view name);
// The name of the previous frame; the number stops at 0 (and a run of four or more digits never
// grows past its width).
std::string PrevFrameName(std::string_view name);

// A frame of a numbered sequence named directly, for rendering a range of frames: the number
// is always the run of digits before the extension (three, or the last nine of a longer run),
// whatever a "[" elsewhere in the name says, and the name of frame n is the step buttons' name
// for it, so stepping from frame n with NextFrameName gives frame n + 1.
//
// The number of a name for which HasFrameNumber is true, from its digits; -1 for any other.
std::int64_t SequenceFrameNumber(std::string_view name);
// The largest number the name's digits can hold: 999 for three, 9999 for four, ... 999999999
// for nine or more; -1 when HasFrameNumber is false.
std::int64_t LargestFrameNumber(std::string_view name);
// The numbered name with its number replaced by `number`, which must lie between 0 and
// LargestFrameNumber(name).
std::string FrameNameAt(std::string_view name, std::int64_t number);

}  // namespace shinestroke
