// Frames keep their strokes: every save writes the history beside the output, and loading an
// input whose output has a stroke file drawn on exactly those pixels brings the strokes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "base/durable_file.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::Entries;
using testing::LayersEqual;
using testing::LitPixels;
using testing::ReadBytes;
using testing::Solid;
using testing::WriteBytes;

class StrokeFiles : public testing::AppTest<testing::BmpFiles> {
 protected:
  StrokeFiles() { Start(); }

  std::string Path(const std::string& name) const { return dir.File(name); }
  std::string Picture(const std::string& name, std::uint8_t shade) {
    const std::string path = Path(name);
    Layer picture = Solid(64, 48, {shade, std::uint8_t(shade / 2), 40});
    picture.SetPixel(3, 4, {200, 100, 50});  // not flat, so a changed pixel shows
    pictures.Save(path, picture);
    return path;
  }
  void Open(const std::string& in, const std::string& out) {
    app.frames.OutputFilenChange(out);
    app.frames.InputFilenChange(in);
    app.frames.InputFilenExit();
  }
  void Drag(MouseButton button, Modifiers mods, std::initializer_list<Point> points) {
    testing::Drag(app, button, mods, points);
  }
  // Three frames f001 to f003 with outputs in o/: the first drawn with everything, then a step
  // to the second, which saves the first and its strokes.
  struct FirstFrame {
    Layer effects;
    std::vector<testing::Entry> entries;
  } first;
  void DrawFirstOfThreeFrames() {
    const std::string in1 = Picture("f001.bmp", 90), in2 = Picture("f002.bmp", 30);
    Picture("f003.bmp", 60);
    std::filesystem::create_directories(Path("o"));
    Open(in1, Path("o/f001.bmp"));
    DrawEverything();
    first = {app.layers.effect, Entries(app.history)};
    app.Handle([&] { app.frames.NextClick(); });
    ASSERT_EQ(app.frames.inputFilen.text, in2);
  }
  void SetPen(const char* thickness, int redSlope) {
    app.pens.controls.thickness = thickness;
    app.pens.ThicknessKeyPress(kEnterKey);
    app.pens.RedSlopeChange(redSlope);
  }
  // Every kind of entry with three pens: freehand, a straight line, a circle, a filled curve;
  // every point moved by (dx, dy).
  void DrawEverything(int dx = 0, int dy = 0) {
    const auto at = [&](std::initializer_list<Point> points) {
      std::vector<Point> out;
      for (const Point& p : points) out.push_back({p.x + dx, p.y + dy});
      return out;
    };
    const auto drag = [&](MouseButton b, Modifiers m, const std::vector<Point>& points) {
      app.Handle([&] { app.gestures.DrawableMouseDown(b, m, points.front().x, points.front().y); });
      for (const Point& p : points) app.Handle([&] { app.gestures.DrawableMouseMove(m, p.x, p.y); });
      app.Handle([&] { app.gestures.DrawableMouseUp(b, m, points.back().x, points.back().y); });
    };
    SetPen("5", 50);
    drag(MouseButton::Left, {}, at({{5, 5}, {15, 8}, {25, 20}}));
    SetPen("9", 120);
    drag(MouseButton::Left, {.shift = true}, at({{40, 5}, {50, 40}}));
    drag(MouseButton::Right, {}, at({{30, 30}, {36, 33}}));
    SetPen("3", 10);
    drag(MouseButton::Left, {.alt = true}, at({{8, 30}, {20, 28}, {22, 44}, {6, 42}}));
  }
};

TEST_F(StrokeFiles, AFrameReopensWithItsStrokes) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  Open(in, out);
  DrawEverything();
  const Layer effects = app.layers.effect;
  const auto entries = Entries(app.history);
  ASSERT_GE(entries.size(), 6u);
  ASSERT_GT(LitPixels(effects), 0);

  app.frames.NextIOClick();  // no frame number: save, then reload the input
  EXPECT_TRUE(std::filesystem::exists(out + ".strokes"));
  EXPECT_TRUE(LayersEqual(effects, app.layers.effect));
  EXPECT_EQ(Entries(app.history), entries);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(dialogs.messages.empty());

  // The undo window cuts the restored history like any other.
  app.undo.FormShow();
  EXPECT_EQ(app.undo.primBar.maximum, static_cast<int>(entries.size()) - 1);
  app.history.TruncateHistory(2);
  app.ReplayHistory();
  EXPECT_EQ(Entries(app.history).size(), 2u);
}

