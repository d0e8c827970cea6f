// The drawing area: a plain widget whose pixels live in a surface image, so the view can be
// painted "at once" from inside any handler (partial refreshes, rubber-band outlines) exactly as
// the core asks, and exposes only show the surface again. It never takes the focus; pointer
// events, with the implicit grab while a button is held, go to the handlers given.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "raster/layer.h"
#include "ui/ui.h"

namespace shinestroke {

class DrawingArea : public QWidget {
  Q_OBJECT
 public:
  using PressHandler = std::function<void(MouseButton, Modifiers, int x, int y)>;
  using MoveHandler = std::function<void(Modifiers, int x, int y)>;

  explicit DrawingArea(QWidget* parent);

  PressHandler onPress;
  MoveHandler onMove;
  PressHandler onRelease;

  // Sets the widget's size; the surface keeps its top-left pixels, new area black.
  void SetAreaSize(int width, int height);
  // Copies `source` of the view onto `dest` of the surface (half-open rectangles, clipped to both
  // bitmaps consistently) and schedules the repaint of `dest`.
  void PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch);
  void DrawRubberLine(Point from, Point to);
  void DrawRubberEllipse(Point topLeft, Point bottomRight);
  const QImage& Surface() const { return surface_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage surface_;
};

// Modifier state of a Qt event in the core's terms.
Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace shinestroke
