// `shinestroke render` in process: frames painted and saved by the program, then re-rendered
// from their stroke files as the command does it.
#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "frames/frame_names.h"
#include "history/edits.h"
#include "pens/pen_list.h"
#include "render/frame_report.h"
#include "strokefile/stroke_file.h"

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

  // Every file in the folder with its bytes.
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
  }
  // Sets a file's modification time `seconds` after a moment an hour ago.
  void Age(const std::string& path, int seconds) const {
    std::filesystem::last_write_time(path, past + std::chrono::seconds(seconds));
  }
  const std::filesystem::file_time_type past =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  static std::filesystem::file_time_type Time(const std::string& path) {
    return std::filesystem::last_write_time(path);
  }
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

// --recolour on a shot drawn with two pens: only the strokes of the pen named FROM, equal in
// every setting to it, take every setting of the pen named TO; the other pen's strokes, and a
// stroke of FROM's colours at another thickness, stay as they were.
TEST_F(Render, RecolourChangesOnlyThePenNamed) {
  PenState red;
  red.core = {40, 40, 250};
  red.outer = {0, 0, 120};
  red.thickness = 9;
  PenState green = red;
  green.core = {40, 250, 40};
  PenState thinRed = red;
  thinRed.thickness = 4;
  PenState blue = BluePen();
  blue.thickness = 13;  // TO's thickness too
  const auto paint = [&](const std::string& out, const PenState& first) {
    app.frames.OutputFilenChange(out);
    app.frames.InputFilenChange(Path("in001.bmp"));
    app.frames.InputFilenExit();
    app.pens.ApplyPenState(first);
    Drag(MouseButton::Left, {}, {{5, 5}, {30, 12}, {60, 8}});
    app.pens.ApplyPenState(green);
    Drag(MouseButton::Left, {.shift = true}, {{10, 50}, {70, 20}});
    app.pens.ApplyPenState(first);
    Drag(MouseButton::Right, {}, {{40, 30}, {44, 33}});
    app.pens.ApplyPenState(thinRed);
    Drag(MouseButton::Left, {}, {{5, 40}, {20, 44}});
    app.frames.SaveOutput(out);
  };
  Picture("in001.bmp", 80);
  const std::string shot = Path("shot001.bmp"), again = Path("again001.bmp");
  paint(shot, red);
  paint(again, blue);
  const std::string list = Path("pens.spn");
  WritePenList(list, {{"Red", red}, {"Green", green}, {"Blue", blue}});
  const std::string before = ReadBytes(shot);
  EXPECT_NE(before, ReadBytes(again));

  // A name the list lacks is named, and nothing is written.
  EXPECT_EQ(Run({"--recolour", "Red=Purple", "--pen", list, shot}), 2);
  EXPECT_NE(lastErrors.find("Purple"), std::string::npos) << lastErrors;
  EXPECT_EQ(ReadBytes(shot), before);
  EXPECT_EQ(Run({"--recolour", "Red", "--pen", list, shot}), 2);
  EXPECT_EQ(Run({"--recolour", "Red=Blue", shot}), 2) << "needs the list";

  EXPECT_EQ(Run({"--recolour", "Red=Blue", "--pen", list, shot}), 0) << lastErrors;
  EXPECT_EQ(ReadBytes(shot), ReadBytes(again));
  // Its stroke file says the same: rendered again as it stands, the picture stays.
  std::filesystem::remove(shot);
  EXPECT_EQ(Run({shot}), 0) << lastErrors;
  EXPECT_EQ(ReadBytes(shot), ReadBytes(again));
  std::string usage;
  EXPECT_EQ(Run({"--help"}, &usage), 0);
  EXPECT_NE(usage.find("--recolour FROM=TO"), std::string::npos);
}