// The strokes come back only onto the pixels they were drawn on.
TEST_F(StrokeFiles, OnlyOntoThePixelsTheyWereDrawnOn) {
  const struct {
    const char* what;
    bool outputIsInput;
    bool changeInput;
    bool restored;
  } cases[] = {
      {"output beside the input", false, false, true},
      // Drawn onto the original the save kept beside it.
      {"the output overwrote its input", true, false, true},
      {"the input changed since", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = Picture("in.bmp", 90);
    const std::string out = c.outputIsInput ? in : Path("out.bmp");
    Open(in, out);
    DrawEverything();
    app.frames.SaveOutput(out);
    if (c.changeInput) Picture("in.bmp", 91);
    Open(in, out);
    EXPECT_EQ(!app.history.prims.empty(), c.restored);
    EXPECT_EQ(LitPixels(app.layers.effect) > 0, c.restored);
    app.frames.ResetEffectLayer();
    std::filesystem::remove(out + ".strokes");
    std::filesystem::remove(in + ".~1~");
  }
}

TEST_F(StrokeFiles, ASaveWithoutStrokesRemovesAnOldStrokeFile) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  Open(in, out);
  DrawEverything();
  app.frames.SaveOutput(out);
  ASSERT_TRUE(std::filesystem::exists(out + ".strokes"));
  app.frames.SaveOutput(out);  // the history is empty after a save
  EXPECT_FALSE(std::filesystem::exists(out + ".strokes"));
}

TEST_F(StrokeFiles, EffectsOnlyAndSmoothingAreRecorded) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  Open(in, out);
  DrawEverything();
  app.frames.smoothing = false;
  app.frames.saveOnlyEffects = true;
  app.frames.SaveOutput(out);
  const StoredStrokes stored = ParseStrokeFile(ReadBytes(out + ".strokes"));
  EXPECT_EQ(stored.info.width, 64);
  EXPECT_EQ(stored.info.inputName, in);
  EXPECT_FALSE(stored.info.smoothing);
  EXPECT_TRUE(stored.info.effectsOnly);
  EXPECT_EQ(stored.pens.size(), 3u);
}

// A stroke file that cannot be read is said once, by name; the frame opens without strokes and
// the file stays as it was.
TEST_F(StrokeFiles, AnUnreadableStrokeFileIsReportedOnceAndKept) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  for (const std::string& text : {std::string("shinestroke-strokes 9\nsize 64 48\n"),
                                  std::string("not a stroke file at all")}) {
    SCOPED_TRACE(text);
    dialogs.messages.clear();
    WriteBytes(out + ".strokes", text);
    Open(in, out);
    Open(in, out);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find(out + ".strokes"), std::string::npos);
    EXPECT_TRUE(app.history.prims.empty());
    EXPECT_EQ(ReadBytes(out + ".strokes"), text);
    std::filesystem::rename(out + ".strokes", out + ".old" + std::to_string(text.size()));
  }
}

// A stroke file that cannot be written fails the save as a whole: the picture is not replaced.
TEST_F(StrokeFiles, AStrokeFileThatCannotBeWrittenFailsTheSave) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  WriteBytes(out, "old picture");
  std::filesystem::create_directory(out + ".strokes");  // a folder in the way
  Open(in, out);
  DrawEverything();
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(ReadBytes(out), "old picture");
  EXPECT_FALSE(app.history.prims.empty());
}

