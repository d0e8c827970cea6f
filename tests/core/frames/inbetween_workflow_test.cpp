// "中割(&I)" in the window: the frame between two keys gets their strokes at its place between
// them as one undoable step, saved as `shinestroke inbetween` and `shinestroke render` make it;
// the onion skin shows both keys; a key saved again offers to make its in-betweens again.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "history/history.h"
#include "render/inbetween_command.h"
#include "render/render.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::Entries;
using testing::Entry;
using testing::ReadBytes;
using testing::Solid;

class InbetweenWorkflow : public testing::AppTest<testing::BmpFiles> {
 protected:
  InbetweenWorkflow() {
    Start();
    std::filesystem::create_directories(dir.File("o"));
    for (int f = 1; f <= 6; ++f) {
      Layer picture = Solid(160, 120, {std::uint8_t(20 * f), 30, 40});
      picture.SetPixel(f, 4, {200, 100, 50});
      pictures.Save(In(f), picture);
    }
  }
  std::string In(int f) const { return dir.File("f00" + std::to_string(f) + ".bmp"); }
  std::string Out(int f) const { return dir.File("o/f00" + std::to_string(f) + ".bmp"); }
  void Open(int f) {
    app.frames.OutputFilenChange(Out(f));
    app.frames.InputFilenChange(In(f));
    app.frames.InputFilenExit();
  }
  void Line(Point from, Point to) {
    testing::Drag(app, MouseButton::Left, {.shift = true}, {from, to}, true);
  }
  // Keys on frames 1 and 5, each one straight line drawn with the same pen, saved; then frame
  // `at` open.
  void DrawKeys(int at) {
    app.pens.controls.thickness = "7";
    app.pens.ThicknessKeyPress(kEnterKey);
    Open(1);
    Line({10, 10}, {60, 20});
    app.Handle([&] { app.frames.NextIOClick(); });  // saves frame 1, opens frame 2
    Open(5);
    Line({100, 90}, {30, 50});  // drawn the other way round
    app.Handle([&] { app.frames.NextIOClick(); });
    Open(at);
    ASSERT_TRUE(app.history.prims.empty());
  }
  std::string Strokes(int f) {
    const auto text = pictures.ReadBeside(Out(f) + ".strokes");
    return text.value_or("");
  }
  int Inbetween(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.push_back(Out(1));
    args.push_back(Out(5));
    return RunInbetween(args, pictures, out, err, false);
  }
};

// The rule a user can check: each end is Round(P + (Q - P) t), computed in double precision
// (37.5 rounds to even), and the keys' lines pair whichever way round they were drawn.
TEST_F(InbetweenWorkflow, TheFrameBetweenGetsTheRuleAsOneStep) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(2));
  app.Handle([&] { app.frames.InbetweenClick(); });
  EXPECT_EQ(Entries(app.history), (std::vector<Entry>{{pkLine, 15, 20, 70, 38}}));
  EXPECT_EQ(dialogs.beeps, 0);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  const Layer drawn = app.layers.effect;

  app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_TRUE(app.history.prims.empty());
  app.Handle([&] { app.RedoKeyPress(); });
  EXPECT_TRUE(testing::LayersEqual(drawn, app.layers.effect));

  // Saved as an in-between: its keys, its frame and its easing recorded.
  app.Handle([&] { app.frames.NextIOClick(); });
  const std::string text = Strokes(2);
  EXPECT_NE(text.find("\ninbetween 1 2 5\nkey-first f001.bmp\nkey-second f005.bmp\neasing linear\n"),
            std::string::npos)
      << text;
  // The same bytes as `shinestroke inbetween` and `shinestroke render` give.
  const std::string saved = ReadBytes(Out(2));
  std::filesystem::remove(Out(2));
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({Out(2)}, pictures, out, err, false), 0) << err.str();
  EXPECT_EQ(ReadBytes(Out(2)), saved);
  EXPECT_EQ(Inbetween({}), 0);
  EXPECT_EQ(ReadBytes(Out(2)), saved);
  EXPECT_EQ(Strokes(2), text);
}

