// Byte-run kernels shared by compositing, view composition and stamp deposit: each works on one
// contiguous run of channel bytes, so callers settle clipping once per row and pay no per-pixel
// tests. Each has an AVX2, an SSE2 and a plain path; callers take the best the processor has,
// and tests run every path against the plain one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shinestroke {

enum class RowPath : std::uint8_t { Scalar, Sse2, Avx2 };

// AVX2 where the processor has it, SSE2 (always there on x86-64) otherwise; chosen once.
extern const RowPath kBestRowPath;
// False only for AVX2 on a processor without it.
bool RowPathAvailable(RowPath path);

// dst[i] = min(255, dst[i] + src[i]) for n bytes.
void AddBytesSaturated(std::uint8_t* dst, const std::uint8_t* src, std::size_t n,
                       RowPath path = kBestRowPath);
// dst[i] = (dst[i] + src[i]) div 2, rounded down, for n bytes.
void AverageBytesFloor(std::uint8_t* dst, const std::uint8_t* src, std::size_t n,
                       RowPath path = kBestRowPath);
// One row of the view: view[i] = min(255, (source[i] + ref[i]) div 2 + effect[i]), or
// min(255, source[i] + effect[i]) when ref is null. One pass instead of copy, average and add
// keeps a 4K recomposition to one read of each input and one write of the view, which is what
// bounds it. With `stream` the stores bypass the caches; the caller fences (_mm_sfence) before
// the view is read.
void ComposeBytes(std::uint8_t* view, const std::uint8_t* source, const std::uint8_t* ref,
                  const std::uint8_t* effect, std::size_t n, bool stream,
                  RowPath path = kBestRowPath);

}  // namespace shinestroke
