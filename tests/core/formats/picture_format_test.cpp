/*
 * Checks three header-level checks on pictures: which format a file's first bytes show, whether a
 * claimed width and height fit a memory budget, and how many bytes a TGA header's picture needs at
 * least. Sniffing cases are hand-built byte strings; each is either recognised as a format or
 * expected as kUnknown, including TGA headers with bad fields or cut short. Size cases only look
 * for a piece of the problem text, so the wording can change without breaking them.
 */
#include "formats/picture_format.h"
#include "formats/tga_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shinestroke {
namespace {

// Views the string's bytes in place. The span is only valid while `s` lives, which holds because
// each `c.head` outlives the call that reads it.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// An 18-byte TGA header with the fields that decide whether it is one.
std::string Tga(std::uint8_t mapType, std::uint8_t kind, int width, int height,
                std::uint8_t depth, std::uint8_t descriptor = 0) {
  // Only the fields the sniffer judges are set: map type, image kind, width and height
  // (little-endian 16-bit each, so 640 gives bytes 0x80 and 0x02), depth and descriptor. Every
  // other byte stays zero.
  std::string h(18, '\0');
  h[1] = static_cast<char>(mapType);
  h[2] = static_cast<char>(kind);
  h[12] = static_cast<char>(width & 0xFF);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height & 0xFF);
  h[15] = static_cast<char>(height >> 8);
  h[16] = static_cast<char>(depth);
  h[17] = static_cast<char>(descriptor);
  return h;
}

TEST(SniffPictureFormat, TellsFormatsFromTheirFirstBytes) {
  using F = PictureFormat;
  // Each case carries a label so that `SCOPED_TRACE` names the failing one in the loop below.
  const struct {
    const char* what;
    std::string head;
    PictureFormat want;
  } cases[] = {
      {"bmp", "BM\x36\0\0\0", F::kBmp},
      {"png", "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", F::kPng},
      {"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF", F::kJpeg},
      {"tiff little-endian", std::string("II*\0\x08\0\0\0", 8), F::kTiff},
      {"tiff big-endian", std::string("MM\0*\0\0\0\x08", 8), F::kTiff},
      {"webp", std::string("RIFF\x24\0\0\0WEBPVP8L", 16), F::kWebp},
      {"tga true colour", Tga(0, 2, 3, 2, 24), F::kTga},
      {"tga run-length grey", Tga(0, 11, 640, 480, 8), F::kTga},
      {"tga colour-mapped", Tga(1, 1, 16, 16, 8), F::kTga},
      {"gif", "GIF89a\x01\0\x01\0", F::kUnknown},
      {"ico", std::string("\0\0\x01\0\x01\0\x01\x01\0\0\x01\0\x20\0", 14), F::kUnknown},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"", F::kUnknown},
      {"xpm", "/* XPM */\nstatic char", F::kUnknown},
      {"riff that is no webp", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), F::kUnknown},
      {"empty", "", F::kUnknown},
      {"one byte of bmp", "B", F::kUnknown},
      {"tga of width 0", Tga(0, 2, 0, 2, 24), F::kUnknown},
      {"tga of height 0", Tga(0, 2, 3, 0, 24), F::kUnknown},
      {"tga colour-mapped without a map", Tga(0, 1, 3, 2, 8), F::kUnknown},
      {"tga of depth 12", Tga(0, 2, 3, 2, 12), F::kUnknown},
      {"tga of kind 4", Tga(0, 4, 3, 2, 24), F::kUnknown},
      {"tga interleaved", Tga(0, 2, 3, 2, 24, 0x40), F::kUnknown},
      {"tga header cut short", Tga(0, 2, 3, 2, 24).substr(0, 17), F::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SniffPictureFormat(Bytes(c.head)), c.want);
  }
}

