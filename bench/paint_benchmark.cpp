// The drawing area's full repaint at zoom 1 with a 4K view: what a paint event costs, painted
// into an image of the window's pixel format.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench_util.h"
#include "canvas/qt/drawing_area.h"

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
}

}  // namespace shinestroke::bench
