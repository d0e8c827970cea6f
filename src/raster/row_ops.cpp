#include "raster/row_ops.h"

#include <immintrin.h>

namespace shinestroke {
namespace {

// AVX2 where the processor has it, SSE2 (always there on x86-64) otherwise; chosen once.
__attribute__((target("avx2"))) void AddAvx2(std::uint8_t* d, const std::uint8_t* s,
                                             std::size_t n) {
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(a, b));
  }
  for (; i < n; ++i) {
    const unsigned v = unsigned{d[i]} + s[i];
    d[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
  }
}

void AddSse2(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(a, b));
  }
  for (; i < n; ++i) {
    const unsigned v = unsigned{d[i]} + s[i];
    d[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
  }
}

// floor((a + b) / 2) = avg_round_up(a, b) - ((a ^ b) & 1).
__attribute__((target("avx2"))) void AverageAvx2(std::uint8_t* d, const std::uint8_t* s,
                                                 std::size_t n) {
  const __m256i one = _mm256_set1_epi8(1);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), one);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_sub_epi8(_mm256_avg_epu8(a, b), odd));
  }
  for (; i < n; ++i) d[i] = static_cast<std::uint8_t>((unsigned{d[i]} + s[i]) >> 1);
}

void AverageSse2(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  const __m128i one = _mm_set1_epi8(1);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), one);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_sub_epi8(_mm_avg_epu8(a, b), odd));
  }
  for (; i < n; ++i) d[i] = static_cast<std::uint8_t>((unsigned{d[i]} + s[i]) >> 1);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

void AddBytesSaturated(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (kHasAvx2) {
    AddAvx2(dst, src, n);
  } else {
    AddSse2(dst, src, n);
  }
}

void AverageBytesFloor(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (kHasAvx2) {
    AverageAvx2(dst, src, n);
  } else {
    AverageSse2(dst, src, n);
  }
}

}  // namespace shinestroke