// Carrying the last frame forward: its strokes become ordinary entries of this frame.
TEST_F(StrokeFiles, CarryBringsThePreviousFramesStrokes) {
  ASSERT_NO_FATAL_FAILURE(DrawFirstOfThreeFrames());
  const Layer& firstEffects = first.effects;
  const auto& firstEntries = first.entries;
  ASSERT_TRUE(app.history.prims.empty());

  app.Handle([&] { app.frames.CarryClick(); });
  EXPECT_EQ(Entries(app.history), firstEntries);
  EXPECT_TRUE(LayersEqual(firstEffects, app.layers.effect));
  EXPECT_EQ(dialogs.beeps, 0);

  // Ordinary entries: the keys take them back one by one.
  for (std::size_t i = 0; i < firstEntries.size(); ++i) app.Handle([&] { app.UndoKeyPress(); });
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_EQ(LitPixels(app.layers.effect), 0);
}

// Three frames: the first drawn, the second carries it and moves it by (5, -3). Its output is
// the first frame's strokes drawn 5 right and 3 up, the move survives the stroke file, and the
// keys take back the move and then the carried strokes, all at once: a carry is one step, also
// once it has been through the stroke file.
TEST_F(StrokeFiles, CarryAndMoveAcrossThreeFrames) {
  ASSERT_NO_FATAL_FAILURE(DrawFirstOfThreeFrames());
  const std::string in2 = app.frames.inputFilen.text;
  const Layer& firstEffects = first.effects;
  const std::size_t firstCount = first.entries.size();

  app.Handle([&] { app.frames.CarryClick(); });
  app.Handle([&] { app.MoveClick(true); });
  Drag(MouseButton::Left, {}, {{20, 20}, {22, 19}, {25, 17}});
  app.Handle([&] { app.MoveClick(false); });
  ASSERT_EQ(app.history.prims.size(), firstCount + 1);
  EXPECT_EQ(app.history.prims.back()->Kind, pkMove);
  const Layer moved = app.layers.effect;
  EXPECT_FALSE(LayersEqual(moved, firstEffects));
  app.Handle([&] { app.frames.NextClick(); });  // saves the second frame
  const std::string carriedAndMoved = ReadBytes(Path("o/f002.bmp"));

  // Back on the second frame its strokes come back from the stroke file, the move included.
  app.Handle([&] { app.frames.PrevClick(); });
  ASSERT_EQ(app.frames.inputFilen.text, in2);
  ASSERT_EQ(app.history.prims.size(), firstCount + 1);
  EXPECT_TRUE(LayersEqual(app.layers.effect, moved));

  app.Handle([&] { app.UndoKeyPress(); });  // the move
  EXPECT_TRUE(LayersEqual(app.layers.effect, firstEffects));
  app.Handle([&] { app.UndoKeyPress(); });  // the carry
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_EQ(dialogs.beeps, 0);

  // The same strokes drawn 5 right and 3 up save the same picture.
  DrawEverything(5, -3);
  EXPECT_TRUE(LayersEqual(app.layers.effect, moved));
  app.Handle([&] { app.frames.NextClick(); });
  EXPECT_EQ(ReadBytes(Path("o/f002.bmp")), carriedAndMoved);
  EXPECT_TRUE(dialogs.errors.empty());
}

// The onion skin: the previous frame's strokes as outlines handed to the screen at the zoom,
// never drawn into the view buffer.
TEST_F(StrokeFiles, OnionSkinShowsThePreviousFrameOnScreenOnly) {
  const std::string in1 = Picture("f001.bmp", 90), in2 = Picture("f002.bmp", 30);
  std::filesystem::create_directories(Path("o"));
  Open(in1, Path("o/f001.bmp"));
  Drag(MouseButton::Left, {}, {{5, 5}, {15, 8}});
  Drag(MouseButton::Right, {}, {{30, 30}, {36, 30}});
  app.Handle([&] { app.frames.NextClick(); });
  ASSERT_EQ(app.frames.inputFilen.text, in2);
  const Layer view = app.layers.view;

  app.Handle([&] { app.frames.DispOnionClick(true); });
  using S = std::vector<OnionShape>;
  EXPECT_EQ(screen.onion, (S{{false, {5, 5}, {5, 5}}, {false, {5, 5}, {15, 8}},
                             {true, {24, 24}, {36, 36}}}));
  EXPECT_TRUE(LayersEqual(app.layers.view, view));
  app.Handle([&] { app.view.ZoomMul2Click(); });
  EXPECT_EQ(screen.onion, (S{{false, {10, 10}, {10, 10}}, {false, {10, 10}, {30, 16}},
                             {true, {48, 48}, {72, 72}}}));
  // A frame with no previous stroke file, and the box unticked, show none.
  app.Handle([&] { app.frames.PrevClick(); });
  EXPECT_TRUE(screen.onion.empty());
  app.Handle([&] { app.frames.NextClick(); });
  EXPECT_FALSE(screen.onion.empty());
  app.Handle([&] { app.frames.DispOnionClick(false); });
  EXPECT_TRUE(screen.onion.empty());
}

