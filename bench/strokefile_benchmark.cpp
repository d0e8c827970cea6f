// Stroke files: reading a frame's 2,000 entries back (to be set against replaying them), and the
// checksum of a 4K input that decides whether a stroke file still belongs to its picture.
#include <cmath>

#include "bench_util.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke::bench {

namespace {

// 2,000 entries as a long evening's work leaves them: freehand segments across a 4K frame with
// a circle and a closed curve now and then, the pen changed every 100 entries.
StoredStrokes LongHistory() {
  StoredStrokes s;
  s.info = {3840, 2160, "/shots/scene12/shot0142.png", 0x5eed5eed5eed5eedull, true, false, {}, {}};
  for (int i = 0; i < 2000; ++i) {
    if (i % 100 == 0) {
      PenState p;
      p.thickness = 20 + i / 100;
      p.core = {255, std::uint8_t(200 + i / 40), 255};
      p.outer = {std::uint8_t(i / 8), 0, 255};
      s.pens.push_back(p);
    }
    const std::int32_t x = 200 + (i * 13) % 3400,
                       y = 1080 + static_cast<int>(900 * std::sin(i * 0.05));
    StoredEntry e{
        StoredEntry::kLine, x, y, x + 13, y + 7, static_cast<std::uint32_t>(s.pens.size() - 1)};
    if (i % 97 == 96) e = {StoredEntry::kCircle, x, y, 40, 40, e.pen};
    if (i % 251 == 250) e = {StoredEntry::kClosed, x, y, x - 300, y + 20, e.pen};
    s.entries.push_back(e);
  }
  return s;
}

}  // namespace

void RegisterStrokeFileBenchmarks() {
  Register("ReadStrokes", "2000", [](benchmark::State& state) {
    const std::string text = FormatStrokeFile(LongHistory());
    for (auto _ : state) {
      StoredStrokes read = ParseStrokeFile(text);
      benchmark::DoNotOptimize(read.entries.data());
      if (read.entries.size() != 2000) state.SkipWithError("the entries did not read back");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  });

  Register("PixelChecksum", "4K", [](benchmark::State& state) {
    const Layer frame = RandomLayer(3840, 2160, 11);
    for (auto _ : state) benchmark::DoNotOptimize(PixelChecksum(frame));
    state.SetBytesProcessed(state.iterations() * 3LL * 3840 * 2160);
  });
}

}  // namespace shinestroke::bench
