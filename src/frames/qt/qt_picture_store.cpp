/*
 * Reads and writes picture files on disk for the core. A load opens the file, and Judge checks
 * that it is a regular file, sniffs its format from the first bytes and, for TGA and BMP, checks
 * the claimed size against the budget and the file length. Plain 24-bit BMPs are then read with
 * the injected readv_, and other formats go to Qt's decoders. A save picks its writer from the
 * extension and writes through a PendingFile that is committed only when the writer succeeded.
 */
#include "frames/qt/qt_picture_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/durable_file.h"
#include "base/text_file.h"
#include "formats/bmp_format.h"
#include "formats/picture_error.h"
#include "formats/picture_file.h"
#include "formats/picture_format.h"
#include "formats/png_writer.h"
#include "formats/qt/qt_image_formats.h"
#include "formats/save_format.h"
#include "formats/tga_format.h"

namespace shinestroke {
namespace {

BgrRows RowsOf(const Layer& layer) {
  // An empty layer gives empty rows, without calling Row(0) on it.
  if (layer.Empty()) return {};
  return {layer.Width(), layer.Height(), layer.Row(0), layer.Stride()};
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
        static_cast<std::uint64_t>(st.st_ctim.tv_nsec),
        static_cast<std::uint64_t>(st.st_mtim.tv_nsec)}) {
    h = (h ^ v) * 1099511628211ull;
  }
  // A result of 0 means no file or no way to tell, so a hash that comes out as 0 is moved to 1.
  return h == 0 ? 1 : h;
}

QtPictureStore::QtPictureStore(std::uint64_t memoryBudget, ReadVectorFn readv)
    : budget_(memoryBudget), readv_(readv) {}

void QtPictureStore::Load(const std::string& path, Layer& layer) { LoadInto(path, layer, false); }

void QtPictureStore::LoadReusing(const std::string& path, Layer& layer) {
  LoadInto(path, layer, true);
}

