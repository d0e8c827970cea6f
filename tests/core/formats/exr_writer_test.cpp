// The glow pass as OpenEXR: read back with the OpenEXR library (channels, their type, the
// compression, every value) and, where it is installed, described by oiiotool, a reader of its
// own; written through a temporary file like every picture.
#include "formats/exr_writer.h"

#include <Imath/half.h>
#include <ImfChannelList.h>
#include <ImfCompression.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/support/temp_dir.h"
#include "formats/glow_pass.h"
#include "formats/picture_error.h"

namespace shinestroke {
namespace {

using testing::FileSizeCap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Glow values and what they are in the file: 255 is 1.0, nothing is clamped but at the largest
// half.
const struct {
  std::uint32_t glow;
  float exr;
} kValues[] = {
    {0, 0.0f},
    {1, 1.0f / 255},
    {128, 128.0f / 255},
    {255, 1.0f},
    {510, 2.0f},
    {892, 892.0f / 255},  // 3.498: over 1.0, as two deposits and a half make it
    {893, 893.0f / 255},
    {255 * 1000, 1000.0f},
    {255u * 65504, 65504.0f},  // the largest half
    {0xFFFFFFFFu, 65504.0f},   // beyond it: the largest half, never infinity
};
constexpr int kCount = static_cast<int>(std::size(kValues));

// Each value in turn in red, green (the next value) and blue (the one after), one pixel each,
// on rows of different lengths' worth: a picture wider than the values and taller than one of
// the writer's 64-row strips, so row and channel order and every strip show.
GlowLayer TestGlow(int width, int height) {
  GlowLayer glow(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = (x + 3 * y) % kCount;
      glow.SetPixel(
          x, y, {kValues[(i + 2) % kCount].glow, kValues[(i + 1) % kCount].glow, kValues[i].glow});
    }
  }
  return glow;
}

// What each half read back should be: the nearest half to the exact quotient. Halves have 11
// significant bits, so the value is within one part in 2048 of it.
void ExpectHalf(half got, float want, int x, int y, char channel) {
  EXPECT_LE(std::abs(static_cast<float>(got) - want), want / 2048 + 1e-7f)
      << "(" << x << ", " << y << ") " << channel;
  EXPECT_TRUE(got.isFinite()) << "(" << x << ", " << y << ") " << channel;
}

// Every pixel of an open EXR as interleaved red, green, blue halves.
std::vector<half> ReadHalves(Imf::InputFile& file, int width, int height) {
  std::vector<half> pixels(3 * static_cast<std::size_t>(width) * height);
  Imf::FrameBuffer frame;
  const std::size_t xStride = 3 * sizeof(half), yStride = xStride * width;
  for (int c = 0; c < 3; ++c) {
    frame.insert(
        c == 0   ? "R"
        : c == 1 ? "G"
                 : "B",
        Imf::Slice(Imf::HALF, reinterpret_cast<char*>(pixels.data() + c), xStride, yStride));
  }
  file.setFrameBuffer(frame);
  file.readPixels(0, height - 1);
  return pixels;
}

TEST(ExrWriter, ReadsBackWithOpenExr) {
  TempDir dir;
  const std::string path = dir.File("frame0001.glow.exr");
  const int width = 37, height = 70;
  const GlowLayer glow = TestGlow(width, height);
  WriteGlowExr(path, glow);

  Imf::InputFile file(path.c_str());
  const Imf::Header& header = file.header();
  EXPECT_EQ(header.compression(), Imf::ZIP_COMPRESSION);
  std::vector<std::string> names;
  for (auto c = header.channels().begin(); c != header.channels().end(); ++c) {
    names.push_back(c.name());
    EXPECT_EQ(c.channel().type, Imf::HALF) << c.name();
    EXPECT_EQ(c.channel().xSampling, 1);
    EXPECT_EQ(c.channel().ySampling, 1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"B", "G", "R"}));  // the library lists them sorted
  const IMATH_NAMESPACE::Box2i window = header.dataWindow();
  ASSERT_EQ(window.min.x, 0);
  ASSERT_EQ(window.min.y, 0);
  ASSERT_EQ(window.max.x, width - 1);
  ASSERT_EQ(window.max.y, height - 1);

  const std::vector<half> pixels = ReadHalves(file, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = (x + 3 * y) % kCount;
      const half* p = pixels.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      ExpectHalf(p[0], kValues[i].exr, x, y, 'R');
      ExpectHalf(p[1], kValues[(i + 1) % kCount].exr, x, y, 'G');
      ExpectHalf(p[2], kValues[(i + 2) % kCount].exr, x, y, 'B');
    }
  }
  // Whole values stay exact: 255 is 1.0, 510 is 2.0.
  EXPECT_EQ(static_cast<float>(pixels[3 * 3]), 1.0f);  // (3, 0): value 3 in red
  EXPECT_EQ(static_cast<float>(pixels[3 * 4]), 2.0f);  // (4, 0): value 4 in red
}