TEST_F(StrokeFiles, CarryBeepsWithNothingToCarry) {
  const struct {
    const char* output;
  } cases[] = {{"o/plain.bmp"}, {"o/f001.bmp"}, {"o/f005.bmp"}};
  const std::string in = Picture("in.bmp", 90);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    Open(in, Path(c.output));
    dialogs.beeps = 0;
    app.Handle([&] { app.frames.CarryClick(); });
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(app.history.prims.empty());
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

// A stroke file that could not be used is never lost: the next save keeps it under its next
// numbered backup name, byte for byte, and says where; the frame's own stroke file then takes
// its place (or, with nothing drawn, the old one is only moved aside).
TEST_F(StrokeFiles, AStrokeFileThatCouldNotBeUsedIsKeptAtTheNextSave) {
  const std::string in = Picture("in.bmp", 90), other = Picture("other.bmp", 30);
  const struct {
    const char* what;
    bool draw;
  } saves[] = {{"with strokes", true}, {"with nothing drawn", false}};
  int cases = 0;
  for (const auto& save : saves) {
    const std::string drawnElsewhere = [&] {
      // A stroke file that is fine, but drawn on another picture.
      const std::string out = Path("elsewhere.bmp");
      Open(other, out);
      DrawEverything();
      app.frames.SaveOutput(out);
      const std::string text = ReadBytes(out + ".strokes");
      std::filesystem::remove(out + ".strokes");
      return text;
    }();
    const struct {
      const char* what;
      std::string text;
    } files[] = {
        {"a newer version", "shinestroke-strokes 9\nsize 64 48\nsomething new\n"},
        {"a broken line", "shinestroke-strokes 1\nsize 64 48\ninput-name x\nbroken\n"},
        {"drawn on another picture", drawnElsewhere},
    };
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(save.what) + ", " + f.what);
      // Each case in a folder of its own: the older backups are there before the program first
      // writes into it, which is when it looks for them.
      const std::string folder = Path("case" + std::to_string(++cases));
      std::filesystem::create_directory(folder);
      const std::string out = folder + "/out.bmp", strokes = out + ".strokes";
      WriteBytes(strokes, f.text);
      WriteBytes(strokes + ".~1~", "an older backup");
      WriteBytes(strokes + ".~3~", "another older backup");
      Open(in, out);
      EXPECT_TRUE(app.history.prims.empty());
      dialogs.messages.clear();
      if (save.draw) DrawEverything();
      app.Handle([&] { app.frames.NextIOClick(); });  // save and reload
      EXPECT_TRUE(dialogs.errors.empty());
      EXPECT_EQ(ReadBytes(strokes + ".~4~"), f.text);
      EXPECT_EQ(ReadBytes(strokes + ".~1~"), "an older backup");
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_NE(dialogs.messages[0].find(strokes + ".~4~"), std::string::npos);
      EXPECT_EQ(std::filesystem::exists(strokes), save.draw);
      if (save.draw) {
        EXPECT_EQ(ParseStrokeFile(ReadBytes(strokes)).info.inputName, in);
      }
      // Its own stroke file now: the next save replaces it without a word.
      dialogs.messages.clear();
      DrawEverything();
      app.Handle([&] { app.frames.NextIOClick(); });
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_FALSE(std::filesystem::exists(strokes + ".~5~"));
      for (const char* n : {".strokes", ".strokes.~1~", ".strokes.~3~", ".strokes.~4~"}) {
        std::filesystem::remove(out + n);
      }
      app.frames.ResetEffectLayer();
    }
  }
}

