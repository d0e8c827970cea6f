// "中割(&I)" in the window: the frame between two keys gets their strokes at its place between
// them as one undoable step, saved as `shinestroke inbetween` and `shinestroke render` make it;
// the onion skin shows both keys; a key saved again offers to make its in-betweens again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/durable_file.h"
#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "history/history.h"
#include "inbetween/pairing.h"
#include "pens/pen_list.h"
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
  EXPECT_NE(
      text.find("\ninbetween 1 2 5\nkey-first f001.bmp\nkey-second f005.bmp\neasing linear\n"),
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

// Pairing shows how far it has come, and Cancel, whenever it comes, leaves the frame, its history
// and its picture as they were.
TEST_F(InbetweenWorkflow, CancellingThePairingLeavesTheFrameAsItWas) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(2));
  Line({5, 100}, {40, 110});
  const std::vector<Entry> before = Entries(app.history);
  const Layer drawn = app.layers.effect;
  for (const int after : {0, 1}) {
    dialogs.cancelProgressAfter = after;
    app.Handle([&] { app.frames.InbetweenClick(); });
    EXPECT_EQ(Entries(app.history), before) << "cancelled after " << after;
    EXPECT_TRUE(testing::LayersEqual(drawn, app.layers.effect));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(dialogs.beeps, 0);
  }
  dialogs.cancelProgressAfter = -1;
  app.Handle([&] { app.frames.InbetweenClick(); });
  EXPECT_EQ(Entries(app.history).size(), before.size() + 1);
  ASSERT_EQ(dialogs.progresses.size(), 3u);
  const std::vector<double>& updates = dialogs.progresses.back().updates;
  ASSERT_FALSE(updates.empty());
  EXPECT_TRUE(std::is_sorted(updates.begin(), updates.end()));
  EXPECT_GE(updates.front(), 0.0);
  EXPECT_LE(updates.back(), 1.0);
}

// A key of more strokes than pairing takes is refused by name, in the window and by the
// command (bad usage: exit 2), and nothing is written.
TEST_F(InbetweenWorkflow, AKeyOfTooManyStrokesIsRefused) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(2));
  StoredStrokes key = ParseStrokeFile(Strokes(5));
  StoredEntry circle;
  circle.kind = StoredEntry::kCircle;
  circle.x1 = circle.y1 = 3;
  for (std::size_t i = key.entries.size(); i <= kMostPairedStrokes; ++i) {
    circle.x0 = static_cast<std::int32_t>(i % 150);
    key.entries.push_back(circle);
  }
  ReplaceFileDurably(Out(5) + ".strokes", FormatStrokeFile(key));
  app.Handle([&] { app.frames.InbetweenClick(); });
  EXPECT_TRUE(app.history.prims.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(Out(5)), std::string::npos) << dialogs.messages[0];
  EXPECT_NE(dialogs.messages[0].find("5001"), std::string::npos) << dialogs.messages[0];
  EXPECT_EQ(Inbetween({}), 2);
  for (int f = 2; f <= 4; ++f) EXPECT_FALSE(std::filesystem::exists(Out(f))) << f;
}

