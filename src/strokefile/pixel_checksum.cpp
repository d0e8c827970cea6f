/*
 * Computes the picture checksum in two levels: each row is hashed on its own by RowChecksum,
 * seeded with its row number, and each row's result is then folded into a running hash that starts
 * from the width and height. Mix finishes both levels, so that every input bit affects most output
 * bits.
 */
#include "strokefile/pixel_checksum.h"

#include <bit>
#include <cstring>

namespace shinestroke {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

inline std::uint64_t Word(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  // Bytes are always combined in little-endian order, so the same picture gives the same checksum
  // on big- and little-endian machines.
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

inline std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

inline std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  return h;
}

std::uint64_t RowChecksum(const std::uint8_t* p, std::size_t n, std::uint64_t seed) {
  std::uint64_t a = seed + kPrime1, b = seed + kPrime2, c = seed, d = seed - kPrime1;
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    a = Round(a, Word(p + i));
    b = Round(b, Word(p + i + 8));
    c = Round(c, Word(p + i + 16));
    d = Round(d, Word(p + i + 24));
  }
  if (i < n) {
    // The last part block, zero-filled; the row's length below tells it from real zeros.
    std::uint8_t tail[32] = {};
    std::memcpy(tail, p + i, n - i);
    a = Round(a, Word(tail));
    b = Round(b, Word(tail + 8));
    c = Round(c, Word(tail + 16));
    d = Round(d, Word(tail + 24));
  }
  // The row's length goes into the result because the zero-filled tail would otherwise hide it.
  // For example, a 5-pixel row has 15 bytes: the loop runs zero times and the tail block holds 15
  // bytes then 17 zeros. A 32-byte row whose last 17 bytes are zero still differs, because n is 32
  // rather than 15.
  std::uint64_t h = n * kPrime1;
  h = (h ^ Round(0, a)) * kPrime1 + kPrime2;
  h = (h ^ Round(0, b)) * kPrime1 + kPrime2;
  h = (h ^ Round(0, c)) * kPrime1 + kPrime2;
  h = (h ^ Round(0, d)) * kPrime1 + kPrime2;
  return Mix(h);
}

}  // namespace

std::uint64_t PixelChecksum(const Layer& layer) {
  const auto width = static_cast<std::uint64_t>(layer.Width());
  const auto height = static_cast<std::uint64_t>(layer.Height());
  // The shape is hashed first, so a 2x3 and a 3x2 picture holding the same 18 bytes give different
  // checksums.
  std::uint64_t h = Mix((width << 32 | height) * kPrime1 + kPrime2);
  // Only 3 x width bytes of each row are read, so any padding after them never changes the result;
  // Row(y) must supply at least that many bytes.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  for (int y = 0; y < layer.Height(); ++y) {
    // Seeding each row with its number means that swapping two rows changes the result.
    h = Round(h, RowChecksum(layer.Row(y), rowBytes, static_cast<std::uint64_t>(y)));
  }
  return Mix(h);
}

}  // namespace shinestroke
