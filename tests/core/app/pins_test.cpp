// Pins in the window: "ピン(&T)" places, moves and removes them, the stroke file and the journal
// keep them, and "前コマ引継(&K)" on the frame after follows them exactly as `shinestroke track`
// does.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/app_fixture.h"
#include "core/track/track_shot.h"
#include "render/track_command.h"
#include "strokefile/journal.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;
using testing::TrackShot;

class Pins : public testing::AppTest<testing::BmpFiles> {
 protected:
  Pins() { Start(); }
  std::string In(int f) const { return TrackShot::Name(dir.path(), "in", f); }
  std::string Lit(int f) const { return TrackShot::Name(dir.path(), "lit", f); }
  void Open(int f) {
    app.frames.InputFilenChange(In(f));
    app.frames.OutputFilenChange(Lit(f));
    app.Handle([&] { app.frames.InputFilenExit(); });
  }
  void Click(int x, int y, MouseButton button = MouseButton::Left) {
    testing::Drag(app, button, {}, {{x, y}}, true);
  }
  void PointAt(int x, int y) {
    app.Handle([&] { app.gestures.DrawableMouseMove({}, x, y); });
  }
  std::vector<Pin> PinsNow() const { return app.gestures.pins.All(); }
  // The shot's input of frame f alone, no stroke file beside it.
  void Input(int f) { pictures.Save(In(f), shot.Frame(f)); }
  static Pin Here(int number, std::int32_t x, std::int32_t y) {
    return {number, x, y, 10000, Pin::kThisFrame, x, y};
  }

  TrackShot shot;
};

TEST_F(Pins, ModeExcludesMoveAndSelect) {
  const struct {
    const char* what;
    std::vector<std::pair<void (App::*)(bool), bool>> clicks;
    bool move, select, pin;
  } cases[] = {
      {"pins down", {{&App::PinClick, true}}, false, false, true},
      {"pins after move", {{&App::MoveClick, true}, {&App::PinClick, true}}, false, false, true},
      {"pins after select",
       {{&App::SelectClick, true}, {&App::PinClick, true}},
       false,
       false,
       true},
      {"move after pins", {{&App::PinClick, true}, {&App::MoveClick, true}}, true, false, false},
      {"select after pins",
       {{&App::PinClick, true}, {&App::SelectClick, true}},
       false,
       true,
       false},
      {"pins up again", {{&App::PinClick, true}, {&App::PinClick, false}}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.MoveClick(false);
    app.SelectClick(false);
    app.PinClick(false);
    for (const auto& [click, on] : c.clicks) (app.*click)(on);
    EXPECT_EQ(app.gestures.moveMode, c.move);
    EXPECT_EQ(app.gestures.selectMode, c.select);
    EXPECT_EQ(app.gestures.pinMode, c.pin);
  }
}

// A click places a pin keyed on this frame, a drag moves one, a click on one leaves it, and no
// stroke is drawn; a pin off the picture, a ninth or one on a flat patch is refused.
TEST_F(Pins, PlacedMovedAndRefusedWhereTheyCannotBeFollowed) {
  Input(2);
  Open(2);
  app.PinClick(true);
  Click(120, 80);
  EXPECT_EQ(PinsNow(), (std::vector<Pin>{Here(1, 12000, 8000)}));
  testing::Drag(app, MouseButton::Left, {}, {{122, 79}, {126, 84}, {130, 85}}, true);
  EXPECT_EQ(PinsNow(), (std::vector<Pin>{Here(1, 13000, 8500)}));
  // Carried pins keep their key until moved.
  app.gestures.pins.Set({{1, 13000, 8500, 9100, 1, 12500, 8000}});
  Click(130, 85);
  EXPECT_EQ(PinsNow()[0].keyFrame, 1) << "a click on a pin leaves it as it was";
  testing::Drag(app, MouseButton::Right, {}, {{40, 40}, {60, 60}}, true);
  EXPECT_TRUE(app.history.prims.empty()) << "nothing draws while pins are placed";
  EXPECT_EQ(dialogs.beeps, 0);

  Click(400, 20);  // off the 320 x 180 picture
  EXPECT_EQ(PinsNow().size(), 1u);
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  for (int i = 0; i < 7; ++i) Click(20 + 30 * i, 150);
  EXPECT_EQ(PinsNow().size(), 8u);
  EXPECT_EQ(PinsNow().back().number, 8);
  Click(250, 40);
  EXPECT_EQ(PinsNow().size(), 8u);
  EXPECT_EQ(dialogs.beeps, 2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("8"), std::string::npos) << dialogs.messages[0];

  // Zoomed in, a pin lands between pixels.
  app.gestures.pins.Clear();
  app.view.zoomRateText = "2";
  app.Handle([&] { app.view.ZoomRateKeyPress(kEnterKey); });
  Click(241, 161);
  EXPECT_EQ(PinsNow(), (std::vector<Pin>{Here(1, 12050, 8050)}));

  // On one grey there is nothing to follow: refused with a beep and why.
  pictures.Save(In(3), testing::Solid(TrackShot::kWidth, TrackShot::kHeight, {90, 90, 90}));
  Open(3);
  Click(100, 100);
  EXPECT_TRUE(PinsNow().empty());
  EXPECT_EQ(dialogs.beeps, 3);
  EXPECT_NE(dialogs.messages.back().find("平らすぎて"), std::string::npos);
}

// Delete removes the pin under the pointer, never the selection; a beep where there is none.
TEST_F(Pins, DeleteRemovesThePinUnderThePointer) {
  Input(2);
  Open(2);
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{10, 10}, {60, 40}}, true);
  app.SelectAllKeyPress();
  app.PinClick(true);
  Click(100, 60);
  Click(200, 90);
  PointAt(203, 88);
  app.Handle([&] { app.DeleteKeyPress(); });
  EXPECT_EQ(PinsNow(), (std::vector<Pin>{Here(1, 10000, 6000)}));
  PointAt(150, 150);
  app.Handle([&] { app.DeleteKeyPress(); });
  EXPECT_EQ(PinsNow().size(), 1u);
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(app.history.prims.size(), 1u) << "the selected stroke stays";
}

