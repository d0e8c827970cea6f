/*
 * Registers two kinds of timing cases: parsing a pen list from text, and building pen stamps of
 * three sizes, each size timed for the fast routine and for its reference. The text is built and
 * parsed once before timing, and the case skips itself if the parse does not give back every line.
 * The fast stamp case first compares its output with the reference's row by row and skips on any
 * difference.
 */
#include "bench_util.h"
#include "pens/pen_list.h"
#include "pens/pen_stamp.h"

namespace shinestroke::bench {

void RegisterPenBenchmarks() {
  // Parsing a 10,000-line pen list (the file's text already read).
  Register("ReadPenList", "10000", [](benchmark::State& state) {
    PenEntries many(10000, PLPenData{"Blade", PenState{}});
    std::string text;
    for (const PLPenData& e : many) text += PenListLine(e) + "\r\n";
    PenEntries entries;
    ParsePenListText(text, entries);
    if (entries.size() != many.size()) {
      state.SkipWithError("the list did not read back whole");
      return;
    }
    for (auto _ : state) {
      // Clearing before each parse makes every pass start from an empty list, as the check above
      // did.
      entries.clear();
      ParsePenListText(text, entries);
      benchmark::DoNotOptimize(entries.data());
    }
  });

  // Three sides times two forms make six stamp cases, named by the side length.
  for (int side : {30, 200, 2000}) {
    for (bool ref : {false, true}) {
      Register(ref ? "MakePenStampReference" : "MakePenStamp", std::to_string(side),
               [=](benchmark::State& state) {
                 const StampInputs pen;  // the start-up pen: white core, black rim, slopes 50
                 Layer stamp(side, side);
                 if (!ref) {
                   Layer check(side, side);
                   MakePenStamp(stamp, pen);
                   MakePenStampReference(check, pen);
                   for (int y = 0; y < side; ++y) {
                     // Only three bytes per pixel of each row are compared, so any padding after
                     // the last pixel is ignored.
                     if (std::memcmp(stamp.Row(y), check.Row(y), 3 * static_cast<std::size_t>(side))) {
                       state.SkipWithError("fast and reference stamps differ");
                       return;
                     }
                   }
                 }
                 for (auto _ : state) {
                   (ref ? MakePenStampReference : MakePenStamp)(stamp, pen);
                   benchmark::DoNotOptimize(stamp.Row(0));
                 }
               });
    }
  }
}

}  // namespace shinestroke::bench
