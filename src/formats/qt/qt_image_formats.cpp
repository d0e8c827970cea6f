#include "formats/qt/qt_image_formats.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <climits>
#include <cstring>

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
  QImage image;
  {
    const AllocationAllowance allowance(
        static_cast<int>(std::clamp<std::uint64_t>((limit + kMiB - 1) / kMiB, 1, INT_MAX)));
    image = reader.read();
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
