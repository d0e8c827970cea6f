#include "formats/qt/qt_image_formats.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <climits>
#include <cstring>
#include <immintrin.h>

#include "formats/picture_error.h"
#include "formats/qt/allocation_allowance.h"

namespace shinestroke {
namespace {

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

// Four-byte pixels (B, G, R, A in memory) to three, the fourth byte dropped: four pixels a step
// through one byte shuffle, each step's store running four bytes past its twelve, which the next
// overwrites (the last pixels go one at a time).
__attribute__((target("ssse3"))) void DropFourthByteSsse3(const std::uint8_t* from,
                                                          std::uint8_t* to, int count) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 6 <= count; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * x), _mm_shuffle_epi8(four, order));
  }
  for (; x < count; ++x) std::memcpy(to + 3 * x, from + 4 * x, 3);
}

void DropFourthByte(const std::uint8_t* from, std::uint8_t* to, int count) {
  if (__builtin_cpu_supports("ssse3")) {
    DropFourthByteSsse3(from, to, count);
    return;
  }
  for (int x = 0; x < count; ++x) std::memcpy(to + 3 * x, from + 4 * x, 3);
}

}  // namespace

// Qt decodes with the one handler the file's content names (never one it would guess), into
// whatever format suits the file, converted to 24 bits here.
namespace {

// The picture as Qt's handler decodes it, its size judged before and checked after.
QImage ReadWithQt(int fd, PictureFormat format, std::uint64_t budget, const std::string& path,
                  std::optional<QSize> known) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    PictureReadFailed(path, Message::Verbatim(file.errorString().toStdString()));
  }
  QImageReader reader(&file, QtFormatName(format));
  reader.setAutoDetectImageFormat(false);
  // The size the header claims is judged before any pixel is decoded: some handlers allocate
  // whatever their header says without asking Qt's allocation limit. Qt's BMP handler tells a
  // top-down picture's size with the height negative, as stored, which is no valid size; the
  // BMP header read before gives it either way.
  const QSize claimed = known ? *known : reader.size();
  if (!claimed.isValid()) {
    PictureReadFailed(path,
                      Message(QT_TRANSLATE_NOOP("Messages", "画像の大きさを読み取れません (%1)"),
                              reader.errorString().toStdString()));
  }
  const Message problem = PictureSizeProblem(claimed.width(), claimed.height(), budget);
  if (!problem.Empty()) PictureReadFailed(path, problem);
  // For the handlers that ask it, Qt's limit allows the decoder the claimed size at eight bytes
  // a pixel (16-bit-per-channel formats with alpha), within the budget.
  constexpr std::uint64_t kMiB = 1 << 20;
  const std::uint64_t limit = std::min<std::uint64_t>(
      budget, std::uint64_t(claimed.width()) * std::uint64_t(claimed.height()) * 8);
  // Each thread decodes into the image its last read left, when the picture has its size and
  // format (a shot's frames do): its pages are mapped already, where a fresh image pays a fault
  // for every page, a tenth of a PNG's decoding.
  thread_local QImage image;
  {
    const AllocationAllowance allowance(
        static_cast<int>(std::clamp<std::uint64_t>((limit + kMiB - 1) / kMiB, 1, INT_MAX)));
    if (!reader.read(&image)) image = QImage();
  }
  if (image.isNull()) {
    PictureReadFailed(path, Message(QT_TRANSLATE_NOOP("Messages", "画像として読めません (%1)"),
                                    reader.errorString().toStdString()));
  }
  if (image.size() != claimed) {
    PictureReadFailed(path, QT_TRANSLATE_NOOP("Messages", "画像の大きさがヘッダーと違います"));
  }
  return image;
}

bool SixteenBits(QImage::Format format) {
  return format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64 ||
         format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

}  // namespace

Layer DecodeWithQt(int fd, PictureFormat format, std::uint64_t budget, const std::string& path,
                   std::optional<QSize> known) {
  QImage image = ReadWithQt(fd, format, budget, path, known);
  // Transparency is dropped, not blended with a background: the colours stored are the colours
  // loaded (Qt's conversion to an opaque format does exactly that).
  if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
    // The common case of 8-bit PNGs: one pass straight into the layer, no 24-bit copy between.
    Layer picture(image.width(), image.height());
    for (int y = 0; y < picture.Height(); ++y) {
      DropFourthByte(image.constScanLine(y), picture.Row(y), picture.Width());
    }
    return picture;
  }
  image.convertTo(QImage::Format_BGR888);
  if (image.isNull())
    PictureReadFailed(path, QT_TRANSLATE_NOOP("Messages", "メモリーが足りません"));

  Layer picture(image.width(), image.height());
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
  for (int y = 0; y < picture.Height(); ++y) {
    std::memcpy(picture.Row(y), image.constScanLine(y), rowBytes);
  }
  return picture;
}

MatteLayer DecodeMatteWithQt(int fd, PictureFormat format, std::uint64_t budget,
                             const std::string& path, std::optional<QSize> known) {
  QImage image = ReadWithQt(fd, format, budget, path, known);
  const bool alpha = image.hasAlphaChannel();
  const bool deep = SixteenBits(image.format());
  // Straight (not premultiplied) values: the alpha is as stored, and so are the colours.
  image.convertTo(deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                       : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888));
  if (image.isNull())
    PictureReadFailed(path, QT_TRANSLATE_NOOP("Messages", "メモリーが足りません"));
  MatteLayer matte(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* out = matte.Row(y);
    if (deep) {
      std::uint16_t row[4];
      const uchar* in = image.constScanLine(y);
      for (int x = 0; x < image.width(); ++x) {
        std::memcpy(row, in + 8 * static_cast<std::size_t>(x), sizeof row);  // R, G, B, A
        out[x] = alpha ? MatteByte16(row[3])
                       : MatteLuma(BgrTriple{MatteByte16(row[2]), MatteByte16(row[1]),
                                             MatteByte16(row[0])});
      }
    } else {
      const uchar* in = image.constScanLine(y);
      for (int x = 0; x < image.width(); ++x) {
        out[x] =
            alpha ? in[4 * x + 3] : MatteLuma(BgrTriple{in[3 * x + 2], in[3 * x + 1], in[3 * x]});
      }
    }
  }
  return matte;
}

std::string EncodeWithQt(const Layer& layer, SaveFormat format, ByteSink& sink) {
  // The layer's rows seen as an image, without a copy.
  const QImage image(layer.Row(0), layer.Width(), layer.Height(), layer.Stride(),
                     QImage::Format_BGR888);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == SaveFormat::Tiff   ? "tiff"
                               : format == SaveFormat::Webp ? "webp"
                                                            : "jpeg");
  switch (format) {
    case SaveFormat::Tiff:
      writer.setCompression(1);
      break;  // LZW: lossless
    case SaveFormat::Webp:
      writer.setQuality(100);
      break;  // 100 is lossless
    default:
      writer.setQuality(95);
      break;
  }
  if (!writer.write(image)) return writer.errorString().toStdString();
  const QByteArray& bytes = buffer.data();
  sink.Write({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
              static_cast<std::size_t>(bytes.size())});
  return {};
}

}  // namespace shinestroke
