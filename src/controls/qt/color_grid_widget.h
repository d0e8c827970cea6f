// The 16-colour grid as a widget: draws a ColorGrid's cells and markers and forwards pointer and
// key events to the handlers given (which update the grid and run its change handler).
#pragma once

#include <QWidget>
#include <functional>

#include "controls/color_grid.h"

namespace shinestroke {

class ColorGridWidget : public QWidget {
  Q_OBJECT
 public:
  ColorGridWidget(const ColorGrid& grid, QWidget* parent);

  std::function<void(MouseButton, int cell)> onPress;
  std::function<void(int cell)> onDrag;
  std::function<void()> onRelease;
  std::function<void(ColorGrid::Key)> onKey;

  // The cell under a widget position, -1 between or outside the cells.
  int CellAt(QPoint position) const;
  QRect CellRect(int cell) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const ColorGrid& grid_;
};

}  // namespace shinestroke
