#include "canvas/qt/drawing_area.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <new>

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
  area_ = QSize(width, height);
  offset_ = QPoint(0, 0);
  setFixedSize(width, height);
  if (!surface_.isNull() && (surface_.width() != width || surface_.height() != height)) {
    const QImage old = surface_;
    surface_ = QImage();
    EnsureSurface();
    QPainter p(&surface_);
    p.drawImage(0, 0, old);
  }
}

void DrawingArea::ShowPort(const ViewPort& port) {
  offset_ = QPoint(port.x, port.y);
  setFixedSize(std::max(port.width, 0), std::max(port.height, 0));
  update();
}

void DrawingArea::UpdateArea(const QRect& rect) { update(rect.translated(-offset_)); }

void DrawingArea::EnsureSurface() {
  const int w = std::max(area_.width(), 1);
  const int h = std::max(area_.height(), 1);
  if (!surface_.isNull() && surface_.width() == w && surface_.height() == h) return;
  // Big surfaces come from the layers' allocator, which asks for huge pages.
  const std::size_t bytes = static_cast<std::size_t>(w) * 4 * static_cast<std::size_t>(h);
  std::uint8_t* memory = AllocatePixels(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  surface_ = QImage(memory, w, h, w * 4, QImage::Format_RGB32,
                    [](void* p) { PixelsDeleter()(static_cast<std::uint8_t*>(p)); }, memory);
  surface_.fill(Qt::black);
  if (view_ != nullptr) {
    QPainter p(&surface_);
    PaintArea(p, surface_.rect());
  }
  for (const Outline& o : outlines_) {
    QPainter p(&surface_);
    DrawOutline(p, o);
  }
  outlines_.clear();
  view_ = nullptr;
}

namespace {

QRect ToQRect(CopyRect r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

void DrawingArea::PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch) {
  const QRect src = ToQRect(source);
  const QRect dst = ToQRect(dest);
  if (stretch == Stretch::None) {
    // One to one: paint straight from the view buffer; the surface is no longer needed. Outlines
    // lying inside the repainted rectangle are covered by it.
    surface_ = QImage();
    view_ = &view;
    // Only the part of an outline on the area can be seen, so only that part must be covered.
    std::erase_if(outlines_, [&](const Outline& o) {
      const QRect shown = o.box.intersected(AreaRect());
      return shown.isEmpty() || dst.contains(shown);
    });
    UpdateArea(dst);
    return;
  }
  EnsureSurface();
  const QImage image = LayerAsImage(view);
  if (image.isNull() || src.isEmpty() || dst.isEmpty()) return;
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
  if (stretch == Stretch::Halftone &&
      (target.width() < clipped.width() || target.height() < clipped.height())) {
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
  UpdateArea(target.toAlignedRect());
}

void DrawingArea::DrawOutline(QPainter& painter, const Outline& o) const {
  painter.setPen(QPen(QColor(255, 0, 0), 1));
  painter.setBrush(Qt::NoBrush);
  if (o.ellipse) {
    painter.drawEllipse(o.box);
  } else {
    painter.drawLine(o.from, o.to);
  }
}

void DrawingArea::DrawRubberLine(Point from, Point to) {
  Outline o{false, QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized(),
            QPoint(from.x, from.y), QPoint(to.x, to.y)};
  if (surface_.isNull()) {
    outlines_.push_back(o);
  } else {
    QPainter p(&surface_);
    DrawOutline(p, o);
  }
  UpdateArea(o.box.adjusted(-1, -1, 1, 1));
}

void DrawingArea::DrawRubberEllipse(Point topLeft, Point bottomRight) {
  // The box's right and bottom are exclusive, as in every platform rectangle here.
  Outline o{true, QRect(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x - 1, bottomRight.y - 1)),
            {}, {}};
  if (surface_.isNull()) {
    outlines_.push_back(o);
  } else {
    QPainter p(&surface_);
    DrawOutline(p, o);
  }
  UpdateArea(o.box.normalized().adjusted(-1, -1, 1, 1));
}

bool DrawingArea::PaintDirect(QPainter& painter, const QRect& inside) const {
  // When the painter draws into a 32-bit image (the raster backing store, or a test image) with
  // no more than a translation, the rows are converted straight into it: one pass over the
  // pixels instead of a conversion followed by a copy.
  QPaintEngine* engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster) return false;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  QImage& image = *static_cast<QImage*>(device);
  const QImage::Format f = image.format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
      f != QImage::Format_ARGB32_Premultiplied) {
    return false;
  }
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate) return false;
  const QRect target = inside.translated(qRound(t.dx()), qRound(t.dy()));
  // The raster engine draws into the image's memory as it goes; an image sharing its memory
  // would copy itself on bits() and leave the engine drawing into the old copy.
  if (!image.rect().contains(target) || !image.isDetached()) return false;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = 0; y < inside.height(); ++y) {
    ConvertRowToRgb32(view_->Row(inside.top() + y) + 3 * static_cast<std::size_t>(inside.left()),
                      reinterpret_cast<std::uint32_t*>(bits + (target.top() + y) * stride) +
                          target.left(),
                      inside.width());
  }
  return true;
}

