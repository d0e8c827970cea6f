// Runs every case, prints Google Benchmark's table, then a table of the speed goals: each fast
// routine against its reference twin or its peer, with the measured ratio. Medians are used when
// the run has repetitions (scripts/bench.sh asks for them).
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"

namespace {

struct Goal {
  const char* subject;
  const char* base;
  // The factor the ratio is held to. For {"SmoothLayer/1080p", "SmoothLayerReference/1080p", 4,
  // false}, a reference at 8 ms and a subject at 1.5 ms give 8 / 1.5 = 5.33, which meets 4.
  double limit;
  bool atMost;  // subject <= limit x base; otherwise base >= limit x subject (a speed-up)
};

// Time goals between two cases. A row prints only when both cases have a time, so a goal naming a
// case that was skipped or not registered prints nothing.
const Goal kGoals[] = {
    {"AddLayer/1080p", "OpenCvAdd/1080p", 1.25, true},
    {"AddLayer/4K", "OpenCvAdd/4K", 1.25, true},
    {"AverageLayer/1080p", "OpenCvAdd/1080p", 1.4, true},
    {"AverageLayer/4K", "OpenCvAdd/4K", 1.4, true},
    {"SmoothLayer/1080p", "SmoothLayerReference/1080p", 4, false},
    {"SmoothLayer/4K", "SmoothLayerReference/4K", 4, false},
    {"StampAt/30", "StampAtReference/30", 8, false},
    {"StampAt/200", "StampAtReference/200", 40, false},
    {"MakePenStamp/200", "MakePenStampReference/200", 20, false},
    {"MakePenStamp/2000", "MakePenStampReference/2000", 20, false},
    {"DrawCircle/500", "DrawCircleReference/500", 20, false},
    {"LoadPicture/4K", "ReadFileBytes/4K", 2, true},
    {"Replay/2000", "Draw/2000", 1.5, true},
    {"ReplayFarLines/1000", "ReplayClippedLines/1000", 1.2, true},
    {"ReplayHugePens/64x48", "ReplayPicturePens/64x48", 2, true},
    {"ReadStrokes/2000", "Replay/2000", 0.5, true},
    {"RestoreStrokes/4K", "Replay/2000", 1.5, true},
    {"RenderShot/2jobs", "RenderShot/1job", 1.7, false},
    {"RenderShot/crowded", "RenderShot/empty", 1.1, true},
    {"RenderShot4K/2jobs", "FileRoundTripShot4K", 1.3, true},
    {"ComposeView/4K", "OpenCvAdd/4K", 1.5, true},
    {"DrawablePaint/4K", "ComposeView/4K", 2, true},
    {"SavePicture/4K/png", "QtPngWriter/4K", 0.3, true},
    {"SaveAndStep/4K", "FileRoundTrip/4K", 2, true},
    {"SaveAndStep/4K/matte", "SaveAndStep/4K", 1.25, true},
    {"FreehandMovePressure/1080p", "FreehandMove/1080p", 1.5, true},
    {"FreehandMove/1080p/average", "FreehandMove/1080p", 1.5, true},
    {"FreehandMove/1080p/rope", "FreehandMove/1080p", 1.5, true},
    {"OnionOverlay/2000", "Replay/2000", 1, true},
    {"EditRedraw/2000", "Replay/2000", 1.2, true},
    {"RevealRedraw/2000", "RevealFresh/2000", 1.1, true},
    {"PairStrokes/2000/distinct", "Replay/2000", 30, true},
    {"InbetweenFrame/4K", "InbetweenRerender/4K", 1.2, true},
    {"InbetweenFrame/4K/blur8", "InbetweenRerender/4K/blur8", 1.2, true},
    {"FillCache/1080p/png/2jobs", "FillCache/1080p/png/1job", 1.7, false},
    {"TrackPins/1080p/4", "Replay/2000", 0.25, true},
};

// Files written: the subject's file at most `limit` times the size of the base's.
const Goal kSizeGoals[] = {
    {"SavePicture/4K/png", "QtPngWriter/4K", 1.15, true},
};

// Cases with a time of their own to keep: at most `limitMs` milliseconds.
const struct {
  const char* subject;
  // Compared with the subject's seconds times 1,000.
  double limitMs;
} kTimeGoals[] = {
    {"UndoPreview/100000", 20},
    {"PairStrokes/200", 5},
    {"PickGesture/2000", 2},
    {"TrackPins/1080p/4", 3},
};

// Cases made of others: the subject at most `limit` x `count` x the base, plus one `pass` (none
// when null).
const struct {
  const char* subject;
  const char* base;
  int count;
  double limit;
  // A case whose time is taken off the subject before the ratio.
  const char* pass;
} kSumGoals[] = {
    {"MotionBlur/1080p/4", "InbetweenReplay/1080p", 4, 1.1, "BlurResolve/1080p"},
    {"MotionBlur/1080p/16", "InbetweenReplay/1080p", 16, 1.1, "BlurResolve/1080p"},
    {"FillCache/1080p/png/1job", "QtPngRead/1080p", 24, 1.15, nullptr},
};

// Console reporter that also keeps each case's time and written file size, so PrintGoals can read
// them once the run is over.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // Called with each batch of finished runs: records them, then hands the batch on so Google
  // Benchmark's own table still prints.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Cases that called SkipWithError give no time, so no goal uses them.
      if (run.error_occurred) continue;
      // Per-iteration real time in the run's unit, made seconds: 2,500 in microseconds divided by
      // 1,000,000 is 0.0025 s.
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        // Of the aggregates only the median is kept; mean and standard deviation are dropped.
        if (run.aggregate_name != "median") continue;
        median_[name] = seconds;
      } else {
        // A name can run more than once without aggregates, so every time is kept.
        single_[name].push_back(seconds);
      }
      // The counter a saving case sets to the bytes it wrote; a later run of the same name
      // overwrites it.
      if (auto it = run.counters.find("file_bytes"); it != run.counters.end()) {
        fileBytes_[name] = it->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median aggregate when there is one, else the middle of the single runs. Returns 0 for a
  // name that never ran, which every goal loop treats as unmeasured.
  double Seconds(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    auto it = single_.find(name);
    if (it == single_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle: runs of 1, 2, 3 and 4 ms give 3 ms.
    return v[v.size() / 2];
  }

 private:
  std::map<std::string, double> median_;
  std::map<std::string, std::vector<double>> single_;
  std::map<std::string, double> fileBytes_;

 public:
  // Bytes written by the named case, or 0 when it set no file_bytes counter.
  double FileBytes(const std::string& name) const {
    auto it = fileBytes_.find(name);
    return it == fileBytes_.end() ? 0 : it->second;
  }
};

// One row per goal whose cases were measured, times shown in milliseconds, with the ratio and
// whether it is met.
void PrintGoals(const GoalReporter& reporter) {
  std::printf("\n%-22s %-28s %12s %12s %8s %10s\n", "case", "against", "case ms", "against ms",
              "ratio", "goal");
  for (const Goal& g : kGoals) {
    const double a = reporter.Seconds(g.subject);
    const double b = reporter.Seconds(g.base);
    if (a <= 0 || b <= 0) continue;
    // For an at-most goal, AddLayer at 1.2 ms against OpenCvAdd at 1.0 ms gives 1.2, under 1.25.
    // For a speed-up goal the base is divided by the subject instead.
    const double ratio = g.atMost ? a / b : b / a;
    const bool met = g.atMost ? ratio <= g.limit : ratio >= g.limit;
    std::printf("%-22s %-28s %12.3f %12.3f %8.2f %4s%4.2f %s\n", g.subject, g.base, a * 1e3,
                b * 1e3, ratio, g.atMost ? "<=" : ">=", g.limit, met ? "met" : "MISSED");
  }
  for (const auto& g : kTimeGoals) {
    const double a = reporter.Seconds(g.subject);
    if (a <= 0) continue;
    std::printf("%-22s %-28s %12.3f %12s %8s %4s%4.0f %s (ms)\n", g.subject, "", a * 1e3, "", "",
                "<=", g.limitMs, a * 1e3 <= g.limitMs ? "met" : "MISSED");
  }
  for (const auto& g : kSumGoals) {
    const double a = reporter.Seconds(g.subject);
    const double b = reporter.Seconds(g.base);
    const double pass = g.pass != nullptr ? reporter.Seconds(g.pass) : 0;
    // A sum goal whose named pass did not run is skipped rather than reckoned without the pass.
    if (a <= 0 || b <= 0 || (g.pass != nullptr && pass <= 0)) continue;
    // (subject - pass) / (count x base) <= limit.
    const double ratio = (a - pass) / (g.count * b);
    std::printf("%-22s %-28s %12.3f %12.3f %8.2f %4s%4.2f %s (%d x base + %s %.3f ms)\n",
                g.subject, g.base, a * 1e3, b * 1e3, ratio, "<=", g.limit,
                ratio <= g.limit ? "met" : "MISSED", g.count, g.pass != nullptr ? g.pass : "none",
                pass * 1e3);
  }
  for (const Goal& g : kSizeGoals) {
    const double a = reporter.FileBytes(g.subject);
    const double b = reporter.FileBytes(g.base);
    // Size goals compare the file_bytes counters, not times.
    if (a <= 0 || b <= 0) continue;
    const double ratio = a / b;
    std::printf("%-22s %-28s %12.0f %12.0f %8.2f %4s%4.2f %s (file bytes)\n", g.subject, g.base, a,
                b, ratio, "<=", g.limit, ratio <= g.limit ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace shinestroke::bench;
  // Every case must be registered before RunSpecifiedBenchmarks, which runs only what is
  // registered by then.
  RegisterRasterBenchmarks();
  RegisterPenBenchmarks();
  RegisterStrokeBenchmarks();
  RegisterAppBenchmarks();
  RegisterStrokeFileBenchmarks();
  RegisterInbetweenBenchmarks();
  RegisterEditBenchmarks();
  RegisterTrackBenchmarks();
#ifdef SHINESTROKE_HAVE_OPENCV
  RegisterOpenCvBenchmarks();
#endif
#ifdef SHINESTROKE_HAVE_QT
  RegisterPictureBenchmarks();
  RegisterPaintBenchmarks();
  RegisterRenderBenchmarks();
  RegisterInbetweenFileBenchmarks();
  RegisterSavePictureBenchmarks();
  RegisterStepBenchmarks();
  RegisterPlaybackBenchmarks();
#endif
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows; anything left is reported as unknown, and the program
  // exits with 1 before running anything.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  // Passing this reporter fills its maps, which PrintGoals then reads, so the goals table follows
  // the run.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoals(reporter);
  benchmark::Shutdown();
  return 0;
}
