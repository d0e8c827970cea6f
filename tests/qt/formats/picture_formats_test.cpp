// Saving in every picture format through the Qt shell's store: each file read back by Qt's own
// reader, unknown extensions refused, a full disk part way through any format leaving the old file
// as it was, and the frame step writing its output in the format the output name asks for.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "core/support/temp_dir.h"
#include "formats/picture_format.h"
#include "frames/qt/qt_picture_store.h"

namespace shinestroke {
namespace {

using testing::FileSizeCap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// An odd width (row padding), a soft glow on a gradient, a hard-edged block and a strip of noise.
Layer TestPicture(int w, int h) {
  Layer layer(w, h);
  std::mt19937 rng(5);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double glow = 230 * std::exp(-std::hypot(x - w / 3.0, y - h / 2.0) / 9.0);
      BgrTriple p{static_cast<std::uint8_t>(std::min(255.0, 60 + glow)),
                  static_cast<std::uint8_t>(std::min(255.0, 2 * y + glow * 0.7)),
                  static_cast<std::uint8_t>(std::min(255.0, x + glow * 0.4))};
      if (x > w * 2 / 3 && y < h / 3) p = {10, 200, 250};
      if (y == h - 1) p = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), 0};
      layer.SetPixel(x, y, p);
    }
  }
  return layer;
}

Layer Noise(int w, int h) {
  std::mt19937 rng(9);
  return testing::RandomLayer(w, h, rng);
}

Layer ReadWithQt(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull()) {
    ADD_FAILURE() << path << ": " << reader.errorString().toStdString();
    return {};
  }
  image.convertTo(QImage::Format_BGR888);
  Layer layer(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(layer.Row(y), image.constScanLine(y), 3 * static_cast<std::size_t>(image.width()));
  }
  return layer;
}

// Mean difference of the channels over the first `rows` rows, and the share of channels that
// differ by more than 16.
std::pair<double, double> Difference(const Layer& a, const Layer& b, int rows) {
  double sum = 0;
  int far = 0;
  for (int y = 0; y < rows; ++y) {
    for (int i = 0; i < 3 * a.Width(); ++i) {
      const int d = std::abs(a.Row(y)[i] - b.Row(y)[i]);
      sum += d;
      far += d > 16;
    }
  }
  const double channels = 3.0 * a.Width() * rows;
  return {sum / channels, far / channels};
}

bool Starts(const std::string& bytes, std::string_view magic, std::size_t at = 0) {
  return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0;
}

// A TIFF whose first image has three samples a pixel (no alpha).
bool IsRgbTiff(const std::string& f) {
  if (!Starts(f, "II*")) return false;  // Qt writes little-endian TIFFs
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<std::uint8_t>(f[at]) | (static_cast<std::uint8_t>(f[at + 1]) << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  const std::size_t dir = u32(4);
  for (unsigned i = 0; i < u16(dir); ++i) {
    const std::size_t entry = dir + 2 + 12 * i;
    if (u16(entry) == 277) return u16(entry + 8) == 3;  // SamplesPerPixel
  }
  return false;
}

struct FormatCase {
  const char* file;
  std::function<bool(const std::string&)> isFormat;  // the bytes are this format, 24-bit
  bool exact;
};

const FormatCase kFormats[] = {
    {"frame0001.bmp", [](const std::string& f) { return Starts(f, "BM") && f[28] == 24; }, true},
    {"frame0001", [](const std::string& f) { return Starts(f, "BM"); }, true},
    {"frame0001.png",
     [](const std::string& f) { return Starts(f, "\x89PNG\r\n\x1a\n") && f[24] == 8 && f[25] == 2; }, true},
    {"FRAME0001.PNG", [](const std::string& f) { return Starts(f, "\x89PNG"); }, true},
    {"frame0001.tif", IsRgbTiff, true},
    {"frame0001.Tiff", IsRgbTiff, true},
    {"frame0001.tga", [](const std::string& f) { return f.size() > 18 && f[2] == 2 && f[16] == 24; }, true},
    // VP8L is WebP's lossless coding; its header's alpha bit is clear.
    {"frame0001.webp",
     [](const std::string& f) {
       return Starts(f, "RIFF") && Starts(f, "WEBPVP8L", 8) && f.size() > 25 && (f[24] & 0x10) == 0;
     },
     true},
    {"frame0001.jpg", [](const std::string& f) { return Starts(f, "\xff\xd8\xff"); }, false},
    {"frame0001.JPEG", [](const std::string& f) { return Starts(f, "\xff\xd8\xff"); }, false},
};

// Lossless formats come back exactly. JPEG at quality 95 is allowed, above the noise in the last
// row (which its halved colour resolution cannot keep), a mean error of 2.5 levels a channel and
// 3% of channels off by more than 16 (at the block's hard coloured edges). A swapped channel or a
// flipped picture is off by tens everywhere.
TEST(PictureFormats, EachFormatReadsBackWithQt) {
  const Layer picture = TestPicture(61, 37);
  TempDir dir;
  QtPictureStore store;
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.File(c.file);
    store.Save(path, picture);
    EXPECT_TRUE(c.isFormat(ReadBytes(path)));
    const Layer back = ReadWithQt(path);
    ASSERT_EQ(back.Width(), picture.Width());
    ASSERT_EQ(back.Height(), picture.Height());
    if (c.exact) {
      EXPECT_TRUE(testing::LayersEqual(picture, back));
    } else {
      const auto [mean, far] = Difference(picture, back, picture.Height() - 1);
      EXPECT_LE(mean, 2.5);
      EXPECT_LE(far, 0.03);
    }
  }
}

