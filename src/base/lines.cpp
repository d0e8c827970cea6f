/*
 * Splits text into views of its lines, each paired with its own line end.
 */
#include "base/lines.h"

namespace shinestroke {

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = start;
    while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n') ++stop;
    std::size_t endLength = 0;
    if (stop < text.size()) {
      // A CR directly followed by LF is one two-byte end; a lone CR or LF is one byte, so "a\r\rb"
      // gives the lines "a", "" and "b".
      endLength = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1;
    }
    lines.push_back({text.substr(start, stop - start), text.substr(stop, endLength)});
    start = stop + endLength;
  }
  return lines;
}

}  // namespace shinestroke