// With motion blur and flicker recorded by a frame made from the same keys, the window makes its
// frame with them too, and its save is the bytes the command gives.
TEST_F(InbetweenWorkflow, TheLookRecordedBetweenTheKeysIsUsed) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(6));
  ASSERT_EQ(Inbetween({"--ease", "in-out", "--motion-blur", "0.6:5", "--flicker", "20:3"}), 0);
  const std::string made = ReadBytes(Out(3));
  const std::string madeStrokes = Strokes(3);
  Open(3);  // an in-between opens as it was made, motion blur and all
  ASSERT_FALSE(app.history.prims.empty());
  const Layer shown = app.layers.effect;
  Layer plain(shown.Width(), shown.Height());
  Pen pen;
  DrawContext ctx(pen);
  ReplayHistory(app.history.prims, plain, ctx);
  EXPECT_FALSE(testing::LayersEqual(shown, plain));  // blurred, not its strokes alone
  app.history.ClearHistory();
  app.ReplayHistory();

  app.Handle([&] { app.frames.InbetweenClick(); });
  EXPECT_TRUE(testing::LayersEqual(shown, app.layers.effect));
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(ReadBytes(Out(3)), made);
  EXPECT_EQ(Strokes(3), madeStrokes);
  EXPECT_TRUE(dialogs.messages.empty());
}

// render refuses to re-colour an in-between (it would no longer be what its keys give) and
// leaves it as it was.
TEST_F(InbetweenWorkflow, RenderDoesNotRecolourAnInbetween) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(6));
  ASSERT_EQ(Inbetween({}), 0);
  const std::string picture = ReadBytes(Out(3)), strokes = Strokes(3);
  testing::WriteBytes(dir.File("pens.spn"), "Name=Red Thickness=9 C.Red=255\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({"--pen", dir.File("pens.spn"), "--pen-name", "Red", Out(3)}, pictures, out,
                      err, false),
            1);
  EXPECT_NE(err.str().find("--pen"), std::string::npos) << err.str();
  EXPECT_EQ(ReadBytes(Out(3)), picture);
  EXPECT_EQ(Strokes(3), strokes);
}

// A hand that draws on an in-between makes it a key: the save records no keys, and the frame
// counts as a key from then on.
TEST_F(InbetweenWorkflow, DrawingOnAnInbetweenMakesItAKey) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(3));
  app.Handle([&] { app.frames.InbetweenClick(); });
  Line({5, 100}, {20, 110});
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(Strokes(3).find("inbetween"), std::string::npos);
  Open(2);
  app.Handle([&] { app.frames.InbetweenClick(); });
  // Between frames 1 and 3 now: t = 1/2.
  EXPECT_EQ(Entries(app.history).size(), 2u);
}

// With no key on one side, or the search stopped by a missing input, a beep and nothing else.
TEST_F(InbetweenWorkflow, NoKeyOnOneSideBeeps) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(3));
  std::filesystem::rename(In(4), dir.File("away.bmp"));  // the search after frame 3 stops there
  app.Handle([&] { app.frames.InbetweenClick(); });
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(app.history.prims.empty());
  std::filesystem::rename(dir.File("away.bmp"), In(4));
  Open(6);  // after the last key
  app.Handle([&] { app.frames.InbetweenClick(); });
  EXPECT_EQ(dialogs.beeps, 2);
  EXPECT_TRUE(app.history.prims.empty());
}

// Between two keys the onion skin shows both, each in its own colour; elsewhere the previous
// frame, as before.
TEST_F(InbetweenWorkflow, TheOnionSkinShowsBothKeysBetweenThem) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(3));
  app.Handle([&] { app.frames.DispOnionClick(true); });
  ASSERT_EQ(screen.onion.size(), 2u);
  EXPECT_EQ(screen.onion[0].colour, 0);
  EXPECT_EQ(screen.onion[1].colour, 1);
  EXPECT_EQ(screen.onion[0].a.x, 10);
  EXPECT_EQ(screen.onion[1].a.x, 100);
  app.Handle([&] { Open(6); });
  ASSERT_EQ(screen.onion.size(), 1u);
  EXPECT_EQ(screen.onion[0].colour, 0);
  EXPECT_EQ(screen.onion[0].a.x, 100);
}

// A key saved with other strokes than its in-betweens were made from offers to make them again:
// no leaves them, yes makes them again from the keys as they now are.
TEST_F(InbetweenWorkflow, SavingAChangedKeyOffersToMakeItsInbetweensAgain) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(6));
  ASSERT_EQ(Inbetween({}), 0);
  const std::string before = Strokes(3);

  Open(1);  // saved unchanged: nothing to ask
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_TRUE(dialogs.questions.empty());

  Open(1);
  Line({10, 60}, {40, 70});
  dialogs.confirmAnswers = {false};
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(Strokes(3), before);

  Open(1);
  dialogs.confirmAnswers = {true};
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_NE(Strokes(3), before);
  EXPECT_NE(Strokes(3).find("inbetween 1 3 5"), std::string::npos);
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({Out(2), Out(3), Out(4)}, pictures, out, err, false), 0) << err.str();
}

}  // namespace
}  // namespace shinestroke
