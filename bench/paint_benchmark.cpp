// The drawing area's full repaint at zoom 1 with a 4K view: what a paint event costs, painted
// into an image of the window's pixel format.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <random>
#include <vector>

#include <cmath>

#include "bench_util.h"
#include "canvas/qt/drawing_area.h"
#include "canvas/view.h"
#include "controls/qt/undo_dialog.h"

namespace shinestroke::bench {

namespace {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "shinestroke_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The thumbnail shapes of a long history: short segments of freehand strokes, every 200th shape
// a circle and every 500th a closed curve of 20 points.
std::vector<PreviewShape> ThumbnailShapes(std::size_t count) {
  std::vector<PreviewShape> shapes;
  std::mt19937 rng(9);
  int x = 160, y = 120;
  for (std::size_t i = 0; i < count; ++i) {
    const int nx = std::clamp(x + static_cast<int>(rng() % 5) - 2, 0, 320);
    const int ny = std::clamp(y + static_cast<int>(rng() % 5) - 2, 0, 240);
    if (i % 500 == 499) {
      PreviewShape polygon{PreviewShape::Kind::Polygon, {}};
      for (int k = 0; k < 20; ++k) polygon.points.push_back({x + k % 7, y + k / 3});
      shapes.push_back(std::move(polygon));
    } else if (i % 200 == 199) {
      shapes.push_back({PreviewShape::Kind::Ellipse, {{x - 6, y - 6}, {x + 6, y + 6}}});
    } else {
      shapes.push_back({PreviewShape::Kind::Line, {{x, y}, {nx, ny}}});
    }
    x = nx;
    y = ny;
  }
  return shapes;
}

}  // namespace

void RegisterPaintBenchmarks() {
  // The undo window's thumbnail drawn from the shapes of 100,000 entries, as each slider move
  // does after the core has produced them.
  Register("UndoSampleDraw", "100000", [](benchmark::State& state) {
    Application();
    const std::vector<PreviewShape> shapes = ThumbnailShapes(100000);
    UndoSample sample(nullptr);
    for (auto _ : state) {
      sample.Draw(shapes);
      benchmark::DoNotOptimize(sample.Image().constBits());
    }
    if (sample.Image().pixel(0, 0) != qRgb(0, 0, 0) && sample.Image().pixel(0, 0) != qRgb(255, 0, 0)) {
      state.SkipWithError("the thumbnail is not drawn on black");
    }
  });

  Register("DrawablePaint", "4K", [](benchmark::State& state) {
    Application();
    const Layer view = RandomLayer(3840, 2160, 4);
    DrawingArea area(nullptr);
    area.SetAreaSize(3840, 2160);
    area.PaintView(view, CopyRect{0, 0, 3840, 2160}, CopyRect{0, 0, 3840, 2160}, Stretch::None);
    QImage window(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    {
      QPainter painter(&window);
      area.PaintArea(painter, window.rect());
    }
    const std::uint8_t* p = view.Row(1234) + 3 * 2345;
    if (window.pixel(2345, 1234) != qRgb(p[2], p[1], p[0])) {
      state.SkipWithError("the painted pixel is not the view's");
      return;
    }
    for (auto _ : state) {
      QPainter painter(&window);
      area.PaintArea(painter, window.rect());
      benchmark::DoNotOptimize(window.constBits());
    }
  });

  // The previous frame's outlines over a 4K drawing area: 2,000 freehand segments made into
  // outlines and painted, as a full repaint with the onion skin shown lays them.
  Register("OnionOverlay", "2000", [](benchmark::State& state) {
    Application();
    PenStateList pens;
    pens.emplace_back();
    PrimList prims;
    Point last{120, 1080};
    for (int i = 1; i <= 2000; ++i) {
      const int sweep = (i * 24) % 6960;
      const Point next{120 + (sweep < 3480 ? sweep : 6960 - sweep),
                       1080 + static_cast<int>(800 * std::sin(i * 0.05))};
      prims.emplace_back(MakePrim(pkLine, last.x, last.y, next.x, next.y, &pens.back()));
      last = next;
    }
    QImage window(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::black);
    for (auto _ : state) {
      const std::vector<OnionShape> shapes = OnionOutlines(prims);
      QPainter painter(&window);
      DrawingArea::PaintOnion(painter, window.rect(), shapes);
      benchmark::DoNotOptimize(window.constBits());
    }
    if (window.pixel(120, 1080) == qRgb(0, 0, 0)) state.SkipWithError("no outline was painted");
  });
}

}  // namespace shinestroke::bench