// A frame lit in place (the output is its own input) stays editable: the first save keeps the
// original beside it, the stroke file records where, and the frame reopens unlit with its
// strokes by every route: the reload after a save, a step back, a typed name, a read ahead.
TEST_F(StrokeFiles, AFrameLitInPlaceReopensOntoItsOriginal) {
  for (const bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "no read ahead");
    pictures.readAhead = readAhead;
    // A folder for each pass: the first save's backup is the first in its folder.
    const std::string sub = readAhead ? "ahead/" : "plain/";
    std::filesystem::create_directory(Path(sub));
    const std::string f1 = Picture(sub + "lit001.bmp", 90), f2 = Picture(sub + "lit002.bmp", 30);
    Picture(sub + "lit003.bmp", 60);
    const std::string original = ReadBytes(f1);
    const Layer originalPixels = [&] {
      Layer l;
      pictures.Load(f1, l);
      return l;
    }();
    app.Handle([&] { app.frames.OpenInputPicture(f1); });
    DrawEverything();
    const Layer effects = app.layers.effect;
    const auto entries = Entries(app.history);

    app.Handle([&] { app.frames.NextIOClick(); });  // saves lit001 in place, steps to lit002
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
    EXPECT_EQ(app.frames.inputFilen.text, f2);
    EXPECT_EQ(ReadBytes(f1 + ".~1~"), original);
    EXPECT_NE(ReadBytes(f1), original);  // the glow is in the picture
    const StoredStrokes stored = ParseStrokeFile(ReadBytes(f1 + ".strokes"));
    EXPECT_EQ(stored.info.inputName, f1);
    EXPECT_EQ(stored.info.inputOriginal, f1 + ".~1~");
    EXPECT_EQ(ReadBytes(f1 + ".strokes").substr(0, 22), "shinestroke-strokes 3\n");

    const auto expectFirstFrame = [&](const char* route) {
      SCOPED_TRACE(route);
      EXPECT_EQ(app.frames.inputFilen.text, f1);
      EXPECT_TRUE(LayersEqual(originalPixels, app.layers.source));
      EXPECT_EQ(Entries(app.history), entries);
      EXPECT_TRUE(LayersEqual(effects, app.layers.effect));
    };
    app.Handle([&] { app.frames.PrevIOClick(); });  // saves lit002 (nothing drawn), steps back
    expectFirstFrame("a step back");
    EXPECT_FALSE(std::filesystem::exists(f2 + ".~1~"));  // nothing drawn: nothing to keep

    // Another save: the original is kept once, and the strokes come back again.
    app.Handle([&] { app.frames.NextIOClick(); });
    app.Handle([&] { app.frames.PrevIOClick(); });
    expectFirstFrame("a second save");
    EXPECT_FALSE(std::filesystem::exists(f1 + ".~2~"));
    EXPECT_EQ(ReadBytes(f1 + ".~1~"), original);

    app.frames.InputFilenChange(f1);
    app.Handle([&] { app.frames.InputFilenExit(); });
    expectFirstFrame("a typed name");

    for (const char* n : {"lit001.bmp", "lit002.bmp", "lit003.bmp"}) {
      for (const char* suffix : {"", ".strokes", ".~1~", ".strokes.~1~"}) {
        std::filesystem::remove(Path(sub + n + suffix));
      }
    }
    app.frames.ResetEffectLayer();
  }
}

// Strokes restored with a frame are drawn with their own pens; the pen controls keep the pen
// the user holds.
TEST_F(StrokeFiles, RestoredStrokesLeaveThePenAsItWas) {
  DrawFirstOfThreeFrames();
  SetPen("30", 77);
  const PenState held = app.pen.Current();
  app.Handle([&] { app.frames.PrevClick(); });  // frame 1 back with its strokes
  ASSERT_EQ(Entries(app.history), first.entries);
  EXPECT_EQ(app.pens.controls.thickness, "30");
  EXPECT_TRUE(app.pen.Current() == held);
}

// The stroke file names the picture that was loaded, not a name typed since.
TEST_F(StrokeFiles, TheStrokeFileNamesThePictureLoaded) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  Open(in, out);
  DrawEverything();
  app.frames.InputFilenChange(Path("typed but not loaded.bmp"));
  app.frames.SaveOutput(out);
  EXPECT_EQ(ParseStrokeFile(ReadBytes(out + ".strokes")).info.inputName, in);
}

