// The picture encoders without Qt: PNG files checked by libpng, a decoder independent of ours and
// of Qt's; TGA bytes against the format; the format chosen for a file name.
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "formats/save_format.h"
#include "formats/png_writer.h"
#include "formats/row_deflate.h"
#include "formats/tga_format.h"
#include "raster/layer.h"

namespace shinestroke {
namespace {

BgrRows RowsOf(const Layer& layer) { return {layer.Width(), layer.Height(), layer.Row(0), layer.Stride()}; }

// What the encoders meet: noise (nothing repeats), flat areas, gradients, and a soft glow whose
// filtered rows repeat pixel after pixel.
enum class Content { Noise, Flat, Glow };

Layer Picture(int w, int h, Content content, unsigned seed) {
  Layer layer(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = layer.Row(y);
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = row + 3 * x;
      switch (content) {
        case Content::Noise:
          for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(rng() >> 24);
          break;
        case Content::Flat:
          p[0] = 40, p[1] = 20, p[2] = x < w / 2 ? 10 : 200;
          break;
        case Content::Glow: {
          const double d = std::hypot(x - w / 2.0, y - h / 3.0);
          const double glow = 255 * std::exp(-d / (w / 8.0 + 1));
          p[0] = static_cast<std::uint8_t>(std::min(255.0, 40 + 40.0 * y / h + glow));
          p[1] = static_cast<std::uint8_t>(std::min(255.0, 8 + glow * 0.6));
          p[2] = static_cast<std::uint8_t>(std::min(255.0, 10 + glow * 0.3));
          break;
        }
      }
    }
    // Row padding the layer leaves is never written to a file.
    for (std::size_t i = 3 * static_cast<std::size_t>(w); i < static_cast<std::size_t>(layer.Stride()); ++i) {
      row[i] = 0xA5;
    }
  }
  return layer;
}

// Decodes with libpng into blue-green-red rows; fails the test on any complaint (bad CRC, bad
// checksum of the zlib stream, a broken deflate block, the wrong amount of data).
Layer DecodeWithLibpng(const std::vector<std::uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    ADD_FAILURE() << "libpng: " << image.message;
    return {};
  }
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // no alpha channel: 24-bit RGB
  image.format = PNG_FORMAT_BGR;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << image.message;
    return {};
  }
  Layer layer(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < layer.Height(); ++y) {
    std::memcpy(layer.Row(y), pixels.data() + static_cast<std::size_t>(y) * 3 * image.width, 3 * image.width);
  }
  return layer;
}

bool SamePixels(const Layer& a, const Layer& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<std::size_t>(a.Width())) != 0) return false;
  }
  return true;
}

// Every filter, one thread or several (the bands joined into one stream), pictures from one pixel
// to many bands, and content that compresses well, badly and not at all.
TEST(PngWriter, LibpngReadsEveryPictureBackExactly) {
  const struct {
    int w, h;
    Content content;
  } pictures[] = {
      {1, 1, Content::Noise},    {3, 2, Content::Noise},   {5, 7, Content::Glow},
      {97, 61, Content::Glow},   {640, 480, Content::Flat}, {321, 700, Content::Noise},
      {1200, 900, Content::Glow}, {7, 1100, Content::Glow},
  };
  const PngRowFilter filters[] = {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up,
                                  PngRowFilter::Paeth, PngRowFilter::Adaptive};
  for (const auto& p : pictures) {
    const Layer layer = Picture(p.w, p.h, p.content, static_cast<unsigned>(p.w * 31 + p.h));
    for (const PngRowFilter filter : filters) {
      for (const int threads : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h) + " filter " +
                     std::to_string(static_cast<int>(filter)) + " threads " + std::to_string(threads));
        VectorSink sink;
        WritePng(RowsOf(layer), sink, {filter, threads});
        EXPECT_TRUE(SamePixels(DecodeWithLibpng(sink.data), layer));
      }
    }
  }
}