// A re-colouring run again with --skip-existing skips every frame it already did, in-betweens
// and plain frames alike; a frame with nothing of the pen named is left alone too.
TEST_F(Render, RecolourRunAgainSkipsWhatItDid) {
  PenState red;
  red.core = {40, 40, 250};
  red.thickness = 9;
  const PenState blue = BluePen();
  const std::string list = Path("pens.spn");
  WritePenList(list, {{"Red", red}, {"Blue", blue}});
  std::vector<std::string> outs;
  for (int n = 1; n <= 3; ++n) {
    const std::string in = Picture("in00" + std::to_string(n) + ".bmp", std::uint8_t(40 * n));
    const std::string out = Path("out00" + std::to_string(n) + ".bmp");
    app.frames.OutputFilenChange(out);
    app.frames.InputFilenChange(in);
    app.frames.InputFilenExit();
    app.pens.ApplyPenState(n == 3 ? blue : red);  // frame 3 has nothing to re-colour
    Drag(MouseButton::Left, {.shift = true}, {{10, 50}, {70, 20 + n}});
    app.frames.SaveOutput(out);
    outs.push_back(out);
  }
  std::vector<std::string> args = {"--recolour", "Red=Blue", "--pen", list, "--skip-existing"};
  args.insert(args.end(), outs.begin(), outs.end());
  std::string summary;
  EXPECT_EQ(Run(args, &summary), 0) << lastErrors;
  EXPECT_EQ(summary, "2 rendered, 1 skipped, 0 failed\n");
  const auto after = Folder();
  EXPECT_EQ(Run(args, &summary), 0) << lastErrors;
  EXPECT_EQ(summary, "0 rendered, 3 skipped, 0 failed\n");
  EXPECT_EQ(Folder(), after);
}

// In the window, Shift + "選択に適用(&A)": the selection takes the current pen (one undo step),
// and after a question naming them, the following frames with stroke files have that pen's
// strokes redrawn as --recolour does, up to the first frame without one.
TEST_F(Render, ApplyPenAcrossTheShot) {
  for (int n = 1; n <= 3; ++n) PaintFrame(n);
  Picture("in005.bmp", 9);
  PaintFrame(5);  // past the gap at 4: left alone
  const std::string frame5 = ReadBytes(Path("out005.bmp.strokes"));
  app.frames.OutputFilenChange(Path("out001.bmp"));
  app.frames.InputFilenChange(Path("in001.bmp"));
  app.frames.InputFilenExit();
  ASSERT_FALSE(app.history.prims.empty());
  const PenState thin = *app.history.prims.front()->Pen;  // the first stroke's, thickness 6
  app.gestures.selection.Choose({0});
  app.pens.ApplyPenState(BluePen());
  // Answered No: nothing at all changes.
  const std::string frame2 = ReadBytes(Path("out002.bmp"));
  app.ApplyPenToShotClick();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].find("out002.bmp"), std::string::npos) << dialogs.questions[0];
  EXPECT_NE(dialogs.questions[0].find("out003.bmp"), std::string::npos);
  EXPECT_EQ(ReadBytes(Path("out002.bmp")), frame2);
  EXPECT_FALSE(HasGestureEdits(app.history.prims));

  dialogs.confirmAnswers = {true};
  app.ApplyPenToShotClick();
  EXPECT_EQ(app.history.prims.back()->Kind, pkRepen);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back(), "2 コマを変更しました");
  // Each frame's strokes of the first stroke's pen now hold the pen in hand.
  for (int n : {2, 3}) {
    const StoredStrokes stored =
        ParseStrokeFile(ReadBytes(Path("out00" + std::to_string(n) + ".bmp.strokes")));
    EXPECT_NE(std::find(stored.pens.begin(), stored.pens.end(), app.pen.Current()),
              stored.pens.end());
    EXPECT_EQ(std::find(stored.pens.begin(), stored.pens.end(), thin), stored.pens.end());
    EXPECT_GE(stored.pens.size(), 2u) << "the other pens stay";
  }
  EXPECT_EQ(ReadBytes(Path("out005.bmp.strokes")), frame5);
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
  EXPECT_EQ(Run([&] {
              auto a = outs;
              a.insert(a.begin(), {"--jobs", "1"});
              return a;
            }()),
            0);
  for (const auto& o : outs) one.push_back(ReadBytes(o));
  EXPECT_EQ(Run([&] {
              auto a = outs;
              a.insert(a.begin(), "--jobs=2");
              return a;
            }()),
            0);
  for (const auto& o : outs) two.push_back(ReadBytes(o));
  EXPECT_EQ(one, two);
}

