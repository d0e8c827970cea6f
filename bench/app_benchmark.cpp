// The application's hot paths through its real handlers: a pointer move while drawing, drawing a
// long freehand history, undoing one step of it (which replays the rest), and the full view
// composition. The screen and the dialogs are no-ops; each case checks what it drew once.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"
#include "bench_util.h"
#include "null_ui.h"

namespace shinestroke::bench {

namespace {

// One picture in memory under the name "input".
class OnePicture : public PictureStore {
 public:
  explicit OnePicture(Layer picture) : picture_(std::move(picture)) {}
  bool Exists(const std::string& path) const override { return path == "input"; }
  void Load(const std::string&, Layer& layer) override { layer = picture_; }
  void Save(const std::string&, const Layer&) override {}

 private:
  Layer picture_;
};

// A started program with a random input frame of the given size loaded and a random reference
// shown.
struct Program {
  Program(int w, int h)
      : pictures(RandomLayer(w, h, 1)), app(Services{screen, dialogs, pictures}, "/bench/app") {
    app.CreateWindows();
    app.FormShow();
    app.frames.InputFilenChange("input");
    app.frames.InputFilenExit();
    app.layers.ref = RandomLayer(w, h, 2);
    app.view.DispRefClick(true);
  }
  NullScreen screen;
  NullDialogs dialogs;
  OnePicture pictures;
  App app;
};

// Pointer positions 12 pixels apart sweeping back and forth across a 1080p frame on a wave.
std::vector<Point> PointerPath(int count) {
  std::vector<Point> path;
  for (int i = 0; i < count; ++i) {
    const int sweep = (i * 12) % 3480;  // there and back over 60 .. 1800
    const int x = 60 + (sweep < 1740 ? sweep : 3480 - sweep);
    path.push_back({x, 540 + static_cast<int>(400 * std::sin(i * 0.05))});
  }
  return path;
}

// A freehand stroke along the path: press at its first point, one move per further point.
void DrawStroke(App& app, const std::vector<Point>& path) {
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, path[0].x, path[0].y);
  for (std::size_t i = 1; i < path.size(); ++i) {
    app.gestures.DrawableMouseMove({}, path[i].x, path[i].y);
  }
  app.gestures.DrawableMouseUp(MouseButton::Left, {}, path.back().x, path.back().y);
}

bool SameLayers(const Layer& a, const Layer& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<std::size_t>(a.Width())) != 0) {
      return false;
    }
  }
  return true;
}

// A long afternoon's history: `entries` entries over a 1080p frame with 50 pens taken in turn,
// freehand strokes of 20 segments, every tenth stroke followed by a circle and every 25th
// closed (its last segment the closing entry).
History LongHistory(std::size_t entries) {
  History h;
  std::vector<PenState> pens(50);
  for (std::size_t i = 0; i < pens.size(); ++i) {
    pens[i].thickness = static_cast<std::int32_t>(5 + i);
    pens[i].core = {static_cast<std::uint8_t>(5 * i), 200, 255};
  }
  std::mt19937 rng(7);
  std::size_t stroke = 0;
  while (h.prims.size() < entries) {
    const PenState& pen = pens[stroke % pens.size()];
    std::int32_t x = static_cast<std::int32_t>(rng() % 1800) + 60;
    std::int32_t y = static_cast<std::int32_t>(rng() % 960) + 60;
    for (int s = 0; s < 20 && h.prims.size() < entries; ++s) {
      const std::int32_t nx = x + static_cast<std::int32_t>(rng() % 25) - 12;
      const std::int32_t ny = y + static_cast<std::int32_t>(rng() % 25) - 12;
      const bool closing = s == 19 && stroke % 25 == 24;
      h.RecordPrim(closing ? pkClosed : pkLine, x, y, nx, ny, pen);
      x = nx;
      y = ny;
    }
    if (stroke % 10 == 9 && h.prims.size() < entries) {
      const std::int32_t r = static_cast<std::int32_t>(rng() % 40) + 5;
      h.RecordPrim(pkCircle, x, y, r, r, pen);
    }
    ++stroke;
  }
  return h;
}

