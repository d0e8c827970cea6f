// Journal reading on arbitrary text: either a clear StrokeFileError, or a last history that,
// saved as a stroke file for its frame, reads back as the same strokes, pressures and pins
// included, and replays onto a small layer (stroke_checks.h), as a recovered journal is offered
// back.
#include <cstdint>
#include <string_view>

#include "stroke_checks.h"
#include "strokefile/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JournalContents read;
  try {
    read = ParseJournal(text);
  } catch (const StrokeFileError&) {
    return 0;
  }
  read.strokes.info.width = read.frame.width;
  read.strokes.info.height = read.frame.height;
  read.strokes.info.inputName = read.frame.inputName;
  read.strokes.info.inputChecksum = read.frame.checksum;
  read.strokes.pins = read.pins;
  read.strokes.trackedFrom = read.trackedFrom;
  fuzz::CheckRoundTrip(read.strokes);
  fuzz::CheckReplay(read.strokes);
  return 0;
}
