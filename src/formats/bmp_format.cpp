#include "formats/bmp_format.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "formats/picture_error.h"
#include "raster/layer.h"

namespace shinestroke {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

bool WindowsInfoSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Reads into consecutive buffers from `offset` on; returns the bytes read (fewer only at the
// end of the file). A read error is reported as what it is, not as a short file.
std::uint64_t ReadInto(int fd, std::uint64_t offset, std::vector<iovec>& buffers,
                       ReadVectorFn readv, const std::string& path) {
  std::uint64_t total = 0;
  std::size_t first = 0;
  while (first < buffers.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(buffers.size() - first, IOV_MAX));
    const ssize_t n = readv(fd, &buffers[first], count, static_cast<off_t>(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      PictureReadFailed(
          path, Message(QT_TRANSLATE_NOOP("Messages", "読み込み中にエラーが起きました (%1)"),
                        std::strerror(errno)));
    }
    if (n == 0) return total;
    total += static_cast<std::uint64_t>(n);
    // Step past the buffers filled; a partial one continues where it stopped.
    std::size_t left = static_cast<std::size_t>(n);
    while (first < buffers.size() && left >= buffers[first].iov_len) {
      left -= buffers[first].iov_len;
      ++first;
    }
    if (left > 0) {
      buffers[first].iov_base = static_cast<std::uint8_t*>(buffers[first].iov_base) + left;
      buffers[first].iov_len -= left;
    }
  }
  return total;
}

}  // namespace

std::uint64_t BmpHeader::RowBytes() const {
  return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
}

bool BmpHeader::Uncompressed() const {
  return compression == kBmpRgb || compression == kBmpBitfields ||
         compression == kBmpAlphaBitfields;
}

std::uint64_t BmpHeader::PixelBytesNeeded() const {
  if (height == 0 || width == 0) return 0;
  const std::uint64_t lastRow = (static_cast<std::uint64_t>(width) * bitCount + 7) / 8;
  return RowBytes() * static_cast<std::uint64_t>(height - 1) + lastRow;
}

bool BmpHeader::Plain24() const {
  return WindowsInfoSize(infoSize) && planes == 1 && bitCount == 24 && compression == kBmpRgb;
}

BmpProbe ProbeBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
  BmpProbe probe;
  if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') return probe;
  probe.isBmp = true;
  if (head.size() < kBmpFileHeaderSize + 4) {
    probe.problem = QT_TRANSLATE_NOOP("Messages", "ヘッダーが途中で切れています");
    return probe;
  }
  BmpHeader h;
  h.pixelOffset = U32(head, 10);
  h.infoSize = U32(head, 14);
  const std::size_t info = kBmpFileHeaderSize;
  if (h.infoSize == 12) {
    if (head.size() < info + 12) {
      probe.problem = QT_TRANSLATE_NOOP("Messages", "ヘッダーが途中で切れています");
      return probe;
    }
    h.width = U16(head, info + 4);
    h.height = U16(head, info + 6);
    h.planes = U16(head, info + 8);
    h.bitCount = U16(head, info + 10);
  } else if (h.infoSize >= 16 && h.infoSize <= 124) {
    if (head.size() < info + h.infoSize) {
      probe.problem = QT_TRANSLATE_NOOP("Messages", "ヘッダーが途中で切れています");
      return probe;
    }
    h.width = static_cast<std::int32_t>(U32(head, info + 4));
    const std::int32_t height = static_cast<std::int32_t>(U32(head, info + 8));
    h.topDown = height < 0;
    h.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
    h.planes = U16(head, info + 12);
    h.bitCount = U16(head, info + 14);
    h.compression = h.infoSize >= 20 ? U32(head, info + 16) : kBmpRgb;
  } else {
    // Unknown header forms are left to the decoder to accept or refuse.
    return probe;
  }
  probe.header = h;

