// Frames keep their strokes: every save writes the history beside the output, and loading an
// input whose output has a stroke file drawn on exactly those pixels brings the strokes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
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
    const Point first = *points.begin();
    app.gestures.DrawableMouseDown(button, mods, first.x, first.y);
    Point last = first;
    for (const Point& p : points) {
      app.gestures.DrawableMouseMove(mods, p.x, p.y);
      last = p;
    }
    app.gestures.DrawableMouseUp(button, mods, last.x, last.y);
  }
  void SetPen(const char* thickness, int redSlope) {
    app.pens.controls.thickness = thickness;
    app.pens.ThicknessKeyPress(kEnterKey);
    app.pens.RedSlopeChange(redSlope);
  }
  // Every kind of entry with three pens: freehand, a straight line, a circle, a filled curve.
  void DrawEverything() {
    SetPen("5", 50);
    Drag(MouseButton::Left, {}, {{5, 5}, {15, 8}, {25, 20}});
    SetPen("9", 120);
    Drag(MouseButton::Left, {.shift = true}, {{40, 5}, {50, 40}});
    Drag(MouseButton::Right, {}, {{30, 30}, {36, 33}});
    SetPen("3", 10);
    Drag(MouseButton::Left, {.alt = true}, {{8, 30}, {20, 28}, {22, 44}, {6, 42}});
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
      {"the output overwrote its input", true, false, false},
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

}  // namespace
}  // namespace shinestroke
