#include "controls/color_grid.h"

namespace shinestroke {

bool ColorGrid::Select(bool foreground, int cell) {
  if (cell < 0 || cell >= kCells) return false;
  int& index = foreground ? foreground_ : background_;
  bool& enabled = foreground ? foregroundEnabled_ : backgroundEnabled_;
  // A hidden marker counts as no selection, so showing it again is a change.
  const bool fires = !enabled || index != cell;
  enabled = true;
  index = cell;
  return fires;
}

bool ColorGrid::MouseDown(MouseButton button, int cell) {
  held_ = button;
  if (cell < 0 || cell >= kCells) return false;
  focus_ = cell;
  return Select(button == MouseButton::Left, cell);
}

bool ColorGrid::MouseMove(int cell) {
  if (!held_ || cell < 0 || cell >= kCells) return false;
  focus_ = cell;
  return Select(*held_ == MouseButton::Left, cell);
}

bool ColorGrid::KeyDown(Key key) {
  const int last = kCells - 1;
  switch (key) {
    case Key::F:
      return Select(true, focus_);
    case Key::B:
      return Select(false, focus_);
    case Key::Home:
      focus_ = 0;
      break;
    case Key::End:
      focus_ = last;
      break;
    case Key::Right:
    case Key::Space:
      focus_ = focus_ == last ? 0 : focus_ + 1;
      break;
    case Key::Left:
      focus_ = focus_ == 0 ? last : focus_ - 1;
      break;
    case Key::Up:
      // From the top row to the bottom of the previous column.
      if (focus_ >= kColumns) {
        focus_ -= kColumns;
      } else {
        focus_ = focus_ == 0 ? last : kCells - kColumns + focus_ - 1;
      }
      break;
    case Key::Down:
      // From the bottom row to the top of the next column.
      if (focus_ < kCells - kColumns) {
        focus_ += kColumns;
      } else {
        focus_ = focus_ == last ? 0 : focus_ - (kCells - kColumns) + 1;
      }
      break;
  }
  return false;
}

}  // namespace shinestroke
