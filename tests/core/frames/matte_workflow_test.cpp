// The window's holdout matte: "マットを使う", the fourth name "マット" stepping with the input, the
// view and every save behind the matte, and a matte that cannot be used said once and refusing
// every save until it is mended or its name emptied.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "frames/settings.h"
#include "raster/compose.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;
using testing::Solid;

class MatteWorkflow : public testing::AppTest<testing::BmpFiles> {
 protected:
  MatteWorkflow() {
    Start();
    for (int f = 1; f <= 3; ++f) {
      pictures.Save(In(f), Solid(60, 40, {std::uint8_t(30 * f), 60, 90}));
      // Frame f's matte hides the columns left of 20 f.
      Layer matte = Solid(60, 40, kBlack);
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 20 * f && x < 60; ++x) matte.SetPixel(x, y, kWhite);
      }
      pictures.Save(Matte(f), matte);
    }
  }
  std::string In(int f) const { return dir.File("in00" + std::to_string(f) + ".bmp"); }
  std::string Out(int f) const { return dir.File("out00" + std::to_string(f) + ".bmp"); }
  std::string Matte(int f) const { return dir.File("m00" + std::to_string(f) + ".bmp"); }
  void Open(int f) {
    app.frames.OutputFilenChange(Out(f));
    app.frames.InputFilenChange(In(f));
    app.Handle([&] { app.frames.InputFilenExit(); });
  }
  void UseMatte(const std::string& name) {
    app.Handle([&] { app.frames.UseMatteClick(true); });
    app.frames.MatteFilenChange(name);
    app.Handle([&] { app.frames.MatteFilenExit(); });
  }
  void Line() {
    app.pens.controls.thickness = "9";
    app.pens.ThicknessKeyPress(kEnterKey);
    testing::Drag(app, MouseButton::Left, {.shift = true}, {{2, 20}, {58, 20}}, true);
  }
  // The picture the rule gives: input + (glow x (255 - m) + 127) div 255, smoothed first.
  Layer Expected(int f, const Layer& effect) {
    Layer input;
    pictures.Load(In(f), input);
    MatteLayer matte;
    pictures.LoadMatte(Matte(f), matte);
    Layer out;
    AddSmoothed(out, &input, effect, &matte);
    return out;
  }
};

TEST_F(MatteWorkflow, TheGlowGoesBehindTheMatteInTheViewAndEverySave) {
  Open(1);
  UseMatte(Matte(1));
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  Line();
  // The view: the glow hidden left of column 20, shown right of it.
  Layer input;
  pictures.Load(In(1), input);
  EXPECT_EQ(app.layers.view.Pixel(10, 20), input.Pixel(10, 20));
  EXPECT_NE(app.layers.view.Pixel(40, 20), input.Pixel(40, 20));
  const Layer effect = app.layers.effect;
  app.Handle([&] { app.frames.NextIOClick(); });
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  Layer saved;
  pictures.Load(Out(1), saved);
  EXPECT_TRUE(testing::LayersEqual(Expected(1, effect), saved));
  EXPECT_EQ(ParseStrokeFile(ReadBytes(Out(1) + ".strokes")).info.matteName, Matte(1));
  // The matte stepped with the input.
  EXPECT_EQ(app.frames.matteFilen.text, Matte(2));
  Line();
  const Layer second = app.layers.effect;
  app.Handle([&] { app.frames.NextIOClick(); });
  pictures.Load(Out(2), saved);
  EXPECT_TRUE(testing::LayersEqual(Expected(2, second), saved));
  // The tint: red raised where the matte hides, as the rule says.
  app.Handle([&] { app.frames.ShowMatteClick(true); });
  Layer frame3;
  pictures.Load(In(3), frame3);
  const BgrTriple hidden = app.layers.view.Pixel(5, 5);
  EXPECT_EQ(hidden.r, frame3.Pixel(5, 5).r + ((255 - frame3.Pixel(5, 5).r) * 255 + 255) / 510);
  app.Handle([&] { app.frames.ShowMatteClick(false); });
  EXPECT_EQ(app.layers.view.Pixel(5, 5), frame3.Pixel(5, 5));
}

