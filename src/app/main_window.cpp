/*
 * Shows a fixed 320 by 240 layer, cleared to colour 0, beside a sunken frame holding the pen's
 * swatch. Both are painted by LayerView, which keeps a reference to its layer and converts the
 * layer to an image on every paint.
 */
#include "app/main_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include "raster/qt/layer_image.h"

namespace shinestroke {

// The view holds a reference, so the layer must outlive it. The fixed size equal to the layer's
// size keeps painting one to one.
LayerView::LayerView(const Layer& layer, QWidget* parent) : QWidget(parent), layer_(layer) {
  setFixedSize(layer.Width(), layer.Height());
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void LayerView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The whole layer is converted on each paint, but only the exposed rectangle is copied to the
  // screen.
  const QImage image = LayerAsImage(layer_);
  painter.drawImage(event->rect(), image, event->rect());
}

MainWindow::MainWindow() : view_(kDrawableWidth, kDrawableHeight) {
  FillLayer(view_, ColorToTriple(0));
  setWindowTitle(QStringLiteral("Shinestroke Version 1.0e-33"));
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  auto* left = new QVBoxLayout();
  auto* sampleFrame = new QFrame(central);
  sampleFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* sampleLayout = new QVBoxLayout(sampleFrame);
  sampleLayout->setContentsMargins(1, 1, 1, 1);
  // pen_ and view_ are members of the window, so the references held by both views stay valid for
  // the window's lifetime.
  auto* sample = new LayerView(pen_.Swatch(), sampleFrame);
  sample->setObjectName(QStringLiteral("PenSample"));
  sample->setToolTip(QStringLiteral("芯の見本です"));
  sampleLayout->addWidget(sample);
  left->addWidget(sampleFrame);
  left->addStretch();
  row->addLayout(left);
  auto* drawable = new LayerView(view_, central);
  drawable->setObjectName(QStringLiteral("Drawable"));
  row->addWidget(drawable);
  setCentralWidget(central);
}

}  // namespace shinestroke