// --skip-existing leaves a frame whose output is not older than its stroke file and input and
// was last rendered with the run's pen; anything newer, another pen or no output renders it.
TEST_F(Render, SkipExistingRendersOnlyWhatChanged) {
  const std::string a = PaintFrame(1), b = PaintFrame(2), c = PaintFrame(3), d = PaintFrame(4);
  for (const std::string& out : {a, b, c, d}) {
    Age(Path("in00" + out.substr(out.size() - 5, 1) + ".bmp"), 0);
    Age(out + ".strokes", 10);
    Age(out, 10);  // equal times count as not older: coarse clocks give them often
  }
  Age(b + ".strokes", 11);     // strokes saved again since
  Age(Path("in003.bmp"), 20);  // the input too
  std::filesystem::remove(d);  // no output at all
  std::string summary;
  EXPECT_EQ(Run({"--skip-existing", a, b, c, d}, &summary), 0) << lastErrors;
  EXPECT_EQ(summary, "3 rendered, 1 skipped, 0 failed\n");
  EXPECT_EQ(Time(a), past + std::chrono::seconds(10));
  for (const std::string& out : {b, c, d}) EXPECT_GT(Time(out), Time(a)) << out;

  // A run re-colouring with a pen renders every frame, records the pen in each stroke file,
  // and the same pen then skips them all; another pen or none does not.
  const std::string list = Path("pens.spn");
  PenState other = BluePen();
  other.coreSize = 31;
  WritePenList(list, {{"Blue", BluePen()}, {"Other", other}});
  EXPECT_EQ(Run({"--skip-existing", "--pen", list, "--pen-name", "Blue", a, b}, &summary), 0);
  EXPECT_EQ(summary, "2 rendered, 0 skipped, 0 failed\n");
  EXPECT_NE(ReadBytes(a + ".strokes").find("\nrendered-with core "), std::string::npos);
  EXPECT_EQ(Run({"--skip-existing", "--pen", list, "--pen-name", "Blue", a, b}, &summary), 0);
  EXPECT_EQ(summary, "0 rendered, 2 skipped, 0 failed\n");
  EXPECT_EQ(Run({"--skip-existing", "--pen", list, "--pen-name", "Other", a}, &summary), 0);
  EXPECT_EQ(summary, "1 rendered, 0 skipped, 0 failed\n");
  // Without a pen: rendered once, which takes the record off, then skipped.
  EXPECT_EQ(Run({"--skip-existing", b}, &summary), 0);
  EXPECT_EQ(summary, "1 rendered, 0 skipped, 0 failed\n");
  EXPECT_EQ(ReadBytes(b + ".strokes").find("rendered-with"), std::string::npos);
  EXPECT_EQ(ReadBytes(b + ".strokes").substr(0, 22), "shinestroke-strokes 1\n");
  EXPECT_EQ(Run({"--skip-existing", b}, &summary), 0);
  EXPECT_EQ(summary, "0 rendered, 1 skipped, 0 failed\n");
}

