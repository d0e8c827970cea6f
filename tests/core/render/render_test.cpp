// `shinestroke render` in process: frames painted and saved by the program, then re-rendered
// from their stroke files as the command does it.
#include "render/render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "pens/pen_list.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;
using testing::Solid;
using testing::WriteBytes;

PenState BluePen() {
  PenState p;
  p.core = {255, 230, 200};
  p.outer = {255, 40, 0};
  p.slopeRed = 150;
  p.slopeGreen = 90;
  p.slopeBlue = 20;
  p.coreSize = 30;
  p.thickness = 77;  // ignored: strokes keep their own thickness
  return p;
}

class Render : public testing::AppTest<testing::BmpFiles> {
 protected:
  Render() { Start(); }

  std::string Path(const std::string& name) const { return dir.File(name); }
  std::string Picture(const std::string& name, std::uint8_t shade) {
    Layer picture = Solid(80, 60, {shade, std::uint8_t(shade / 2), 40});
    picture.SetPixel(7, 9, {200, 100, 50});
    pictures.Save(Path(name), picture);
    return Path(name);
  }
  void Drag(MouseButton button, Modifiers mods, std::initializer_list<Point> points) {
    testing::Drag(app, button, mods, points);
  }
  void Thickness(const char* t) {
    app.pens.controls.thickness = t;
    app.pens.ThicknessKeyPress(kEnterKey);
  }
  // Every kind of entry, with the pen's colours and curves as they stand and three thicknesses.
  void DrawFrame(int shift) {
    Thickness("6");
    Drag(MouseButton::Left, {}, {{5 + shift, 5}, {15 + shift, 8}, {25 + shift, 20}});
    Thickness("11");
    Drag(MouseButton::Left, {.shift = true}, {{40, 5 + shift}, {50, 40}});
    Drag(MouseButton::Right, {}, {{30 + shift, 30}, {36 + shift, 33}});
    Thickness("4");
    Drag(MouseButton::Left, {.alt = true}, {{8, 30}, {20 + shift, 28}, {22, 44}, {6, 42}});
  }
  // Paints and saves frame n (in00n.bmp → out00n.bmp), with smoothing as given.
  std::string PaintFrame(int n, bool smoothing = true) {
    const std::string in = Picture("in00" + std::to_string(n) + ".bmp", std::uint8_t(40 * n));
    const std::string out = Path("out00" + std::to_string(n) + ".bmp");
    app.frames.OutputFilenChange(out);
    app.frames.InputFilenChange(in);
    app.frames.InputFilenExit();
    app.frames.smoothing = smoothing;
    DrawFrame(n);
    app.frames.SaveOutput(out);
    return out;
  }
  int Run(std::vector<std::string> args, std::string* summary = nullptr) {
    std::ostringstream out, err;
    const int status = RunRender(args, pictures, out, err, false);
    if (summary) *summary = out.str();
    lastErrors = err.str();
    return status;
  }
  std::string lastErrors;
};

// Without a pen the output comes back byte for byte as the window saved it, from either name.
TEST_F(Render, RebuildsWhatTheWindowSaved) {
  const std::string a = PaintFrame(1, true), b = PaintFrame(2, false);
  const std::string savedA = ReadBytes(a), savedB = ReadBytes(b);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  std::string summary;
  EXPECT_EQ(Run({a, b + ".strokes"}, &summary), 0) << lastErrors;
  EXPECT_EQ(summary, "2 rendered, 0 failed\n");
  EXPECT_EQ(ReadBytes(a), savedA);
  EXPECT_EQ(ReadBytes(b), savedB);
}

// With a pen, every stroke keeps its geometry and thickness and takes the pen's colours, curves
// and core size: the same as drawing the same strokes with that pen. The stroke file follows.
// A frame lit in place is rebuilt onto the original its first save kept, byte for byte.
TEST_F(Render, AFrameLitInPlaceIsDrawnOntoItsOriginal) {
  const std::string in = Picture("lit001.bmp", 90);
  app.frames.OpenInputPicture(in);
  DrawFrame(0);
  app.frames.SaveOutput(in);
  ASSERT_TRUE(std::filesystem::exists(in + ".~1~"));
  const std::string saved = ReadBytes(in);
  WriteBytes(in, "damaged");
  EXPECT_EQ(Run({in}), 0) << lastErrors;
  EXPECT_EQ(ReadBytes(in), saved);
}

