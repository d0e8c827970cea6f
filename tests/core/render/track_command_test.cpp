// `shinestroke track` in process, on real files: a key's pins followed through the frames and
// its strokes moved with them, then `shinestroke render` of the same frames.
#include "render/track_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/app_fixture.h"
#include "core/track/track_shot.h"
#include "render/render.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;
using testing::TrackShot;
using testing::WriteBytes;

class Track : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.File(name); }
  std::string In(int f) const { return TrackShot::Name(dir.path(), "in", f); }
  std::string Lit(int f) const { return TrackShot::Name(dir.path(), "lit", f); }
  int Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunTrack(args, pictures, out, err, false);
    output = out.str();
    errors = err.str();
    return status;
  }
  StoredStrokes Strokes(int f) const { return ParseStrokeFile(ReadBytes(Lit(f) + ".strokes")); }
  // Every file in the folder with its bytes.
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
  }
  // How far a frame's pins are from where the patches are.
  double WorstPinError(int f) const {
    double worst = 0;
    for (const StoredPin& p : Strokes(f).pins) {
      const auto [x, y] = TrackShot::At(f, p.number == 2);
      worst = std::max(worst, std::hypot(p.x / 100.0 - x, p.y / 100.0 - y));
    }
    return worst;
  }

  testing::TempDir dir;
  testing::BmpFiles pictures;
  TrackShot shot;
  std::string output, errors;
};

// From the key outward to the first missing input: every frame written with its pins where the
// patches are and the key's strokes moved with them; render draws each again byte for byte, and
// a second run gives the same bytes.
TEST_F(Track, WritesEveryFrameWhichRenderDrawsAgainExactly) {
  shot.Write(pictures, dir.path(), 1, 9, 4);
  ASSERT_EQ(Run({Lit(4)}), 0) << errors;
  EXPECT_EQ(output, "8 written, 0 skipped, 0 lost, 0 failed\n");
  std::map<int, std::string> first;
  for (int f = 1; f <= 9; ++f) {
    if (f == 4) continue;
    SCOPED_TRACE(f);
    ASSERT_TRUE(std::filesystem::exists(Lit(f)));
    const StoredStrokes s = Strokes(f);
    EXPECT_EQ(s.trackedFrom, (TrackedOrigin{4, "lit0004.bmp"}));
    ASSERT_EQ(s.pins.size(), 2u);
    EXPECT_EQ(s.pins[0].keyFrame, 4);
    EXPECT_LE(WorstPinError(f), 1.0);
    EXPECT_EQ(s.entries.size(), 4u);
    EXPECT_EQ(s.info.inputName, In(f));
    first[f] = ReadBytes(Lit(f));
  }
  EXPECT_FALSE(std::filesystem::exists(Lit(4))) << "the key is not written";
  // The blade's start follows the first pin: the key's line moved by the pins' motion.
  const StoredStrokes seven = Strokes(7);
  EXPECT_NEAR(seven.entries[0].x0, TrackShot::At(7, false).first, 2);
  EXPECT_NEAR(seven.entries[0].y0, TrackShot::At(7, false).second, 2);

  std::vector<std::string> args;
  for (const auto& [f, bytes] : first) {
    std::filesystem::remove(Lit(f));
    args.push_back(Lit(f));
  }
  std::ostringstream out, err;
  ASSERT_EQ(RunRender(args, pictures, out, err, false), 0) << err.str();
  for (const auto& [f, bytes] : first) EXPECT_EQ(ReadBytes(Lit(f)), bytes) << "render, frame " << f;
  ASSERT_EQ(Run({Lit(4) + ".strokes", "--jobs", "3"}), 0) << errors;
  for (const auto& [f, bytes] : first) EXPECT_EQ(ReadBytes(Lit(f)), bytes) << "again, frame " << f;
}