// The frames between take the first key's matte, stepped: each saved behind its own, recorded
// in its stroke file; one whose matte is missing fails by name and the others are written.
TEST_F(InbetweenWorkflow, TheFramesBetweenTakeTheFirstKeysMatteStepped) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(2));
  // Frame 2's matte hides everything, the others' nothing.
  for (int f : {1, 2, 4, 5}) {
    pictures.Save(dir.File("m00" + std::to_string(f) + ".bmp"),
                  Solid(160, 120, f == 2 ? kWhite : kBlack));
  }
  std::ostringstream out, err;
  ASSERT_EQ(RunRender({"--matte", dir.File("m001.bmp"), Out(1), Out(5)}, pictures, out, err, false),
            0)
      << err.str();
  EXPECT_EQ(Inbetween({}), 1);  // frame 3's matte is missing
  EXPECT_FALSE(std::filesystem::exists(Out(3)));
  for (int f : {2, 4}) {
    SCOPED_TRACE(f);
    EXPECT_NE(
        Strokes(f).find("\nmatte-name " + dir.File("m00" + std::to_string(f) + ".bmp") + "\n"),
        std::string::npos)
        << Strokes(f);
    // Behind white the input shows as it is, behind black the glow; render gives the same bytes.
    Layer saved, input;
    pictures.Load(Out(f), saved);
    pictures.Load(In(f), input);
    EXPECT_EQ(testing::LayersEqual(input, saved), f == 2);
    const std::string bytes = ReadBytes(Out(f));
    std::filesystem::remove(Out(f));
    std::ostringstream o, e;
    EXPECT_EQ(RunRender({Out(f)}, pictures, o, e, false), 0) << e.str();
    EXPECT_EQ(ReadBytes(Out(f)), bytes);
  }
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

// Keys on frames 1 and 5 drawn with two pens, red and green, saved; then frame 6 open.
class RecolouredInbetweens : public InbetweenWorkflow {
 protected:
  RecolouredInbetweens() {
    red.core = {40, 40, 250};
    red.outer = {0, 0, 120};
    red.thickness = 9;
    green = red;
    green.core = {40, 250, 40};
    green.thickness = 4;
    blue.core = {250, 60, 20};
    blue.outer = {90, 0, 0};
    blue.thickness = 13;
    blue.coreSize = 30;
    WritePenList(List(), {{"Red", red}, {"Green", green}, {"Blue", blue}});
  }
  void DrawTwoPenKeys() {
    for (int f : {1, 5}) {
      Open(f);
      app.pens.ApplyPenState(red);
      Line({10 + 15 * f, 10}, {60, 20 + 10 * f});
      app.pens.ApplyPenState(green);
      Line({100 - 8 * f, 90}, {30, 50 + 5 * f});
      app.Handle([&] { app.frames.NextIOClick(); });
    }
    Open(6);
  }
  std::string List() const { return dir.File("pens.spn"); }
  // The pictures and stroke files of frames 1 to 5 that exist.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (int f = 1; f <= 5; ++f) {
      for (const std::string& name : {Out(f), Out(f) + ".strokes"}) {
        if (std::filesystem::exists(name)) files[name] = ReadBytes(name);
      }
    }
    return files;
  }
  // Frames 1 to 5 as `files` holds them: only those files.
  void Restore(const std::map<std::string, std::string>& files) const {
    for (int f = 1; f <= 5; ++f) {
      for (const std::string& name : {Out(f), Out(f) + ".strokes"}) std::filesystem::remove(name);
    }
    Put(files);
  }
  static void Put(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) testing::WriteBytes(name, bytes);
  }
  static void ExpectSame(const std::map<std::string, std::string>& got,
                         const std::map<std::string, std::string>& want) {
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [name, bytes] : want) {
      EXPECT_TRUE(got.count(name) != 0 && got.at(name) == bytes) << name;
    }
  }
  int Render(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunRender(args, pictures, out, err, false);
    errors = err.str();
    return status;
  }
  PenState red, green, blue;
  std::string errors;
};

