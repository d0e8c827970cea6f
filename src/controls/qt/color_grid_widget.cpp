/*
 * Draws a ColorGrid as a 4 by 4 grid of cells sized from the widget's current width and height,
 * and turns Qt pointer and key events into cell indices and ColorGrid::Key values for the handler
 * callbacks. The widget only reads the grid; the callbacks change it. Each forwarded press, drag
 * or key is followed by a repaint, so markers and focus follow the grid's state.
 */
#include "controls/qt/color_grid_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace shinestroke {

ColorGridWidget::ColorGridWidget(const ColorGrid& grid, QWidget* parent)
    : QWidget(parent), grid_(grid) {
  setFocusPolicy(Qt::StrongFocus);
}

QRect ColorGridWidget::CellRect(int cell) const {
  // Integer division: a 70-pixel-wide widget gives 17-pixel cells, leaving 2 pixels at the right
  // that no cell covers. kColumns also serves as the row count because the grid is square.
  const int cw = width() / ColorGrid::kColumns;
  const int ch = height() / ColorGrid::kColumns;
  const int col = cell % ColorGrid::kColumns;
  const int row = cell / ColorGrid::kColumns;
  return QRect(col * cw, row * ch, cw, ch);
}

int ColorGridWidget::CellAt(QPoint position) const {
  // A linear search over the 16 cells; positions in the leftover strips or outside the widget give
  // -1.
  for (int cell = 0; cell < ColorGrid::kCells; ++cell) {
    if (CellRect(cell).contains(position)) return cell;
  }
  return -1;
}

namespace {

// ColorValue holds red in the low byte, then green, then blue.
QColor ToQColor(ColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

void ColorGridWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  for (int cell = 0; cell < ColorGrid::kCells; ++cell) {
    // The 1-pixel inset leaves a gap of window colour between neighbouring cells.
    const QRect r = CellRect(cell).adjusted(1, 1, -1, -1);
    p.fillRect(r, ToQColor(ColorGrid::kColors[static_cast<std::size_t>(cell)]));
    p.setPen(Qt::gray);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // Markers: "FG" and "BG" letters in the contrasting colour, so they read on any cell.
  QFont small = font();
  small.setPixelSize(8);
  p.setFont(small);
  auto mark = [&](int cell, const char* text, Qt::Alignment align) {
    const ColorValue c = ColorGrid::kColors[static_cast<std::size_t>(cell)];
    // The weights 3, 6 and 1 sum to 10, so lum runs from 0 to 2550. Yellow gives 255*3 + 255*6 =
    // 2295, above 1280, so its text is black; red gives 765, so its text is white.
    const int lum = (c & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + ((c >> 16) & 0xFF);
    p.setPen(lum > 1280 ? Qt::black : Qt::white);
    p.drawText(CellRect(cell).adjusted(2, 1, -2, -1), align, QString::fromLatin1(text));
  };
  if (grid_.ForegroundEnabled()) mark(grid_.ForegroundIndex(), "FG", Qt::AlignLeft | Qt::AlignTop);
  if (grid_.BackgroundEnabled()) mark(grid_.BackgroundIndex(), "BG", Qt::AlignRight | Qt::AlignBottom);
  if (hasFocus()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(CellRect(grid_.FocusIndex()).adjusted(0, 0, -1, -1));
  }
}

void ColorGridWidget::mousePressEvent(QMouseEvent* event) {
  // Any button other than left or right is reported as Middle.
  const MouseButton button = event->button() == Qt::LeftButton    ? MouseButton::Left
                             : event->button() == Qt::RightButton ? MouseButton::Right
                                                                  : MouseButton::Middle;
  if (onPress) onPress(button, CellAt(event->position().toPoint()));
  update();
}

void ColorGridWidget::mouseMoveEvent(QMouseEvent* event) {
  // Moves with no button held are ignored, so hovering selects nothing.
  if (event->buttons() == Qt::NoButton) return;
  if (onDrag) onDrag(CellAt(event->position().toPoint()));
  update();
}

void ColorGridWidget::mouseReleaseEvent(QMouseEvent*) {
  // A release changes no selection, so no repaint is requested.
  if (onRelease) onRelease();
}

void ColorGridWidget::keyPressEvent(QKeyEvent* event) {
  ColorGrid::Key key;
  switch (event->key()) {
    case Qt::Key_Left: key = ColorGrid::Key::Left; break;
    case Qt::Key_Right: key = ColorGrid::Key::Right; break;
    case Qt::Key_Up: key = ColorGrid::Key::Up; break;
    case Qt::Key_Down: key = ColorGrid::Key::Down; break;
    case Qt::Key_Home: key = ColorGrid::Key::Home; break;
    case Qt::Key_End: key = ColorGrid::Key::End; break;
    case Qt::Key_Space: key = ColorGrid::Key::Space; break;
    case Qt::Key_F: key = ColorGrid::Key::F; break;
    case Qt::Key_B: key = ColorGrid::Key::B; break;
    default:
      // Unhandled keys go to the base class, so keys such as Tab still reach Qt's own handling.
      QWidget::keyPressEvent(event);
      return;
  }
  if (onKey) onKey(key);
  update();
}

}  // namespace shinestroke