TEST_F(Render, RecoloursWithAPenFromAList) {
  const std::string out = PaintFrame(1);
  const std::string list = Path("pens.spn");
  WritePenList(list, {{"Red", PenState{}}, {"Blue", BluePen()}});
  EXPECT_EQ(Run({"--pen", list, "--pen-name", "Blue", out}), 0) << lastErrors;
  const std::string recoloured = ReadBytes(out);

  // The same frame painted by hand with the blue pen.
  app.pens.ApplyPenState(BluePen());
  const std::string again = Path("again001.bmp");
  app.frames.OutputFilenChange(again);
  app.frames.InputFilenChange(Path("in001.bmp"));
  app.frames.InputFilenExit();
  app.history.ClearHistory();
  FillLayer(app.layers.effect, kBlack);
  DrawFrame(1);
  app.frames.SaveOutput(again);
  EXPECT_EQ(recoloured, ReadBytes(again));
  // The rewritten stroke file renders the recoloured frame again without a pen.
  std::filesystem::remove(out);
  EXPECT_EQ(Run({out}), 0) << lastErrors;
  EXPECT_EQ(ReadBytes(out), recoloured);
}

// One bad frame among good ones fails alone, with its reason, and the status says so.
TEST_F(Render, ABadFrameFailsAloneAndTheStatusSaysSo) {
  const std::string good1 = PaintFrame(1), changed = PaintFrame(2), good3 = PaintFrame(3);
  const std::string missing = PaintFrame(4);
  Picture("in002.bmp", 1);  // the input changed since its strokes were drawn
  std::filesystem::remove(Path("in004.bmp"));
  const std::string before = ReadBytes(changed);
  std::string summary;
  EXPECT_EQ(Run({"--jobs", "2", good1, changed, good3, missing, Path("nothing.bmp")}, &summary), 1);
  EXPECT_EQ(summary, "2 rendered, 3 failed\n");
  EXPECT_NE(lastErrors.find(changed), std::string::npos) << lastErrors;
  EXPECT_NE(lastErrors.find("in004.bmp"), std::string::npos) << lastErrors;
  EXPECT_NE(lastErrors.find("nothing.bmp.strokes"), std::string::npos) << lastErrors;
  EXPECT_EQ(ReadBytes(changed), before);
}

TEST_F(Render, OneJobAndTwoJobsWriteTheSameFiles) {
  std::vector<std::string> outs;
  for (int n = 1; n <= 4; ++n) outs.push_back(PaintFrame(n));
  std::vector<std::string> one, two;
  EXPECT_EQ(Run([&] { auto a = outs; a.insert(a.begin(), {"--jobs", "1"}); return a; }()), 0);
  for (const auto& o : outs) one.push_back(ReadBytes(o));
  EXPECT_EQ(Run([&] { auto a = outs; a.insert(a.begin(), "--jobs=2"); return a; }()), 0);
  for (const auto& o : outs) two.push_back(ReadBytes(o));
  EXPECT_EQ(one, two);
}

TEST(RenderCommand, BadUsageIsRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--jobs", "0", "a.png"},
      {"--jobs", "x", "a.png"},
      {"--jobs"},
      {"--pen", "list.spn", "a.png"},
      {"--pen-name", "Blue", "a.png"},
      {"--colour", "a.png"},
  };
  for (const auto& args : bad) EXPECT_FALSE(ParseRenderCommand(args).has_value());
  const auto ok = ParseRenderCommand({"--jobs", "3", "--pen", "l.spn", "--pen-name", "B", "--",
                                      "-odd.png", "b.png"});
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->jobs, 3);
  EXPECT_EQ(ok->files, (std::vector<std::string>{"-odd.png", "b.png"}));

  testing::MemoryPictures pictures;
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({"--jobs"}, pictures, out, err, false), 2);
  EXPECT_NE(err.str().find("Usage: shinestroke render"), std::string::npos);
  EXPECT_EQ(RunRender({"--pen", "/nowhere.spn", "--pen-name", "B", "a.png"}, pictures, out, err,
                      false),
            2);
}

TEST(RenderTarget, EitherNameGivesBoth) {
  EXPECT_EQ(RenderTargetFor("/s/out012.png").strokes, "/s/out012.png.strokes");
  EXPECT_EQ(RenderTargetFor("/s/out012.png.strokes").output, "/s/out012.png");
  EXPECT_EQ(RenderTargetFor(".strokes").output, ".strokes");
}

}  // namespace
}  // namespace shinestroke
