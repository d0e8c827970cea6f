// The drawing area: a plain widget that shows the view buffer as the core paints it. At zoom 1 it
// paints straight from the view buffer, with the rubber-band outlines laid over it until a
// repaint covers them; at other zooms it keeps a surface image, so the partial refreshes
// (averaged) and the full repaints (nearest pixel) land exactly as asked. It never takes the
// focus; pointer events, with the implicit grab while a button is held, go to the handlers given.
#pragma once

#include <QImage>
#include <QRect>
#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "raster/layer.h"
#include "ui/ui.h"

namespace shinestroke {

class DrawingArea : public QWidget {
  Q_OBJECT
 public:
  using PressHandler = std::function<void(MouseButton, Modifiers, int x, int y)>;
  using MoveHandler = std::function<void(Modifiers, int x, int y)>;
  using WheelHandler = std::function<void(Modifiers, int deltaX, int deltaY)>;
  // A stylus: press (button Left), move and release, with the pressure from 0 to kFullPressure.
  using StylusHandler = std::function<void(QEvent::Type, Modifiers, int x, int y, std::uint16_t)>;

  explicit DrawingArea(QWidget* parent);

  PressHandler onPress;
  MoveHandler onMove;
  PressHandler onRelease;
  WheelHandler onWheel;
  // When set, tablet events go here as they come instead of arriving later as mouse events.
  StylusHandler onStylus;

  // The whole area's size; the widget shows all of it, from its top left.
  void SetAreaSize(int width, int height);
  // Shows only `port` of the area: the widget takes the port's size, and pointer positions are
  // relative to its top left. Every other position here stays in the whole area.
  void ShowPort(const ViewPort& port);
  // Puts `source` of the view onto `dest` of the area (half-open rectangles, clipped to both
  // bitmaps consistently) and schedules the repaint of `dest`.
  void PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch);
  void DrawRubberLine(Point from, Point to);
  void DrawRubberEllipse(Point topLeft, Point bottomRight);
  // The previous frame's outlines, laid over everything the area shows until replaced.
  void ShowOnion(const std::vector<OnionShape>& shapes);
  // The selected gestures' outlines, in a colour of their own, likewise.
  void ShowSelection(const std::vector<OnionShape>& shapes);
  // The frame's pins, as numbered crosses above everything else, likewise.
  void ShowPins(const std::vector<PinMark>& pins);
  // Paints the pins' crosses that reach into `rect`: yellow over a black edge, which stands out
  // on the glow's light and on dark footage alike, each numbered beside its cross.
  static void PaintPins(QPainter& painter, const QRect& rect, const std::vector<PinMark>& pins);
  // Paints the outlines that cross `rect` (also for benchmarks): the onion skin's magenta at
  // half strength unless another colour is given; a second key's outlines (colour 1) in green.
  static void PaintOnion(QPainter& painter, const QRect& rect,
                         const std::vector<OnionShape>& shapes,
                         const QColor& colour = QColor(255, 0, 255, 128));
  // A line of text laid over the top of the area until replaced (empty: none), for what the
  // user must know without a dialog in the way: the frame shown is held, its input missing.
  void SetNotice(const QString& text);
  const QString& Notice() const { return notice_; }
  // What the area shows now, as an image of its size (tests and screenshots).
  QImage Grab() const;
  // Paints the area's pixels in `rect` with `painter` (the widget's paint event and benchmarks).
  void PaintArea(QPainter& painter, const QRect& rect) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;

 private:
  struct Outline {
    bool ellipse;
    QRect box;  // the ellipse's box, or the line's end points as corners
    QPoint from, to;
  };
  void EnsureSurface();
  void DrawOutline(QPainter& painter, const Outline& outline) const;
  bool PaintDirect(QPainter& painter, const QRect& inside) const;
  QRect AreaRect() const { return QRect(QPoint(0, 0), area_); }
  QString notice_;
  // Schedules the repaint of a rectangle given in area pixels.
  void UpdateArea(const QRect& rect);

  QSize area_;     // the whole drawing area
  QPoint offset_;  // the port's top left within it

  const Layer* view_ = nullptr;  // shown one to one while there is no surface
  QImage surface_;               // only at zooms other than 1
  mutable QImage strip_;         // a band of rows converted for painting at zoom 1
  std::vector<Outline> outlines_;
  std::vector<OnionShape> onion_;
  std::vector<OnionShape> selection_;
  std::vector<PinMark> pins_;
  bool stylusDown_ = false;  // a stylus stroke is under way
};

// Modifier state of a Qt event in the core's terms.
Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace shinestroke