void DrawingArea::PaintArea(QPainter& painter, const QRect& rect) const {
  if (!surface_.isNull()) {
    painter.drawImage(rect, surface_, rect);
    return;
  }
  if (view_ != nullptr && !view_->Empty()) {
    const QRect inside = rect.intersected(QRect(0, 0, view_->Width(), view_->Height()));
    if (!inside.isEmpty() && PaintDirect(painter, inside)) {
      // Written straight into the window's pixels.
    } else if (!inside.isEmpty()) {
      // Qt converts 24-bit BGR pixel by pixel; a band of rows converted here to the window's
      // 32-bit format is then a plain copy for the painter.
      constexpr int kBand = 64;
      if (strip_.width() < inside.width()) {
        strip_ = QImage(inside.width(), kBand, QImage::Format_RGB32);
      }
      for (int top = inside.top(); top <= inside.bottom(); top += kBand) {
        const int rows = std::min(kBand, inside.bottom() + 1 - top);
        for (int i = 0; i < rows; ++i) {
          ConvertRowToRgb32(view_->Row(top + i) + 3 * static_cast<std::size_t>(inside.left()),
                            reinterpret_cast<std::uint32_t*>(strip_.scanLine(i)), inside.width());
        }
        painter.drawImage(QPoint(inside.left(), top), strip_, QRect(0, 0, inside.width(), rows));
      }
    }
    // Whatever the view does not cover stays black.
    const QRegion rest = QRegion(rect).subtracted(QRegion(inside));
    for (const QRect& r : rest) painter.fillRect(r, Qt::black);
  } else {
    painter.fillRect(rect, Qt::black);
  }
  for (const Outline& o : outlines_) DrawOutline(painter, o);
  PaintOnion(painter, rect, onion_);
  // The selection in bright cyan: unlike the onion skin's magenta, and above it.
  PaintOnion(painter, rect, selection_, QColor(0, 255, 255, 230));
  PaintPins(painter, rect, pins_);
}

void DrawingArea::ShowPins(const std::vector<PinMark>& pins) {
  pins_ = pins;
  update();
}

void DrawingArea::PaintPins(QPainter& painter, const QRect& rect,
                            const std::vector<PinMark>& pins) {
  if (pins.empty()) return;
  constexpr int kArm = 6;
  painter.save();
  painter.setClipRect(rect);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  for (const PinMark& p : pins) {
    const QPoint c(p.at.x, p.at.y);
    if (!QRect(c - QPoint(kArm + 2, kArm + 16), c + QPoint(kArm + 24, kArm + 2)).intersects(rect)) {
      continue;
    }
    for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0), 3}, {QColor(255, 255, 0), 1}}) {
      painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
      painter.drawLine(c.x() - kArm, c.y(), c.x() + kArm, c.y());
      painter.drawLine(c.x(), c.y() - kArm, c.x(), c.y() + kArm);
    }
    const QString number = QString::number(p.number);
    const QRect label = painter.fontMetrics().boundingRect(number).adjusted(-2, 0, 2, 0);
    const QRect at =
        label.translated(c.x() + kArm + 2 - label.left(), c.y() - kArm - label.bottom());
    painter.fillRect(at, QColor(0, 0, 0, 200));
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(at, Qt::AlignCenter, number);
  }
  painter.restore();
}