// A picture file opened and its header judged: its format, and for BMPs the header read here
// (plain 24-bit ones are read by our own code) and the size it gives.
struct QtPictureStore::Opened {
  // A failed open leaves a negative descriptor, which Judge then reports with errno.
  explicit Opened(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  Fd fd;
  PictureFormat format = PictureFormat::kUnknown;
  std::optional<BmpHeader> plain;
  std::optional<QSize> known;
};

void QtPictureStore::Judge(const std::string& path, Opened& o) const {
  if (o.fd.get() < 0) PictureReadFailed(path, Message::Verbatim(std::strerror(errno)));
  struct stat st {};
  if (::fstat(o.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    PictureReadFailed(path, QT_TRANSLATE_NOOP("Messages", "通常のファイルではありません"));
  }
  // Sized for the larger of what the BMP probe and the format sniffer need; a shorter file gives
  // fewer bytes, and start spans only the bytes read.
  std::uint8_t head[std::max(kBmpHeadBytes, kSniffBytes)];
  ssize_t headBytes;
  do {
    headBytes = ::pread(o.fd.get(), head, sizeof head, 0);
  } while (headBytes < 0 && errno == EINTR);
  if (headBytes < 0) PictureReadFailed(path, Message::Verbatim(std::strerror(errno)));
  const std::span<const std::uint8_t> start(head, static_cast<std::size_t>(headBytes));

  o.format = SniffPictureFormat(start);
  if (o.format == PictureFormat::kUnknown) {
    PictureReadFailed(
        path,
        Message(QT_TRANSLATE_NOOP("Messages", "読める形式の画像ではありません (読める形式: %1)"),
                kReadableFormats));
  }
  // A TGA's size and length are judged from its header before Qt sees it, so an oversized or
  // truncated file is refused unread.
  if (o.format == PictureFormat::kTga) {
    const auto [width, height] = TgaClaimedSize(start);
    const Message problem = PictureSizeProblem(width, height, budget_);
    if (!problem.Empty()) PictureReadFailed(path, problem);
    if (static_cast<std::uint64_t>(st.st_size) < TgaBytesNeeded(start)) {
      PictureReadFailed(path, QT_TRANSLATE_NOOP("Messages", "ファイルが途中で切れています"));
    }
  }
  if (o.format == PictureFormat::kBmp) {
    const BmpProbe probe = ProbeBmp(start, static_cast<std::uint64_t>(st.st_size));
    if (!probe.problem.Empty()) PictureReadFailed(path, probe.problem);
    if (probe.header) {
      const Message problem =
          PictureSizeProblem(probe.header->width, probe.header->height, budget_);
      if (!problem.Empty()) PictureReadFailed(path, problem);
      // Only a plain 24-bit header is kept for our own reader; other BMPs still pass their size to
      // Qt's decoder through known.
      if (probe.header->Plain24()) o.plain = probe.header;
      o.known =
          QSize(static_cast<int>(probe.header->width), static_cast<int>(probe.header->height));
    }
  }
}

void QtPictureStore::LoadInto(const std::string& path, Layer& layer, bool reuse) {
  Opened o(path);
  Judge(path, o);
  try {
    if (o.plain) {
      const int w = static_cast<int>(o.plain->width);
      const int h = static_cast<int>(o.plain->height);
      // Reuse needs the same width and height; the rows are then read straight into the caller's
      // layer, whose pixels are left undefined if the read fails.
      if (reuse && layer.Width() == w && layer.Height() == h) {
        ReadPlain24Bmp(o.fd.get(), *o.plain, readv_, path,
                       layer);  // a scratch layer's memory, reused
        return;
      }
      // Otherwise a fresh layer is filled and moved in only on success, so a failed read leaves
      // the caller's layer as it was.
      Layer picture(w, h);
      ReadPlain24Bmp(o.fd.get(), *o.plain, readv_, path, picture);
      layer = std::move(picture);
      return;
    }
    layer = DecodeWithQt(o.fd.get(), o.format, budget_, path, o.known);
  } catch (const LayerSizeError& e) {
    PictureReadFailed(path, MessageOf(e));
  }
}

void QtPictureStore::LoadMatte(const std::string& path, MatteLayer& matte) {
  Opened o(path);
  Judge(path, o);
  try {
    if (o.plain) {
      // A plain 24-bit BMP has no alpha: read as a picture, its luma taken.
      Layer picture(static_cast<int>(o.plain->width), static_cast<int>(o.plain->height));
      ReadPlain24Bmp(o.fd.get(), *o.plain, readv_, path, picture);
      matte = MatteOfLuma(picture);
      return;
    }
    matte = DecodeMatteWithQt(o.fd.get(), o.format, budget_, path, o.known);
  } catch (const LayerSizeError& e) {
    PictureReadFailed(path, MessageOf(e));
  }
}

void QtPictureStore::Save(const std::string& path, const Layer& layer) {
  const std::optional<SaveFormat> format = SaveFormatFor(path);
  // The extension is checked before any temporary file is made, so a refused name leaves nothing
  // on disk.
  if (!format) {
    PictureWriteFailed(
        path,
        Message(QT_TRANSLATE_NOOP("Messages", "この拡張子では保存できません (保存できる形式: %1)"),
                kSaveExtensions));
  }
  // Only BMP accepts an empty layer; WriteBmp takes the layer itself rather than its rows.
  if (*format != SaveFormat::Bmp && layer.Empty())
    PictureWriteFailed(path, QT_TRANSLATE_NOOP("Messages", "画像が空です"));

  // Every format goes through the same durable replacement: a temporary file beside the target,
  // renamed over it only when complete; any failure removes it and leaves the target as it was.
  Message failure;
  try {
    PendingFile file(path);
    PendingFileSink sink(file);
    const BgrRows rows = RowsOf(layer);
    switch (*format) {
      case SaveFormat::Bmp:
        WriteBmp(layer, sink);
        break;
      case SaveFormat::Png:
        WritePng(rows, sink);
        break;
      case SaveFormat::Tga:
        WriteTga(rows, sink);
        break;
      case SaveFormat::Tiff:
      case SaveFormat::Webp:
      case SaveFormat::Jpeg:
        // Qt's encoders report failure as text, and an empty text means the image was written.
        failure = Message::Verbatim(EncodeWithQt(layer, *format, sink));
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
  // Failures are reported here, after the try block has closed, so the pending file has already
  // been released when PictureWriteFailed throws.
  if (!failure.Empty()) PictureWriteFailed(path, failure);
}

}  // namespace shinestroke
