// The main window: for now the drawing area and the pen sample.
#pragma once

#include <QMainWindow>

#include "pens/pen.h"
#include "raster/layer.h"

namespace shinestroke {

// Paints a layer one to one.
class LayerView : public QWidget {
  Q_OBJECT
 public:
  LayerView(const Layer& layer, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Layer& layer_;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kDrawableWidth = 320;
  static constexpr int kDrawableHeight = 240;

  MainWindow();

 private:
  Pen pen_;
  Layer view_;
};

}  // namespace shinestroke