// --matte puts each frame's glow behind its own matte, stepped from the first frame's: the saved
// picture follows the rule, the stroke file records it, a render without --matte keeps it, the
// skip rule counts the matte's time, and a frame whose matte is missing, or of another size,
// fails by name while the others are written.
TEST_F(Render, MattesHideTheGlowFrameByFrame) {
  const std::string a = PaintFrame(1, false), b = PaintFrame(2, true), c = PaintFrame(3, false);
  Layer unmatted[2];
  pictures.Load(a, unmatted[0]);
  Layer inputA;
  pictures.Load(Path("in001.bmp"), inputA);
  // Frame 1's matte hides the left half, frame 2's nothing; frame 3 has none.
  Layer left = Solid(80, 60, kBlack);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 40; ++x) left.SetPixel(x, y, kWhite);
  }
  pictures.Save(Path("m001.bmp"), left);
  pictures.Save(Path("m002.bmp"), Solid(80, 60, kBlack));
  const std::string savedB = ReadBytes(b);
  std::string summary;
  EXPECT_EQ(Run({"--matte", Path("m001.bmp"), a, b, c}, &summary), 1);
  EXPECT_EQ(summary, "2 rendered, 1 failed\n");
  EXPECT_NE(lastErrors.find(c), std::string::npos) << lastErrors;
  EXPECT_NE(lastErrors.find("m003.bmp"), std::string::npos) << lastErrors;
  Layer matted;
  pictures.Load(a, matted);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      const BgrTriple want = x < 40 ? inputA.Pixel(x, y) : unmatted[0].Pixel(x, y);
      ASSERT_EQ(matted.Pixel(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(ReadBytes(b), savedB);  // a matte of black hides nothing
  EXPECT_NE(ReadBytes(a + ".strokes").find("\nmatte-name " + Path("m001.bmp") + "\n"),
            std::string::npos);
  // Again without --matte: the recorded matte, the same bytes; skipped while nothing is newer.
  const std::string first = ReadBytes(a);
  // A range named by its second frame steps the matte from that frame: frame 1 takes m001.
  std::filesystem::remove(a);
  EXPECT_EQ(Run({"--matte", Path("m002.bmp"), "--frames", "1-2", b}), 0) << lastErrors;
  EXPECT_EQ(ReadBytes(a), first);
  std::filesystem::remove(a);
  EXPECT_EQ(Run({a}), 0) << lastErrors;
  EXPECT_EQ(ReadBytes(a), first);
  Age(Path("in001.bmp"), 0);
  Age(a + ".strokes", 0);
  Age(Path("m001.bmp"), 0);
  Age(a, 10);
  EXPECT_EQ(Run({"--skip-existing", a}, &summary), 0);
  EXPECT_EQ(summary, "0 rendered, 1 skipped, 0 failed\n");
  Age(Path("m001.bmp"), 20);  // the matte changed since
  EXPECT_EQ(Run({"--skip-existing", a}, &summary), 0);
  EXPECT_EQ(summary, "1 rendered, 0 skipped, 0 failed\n");
  // The recorded matte gone, or of another size: the frame fails and stays as it was.
  std::filesystem::remove(Path("m001.bmp"));
  EXPECT_EQ(Run({a}), 1);
  EXPECT_NE(lastErrors.find("m001.bmp"), std::string::npos) << lastErrors;
  EXPECT_EQ(ReadBytes(a), first);
  pictures.Save(Path("m001.bmp"), Solid(81, 60, kBlack));
  EXPECT_EQ(Run({a}), 1);
  EXPECT_NE(lastErrors.find("81 x 60"), std::string::npos) << lastErrors;
  EXPECT_EQ(ReadBytes(a), first);
}

// A frame whose stroke file is gone fails with --skip-existing too, even beside an output.
TEST_F(Render, SkipExistingStillNeedsTheStrokeFile) {
  const std::string a = PaintFrame(1);
  std::filesystem::remove(a + ".strokes");
  std::string summary;
  EXPECT_EQ(Run({"--skip-existing", a}, &summary), 1);
  EXPECT_EQ(summary, "0 rendered, 0 skipped, 1 failed\n");
}

// With --json each finished frame is one line on standard output, in the order they finish, and
// the summary moves to standard error.
TEST_F(Render, JsonReportsEveryFrame) {
  const std::string a = PaintFrame(1), b = PaintFrame(2), odd = Path("odd \"name\".bmp");
  std::filesystem::remove(Path("in002.bmp"));
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({"--json", "--jobs", "1", a, b, odd}, pictures, out, err, false), 1);
  // Each frame's line by its file, the milliseconds (which vary) left out.
  std::map<std::string, std::string> lines;
  std::istringstream text(out.str());
  for (std::string line; std::getline(text, line);) {
    const std::size_t ms = line.find(",\"ms\":");
    ASSERT_NE(ms, std::string::npos) << line;
    line.erase(ms + 6, line.find(',', ms + 1) - ms - 6);
    for (const std::string& file : {a, b, odd}) {
      if (line.find(",\"file\":" + JsonString(file) + ",") != std::string::npos) lines[file] = line;
    }
  }
  ASSERT_EQ(lines.size(), 3u) << out.str();
  const std::string all = out.str();
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
  EXPECT_EQ(lines[a], "{\"frame\":1,\"file\":" + JsonString(a) +
                          ",\"status\":\"written\",\"ms\":,\"reason\":\"\"}");
  EXPECT_EQ(lines[b], "{\"frame\":2,\"file\":" + JsonString(b) +
                          ",\"status\":\"failed\",\"ms\":,\"reason\":" +
                          JsonString(b + ": 入力画像 \"" + Path("in002.bmp") + "\" がありません") +
                          "}");
  EXPECT_EQ(lines[odd].substr(0, lines[odd].find(",\"reason\":")),
            "{\"frame\":null,\"file\":\"" + Path("odd \\\"name\\\".bmp") +
                "\",\"status\":\"failed\",\"ms\":");
  EXPECT_NE(err.str().find("1 rendered, 2 failed\n"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("failed: " + b), std::string::npos) << err.str();
}

// Each failing frame is named with its reason and the rest go on: an unreadable stroke file, a
// missing input, a disk that is full.
TEST_F(Render, FailuresNameTheFrameAndTheReason) {
  class FullDisk : public testing::BmpFiles {
   public:
    std::string full;
    void Save(const std::string& path, const Layer& layer) override {
      if (path == full) throw PictureError(Message::Verbatim(path + ": No space left on device"));
      BmpFiles::Save(path, layer);
    }
  } disk;
  const std::string a = PaintFrame(1), b = PaintFrame(2), c = PaintFrame(3), d = PaintFrame(4);
  WriteBytes(b + ".strokes", "shinestroke-strokes 1\nsize 80 60\n");
  std::filesystem::remove(Path("in003.bmp"));
  disk.full = d;
  std::ostringstream out, err;
  RenderTexts texts;
  texts.human = [](const Message& m) { return "<" + m.Text() + ">"; };
  EXPECT_EQ(RunRender({"--jobs", "2", a, b, c, d}, disk, out, err, false, texts), 1);
  EXPECT_EQ(out.str(), "1 rendered, 3 failed\n");
  for (const std::string& reason :
       {"failed: <" + b + ".strokes: ", "failed: <" + c + ": ", "failed: <" + d + ": No space"}) {
    EXPECT_NE(err.str().find(reason), std::string::npos) << reason << "\n" << err.str();
  }
}

// --frames FIRST-LAST[:STEP] names each frame from one file of the sequence as the step buttons
// name them: the digits keep their width, three digits stop at 999, longer runs at their own.
TEST(FrameRanges, NameTheFramesOfTheSequence) {
  const struct {
    const char* file;
    const char* range;
    std::vector<std::string> names;  // empty: the range leaves the sequence
  } cases[] = {
      {"/s/lit001.bmp", "1-3", {"/s/lit001.bmp", "/s/lit002.bmp", "/s/lit003.bmp"}},
      {"/s/lit001.bmp", "0-10:5", {"/s/lit000.bmp", "/s/lit005.bmp", "/s/lit010.bmp"}},
      {"/s/lit001.bmp", "7-9:5", {"/s/lit007.bmp"}},
      {"/s/lit001.bmp", "998-999", {"/s/lit998.bmp", "/s/lit999.bmp"}},
      {"/s/lit001.bmp", "998-1000", {}},
      {"/s/lit001.bmp.strokes", "2-3", {"/s/lit002.bmp.strokes", "/s/lit003.bmp.strokes"}},
      {"/s/shot012", "12-13", {"/s/shot012", "/s/shot013"}},
      {"/s/shot0998.tiff", "998-1000:2", {"/s/shot0998.tiff", "/s/shot1000.tiff"}},
      {"/s/shot0001.png", "9998-9999", {"/s/shot9998.png", "/s/shot9999.png"}},
      {"/s/shot0001.png", "9999-10000", {}},
      {"/s/f000000001.exr", "999999998-999999999", {"/s/f999999998.exr", "/s/f999999999.exr"}},
      {"/s/f000000001.bmp", "0-1000000000", {}},
      {"/s/take12000000001.bmp", "5-5", {"/s/take12000000005.bmp"}},  // the last nine digits
      {"/s/[A]/lit001.bmp", "4-5", {"/s/[A]/lit004.bmp", "/s/[A]/lit005.bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.range);
    const auto range = ParseFrameRange(c.range);
    ASSERT_TRUE(range.has_value());
    std::string problem;
    const auto sequence = FrameSequence::Of(c.file, *range, problem);
    if (c.names.empty()) {
      EXPECT_FALSE(sequence.has_value());
      EXPECT_NE(problem.find("leave the sequence"), std::string::npos) << problem;
      continue;
    }
    ASSERT_TRUE(sequence.has_value()) << problem;
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < sequence->Count(); ++i) names.push_back(sequence->File(i));
    EXPECT_EQ(names, c.names);
    // Each frame is the step buttons' next name after the frame before it.
    const std::string first = RenderTargetFor(names.front()).output;
    if (range->step == 1 && first.find('[') == std::string::npos) {
      for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_EQ(NextFrameName(RenderTargetFor(names[i - 1]).output),
                  RenderTargetFor(names[i]).output);
      }
    }
  }
  std::string problem;
  for (const char* plain : {"/s/lit.bmp", "/s/shot12.bmp", "012.bmp", "/s/shot012.jpeg.bmp2"}) {
    EXPECT_FALSE(FrameSequence::Of(plain, FrameRange{1, 2, 1}, problem).has_value()) << plain;
    EXPECT_NE(problem.find("no frame number"), std::string::npos) << problem;
  }
  for (const char* bad : {"5", "5-", "-5", "3-2", "1-5:0", "1-5:", "a-b", "1-5:2:3", "+1-5", "1 -5",
                          "1-5:-1", "1234567890123456789-1234567890123456789", ""}) {
    EXPECT_FALSE(ParseFrameRange(bad).has_value()) << bad;
  }
  const auto big = ParseFrameRange("0-999999999:250000000");
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->Count(), 4);
}