// Frames with stroke files of their own are skipped and named, and tracking goes on through
// them; frames tracked from another key are left alone too.
TEST_F(Track, SkipsKeysAndInbetweensAndGoesOnThroughThem) {
  shot.Write(pictures, dir.path(), 1, 8, 2);
  shot.WriteKey(pictures, In(4), Lit(4), 4);  // a key drawn by hand
  StoredStrokes other = ParseStrokeFile(ReadBytes(Lit(4) + ".strokes"));
  other.trackedFrom = TrackedOrigin{9, "lit0009.bmp"};
  WriteBytes(Lit(6) + ".strokes", FormatStrokeFile(other));
  StoredStrokes between = ParseStrokeFile(ReadBytes(Lit(4) + ".strokes"));
  between.inbetween = InbetweenOrigin{6, 7, 8, "lit0006.bmp", "lit0008.bmp"};
  WriteBytes(Lit(7) + ".strokes", FormatStrokeFile(between));
  const auto kept = Folder();
  ASSERT_EQ(Run({"--json", Lit(2)}), 0) << errors;
  EXPECT_NE(errors.find("4 written, 3 skipped, 0 lost, 0 failed\n"), std::string::npos) << errors;
  for (const char* name : {"lit0004.bmp: ", "lit0006.bmp: ", "lit0007.bmp: "}) {
    EXPECT_NE(errors.find(name), std::string::npos) << errors;
  }
  const auto now = Folder();
  for (const char* name : {"lit0004.bmp.strokes", "lit0006.bmp.strokes", "lit0007.bmp.strokes"}) {
    EXPECT_EQ(now.at(name), kept.at(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(Lit(4)));
  for (int f : {1, 3, 5, 8}) {
    EXPECT_EQ(Strokes(f).trackedFrom, (TrackedOrigin{2, "lit0002.bmp"})) << f;
    EXPECT_LE(WorstPinError(f), 1.0) << f;
  }
  // One JSON line a frame, with its pins.
  std::istringstream lines(output);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_NE(line.find(",\"pins\":[{\"n\":1,\"x\":"), std::string::npos) << line;
    if (line.find("\"frame\":4,") != std::string::npos) {
      EXPECT_NE(line.find("\"status\":\"skipped\""), std::string::npos) << line;
    }
  }
  EXPECT_EQ(count, 7);
}

// A card hides the first patch from frame 6: the pin is lost there, tracking stops that way and
// the frames beyond are not written; the other direction goes on.
TEST_F(Track, ALostPinStopsItsDirectionAndSaysWhichPinAndFrame) {
  shot.cardFrom = 6;
  shot.cardTo = 8;
  shot.Write(pictures, dir.path(), 1, 10, 3);
  EXPECT_EQ(Run({Lit(3)}), 1);
  EXPECT_EQ(output, "4 written, 0 skipped, 1 lost, 0 failed\n");
  EXPECT_NE(errors.find("lost: "), std::string::npos) << errors;
  EXPECT_NE(errors.find("ピン 1 をコマ 6 で見失いました"), std::string::npos) << errors;
  for (int f : {1, 2, 4, 5}) EXPECT_TRUE(std::filesystem::exists(Lit(f))) << f;
  for (int f = 6; f <= 10; ++f) EXPECT_FALSE(std::filesystem::exists(Lit(f))) << f;
}

// The key lit in place and every frame's output its own input: each plate is kept as
// NAME.~1~ before it is written over and recorded as the frame's original, so that a second
// run draws onto the same pixels and gives the same bytes.
TEST_F(Track, FramesLitInPlaceKeepTheirPlatesFirst) {
  shot.Write(pictures, dir.path(), 1, 4, 1, In(1));
  ASSERT_EQ(Run({In(1)}), 0) << errors;
  std::map<int, std::string> first;
  for (int f = 2; f <= 4; ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(std::filesystem::exists(In(f) + ".~1~"));
    EXPECT_EQ(ReadBytes(In(f) + ".~1~").size(), ReadBytes(In(f)).size());
    const StoredStrokes s = ParseStrokeFile(ReadBytes(In(f) + ".strokes"));
    EXPECT_EQ(s.info.inputOriginal, In(f) + ".~1~");
    first[f] = ReadBytes(In(f));
  }
  ASSERT_EQ(Run({In(1)}), 0) << errors;
  for (const auto& [f, bytes] : first) {
    EXPECT_EQ(ReadBytes(In(f)), bytes) << f;
    EXPECT_FALSE(std::filesystem::exists(In(f) + ".~2~")) << f;
  }
}

// An existing output no stroke file vouches for (a plate, another shot's frame) is kept as
// NAME.~1~ before the tracked frame replaces it, and the run says so.
TEST_F(Track, AnOutputTheProgramDidNotMakeIsKeptFirst) {
  shot.Write(pictures, dir.path(), 1, 3, 1);
  pictures.Save(Lit(3), testing::Solid(TrackShot::kWidth, TrackShot::kHeight, {1, 2, 3}));
  const std::string plate = ReadBytes(Lit(3));
  ASSERT_EQ(Run({Lit(1)}), 0) << errors;
  EXPECT_EQ(ReadBytes(Lit(3) + ".~1~"), plate);
  EXPECT_NE(ReadBytes(Lit(3)), plate);
  EXPECT_NE(errors.find("lit0003.bmp.~1~"), std::string::npos) << errors;
}

// A key behind a matte: each frame goes behind the key's matte stepped to it, records it, and
// render draws it again the same.
TEST_F(Track, FramesGoBehindTheKeysMatteSteppedToThem) {
  shot.Write(pictures, dir.path(), 1, 3, 1);
  for (int f = 1; f <= 3; ++f) {
    Layer matte = testing::Solid(TrackShot::kWidth, TrackShot::kHeight, {0, 0, 0});
    for (int y = 0; y < TrackShot::kHeight; ++y) {
      for (int x = 0; x < 150 + 10 * f; ++x) matte.SetPixel(x, y, {255, 255, 255});
    }
    pictures.Save(TrackShot::Name(dir.path(), "mat", f), matte);
  }
  StoredStrokes key = ParseStrokeFile(ReadBytes(Lit(1) + ".strokes"));
  key.info.matteName = TrackShot::Name(dir.path(), "mat", 1);
  WriteBytes(Lit(1) + ".strokes", FormatStrokeFile(key));
  ASSERT_EQ(Run({Lit(1)}), 0) << errors;
  std::map<int, std::string> first;
  for (int f : {2, 3}) {
    EXPECT_EQ(Strokes(f).info.matteName, TrackShot::Name(dir.path(), "mat", f)) << f;
    first[f] = ReadBytes(Lit(f));
  }
  // The blade's start lies in the matte's white: no glow there.
  Layer three;
  pictures.Load(Lit(3), three);
  Layer input;
  pictures.Load(In(3), input);
  const StoredEntry blade = Strokes(3).entries[0];
  EXPECT_EQ(three.Pixel(blade.x0, blade.y0), input.Pixel(blade.x0, blade.y0));
  std::ostringstream out, err;
  ASSERT_EQ(RunRender({Lit(2), Lit(3)}, pictures, out, err, false), 0) << err.str();
  for (const auto& [f, bytes] : first) EXPECT_EQ(ReadBytes(Lit(f)), bytes) << f;
}

// With --export-ae, a keyframe block per pin: every frame its pin was found in, from the key's
// 0, in order.
TEST_F(Track, ExportsEachPinsPathAsKeyframeText) {
  shot.Write(pictures, dir.path(), 1, 4, 2);
  ASSERT_EQ(Run({"--export-ae", Path("cut"), "--fps", "25", Lit(2)}), 0) << errors;
  const std::string text = ReadBytes(Path("cut.pin2.txt"));
  const StoredStrokes three = Strokes(3);
  char row[64];
  std::snprintf(row, sizeof row, "\t1\t%s\t%s\n", FixedText(three.pins[1].x, 2).c_str(),
                FixedText(three.pins[1].y, 2).c_str());
  EXPECT_TRUE(
      text.starts_with("Adobe After Effects 6.0 Keyframe Data\n\n\tUnits Per Second\t25\n"
                       "\tSource Width\t320\n\tSource Height\t180\n"))
      << text;
  EXPECT_NE(text.find("Transform\tPosition\n\tFrame\tX pixels\tY pixels\n\t-1\t"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(row), std::string::npos) << text;
  EXPECT_LT(text.find("\t0\t"), text.find(row));
  EXPECT_TRUE(text.ends_with("\t2\t" + FixedText(Strokes(4).pins[1].x, 2) + "\t" +
                             FixedText(Strokes(4).pins[1].y, 2) + "\n\nEnd of Keyframe Data\n"))
      << text;
  EXPECT_TRUE(std::filesystem::exists(Path("cut.pin1.txt")));
}

// Bad usage and keys that cannot be tracked from: a clear message, exit 2, nothing written.
TEST_F(Track, BadInputWritesNothing) {
  shot.Write(pictures, dir.path(), 1, 4, 2);
  shot.WriteKey(pictures, In(3), Path("nopins0003.bmp"), 3);
  StoredStrokes bare = ParseStrokeFile(ReadBytes(Path("nopins0003.bmp.strokes")));
  bare.pins.clear();
  WriteBytes(Path("nopins0003.bmp.strokes"), FormatStrokeFile(bare));
  // A key whose pins lie on one grey: nothing there to follow.
  pictures.Save(Path("grey0001.bmp"),
                testing::Solid(TrackShot::kWidth, TrackShot::kHeight, {90, 90, 90}));
  shot.WriteKey(pictures, Path("grey0001.bmp"), Path("flat0001.bmp"), 1);
  const auto before = Folder();
  const std::string key = Lit(2);
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--pin", "320,10", key}, "画像の外"},
      {{"--pin", "-1,10", key}, "画像の外"},
      {{"--pin", "1,1", "--pin", "2,2", "--pin", "3,3", "--pin", "4,4", "--pin", "5,5", "--pin",
        "6,6", "--pin", "7,7", "--pin", "8,8", "--pin", "9,9", key},
       "at most 8 pins"},
      {{"--pin", "10", key}, "--pin takes X,Y"},
      {{"--patch", "30", key}, "--patch takes an odd number"},
      {{"--patch", "5", key}, "--patch"},
      {{"--patch", "257", key}, "--patch"},
      {{"--search", "0", key}, "--search takes"},
      {{"--search", "513", key}, "--search"},
      {{"--min-score", "1.5", key}, "--min-score takes"},
      {{"--min-score", "-0.1", key}, "--min-score"},
      {{"--frames", "3-4", key}, "does not hold the key's frame 2"},
      {{"--frames", "1-4:2", key}, "--frames takes FIRST-LAST"},
      {{"--fps", "0", key}, "--fps"},
      {{Lit(1)}, "ストロークファイルがありません"},
      {{Path("nopins0003.bmp")}, "ピンがありません"},
      {{Path("cut.bmp")}, "コマ番号がありません"},
      {{Path("flat0001.bmp")}, "平らすぎて追えません"},
      {{"--json"}, "no KEY given"},
      {{}, "Usage:"},
      {{key, Lit(3)}, "one KEY only"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    EXPECT_EQ(Folder(), before);
  }
}

// The scale the pins' movement gives must stay within 0.25 to 4: beyond it the frame counts as
// lost, however well each pin matched.
TEST_F(Track, AScaleBeyondAQuarterOrFourTimesIsLost) {
  const std::vector<testing::Blob> a = testing::PatchBlobs(31), b = testing::PatchBlobs(32);
  const auto frame = [&](double bx) {
    return testing::FootageFrame(480, 120, {{&a, 60, 60}, {&b, bx, 60}}, 0, {});
  };
  const struct {
    double keyX, frameX;
    bool lost;
  } cases[] = {
      {100, 230, true},   // 40 apart, then 170: 4.25 times
      {230, 100, true},   // 170 apart, then 40: 0.235 times
      {100, 210, false},  // 150: 3.75 times
      {200, 100, false},  // 140 apart, then 40: 0.29 times
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyX);
    pictures.Save(Path("in0001.bmp"), frame(c.keyX));
    pictures.Save(Path("in0002.bmp"), frame(c.frameX));
    StoredStrokes s;
    Layer key;
    pictures.Load(Path("in0001.bmp"), key);
    s.info = {480, 120, Path("in0001.bmp"), PixelChecksum(key), true, false, {}, {}};
    s.pins = {{1, 6000, 6000, 10000, 1, 6000, 6000},
              {2, static_cast<std::int32_t>(c.keyX * 100), 6000, 10000, 1,
               static_cast<std::int32_t>(c.keyX * 100), 6000}};
    WriteBytes(Lit(1) + ".strokes", FormatStrokeFile(s));
    TrackOptions options;
    options.search = 200;
    const TrackKey track(Lit(1), pictures, options);
    Layer next;
    pictures.Load(Path("in0002.bmp"), next);
    PinSearch search;
    const FoundPins found = FindPins(track, next, 2, StartingTrails(track), search);
    EXPECT_GE(found.pins[1].score, 9000) << "each pin matched";
    EXPECT_EQ(found.lost.has_value(), c.lost) << found.motion.Scale();
  }
}

}  // namespace
}  // namespace shinestroke
