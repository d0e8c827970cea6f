#include "bench_util.h"
#include "pens/pen_stamp.h"

namespace shinestroke::bench {

void RegisterPenBenchmarks() {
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
