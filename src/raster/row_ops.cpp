/*
 * Implements the per-byte row kernels behind AddBytesSaturated, AverageBytesFloor and
 * ComposeBytes, each in AVX2, SSE2 and scalar form. Each vector kernel handles whole 32- or
 * 16-byte blocks with unaligned loads, then finishes the remaining bytes with the scalar formula,
 * so that the paths agree byte for byte. The public functions dispatch on a RowPath. AVX2 support
 * is probed once into kHasAvx2, which both kBestRowPath and RowPathAvailable read.
 */
#include "raster/row_ops.h"

#include <immintrin.h>

namespace shinestroke {
namespace {

// Saturating add, 32 bytes a step: _mm256_adds_epu8 clamps each byte, so 200 + 100 gives 255, as
// the scalar tail does. A row of 100 bytes runs three vector steps and then 4 tail bytes.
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

// The same in 16-byte steps; without a target attribute it is built for the file's default
// instruction set.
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
  // The identity above at work: a = 3 and b = 4 give avg_epu8 4 and (3 ^ 4) & 1 = 1, so 3, which
  // is floor(3.5); a = 4 and b = 6 give 5 and 0, so 5.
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

// The same floor average in 16-byte steps; the scalar tail shifts the 9-bit sum right by one.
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

// Plain loops for RowPath::Scalar; the vector tails repeat their per-byte formulas.
void AddScalar(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned v = unsigned{d[i]} + s[i];
    d[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
  }
}

void AverageScalar(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>((unsigned{d[i]} + s[i]) >> 1);
}

// Chooses at compile time between a non-temporal stream store, which needs a 32-byte aligned
// address, and an ordinary unaligned store.
template <bool kStream>
__attribute__((target("avx2"))) inline void Store256(std::uint8_t* p, __m256i value) {
  if (kStream) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), value);
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), value);
  }
}

// As Store256, for 16-byte stores, which must be 16-byte aligned when streamed.
template <bool kStream>
inline void Store128(std::uint8_t* p, __m128i value) {
  if (kStream) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), value);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value);
  }
}

// The fused row of the view (ComposeBytes).
template <bool kStream>
__attribute__((target("avx2"))) void ComposeRowAvx2(std::uint8_t* v, const std::uint8_t* s,
                                                    const std::uint8_t* r, const std::uint8_t* e,
                                                    std::size_t n) {
  // Computes v = min(255, floor((s + r) / 2) + e) per byte, or min(255, s + e) when r is null, in
  // one pass over the rows. Example: s 100, r 51 and e 200 give 75 + 200, clamped to 255.
  std::size_t i = 0;
  if (kStream) {
    // Scalar up to an aligned destination, so the vector body can stream its stores.
    const std::size_t head = (32 - reinterpret_cast<std::uintptr_t>(v) % 32) % 32;
    for (; i < head && i < n; ++i) {
      const unsigned sum = (r ? (unsigned{s[i]} + r[i]) >> 1 : unsigned{s[i]}) + e[i];
      v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  }
  // The null test is made once per row, outside the vector loop, so each case has a loop of its
  // own; the head loop above tests r per byte instead.
  if (r != nullptr) {
    const __m256i one = _mm256_set1_epi8(1);
    for (; i + 32 <= n; i += 32) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + i));
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + i));
      // floor((a + b) / 2) = avg_round_up(a, b) - ((a ^ b) & 1).
      const __m256i avg =
          _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), one));
      Store256<kStream>(v + i, _mm256_adds_epu8(avg, c));
    }
    // Bytes past the last whole block, with the same floor-then-saturate formula.
    for (; i < n; ++i) {
      const unsigned sum = ((unsigned{s[i]} + r[i]) >> 1) + e[i];
      v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  } else {
    for (; i + 32 <= n; i += 32) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + i));
      Store256<kStream>(v + i, _mm256_adds_epu8(a, c));
    }
    for (; i < n; ++i) {
      const unsigned sum = unsigned{s[i]} + e[i];
      v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  }
}

template <bool kStream>
void ComposeRowSse2(std::uint8_t* v, const std::uint8_t* s, const std::uint8_t* r,
                    const std::uint8_t* e, std::size_t n) {
  std::size_t i = 0;
  if (kStream) {
    // The alignment head for 16-byte streamed stores, as in the AVX2 version.
    const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(v) % 16) % 16;
    for (; i < head && i < n; ++i) {
      const unsigned sum = (r ? (unsigned{s[i]} + r[i]) >> 1 : unsigned{s[i]}) + e[i];
      v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  }
  if (r != nullptr) {
    const __m128i one = _mm_set1_epi8(1);
    for (; i + 16 <= n; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e + i));
      const __m128i avg = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
      Store128<kStream>(v + i, _mm_adds_epu8(avg, c));
    }
    for (; i < n; ++i) {
      const unsigned sum = ((unsigned{s[i]} + r[i]) >> 1) + e[i];
      v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  } else {
    for (; i + 16 <= n; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e + i));
      Store128<kStream>(v + i, _mm_adds_epu8(a, c));
    }
    for (; i < n; ++i) {
      const unsigned sum = unsigned{s[i]} + e[i];
      v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  }
}

// Streaming does not apply here: the scalar path writes with ordinary stores whatever ComposeBytes
// is asked.
void ComposeRowScalar(std::uint8_t* v, const std::uint8_t* s, const std::uint8_t* r,
                      const std::uint8_t* e, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned sum = (r ? (unsigned{s[i]} + r[i]) >> 1 : unsigned{s[i]}) + e[i];
    v[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
  }
}

// Probed once during static initialisation; it comes before kBestRowPath in this file, so that
// constant is initialised from the probed value.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

// Without AVX2 the choice falls to SSE2, which gets no probe of its own.
const RowPath kBestRowPath = kHasAvx2 ? RowPath::Avx2 : RowPath::Sse2;

// Only the AVX2 path depends on the processor; SSE2 and scalar are reported available
// unconditionally.
bool RowPathAvailable(RowPath path) { return path != RowPath::Avx2 || kHasAvx2; }

// Dispatches on path with no availability check, so RowPath::Avx2 must be passed only where
// RowPathAvailable allows it.
void AddBytesSaturated(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, RowPath path) {
  switch (path) {
    case RowPath::Avx2:
      AddAvx2(dst, src, n);
      break;
    case RowPath::Sse2:
      AddSse2(dst, src, n);
      break;
    case RowPath::Scalar:
      AddScalar(dst, src, n);
      break;
  }
}

void AverageBytesFloor(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, RowPath path) {
  switch (path) {
    case RowPath::Avx2:
      AverageAvx2(dst, src, n);
      break;
    case RowPath::Sse2:
      AverageSse2(dst, src, n);
      break;
    case RowPath::Scalar:
      AverageScalar(dst, src, n);
      break;
  }
}

// ref may be null, which gives the plain saturating sum; stream selects streamed stores on the two
// vector paths only.
void ComposeBytes(std::uint8_t* view, const std::uint8_t* source, const std::uint8_t* ref,
                  const std::uint8_t* effect, std::size_t n, bool stream, RowPath path) {
  switch (path) {
    case RowPath::Avx2:
      (stream ? ComposeRowAvx2<true> : ComposeRowAvx2<false>)(view, source, ref, effect, n);
      break;
    case RowPath::Sse2:
      (stream ? ComposeRowSse2<true> : ComposeRowSse2<false>)(view, source, ref, effect, n);
      break;
    case RowPath::Scalar:
      ComposeRowScalar(view, source, ref, effect, n);
      break;
  }
}

}  // namespace shinestroke