TEST(PictureSizeProblem, HoldsTheClaimedSizeToLayersAndBudget) {
  // `1 << 20` fits in an int. Multiplying it by a 64-bit budget then happens in 64 bits, so `4096
  // * kMiB` cannot overflow.
  constexpr std::uint64_t kMiB = 1 << 20;
  const struct {
    std::int64_t width, height;
    std::uint64_t budget;
    const char* problemHas;  // nullptr: no problem
  } cases[] = {
      {3840, 2160, 4096 * kMiB, nullptr},
      {3840, 2160, 64 * kMiB, "3840 x 2160"},
      {1920, 1080, 64 * kMiB, nullptr},
      {0, 0, 0, nullptr},
      {60000, 60000, std::uint64_t{1} << 62, "60000 x 60000"},
      {70000, 10, std::uint64_t{1} << 62, "70000 x 10"},
      {-5, 10, std::uint64_t{1} << 62, "-5 x 10"},
      {std::int64_t{1} << 40, std::int64_t{1} << 40, std::uint64_t{1} << 62, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // An empty `Text()` means the size is accepted; anything else is the message shown to the
    // user.
    const std::string problem = PictureSizeProblem(c.width, c.height, c.budget).Text();
    if (c.problemHas == nullptr) {
      EXPECT_EQ(problem, "");
    } else {
      // Only a substring is required, and the claimed size is expected inside it. The last case
      // asks just for an `x`, since its numbers are too large to spell out here.
      EXPECT_NE(problem.find(c.problemHas), std::string::npos) << problem;
    }
  }
  // The budget covers four picture-sized layers and the decoder's image.
  EXPECT_GE(PictureMemoryNeeded(3840, 2160), 4u * 3840 * 2160 * 3 + 3840u * 2160 * 8);
  EXPECT_GT(DefaultPictureBudget(), 0u);
}

}  // namespace
}  // namespace shinestroke

namespace shinestroke {
namespace {

// The fewest bytes a TGA header's picture takes: raw pixels at their depth, run-length ones at
// one packet of 128 pixels at best, after the header, id and colour map. The 36-byte file a
// fuzzer found claims 3 x 5387 mapped pixels and is refused as short.
TEST(TgaBytesNeeded, FromTheHeader) {
  // Sets the id length, map type, kind, map length (16-bit little-endian at bytes 5 and 6), map
  // entry depth, width, height and depth. Every other header byte is zero.
  const auto header = [](std::uint8_t idLength, std::uint8_t mapType, std::uint8_t kind,
                         std::uint16_t mapLength, std::uint8_t mapDepth, std::uint16_t w,
                         std::uint16_t h, std::uint8_t depth) {
    std::vector<std::uint8_t> b(18, 0);
    b[0] = idLength;
    b[1] = mapType;
    b[2] = kind;
    b[5] = mapLength & 0xFF;
    b[6] = mapLength >> 8;
    b[7] = mapDepth;
    b[12] = w & 0xFF;
    b[13] = w >> 8;
    b[14] = h & 0xFF;
    b[15] = h >> 8;
    b[16] = depth;
    return b;
  };
  // A 3 x 2 picture at 24 bits is 6 pixels of 3 bytes, so 18 bytes follow the 18-byte header.
  EXPECT_EQ(TgaBytesNeeded(header(0, 0, 2, 0, 0, 3, 2, 24)), 18u + 18u);
  // The 5 id bytes come first; 6 pixels at 32 bits then take 24 bytes.
  EXPECT_EQ(TgaBytesNeeded(header(5, 0, 2, 0, 0, 3, 2, 32)), 18u + 5u + 24u);
  // 256 map entries of 24 bits take 768 bytes, then 16 index bytes follow for the 4 x 4 pixels.
  EXPECT_EQ(TgaBytesNeeded(header(0, 1, 1, 256, 24, 4, 4, 8)), 18u + 768u + 16u);
  // Each packet of 128 pixels is one count byte plus one 3-byte pixel, so 4 packets take 16 bytes.
  EXPECT_EQ(TgaBytesNeeded(header(0, 0, 10, 0, 0, 200, 2, 24)), 18u + 4u * 4u);  // 400 px: 4 runs
  // 15-bit pixels take 2 bytes each, so 5 of them take 10 bytes.
  EXPECT_EQ(TgaBytesNeeded(header(0, 0, 3, 0, 0, 5, 1, 15)), 18u + 10u);
  const std::vector<std::uint8_t> found = {0x00, 0x01, 0x02, 0x83, 0x00, 0x00, 0x10, 0x00, 0x20,
                                           0x60, 0x00, 0x00, 0x03, 0x00, 0x0b, 0x15, 0x18, 0x00};
  // The bytes needed must exceed the file's own 36 bytes, which is what makes the file count as
  // short.
  EXPECT_GT(TgaBytesNeeded(found), 36u);
}

}  // namespace
}  // namespace shinestroke