class PreviewScreen : public NullScreen {
 public:
  void PaintUndoPreview(const std::vector<PreviewShape>& shapes) override { painted = shapes.size(); }
  std::size_t painted = 0;
};

// The stroke journal on, as the program keeps it, in a folder of its own removed at the end.
class JournalOn {
 public:
  explicit JournalOn(App& app) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shinestroke-journal-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    app.StartJournal(folder_);
  }
  JournalOn(const JournalOn&) = delete;
  JournalOn& operator=(const JournalOn&) = delete;
  ~JournalOn() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

}  // namespace

void RegisterAppBenchmarks() {
  // One pointer move of the default pen: a 12-pixel segment, its history entry and the
  // recomposition and repaint of its rectangle with the reference shown, the journal on. Then
  // the same with "手ぶれ補正" at full strength: the weighted average over its longest window,
  // and the rope.
  const struct {
    const char* name;
    StabiliserSettings stabiliser;
  } freehand[] = {
      {"FreehandMove/1080p", {}},
      {"FreehandMove/1080p/average", {StabiliserMode::kAverage, 100, 0}},
      {"FreehandMove/1080p/rope", {StabiliserMode::kRope, 0, 100}},
  };
  for (const auto& [name, stabiliser] : freehand) {
    benchmark::RegisterBenchmark(name, [stabiliser](benchmark::State& state) {
      Program p(1920, 1080);
      const std::vector<Point> path = PointerPath(4096);
      App& app = p.app;
      const JournalOn journal(app);
      app.gestures.stabiliser = stabiliser;
      app.gestures.DrawableMouseDown(MouseButton::Left, {}, path[0].x, path[0].y);
      std::size_t i = 1, recorded = 0;
      for (auto _ : state) {
        app.gestures.DrawableMouseMove({}, path[i].x, path[i].y);
        if (++i == path.size()) {
          i = 0;
          recorded += app.history.prims.size();
          app.history.ClearHistory();  // keeps the history's memory bounded over long runs
        }
      }
      if (!p.dialogs.error.empty()) state.SkipWithError(p.dialogs.error.c_str());
      // A steadied stroke that drew nothing would be measured cheap for the wrong reason.
      recorded += app.history.prims.size();
      if (state.iterations() > 100 && static_cast<long long>(recorded) < state.iterations() / 2) {
        state.SkipWithError("the stroke did not record");
      }
      state.SetItemsProcessed(state.iterations());
    })->Unit(benchmark::kMicrosecond);
  }

  // The same with a stylus and the pressure box ticked: the pressure rises and falls along the
  // path, so the stamps change thickness from move to move.
  benchmark::RegisterBenchmark("FreehandMovePressure/1080p", [](benchmark::State& state) {
    Program p(1920, 1080);
    const std::vector<Point> path = PointerPath(4096);
    std::vector<Pressure> pressures;
    for (std::size_t i = 0; i < path.size(); ++i) {
      pressures.push_back(static_cast<Pressure>(32767.5 + 32767.5 * std::sin(i * 0.1)));
    }
    App& app = p.app;
    const JournalOn journal(app);
    app.PressureClick(true);
    app.gestures.DrawableMouseDown(MouseButton::Left, {}, path[0].x, path[0].y, pressures[0]);
    std::size_t i = 1;
    for (auto _ : state) {
      app.gestures.DrawableMouseMove({}, path[i].x, path[i].y, pressures[i]);
      if (++i == path.size()) {
        i = 0;
        app.history.ClearHistory();
      }
    }
    if (!p.dialogs.error.empty()) state.SkipWithError(p.dialogs.error.c_str());
    state.SetItemsProcessed(state.iterations());
  })->Unit(benchmark::kMicrosecond);

  // Drawing a 2,000-segment freehand stroke once, as the pointer draws it.
  Register("Draw", "2000", [](benchmark::State& state) {
    Program p(1920, 1080);
    const std::vector<Point> path = PointerPath(2001);
    for (auto _ : state) {
      state.PauseTiming();
      FillLayer(p.app.layers.effect, kBlack);
      p.app.history.ClearHistory();
      state.ResumeTiming();
      DrawStroke(p.app, path);
    }
    if (p.app.history.prims.size() != 2000) state.SkipWithError("the stroke did not record");
  });

  // Undo of one step of that history: cut to 1,999 entries and replay them from black.
  Register("Replay", "2000", [](benchmark::State& state) {
    Program p(1920, 1080);
    const std::vector<Point> path = PointerPath(2001);
    DrawStroke(p.app, path);
    const PrimList full = p.app.history.prims;
    // What the replay must produce: the same stroke drawn live without its last segment.
    Program live(1920, 1080);
    DrawStroke(live.app, std::vector<Point>(path.begin(), path.end() - 1));
    bool checked = false;
    for (auto _ : state) {
      state.PauseTiming();
      p.app.history.prims = full;
      state.ResumeTiming();
      p.app.history.TruncateHistory(1999);
      p.app.ReplayHistory();
      if (!checked) {
        state.PauseTiming();
        checked = true;
        if (!SameLayers(live.app.layers.effect, p.app.layers.effect)) {
          state.SkipWithError("the replay differs from the live drawing");
          return;
        }
        state.ResumeTiming();
      }
    }
  });

  // What reopening a 4K frame with its stroke file of 2,000 entries adds to loading it: the
  // file read and checked against the input's checksum, the history rebuilt and drawn.
  Register("RestoreStrokes", "4K", [](benchmark::State& state) {
    Program p(3840, 2160);
    DrawStroke(p.app, PointerPath(2001));
    const Layer live = p.app.layers.effect;
    StoredStrokes stored;
    stored.info = {3840, 2160, "input", PixelChecksum(p.app.layers.source), true, false, {}, {}};
    StoreHistory(p.app.history.prims, stored);
    const std::string text = FormatStrokeFile(stored);
    for (auto _ : state) {
      p.app.history.ClearHistory();
      const StoredStrokes read = ParseStrokeFile(text);
      if (read.info.inputChecksum != PixelChecksum(p.app.layers.source)) {
        state.SkipWithError("the checksum differs");
        return;
      }
      RestoreHistory(read, p.app.history.prims, p.app.history.pens);
      p.app.RebuildEffects();
    }
    if (!SameLayers(live, p.app.layers.effect)) {
      state.SkipWithError("the restored drawing differs from the live one");
    }
  });

  // The undo window over a history of 100,000 entries: the slider moved to a step, and the
  // preview of the entries it keeps produced. Steps alternate between two positions far apart,
  // so that no step finds the last one's preview.
  Register("UndoPreview", "100000", [](benchmark::State& state) {
    const History h = LongHistory(100000);
    const Layer view(1920, 1080);
    PreviewScreen screen;
    UndoWindow window(h, view, screen);
    window.FormShow();
    const int steps[] = {60000, 99000};
    std::size_t i = 0;
    for (auto _ : state) {
      window.PrimBarChange(steps[i++ % 2]);
    }
    const std::vector<PreviewShape> expected =
        UndoPreviewShapes(h.prims, window.primBar.position, 1920, 1080, UndoWindow::kSampleWidth,
                          UndoWindow::kSampleHeight);
    if (window.preview != expected || screen.painted != expected.size()) {
      state.SkipWithError("the preview is not the kept entries' shapes");
    }
  });

  // The full composition of a 4K view with the reference blended and effects added.
  Register("ComposeView", "4K", [](benchmark::State& state) {
    Program p(3840, 2160);
    p.app.layers.effect = RandomLayer(3840, 2160, 3);
    PictureLayers reference = p.app.layers;
    ComposeRectReference(reference, true, PixelRect{0, 0, 3839, 2159});
    p.app.view.ComposeView();
    if (!SameLayers(reference.view, p.app.layers.view)) {
      state.SkipWithError("the composition differs from copy, average and add");
      return;
    }
    for (auto _ : state) {
      p.app.view.ComposeView();
      benchmark::DoNotOptimize(p.app.layers.view.Row(0));
    }
    state.SetBytesProcessed(state.iterations() * 3LL * 3840 * 2160);
  });
}

}  // namespace shinestroke::bench
