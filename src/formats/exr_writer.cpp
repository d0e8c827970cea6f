#include "formats/exr_writer.h"

#include <Imath/half.h>
#include <ImfChannelList.h>
#include <ImfCompression.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfOutputFile.h>
#include <ImfThreading.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace shinestroke {
namespace {

// Scanlines converted and handed to the library at a time: a whole number of ZIP's 16-line
// blocks, and a few hundred kilobytes of halves for a 4K row.
constexpr int kStripRows = 64;

// The file in memory, seekable as the library needs.
class MemoryStream : public Imf::OStream {
 public:
  MemoryStream() : Imf::OStream("glow.exr") {}
  void write(const char c[], int n) override {
    const std::size_t end = position_ + static_cast<std::size_t>(n);
    if (end > bytes_.size()) bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, c, static_cast<std::size_t>(n));
    position_ = end;
  }
  std::uint64_t tellp() override { return position_; }
  void seekp(std::uint64_t pos) override { position_ = static_cast<std::size_t>(pos); }

  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

void WriteExr(const GlowLayer& glow, ByteSink& sink, const MatteLayer* matte) {
  if (glow.Empty()) throw std::invalid_argument("an EXR has at least one pixel");
  if (matte != nullptr && (matte->Width() != glow.Width() || matte->Height() != glow.Height())) {
    throw std::invalid_argument("a matte of another size");
  }
  const int width = glow.Width();
  const int height = glow.Height();

  Imf::Header header(width, height);
  header.compression() = Imf::ZIP_COMPRESSION;
  for (const char* name : {"R", "G", "B"}) header.channels().insert(name, Imf::Channel(Imf::HALF));

  // The library compresses blocks of lines on its own pool of threads, shared by the process and
  // idle unless sized; it is sized once, to the cores, the first time a file is written.
  static std::once_flag poolSized;
  std::call_once(poolSized, [] {
    if (Imf::globalThreadCount() == 0) {
      Imf::setGlobalThreadCount(
          static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u)));
    }
  });

  MemoryStream stream;
  {
    Imf::OutputFile file(stream, header, Imf::globalThreadCount());
    // Interleaved red, green, blue halves for one strip of rows.
    std::vector<half> strip(3 * static_cast<std::size_t>(width) * kStripRows);
    const std::size_t xStride = 3 * sizeof(half);
    const std::size_t yStride = xStride * static_cast<std::size_t>(width);
    constexpr float kOne = static_cast<float>(GlowLayer::kOne);
    constexpr float kMaxHalf = 65504.0f;  // the largest finite half
    const auto value = [&](std::uint32_t v, float through) {
      return half(std::min(static_cast<float>(v) / kOne * through, kMaxHalf));
    };
    for (int y0 = 0; y0 < height; y0 += kStripRows) {
      const int rows = std::min(kStripRows, height - y0);
      for (int i = 0; i < rows; ++i) {
        const std::uint32_t* in = glow.Row(y0 + i);
        const std::uint8_t* m = matte != nullptr ? matte->Row(y0 + i) : nullptr;
        half* out = strip.data() + 3 * static_cast<std::size_t>(width) * i;
        for (int x = 0; x < width; ++x) {
          const float through = m != nullptr ? static_cast<float>(255 - m[x]) / kOne : 1.0f;
          // A glow row is blue, green, red; the strip red, green, blue.
          out[3 * x] = value(in[3 * x + 2], through);
          out[3 * x + 1] = value(in[3 * x + 1], through);
          out[3 * x + 2] = value(in[3 * x], through);
        }
      }
      // The slices place this strip's rows at y0 onwards.
      const IMATH_NAMESPACE::Box2i rowsBox({0, y0}, {width - 1, y0 + rows - 1});
      Imf::FrameBuffer frame;
      for (int c = 0; c < 3; ++c) {
        frame.insert(c == 0   ? "R"
                     : c == 1 ? "G"
                              : "B",
                     Imf::Slice::Make(Imf::HALF, strip.data() + c, rowsBox, xStride, yStride));
      }
      file.setFrameBuffer(frame);
      file.writePixels(rows);
    }
  }
  sink.Write(stream.Bytes());
}

}  // namespace shinestroke
