// Where picture encoders put their bytes, and the rows they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shinestroke {

// Receives an encoded picture in order. A sink that cannot take the bytes throws; the encoders
// hold nothing that needs undoing, so the exception simply ends the write.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

// Collects everything in memory.
class VectorSink : public ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override {
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t> data;
};

// 24-bit rows to encode: `width` pixels of three bytes in blue, green, red order, row 0 at the
// top, `stride` bytes from one row's start to the next. A layer's rows, seen without owning them.
struct BgrRows {
  int width = 0;
  int height = 0;
  const std::uint8_t* top = nullptr;
  std::ptrdiff_t stride = 0;

  const std::uint8_t* Row(int y) const { return top + static_cast<std::ptrdiff_t>(y) * stride; }
};

}  // namespace shinestroke
