/*
 * Builds the modal undo dialog and its thumbnail. UndoSample keeps a 321 by 241 image that Draw
 * rebuilds from preview shapes and that paintEvent copies unscaled. The dialog places the sample
 * inside a sunken frame, above a slider and the OK and Cancel buttons. User moves of the slider go
 * to onSliderMoved, while SetSlider changes the slider with its signals blocked, so only user
 * moves are reported.
 */
#include "controls/qt/undo_dialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <cstdlib>

namespace shinestroke {

// The image size matches the geometry the dialog gives the sample; it shows white until the first
// Draw.
UndoSample::UndoSample(QWidget* parent) : QWidget(parent), image_(321, 241, QImage::Format_RGB32) {
  setObjectName(QStringLiteral("UndoSample"));
  image_.fill(Qt::white);
  // paintEvent covers the whole widget with the image, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

// A one-pixel line that leaves out its last pixel, so joined segments draw their shared point once.
// Written straight into the 32-bit pixels: QImage::setPixel checks and detaches on every call.
void LineWithoutLastPixel(QImage& image, QPoint a, QPoint b, QRgb colour) {
  const int w = image.width(), h = image.height();
  // Row length in QRgb units, used to index pixel (x, y) as y * stride + x.
  const qsizetype stride = image.bytesPerLine() / 4;
  QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
  const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
  // Bresenham's walk: err tracks the offset from the ideal line, with dy kept negative. Each step
  // moves x, y or both toward b. For a = (0,0) and b = (3,1) it plots (0,0), (1,0) and (2,1), then
  // stops at b.
  int err = dx + dy;
  // The loop ends on reaching b before plotting it, so a == b draws nothing. Points outside the
  // image are skipped, but the walk goes on, so a clipped line keeps its slope.
  while (x != b.x() || y != b.y()) {
    if (x >= 0 && x < w && y >= 0 && y < h) bits[y * stride + x] = colour;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

void UndoSample::Draw(const std::vector<PreviewShape>& shapes) {
  image_.fill(Qt::black);
  // Lines are drawn on the pixels, the filled shapes with a painter: the painter is open only
  // over a run of filled shapes, not ended and begun again around every line of a long history.
  QPainter p;
  // Opens the painter lazily, with a one-pixel red pen and a white brush, at the first filled
  // shape after a line or at the start.
  const auto painter = [&]() -> QPainter& {
    if (!p.isActive()) {
      p.begin(&image_);
      p.setPen(QPen(QColor(255, 0, 0), 1));
      p.setBrush(Qt::white);
    }
    return p;
  };
  for (const PreviewShape& s : shapes) {
    switch (s.kind) {
      case PreviewShape::Kind::Line:
        // Lines and ellipses need exactly two points; shapes with any other count are skipped.
        if (s.points.size() == 2) {
          // Pixels are written directly only while no painter is open on the image, so the drawing
          // order holds and later shapes cover earlier ones.
          if (p.isActive()) p.end();
          LineWithoutLastPixel(image_, QPoint(s.points[0].x, s.points[0].y),
                               QPoint(s.points[1].x, s.points[1].y), qRgb(255, 0, 0));
        }
        break;
      case PreviewShape::Kind::Ellipse:
        if (s.points.size() == 2) {
          // The box's right and bottom are exclusive, like every platform rectangle here.
          painter().drawEllipse(QRect(QPoint(s.points[0].x, s.points[0].y),
                                      QPoint(s.points[1].x - 1, s.points[1].y - 1)));
        }
        break;
      case PreviewShape::Kind::Polygon: {
        QPolygon polygon;
        for (const Point& pt : s.points) polygon << QPoint(pt.x, pt.y);
        if (!polygon.isEmpty()) painter().drawPolygon(polygon);
        break;
      }
    }
  }
  if (p.isActive()) p.end();
  // Schedules a repaint; paintEvent then copies the new image.
  update();
}

void UndoSample::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

UndoDialog::UndoDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("UndoForm"));
  setWindowTitle(QCoreApplication::translate("UndoWindow", "Shinestroke/UndoControl"));
  setModal(true);
  setFixedSize(334, 283);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("DrawableFrame"));
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(3, 3, 329, 249);
  sample_ = new UndoSample(this);
  sample_->setGeometry(7, 7, 321, 241);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("PrimBar"));
  slider_->setGeometry(4, 256, 189, 21);
  // Page step 1 makes a click on the groove move the slider by one history entry.
  slider_->setMinimum(0);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksAbove);
  slider_->setTickInterval(1);
  // Fires for drags, keys and clicks alike; SetSlider blocks it, so only moves made by the user
  // are reported.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (onSliderMoved) onSliderMoved(value);
  });
  auto* ok = new QPushButton(QCoreApplication::translate("UndoWindow", "OK"), this);
  ok->setObjectName(QStringLiteral("BitBtn1"));
  ok->setGeometry(192, 256, 65, 25);
  // As the default button, OK is what Enter triggers.
  ok->setDefault(true);
  ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QCoreApplication::translate("UndoWindow", "ｷｬﾝｾﾙ"), this);
  cancel->setObjectName(QStringLiteral("BitBtn2"));
  cancel->setGeometry(260, 256, 69, 25);
  cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects too
}

void UndoDialog::SetSlider(int maximum, int position, int tickInterval) {
  const QSignalBlocker quiet(slider_);
  // The maximum is set before the value, because setValue clamps to the current range; a new
  // position beyond the old maximum would otherwise be cut. With signals blocked, the caller must
  // redraw the preview itself.
  slider_->setMaximum(maximum);
  slider_->setValue(position);
  slider_->setTickInterval(tickInterval);
}

int UndoDialog::SliderPosition() const { return slider_->value(); }

}  // namespace shinestroke