// The default writer with the machine's own number of threads, and its header: 8-bit truecolour,
// no interlace.
TEST(PngWriter, DefaultFileIs24BitRgb) {
  const Layer layer = Picture(300, 500, Content::Glow, 1);
  VectorSink sink;
  WritePng(RowsOf(layer), sink);
  const std::vector<std::uint8_t>& f = sink.data;
  ASSERT_GT(f.size(), 33u);
  EXPECT_EQ(std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(std::memcmp(f.data() + 12, "IHDR", 4), 0);
  EXPECT_EQ(f[24], 8);  // bits a channel
  EXPECT_EQ(f[25], 2);  // truecolour without alpha
  EXPECT_EQ(f[28], 0);  // no interlace
  EXPECT_EQ(std::memcmp(f.data() + f.size() - 8, "IEND", 4), 0);
  // Every chunk's CRC, IEND's too (libpng's simple reader stops before checking that one).
  for (std::size_t at = 8; at + 12 <= f.size();) {
    const std::uint32_t length = (std::uint32_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
    ASSERT_LE(at + 12 + length, f.size());
    const std::uint32_t crc = (std::uint32_t{f[at + 8 + length]} << 24) | (f[at + 9 + length] << 16) |
                              (f[at + 10 + length] << 8) | f[at + 11 + length];
    EXPECT_EQ(crc, crc32(0, f.data() + at + 4, 4 + length)) << "chunk at " << at;
    at += 12 + length;
  }
  EXPECT_TRUE(SamePixels(DecodeWithLibpng(f), layer));
  EXPECT_THROW(WritePng({}, sink), std::invalid_argument);
}

// A sink that fails part way (a full disk) stops the write with its error; the worker threads
// are done by then.
TEST(PngWriter, SinkFailureStopsTheWrite) {
  struct FailingSink : ByteSink {
    std::size_t left;
    explicit FailingSink(std::size_t bytes) : left(bytes) {}
    void Write(std::span<const std::uint8_t> bytes) override {
      if (bytes.size() > left) throw std::runtime_error("disk full");
      left -= bytes.size();
    }
  };
  const Layer layer = Picture(500, 600, Content::Noise, 2);
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{40}, std::size_t{100000}}) {
    FailingSink sink(bytes);
    EXPECT_THROW(WritePng(RowsOf(layer), sink, {PngRowFilter::Up, 2}), std::runtime_error);
    FailingSink tga(bytes);
    EXPECT_THROW(WriteTga(RowsOf(layer), tga), std::runtime_error);
  }
}

// Uncompressed 24-bit true colour, bottom row first, pixels blue-green-red without padding, and
// the TGA 2.0 footer.
TEST(TgaWriter, HeaderAndRows) {
  const Layer layer = Picture(5, 3, Content::Noise, 3);
  VectorSink sink;
  WriteTga(RowsOf(layer), sink);
  const std::vector<std::uint8_t>& f = sink.data;
  ASSERT_EQ(f.size(), 18u + 5 * 3 * 3 + 26);
  const std::uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 24, 0};
  EXPECT_EQ(std::memcmp(f.data(), header, 18), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::memcmp(f.data() + 18 + 15 * i, layer.Row(2 - i), 15), 0) << "file row " << i;
  }
  EXPECT_EQ(std::memcmp(f.data() + f.size() - 26, "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.", 26), 0);
}

TEST(TgaWriter, RefusesSidesTheFormatCannotHold) {
  Layer wide(kTgaMaxSide + 1, 1);
  VectorSink sink;
  EXPECT_THROW(WriteTga(RowsOf(wide), sink), std::invalid_argument);
  EXPECT_THROW(WriteTga({}, sink), std::invalid_argument);
  EXPECT_TRUE(sink.data.empty());
  Layer widest(kTgaMaxSide, 1);
  WriteTga(RowsOf(widest), sink);
  EXPECT_EQ(sink.data[12], 0xff);
  EXPECT_EQ(sink.data[13], 0xff);
}

TEST(SaveFormat, ByExtensionInAnyCase) {
  const struct {
    const char* name;
    std::optional<SaveFormat> want;
  } cases[] = {
      {"a.bmp", SaveFormat::Bmp},          {"a.BMP", SaveFormat::Bmp},
      {"/x/shot0001.png", SaveFormat::Png}, {"shot.PnG", SaveFormat::Png},
      {"a.tif", SaveFormat::Tiff},         {"a.TIFF", SaveFormat::Tiff},
      {"a.tga", SaveFormat::Tga},          {"a.webp", SaveFormat::Webp},
      {"a.jpg", SaveFormat::Jpeg},         {"a.JPEG", SaveFormat::Jpeg},
      // No extension: a BMP, as always.
      {"shot012", SaveFormat::Bmp},        {"shot012.", SaveFormat::Bmp},
      {"/x.png/shot012", SaveFormat::Bmp}, {"", SaveFormat::Bmp},
      {"a.gif", std::nullopt},                {"a.png.bak", std::nullopt},
      {"a.jp", std::nullopt},                 {"a.tiff2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveFormatFor(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace shinestroke
