// The picture encoders without Qt: PNG files, 8 and 16 bits a channel, checked by libpng, a
// decoder independent of ours and of Qt's; the glow pass as a 16-bit PNG; TGA bytes against the
// format; the format chosen for a file name.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "core/support/temp_dir.h"
#include "formats/glow_pass.h"
#include "formats/picture_error.h"
#include "formats/png_writer.h"
#include "formats/row_deflate.h"
#include "formats/save_format.h"
#include "formats/tga_format.h"
#include "raster/glow_layer.h"
#include "raster/layer.h"

namespace shinestroke {
namespace {

BgrRows RowsOf(const Layer& layer) {
  return {layer.Width(), layer.Height(), layer.Row(0), layer.Stride()};
}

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
    for (std::size_t i = 3 * static_cast<std::size_t>(w);
         i < static_cast<std::size_t>(layer.Stride()); ++i) {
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
    std::memcpy(layer.Row(y), pixels.data() + static_cast<std::size_t>(y) * 3 * image.width,
                3 * image.width);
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
      {1, 1, Content::Noise},     {3, 2, Content::Noise},    {5, 7, Content::Glow},
      {97, 61, Content::Glow},    {640, 480, Content::Flat}, {321, 700, Content::Noise},
      {1200, 900, Content::Glow}, {7, 1100, Content::Glow},
  };
  const PngRowFilter filters[] = {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up,
                                  PngRowFilter::Paeth, PngRowFilter::Adaptive};
  for (const auto& p : pictures) {
    const Layer layer = Picture(p.w, p.h, p.content, static_cast<unsigned>(p.w * 31 + p.h));
    for (const PngRowFilter filter : filters) {
      for (const int threads : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h) + " filter " +
                     std::to_string(static_cast<int>(filter)) + " threads " +
                     std::to_string(threads));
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
    const std::uint32_t length =
        (std::uint32_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
    ASSERT_LE(at + 12 + length, f.size());
    const std::uint32_t crc = (std::uint32_t{f[at + 8 + length]} << 24) |
                              (f[at + 9 + length] << 16) | (f[at + 10 + length] << 8) |
                              f[at + 11 + length];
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

// A 16-bit PNG decoded by libpng's own row reader: its samples, red, green, blue, row after row.
// Fails the test on any complaint, and unless the file is 16-bit RGB without interlace.
struct Png16 {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> samples;
};

Png16 DecodePng16(const std::vector<std::uint8_t>& file) {
  struct Reader {
    const std::vector<std::uint8_t>& file;
    std::size_t at = 0;
  } reader{file};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Png16 out;
  std::vector<std::uint8_t> row;
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng refused the file";
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep data, png_size_t length) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    if (r->at + length > r->file.size()) png_error(p, "the file ends early");
    std::memcpy(data, r->file.data() + r->at, length);
    r->at += length;
  });
  png_read_info(png, info);
  EXPECT_EQ(png_get_bit_depth(png, info), 16);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png_get_interlace_type(png, info), PNG_INTERLACE_NONE);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  row.resize(png_get_rowbytes(png, info));
  for (int y = 0; y < out.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (std::size_t i = 0; i + 1 < row.size(); i += 2) {
      out.samples.push_back(static_cast<std::uint16_t>((row[i] << 8) | row[i + 1]));
    }
  }
  png_read_end(png, nullptr);  // checks the last chunks' CRCs and the stream's end
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

// Samples whose filtered bytes repeat, cross the byte boundary, or nothing at all, at widths
// from one pixel up and heights that make several bands: every filter, one thread or several.
TEST(PngWriter, SixteenBitRowsReadBackExactly) {
  const PngRowFilter filters[] = {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up,
                                  PngRowFilter::Paeth, PngRowFilter::Adaptive};
  for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {97, 61}, {300, 400}}) {
    std::vector<std::uint16_t> samples(3 * static_cast<std::size_t>(w) * h);
    std::mt19937 rng(static_cast<unsigned>(w * 7 + h));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const std::size_t pixel = i / 3;
      const int x = static_cast<int>(pixel % w), y = static_cast<int>(pixel / w);
      // Noise on the left third, a smooth ramp across 256 in the middle, flat on the right.
      samples[i] = x < w / 3       ? static_cast<std::uint16_t>(rng())
                   : x < 2 * w / 3 ? static_cast<std::uint16_t>(200 * x + 50 * y + 3000 * (i % 3))
                                   : std::uint16_t{65535};
    }
    const Rgb16Rows rows{w, h, [&](int y, std::uint16_t* out) {
                           std::memcpy(out, samples.data() + 3 * static_cast<std::size_t>(w) * y,
                                       6 * static_cast<std::size_t>(w));
                         }};
    for (const PngRowFilter filter : filters) {
      for (const int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " filter " +
                     std::to_string(static_cast<int>(filter)) + " threads " +
                     std::to_string(threads));
        VectorSink sink;
        WritePng16(rows, sink, {filter, threads});
        const Png16 back = DecodePng16(sink.data);
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_TRUE(back.samples == samples);
      }
    }
  }
  VectorSink sink;
  EXPECT_THROW(WritePng16({}, sink), std::invalid_argument);
}

