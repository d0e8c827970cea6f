#include "frames/qt/qt_picture_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/durable_file.h"
#include "formats/png_writer.h"
#include "formats/save_format.h"
#include "formats/tga_writer.h"
#include "base/text_file.h"
#include "frames/bmp_format.h"
#include "frames/picture_format.h"

namespace shinestroke {
namespace {

[[noreturn]] void LoadFailed(const std::string& path, Message reason) {
  throw PictureError(
      Message(QT_TRANSLATE_NOOP("Messages", "画像ファイル \"%1\" を読み込めません: %2"), path,
              std::move(reason)));
}

// Reads into consecutive buffers from `offset` on; returns the bytes read (fewer only at the
// end of the file). A read error is reported as what it is, not as a short file.
std::uint64_t ReadInto(int fd, std::uint64_t offset, std::vector<iovec>& buffers,
                       QtPictureStore::ReadVectorFn readv, const std::string& path) {
  std::uint64_t total = 0;
  std::size_t first = 0;
  while (first < buffers.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(buffers.size() - first, IOV_MAX));
    const ssize_t n = readv(fd, &buffers[first], count, static_cast<off_t>(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      LoadFailed(path, Message(QT_TRANSLATE_NOOP("Messages", "読み込み中にエラーが起きました (%1)"),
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

// A plain 24-bit BMP's rows are a layer's rows (three bytes a pixel in blue, green, red order,
// padded to four bytes), so they are read straight into place, flipped by where each row goes.
// Going through QImageReader instead cost a decode into a 32-bit image and a conversion back.
// Into `picture`, which has the header's size.
void ReadPlain24(int fd, const BmpHeader& h, QtPictureStore::ReadVectorFn readv,
                 const std::string& path, Layer& picture) {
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
    LoadFailed(path, QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています"));
}

// Qt's name for each format it decodes for us.
const char* QtFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp:
      return "bmp";
    case PictureFormat::kPng:
      return "png";
    case PictureFormat::kJpeg:
      return "jpeg";
    case PictureFormat::kTiff:
      return "tiff";
    case PictureFormat::kWebp:
      return "webp";
    case PictureFormat::kTga:
      return "tga";
    case PictureFormat::kUnknown:
      break;
  }
  return "";
}

// Everything else: Qt decodes with the one handler the file's content names (never one it would
// guess), into whatever format suits the file, converted to 24 bits here.
Layer ReadWithQt(int fd, PictureFormat format, std::uint64_t budget, const std::string& path) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    LoadFailed(path, Message::Verbatim(file.errorString().toStdString()));
  }
  QImageReader reader(&file, QtFormatName(format));
  reader.setAutoDetectImageFormat(false);
  // The size the header claims is judged before any pixel is decoded: some handlers allocate
  // whatever their header says without asking Qt's allocation limit.
  const QSize claimed = reader.size();
  if (!claimed.isValid()) {
    LoadFailed(path, Message(QT_TRANSLATE_NOOP("Messages", "画像の大きさを読み取れません (%1)"),
                             reader.errorString().toStdString()));
  }
  const Message problem = PictureSizeProblem(claimed.width(), claimed.height(), budget);
  if (!problem.Empty()) LoadFailed(path, problem);
  // For the handlers that ask it, Qt's limit allows the decoder the claimed size at eight bytes
  // a pixel (16-bit-per-channel formats with alpha), within the budget.
  constexpr std::uint64_t kMiB = 1 << 20;
  const std::uint64_t limit = std::min<std::uint64_t>(
      budget, std::uint64_t(claimed.width()) * std::uint64_t(claimed.height()) * 8);
  QImageReader::setAllocationLimit(
      static_cast<int>(std::clamp<std::uint64_t>((limit + kMiB - 1) / kMiB, 1, INT_MAX)));

  QImage image = reader.read();
  if (image.isNull()) {
    LoadFailed(path, Message(QT_TRANSLATE_NOOP("Messages", "画像として読めません (%1)"),
                             reader.errorString().toStdString()));
  }
  if (image.size() != claimed) {
    LoadFailed(path, QT_TRANSLATE_NOOP("Messages", "画像の大きさがヘッダーと違います"));
  }
  // Transparency is dropped, not blended with a background: the colours stored are the colours
  // loaded (Qt's conversion to an opaque format does exactly that).
  image.convertTo(QImage::Format_BGR888);
  if (image.isNull()) LoadFailed(path, QT_TRANSLATE_NOOP("Messages", "メモリーが足りません"));

  Layer picture(image.width(), image.height());
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
  for (int y = 0; y < picture.Height(); ++y) {
    std::memcpy(picture.Row(y), image.constScanLine(y), rowBytes);
  }
  return picture;
}

[[noreturn]] void SaveFailed(const std::string& path, Message reason) {
  throw PictureError(
      Message(QT_TRANSLATE_NOOP("Messages", "画像ファイル \"%1\" に書き込めません: %2"), path,
              std::move(reason)));
}

// Bytes into the pending replacement of the target; PendingFile throws FileError, naming the
// file, when they cannot be written.
class PendingFileSink : public ByteSink {
 public:
  explicit PendingFileSink(PendingFile& file) : file_(file) {}
  void Write(std::span<const std::uint8_t> bytes) override { file_.Write(bytes.data(), bytes.size()); }

 private:
  PendingFile& file_;
};

BgrRows RowsOf(const Layer& layer) {
  if (layer.Empty()) return {};
  return {layer.Width(), layer.Height(), layer.Row(0), layer.Stride()};
}

// An uncompressed 24-bit BMP. Rows go out bottom first in blocks of about 1 MiB: one system call
// a row cost more than the copying. A layer's row padding holds whatever the layer left there; a
// BMP's is zero.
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

// TIFF, WebP and JPEG through Qt's writers, into memory; the bytes then go through the same
// replacement as every other format. Returns the reason for a failure, empty on success.
std::string WriteWithQt(const Layer& layer, SaveFormat format, ByteSink& sink) {
  // The layer's rows seen as an image, without a copy.
  const QImage image(layer.Row(0), layer.Width(), layer.Height(), layer.Stride(),
                     QImage::Format_BGR888);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == SaveFormat::Tiff   ? "tiff"
                               : format == SaveFormat::Webp ? "webp"
                                                            : "jpeg");
  switch (format) {
    case SaveFormat::Tiff: writer.setCompression(1); break;  // LZW: lossless
    case SaveFormat::Webp: writer.setQuality(100); break;    // 100 is lossless
    default: writer.setQuality(95); break;
  }
  if (!writer.write(image)) return writer.errorString().toStdString();
  const QByteArray& bytes = buffer.data();
  sink.Write({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
              static_cast<std::size_t>(bytes.size())});
  return {};
}

}  // namespace

bool QtPictureStore::Exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::uint64_t QtPictureStore::FileVersion(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // A replacement gives the name another inode; a rewrite in place moves the change time.
  std::uint64_t h = 1469598103934665603ull;
  for (const std::uint64_t v :
       {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ctim.tv_sec),
        static_cast<std::uint64_t>(st.st_ctim.tv_nsec), static_cast<std::uint64_t>(st.st_mtim.tv_nsec)}) {
    h = (h ^ v) * 1099511628211ull;
  }
  return h == 0 ? 1 : h;
}

QtPictureStore::QtPictureStore(std::uint64_t memoryBudget, ReadVectorFn readv)
    : budget_(memoryBudget), readv_(readv) {}

void QtPictureStore::Load(const std::string& path, Layer& layer) { LoadInto(path, layer, false); }

void QtPictureStore::LoadReusing(const std::string& path, Layer& layer) {
  LoadInto(path, layer, true);
}

void QtPictureStore::LoadInto(const std::string& path, Layer& layer, bool reuse) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) LoadFailed(path, Message::Verbatim(std::strerror(errno)));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    LoadFailed(path, QT_TRANSLATE_NOOP("Messages", "通常のファイルではありません"));
  }
  std::uint8_t head[std::max(kBmpHeadBytes, kSniffBytes)];
  ssize_t headBytes;
  do {
    headBytes = ::pread(fd.get(), head, sizeof head, 0);
  } while (headBytes < 0 && errno == EINTR);
  if (headBytes < 0) LoadFailed(path, Message::Verbatim(std::strerror(errno)));
  const std::span<const std::uint8_t> start(head, static_cast<std::size_t>(headBytes));

  const PictureFormat format = SniffPictureFormat(start);
  if (format == PictureFormat::kUnknown) {
    LoadFailed(path, Message(QT_TRANSLATE_NOOP("Messages",
                                               "読める形式の画像ではありません (読める形式: %1)"),
                             kReadableFormats));
  }
  std::optional<BmpHeader> plain;
  if (format == PictureFormat::kTga) {
    const auto [width, height] = TgaClaimedSize(start);
    const Message problem = PictureSizeProblem(width, height, budget_);
    if (!problem.Empty()) LoadFailed(path, problem);
    if (static_cast<std::uint64_t>(st.st_size) < TgaBytesNeeded(start)) {
      LoadFailed(path, QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています"));
    }
  }
  if (format == PictureFormat::kBmp) {
    const BmpProbe probe = ProbeBmp(start, static_cast<std::uint64_t>(st.st_size));
    if (!probe.problem.Empty()) LoadFailed(path, probe.problem);
    if (probe.header) {
      const Message problem =
          PictureSizeProblem(probe.header->width, probe.header->height, budget_);
      if (!problem.Empty()) LoadFailed(path, problem);
      if (probe.header->Plain24()) plain = probe.header;
    }
  }
  try {
    if (plain) {
      const int w = static_cast<int>(plain->width);
      const int h = static_cast<int>(plain->height);
      if (reuse && layer.Width() == w && layer.Height() == h) {
        ReadPlain24(fd.get(), *plain, readv_, path, layer);  // a scratch layer's memory, reused
        return;
      }
      Layer picture(w, h);
      ReadPlain24(fd.get(), *plain, readv_, path, picture);
      layer = std::move(picture);
      return;
    }
    layer = ReadWithQt(fd.get(), format, budget_, path);
  } catch (const LayerSizeError& e) {
    LoadFailed(path, MessageOf(e));
  }
}

