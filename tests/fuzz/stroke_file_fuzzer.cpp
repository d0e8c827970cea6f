// Stroke file reading on arbitrary text: either a clear StrokeFileError, or strokes that write
// back to a text reading as the same strokes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "strokefile/stroke_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoredStrokes read;
  try {
    read = ParseStrokeFile(text);
  } catch (const StrokeFileError&) {
    return 0;
  }
  const StoredStrokes again = ParseStrokeFile(FormatStrokeFile(read));
  if (!(again.info == read.info) || again.entries.size() != read.entries.size()) std::abort();
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    const StoredEntry& a = read.entries[i];
    const StoredEntry& b = again.entries[i];
    if (a.kind != b.kind) std::abort();
    if (a.kind == StoredEntry::kEmpty) continue;
    if (a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1) std::abort();
    if (!(read.pens[a.pen] == again.pens[b.pen])) std::abort();
  }
  return 0;
}