// The glow pass as a 16-bit PNG: clamped at 1.0 (255), each value below it v / 255 * 65535,
// exactly v * 257; red, green and blue in PNG's order from a glow row's blue, green, red.
TEST(GlowPng16, ClampedAtOneAndScaled) {
  const struct {
    std::uint32_t glow;
    std::uint16_t png;
  } values[] = {{0, 0},       {1, 257},     {128, 32896}, {254, 65278},
                {255, 65535}, {256, 65535}, {892, 65535}, {0xFFFFFFFFu, 65535}};
  const int count = static_cast<int>(std::size(values));
  GlowLayer glow(count, 2);
  for (int x = 0; x < count; ++x) {
    glow.SetPixel(x, 0,
                  {values[x].glow, values[(x + 1) % count].glow, values[(x + 2) % count].glow});
    glow.SetPixel(x, 1, {values[x].glow, 0, 0});
  }
  testing::TempDir dir;
  const std::string path = dir.File("frame0001.glow.png");
  WriteGlowPng16(path, glow);
  const std::string bytes = testing::ReadBytes(path);
  const Png16 back = DecodePng16(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_EQ(back.width, count);
  ASSERT_EQ(back.height, 2);
  for (int x = 0; x < count; ++x) {
    SCOPED_TRACE(x);
    const std::uint16_t* top = back.samples.data() + 3 * x;
    EXPECT_EQ(top[0], values[(x + 2) % count].png);  // red
    EXPECT_EQ(top[1], values[(x + 1) % count].png);  // green
    EXPECT_EQ(top[2], values[x].png);                // blue
    const std::uint16_t* bottom = back.samples.data() + 3 * (count + x);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], values[x].png);
  }
  try {
    WriteGlowPng16(dir.File("no/such/folder/glow.png"), glow);
    ADD_FAILURE() << "written";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/folder/glow.png"), std::string::npos) << e.what();
  }
  EXPECT_THROW(WriteGlowPng16(path, GlowLayer()), PictureError);
  EXPECT_EQ(testing::ReadBytes(path), bytes);
}

// Behind a matte each value is the clamped one times (255 - m) / 255, to nearest.
TEST(GlowPng16, MattedByTheHoldout) {
  const struct {
    std::uint32_t glow;
    std::uint8_t m;
    std::uint16_t png;
  } values[] = {{255, 0, 65535},   {255, 255, 0}, {255, 128, 32639},
                {892, 127, 32896}, {1, 1, 256},   {128, 64, 24640}};
  const int count = static_cast<int>(std::size(values));
  GlowLayer glow(count, 1);
  MatteLayer matte(count, 1);
  for (int x = 0; x < count; ++x) {
    glow.SetPixel(x, 0, {values[x].glow, 0, values[x].glow});
    matte.Row(0)[x] = values[x].m;
  }
  testing::TempDir dir;
  const std::string path = dir.File("frame0001.glow.png");
  WriteGlowPng16(path, glow, &matte);
  const std::string bytes = testing::ReadBytes(path);
  const Png16 back = DecodePng16(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  for (int x = 0; x < count; ++x) {
    EXPECT_EQ(back.samples[3 * x], values[x].png) << x;
    EXPECT_EQ(back.samples[3 * x + 2], values[x].png) << x;
    EXPECT_EQ(back.samples[3 * x + 1], 0) << x;
  }
  const MatteLayer other(count + 1, 1);
  EXPECT_THROW(WriteGlowPng16(path, glow, &other), PictureError);
  EXPECT_EQ(testing::ReadBytes(path), bytes);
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
      {"a.bmp", SaveFormat::Bmp},
      {"a.BMP", SaveFormat::Bmp},
      {"/x/shot0001.png", SaveFormat::Png},
      {"shot.PnG", SaveFormat::Png},
      {"a.tif", SaveFormat::Tiff},
      {"a.TIFF", SaveFormat::Tiff},
      {"a.tga", SaveFormat::Tga},
      {"a.webp", SaveFormat::Webp},
      {"a.jpg", SaveFormat::Jpeg},
      {"a.JPEG", SaveFormat::Jpeg},
      // No extension: a BMP, as always.
      {"shot012", SaveFormat::Bmp},
      {"shot012.", SaveFormat::Bmp},
      {"/x.png/shot012", SaveFormat::Bmp},
      {"", SaveFormat::Bmp},
      {"a.gif", std::nullopt},
      {"a.png.bak", std::nullopt},
      {"a.jp", std::nullopt},
      {"a.tiff2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveFormatFor(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace shinestroke