// A frame holding only pins writes a stroke file; it comes back with them, keyed on itself.
// The journal keeps them too: a program killed after placing them offers them back.
TEST_F(Pins, KeptInTheStrokeFileAndTheJournal) {
  Input(2);
  const std::string state = dir.File("state");
  app.StartJournal(state);
  Open(2);
  app.PinClick(true);
  Click(100, 60);
  Click(200, 90);
  const std::vector<Pin> placed = PinsNow();

  std::string journal;
  for (const auto& e : std::filesystem::directory_iterator(state)) journal = ReadBytes(e.path());
  const JournalContents contents = ParseJournal(journal);
  EXPECT_TRUE(contents.unsaved);
  EXPECT_EQ(contents.pins, StoredPinsOf(placed, 2));
  std::filesystem::create_directories(dir.File("killed"));
  testing::WriteBytes(dir.File("killed/journal-1-0000dead.log"), journal);

  app.Handle([&] { app.frames.SaveOutput(Lit(2)); });
  const StoredStrokes saved = ParseStrokeFile(ReadBytes(Lit(2) + ".strokes"));
  EXPECT_TRUE(saved.entries.empty());
  EXPECT_EQ(saved.pins, (std::vector<StoredPin>{{1, 10000, 6000, 10000, 2, 10000, 6000},
                                                {2, 20000, 9000, 10000, 2, 20000, 9000}}));
  app.gestures.pins.Clear();
  Open(2);
  EXPECT_EQ(PinsNow(), placed);

  // The killed program's journal, restored by the next one.
  testing::FakeScreen screen2;
  testing::FakeDialogs dialogs2;
  dialogs2.recoveryAnswers.push_back({RecoveryAction::Restore, 0});
  App next(Services{screen2, dialogs2, pictures}, Exe());
  next.StartJournal(dir.File("killed"));
  next.CreateWindows();
  next.Handle([&] { next.FormShow(); });
  ASSERT_EQ(dialogs2.recoveries.size(), 1u);
  EXPECT_EQ(next.gestures.pins.All(), placed);
}

// Ctrl+K on the frames after a key with pins, each saved with "&N>", gives exactly what
// `shinestroke track` from that key writes for them: the same pictures, strokes, pins and key;
// the carry is one step for the undo keys.
TEST_F(Pins, CarryAlongPinsGivesWhatTrackGives) {
  shot.Write(pictures, dir.path(), 1, 4, 1);
  const testing::TempDir other;
  shot.Write(pictures, other.path(), 1, 4, 1);
  std::ostringstream out, err;
  ASSERT_EQ(RunTrack({"--frames", "1-3", TrackShot::Name(other.path(), "lit", 1)}, pictures, out,
                     err, false),
            0)
      << err.str();

  Open(2);
  app.Handle([&] { app.frames.CarryClick(); });
  ASSERT_FALSE(app.history.prims.empty()) << dialogs.messages.back();
  const std::size_t carried = app.history.prims.size();
  app.UndoKeyPress();
  EXPECT_TRUE(app.history.prims.empty()) << "one step";
  app.RedoKeyPress();
  EXPECT_EQ(app.history.prims.size(), carried);
  app.Handle([&] { app.frames.NextIOClick(); });
  app.Handle([&] { app.frames.CarryClick(); });
  app.Handle([&] { app.frames.NextIOClick(); });
  for (int f : {2, 3}) {
    SCOPED_TRACE(f);
    const std::string theirs = TrackShot::Name(other.path(), "lit", f);
    EXPECT_EQ(ReadBytes(Lit(f)), ReadBytes(theirs));
    const StoredStrokes a = ParseStrokeFile(ReadBytes(Lit(f) + ".strokes"));
    const StoredStrokes b = ParseStrokeFile(ReadBytes(theirs + ".strokes"));
    EXPECT_EQ(a.entries, b.entries);
    EXPECT_EQ(a.pens, b.pens);
    EXPECT_EQ(a.pins, b.pins);
    EXPECT_EQ(a.trackedFrom, (TrackedOrigin{1, "lit0001.bmp"}));
    EXPECT_EQ(a.trackedFrom, b.trackedFrom);
  }
}

// A pin lost on this frame: said, and nothing carried.
TEST_F(Pins, ALostPinCarriesNothing) {
  shot.cardFrom = shot.cardTo = 2;
  shot.Write(pictures, dir.path(), 1, 2, 1);
  Open(2);
  app.Handle([&] { app.frames.CarryClick(); });
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_TRUE(PinsNow().empty());
  EXPECT_EQ(dialogs.beeps, 1);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_NE(dialogs.messages.back().find("ピン 1 をコマ 2 で見失いました"), std::string::npos)
      << dialogs.messages.back();
}

}  // namespace
}  // namespace shinestroke
