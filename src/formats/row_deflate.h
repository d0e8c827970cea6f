// A deflate encoder for filtered picture rows. It looks for repeats only one pixel (3 bytes) and
// one byte back, which is where filtered pictures repeat: runs of zeros where the picture is flat
// or a gradient, and repeated pixels of a soft glow. Each block gets Huffman codes of its own.
// That costs a few percent over a full deflate at its middle levels and runs several times faster,
// since nothing is hashed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace shinestroke {

// Bytes whose spare room is left uninitialised: pages are touched only as they are filled.
class ByteBuffer {
 public:
  void Reserve(std::size_t capacity);
  void Push(std::uint8_t b) {
    if (size_ == capacity_) Reserve(2 * capacity_ + 64);
    bytes_[size_++] = b;
  }
  std::uint8_t* End() { return bytes_.get() + size_; }
  std::size_t Room() const { return capacity_ - size_; }
  void Grow(std::size_t n) { size_ += n; }
  std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Writes deflate blocks (RFC 1951) into a buffer. Matches never reach back before the data of the
// block they are in, so runs of blocks written by separate encoders, each ended with Align(),
// join into one stream.
class RowDeflater {
 public:
  explicit RowDeflater(ByteBuffer& out) : out_(out) {}
  // One block holding `data` (non-final).
  void Block(std::span<const std::uint8_t> data);
  // Ends the output on a byte boundary with an empty stored block, as zlib's sync flush does.
  void Align();
  // Ends the stream: an empty final block, then the last byte.
  void Finish();

 private:
  void PutBits(std::uint64_t bits, int count);
  void FlushBytes();

  ByteBuffer& out_;
  std::uint64_t bitBuffer_ = 0;
  int bitCount_ = 0;
  std::vector<std::uint32_t> tokens_;  // reused from block to block
};

}  // namespace shinestroke
