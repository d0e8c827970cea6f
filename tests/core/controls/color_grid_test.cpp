#include "controls/color_grid.h"

#include <gtest/gtest.h>

namespace shinestroke {
namespace {

using Key = ColorGrid::Key;

TEST(ColorGrid, StartsWithWhiteOnBlack) {
  const ColorGrid grid;
  EXPECT_EQ(grid.ForegroundColor(), 0xFFFFFFu);
  EXPECT_EQ(grid.BackgroundColor(), 0x000000u);
  EXPECT_TRUE(grid.ForegroundEnabled());
  EXPECT_TRUE(grid.BackgroundEnabled());
  // The standard sixteen colours, row by row, as 0x00BBGGRR.
  EXPECT_EQ(ColorGrid::kColors[1], ColorValue{0x000080});   // maroon
  EXPECT_EQ(ColorGrid::kColors[4], ColorValue{0x800000});   // navy
  EXPECT_EQ(ColorGrid::kColors[11], ColorValue{0x00FFFF});  // yellow
  EXPECT_EQ(ColorGrid::kColors[14], ColorValue{0xFFFF00});  // aqua
}

TEST(ColorGrid, PressesAndDrags) {
  ColorGrid grid;
  EXPECT_FALSE(grid.MouseDown(MouseButton::Left, 15));  // already the foreground cell
  EXPECT_TRUE(grid.MouseMove(14));                      // dragging moves the selection
  EXPECT_FALSE(grid.MouseMove(14));
  EXPECT_FALSE(grid.MouseMove(-1));  // between cells
  grid.MouseUp();
  EXPECT_FALSE(grid.MouseMove(3));  // no button held
  EXPECT_EQ(grid.ForegroundIndex(), 14);

  EXPECT_TRUE(grid.MouseDown(MouseButton::Middle, 5));  // any other button: background
  EXPECT_EQ(grid.BackgroundIndex(), 5);
  EXPECT_EQ(grid.ForegroundIndex(), 14);
  grid.MouseUp();

  // A hidden marker is shown again by the next press of its button, which fires even on the
  // cell already selected; the other marker stays hidden.
  grid.DisableForeground();
  grid.DisableBackground();
  EXPECT_TRUE(grid.MouseDown(MouseButton::Left, 14));
  EXPECT_TRUE(grid.ForegroundEnabled());
  EXPECT_FALSE(grid.BackgroundEnabled());
}

TEST(ColorGrid, KeyboardMovesTheFocusWithWrapAround) {
  struct Case {
    int from;
    Key key;
    int to;
  };
  const Case cases[] = {
      {5, Key::Right, 6}, {15, Key::Right, 0}, {15, Key::Space, 0}, {0, Key::Left, 15},
      {6, Key::Up, 2},    {2, Key::Up, 13},    {0, Key::Up, 15},    {6, Key::Down, 10},
      {13, Key::Down, 2}, {15, Key::Down, 0},  {9, Key::Home, 0},   {3, Key::End, 15},
  };
  for (const Case& c : cases) {
    ColorGrid grid;
    grid.MouseDown(MouseButton::Left, c.from);  // puts the focus there
    grid.MouseUp();
    EXPECT_FALSE(grid.KeyDown(c.key));
    EXPECT_EQ(grid.FocusIndex(), c.to) << c.from;
  }
}

TEST(ColorGrid, FAndBChooseTheFocusCell) {
  ColorGrid grid;
  grid.KeyDown(Key::Home);
  EXPECT_TRUE(grid.KeyDown(Key::F));
  EXPECT_EQ(grid.ForegroundIndex(), 0);
  EXPECT_FALSE(grid.KeyDown(Key::B));  // already the background cell
  grid.DisableBackground();
  EXPECT_TRUE(grid.KeyDown(Key::B));
  EXPECT_TRUE(grid.BackgroundEnabled());
}

}  // namespace
}  // namespace shinestroke