void QtPictureStore::Save(const std::string& path, const Layer& layer) {
  const std::optional<SaveFormat> format = SaveFormatFor(path);
  if (!format) {
    SaveFailed(path, Message(QT_TRANSLATE_NOOP("Messages",
                                               "この拡張子では保存できません (保存できる形式: %1)"),
                             kSaveExtensions));
  }
  if (*format != SaveFormat::Bmp && layer.Empty())
    SaveFailed(path, QT_TRANSLATE_NOOP("Messages", "画像が空です"));

  // Every format goes through the same durable replacement: a temporary file beside the target,
  // renamed over it only when complete; any failure removes it and leaves the target as it was.
  Message failure;
  try {
    PendingFile file(path);
    PendingFileSink sink(file);
    const BgrRows rows = RowsOf(layer);
    switch (*format) {
      case SaveFormat::Bmp: WriteBmp(layer, sink); break;
      case SaveFormat::Png: WritePng(rows, sink); break;
      case SaveFormat::Tga: WriteTga(rows, sink); break;
      case SaveFormat::Tiff:
      case SaveFormat::Webp:
      case SaveFormat::Jpeg:
        failure = Message::Verbatim(WriteWithQt(layer, *format, sink));
        break;
    }
    if (failure.Empty()) file.Commit();
  } catch (const FolderNotSynced&) {
    throw;  // saved; only its folder's sync failed, which the caller reports as such
  } catch (const FileError& e) {
    throw PictureError(e.message());
  } catch (const std::bad_alloc&) {
    failure = QT_TRANSLATE_NOOP("Messages", "メモリーが足りません");
  } catch (const std::invalid_argument&) {
    failure = Message(QT_TRANSLATE_NOOP("Messages", "この形式では %1 x %2 の画像を保存できません"),
                      layer.Width(), layer.Height());
  } catch (const std::exception& e) {
    failure = MessageOf(e);
  }
  if (!failure.Empty()) SaveFailed(path, failure);
}

}  // namespace shinestroke