void DrawingArea::ShowOnion(const std::vector<OnionShape>& shapes) {
  onion_ = shapes;
  update();
}

void DrawingArea::ShowSelection(const std::vector<OnionShape>& shapes) {
  selection_ = shapes;
  update();
}

void DrawingArea::PaintOnion(QPainter& painter, const QRect& rect,
                             const std::vector<OnionShape>& shapes, const QColor& colour) {
  if (shapes.empty()) return;
  // Outlines of colour 0 in the colour given; those of colour 1 (the second key, between two) in
  // green at half strength, which reads beside the first key's magenta.
  const QPen pens[] = {QPen(colour, 0), QPen(QColor(0, 255, 0, 128), 0)};
  painter.save();
  painter.setClipRect(rect);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QRect near = rect.adjusted(-1, -1, 1, 1);
  for (const OnionShape& s : shapes) {
    const QRect box = QRect(QPoint(s.a.x, s.a.y), QPoint(s.b.x, s.b.y)).normalized();
    if (!box.intersects(near)) continue;
    painter.setPen(pens[s.colour == 0 ? 0 : 1]);
    if (s.circle) {
      painter.drawEllipse(box);
    } else if (s.a == s.b) {
      painter.drawPoint(s.a.x, s.a.y);
    } else {
      painter.drawLine(s.a.x, s.a.y, s.b.x, s.b.y);
    }
  }
  painter.restore();
}

QImage DrawingArea::Grab() const {
  QImage image(std::max(area_.width(), 1), std::max(area_.height(), 1), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintArea(painter, image.rect());
  return image;
}

void DrawingArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The port shows a part of the area: painted in area pixels, moved by the scroll.
  painter.translate(-offset_);
  PaintArea(painter, event->rect().translated(offset_));
  if (!notice_.isEmpty()) {
    // A band across the top of what the window shows, above the picture and its outlines.
    painter.resetTransform();
    const QRect band(0, 0, width(), 0);
    const QRect text = painter.boundingRect(band.adjusted(6, 4, -6, 400),
                                            Qt::AlignLeft | Qt::TextWordWrap, notice_);
    painter.fillRect(QRect(0, 0, width(), text.height() + 8), QColor(0, 0, 0, 200));
    painter.setPen(QColor(255, 220, 0));
    painter.drawText(text, Qt::AlignLeft | Qt::TextWordWrap, notice_);
  }
}

void DrawingArea::SetNotice(const QString& text) {
  if (text == notice_) return;
  notice_ = text;
  update();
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

void DrawingArea::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (onWheel && !delta.isNull()) onWheel(ModifiersOf(event->modifiers()), delta.x(), delta.y());
  event->accept();
}

void DrawingArea::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onPress) onPress(ButtonOf(event->button()), ModifiersOf(event->modifiers()), p.x(), p.y());
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMove) onMove(ModifiersOf(event->modifiers()), p.x(), p.y());
}

void DrawingArea::tabletEvent(QTabletEvent* event) {
  if (!onStylus) {
    event->ignore();  // comes again as a mouse event
    return;
  }
  const QEvent::Type type = event->type();
  // Only a stroke of the tip is taken here, from its press to its release; the side buttons and
  // hovering come again as mouse events.
  const bool take = type == QEvent::TabletPress
                        ? event->button() == Qt::LeftButton
                        : stylusDown_ && (type == QEvent::TabletMove || type == QEvent::TabletRelease);
  if (!take) {
    event->ignore();
    return;
  }
  stylusDown_ = type != QEvent::TabletRelease;
  const QPoint p = event->position().toPoint();
  const double pressure = std::clamp(event->pressure(), 0.0, 1.0);
  onStylus(type, ModifiersOf(event->modifiers()), p.x(), p.y(),
           static_cast<std::uint16_t>(std::lround(pressure * 65535.0)));
  event->accept();
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onRelease) onRelease(ButtonOf(event->button()), ModifiersOf(event->modifiers()), p.x(), p.y());
}

}  // namespace shinestroke
