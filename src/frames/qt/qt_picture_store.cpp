#include "frames/qt/qt_picture_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "formats/picture_format.h"
#include "formats/png_writer.h"
#include "formats/tga_writer.h"
#include "frames/bmp_format.h"
#include "pens/text_file.h"

namespace shinestroke {
namespace {

[[noreturn]] void LoadFailed(const std::string& path, const std::string& reason) {
  throw PictureError("画像ファイル \"" + path + "\" を読み込めません: " + reason);
}

[[noreturn]] void SaveFailed(const std::string& path, const QString& reason) {
  throw PictureError("画像ファイル \"" + path + "\" に書き込めません: " + reason.toStdString());
}


// Reads `length` bytes at `offset` into consecutive buffers; returns the bytes read (fewer only
// at the end of the file).
std::uint64_t ReadInto(int fd, std::uint64_t offset, std::vector<iovec>& buffers) {
  std::uint64_t total = 0;
  std::size_t first = 0;
  while (first < buffers.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(buffers.size() - first, IOV_MAX));
    const ssize_t n = ::preadv(fd, &buffers[first], count, static_cast<off_t>(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      return total;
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
Layer ReadPlain24(int fd, const BmpHeader& h, const std::string& path) {
  const int width = static_cast<int>(h.width);
  const int height = static_cast<int>(h.height);
  Layer picture(width, height);
  if (picture.Empty()) return picture;
  const std::size_t stride = static_cast<std::size_t>(picture.Stride());
  std::vector<iovec> rows(static_cast<std::size_t>(height));
  for (int i = 0; i < height; ++i) {
    const int y = h.topDown ? i : height - 1 - i;
    rows[static_cast<std::size_t>(i)] = {picture.Row(y), stride};
  }
  const std::uint64_t got = ReadInto(fd, h.pixelOffset, rows);
  if (got < h.PixelBytesNeeded()) LoadFailed(path, "ファイルが途中で切れています");
  return picture;
}

// Everything else: Qt decodes into whatever format suits the file, converted to 24 bits here.
Layer ReadWithQt(int fd, const BmpProbe& probe, const std::string& path) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    LoadFailed(path, file.errorString().toStdString());
  }
  QImageReader reader(&file);
  // Qt would refuse nothing below its default 256 MB; allow the decoder no more than the size
  // the header claims needs at 8 bytes a pixel (16-bit-per-channel formats), and never more than
  // the largest layer would take in that form.
  constexpr std::uint64_t kMiB = 1 << 20;
  std::uint64_t limit = std::uint64_t{Layer::kMaxBytes} / 3 * 8;
  const QSize claimed = reader.size();
  if (claimed.isValid()) {
    if (!Layer::SizeAllowed(claimed.width(), claimed.height())) {
      LoadFailed(path, "画像が大きすぎます (" + std::to_string(claimed.width()) + " x " +
                           std::to_string(claimed.height()) + ")");
    }
    limit = std::uint64_t(claimed.width()) * std::uint64_t(claimed.height()) * 8;
  }
  reader.setAllocationLimit(static_cast<int>(std::max<std::uint64_t>(1, (limit + kMiB - 1) / kMiB)));

  QImage image = reader.read();
  if (image.isNull()) {
    LoadFailed(path, probe.isBmp ? "BMP として読めません (" + reader.errorString().toStdString() + ")"
                                 : "画像として読めません (" + reader.errorString().toStdString() + ")");
  }
  if (!Layer::SizeAllowed(image.width(), image.height())) {
    LoadFailed(path, "画像が大きすぎます (" + std::to_string(image.width()) + " x " +
                         std::to_string(image.height()) + ")");
  }
  // Transparency is dropped, not blended with a background: the colours stored are the colours
  // loaded (Qt's conversion to an opaque format does exactly that).
  image.convertTo(QImage::Format_BGR888);
  if (image.isNull()) LoadFailed(path, "メモリーが足りません");

  Layer picture(image.width(), image.height());
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
  for (int y = 0; y < picture.Height(); ++y) {
    std::memcpy(picture.Row(y), image.constScanLine(y), rowBytes);
  }
  return picture;
}


// A write into the temporary file that did not go through; QSaveFile keeps the reason.
struct SinkFailed {};

class SaveFileSink : public ByteSink {
 public:
  explicit SaveFileSink(QSaveFile& file) : file_(file) {}
  void Write(std::span<const std::uint8_t> bytes) override {
    const auto n = static_cast<qint64>(bytes.size());
    if (file_.write(reinterpret_cast<const char*>(bytes.data()), n) != n) throw SinkFailed{};
  }

 private:
  QSaveFile& file_;
};

BgrRows RowsOf(const Layer& layer) {
  if (layer.Empty()) return {};
  return {layer.Width(), layer.Height(), layer.Row(0), layer.Stride()};
}

// An uncompressed 24-bit BMP, bottom row first.
void WriteBmp(const Layer& layer, ByteSink& sink) {
  const auto header = Bmp24Header(layer.Width(), layer.Height());
  sink.Write({header.data(), header.size()});
  // A layer's row padding holds whatever the layer left there; a BMP's is zero.
  const std::size_t stride = Layer::StrideFor(layer.Width());
  const std::size_t pixels = 3 * static_cast<std::size_t>(layer.Width());
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = layer.Height() - 1; y >= 0; --y) {
    std::memcpy(row.data(), layer.Row(y), pixels);
    sink.Write(row);
  }
}

// TIFF, WebP and JPEG through Qt's writers, straight into the temporary file. Returns the reason
// for a failure, empty on success.
QString WriteWithQt(const Layer& layer, PictureFormat format, QSaveFile& file) {
  // The layer's rows seen as an image, without a copy.
  const QImage image(layer.Row(0), layer.Width(), layer.Height(), layer.Stride(),
                     QImage::Format_BGR888);
  QImageWriter writer(&file, format == PictureFormat::Tiff   ? "tiff"
                             : format == PictureFormat::Webp ? "webp"
                                                             : "jpeg");
  switch (format) {
    case PictureFormat::Tiff: writer.setCompression(1); break;  // LZW: lossless
    case PictureFormat::Webp: writer.setQuality(100); break;    // 100 is lossless
    default: writer.setQuality(95); break;
  }
  if (writer.write(image)) return {};
  // A refused write into the file says why there; otherwise the writer does.
  return file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
}

}  // namespace

bool QtPictureStore::Exists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void QtPictureStore::Load(const std::string& path, Layer& layer) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) LoadFailed(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    LoadFailed(path, "通常のファイルではありません");
  }
  std::uint8_t head[kBmpHeadBytes];
  ssize_t headBytes;
  do {
    headBytes = ::pread(fd.get(), head, sizeof head, 0);
  } while (headBytes < 0 && errno == EINTR);
  if (headBytes < 0) LoadFailed(path, std::strerror(errno));

  const BmpProbe probe = ProbeBmp(std::span(head, static_cast<std::size_t>(headBytes)),
                                  static_cast<std::uint64_t>(st.st_size));
  if (!probe.problem.empty()) LoadFailed(path, probe.problem);
  try {
    Layer picture = probe.header && probe.header->Plain24()
                        ? ReadPlain24(fd.get(), *probe.header, path)
                        : ReadWithQt(fd.get(), probe, path);
    layer = std::move(picture);
  } catch (const LayerSizeError& e) {
    LoadFailed(path, e.what());
  }
}

