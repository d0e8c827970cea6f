/*
 * Tells a picture's format from its first bytes, trying signatures in a fixed order with TGA last
 * because it has none, and checks a claimed size against the layer limits and a memory budget
 * before decoding.
 */
#include "formats/picture_format.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "formats/tga_format.h"
#include "raster/layer.h"

namespace shinestroke {
namespace {

bool StartsWith(std::span<const std::uint8_t> head, std::string_view magic, std::size_t at = 0) {
  return head.size() >= at + magic.size() &&
         std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

}  // namespace

PictureFormat SniffPictureFormat(std::span<const std::uint8_t> head) {
  if (StartsWith(head, "BM")) return PictureFormat::kBmp;
  if (StartsWith(head, "\x89PNG\r\n\x1a\n")) return PictureFormat::kPng;
  if (StartsWith(head, "\xFF\xD8\xFF")) return PictureFormat::kJpeg;
  // The explicit length of four keeps the embedded null byte, which converting the bare literal to
  // string_view would cut off.
  if (StartsWith(head, std::string_view("II*\0", 4)) ||
      StartsWith(head, std::string_view("MM\0*", 4))) {
    return PictureFormat::kTiff;
  }
  if (StartsWith(head, "RIFF") && StartsWith(head, "WEBP", 8)) return PictureFormat::kWebp;
  if (LooksLikeTga(head)) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
}

std::uint64_t PictureMemoryNeeded(std::int64_t width, std::int64_t height) {
  const auto w = static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0));
  const auto h = static_cast<std::uint64_t>(std::max<std::int64_t>(height, 0));
  // Sides up to 2^32 keep every product below 2^64.
  const std::uint64_t stride = (3 * w + 3) / 4 * 4;
  return 4 * stride * h + w * h * (8 + 3);
}

std::uint64_t DefaultPictureBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // Falls back to a 4 GiB budget when the system cannot report its memory.
  if (pages <= 0 || pageSize <= 0) return std::uint64_t{4} << 30;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

Message PictureSizeProblem(std::int64_t width, std::int64_t height, std::uint64_t budget) {
  if (width < 0 || height < 0) {
    return Message(QT_TRANSLATE_NOOP("Messages", "画像の大きさが不正です (%1 x %2)"), width,
                   height);
  }
  // The sides are compared before the int cast, so a huge 64-bit size cannot wrap into an allowed
  // one.
  if (width > Layer::kMaxSide || height > Layer::kMaxSide ||
      !Layer::SizeAllowed(static_cast<int>(width), static_cast<int>(height))) {
    return Message(QT_TRANSLATE_NOOP("Messages", "画像が大きすぎます (%1 x %2)"), width, height);
  }
  const std::uint64_t needed = PictureMemoryNeeded(width, height);
  if (needed > budget) {
    // Rounding the need up and the budget down keeps the shown need above the shown limit.
    constexpr std::uint64_t kMiB = 1 << 20;
    return Message(
        QT_TRANSLATE_NOOP("Messages",
                          "画像が大きすぎます (%1 x %2、必要なメモリー %3 MB、上限 %4 MB)"),
        width, height, (needed + kMiB - 1) / kMiB, budget / kMiB);
  }
  return {};
}

}  // namespace shinestroke