// A 4K glow frame as PNG (many bands on every core) and TGA, read back by Qt exactly.
TEST(PictureFormats, FourKPngAndTga) {
  const Layer picture = TestPicture(3840, 2160);
  TempDir dir;
  for (const char* name : {"big.png", "big.tga"}) {
    const std::string path = dir.File(name);
    QtPictureStore().Save(path, picture);
    EXPECT_TRUE(testing::LayersEqual(picture, ReadWithQt(path))) << name;
  }
}

void ExpectSaveFails(const std::string& path, const Layer& layer, std::string_view alsoSays = {}) {
  try {
    QtPictureStore().Save(path, layer);
    ADD_FAILURE() << "saved " << path;
  } catch (const PictureError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(alsoSays), std::string::npos) << message;
  }
}

std::ptrdiff_t FilesIn(const std::filesystem::path& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

// Unknown extensions: an error naming the file and the formats there are; nothing written, and a
// file already there stays as it was.
TEST(PictureFormats, UnknownExtensionWritesNothing) {
  TempDir dir;
  const Layer picture = TestPicture(8, 8);
  for (const char* name : {"out.gif", "out.png.bak", "OUT.XYZ", "out.tiff2"}) {
    ExpectSaveFails(dir.File(name), picture, "bmp, png, tif, tiff, tga, webp, jpg, jpeg");
  }
  EXPECT_EQ(FilesIn(dir.path()), 0);
  WriteBytes(dir.File("old.gif"), "old");
  ExpectSaveFails(dir.File("old.gif"), picture);
  EXPECT_EQ(ReadBytes(dir.File("old.gif")), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

// A side TGA cannot hold, or an empty picture: refused, nothing written.
TEST(PictureFormats, PictureTheFormatCannotHold) {
  TempDir dir;
  ExpectSaveFails(dir.File("wide.tga"), Layer(65536, 1), "65536 x 1");
  ExpectSaveFails(dir.File("empty.png"), Layer());
  EXPECT_EQ(FilesIn(dir.path()), 0);
}

// The disk fills up part way through the picture, in every format: the error names the file, the
// old file keeps its bytes, and no temporary file is left.
TEST(PictureFormats, FullDiskLeavesOldFileInEveryFormat) {
  const Layer picture = Noise(200, 150);  // noise: every format takes > 4 KiB
  for (const char* name : {"out.bmp", "out.png", "out.tif", "out.tga", "out.webp", "out.jpg"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir.File(name);
    const std::string old = "old picture bytes";
    WriteBytes(path, old);
    {
      FileSizeCap cap(4096);
      ExpectSaveFails(path, picture);
    }
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_EQ(FilesIn(dir.path()), 1);
  }
}

// The same on a real filesystem that runs out of space, where one can be mounted (root only).
TEST(PictureFormats, FullTmpfs) {
  TempDir dir;
  const std::filesystem::path small = dir.path() / "small";
  std::filesystem::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
  }
  struct Unmount {
    const std::filesystem::path& folder;
    ~Unmount() { ::umount(folder.c_str()); }
  } unmount{small};
  const Layer picture = Noise(400, 300);  // more than 64 KiB in every format
  for (const char* name : {"out.bmp", "out.png", "out.tif", "out.tga", "out.webp", "out.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = (small / name).string();
    WriteBytes(path, "old");
    ExpectSaveFails(path, picture);
    EXPECT_TRUE(ReadBytes(path) == "old");
    EXPECT_EQ(FilesIn(small), 1);
    std::filesystem::remove(path);
  }
}

// A frame step on PNG input with a TIFF output: the output is a TIFF holding input plus strokes;
// saving the effects alone writes them in the output's format too.
class FrameStepFormats : public testing::AppTest<QtPictureStore> {};

TEST_F(FrameStepFormats, OutputInTheFormatItsNameAsks) {
  Start();
  const Layer input = TestPicture(40, 30);
  const std::string in1 = dir.File("in0001.png");
  const std::string out1 = dir.File("out0001.tiff");
  pictures.Save(in1, input);
  pictures.Save(dir.File("in0002.png"), TestPicture(40, 30));
  app.frames.InputFilenChange(in1);
  app.frames.InputFilenExit();
  app.frames.OutputFilenChange(out1);
  app.frames.smoothing = false;
  app.layers.effect.SetPixel(5, 6, {100, 100, 100});

  app.frames.NextIOClick();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  const std::string written = ReadBytes(out1);
  EXPECT_TRUE(Starts(written, "II*") || Starts(written, "MM"));
  Layer expected = input;
  const BgrTriple p = input.Pixel(5, 6);
  expected.SetPixel(5, 6, {static_cast<std::uint8_t>(std::min(255, p.b + 100)),
                           static_cast<std::uint8_t>(std::min(255, p.g + 100)),
                           static_cast<std::uint8_t>(std::min(255, p.r + 100))});
  EXPECT_TRUE(testing::LayersEqual(expected, ReadWithQt(out1)));
  EXPECT_EQ(app.frames.inputFilen.text, dir.File("in0002.png"));
  EXPECT_EQ(app.frames.outputFilen.text, dir.File("out0002.tiff"));

  app.frames.saveOnlyEffects = true;
  app.layers.effect.SetPixel(1, 2, {7, 8, 9});
  const std::string effectsOut = dir.File("fx0001.png");
  app.frames.SaveOutput(effectsOut);
  EXPECT_TRUE(Starts(ReadBytes(effectsOut), "\x89PNG"));
  Layer effects(40, 30);
  FillLayer(effects, kBlack);
  effects.SetPixel(1, 2, {7, 8, 9});
  EXPECT_TRUE(testing::LayersEqual(effects, ReadWithQt(effectsOut)));
}

// A 16384 x 16384 frame, the largest side the program is meant to work at, through the real
// program's files: a BMP input opens, a stroke is drawn in its far corner, and the output saved
// holds input plus stroke there (sizes and offsets past 2^31 bytes of pixels in no int).
// Skipped where the machine's memory budget or the temporary folder can't hold it.
TEST_F(FrameStepFormats, A16384SquareFrameOpensDrawsAndSaves) {
  constexpr int kSide = 16384;
  const std::uint64_t needed = PictureMemoryNeeded(kSide, kSide);
  const std::uint64_t budget = DefaultPictureBudget();
  // The test's own copy of the input while it writes it comes on top of the program's needs.
  const std::uint64_t input = Layer::StrideFor(kSide) * std::uint64_t{kSide};
  if (budget < needed + input) {
    GTEST_SKIP() << "a " << kSide << " x " << kSide << " frame needs " << ((needed + input) >> 20)
                 << " MB; this machine's memory budget is " << (budget >> 20) << " MB";
  }
  const std::uintmax_t space = std::filesystem::space(dir.path()).available;
  if (space < 3 * input) {
    GTEST_SKIP() << "the temporary folder has " << (space >> 20) << " MB free; the input and"
                 << " output need " << ((3 * input) >> 20) << " MB";
  }
  Start();
  const std::string in = dir.File("big.bmp");
  const std::string out = dir.File("big_out.bmp");
  const BgrTriple grey{40, 50, 60};
  {
    Layer picture(kSide, kSide);
    FillLayer(picture, grey);
    picture.SetPixel(kSide - 1, kSide - 1, {1, 2, 3});
    pictures.Save(in, picture);
  }
  app.frames.InputFilenChange(in);
  app.frames.InputFilenExit();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  ASSERT_EQ(app.layers.source.Width(), kSide);
  ASSERT_EQ(app.layers.source.Height(), kSide);
  EXPECT_EQ(app.layers.source.Pixel(kSide - 1, kSide - 1), (BgrTriple{1, 2, 3}));

  const int x0 = kSide - 300, y0 = kSide - 200, x1 = kSide - 40, y1 = kSide - 30;
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, x0, y0);
  app.gestures.DrawableMouseMove({}, x1, y1);
  app.gestures.DrawableMouseUp(MouseButton::Left, {}, x1, y1);
  ASSERT_EQ(app.history.prims.size(), 1u);
  const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  const BgrTriple glow = app.layers.effect.Pixel(mx, my);
  ASSERT_NE(glow, kBlack);

  app.frames.smoothing = false;
  app.frames.SaveOutput(out);
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  const std::uint64_t stride = Layer::StrideFor(kSide);
  ASSERT_EQ(std::filesystem::file_size(out), 54 + stride * kSide);
  // Rows are stored bottom up: the stroke's middle and the far corner, read from the file.
  std::ifstream file(out, std::ios::binary);
  const auto pixelAt = [&](int x, int y) {
    file.seekg(static_cast<std::streamoff>(54 + stride * std::uint64_t(kSide - 1 - y) + 3u * x));
    char p[3] = {};
    file.read(p, 3);
    return BgrTriple{static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]),
                     static_cast<std::uint8_t>(p[2])};
  };
  const auto add = [](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::min(255, a + b));
  };
  EXPECT_EQ(pixelAt(mx, my), (BgrTriple{add(grey.b, glow.b), add(grey.g, glow.g),
                                        add(grey.r, glow.r)}));
  EXPECT_EQ(pixelAt(kSide - 1, kSide - 1), (BgrTriple{1, 2, 3}));
  EXPECT_EQ(pixelAt(0, 0), grey);
}

}  // namespace
}  // namespace shinestroke

int main(int argc, char** argv) {
  // Image format plugins (TIFF, WebP, TGA, JPEG) are found through the application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
