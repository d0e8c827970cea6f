// Start-up, close and the memory the program's state takes.
#include "app/app.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "frames/settings.h"

namespace shinestroke {
namespace {

using testing::AppTest;
using testing::Solid;

using StartUp = AppTest<>;

TEST_F(StartUp, FirstRunWithoutSettingsFile) {
  Start();
  EXPECT_EQ(app.iniPath, Ini());
  EXPECT_EQ(app.caption, "Shinestroke Version 1.0e-33");
  // The start-up window: the first composition finds the widths equal and resizes nothing.
  EXPECT_EQ(app.view.geometry, ViewGeometry{});
  EXPECT_TRUE(screen.resizes.empty());
  for (const Layer* layer :
       {&app.layers.source, &app.layers.ref, &app.layers.effect, &app.layers.view}) {
    EXPECT_TRUE(testing::LayersEqual(Solid(320, 240, kBlack), *layer));
  }
  EXPECT_EQ(app.view.zoomRatio, 1.0L);
  EXPECT_EQ(app.view.zoomRateText, "1.0");
  ASSERT_EQ(screen.paints.size(), 1u);  // FormShow painted the view once, one to one
  EXPECT_EQ(screen.paints[0].dest, (CopyRect{0, 0, 320, 240}));
  EXPECT_EQ(screen.paints[0].stretch, Stretch::None);

  EXPECT_EQ(app.frames.inputFilen.text, "");
  EXPECT_EQ(app.frames.outputFilen.text, "");
  EXPECT_EQ(app.frames.uraFilen.text, "");
  EXPECT_EQ(app.frames.buttons, FrameButtons{});
  EXPECT_FALSE(app.UndoEnabled());
  EXPECT_FALSE(app.ClearEnabled());
  EXPECT_TRUE(app.frames.saveAnd);
  EXPECT_TRUE(app.frames.smoothing);
  EXPECT_FALSE(app.frames.saveOnlyEffects);
  EXPECT_FALSE(app.view.dispRef);

  // The default pen: thickness 30, white core, black rim, slopes 50, core size 0.
  EXPECT_EQ(app.pen.Current(), PenState{});
  EXPECT_EQ(app.pens.controls.thickness, "30");
  EXPECT_EQ(app.pen.StampImage().Width(), 30);
  EXPECT_EQ(app.pens.Swatch().Width(), 37);
  EXPECT_EQ(app.pens.Swatch().Pixel(18, 18), kWhite);
  EXPECT_EQ(app.pens.grid.ForegroundIndex(), 15);
  EXPECT_EQ(app.pens.grid.BackgroundIndex(), 0);

  EXPECT_EQ(app.gestures.gestureMode, Gestures::kIdle);
  EXPECT_FALSE(app.gestures.anchorPoint);
  EXPECT_FALSE(app.gestures.rubberPoint);

  EXPECT_FALSE(app.penList.visible);
  EXPECT_TRUE(app.penList.entries.empty());
  EXPECT_EQ(screen.penListShows, 0);
  EXPECT_TRUE(dialogs.errors.empty());
  // Nothing is written at start-up.
  EXPECT_FALSE(std::filesystem::exists(Ini()));
}

TEST_F(StartUp, RestoresPicturesAndPenListFromTheSettingsFile) {
  pictures.files["/p/in010.bmp"] = Solid(64, 48, BgrTriple{10, 20, 30});
  pictures.files["/p/ref010.bmp"] = Solid(64, 48, BgrTriple{90, 90, 90});
  WriteSetting(Ini(), kInputPictureKey, "/p/in010.bmp");
  WriteSetting(Ini(), kOutputPictureKey, "/q/out010.bmp");
  WriteSetting(Ini(), kRefPictureKey, "/p/ref010.bmp");
  const std::string pens = dir.File("pens.spn");
  WritePenList(pens, {PLPenData{"Blade", PenState{}}, PLPenData{"Spark", PenState{}}});
  WriteSetting(Ini(), kLeadsKey, pens);

  Start();
  EXPECT_EQ(app.frames.inputFilen.text, "/p/in010.bmp");
  EXPECT_EQ(app.frames.outputFilen.text, "/q/out010.bmp");
  EXPECT_EQ(app.frames.uraFilen.text, "/p/ref010.bmp");
  EXPECT_EQ(app.layers.source.Width(), 64);
  EXPECT_EQ(app.layers.effect.Height(), 48);
  EXPECT_EQ(app.layers.ref.Pixel(3, 3), (BgrTriple{90, 90, 90}));
  EXPECT_EQ(app.view.geometry, (ViewGeometry{64, 48, 105, 89, 198, 214, 0}));
  EXPECT_EQ(app.layers.view.Pixel(0, 0), (BgrTriple{10, 20, 30}));
  EXPECT_TRUE(app.frames.buttons.next && app.frames.buttons.nextIO && app.frames.buttons.nextU);
  EXPECT_EQ(app.penList.penListPath, pens);
  EXPECT_EQ(app.penList.ItemNames(), (std::vector<std::string>{"Blade", "Spark"}));
  EXPECT_EQ(app.frames.inputOpen.initialDir, "/p/");
  EXPECT_EQ(app.frames.outputSave.fileName, "/q/out010.bmp");
}

// An installed program keeps its settings per user; the pen list named there is loaded.
TEST_F(StartUp, SettingsAtAGivenPathHoldThePenList) {
  const std::string perUser = dir.File("config/shinestroke/shinestroke.INI");
  std::filesystem::create_directories(dir.path() / "config/shinestroke");
  const std::string pens = dir.File("pens.spn");
  WritePenList(pens, {PLPenData{"Beam", PenState{}}});
  WriteSetting(perUser, kLeadsKey, pens);
  App installed{Services{screen, dialogs, pictures}, Exe(), perUser};
  installed.CreateWindows();
  installed.FormShow();
  EXPECT_EQ(installed.iniPath, perUser);
  EXPECT_EQ(installed.penList.penListPath, pens);
  EXPECT_EQ(installed.penList.ItemNames(), (std::vector<std::string>{"Beam"}));
  EXPECT_FALSE(std::filesystem::exists(Ini()));
}

// "手ぶれ補正" is kept for the next start: the mode and each mode's strength, in keys of its own.
TEST_F(StartUp, TheStabiliserIsKeptInTheSettings) {
  Start();
  EXPECT_EQ(app.gestures.stabiliser, StabiliserSettings{});
  app.Handle([&] { app.StabiliserStrengthChange(35); });
  app.Handle([&] { app.StabiliserModeChange(StabiliserMode::kRope); });
  EXPECT_EQ(app.gestures.stabiliser.Strength(), 0);  // the rope has a strength of its own
  app.Handle([&] { app.StabiliserStrengthChange(120); });
  const StabiliserSettings expected{StabiliserMode::kRope, 35, 100};
  EXPECT_EQ(app.gestures.stabiliser, expected);
  EXPECT_EQ(ReadSetting(Ini(), kStabiliserModeKey), "Rope");
  EXPECT_EQ(ReadSetting(Ini(), kStabiliserAverageKey), "35");
  EXPECT_EQ(ReadSetting(Ini(), kStabiliserRopeKey), "100");

  App next{Services{screen, dialogs, pictures}, Exe()};
  next.CreateWindows();
  next.FormShow();
  EXPECT_EQ(next.gestures.stabiliser, expected);
  EXPECT_TRUE(dialogs.errors.empty() && dialogs.messages.empty());
}

TEST_F(StartUp, CloseDiscardsTheDrawingAndWritesNothing) {
  Start();
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 10, 10);
  app.gestures.DrawableMouseMove({}, 40, 10);
  app.gestures.DrawableMouseUp(MouseButton::Left, {}, 40, 10);
  ASSERT_EQ(app.history.prims.size(), 1u);
  app.FormClose();
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_TRUE(app.history.pens.empty());
  EXPECT_FALSE(app.UndoEnabled());
  EXPECT_FALSE(app.ClearEnabled());
  EXPECT_TRUE(app.layers.effect.Empty());
  EXPECT_TRUE(app.layers.source.Empty());
  EXPECT_TRUE(pictures.saved.empty());
  EXPECT_FALSE(std::filesystem::exists(Ini()));
}

TEST_F(StartUp, TheBoundaryReportsWhateverEscapesAHandler) {
  Start();
  app.pens.controls.thickness = "100000";  // a stamp of 30 gigabytes
  EXPECT_NO_THROW(app.Handle([&] { app.pens.ThicknessExit(); }));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(app.pen.StampImage().Width(), 30);
  EXPECT_EQ(app.pen.Current().thickness, 30);

  struct Odd {};
  const auto throwers = {+[] { throw std::bad_alloc(); }, +[] { throw Odd{}; },
                         +[] { throw 42; }, +[] { throw std::runtime_error("broken"); }};
  for (void (*thrower)() : throwers) EXPECT_NO_THROW(app.Handle(thrower));
  ASSERT_EQ(dialogs.errors.size(), 5u);
  EXPECT_EQ(dialogs.errors[1], "メモリーが不足しています");
  EXPECT_EQ(dialogs.errors[2], dialogs.errors[3]);  // any other type: one plain message
  EXPECT_FALSE(dialogs.errors[2].empty());
  EXPECT_EQ(dialogs.errors[4], "broken");
}

// The heap in use, in bytes, as the C library counts it: small blocks and mapped ones.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// With a 4K picture loaded and a long drawing recorded, what the program holds on the heap, as
// the allocator counts it, stays within the four picture-sized layers plus 10 %.
TEST_F(StartUp, StateOfA4KPictureStaysWithinFourLayersAndATenth) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's allocator keeps its own books";
#endif
  pictures.files["/4k.bmp"] = Solid(3840, 2160, BgrTriple{40, 40, 40});
  const double picture = 3.0 * 3840 * 2160;
  const std::size_t before = HeapInUse();
  app.frames.inputFilen.text = "/4k.bmp";
  Start();
  app.frames.InputFilenExit();
  ASSERT_EQ(app.layers.source.Width(), 3840);
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 100, 100);
  for (int i = 1; i <= 2000; ++i) app.gestures.DrawableMouseMove({}, 100 + i, 100 + (i % 300));
  app.gestures.DrawableMouseUp(MouseButton::Left, {}, 2100, 100);
  ASSERT_EQ(app.history.prims.size(), 2000u);
  const double held = static_cast<double>(HeapInUse()) - static_cast<double>(before);
  EXPECT_GE(held, 4.0 * picture);  // the four layers are really there
  EXPECT_LE(held, 4.4 * picture);
}

}  // namespace
}  // namespace shinestroke
