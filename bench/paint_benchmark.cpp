// The drawing area's full repaint at zoom 1 with a 4K view: what a paint event costs, painted
// into an image of the window's pixel format.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench_util.h"
#include <cmath>

#include "canvas/qt/drawing_area.h"
#include "canvas/view.h"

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

}  // namespace

void RegisterPaintBenchmarks() {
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
