/*
 * Paints the playback strip as a row of cells read from a FrameStrip. Each cell has a coloured
 * mark, a thumbnail or grey placeholder, the frame number, a cache bar, and an outline on one
 * chosen frame. Show stores what to paint and schedules a repaint. Mouse presses, wheel turns and
 * resizes are passed out through callbacks, each of which may be left empty.
 */
#include "playback/qt/strip_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "raster/qt/layer_image.h"

namespace shinestroke {
namespace {

// Rows of a cell, top down: the mark, the thumbnail, the cache bar.
constexpr int kMarkTop = 2;
// Vertical layout of a cell: the mark at y 2 to 6, the thumbnail from y 8, and the cache bar two
// pixels below the thumbnail.
constexpr int kMarkHeight = 4;
constexpr int kThumbTop = kMarkTop + kMarkHeight + 2;
constexpr int kCacheTop = kThumbTop + FrameStrip::kThumbHeight + 2;
constexpr int kCacheHeight = 3;

}  // namespace

// FrameMark::kNotLit, and any value that is not one of the listed cases, falls through to grey.
QColor MarkColour(FrameMark mark) {
  switch (mark) {
    case FrameMark::kKey:
      return QColor(255, 160, 0);
    case FrameMark::kInbetween:
      return QColor(0, 200, 255);
    case FrameMark::kLit:
      return QColor(60, 200, 60);
    case FrameMark::kNotLit:
      break;
  }
  return QColor(110, 110, 110);
}

StripWidget::StripWidget(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setFixedHeight(kHeight);
  // paintEvent fills the whole rectangle, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Stores the pointers without owning them; they must stay valid for as long as this widget can
// paint.
void StripWidget::Show(FrameStrip* strip, const FrameCache* cache, std::size_t outlined) {
  strip_ = strip;
  cache_ = cache;
  outlined_ = outlined;
  update();
}

void StripWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(40, 40, 40));
  // The background is filled before this check, so an empty strip shows as plain dark grey.
  if (strip_ == nullptr || strip_->Count() == 0) return;
  const int cell = strip_->CellWidth();
  const ShownSize thumb = strip_->ThumbSize();
  const auto [first, last] = strip_->InView();
  QFont small = font();
  small.setPixelSize(9);
  painter.setFont(small);
  for (std::size_t i = first; i < last; ++i) {
    // The cell's left edge in widget coordinates. For example, with a cell width of 50 and a
    // scroll of 120, frame 3 starts at 150 − 120 = 30 plus half a gap.
    const int x = static_cast<int>(i) * cell - strip_->Scroll() + FrameStrip::kGap / 2;
    painter.fillRect(x, kMarkTop, thumb.width, kMarkHeight, MarkColour(strip_->Mark(i)));
    const QRect box(x, kThumbTop, thumb.width, thumb.height);
    if (const std::shared_ptr<const Layer> t = strip_->Thumbnail(i)) {
      painter.drawImage(box.topLeft(), LayerAsImage(*t));
    } else {
      painter.fillRect(box, QColor(70, 70, 70));
    }
    const std::int64_t number = strip_->Frames()->frames[i].number;
    const QString label = QString::number(number);
    painter.setPen(Qt::black);
    // The number is drawn in black, offset one pixel right and down, and then in white on top, so
    // it stays readable on any thumbnail.
    painter.drawText(box.adjusted(3, 0, 0, -1), Qt::AlignLeft | Qt::AlignBottom, label);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(2, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom, label);
    // The current frame always counts as cached; the bar spans the full cell, gap included.
    const bool cached =
        i == strip_->Frames()->current || (cache_ != nullptr && cache_->Has(strip_->Key(i)));
    if (cached) painter.fillRect(x, kCacheTop, cell, kCacheHeight, QColor(230, 230, 80));
    if (i == outlined_) {
      painter.setPen(QPen(Qt::white, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box.adjusted(-1, -1, 0, 0));
    }
  }
}

void StripWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onClick) {
    // Removes the half-gap offset that painting adds, so the x passed on matches the strip's cell
    // positions before scrolling.
    onClick(event->position().toPoint().x() - FrameStrip::kGap / 2);
  }
}

void StripWidget::wheelEvent(QWheelEvent* event) {
  const QPoint d = event->angleDelta();
  // The vertical delta is used, falling back to the horizontal one when the vertical is zero. The
  // event is always accepted, so it does not reach the parent.
  const int delta = d.y() != 0 ? d.y() : d.x();
  if (delta != 0 && onWheel) onWheel(delta);
  event->accept();
}

void StripWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (onResize) onResize(width());
}

}  // namespace shinestroke
