// The 16-colour grid of the pen controls: a foreground cell (the core colour) and a background
// cell (the outer colour), each with a marker that can be switched off, plus a keyboard focus
// cell. The Qt widget draws this state and forwards its events; every method that returns bool
// says whether the grid's change event fires.
#pragma once

#include <array>
#include <optional>

#include "raster/layer.h"
#include "ui/ui.h"

namespace shinestroke {

class ColorGrid {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kCells = 16;
  // Black, maroon, green, olive, navy, purple, teal, silver, grey, red, lime, yellow, blue,
  // fuchsia, aqua, white, as colour values (0x00BBGGRR), row by row.
  static constexpr std::array<ColorValue, kCells> kColors = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

  // Keys the grid reacts to.
  enum class Key { Left, Right, Up, Down, Home, End, Space, F, B };

  int ForegroundIndex() const { return foreground_; }
  int BackgroundIndex() const { return background_; }
  bool ForegroundEnabled() const { return foregroundEnabled_; }
  bool BackgroundEnabled() const { return backgroundEnabled_; }
  int FocusIndex() const { return focus_; }
  // The cells' colours, whether or not their markers are shown.
  ColorValue ForegroundColor() const { return kColors[static_cast<std::size_t>(foreground_)]; }
  ColorValue BackgroundColor() const { return kColors[static_cast<std::size_t>(background_)]; }

  // Hide a marker (a colour chosen elsewhere); the next press of its button shows it again.
  void DisableForeground() { foregroundEnabled_ = false; }
  void DisableBackground() { backgroundEnabled_ = false; }

  // A press on `cell` (-1: between cells): left chooses the foreground cell, any other button
  // the background cell. A hidden marker comes back and fires even on the same cell.
  bool MouseDown(MouseButton button, int cell);
  // The pointer moved to `cell` with a button held: that button's selection follows.
  bool MouseMove(int cell);
  void MouseUp() { held_.reset(); }
  // Arrows, Home, End and Space move the focus cell (wrapping); F and B make it the foreground
  // or background cell.
  bool KeyDown(Key key);

 private:
  bool Select(bool foreground, int cell);

  int foreground_ = 15;
  int background_ = 0;
  bool foregroundEnabled_ = true;
  bool backgroundEnabled_ = true;
  int focus_ = 15;
  std::optional<MouseButton> held_;
};

}  // namespace shinestroke
