// Selecting and editing gestures: a click finding its gesture among 2,000, and the redraw an edit
// makes, against the replay an undo makes (Replay/2000).
#include <cmath>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "bench_util.h"
#include "history/edits.h"
#include "null_ui.h"

namespace shinestroke::bench {

namespace {

// A started program with a black 1080p input.
struct Editing {
  class Black : public PictureStore {
   public:
    bool Exists(const std::string& path) const override { return path == "input"; }
    void Load(const std::string&, Layer& layer) override { layer = Layer(1920, 1080); }
    void Save(const std::string&, const Layer&) override {}
  };
  Editing() : app(Services{screen, dialogs, pictures}, "/bench/app") {
    app.CreateWindows();
    app.FormShow();
    app.frames.InputFilenChange("input");
    app.frames.InputFilenExit();
  }
  NullScreen screen;
  NullDialogs dialogs;
  Black pictures;
  App app;
};

// Freehand stroke number `g` of `segments` segments, drawn through the handlers on a grid over a
// 1080p frame, so that each has a place of its own.
void DrawOne(App& app, int g, int segments) {
  const int x = 40 + (g % 50) * 37;
  const int y = 40 + (g / 50) * 25;
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, x, y);
  for (int s = 1; s <= segments; ++s) {
    app.gestures.DrawableMouseMove({}, x + 6 * s, y + (s % 2) * 8);
  }
  app.gestures.DrawableMouseUp(MouseButton::Left, {}, x + 6 * segments, y + (segments % 2) * 8);
}

void DrawGestures(App& app, int gestures, int segments) {
  for (int g = 0; g < gestures; ++g) DrawOne(app, g, segments);
}

// Part `g` of the path Replay/2000 draws in one stroke (12 pixels a segment, sweeping across the
// frame on a wave), as a stroke of its own: `segments` segments from point g * segments on.
void DrawPathPart(App& app, int g, int segments) {
  const auto at = [](int i) {
    const int sweep = (i * 12) % 3480;
    return Point{60 + (sweep < 1740 ? sweep : 3480 - sweep),
                 540 + static_cast<int>(400 * std::sin(i * 0.05))};
  };
  const Point first = at(g * segments);
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, first.x, first.y);
  Point p = first;
  for (int s = 1; s <= segments; ++s) {
    p = at(g * segments + s);
    app.gestures.DrawableMouseMove({}, p.x, p.y);
  }
  app.gestures.DrawableMouseUp(MouseButton::Left, {}, p.x, p.y);
}

bool Same(const Layer& a, const Layer& b) {
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<std::size_t>(a.Width())) != 0) return false;
  }
  return true;
}

}  // namespace

void RegisterEditBenchmarks() {
  // A click with "選択(&S)" down among 2,000 strokes of 4 segments (8,000 entries): the history
  // resolved and every segment's distance taken.
  Register("PickGesture", "2000", [](benchmark::State& state) {
    Editing e;
    DrawGestures(e.app, 2000, 4);
    Selection& selection = e.app.gestures.selection;
    const std::vector<std::size_t> shown = ShownGestures(e.app.history.prims);
    // The stroke on row 20, column 10: press on its second point.
    const std::size_t target = 20 * 50 + 10;
    const int x = 40 + 10 * 37 + 6, y = 40 + 20 * 25 + 8;
    for (auto _ : state) selection.Click(x, y, false);
    if (selection.Gestures() != std::vector<std::size_t>{shown[target]}) {
      state.SkipWithError("the click found another stroke");
    }
  });

  // An edit of one stroke among 200 of 10 segments: the path Replay/2000 draws, cut into
  // strokes; recorded, resolved and the whole effect layer drawn again, as the apply-pen button
  // does it.
  Register("EditRedraw", "2000", [](benchmark::State& state) {
    Editing e;
    App& app = e.app;
    for (int g = 0; g < 200; ++g) DrawPathPart(app, g, 10);
    const PrimList drawn = app.history.prims;
    PenState other = app.pen.Current();
    other.core = {40, 90, 250};
    app.pens.ApplyPenState(other);
    const std::vector<std::size_t> shown = ShownGestures(drawn);
    bool checked = false;
    for (auto _ : state) {
      state.PauseTiming();
      app.history.prims = drawn;
      app.gestures.selection.Choose({shown[100]});
      state.ResumeTiming();
      app.ApplyPenClick();
      if (!checked) {
        state.PauseTiming();
        checked = true;
        // The same strokes drawn from nothing, the 101st with the other pen.
        Editing fresh;
        const PenState first = fresh.app.pen.Current();
        for (int g = 0; g < 200; ++g) {
          fresh.app.pens.ApplyPenState(g == 100 ? other : first);
          DrawPathPart(fresh.app, g, 10);
        }
        if (!Same(fresh.app.layers.effect, app.layers.effect)) {
          state.SkipWithError("the edit differs from drawing the edited strokes");
          return;
        }
        state.ResumeTiming();
      }
    }
  });

  // 2,000 strokes of 4 segments along the path Replay/2000 draws, each revealed to its half:
  // the history replayed with its reveals cut, against the same cut paths drawn as plain strokes.
  for (const bool revealed : {true, false}) {
    Register(revealed ? "RevealRedraw" : "RevealFresh", "2000",
             [revealed](benchmark::State& state) {
               Editing e;
               App& app = e.app;
               for (int g = 0; g < 2000; ++g) DrawPathPart(app, g, 4);
               std::vector<std::pair<std::size_t, Reveal>> halves;
               for (const std::size_t g : ShownGestures(app.history.prims))
                 halves.emplace_back(g, Reveal{0, 5000});
               RecordReveals(app.history, halves);
               const PrimList withReveals = app.history.prims;
               const PrimList cut = ResolveEdits(withReveals);
               app.history.prims = revealed ? withReveals : cut;
               for (auto _ : state) app.ReplayHistory();
               // Both draw the same picture.
               const Layer drawn = app.layers.effect;
               app.history.prims = revealed ? cut : withReveals;
               app.ReplayHistory();
               if (!Same(drawn, app.layers.effect))
                 state.SkipWithError("the reveals draw other strokes");
             });
  }
}

}  // namespace shinestroke::bench