// Bad usage: a clear message, exit 2, and nothing written.
TEST_F(Render, BadRangesAndPensWriteNothing) {
  const std::string a = PaintFrame(1);
  std::filesystem::remove(a);
  const auto before = Folder();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frames", "0-1000", a}, "leave the sequence of"},
      {{"--frames", "1-3:0", a}, "--frames takes FIRST-LAST"},
      {{"--frames", "1-3", Path("lit.bmp")}, "has no frame number"},
      {{"--frames", "1-3", a, a}, "exactly one FILE"},
      {{"--pen", Path("nowhere.spn"), "--pen-name", "Blue", a}, "nowhere.spn"},
      {{"--jobs", "0", a}, "--jobs takes a number"},
      {{"--colour", a}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string summary;
    EXPECT_EQ(Run(c.args, &summary), 2);
    EXPECT_EQ(summary, "");
    EXPECT_NE(lastErrors.find(c.message), std::string::npos) << lastErrors;
    EXPECT_EQ(Folder(), before);
  }
}

// JSON strings hold any name: quotes, backslashes and control bytes escaped, UTF-8 as it is,
// bytes that are no UTF-8 as U+FFFD.
TEST(FrameReport, EscapesNamesIntoJson) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"/a/b.png", "\"/a/b.png\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
      {std::string("nul\0\x1f\x7f", 6), "\"nul\\u0000\\u001f\x7f\""},
      {"\xE5\xBD\xB1\xF0\x9F\x8E\xAC.png", "\"\xE5\xBD\xB1\xF0\x9F\x8E\xAC.png\""},
      {"sjis\x89\x65",
       "\"sjis\xEF\xBF\xBD"
       "e\""},
      {"cut\xE5\xBD", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
  EXPECT_EQ(FrameReportLine({12, "/s/a.png", "failed", 153, "no \"x\""}),
            "{\"frame\":12,\"file\":\"/s/a.png\",\"status\":\"failed\",\"ms\":153,"
            "\"reason\":\"no \\\"x\\\"\"}\n");
  EXPECT_EQ(FrameReportLine({std::nullopt, "a", "skipped", 0, ""}),
            "{\"frame\":null,\"file\":\"a\",\"status\":\"skipped\",\"ms\":0,\"reason\":\"\"}\n");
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
      {"--frames", "1-3"},
      {"--frames", "1-3", "a001.png", "b001.png"},
      {"--frames", "3-1", "a001.png"},
      {"--frames=1-3:0", "a001.png"},
  };
  for (const auto& args : bad) EXPECT_FALSE(ParseRenderCommand(args).has_value());
  const auto ok = ParseRenderCommand(
      {"--jobs", "3", "--pen", "l.spn", "--pen-name", "B", "--", "-odd.png", "b.png"});
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->jobs, 3);
  EXPECT_EQ(ok->files, (std::vector<std::string>{"-odd.png", "b.png"}));
  const auto frames =
      ParseRenderCommand({"--skip-existing", "--frames=10-20:5", "--json", "lit0001.png"});
  ASSERT_TRUE(frames.has_value());
  EXPECT_TRUE(frames->skipExisting);
  EXPECT_TRUE(frames->json);
  ASSERT_TRUE(frames->frames.has_value());
  EXPECT_EQ(frames->frames->first, 10);
  EXPECT_EQ(frames->frames->last, 20);
  EXPECT_EQ(frames->frames->step, 5);

  testing::MemoryPictures pictures;
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({"--jobs"}, pictures, out, err, false), 2);
  EXPECT_NE(err.str().find("Usage: shinestroke render"), std::string::npos);
  EXPECT_EQ(
      RunRender({"--pen", "/nowhere.spn", "--pen-name", "B", "a.png"}, pictures, out, err, false),
      2);
}

TEST(RenderTarget, EitherNameGivesBoth) {
  EXPECT_EQ(RenderTargetFor("/s/out012.png").strokes, "/s/out012.png.strokes");
  EXPECT_EQ(RenderTargetFor("/s/out012.png.strokes").output, "/s/out012.png");
  EXPECT_EQ(RenderTargetFor(".strokes").output, ".strokes");
}

}  // namespace
}  // namespace shinestroke