// render re-colouring a shot with in-betweens in it, in any order, on any number of jobs and
// resumed part way, gives what re-colouring its keys and making the in-betweens again gives: the
// in-betweens are made again from their keys re-coloured, so their flickered pens, which equal
// no pen of the list, take the new pen too, and their pairing sees the new pens.
TEST_F(RecolouredInbetweens, RenderMakesInbetweensAgainFromTheirKeysRecoloured) {
  ASSERT_NO_FATAL_FAILURE(DrawTwoPenKeys());
  const std::map<std::string, std::string> keys = Files();
  const std::vector<std::string> recolourings[] = {
      {"--pen", List(), "--pen-name", "Blue"},
      {"--recolour", "Red=Blue", "--pen", List()},
  };
  const std::vector<std::string> looks[] = {{}, {"--motion-blur", "0.6:5"}, {"--flicker", "20:3"}};
  const auto with = [](std::vector<std::string> args, const std::vector<std::string>& files) {
    args.insert(args.end(), files.begin(), files.end());
    return args;
  };
  for (const auto& recolour : recolourings) {
    for (const auto& look : looks) {
      SCOPED_TRACE(recolour.front() + (look.empty() ? std::string(" plain") : " " + look.front()));
      Restore(keys);
      ASSERT_EQ(Inbetween(look), 0);
      const std::map<std::string, std::string> made = Files();

      // The keys re-coloured alone, then their in-betweens made again.
      ASSERT_EQ(Render(with(recolour, {Out(1), Out(5)})), 0) << errors;
      ASSERT_EQ(Inbetween(look), 0);
      std::map<std::string, std::string> want = Files();
      for (int f = 2; f <= 4; ++f) {
        // Rendered with a pen, a frame says so, an in-between as any other.
        StoredStrokes stored = ParseStrokeFile(want[Out(f) + ".strokes"]);
        stored.renderedWith = ParseStrokeFile(want[Out(1) + ".strokes"]).renderedWith;
        want[Out(f) + ".strokes"] = FormatStrokeFile(stored);
        EXPECT_NE(want[Out(f) + ".strokes"], made.at(Out(f) + ".strokes")) << f;
      }

      // The whole shot, the in-betweens before, between and after their keys.
      Restore(made);
      EXPECT_EQ(Render(with(recolour, {Out(4), Out(1), Out(2), Out(5), Out(3)})), 0) << errors;
      ExpectSame(Files(), want);
      // Run again: nothing changes.
      EXPECT_EQ(Render(with(recolour, {"--jobs", "2", Out(1), Out(2), Out(3), Out(4), Out(5)})), 0)
          << errors;
      ExpectSame(Files(), want);
      // Resumed after a stop that left key 1 and frame 2 done, on two jobs.
      Restore(made);
      Put({{Out(1), want[Out(1)]},
           {Out(1) + ".strokes", want[Out(1) + ".strokes"]},
           {Out(2), want[Out(2)]},
           {Out(2) + ".strokes", want[Out(2) + ".strokes"]}});
      EXPECT_EQ(Render(with(recolour, {"--jobs", "2", Out(1), Out(2), Out(3), Out(4), Out(5)})), 0)
          << errors;
      ExpectSame(Files(), want);
      // What it made renders as it stands: a blurred in-between's keys still give it.
      EXPECT_EQ(Render({Out(2), Out(3), Out(4)}), 0) << errors;
    }
  }
}

// A key that cannot be read, or is no longer a key, fails the in-between's re-colouring by name
// and leaves it as it was.
TEST_F(RecolouredInbetweens, AnUnusableKeyFailsTheInbetween) {
  ASSERT_NO_FATAL_FAILURE(DrawTwoPenKeys());
  ASSERT_EQ(Inbetween({"--motion-blur", "0.5:3"}), 0);
  const std::map<std::string, std::string> made = Files();
  const std::vector<std::string> recolour = {"--recolour", "Red=Blue", "--pen", List(), Out(3)};

  testing::WriteBytes(Out(5) + ".strokes", "shinestroke-strokes 3\nsize 1\n");
  EXPECT_EQ(Render(recolour), 1);
  EXPECT_NE(errors.find(Out(5) + ".strokes"), std::string::npos) << errors;
  std::filesystem::remove(Out(5) + ".strokes");
  EXPECT_EQ(Render(recolour), 1);
  EXPECT_NE(errors.find(Out(5)), std::string::npos) << errors;
  // Frame 2 as key 5: made between keys, so not a key.
  testing::WriteBytes(Out(5) + ".strokes", made.at(Out(2) + ".strokes"));
  EXPECT_EQ(Render(recolour), 1);
  EXPECT_NE(errors.find(Out(5)), std::string::npos) << errors;
  EXPECT_EQ(ReadBytes(Out(3)), made.at(Out(3)));
  EXPECT_EQ(ReadBytes(Out(3) + ".strokes"), made.at(Out(3) + ".strokes"));
}

