// Known answers of the pixel checksum. Every stroke file names its input by this checksum, so a
// change to it, however small, would orphan every stroke file written before.
//
// The values were worked out once, outside this program, by a short Python script written from
// the algorithm as docs/stroke-file.md gives it (not from this code): round, mix, the four-lane
// row hash with its zero-filled last block and the row's byte count, seeded by the row number,
// and the size word first.
#include "strokefile/pixel_checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace shinestroke {
namespace {

// Channel ch (0 blue, 1 green, 2 red) of pixel (x, y) of the pattern the script used.
std::uint8_t Pattern(int x, int y, int ch) {
  return static_cast<std::uint8_t>((x * 7 + y * 13 + ch * 101 + 5) & 0xFF);
}

Layer Picture(int w, int h, const std::function<std::uint8_t(int, int, int)>& channel) {
  Layer layer(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      layer.SetPixel(x, y, BgrTriple{channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)});
    }
  }
  return layer;
}

TEST(PixelChecksum, KnownAnswers) {
  const auto ones = [](int, int, int ch) { return static_cast<std::uint8_t>(ch + 1); };
  const auto black = [](int, int, int) { return std::uint8_t{0}; };
  const auto oneBitOff = [](int x, int y, int ch) {
    return static_cast<std::uint8_t>(Pattern(x, y, ch) ^ (x == 36 && y == 18 && ch == 2 ? 1 : 0));
  };
  const struct {
    const char* what;
    int w, h;
    std::function<std::uint8_t(int, int, int)> channel;
    std::uint64_t expected;
  } cases[] = {
      {"no pixels", 0, 0, Pattern, 0xEA2626F3952B25E3ull},
      {"three empty rows", 0, 3, Pattern, 0xEEFA57E6BC38460Aull},
      {"three columns, no row", 3, 0, Pattern, 0x2739E36BBC0B9AFEull},
      {"one pixel, blue 1 green 2 red 3", 1, 1, ones, 0x1B02543BC9C1363Bull},
      {"one black pixel", 1, 1, black, 0x950B8981A1E7D4B1ull},
      {"a row of 33 bytes: one block and one byte", 11, 1, Pattern, 0xFA07AE2A1E6C3412ull},
      {"rows of exactly three blocks", 32, 2, Pattern, 0x8204FA84B04DF9DAull},
      {"rows of 15 bytes", 5, 3, Pattern, 0x997E39F953C0CD52ull},
      {"rows of 111 bytes", 37, 19, Pattern, 0x8E87D9799608ABC9ull},
      {"the same, the last red one bit off", 37, 19, oneBitOff, 0xD4B4D9B3DA62933Bull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelChecksum(Picture(c.w, c.h, c.channel)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace shinestroke
