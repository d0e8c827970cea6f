#include "formats/tga_format.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace shinestroke {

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
