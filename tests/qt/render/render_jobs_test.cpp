// `shinestroke render --jobs 2` through the real picture store: frames of mixed sizes and
// formats, painted and saved by the program, come back from their stroke files byte for byte as
// the window saved them, with one job or two.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "frames/qt/qt_picture_store.h"
#include "render/render.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;

class RenderJobs : public testing::AppTest<QtPictureStore> {
 protected:
  RenderJobs() { Start(); }
  // Every frame is saved with its file synced, twice over and more.
  testing::TempDir files{testing::MemoryBackedFolder()};

  struct Frame {
    std::string input;
    std::string output;
    int width;
    int height;
  };

  // Writes the frame's input (a pattern of its own), draws on it through the window's handlers
  // (a freehand stroke, a line, a circle and a filled curve, spread over the picture) and saves
  // the output with its stroke file. Returns what the window saved.
  std::string Paint(const Frame& f, unsigned seed) {
    std::mt19937 random(seed);
    pictures.Save(files.File(f.input), testing::RandomLayer(f.width, f.height, random));
    const std::string out = files.File(f.output);
    app.frames.OutputFilenChange(out);
    app.frames.InputFilenChange(files.File(f.input));
    app.frames.InputFilenExit();
    EXPECT_EQ(app.layers.source.Width(), f.width) << f.input;
    app.frames.smoothing = seed % 2 == 0;
    const auto at = [&](int px, int py) {
      return Point{f.width * px / 100, f.height * py / 100};
    };
    app.pens.controls.thickness = std::to_string(3 + seed % 9);
    app.pens.ThicknessKeyPress(kEnterKey);
    testing::Drag(app, MouseButton::Left, {}, {at(10, 10), at(30, 20), at(45, 60), at(20, 90)});
    app.pens.RedSlopeChange(static_cast<int>(seed * 37 % 300));
    testing::Drag(app, MouseButton::Left, {.shift = true}, {at(60, 10), at(90, 80)});
    testing::Drag(app, MouseButton::Right, {}, {at(50, 50), at(55, 55)});
    testing::Drag(app, MouseButton::Left, {.alt = true},
                  {at(70, 60), at(95, 65), at(85, 95), at(65, 90)});
    app.frames.SaveOutput(out);
    EXPECT_TRUE(dialogs.errors.empty()) << f.output << ": " << dialogs.errors.back();
    return ReadBytes(out);
  }

  int Render(int jobs, const std::vector<Frame>& frames) {
    std::vector<std::string> args = {"--jobs", std::to_string(jobs)};
    for (const Frame& f : frames) args.push_back(files.File(f.output));
    std::ostringstream out, err;
    const int status = RunRender(args, pictures, out, err, false);
    lastErrors = err.str();
    return status;
  }

  // Paints every frame, then renders them all from their stroke files with one job and,
  // a few times over (the interleaving differs from run to run), with two: each output must
  // come back byte for byte as the window saved it.
  void ExpectRenderedAsSaved(const std::vector<Frame>& frames) {
    std::vector<std::string> saved;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      saved.push_back(Paint(frames[i], static_cast<unsigned>(i)));
    }
    ASSERT_FALSE(HasFailure());
    const auto expectAsSaved = [&](const char* run) {
      for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(ReadBytes(files.File(frames[i].output)), saved[i])
            << run << ": " << frames[i].output << " is not what the window saved";
      }
    };
    const auto removeOutputs = [&] {
      for (const Frame& f : frames) std::filesystem::remove(files.File(f.output));
    };
    removeOutputs();
    ASSERT_EQ(Render(1, frames), 0) << lastErrors;
    expectAsSaved("one job");
    for (int run = 0; run < 3 && !HasFailure(); ++run) {
      removeOutputs();
      EXPECT_EQ(Render(2, frames), 0) << lastErrors;
      expectAsSaved("two jobs");
    }
  }

  std::string lastErrors;
};

TEST_F(RenderJobs, FramesOfMixedSizesAndFormatsRenderAsSavedWithOneJobOrTwo) {
  ExpectRenderedAsSaved({
      {"a001.png", "out001.png", 31, 17},
      {"b002.tga", "out002.tga", 200, 100},
      {"c003.bmp", "out003.bmp", 96, 72},
      {"d004.png", "out004.bmp", 1600, 1200},
      {"e005.png", "out005.bmp", 64, 48},
      {"f006.tga", "out006.png", 31, 17},  // the size of a frame before, in other formats
      {"g007.bmp", "out007.tga", 200, 100},
      {"h008.webp", "out008.png", 33, 20},
  });
}

// Larger frames, each followed by many tiny ones, all read by Qt's decoders: while one job
// decodes a larger picture, the other decodes tiny ones as fast as it can, so whatever a decode
// sets for the whole process meets the other job's. WebP's reader takes the longest between
// being set up and taking its memory.
TEST_F(RenderJobs, TwoJobsDecodeALargePictureAndTinyOnesAtOnce) {
  std::vector<Frame> frames;
  for (int m = 0; m < 4; ++m) {
    const std::string n = std::to_string(100 + m);
    frames.push_back({"m" + n + ".webp", "outm" + n + ".bmp", 1000 + 8 * m, 750});
    for (int t = 0; t < 30; ++t) {
      const std::string tn = n + "_" + std::to_string(t);
      frames.push_back(
          {"t" + tn + (t % 2 == 0 ? ".png" : ".tga"), "outt" + tn + ".bmp", 2 + t % 3, 2});
    }
  }
  ExpectRenderedAsSaved(frames);
}

}  // namespace
}  // namespace shinestroke