// Behind a matte every value is multiplied by (255 - m) / 255, unrounded.
TEST(ExrWriter, MattedByTheHoldout) {
  TempDir dir;
  const std::string path = dir.File("frame0001.glow.exr");
  const int width = 9, height = 4;
  const GlowLayer glow = TestGlow(width, height);
  MatteLayer matte(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) matte.Row(y)[x] = static_cast<std::uint8_t>(29 * (x + y));
  }
  WriteGlowExr(path, glow, &matte);
  Imf::InputFile file(path.c_str());
  const std::vector<half> pixels = ReadHalves(file, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = (x + 3 * y) % kCount;
      const float through = (255.0f - matte.At(x, y)) / 255.0f;
      const half* p = pixels.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      const auto want = [&](int k) {
        return std::min(static_cast<float>(kValues[k].glow) / 255.0f * through, 65504.0f);
      };
      ExpectHalf(p[0], want(i), x, y, 'R');
      ExpectHalf(p[2], want((i + 2) % kCount), x, y, 'B');
    }
  }
}

// The output of a command, or nullopt when it could not be run.
std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

// The three numbers after `label` in oiiotool's output.
std::vector<double> Numbers(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return {};
  std::istringstream line(out.substr(at + label.size(), out.find('\n', at) - at - label.size()));
  std::vector<double> values(3);
  for (double& v : values) line >> v;
  return line ? values : std::vector<double>{};
}

// oiiotool, another reader: three half channels named R, G, B, ZIP, and the smallest and largest
// value of each channel as written.
TEST(ExrWriter, OiiotoolDescribesIt) {
  if (!CommandOutput("command -v oiiotool >/dev/null")) {
    GTEST_SKIP() << "oiiotool is not installed (scripts/setup.sh test installs openimageio-tools)";
  }
  TempDir dir;
  const std::string path = dir.File("glow.exr");
  GlowLayer glow(4, 3);
  glow.SetPixel(0, 0, {0, 128, 892});  // blue, green, red
  glow.SetPixel(3, 2, {255, 0, 510});
  glow.SetPixel(1, 1, {51, 255 * 20, 0});
  WriteGlowExr(path, glow);
  const std::optional<std::string> out =
      CommandOutput("oiiotool --info -v --stats '" + path + "' 2>&1");
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("4 x    3, 3 channel, half openexr"), std::string::npos) << *out;
  EXPECT_NE(out->find("channel list: R, G, B\n"), std::string::npos) << *out;
  EXPECT_NE(out->find("compression: \"zip\""), std::string::npos) << *out;
  const std::vector<double> max = Numbers(*out, "Stats Max:");
  const std::vector<double> min = Numbers(*out, "Stats Min:");
  ASSERT_EQ(max.size(), 3u) << *out;
  ASSERT_EQ(min.size(), 3u) << *out;
  EXPECT_NEAR(max[0], 892.0 / 255, 0.002);  // red: 3.498, above 1.0
  EXPECT_NEAR(max[1], 20.0, 1e-9);          // green
  EXPECT_NEAR(max[2], 1.0, 1e-9);           // blue
  EXPECT_EQ(min, (std::vector<double>{0, 0, 0}));
  EXPECT_NE(out->find("Stats InfCount: 0 0 0"), std::string::npos) << *out;
}

// Failures name the file, leave what was there, and leave no temporary file.
TEST(ExrWriter, FailuresNameTheFileAndKeepTheOldOne) {
  TempDir dir;
  const std::string path = dir.File("glow.exr");
  const std::string old = "an old pass";
  WriteBytes(path, old);
  const auto expectFails = [&](const std::string& target, const GlowLayer& glow) {
    try {
      WriteGlowExr(target, glow);
      ADD_FAILURE() << "written";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
    }
  };
  expectFails(path, GlowLayer());
  {
    // Noise does not compress: the file outgrows the cap.
    GlowLayer glow(300, 200);
    std::uint32_t v = 1;
    for (int y = 0; y < 200; ++y) {
      for (int i = 0; i < 900; ++i) glow.Row(y)[i] = (v = v * 1103515245 + 12345) >> 16;
    }
    FileSizeCap cap(4096);
    expectFails(path, glow);
  }
  expectFails(dir.File("no/such/folder/glow.exr"), TestGlow(3, 2));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace shinestroke
