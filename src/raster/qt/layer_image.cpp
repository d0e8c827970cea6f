#include "raster/qt/layer_image.h"

namespace shinestroke {

QImage LayerAsImage(const Layer& layer) {
  if (layer.Empty()) return QImage();
  return QImage(layer.Row(0), layer.Width(), layer.Height(), layer.Stride(), QImage::Format_BGR888);
}

}  // namespace shinestroke

#include <immintrin.h>

namespace shinestroke {

namespace {

__attribute__((target("ssse3"))) void ConvertRowSsse3(const std::uint8_t* s, std::uint32_t* d,
                                                       int n) {
  // Bytes B G R of four pixels to B G R A; the alpha bytes come from the OR below.
  const __m128i shuffle = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  // A 16-byte load covers four pixels and reads four bytes past them: stop while the row
  // still has them.
  for (; x + 6 <= n; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                     _mm_or_si128(_mm_shuffle_epi8(in, shuffle), alpha));
  }
  for (; x < n; ++x) {
    d[x] = 0xFF000000u | (std::uint32_t{s[3 * x + 2]} << 16) | (std::uint32_t{s[3 * x + 1]} << 8) |
           s[3 * x];
  }
}

}  // namespace

void ConvertRowToRgb32(const std::uint8_t* source, std::uint32_t* target, int count,
                       RowPath path) {
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3 && path != RowPath::Scalar) {
    ConvertRowSsse3(source, target, count);
    return;
  }
  for (int x = 0; x < count; ++x) {
    target[x] = 0xFF000000u | (std::uint32_t{source[3 * x + 2]} << 16) |
                (std::uint32_t{source[3 * x + 1]} << 8) | source[3 * x];
  }
}

}  // namespace shinestroke
