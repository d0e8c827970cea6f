// Byte-run kernels shared by compositing and stamp deposit: each works on one contiguous run of
// channel bytes, so callers settle clipping once per row and pay no per-pixel tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shinestroke {

// dst[i] = min(255, dst[i] + src[i]) for n bytes.
void AddBytesSaturated(std::uint8_t* dst, const std::uint8_t* src, std::size_t n);
// dst[i] = (dst[i] + src[i]) div 2, rounded down, for n bytes.
void AverageBytesFloor(std::uint8_t* dst, const std::uint8_t* src, std::size_t n);

}  // namespace shinestroke
