#include "canvas/qt/drawing_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "raster/qt/layer_image.h"

namespace shinestroke {

Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
  Modifiers m;
  m.shift = modifiers.testFlag(Qt::ShiftModifier);
  m.alt = modifiers.testFlag(Qt::AltModifier);
  m.ctrl = modifiers.testFlag(Qt::ControlModifier);
  return m;
}

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  SetAreaSize(320, 240);
}

void DrawingArea::SetAreaSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (surface_.width() != width || surface_.height() != height) {
    QImage next(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    next.fill(Qt::black);
    if (!surface_.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, surface_);
    }
    surface_ = next;
  }
  setFixedSize(width, height);
}

namespace {

QRect ToQRect(CopyRect r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

void DrawingArea::PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch) {
  const QImage image = LayerAsImage(view);
  if (image.isNull()) return;
  const QRect src = ToQRect(source);
  const QRect dst = ToQRect(dest);
  if (src.isEmpty() || dst.isEmpty()) return;
  // Clip the source to the view and move the destination edges by the same proportion, so a
  // rectangle reaching past the view never stretches what lies inside it.
  const QRect clipped = src.intersected(image.rect());
  if (clipped.isEmpty()) return;
  const double sx = static_cast<double>(dst.width()) / src.width();
  const double sy = static_cast<double>(dst.height()) / src.height();
  const QRectF target(dst.left() + (clipped.left() - src.left()) * sx,
                      dst.top() + (clipped.top() - src.top()) * sy, clipped.width() * sx,
                      clipped.height() * sy);
  QPainter painter(&surface_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (stretch == Stretch::Halftone && (target.width() < clipped.width() || target.height() < clipped.height())) {
    // Shrinking averages areas; QImage's smooth scaling does a box filter when reducing.
    const QImage part = image.copy(clipped).scaled(
        std::max(1, static_cast<int>(std::lround(target.width()))),
        std::max(1, static_cast<int>(std::lround(target.height()))), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
    painter.drawImage(target.topLeft(), part);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretch == Stretch::Halftone);
    painter.drawImage(target, image, QRectF(clipped));
  }
  painter.end();
  update(target.toAlignedRect());
}

void DrawingArea::DrawRubberLine(Point from, Point to) {
  QPainter painter(&surface_);
  painter.setPen(QPen(QColor(255, 0, 0), 1));
  painter.drawLine(from.x, from.y, to.x, to.y);
  painter.end();
  update(QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized().adjusted(-1, -1, 1, 1));
}

void DrawingArea::DrawRubberEllipse(Point topLeft, Point bottomRight) {
  QPainter painter(&surface_);
  painter.setPen(QPen(QColor(255, 0, 0), 1));
  painter.setBrush(Qt::NoBrush);
  const QRect box(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x - 1, bottomRight.y - 1));
  painter.drawEllipse(box);
  painter.end();
  update(box.normalized().adjusted(-1, -1, 1, 1));
}

void DrawingArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), surface_, event->rect());
}

namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    default:
      return MouseButton::Middle;
  }
}

}  // namespace

void DrawingArea::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onPress) onPress(ButtonOf(event->button()), ModifiersOf(event->modifiers()), p.x(), p.y());
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMove) onMove(ModifiersOf(event->modifiers()), p.x(), p.y());
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onRelease) onRelease(ButtonOf(event->button()), ModifiersOf(event->modifiers()), p.x(), p.y());
}

}  // namespace shinestroke