// Shift + "選択に適用(&A)" on a key re-colours the in-betweens after it the same way: made
// again from the keys with the pen swapped, so that saving the key finds them up to date.
TEST_F(RecolouredInbetweens, ApplyingThePenAcrossTheShotMakesInbetweensAgain) {
  ASSERT_NO_FATAL_FAILURE(DrawTwoPenKeys());
  const std::vector<std::string> look = {"--motion-blur", "0.6:5", "--flicker", "20:3"};
  ASSERT_EQ(Inbetween(look), 0);
  const std::map<std::string, std::string> made = Files();
  Open(1);
  app.gestures.selection.Choose({0});  // the red line
  app.pens.ApplyPenState(blue);
  dialogs.confirmAnswers = {true};
  app.ApplyPenToShotClick();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back(), "4 コマを変更しました");
  const std::map<std::string, std::string> recoloured = Files();
  for (int f = 2; f <= 4; ++f) EXPECT_NE(recoloured.at(Out(f)), made.at(Out(f))) << f;

  app.Handle([&] { app.frames.NextIOClick(); });  // saves key 1
  EXPECT_EQ(dialogs.questions.size(), 1u) << "no offer to make the in-betweens again";
  ASSERT_EQ(Inbetween(look), 0);
  for (int f = 2; f <= 4; ++f) {
    EXPECT_EQ(ReadBytes(Out(f)), recoloured.at(Out(f))) << f;
    EXPECT_EQ(ReadBytes(Out(f) + ".strokes"), recoloured.at(Out(f) + ".strokes")) << f;
  }
}

// A hand that draws on an in-between makes it a key: the save records no keys, and the frame
// counts as a key from then on.
// An in-between whose strokes a crash left unsaved comes back as an in-between while its keys
// still give those strokes, and as plain strokes (a key) once a key has changed.
TEST_F(InbetweenWorkflow, ARestoredInbetweenStaysOneWhileItsKeysGiveIt) {
  const std::string state = dir.File("state");
  for (const bool keyChanged : {false, true}) {
    SCOPED_TRACE(keyChanged ? "a key changed since" : "the keys as they were");
    std::filesystem::remove_all(state);
    std::filesystem::remove_all(dir.File("o"));
    std::filesystem::create_directories(dir.File("o"));
    app.StartJournal(state);
    ASSERT_NO_FATAL_FAILURE(DrawKeys(2));
    app.Handle([&] { app.frames.InbetweenClick(); });
    ASSERT_NE(app.frames.strokes.InbetweenInForce(), nullptr);
    const std::string crashed = state + "/journal-1-0000dead.log";
    std::filesystem::copy_file(app.frames.strokes.JournalPath(), crashed);
    const auto entries = Entries(app.history);
    if (keyChanged) {
      Open(5);
      Line({20, 20}, {40, 90});
      app.Handle([&] { app.frames.SaveOutput(Out(5)); });
    }
    app.frames.ResetEffectLayer();

    testing::FakeScreen screen2;
    testing::FakeDialogs dialogs2;
    dialogs2.recoveryAnswers = {{RecoveryAction::Restore, 0}};
    App next(Services{screen2, dialogs2, pictures}, Exe());
    next.StartJournal(state);
    next.CreateWindows();
    next.Handle([&] { next.FormShow(); });
    ASSERT_EQ(dialogs2.recoveries.size(), 1u);
    EXPECT_EQ(Entries(next.history), entries);
    EXPECT_EQ(next.frames.strokes.InbetweenInForce() != nullptr, !keyChanged);
    next.Handle([&] { next.frames.SaveOutput(Out(2)); });
    const StoredStrokes saved = ParseStrokeFile(Strokes(2));
    EXPECT_EQ(saved.inbetween.has_value(), !keyChanged);
  }
}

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