// Unticked, the window is as without mattes: nothing hidden, nothing recorded.
TEST_F(MatteWorkflow, UntickedTheMatteIsNotUsed) {
  Open(1);
  UseMatte(Matte(1));
  app.Handle([&] { app.frames.UseMatteClick(false); });
  Line();
  Layer plain;
  AddSmoothed(plain, &app.layers.source, app.layers.effect);
  app.Handle([&] { app.frames.NextIOClick(); });
  Layer saved;
  pictures.Load(Out(1), saved);
  EXPECT_TRUE(testing::LayersEqual(plain, saved));
  EXPECT_TRUE(ParseStrokeFile(ReadBytes(Out(1) + ".strokes")).info.matteName.empty());
}

// A matte that is missing or of another size is said once; the view shows the glow unmatted;
// every save fails with the message, nothing written, until the matte is mended or its name
// emptied.
TEST_F(MatteWorkflow, AMatteThatCannotBeUsedStopsEverySave) {
  Open(1);
  UseMatte(dir.File("missing.bmp"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("missing.bmp"), std::string::npos);
  Line();
  EXPECT_TRUE(app.layers.matte.Empty());
  for (int attempt = 0; attempt < 2; ++attempt) {
    app.Handle([&] { app.frames.NextIOClick(); });
    EXPECT_EQ(dialogs.errors.size(), static_cast<std::size_t>(attempt + 1));
    EXPECT_FALSE(std::filesystem::exists(Out(1)));
    EXPECT_EQ(app.frames.inputFilen.text, In(1));
    EXPECT_FALSE(app.history.prims.empty());
  }
  EXPECT_EQ(dialogs.messages.size(), 1u) << "said once";
  // Mended: the file put there, of the right size.
  std::filesystem::copy_file(Matte(1), dir.File("missing.bmp"));
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_EQ(dialogs.errors.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(Out(1)));

  // Of another size: said, and the same; an emptied name saves without a matte.
  Open(2);
  pictures.Save(dir.File("small.bmp"), Solid(59, 40, kWhite));
  app.frames.MatteFilenChange(dir.File("small.bmp"));
  app.Handle([&] { app.frames.MatteFilenExit(); });
  EXPECT_NE(dialogs.messages.back().find("59 x 40"), std::string::npos) << dialogs.messages.back();
  Line();
  app.Handle([&] { app.frames.SaveOutput(Out(2)); });
  EXPECT_EQ(dialogs.errors.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(Out(2)));
  app.frames.MatteFilenChange("");
  app.Handle([&] { app.frames.MatteFilenExit(); });
  app.Handle([&] { app.frames.SaveOutput(Out(2)); });
  EXPECT_EQ(dialogs.errors.size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(Out(2)));
}

// The settings: the name when picked or typed, the tick when ticked, nothing at a step or a
// save; both come back at the next start.
TEST_F(MatteWorkflow, TheSettingsKeepTheMatte) {
  Open(1);
  const std::string before = ReadBytes(Ini());
  UseMatte(Matte(1));
  const std::string after = ReadBytes(Ini());
  EXPECT_NE(after.find("MattePictureName=" + Matte(1)), std::string::npos) << after;
  EXPECT_NE(after.find("UseMatte=1"), std::string::npos) << after;
  Line();
  app.Handle([&] { app.frames.NextIOClick(); });
  // Stepped to m002, and the field left without typing: nothing written.
  EXPECT_EQ(app.frames.matteFilen.text, Matte(2));
  app.Handle([&] { app.frames.MatteFilenExit(); });
  EXPECT_NE(ReadBytes(Ini()).find("MattePictureName=" + Matte(1)), std::string::npos);
  testing::FakeScreen screen2;
  testing::FakeDialogs dialogs2;
  App again(Services{screen2, dialogs2, pictures}, Exe());
  again.CreateWindows();
  again.FormShow();
  EXPECT_TRUE(again.frames.useMatte);
  EXPECT_EQ(again.frames.matteFilen.text, Matte(1));
  (void)before;
}

}  // namespace
}  // namespace shinestroke