void QtPictureStore::Save(const std::string& path, const Layer& layer) {
  const std::optional<PictureFormat> format = PictureFormatFor(path);
  if (!format) {
    SaveFailed(path, QStringLiteral("この拡張子では保存できません (保存できる形式: %1)")
                         .arg(QString::fromUtf8(kPictureExtensions.data(),
                                                   static_cast<qsizetype>(kPictureExtensions.size()))));
  }
  if (*format != PictureFormat::Bmp && layer.Empty()) SaveFailed(path, QStringLiteral("画像が空です"));

  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  // Never fall back to writing over the target in place: a failure must leave it intact.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) SaveFailed(path, file.errorString());

  // Every format is written into the temporary file; only a complete one replaces the target.
  QString failure;
  try {
    SaveFileSink sink(file);
    const BgrRows rows = RowsOf(layer);
    switch (*format) {
      case PictureFormat::Bmp: WriteBmp(layer, sink); break;
      case PictureFormat::Png: WritePng(rows, sink); break;
      case PictureFormat::Tga: WriteTga(rows, sink); break;
      case PictureFormat::Tiff:
      case PictureFormat::Webp:
      case PictureFormat::Jpeg: failure = WriteWithQt(layer, *format, file); break;
    }
  } catch (const SinkFailed&) {
    failure = file.errorString();
  } catch (const std::bad_alloc&) {
    failure = QStringLiteral("メモリーが足りません");
  } catch (const std::invalid_argument&) {
    failure = QStringLiteral("この形式では %1 x %2 の画像を保存できません")
                  .arg(layer.Width())
                  .arg(layer.Height());
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isEmpty()) {
    file.cancelWriting();
    SaveFailed(path, failure);
  }
  if (!file.commit()) SaveFailed(path, file.errorString());
}

}  // namespace shinestroke