// The glow pass of a blurred in-between is the mean of its samples' light, as its picture is,
// not its strokes at its own time: the window's save and render write the same pass, and it is
// not the pass of the same frame unblurred.
TEST_F(InbetweenWorkflow, ABlurredInbetweensGlowPassIsBlurredFromTheWindowAndRender) {
  ASSERT_NO_FATAL_FAILURE(DrawKeys(6));
  ASSERT_EQ(Inbetween({"--motion-blur", "0.6:5"}), 0);
  const std::string passFile = Out(3) + ".glow.exr";
  Open(3);
  app.Handle([&] { app.frames.GlowPassClick(true); });
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  const std::string pass = ReadBytes(passFile);
  ASSERT_FALSE(pass.empty());

  std::filesystem::remove(passFile);
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({"--pass", "glow", Out(3)}, pictures, out, err, false), 0) << err.str();
  EXPECT_EQ(ReadBytes(passFile), pass);

  ASSERT_EQ(Inbetween({}), 0);  // the same frame without blur
  EXPECT_EQ(RunRender({"--pass", "glow", Out(3)}, pictures, out, err, false), 0) << err.str();
  EXPECT_NE(ReadBytes(passFile), pass);
}

// Frames whose files are in place but whose folder could not be synced after them are written:
// `inbetween` and `render` say so on standard error, `render --json` reports them written with
// the reason, the glow pass is written all the same, and the exit status is 0.
TEST_F(InbetweenWorkflow, AFolderThatCannotBeSyncedLeavesTheFramesWritten) {
  class UnsyncedFolder : public testing::BmpFiles {
   public:
    void Save(const std::string& path, const Layer& layer) override {
      BmpFiles::Save(path, layer);
      throw FolderNotSynced(Message::Verbatim("\"" + path + "\" written, folder not synced"),
                            "Input/output error");
    }
  } unsynced;
  ASSERT_NO_FATAL_FAILURE(DrawKeys(6));
  ASSERT_EQ(Inbetween({}), 0);
  std::map<int, std::string> made;
  for (int f = 2; f <= 4; ++f) {
    made[f] = ReadBytes(Out(f));
    std::filesystem::remove(Out(f));
    std::filesystem::remove(Out(f) + ".strokes");
  }
  const std::string reason = "フォルダーを同期できません: Input/output error";

  std::ostringstream out, err;
  EXPECT_EQ(RunInbetween({Out(1), Out(5)}, unsynced, out, err, false), 0) << err.str();
  EXPECT_EQ(out.str(), "3 written, 0 failed\n");
  for (int f = 2; f <= 4; ++f) {
    EXPECT_NE(err.str().find(Out(f) + ": " + reason + "\n"), std::string::npos) << err.str();
    EXPECT_EQ(ReadBytes(Out(f)), made[f]);
  }

  std::ostringstream json, summary;
  EXPECT_EQ(RunRender({"--json", "--jobs", "2", "--pass", "glow", Out(2), Out(3), Out(4)}, unsynced,
                      json, summary, false),
            0)
      << summary.str();
  EXPECT_NE(summary.str().find("3 rendered, 0 failed\n"), std::string::npos) << summary.str();
  std::istringstream lines(json.str());
  int written = 0;
  for (std::string line; std::getline(lines, line); ++written) {
    EXPECT_NE(line.find("\"status\":\"written\""), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(",\"reason\":\"" + reason + "\"}")) << line;
  }
  EXPECT_EQ(written, 3);
  for (int f = 2; f <= 4; ++f) {
    EXPECT_NE(summary.str().find(Out(f) + ": " + reason + "\n"), std::string::npos)
        << summary.str();
    EXPECT_EQ(ReadBytes(Out(f)), made[f]);
    EXPECT_TRUE(std::filesystem::exists(Out(f) + ".glow.exr"));
  }
}

}  // namespace
}  // namespace shinestroke
