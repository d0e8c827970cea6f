// Undo and redo from the keyboard: Ctrl+Z takes back the newest gesture, Ctrl+Shift+Z (or
// Ctrl+Y) brings it back until a new entry is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>

#include "core/app_fixture.h"
#include "core/layer_compare.h"

namespace shinestroke {
namespace {

using testing::Entries;
using testing::LayersEqual;

// The segments drawn, one entry each, by name.
const std::map<char, std::pair<Point, Point>> kSegments = {
    {'a', {{10, 10}, {60, 15}}}, {'b', {{60, 15}, {90, 70}}}, {'c', {{90, 70}, {20, 90}}},
    {'d', {{5, 80}, {100, 5}}}};

class UndoKeys : public testing::AppTest<> {
 protected:
  UndoKeys() { Start(); }
  static void Segment(App& app, char name) {
    const auto [from, to] = kSegments.at(name);
    app.Handle([&] { app.gestures.DrawableMouseDown(MouseButton::Left, {}, from.x, from.y); });
    app.Handle([&] { app.gestures.DrawableMouseMove({}, to.x, to.y); });
    app.Handle([&] { app.gestures.DrawableMouseUp(MouseButton::Left, {}, to.x, to.y); });
  }
};

TEST_F(UndoKeys, KeySequencesAndTheHistoriesTheyLeave) {
  const struct {
    const char* keys;  // Z: Ctrl+Z, Y: Ctrl+Shift+Z or Ctrl+Y, d: draw segment d
    const char* left;  // the segments in the history after them
    int beeps;
  } cases[] = {
      {"Z", "ab", 0},       {"ZZ", "a", 0},        {"ZZY", "ab", 0},
      {"ZZYY", "abc", 0},   {"ZZYYY", "abc", 1},   {"Zd", "abd", 0},
      {"ZdY", "abd", 1},    {"ZZZZ", "", 1},       {"ZZZZY", "a", 1},
      {"Y", "abc", 1},      {"ZZdZY", "ad", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    app.Handle([&] { app.frames.ResetEffectLayer(); });
    for (char s : std::string("abc")) Segment(app, s);
    dialogs.beeps = 0;
    for (const char* k = c.keys; *k != '\0'; ++k) {
      if (*k == 'Z') app.Handle([&] { app.UndoKeyPress(); });
      if (*k == 'Y') app.Handle([&] { app.RedoKeyPress(); });
      if (*k == 'd') Segment(app, 'd');
    }
    EXPECT_EQ(dialogs.beeps, c.beeps);

    // The same segments drawn by a program that never undid anything.
    testing::FakeScreen screen2;
    testing::FakeDialogs dialogs2;
    testing::MemoryPictures pictures2;
    App fresh(Services{screen2, dialogs2, pictures2}, Exe());
    fresh.CreateWindows();
    fresh.FormShow();
    for (const char* s = c.left; *s != '\0'; ++s) Segment(fresh, *s);
    EXPECT_EQ(Entries(app.history), Entries(fresh.history));
    EXPECT_TRUE(LayersEqual(fresh.layers.effect, app.layers.effect));
    EXPECT_EQ(app.UndoEnabled(), c.left[0] != '\0');
  }
}

// The undo window cuts at the entries in force, and its cut ends what the keys could bring back.
TEST_F(UndoKeys, TheUndoWindowCutsAtTheEntriesInForce) {
  for (char s : std::string("abc")) Segment(app, s);
  app.Handle([&] { app.UndoKeyPress(); });
  app.undo.FormShow();
  EXPECT_EQ(app.undo.primBar.maximum, 1);  // two entries in force: a and b
  dialogs.undoWindow = [&] {
    app.undo.PrimBarChange(1);
    return true;
  };
  app.Handle([&] { app.UndoClick(); });
  EXPECT_EQ(Entries(app.history).size(), 1u);
  dialogs.beeps = 0;
  app.Handle([&] { app.RedoKeyPress(); });
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(Entries(app.history).size(), 1u);
}

// Each key steps by whole gestures, whatever each gesture recorded: a freehand stroke of many
// segments, a closed curve with its outline, each polyline segment, a circle, a move; a carry is
// one step. The undo window's slider still counts entries.
TEST_F(UndoKeys, StepsByWholeGestures) {
  using D = std::function<void()>;
  const auto drag = [&](MouseButton b, Modifiers m, std::initializer_list<Point> points) {
    testing::Drag(app, b, m, points, true);
  };
  const struct {
    const char* what;
    D draw;
    std::size_t entries;
  } gestures[] = {
      {"a freehand stroke", [&] { drag(MouseButton::Left, {}, {{5, 5}, {9, 7}, {14, 12}, {20, 18}}); }, 4},
      {"a closed curve", [&] { drag(MouseButton::Left, {.alt = true}, {{40, 40}, {60, 42}, {55, 60}}); }, 4},
      {"a straight line", [&] { drag(MouseButton::Left, {.shift = true}, {{3, 60}, {40, 90}}); }, 1},
      {"a circle", [&] { drag(MouseButton::Right, {}, {{70, 70}, {75, 74}}); }, 1},
      {"a polyline's first segment", [&] { drag(MouseButton::Left, {.shift = true, .alt = true}, {{80, 10}, {90, 30}}); }, 1},
      // The press draws the segment from the kept point; the release, one to where it ended.
      {"its second", [&] { drag(MouseButton::Left, {.shift = true, .alt = true}, {{100, 20}, {100, 20}}); }, 2},
  };
  std::vector<std::size_t> sizes{0};
  std::vector<Layer> effects{app.layers.effect};
  for (const auto& g : gestures) {
    g.draw();
    ASSERT_EQ(app.history.prims.size(), sizes.back() + g.entries) << g.what;
    sizes.push_back(app.history.prims.size());
    effects.push_back(app.layers.effect);
  }
  app.Handle([&] { app.MoveClick(true); });
  drag(MouseButton::Left, {}, {{50, 50}, {53, 52}});
  app.Handle([&] { app.MoveClick(false); });
  ASSERT_EQ(app.history.prims.size(), sizes.back() + 1);
  app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_TRUE(LayersEqual(effects.back(), app.layers.effect)) << "the move";
  for (std::size_t i = std::size(gestures); i-- > 0;) {
    SCOPED_TRACE(gestures[i].what);
    app.Handle([&] { app.UndoKeyPress(); });
    EXPECT_EQ(app.history.prims.size(), sizes[i]);
    EXPECT_TRUE(LayersEqual(effects[i], app.layers.effect));
  }
  for (std::size_t i = 0; i < std::size(gestures); ++i) {
    app.Handle([&] { app.RedoKeyPress(); });
    EXPECT_EQ(app.history.prims.size(), sizes[i + 1]) << gestures[i].what;
    EXPECT_TRUE(LayersEqual(effects[i + 1], app.layers.effect)) << gestures[i].what;
  }
  EXPECT_EQ(dialogs.beeps, 0);
  app.undo.FormShow();
  EXPECT_EQ(app.undo.primBar.maximum, static_cast<int>(sizes.back()) - 1);
}

// A gesture under way is not undone from under the pointer.
TEST_F(UndoKeys, NotDuringAGesture) {
  Segment(app, 'a');
  app.Handle([&] { app.gestures.DrawableMouseDown(MouseButton::Left, {}, 40, 40); });
  app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(Entries(app.history).size(), 1u);
}

}  // namespace
}  // namespace shinestroke
