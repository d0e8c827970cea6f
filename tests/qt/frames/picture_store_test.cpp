#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>

#include "core/layer_compare.h"
#include "core/support/temp_dir.h"
#include "formats/bmp_format.h"
#include "frames/qt/qt_picture_store.h"

// Largest single operator new request while tracking is on: shows that a hostile header never
// gets the pixel memory it claims. (Qt's own allocations use malloc; the allocation limit set on
// its reader bounds those.)
namespace {
std::atomic<bool> gTracking{false};
std::atomic<std::size_t> gLargestNew{0};

void* TrackedNew(std::size_t size) {
  if (gTracking.load(std::memory_order_relaxed)) {
    std::size_t seen = gLargestNew.load();
    while (size > seen && !gLargestNew.compare_exchange_weak(seen, size)) {
    }
  }
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = TrackedNew(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = TrackedNew(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TrackedNew(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TrackedNew(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace shinestroke {
namespace {

using testing::FileSizeCap;
using testing::MakeReadOnly;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kData = std::string(SHINESTROKE_TEST_DATA) + "/pictures/";

// The 3 x 2 picture the good reference files hold.
Layer ReferencePicture() {
  Layer layer(3, 2);
  std::uint8_t v = 1;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x, v += 3)
      layer.SetPixel(x, y, {v, std::uint8_t(v + 1), std::uint8_t(v + 2)});
  }
  return layer;
}

Layer Picture(std::initializer_list<std::initializer_list<BgrTriple>> rows) {
  Layer layer(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (const BgrTriple& p : row) layer.SetPixel(x++, y, p);
    ++y;
  }
  return layer;
}

Layer RandomLayer(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  return testing::RandomLayer(width, height, random);
}

// Good pictures of every kind the store reads, each with the 24-bit layer it gives.
TEST(QtPictureStore, LoadsAndConvertsTo24Bits) {
  // 5-bit channels widen by a shift, as Windows shows 16-bit pictures: 31 gives 248.
  const BgrTriple blue{248, 0, 0}, green{0, 248, 0}, red{0, 0, 248};
  const BgrTriple white{248, 248, 248}, black{0, 0, 0}, magenta{248, 0, 248};
  const struct {
    const char* file;
    Layer want;
  } cases[] = {
      {"plain24_3x2.bmp", ReferencePicture()},
      {"plain24_top_down_3x2.bmp", ReferencePicture()},
      {"plain24_short_last_row_3x2.bmp", ReferencePicture()},
      {"palette8_3x2.bmp", ReferencePicture()},
      {"rgb32_3x2.bmp", ReferencePicture()},
      {"rgb_3x2.png", ReferencePicture()},
      {"rgb_3x2_png_named.bmp", ReferencePicture()},  // a PNG, whatever its name says
      {"rgb_3x2.tga", ReferencePicture()},
      {"rgb16_3x2.bmp", Picture({{blue, green, red}, {white, black, magenta}})},
  };
  QtPictureStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Layer layer(7, 7);
    store.Load(kData + c.file, layer);
    EXPECT_TRUE(testing::LayersEqual(c.want, layer));
  }
}

// A matte is read from its alpha where it has one (8 or 16 bits, PNG, TIFF, WebP), else from
// its luma (of 16-bit channels made bytes first); unreadable mattes fail like pictures.
TEST(QtPictureStore, MattesTakeAlphaOrLuma) {
  testing::TempDir dir;
  QtPictureStore store;
  const int w = 5;
  // Alpha 0, 1, 128, 254, 255 over colours that give other values as luma.
  QImage alpha8(w, 1, QImage::Format_RGBA8888);
  QImage alpha16(w, 1, QImage::Format_RGBA64);
  QImage opaque16(w, 1, QImage::Format_RGBX64);
  const int alphas[] = {0, 1, 128, 254, 255};
  const std::uint16_t deep[] = {0, 128, 129, 32896, 65535};
  for (int x = 0; x < w; ++x) {
    alpha8.setPixelColor(x, 0, QColor(200, 10 * x, 30, alphas[x]));
    QColor c = QColor::fromRgba64(60000, 0, 0, deep[x]);
    alpha16.setPixelColor(x, 0, c);
    opaque16.setPixelColor(x, 0, QColor::fromRgba64(deep[x], deep[x], deep[x], 65535));
  }
  const struct {
    const char* name;
    const QImage* image;
    const char* format;
    std::vector<int> want;
  } cases[] = {
      {"alpha.png", &alpha8, "png", {0, 1, 128, 254, 255}},
      {"alpha.tif", &alpha8, "tiff", {0, 1, 128, 254, 255}},
      {"alpha.webp", &alpha8, "webp", {0, 1, 128, 254, 255}},
      {"alpha16.png", &alpha16, "png", {0, 0, 1, 128, 255}},
      {"grey16.png", &opaque16, "png", {0, 0, 1, 128, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    QImageWriter writer(QString::fromStdString(path), c.format);
    if (std::string(c.format) == "webp") writer.setQuality(100);  // lossless
    ASSERT_TRUE(writer.write(*c.image)) << writer.errorString().toStdString();
    MatteLayer matte;
    store.LoadMatte(path, matte);
    ASSERT_EQ(matte.Width(), w);
    for (int x = 0; x < w; ++x) EXPECT_EQ(matte.At(x, 0), c.want[x]) << x;
  }
  // A 24-bit BMP: luma, (299 R + 587 G + 114 B + 500) div 1000.
  Layer picture(3, 1);
  picture.SetPixel(0, 0, {0, 0, 255});
  picture.SetPixel(1, 0, {255, 255, 255});
  picture.SetPixel(2, 0, {10, 200, 100});
  store.Save(dir.File("matte.bmp"), picture);
  MatteLayer matte;
  store.LoadMatte(dir.File("matte.bmp"), matte);
  EXPECT_EQ(matte.At(0, 0), 76);
  EXPECT_EQ(matte.At(1, 0), 255);
  EXPECT_EQ(matte.At(2, 0), (299 * 100 + 587 * 200 + 114 * 10 + 500) / 1000);
  // Unreadable: the matte stays as it was.
  testing::WriteBytes(dir.File("broken.png"), "\x89PNG\r\n\x1a\nbroken");
  EXPECT_THROW(store.LoadMatte(dir.File("broken.png"), matte), PictureError);
  EXPECT_THROW(store.LoadMatte(dir.File("missing.png"), matte), PictureError);
  EXPECT_EQ(matte.Width(), 3);
}

// A BMP of `bitCount` bits a pixel (1, 4 and 8 through a palette, 16 as 5-5-5, 24, 32 with an
// unused fourth byte), rows stored top first when `topDown` (the height stored negative), with
// the layer it holds. Every pixel differs from its neighbours in some channel, so a flipped or
// shifted row shows.
std::pair<std::string, Layer> MadeBmp(int width, int height, int bitCount, bool topDown) {
  Layer want(width, height);
  const int colours = bitCount <= 8 ? 1 << bitCount : 0;
  auto paletteColour = [](int i) {
    return BgrTriple{std::uint8_t(i * 7), std::uint8_t(i * 13 + 5), std::uint8_t(255 - i * 3)};
  };
  std::string palette;
  for (int i = 0; i < colours; ++i) {
    const BgrTriple c = paletteColour(i);
    palette += {char(c.b), char(c.g), char(c.r), 0};
  }
  const std::size_t rowBytes = (std::size_t(width) * bitCount + 31) / 32 * 4;
  std::string pixels(rowBytes * height, '\0');
  for (int y = 0; y < height; ++y) {
    char* row = pixels.data() + rowBytes * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      if (colours > 0) {
        const int index = (x * 3 + y * 5) % colours;
        const int perByte = 8 / bitCount;
        const int shift = 8 - bitCount * (x % perByte + 1);
        row[x / perByte] = char(std::uint8_t(row[x / perByte]) | (index << shift));
        want.SetPixel(x, y, paletteColour(index));
      } else if (bitCount == 16) {
        const int b = y % 32, g = x % 32, r = (x + y) % 32;
        const int v = (r << 10) | (g << 5) | b;
        row[2 * x] = char(v & 0xFF);
        row[2 * x + 1] = char(v >> 8);
        want.SetPixel(x, y, {std::uint8_t(b << 3), std::uint8_t(g << 3), std::uint8_t(r << 3)});
      } else {
        const BgrTriple p{std::uint8_t(2 * x), std::uint8_t(4 * y), std::uint8_t(x + y)};
        const int bytes = bitCount / 8;
        row[bytes * x] = char(p.b);
        row[bytes * x + 1] = char(p.g);
        row[bytes * x + 2] = char(p.r);
        if (bytes == 4) row[4 * x + 3] = char(0x55);
        want.SetPixel(x, y, p);
      }
    }
  }
  auto u16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  auto u32 = [&](std::uint32_t v) { return u16(v) + u16(v >> 16); };
  const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size());
  const std::string bytes =
      "BM" + u32(offset + std::uint32_t(pixels.size())) + u32(0) + u32(offset) + u32(40) +
      u32(std::uint32_t(width)) + u32(std::uint32_t(topDown ? -height : height)) + u16(1) +
      u16(std::uint32_t(bitCount)) + u32(0) + u32(std::uint32_t(pixels.size())) + u32(2835) +
      u32(2835) + u32(std::uint32_t(colours)) + u32(0) + palette + pixels;
  return {bytes, std::move(want)};
}

// Every depth in both row orders, at an odd width (row padding, part-filled palette bytes): the
// size checked before decoding is the one the header gives, whichever way its rows run.
TEST(QtPictureStore, BmpOfEveryDepthInBothRowOrders) {
  TempDir dir;
  QtPictureStore store;
  for (const int bitCount : {1, 4, 8, 16, 24, 32}) {
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(std::to_string(bitCount) + (topDown ? " bits, top down" : " bits, bottom up"));
      const auto [bytes, want] = MadeBmp(127, 64, bitCount, topDown);
      const std::string path = dir.File("frame.bmp");
      WriteBytes(path, bytes);
      Layer layer(5, 5);
      try {
        store.Load(path, layer);
      } catch (const PictureError& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      EXPECT_TRUE(testing::LayersEqual(want, layer));
    }
  }
}

// Broken and hostile files: each fails with an error naming the file, and the layer keeps its
// picture.
TEST(QtPictureStore, UnreadableFilesFailAndChangeNothing) {
  const char* files[] = {
      "truncated_rows.bmp",
      "truncated_header.bmp",
      "file_header_only.bmp",
      "claims_100000x100000.bmp",
      "claims_16000x16000.bmp",
      "palette8_claims_16000x16000.bmp",
      "height_int_min.bmp",
      "negative_width.bmp",
      "pixel_offset_past_end.bmp",
      "png_claims_100000x100000.png",
      "png_without_data.png",
      "png_truncated_data.png",
      "not_a_picture.bmp",
      "empty.bmp",
      "does_not_exist.bmp",
      "gif_asks_700mb.gif",
      "gif_named.png",
      "ico_1x1.bmp",
      "svg_named.png",
      "png_claims_60000x60000.png",
      "claims_60000x60000.bmp",
      "tga_claims_65535x65535.tga",
      "tga_short_claims_3x5387.tga",
  };
  QtPictureStore store;
  const Layer before = RandomLayer(5, 4, 1);
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string path = kData + file;
    Layer layer = before;
    gLargestNew = 0;
    gTracking = true;
    try {
      store.Load(path, layer);
      ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    gTracking = false;
    EXPECT_LT(gLargestNew.load(), std::size_t{1} << 20);
    EXPECT_TRUE(testing::LayersEqual(before, layer));
  }
  Layer layer = before;
  EXPECT_THROW(store.Load(TempDir().path().string(), layer), PictureError);
  EXPECT_TRUE(testing::LayersEqual(before, layer));
}

// What the refusals say: the size a header claims, or the formats that are read.
TEST(QtPictureStore, RefusalsSayWhy) {
  const std::string formats = "BMP, PNG, TIFF, WebP, JPEG, TGA";
  const struct {
    const char* file;
    std::string says;
  } cases[] = {
      {"png_claims_60000x60000.png", "60000 x 60000"},
      {"claims_60000x60000.bmp", "60000 x 60000"},
      {"tga_claims_65535x65535.tga", "65535 x 65535"},
      {"gif_asks_700mb.gif", formats},
      {"gif_named.png", formats},
      {"svg_named.png", formats},
      {"ico_1x1.bmp", formats},
  };
  QtPictureStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Layer layer;
    try {
      store.Load(kData + c.file, layer);
      ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// The GIF whose decoder once asked for 700 MB is refused by a process that stays small. It runs
// in a child so that the peak resident size measured is that of the refusal alone.
TEST(QtPictureStore, HostileGifIsRefusedWithinLittleMemory) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Layer layer(2, 2);
    try {
      QtPictureStore().Load(kData + "gif_asks_700mb.gif", layer);
    } catch (const PictureError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the GIF was not refused";
  EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "peak resident KiB";
}

// Frames written by Qt in each format it writes, under a name of the wrong kind, load by what
// they hold. JPEG is lossy: within 12 levels a channel on this smooth picture.
TEST(QtPictureStore, FormatsAreToldByContentNotName) {
  Layer picture(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      picture.SetPixel(x, y, {std::uint8_t(x * 4), std::uint8_t(y * 5), std::uint8_t(128 + x)});
    }
  }
  QImage image(64, 48, QImage::Format_RGB888);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const BgrTriple p = picture.Pixel(x, y);
      image.setPixel(x, y, qRgb(p.r, p.g, p.b));
    }
  }
  const struct {
    const char* format;
    int quality;
    int tolerance;
  } cases[] = {{"png", -1, 0}, {"tiff", -1, 0}, {"webp", 100, 0}, {"jpeg", 95, 12}, {"bmp", -1, 0}};
  TempDir dir;
  QtPictureStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string path = dir.File(std::string("frame_") + c.format + ".gif");
    QImageWriter writer(QString::fromStdString(path), c.format);
    writer.setQuality(c.quality);
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    Layer layer;
    store.Load(path, layer);
    ASSERT_EQ(layer.Width(), 64);
    ASSERT_EQ(layer.Height(), 48);
    int worst = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const BgrTriple a = picture.Pixel(x, y), b = layer.Pixel(x, y);
        worst = std::max({worst, std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r)});
      }
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

// A picture over the memory budget is refused before its pixels are read, naming its size; the
// same picture loads under the default budget.
TEST(QtPictureStore, MemoryBudgetRefusesLargePictures) {
  TempDir dir;
  const Layer picture = RandomLayer(1920, 1080, 5);
  const std::string bmp = dir.File("big.bmp");
  QtPictureStore().Save(bmp, picture);
  QImage image(1920, 1080, QImage::Format_RGB888);
  image.fill(Qt::darkCyan);
  const std::string png = dir.File("big.png");
  ASSERT_TRUE(image.save(QString::fromStdString(png), "png"));

  QtPictureStore small(16 << 20);
  for (const std::string& path : {bmp, png}) {
    SCOPED_TRACE(path);
    const Layer before = RandomLayer(4, 4, 2);
    Layer layer = before;
    try {
      small.Load(path, layer);
      ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find("1920 x 1080"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(testing::LayersEqual(before, layer));
    QtPictureStore().Load(path, layer);
    EXPECT_EQ(layer.Width(), 1920);
  }
}

// Two jobs reading at once (`render --jobs 2`): a small picture read on one thread never lowers
// what a larger picture read on the other may allocate. Qt's allocation limit is one value for
// the whole process, so a limit set by each read for its own size could reach the other read's
// decoder between that read setting its limit and allocating. The window is microseconds long:
// a 3 x 2 read (allowed 1 MB) looping beside reads of a 1024 x 512 picture (which Qt decodes into
// 2 MB) failed 7 to 11 of 400 of them when the two threads had a core each, but only 0 to 2 of
// 300 while other work held both cores. AllocationAllowance's own test shows the rule
// deterministically.
TEST(QtPictureStore, ConcurrentReadsKeepEachOthersAllowance) {
  TempDir dir;
  QImage big(1024, 512, QImage::Format_RGB888);
  big.fill(Qt::darkCyan);
  const std::string bigPath = dir.File("big.png");
  ASSERT_TRUE(big.save(QString::fromStdString(bigPath), "png"));
  QImage small(3, 2, QImage::Format_RGB888);
  small.fill(Qt::darkRed);
  const std::string smallPath = dir.File("small.png");
  ASSERT_TRUE(small.save(QString::fromStdString(smallPath), "png"));

  QtPictureStore store;
  std::atomic<bool> done{false};
  std::atomic<int> smallFailures{0};
  std::thread smallReads([&] {
    Layer layer;
    while (!done.load()) {
      try {
        store.Load(smallPath, layer);
      } catch (const PictureError&) {
        ++smallFailures;
      }
    }
  });
  int bigFailures = 0;
  std::string firstFailure;
  for (int i = 0; i < 300; ++i) {
    Layer layer;
    try {
      store.Load(bigPath, layer);
    } catch (const PictureError& e) {
      if (bigFailures++ == 0) firstFailure = e.what();
    }
  }
  done = true;
  smallReads.join();
  EXPECT_EQ(bigFailures, 0) << " of 300 reads; the first: " << firstFailure;
  EXPECT_EQ(smallFailures.load(), 0);
}

// A read that fails part way through a frame says what went wrong, not that the file is short.
TEST(QtPictureStore, ReadErrorIsReportedAsSuch) {
  TempDir dir;
  const std::string path = dir.File("frame.bmp");
  const Layer picture = RandomLayer(300, 200, 9);
  QtPictureStore().Save(path, picture);
  const auto failing = [](int, const iovec*, int, off_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  QtPictureStore store(DefaultPictureBudget(), failing);
  const Layer before = RandomLayer(4, 4, 3);
  Layer layer = before;
  try {
    store.Load(path, layer);
    ADD_FAILURE() << "loaded";
  } catch (const PictureError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(std::strerror(EIO)), std::string::npos) << message;
    EXPECT_EQ(message.find("途中で切れています"), std::string::npos) << message;
  }
  EXPECT_TRUE(testing::LayersEqual(before, layer));
}

TEST(QtPictureStore, Exists) {
  QtPictureStore store;
  TempDir dir;
  EXPECT_TRUE(store.Exists(kData + "plain24_3x2.bmp"));
  EXPECT_FALSE(store.Exists(kData + "does_not_exist.bmp"));
  EXPECT_FALSE(store.Exists(dir.path().string()));
  EXPECT_FALSE(store.Exists(""));
}

// Saving writes an uncompressed bottom-up 24-bit BMP that loads back pixel for pixel, with zero
// row padding whatever the layer's padding holds; other programs (Qt here) read it the same.
TEST(QtPictureStore, ExactRoundTrip) {
  QtPictureStore store;
  TempDir dir;
  const std::string path = dir.File("frame001.bmp");
  for (const auto& [w, h] : {std::pair{3, 2}, {1, 1}, {4, 3}, {5, 7}, {641, 3}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Layer layer = RandomLayer(w, h, static_cast<unsigned>(w * 100 + h));
    store.Save(path, layer);
    const std::string bytes = ReadBytes(path);
    const auto header = Bmp24Header(w, h);
    ASSERT_EQ(bytes.size(), 54 + Layer::StrideFor(w) * h);
    EXPECT_EQ(bytes.substr(0, 54), std::string(header.begin(), header.end()));
    // The first row in the file is the bottom row; its padding is zero.
    EXPECT_EQ(bytes.substr(54, 3 * w),
              std::string(reinterpret_cast<const char*>(layer.Row(h - 1)), 3 * w));
    EXPECT_EQ(bytes.substr(54 + 3 * w, Layer::StrideFor(w) - 3 * w),
              std::string(Layer::StrideFor(w) - 3 * w, '\0'));

    Layer back;
    store.Load(path, back);
    EXPECT_TRUE(testing::LayersEqual(layer, back));

    const QImage qt(QString::fromStdString(path), "BMP");
    ASSERT_FALSE(qt.isNull());
    EXPECT_EQ(qt.pixel(w - 1, 0),
              qRgb(layer.Pixel(w - 1, 0).r, layer.Pixel(w - 1, 0).g, layer.Pixel(w - 1, 0).b));
  }
}

void ExpectSaveFails(const std::string& path, const Layer& layer) {
  try {
    QtPictureStore().Save(path, layer);
    ADD_FAILURE() << "saved " << path;
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(QtPictureStore, FailedSaveLeavesOldFileIntact) {
  TempDir dir;
  const std::string path = dir.File("out.bmp");
  const std::string old = "old picture bytes";
  WriteBytes(path, old);
  const Layer layer = RandomLayer(200, 200, 7);
  {
    FileSizeCap cap(4096);  // the disk "fills up" part way through the picture
    ExpectSaveFails(path, layer);
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  ExpectSaveFails(dir.File("no/such/folder/out.bmp"), layer);
  if (MakeReadOnly(dir.path())) {
    ExpectSaveFails(path, layer);
    EXPECT_EQ(ReadBytes(path), old);
  }
}

TEST(QtPictureStore, FourKRoundTrip) {
  QtPictureStore store;
  TempDir dir;
  const std::string path = dir.File("4k.bmp");
  const Layer picture = RandomLayer(3840, 2160, 3);
  store.Save(path, picture);
  Layer layer;
  store.Load(path, layer);
  EXPECT_TRUE(testing::LayersEqual(picture, layer));
}

}  // namespace
}  // namespace shinestroke
