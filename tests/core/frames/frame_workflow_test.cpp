#include "frames/frame_workflow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "frames/settings.h"
#include "raster/compose.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;
using testing::LitPixels;
using testing::Solid;

TEST(UpdateFrameButtons, FromTheThreeNames) {
  struct Case {
    const char* input;
    const char* output;
    const char* ref;
    FrameButtons expected;  // prev, next, prevIO, nextIO, prevU, nextU
  };
  const Case cases[] = {
      {"", "", "", {false, false, false, false, false, false}},
      {"C:\\s\\f012.bmp",
       "C:\\o\\f012.bmp",
       "C:\\r\\f011.bmp",
       {true, true, true, true, true, true}},
      // A numbered output enables the input-output steps, and a non-empty one NextIO.
      {"", "C:\\o\\f001.bmp", "", {true, true, true, true, false, false}},
      {"C:\\a.bmp", "", "C:\\r\\f005.bmp", {true, true, false, false, true, true}},
      {"", "C:\\out.bmp", "", {false, false, false, true, false, false}},
      {"/s/f012.bmp", "", "/r/f01.bmp", {true, true, true, true, false, false}},
      {"", "", "012.bmp", {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    testing::FakeScreen screen;
    testing::FakeDialogs dialogs;
    testing::MemoryPictures pictures;
    App app(Services{screen, dialogs, pictures}, "/nowhere/shinestroke");
    app.frames.InputFilenChange(c.input);
    app.frames.OutputFilenChange(c.output);
    app.frames.UraFilenChange(c.ref);
    app.frames.UpdateFrameButtons();
    EXPECT_EQ(app.frames.buttons, c.expected) << c.input << " " << c.output << " " << c.ref;
  }
}

// Real BMP files in a temporary folder.
class FrameFiles : public testing::AppTest<testing::BmpFiles> {
 protected:
  FrameFiles() { Start(); }
  std::string Path(const std::string& name) {
    const std::filesystem::path p = dir.path() / name;
    std::filesystem::create_directories(p.parent_path());
    return p.string();
  }
  // A small picture of one colour.
  std::string Picture(const std::string& name, std::uint8_t shade, int w = 24, int h = 16) {
    const std::string path = Path(name);
    pictures.Save(path, Solid(w, h,
                              BgrTriple{shade, static_cast<std::uint8_t>(shade + 1),
                                        static_cast<std::uint8_t>(shade + 2)}));
    return path;
  }
  Layer Read(const std::string& path) {
    Layer layer;
    pictures.Load(path, layer);
    return layer;
  }
  // What choosing `chosen` as the input leaves: all three names and settings keys hold it, the
  // input and reference layers show it, every step button is on, the dialogs open in its folder.
  void ExpectOpenedAsInput(const std::string& chosen) {
    for (const NameEdit* e :
         {&app.frames.inputFilen, &app.frames.outputFilen, &app.frames.uraFilen}) {
      EXPECT_EQ(e->text, chosen);
    }
    for (auto key : {kInputPictureKey, kOutputPictureKey, kRefPictureKey}) {
      EXPECT_EQ(ReadSetting(Ini(), key), chosen);
    }
    EXPECT_TRUE(LayersEqual(Read(chosen), app.layers.source));
    EXPECT_TRUE(LayersEqual(Read(chosen), app.layers.ref));
    EXPECT_EQ(app.frames.buttons, (FrameButtons{true, true, true, true, true, true}));
    const std::string folder = chosen.substr(0, chosen.rfind('/') + 1);
    EXPECT_EQ(app.frames.inputOpen.initialDir, folder);
    EXPECT_EQ(app.frames.outputSave.initialDir, folder);
    EXPECT_EQ(app.frames.uraOpen.initialDir, folder);
  }

  void Names(const std::string& in, const std::string& out, const std::string& ref) {
    app.frames.InputFilenChange(in);
    app.frames.OutputFilenChange(out);
    app.frames.UraFilenChange(ref);
    app.frames.UpdateFrameButtons();
    app.frames.InputFilenExit();
    app.frames.UraFilenExit();
  }
  // A short freehand stroke with a small pen, so that the smoothing shows at its edges.
  void Draw() {
    app.pens.controls.thickness = "5";
    app.pens.ThicknessKeyPress(kEnterKey);
    app.gestures.DrawableMouseDown(MouseButton::Left, {}, 5, 5);
    app.gestures.DrawableMouseMove({}, 15, 8);
    app.gestures.DrawableMouseUp(MouseButton::Left, {}, 15, 8);
  }
  // The file a save should write: the effects, smoothed or not, added onto the input or alone.
  // What Draw() leaves in the effect layer, and its smoothing, are pinned by two small reference
  // pictures (48 x 32, larger than any layer here; nothing is drawn near their borders); the sum
  // is plain saturating arithmetic per channel.
  Layer Expected(bool smoothing, bool onlyEffects) {
    const Layer effects = Read(std::string(SHINESTROKE_TEST_DATA) + "/drawings/" +
                               (smoothing ? "stroke_effects_smoothed.bmp" : "stroke_effects.bmp"));
    const Layer& input = app.layers.source;
    Layer out(input.Width(), input.Height());
    for (int y = 0; y < out.Height(); ++y) {
      for (int x = 0; x < out.Width(); ++x) {
        const BgrTriple e = effects.Pixel(x, y);
        const BgrTriple i = onlyEffects ? kBlack : input.Pixel(x, y);
        auto add = [](int a, int b) { return static_cast<std::uint8_t>(std::min(255, a + b)); };
        out.SetPixel(x, y, BgrTriple{add(i.b, e.b), add(i.g, e.g), add(i.r, e.r)});
      }
    }
    return out;
  }
};

TEST_F(FrameFiles, NextSavesStepsAllThreeNamesAndLoads) {
  const std::string in = Picture("s/f012.bmp", 10);
  const std::string next = Picture("s/f013.bmp", 20);
  const std::string ref = Picture("r/f011.bmp", 30);
  const std::string refNext = Picture("r/f012.bmp", 40, 30, 20);
  const std::string out = Path("o/f012.bmp");
  Names(in, out, ref);
  Draw();
  const Layer expected = Expected(true, false);
  const std::size_t paints = screen.paints.size();

  app.frames.NextClick();
  EXPECT_TRUE(LayersEqual(expected, Read(out)));
  EXPECT_EQ(app.frames.inputFilen.text, next);
  EXPECT_EQ(app.frames.outputFilen.text, Path("o/f013.bmp"));
  EXPECT_EQ(app.frames.uraFilen.text, refNext);
  EXPECT_TRUE(LayersEqual(Read(next), app.layers.source));
  EXPECT_TRUE(LayersEqual(Read(refNext), app.layers.ref));  // at its own size
  EXPECT_EQ(LitPixels(app.layers.effect), 0);
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_GT(screen.paints.size(), paints);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FrameFiles, SaveVariants) {
  const std::string in = Picture("in.bmp", 60);
  for (bool smoothing : {true, false}) {
    for (bool onlyEffects : {false, true}) {
      SCOPED_TRACE(std::to_string(smoothing) + std::to_string(onlyEffects));
      // An output of its own: opening the input again must not bring back an earlier variant's
      // strokes.
      const std::string out =
          Path("out" + std::to_string(smoothing) + std::to_string(onlyEffects) + ".bmp");
      Names(in, out, "");
      const Layer input = app.layers.source;
      Draw();
      app.frames.smoothing = smoothing;
      app.frames.saveOnlyEffects = onlyEffects;
      const Layer expected = Expected(smoothing, onlyEffects);
      EXPECT_FALSE(LayersEqual(Expected(!smoothing, onlyEffects), expected));  // it shows
      app.frames.SaveOutput(out);
      EXPECT_TRUE(LayersEqual(expected, Read(out)));
      // The input now holds what was written, or is untouched for effects only; the drawing
      // and the history are gone.
      EXPECT_TRUE(LayersEqual(onlyEffects ? input : expected, app.layers.source));
      EXPECT_EQ(LitPixels(app.layers.effect), 0);
      EXPECT_FALSE(app.UndoEnabled());
    }
  }
}

TEST_F(FrameFiles, EachStepButton) {
  using Button = void (FrameWorkflow::*)();
  constexpr Button kPrev = &FrameWorkflow::PrevClick, kNext = &FrameWorkflow::NextClick,
                   kPrevIO = &FrameWorkflow::PrevIOClick, kNextIO = &FrameWorkflow::NextIOClick,
                   kPrevU = &FrameWorkflow::PrevUClick, kNextU = &FrameWorkflow::NextUClick;
  struct Case {
    Button button;
    int input, output, ref;  // frame numbers afterwards
    bool saves;
  };
  const Case cases[] = {
      {kPrev, 4, 4, 4, true},   {kNext, 6, 6, 6, true},   {kPrevIO, 4, 4, 5, true},
      {kNextIO, 6, 6, 5, true}, {kPrevU, 5, 5, 4, false}, {kNextU, 5, 5, 6, false},
  };
  for (const Case& c : cases) {
    const std::size_t index = static_cast<std::size_t>(&c - cases);
    SCOPED_TRACE(index);
    const std::string base = std::to_string(index) + "/";
    for (int f : {4, 5, 6}) {
      Picture(base + "in/f00" + std::to_string(f) + ".bmp", static_cast<std::uint8_t>(10 * f));
      Picture(base + "ref/f00" + std::to_string(f) + ".bmp", static_cast<std::uint8_t>(100 + f));
    }
    auto name = [&](const char* folder, int f) {
      return Path(base + folder + "/f00" + std::to_string(f) + ".bmp");
    };
    Names(name("in", 5), name("out", 5), name("ref", 5));
    Draw();
    (app.frames.*c.button)();
    EXPECT_EQ(app.frames.inputFilen.text, name("in", c.input));
    EXPECT_EQ(app.frames.outputFilen.text, name("out", c.output));
    EXPECT_EQ(app.frames.uraFilen.text, name("ref", c.ref));
    EXPECT_EQ(std::filesystem::exists(name("out", 5)), c.saves);
    EXPECT_TRUE(LayersEqual(Read(name("in", c.input)), app.layers.source));
    EXPECT_TRUE(LayersEqual(Read(name("ref", c.ref)), app.layers.ref));
    // The drawing survives only the reference steps, which neither save nor load the input.
    EXPECT_EQ(app.history.prims.empty(), c.saves);
  }
}

TEST_F(FrameFiles, AMissingNextFrameKeepsThePictureAndMovesTheNames) {
  const std::string in = Picture("f012.bmp", 10);
  Names(in, in, "");
  Draw();
  const Layer saved = Expected(true, false);
  app.frames.NextIOClick();
  EXPECT_EQ(app.frames.inputFilen.text, Path("f013.bmp"));
  EXPECT_EQ(app.frames.outputFilen.text, Path("f013.bmp"));
  EXPECT_TRUE(LayersEqual(saved, Read(in)));           // overwritten with the strokes
  EXPECT_TRUE(LayersEqual(saved, app.layers.source));  // still shown, strokes included once
  EXPECT_EQ(LitPixels(app.layers.effect), 0);
  EXPECT_TRUE(dialogs.errors.empty());

  // Without saving, a missing frame leaves the drawing too.
  app.frames.saveAnd = false;
  Draw();
  app.frames.NextIOClick();
  EXPECT_EQ(app.frames.inputFilen.text, Path("f014.bmp"));
  EXPECT_EQ(app.history.prims.size(), 1u);
}

// Saved over its own input, the frame reloads onto the original the save kept beside it, with
// its strokes: lit in place, it stays editable.
TEST_F(FrameFiles, Frame999StaysAndStillSavesAndReloads) {
  const std::string in = Picture("x999.bmp", 10);
  const Layer original = Read(in);
  Names(in, in, in);
  Draw();
  const Layer saved = Expected(true, false);
  const Layer effect = app.layers.effect;
  app.frames.NextClick();
  EXPECT_EQ(app.frames.inputFilen.text, in);
  EXPECT_EQ(app.frames.uraFilen.text, in);
  EXPECT_TRUE(LayersEqual(saved, Read(in)));
  EXPECT_TRUE(LayersEqual(original, Read(in + ".~1~")));
  EXPECT_TRUE(LayersEqual(original, app.layers.source));
  EXPECT_TRUE(LayersEqual(effect, app.layers.effect));
  EXPECT_TRUE(LayersEqual(saved, app.layers.ref));
  EXPECT_EQ(app.history.prims.size(), 1u);
}

TEST_F(FrameFiles, OnlyTheReferenceNumbered) {
  const std::string in = Picture("a.bmp", 10);
  const std::string refNext = Picture("r/f006.bmp", 70);
  Names(in, "", Picture("r/f005.bmp", 50));
  EXPECT_EQ(app.frames.buttons, (FrameButtons{true, true, false, false, true, true}));
  Draw();
  app.frames.NextClick();
  EXPECT_EQ(app.frames.inputFilen.text, in);
  EXPECT_EQ(app.frames.uraFilen.text, refNext);
  EXPECT_TRUE(LayersEqual(Read(in), app.layers.source));  // nothing saved into it
  EXPECT_TRUE(LayersEqual(Read(refNext), app.layers.ref));
  EXPECT_TRUE(app.history.prims.empty());  // reloading the input cleared the drawing
}

TEST_F(FrameFiles, NextIOAsAPlainSaveAndReload) {
  const std::string in = Picture("plain.bmp", 10);
  const std::string out = Path("out.bmp");
  Names(in, out, "");
  EXPECT_EQ(app.frames.buttons, (FrameButtons{false, false, false, true, false, false}));
  Draw();
  const Layer saved = Expected(true, false);
  app.frames.NextIOClick();
  EXPECT_TRUE(LayersEqual(saved, Read(out)));
  EXPECT_TRUE(LayersEqual(Read(in), app.layers.source));  // the input reloaded as it was
  EXPECT_EQ(app.frames.outputFilen.text, out);
}

// With a store that reads on a second thread, the step reads the next input while it saves:
// the same files and layers as without, and the picture read ahead is used only while its file
// is the one read (a save that replaced it wins).
TEST_F(FrameFiles, ReadingAheadChangesNothingButWhen) {
  pictures.readAhead = true;
  struct Case {
    const char* name;
    const char* in;
    const char* out;  // relative, or the input itself when null
    // The input afterwards: "next", "saved" (the output just written), "original" (the output
    // was the input: its original, kept beside it, with its strokes).
    const char* expectInput;
    int loadsElsewhere;       // pictures read on the second thread
  };
  const Case cases[] = {
      {"the next frame", "a/f012.bmp", "o/f012.bmp", "next", 1},
      {"the output is the next input", "b/f012.bmp", "b/f013.bmp", "saved", 0},
      // Spelt otherwise, it is still the file the save writes: not read ahead either.
      {"the output is the next input by another name", "e/f012.bmp", "e/./f013.bmp", "saved", 0},
      {"the last frame stays, saved over", "c/x999.bmp", nullptr, "original", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Picture(c.in, 10);
    std::string next = app.frames.inputFilen.text;
    const std::string dirName = std::string(c.in).substr(0, 2);
    if (std::string(c.name) != "the last frame stays, saved over") {
      next = Picture(dirName + "f013.bmp", 20);
    }
    const std::string out = c.out != nullptr ? Path(c.out) : in;
    Names(in, out, "");
    Draw();
    const Layer saved = Expected(true, false);
    const Layer effect = app.layers.effect;
    const int before = pictures.loadsElsewhere;
    app.Handle([&] { app.frames.NextIOClick(); });
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(LayersEqual(saved, Read(out)));
    const std::string expect = c.expectInput;
    const std::string shown = expect == "next" ? next : expect == "original" ? out + ".~1~" : out;
    EXPECT_TRUE(LayersEqual(Read(shown), app.layers.source));
    if (expect == "original") {
      EXPECT_TRUE(LayersEqual(effect, app.layers.effect));
    } else {
      EXPECT_TRUE(LayersEqual(Read(shown), app.layers.view));
      EXPECT_EQ(LitPixels(app.layers.effect), 0);
    }
    EXPECT_EQ(pictures.loadsElsewhere - before, c.loadsElsewhere);
  }
  // A save that fails leaves everything as it was, the read ahead of no use.
  const std::string in = Picture("d/f001.bmp", 10);
  Picture("d/f002.bmp", 40);
  Names(in, (dir.path() / "d/no/such/f001.bmp").string(), "");  // a folder that is not there
  Draw();
  const Layer source = app.layers.source, effect = app.layers.effect;
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(LayersEqual(source, app.layers.source));
  EXPECT_TRUE(LayersEqual(effect, app.layers.effect));
  EXPECT_EQ(app.frames.inputFilen.text, in);
}

TEST_F(FrameFiles, DialogButtonsWriteTheirSettings) {
  const std::string chosen = Picture("f/a010.bmp", 10);
  dialogs.fileAnswers = {chosen};
  app.frames.InputRefClick();
  EXPECT_EQ(dialogs.shownDialogs.back().kind, FileDialog::Kind::OpenPicture);
  EXPECT_EQ(dialogs.shownDialogs.back().defaultExt, "bmp");
  EXPECT_TRUE(dialogs.shownDialogs.back().fileMustExist);
  // All the picture formats together first, then each on its own.
  const std::string& filter = dialogs.shownDialogs.back().filter;
  EXPECT_TRUE(filter.starts_with("すべての画像ﾌｧｲﾙ (*.bmp;*.png;*.tif;*.tiff;*.tga;*.webp;*.jpg;*.jpeg)|"))
      << filter;
  for (const char* each : {"|*.bmp|", "|*.png|", "|*.tif;*.tiff|", "|*.tga|", "|*.webp|", "|*.jpg;*.jpeg|"}) {
    EXPECT_NE(filter.find(each), std::string::npos) << each;
  }
  ExpectOpenedAsInput(chosen);
  const std::string folder = Path("f/");

  const std::string out = Path("o/b001.bmp");
  dialogs.fileAnswers = {out};
  app.frames.OutPutRefClick();
  EXPECT_TRUE(dialogs.shownDialogs.back().overwritePrompt);
  EXPECT_EQ(app.frames.outputFilen.text, out);
  EXPECT_EQ(ReadSetting(Ini(), kOutputPictureKey), out);
  EXPECT_EQ(ReadSetting(Ini(), kInputPictureKey), chosen);
  EXPECT_EQ(ReadSetting(Ini(), kRefPictureKey), chosen);
  EXPECT_EQ(app.frames.outputSave.initialDir, Path("o/"));
  EXPECT_EQ(app.frames.inputOpen.initialDir, folder);

  const std::string ref = Picture("r/c002.bmp", 99, 8, 8);
  dialogs.fileAnswers = {ref};
  app.frames.UraRefClick();
  EXPECT_FALSE(dialogs.shownDialogs.back().fileMustExist);
  EXPECT_EQ(ReadSetting(Ini(), kRefPictureKey), ref);
  EXPECT_EQ(ReadSetting(Ini(), kOutputPictureKey), out);
  EXPECT_EQ(app.layers.ref.Width(), 8);

  // Cancelled dialogs change nothing.
  app.frames.InputRefClick();
  app.frames.OutPutRefClick();
  app.frames.UraRefClick();
  EXPECT_EQ(app.frames.uraFilen.text, ref);
  EXPECT_EQ(ReadSetting(Ini(), kInputPictureKey), chosen);
}

// A picture named on the command line is taken as if picked with the input "参照" dialog.
TEST_F(FrameFiles, OpenInputPictureDoesWhatTheInputDialogDoes) {
  const std::string chosen = Picture("f/a010.bmp", 10);
  app.frames.OpenInputPicture(chosen);
  EXPECT_TRUE(dialogs.shownDialogs.empty());
  ExpectOpenedAsInput(chosen);
  EXPECT_EQ(app.frames.inputOpen.fileName, chosen);
}

// Settings that can't be saved cost one message per run; the pictures are still chosen.
TEST_F(FrameFiles, UnwritableSettingsSayItOnceAndTheDialogsStillWork) {
  testing::WriteBytes(Path("blocked"), "");
  App blocked{Services{screen, dialogs, pictures}, Exe(), dir.File("blocked/shinestroke.INI")};
  blocked.CreateWindows();
  blocked.FormShow();
  const std::string first = Picture("f/a010.bmp", 10);
  const std::string ref = Picture("r/c002.bmp", 99, 8, 8);
  dialogs.fileAnswers = {first, ref};
  blocked.frames.InputRefClick();
  blocked.frames.UraRefClick();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(blocked.frames.inputFilen.text, first);
  EXPECT_EQ(blocked.frames.inputOpen.initialDir, Path("f/"));
  EXPECT_EQ(blocked.frames.uraFilen.text, ref);
  EXPECT_EQ(blocked.layers.ref.Width(), 8);
}

// A name with a line break would split its settings line and read back cut short: each of the
// three choosers refuses it with a message and changes nothing.
TEST_F(FrameFiles, NamesWithLineBreaksAreRefused) {
  const std::string good = Picture("good001.bmp", 30);
  WriteSetting(Ini(), kInputPictureKey, good);
  WriteSetting(Ini(), kOutputPictureKey, good);
  WriteSetting(Ini(), kRefPictureKey, good);
  Names(good, good, good);
  const std::string ini = *ReadFileIfExists(Ini());
  struct Case {
    void (FrameWorkflow::*click)();
  };
  for (const Case& c : {Case{&FrameWorkflow::InputRefClick}, Case{&FrameWorkflow::OutPutRefClick},
                        Case{&FrameWorkflow::UraRefClick}}) {
    for (const char* name : {"/p/a\nb001.bmp", "/p/a\rb001.bmp"}) {
      const std::size_t errors = dialogs.errors.size();
      dialogs.fileAnswers = {name};
      app.Handle([&] { (app.frames.*c.click)(); });
      ASSERT_EQ(dialogs.errors.size(), errors + 1) << name;
      EXPECT_NE(dialogs.errors.back().find("改行"), std::string::npos) << dialogs.errors.back();
      EXPECT_EQ(*ReadFileIfExists(Ini()), ini);
      EXPECT_EQ(app.frames.inputFilen.text, good);
      EXPECT_EQ(app.frames.outputFilen.text, good);
      EXPECT_EQ(app.frames.uraFilen.text, good);
    }
  }
  EXPECT_THROW(WriteSetting(Ini(), kLeadsKey, "a\nb.spn"), MessageError);
  EXPECT_EQ(*ReadFileIfExists(Ini()), ini);
}

TEST_F(FrameFiles, NameEdits) {
  const std::string in = Picture("f001.bmp", 10, 30, 20);
  app.frames.InputFilenChange(in);
  app.frames.InputFilenKeyPress('x');
  EXPECT_FALSE(app.frames.buttons.next);
  app.frames.InputFilenKeyPress(kEnterKey);  // Enter updates the buttons, loads nothing
  EXPECT_TRUE(app.frames.buttons.next);
  EXPECT_EQ(app.layers.source.Width(), 320);
  app.frames.InputFilenExit();  // leaving loads and composes
  EXPECT_EQ(app.layers.source.Width(), 30);
  EXPECT_EQ(app.view.geometry.drawableWidth, 30);
  // A reference name that loses its number (edited, then Enter) disables its step buttons.
  app.frames.UraFilenChange("ref001.bmp");
  app.frames.UraFilenKeyPress(kEnterKey);
  EXPECT_TRUE(app.frames.buttons.nextU);
  app.frames.UraFilenChange("ref.bmp");
  app.frames.UraFilenKeyPress(kEnterKey);
  EXPECT_FALSE(app.frames.buttons.prevU);
  EXPECT_FALSE(app.frames.buttons.nextU);
  // Typing never writes the settings file.
  EXPECT_FALSE(std::filesystem::exists(Ini()));
}

// Pictures in memory, for the start-up restore and the failure cases.
class FrameMemory : public testing::AppTest<> {};

TEST_F(FrameMemory, StartUpWithAMissingInputAndANumberedOutput) {
  WriteSetting(Ini(), kInputPictureKey, "C:\\s\\gone012.bmp");
  WriteSetting(Ini(), kOutputPictureKey, "C:\\o\\f001.bmp");
  Start();
  EXPECT_EQ(app.frames.inputFilen.text, "");
  EXPECT_EQ(app.frames.inputOpen.fileName, "C:\\s\\gone012.bmp");  // the dialog starts from it
  EXPECT_EQ(app.frames.inputOpen.initialDir, "C:\\s\\");
  EXPECT_EQ(app.frames.outputFilen.text, "C:\\o\\f001.bmp");
  EXPECT_EQ(app.frames.buttons, (FrameButtons{true, true, true, true, false, false}));
}

TEST_F(FrameMemory, StartUpRestoresOneNameIntoAllThree) {
  const std::string name = "C:\\f\\a010.bmp";
  pictures.files[name] = Solid(32, 24, BgrTriple{1, 2, 3});
  for (auto key : {kInputPictureKey, kOutputPictureKey, kRefPictureKey}) {
    WriteSetting(Ini(), key, name);
  }
  Start();
  EXPECT_EQ(app.frames.inputFilen.text, name);
  EXPECT_EQ(app.frames.outputFilen.text, name);
  EXPECT_EQ(app.frames.uraFilen.text, name);
  EXPECT_EQ(app.layers.view.Pixel(31, 23), (BgrTriple{1, 2, 3}));
}

TEST_F(FrameMemory, StartUpWithOnlyTheReference) {
  pictures.files["/r.bmp"] = Solid(50, 10, BgrTriple{9, 9, 9});
  WriteSetting(Ini(), kRefPictureKey, "/r.bmp");
  Start();
  app.view.DispRefClick(true);
  EXPECT_EQ(app.layers.ref.Width(), 50);  // at its own size
  EXPECT_EQ(app.layers.source.Width(), 320);
  // Only the part both share is blended; below the reference the input shows alone.
  EXPECT_EQ(app.layers.view.Pixel(10, 5), (BgrTriple{4, 4, 4}));
  EXPECT_EQ(app.layers.view.Pixel(10, 20), kBlack);
  EXPECT_TRUE(dialogs.errors.empty());
}

// A save whose write fails reports the error and changes nothing: the input does not take the
// strokes while the drawing still holds them, and the step does not go on.
TEST_F(FrameMemory, AFailedSaveChangesNothing) {
  pictures.files["/s/f001.bmp"] = Solid(40, 30, BgrTriple{50, 50, 50});
  pictures.files["/s/f002.bmp"] = Solid(40, 30, BgrTriple{80, 80, 80});
  pictures.failing.insert("/o/f001.bmp");
  Start();
  app.frames.InputFilenChange("/s/f001.bmp");
  app.frames.OutputFilenChange("/o/f001.bmp");
  app.frames.InputFilenExit();
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 10, 10);
  app.gestures.DrawableMouseMove({}, 20, 10);
  const Layer source = app.layers.source;
  const Layer effect = app.layers.effect;
  const Layer view = app.layers.view;

  app.Handle([&] { app.frames.NextClick(); });
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("/o/f001.bmp"), std::string::npos);
  EXPECT_TRUE(LayersEqual(source, app.layers.source));
  EXPECT_TRUE(LayersEqual(effect, app.layers.effect));  // not smoothed either
  EXPECT_TRUE(LayersEqual(view, app.layers.view));
  EXPECT_EQ(app.history.prims.size(), 1u);
  EXPECT_EQ(app.frames.inputFilen.text, "/s/f001.bmp");
  EXPECT_EQ(app.frames.outputFilen.text, "/o/f001.bmp");

  app.frames.saveOnlyEffects = true;
  EXPECT_THROW(app.frames.SaveOutput("/o/f001.bmp"), PictureError);
  EXPECT_EQ(app.history.prims.size(), 1u);
  EXPECT_TRUE(LayersEqual(effect, app.layers.effect));
}

// A frame number too large to read stops the step where it is; names already stepped keep their
// new text.
TEST_F(FrameMemory, AnUnreadableFrameNumberStopsTheStep) {
  Start();
  app.frames.InputFilenChange("/s/f001.bmp");
  app.frames.OutputFilenChange("/o/x[99999999999-1]001.bmp");
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(app.frames.inputFilen.text, "/s/f002.bmp");
  EXPECT_EQ(app.frames.outputFilen.text, "/o/x[99999999999-1]001.bmp");
}

TEST_F(FrameMemory, AnEmptyOutputNameSavesNothing) {
  Start();
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 10, 10);
  app.gestures.DrawableMouseMove({}, 20, 10);
  app.frames.SaveOutput("");
  EXPECT_TRUE(pictures.saved.empty());
  EXPECT_EQ(app.history.prims.size(), 1u);
}

}  // namespace
}  // namespace shinestroke
