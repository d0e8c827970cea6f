// Stroke file reading on arbitrary text: either a clear StrokeFileError, or strokes that write
// back to a text reading as the same strokes, pressures included, and that replay onto a small
// layer (stroke_checks.h).
#include <cstdint>
#include <string_view>

#include "stroke_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoredStrokes read;
  try {
    read = ParseStrokeFile(text);
  } catch (const StrokeFileError&) {
    return 0;
  }
  fuzz::CheckRoundTrip(read);
  fuzz::CheckReplay(read);
  return 0;
}
