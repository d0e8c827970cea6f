#include "formats/tga_format.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace shinestroke {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

// A TGA header: colour map type 0 or 1; an uncompressed or run-length image of a colour-mapped
// (which needs the map), true-colour or grey kind; both sides non-zero; a depth TGA defines; and
// no interleaving bits.
bool LooksLikeTga(std::span<const std::uint8_t> head) {
  if (head.size() < 18) return false;
  const std::uint8_t mapType = head[1];
  const std::uint8_t kind = head[2] & ~8u;  // 8 marks run-length encoding
  if (mapType > 1 || (head[2] & ~0x0Bu) != 0 || kind < 1 || kind > 3) return false;
  if (kind == 1 && mapType != 1) return false;
  if (U16(head, 12) == 0 || U16(head, 14) == 0) return false;
  const std::uint8_t depth = head[16];
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  return (head[17] & 0xC0) == 0;
}

std::pair<std::int64_t, std::int64_t> TgaClaimedSize(std::span<const std::uint8_t> head) {
  if (head.size() < 16) return {0, 0};
  return {U16(head, 12), U16(head, 14)};
}

std::uint64_t TgaBytesNeeded(std::span<const std::uint8_t> head) {
  if (head.size() < 18) return 18;
  const std::uint64_t mapBytes = head[1] == 1 ? std::uint64_t{U16(head, 5)} * ((head[7] + 7u) / 8) : 0;
  const std::uint64_t pixels = std::uint64_t{U16(head, 12)} * U16(head, 14);
  const std::uint64_t pixelBytes = (head[16] + 7u) / 8;
  const bool runLength = (head[2] & 8) != 0;
  const std::uint64_t data = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
  return 18 + head[0] + mapBytes + data;
}

void WriteTga(const BgrRows& rows, ByteSink& sink) {
  if (rows.width <= 0 || rows.height <= 0 || rows.width > kTgaMaxSide ||
      rows.height > kTgaMaxSide) {
    throw std::invalid_argument("a TGA side is 1 to 65535 pixels");
  }
  std::uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  header[12] = static_cast<std::uint8_t>(rows.width);
  header[13] = static_cast<std::uint8_t>(rows.width >> 8);
  header[14] = static_cast<std::uint8_t>(rows.height);
  header[15] = static_cast<std::uint8_t>(rows.height >> 8);
  header[16] = 24;  // bits a pixel
  header[17] = 0;   // no alpha bits; origin at the bottom left
  sink.Write(header);

  // TGA's pixels are blue, green, red like a layer's, unpadded: rows are copied, bottom first,
  // into blocks of about a megabyte.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(rows.width);
  const int rowsPerBlock = static_cast<int>(std::max<std::size_t>(1, (1 << 20) / rowBytes));
  std::vector<std::uint8_t> block(rowBytes * static_cast<std::size_t>(std::min(rowsPerBlock, rows.height)));
  for (int y = rows.height - 1; y >= 0;) {
    std::size_t used = 0;
    for (int i = 0; i < rowsPerBlock && y >= 0; ++i, --y) {
      std::memcpy(block.data() + used, rows.Row(y), rowBytes);
      used += rowBytes;
    }
    sink.Write({block.data(), used});
  }
  // The TGA 2.0 footer: no extension area, no developer area, then the signature. Some readers
  // (Qt's among them) take only files that end in it.
  static constexpr std::uint8_t kFooter[26] = {0,   0,   0,   0,   0,   0,   0,   0,   'T',
                                               'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N',
                                               '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
  sink.Write(kFooter);
}

}  // namespace shinestroke