// Outlines of a previous frame whose stroke file can no longer be read at all go away.
TEST_F(StrokeFiles, OnionSkinClearsWhenThePreviousFileCannotBeRead) {
  ASSERT_NO_FATAL_FAILURE(DrawFirstOfThreeFrames());
  app.Handle([&] { app.frames.DispOnionClick(true); });
  ASSERT_FALSE(screen.onion.empty());
  const std::string previous = Path("o/f001.bmp.strokes");
  std::filesystem::remove(previous);
  std::filesystem::create_directory(previous);  // reading it fails with a file error
  app.Handle([&] { app.frames.DispOnionClick(true); });
  EXPECT_TRUE(screen.onion.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace shinestroke

namespace shinestroke {
namespace {

// Pictures whose folder can never be synced after they are written.
class UnsyncedFolder : public testing::BmpFiles {
 public:
  void Save(const std::string& path, const Layer& layer) override {
    BmpFiles::Save(path, layer);
    throw FolderNotSynced(Message::Verbatim("\"" + path + "\" written, folder not synced"),
                          "Input/output error");
  }
};

class FolderSync : public testing::AppTest<UnsyncedFolder> {};

// A save whose only fault is a folder that could not be synced afterwards has happened: the
// frame steps on as after any save, and the message says what was not done.
TEST_F(FolderSync, AFolderThatCannotBeSyncedIsSaidNotCalledAFailedSave) {
  Start();
  const std::string in = dir.File("in.bmp"), out = dir.File("out.bmp");
  testing::BmpFiles().Save(in, testing::Solid(32, 24, {9, 8, 7}));
  app.frames.OutputFilenChange(out);
  app.frames.InputFilenChange(in);
  app.frames.InputFilenExit();
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{3, 3}, {20, 15}}, true);
  const auto entries = testing::Entries(app.history);
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_TRUE(dialogs.errors.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("folder not synced"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out + ".strokes"));
  EXPECT_EQ(testing::Entries(app.history), entries);  // reloaded with its strokes
}

}  // namespace
}  // namespace shinestroke

namespace shinestroke {
namespace {

// "光のみも保存": each save also writes the glow pass beside the output; the setting is kept for
// the next start. A pass that cannot be written is said, and the save stands.
TEST_F(StrokeFiles, TheGlowPassIsSavedBesideTheOutputWhileTicked) {
  const std::string in = Picture("in.bmp", 90), out = Path("out.bmp");
  const std::string pass = out + ".glow.exr";
  Open(in, out);
  DrawEverything();
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_FALSE(std::filesystem::exists(pass));

  app.Handle([&] { app.frames.GlowPassClick(true); });
  app.Handle([&] { app.frames.NextIOClick(); });  // the strokes came back with the frame
  ASSERT_TRUE(std::filesystem::exists(pass));
  EXPECT_EQ(ReadBytes(pass).substr(0, 4), std::string("\x76\x2f\x31\x01", 4));  // EXR's magic
  EXPECT_TRUE(dialogs.messages.empty());

  // Kept for the next start.
  testing::FakeScreen screen2;
  testing::FakeDialogs dialogs2;
  testing::BmpFiles pictures2;
  App next(Services{screen2, dialogs2, pictures2}, Exe());
  next.CreateWindows();
  next.FormShow();
  EXPECT_TRUE(next.frames.saveGlowPass);

  // A pass that cannot be written: said; the picture and its strokes are saved all the same.
  std::filesystem::remove(pass);
  std::filesystem::create_directory(pass);
  const std::string before = ReadBytes(out);
  DrawEverything(3, 3);
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_TRUE(dialogs.errors.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(pass), std::string::npos);
  EXPECT_NE(ReadBytes(out), before);

  app.Handle([&] { app.frames.GlowPassClick(false); });
  std::filesystem::remove(pass);
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_FALSE(std::filesystem::exists(pass));
}

}  // namespace
}  // namespace shinestroke