  if (h.width < 0) {
    probe.problem = QT_TRANSLATE_NOOP("Messages", "幅が負の値です");
    return probe;
  }
  if (h.width > Layer::kMaxSide || h.height > Layer::kMaxSide ||
      !Layer::SizeAllowed(static_cast<int>(h.width), static_cast<int>(h.height))) {
    probe.problem =
        Message(QT_TRANSLATE_NOOP("Messages", "画像が大きすぎます (%1 x %2)"), h.width, h.height);
    return probe;
  }
  if (h.Uncompressed() && h.bitCount > 0 && h.bitCount <= 64) {
    if (h.pixelOffset < kBmpFileHeaderSize + h.infoSize && h.Plain24()) {
      probe.problem = QT_TRANSLATE_NOOP("Messages", "画素データの位置が不正です");
      return probe;
    }
    if (static_cast<std::uint64_t>(h.pixelOffset) + h.PixelBytesNeeded() > fileSize) {
      probe.problem = QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています");
      return probe;
    }
  }
  return probe;
}

std::array<std::uint8_t, 54> Bmp24Header(int width, int height) {
  std::array<std::uint8_t, 54> h{};
  const std::uint32_t imageBytes =
      static_cast<std::uint32_t>(Layer::StrideFor(width) * static_cast<std::size_t>(height));
  h[0] = 'B';
  h[1] = 'M';
  Put32(&h[2], 54 + imageBytes);
  Put32(&h[10], 54);
  Put32(&h[14], 40);
  Put32(&h[18], static_cast<std::uint32_t>(width));
  Put32(&h[22], static_cast<std::uint32_t>(height));
  Put16(&h[26], 1);
  Put16(&h[28], 24);
  Put32(&h[30], kBmpRgb);
  Put32(&h[34], imageBytes);
  return h;
}

// A plain 24-bit BMP's rows are a layer's rows (three bytes a pixel in blue, green, red order,
// padded to four bytes), so they are read straight into place, flipped by where each row goes.
// Going through Qt's reader instead cost a decode into a 32-bit image and a conversion back.
void ReadPlain24Bmp(int fd, const BmpHeader& h, ReadVectorFn readv, const std::string& path,
                    Layer& picture) {
  const int height = static_cast<int>(h.height);
  if (picture.Empty()) return;
  const std::size_t stride = static_cast<std::size_t>(picture.Stride());
  std::vector<iovec> rows(static_cast<std::size_t>(height));
  for (int i = 0; i < height; ++i) {
    const int y = h.topDown ? i : height - 1 - i;
    rows[static_cast<std::size_t>(i)] = {picture.Row(y), stride};
  }
  const std::uint64_t got = ReadInto(fd, h.pixelOffset, rows, readv, path);
  if (got < h.PixelBytesNeeded())
    PictureReadFailed(path, QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています"));
}

// Rows go out bottom first in blocks of about 1 MiB: one system call a row cost more than the
// copying. A layer's row padding holds whatever the layer left there; a BMP's is zero.
void WriteBmp(const Layer& layer, ByteSink& sink) {
  const auto header = Bmp24Header(layer.Width(), layer.Height());
  const std::size_t stride = Layer::StrideFor(layer.Width());
  const std::size_t pixels = 3 * static_cast<std::size_t>(layer.Width());
  const std::size_t rowsPerBlock =
      std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(stride, 1));
  std::vector<std::uint8_t> block(header.size() + rowsPerBlock * stride, 0);
  std::memcpy(block.data(), header.data(), header.size());
  std::size_t used = header.size();
  for (int y = layer.Height() - 1; y >= 0; --y) {
    if (used + stride > block.size()) {
      sink.Write({block.data(), used});
      used = 0;
    }
    std::memcpy(block.data() + used, layer.Row(y), pixels);
    std::memset(block.data() + used + pixels, 0, stride - pixels);
    used += stride;
  }
  sink.Write({block.data(), used});
}

}  // namespace shinestroke
