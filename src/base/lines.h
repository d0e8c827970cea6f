// Splitting a text into lines at CR LF, LF or CR.
#pragma once

#include <string_view>
#include <vector>

namespace shinestroke {

// One line: its text and the line end that follows it (CR LF, LF, CR, or none for a last line
// without one). Writing both back gives the text byte for byte.
struct Line {
  std::string_view text;
  std::string_view end;
};

// The lines of `text`, viewing it; an empty text has none.
std::vector<Line> SplitLines(std::string_view text);

}  // namespace shinestroke
