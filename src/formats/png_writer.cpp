#include "formats/png_writer.h"

#include "formats/row_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace shinestroke {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kIdat[4] = {'I', 'D', 'A', 'T'};
// Rows filtered into one buffer, deflated as one block with codes of its own.
constexpr int kRowsPerBatch = 32;
// A band smaller than this is not worth a thread of its own.
constexpr int kMinRowsPerBand = 64;

void PutBigEndian(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

void WriteChunk(ByteSink& sink, const char (&type)[5], std::span<const std::uint8_t> data) {
  std::uint8_t head[8];
  PutBigEndian(head, static_cast<std::uint32_t>(data.size()));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  // zlib takes a null buffer as a request for the initial value, so an empty chunk adds nothing.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  std::uint8_t tail[4];
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  sink.Write(head);
  sink.Write(data);
  sink.Write(tail);
}

// The filters work byte by byte against the same channel of the pixel to the left (3 bytes back)
// and of the row above, so filtering the blue-green-red bytes and swapping blue and red in the
// result is the same as filtering the red-green-blue bytes PNG stores. `out` gets 3 * width bytes.
void FilterNone(const std::uint8_t* cur, const std::uint8_t*, std::uint8_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    out[3 * x] = cur[3 * x + 2];
    out[3 * x + 1] = cur[3 * x + 1];
    out[3 * x + 2] = cur[3 * x];
  }
}

void FilterSub(const std::uint8_t* cur, const std::uint8_t*, std::uint8_t* out, int width) {
  out[0] = cur[2];
  out[1] = cur[1];
  out[2] = cur[0];
  for (int x = 1; x < width; ++x) {
    const std::uint8_t* p = cur + 3 * x;
    out[3 * x] = static_cast<std::uint8_t>(p[2] - p[-1]);
    out[3 * x + 1] = static_cast<std::uint8_t>(p[1] - p[-2]);
    out[3 * x + 2] = static_cast<std::uint8_t>(p[0] - p[-3]);
  }
}

void FilterUp(const std::uint8_t* cur, const std::uint8_t* up, std::uint8_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    out[3 * x] = static_cast<std::uint8_t>(cur[3 * x + 2] - up[3 * x + 2]);
    out[3 * x + 1] = static_cast<std::uint8_t>(cur[3 * x + 1] - up[3 * x + 1]);
    out[3 * x + 2] = static_cast<std::uint8_t>(cur[3 * x] - up[3 * x]);
  }
}

inline std::uint8_t Paeth(int a, int b, int c) {
  const int pa = b > c ? b - c : c - b;
  const int pb = a > c ? a - c : c - a;
  const int pabc = a + b - 2 * c;
  const int pc = pabc < 0 ? -pabc : pabc;
  const int bc = pb <= pc ? b : c;
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

void FilterPaeth(const std::uint8_t* cur, const std::uint8_t* up, std::uint8_t* out, int width) {
  // At x = 0 the left and upper-left neighbours are zero, so Paeth predicts from above.
  out[0] = static_cast<std::uint8_t>(cur[2] - up[2]);
  out[1] = static_cast<std::uint8_t>(cur[1] - up[1]);
  out[2] = static_cast<std::uint8_t>(cur[0] - up[0]);
  for (int x = 1; x < width; ++x) {
    const std::uint8_t* p = cur + 3 * x;
    const std::uint8_t* u = up + 3 * x;
    out[3 * x] = static_cast<std::uint8_t>(p[2] - Paeth(p[-1], u[2], u[-1]));
    out[3 * x + 1] = static_cast<std::uint8_t>(p[1] - Paeth(p[-2], u[1], u[-2]));
    out[3 * x + 2] = static_cast<std::uint8_t>(p[0] - Paeth(p[-3], u[0], u[-3]));
  }
}

// Sum of the filtered bytes read as signed magnitudes: libpng's measure of how well a row will
// compress.
std::uint32_t Magnitude(const std::uint8_t* bytes, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int v = static_cast<std::int8_t>(bytes[i]);
    sum += static_cast<std::uint32_t>(v < 0 ? -v : v);
  }
  return sum;
}

// PNG filter type bytes.
enum : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

using RowFilterFn = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, int);

// Writes one filtered row, type byte first, into `out` (1 + 3 * width bytes). `scratch` holds
// 3 * width bytes for the adaptive choice. The first row of the picture has a zero row above.
void FilterRow(const BgrRows& rows, int y, PngRowFilter filter, const std::uint8_t* zeroRow,
               std::uint8_t* out, std::uint8_t* scratch) {
  const std::uint8_t* cur = rows.Row(y);
  const std::uint8_t* up = y > 0 ? rows.Row(y - 1) : zeroRow;
  const int w = rows.width;
  const struct {
    PngRowFilter filter;
    std::uint8_t type;
    RowFilterFn fn;
  } kinds[] = {{PngRowFilter::Up, kUp, FilterUp},
               {PngRowFilter::Sub, kSub, FilterSub},
               {PngRowFilter::Paeth, kPaeth, FilterPaeth},
               {PngRowFilter::None, kNone, FilterNone}};
  if (filter != PngRowFilter::Adaptive) {
    for (const auto& k : kinds) {
      if (k.filter != filter) continue;
      out[0] = k.type;
      k.fn(cur, up, out + 1, w);
    }
    return;
  }
  // Up, Sub and Paeth in turn into the scratch row, the best so far kept in `out`.
  const std::size_t n = 3 * static_cast<std::size_t>(w);
  std::uint32_t bestSum = 0;
  for (int i = 0; i < 3; ++i) {
    std::uint8_t* target = i == 0 ? out + 1 : scratch;
    kinds[i].fn(cur, up, target, w);
    const std::uint32_t sum = Magnitude(target, n);
    if (i == 0 || sum < bestSum) {
      bestSum = sum;
      out[0] = kinds[i].type;
      if (target != out + 1) std::memcpy(out + 1, target, n);
    }
  }
}

// Rows of 16-bit samples, made by the caller a row at a time and turned into PNG's big-endian
// bytes here, then filtered against the same byte of the pixel to the left (six bytes back) and
// of the row above. Each band keeps the row above its current one, made again at the band's
// start. Not the hot path of the 8-bit rows: a pass written once a frame.
class Rgb16RowFilter {
 public:
  Rgb16RowFilter(const Rgb16Rows& rows, PngRowFilter filter, int firstRow)
      : rows_(rows),
        filter_(filter),
        bytes_(6 * static_cast<std::size_t>(rows.width)),
        samples_(3 * static_cast<std::size_t>(rows.width)),
        up_(bytes_, 0),
        cur_(bytes_),
        scratch_(filter == PngRowFilter::Adaptive ? bytes_ : 0) {
    if (firstRow > 0) Make(firstRow - 1, up_);
  }

  // Writes row y (the one after the last filtered, or the band's first), type byte first, into
  // `out` (1 + 6 * width bytes).
  void Filter(int y, std::uint8_t* out) {
    Make(y, cur_);
    if (filter_ != PngRowFilter::Adaptive) {
      out[0] = Apply(filter_, out + 1);
    } else {
      std::uint32_t bestSum = 0;
      const PngRowFilter kinds[] = {PngRowFilter::Up, PngRowFilter::Sub, PngRowFilter::Paeth};
      for (int i = 0; i < 3; ++i) {
        std::uint8_t* target = i == 0 ? out + 1 : scratch_.data();
        const std::uint8_t type = Apply(kinds[i], target);
        const std::uint32_t sum = Magnitude(target, bytes_);
        if (i == 0 || sum < bestSum) {
          bestSum = sum;
          out[0] = type;
          if (target != out + 1) std::memcpy(out + 1, target, bytes_);
        }
      }
    }
    std::swap(up_, cur_);
  }

 private:
  static constexpr std::size_t kPixel = 6;

  void Make(int y, std::vector<std::uint8_t>& bytes) {
    rows_.row(y, samples_.data());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      bytes[2 * i] = static_cast<std::uint8_t>(samples_[i] >> 8);
      bytes[2 * i + 1] = static_cast<std::uint8_t>(samples_[i]);
    }
  }

  // Filters cur_ against up_ into `out`; returns the filter's type byte.
  std::uint8_t Apply(PngRowFilter filter, std::uint8_t* out) const {
    const std::uint8_t* cur = cur_.data();
    const std::uint8_t* up = up_.data();
    const std::size_t n = bytes_;
    // The first pixel has nothing to its left: Sub keeps it, Paeth predicts it from above.
    switch (filter) {
      case PngRowFilter::None:
        std::memcpy(out, cur, n);
        return kNone;
      case PngRowFilter::Sub:
        std::memcpy(out, cur, kPixel);
        for (std::size_t i = kPixel; i < n; ++i) {
          out[i] = static_cast<std::uint8_t>(cur[i] - cur[i - kPixel]);
        }
        return kSub;
      case PngRowFilter::Up:
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - up[i]);
        return kUp;
      case PngRowFilter::Paeth:
      case PngRowFilter::Adaptive:
        break;
    }
    for (std::size_t i = 0; i < kPixel; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - up[i]);
    for (std::size_t i = kPixel; i < n; ++i) {
      out[i] = static_cast<std::uint8_t>(cur[i] - Paeth(cur[i - kPixel], up[i], up[i - kPixel]));
    }
    return kPaeth;
  }

  const Rgb16Rows& rows_;
  PngRowFilter filter_;
  std::size_t bytes_;
  std::vector<std::uint16_t> samples_;
  std::vector<std::uint8_t> up_;
  std::vector<std::uint8_t> cur_;
  std::vector<std::uint8_t> scratch_;
};

// The 8-bit rows, filtered in place by FilterRow.
class BgrRowFilter {
 public:
  BgrRowFilter(const BgrRows& rows, PngRowFilter filter, int firstRow)
      : rows_(rows),
        filter_(filter),
        scratch_(filter == PngRowFilter::Adaptive ? 3 * static_cast<std::size_t>(rows.width) : 0),
        zeroRow_(firstRow == 0 ? 3 * static_cast<std::size_t>(rows.width) : 0) {}

  void Filter(int y, std::uint8_t* out) {
    FilterRow(rows_, y, filter_, zeroRow_.data(), out, scratch_.data());
  }

 private:
  const BgrRows& rows_;
  PngRowFilter filter_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> zeroRow_;
};

// One band's deflated rows, ready to become an IDAT chunk.
struct Band {
  int firstRow = 0;
  int endRow = 0;
  ByteBuffer data;   // the zlib header first in band 0
  uLong adler = 1;   // of this band's filtered bytes alone
  uLong rawBytes = 0;
  uLong crc = 0;     // of "IDAT" and `data`
};

// `rowFilter` is a BgrRowFilter or an Rgb16RowFilter for this band; rows are `rowBytes` long,
// type byte included.
template <class RowFilter>
void DeflateBand(RowFilter& rowFilter, std::size_t rowBytes, bool first, bool last, Band& band) {
  std::vector<std::uint8_t> batch(rowBytes * kRowsPerBatch);
  const std::size_t bandRows = static_cast<std::size_t>(band.endRow - band.firstRow);
  // Filtered pictures deflate to a small part of their size; the buffer grows when they don't.
  band.data.Reserve(rowBytes * bandRows / 8 + 4096);
  if (first) {
    // CMF: deflate with a 32 KiB window; FLG: the "fast" level class, and check bits making the
    // pair a multiple of 31.
    const unsigned cmf = 0x78;
    unsigned flg = 1u << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    band.data.Push(static_cast<std::uint8_t>(cmf));
    band.data.Push(static_cast<std::uint8_t>(flg));
  }
  RowDeflater deflater(band.data);
  for (int y = band.firstRow; y < band.endRow; y += kRowsPerBatch) {
    const int count = std::min(kRowsPerBatch, band.endRow - y);
    for (int i = 0; i < count; ++i) rowFilter.Filter(y + i, batch.data() + i * rowBytes);
    const std::size_t n = rowBytes * static_cast<std::size_t>(count);
    band.adler = adler32(band.adler, batch.data(), static_cast<uInt>(n));
    band.rawBytes += n;
    deflater.Block({batch.data(), n});
  }
  // A band ends on a byte boundary without a final block, so the next band's blocks follow
  // straight on; the last band ends the stream.
  if (last) {
    deflater.Finish();
  } else {
    deflater.Align();
  }
  const std::span<const std::uint8_t> data = band.data.Bytes();
  band.crc = crc32(crc32(0, kIdat, 4), data.data(), static_cast<uInt>(data.size()));
}

// Threads to deflate on, and bands to cut the rows into. There are more bands than threads, each
// thread taking the next band when done with one, since bands cost unequal time (a flat ground
// deflates far faster than a glow); a band boundary costs a handful of bytes, since every block
// has codes of its own anyway.
struct Split {
  int threads = 1;
  int bands = 1;
};

Split SplitFor(const PngOptions& options, int height) {
  int threads = options.threads;
  if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
  const int most = std::max(1, height / kMinRowsPerBand);
  Split split;
  split.bands = std::min(most, threads == 1 ? 1 : 4 * threads);
  split.threads = std::min(threads, split.bands);
  return split;
}

// Writes a PNG of `width` x `height` RGB pixels of `bitDepth` bits a channel, its rows filtered
// by a `MakeFilter(firstRow)` made for each band.
template <class MakeFilter>
void WriteRgbPng(int width, int height, int bitDepth, const PngOptions& options, ByteSink& sink,
                 MakeFilter makeFilter) {
  const Split split = SplitFor(options, height);
  const int count = split.bands;
  std::vector<Band> bands(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    bands[i].firstRow = static_cast<int>(static_cast<std::int64_t>(height) * i / count);
    bands[i].endRow = static_cast<int>(static_cast<std::int64_t>(height) * (i + 1) / count);
  }
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(bitDepth / 8) * width;
  std::vector<std::exception_ptr> errors(bands.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < bands.size(); i = next++) {
      try {
        auto rowFilter = makeFilter(bands[i].firstRow);
        DeflateBand(rowFilter, rowBytes, i == 0, i + 1 == bands.size(), bands[i]);
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(split.threads - 1));
    for (int i = 1; i < split.threads; ++i) workers.emplace_back(work);
    work();
  }
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }

  std::uint8_t header[8 + 25];
  std::memcpy(header, kSignature, 8);
  std::uint8_t* ihdr = header + 8;
  PutBigEndian(ihdr, 13);
  std::memcpy(ihdr + 4, "IHDR", 4);
  PutBigEndian(ihdr + 8, static_cast<std::uint32_t>(width));
  PutBigEndian(ihdr + 12, static_cast<std::uint32_t>(height));
  ihdr[16] = static_cast<std::uint8_t>(bitDepth);  // bits per channel
  ihdr[17] = 2;  // truecolour
  ihdr[18] = 0;  // deflate
  ihdr[19] = 0;  // adaptive filtering, one type byte a row
  ihdr[20] = 0;  // no interlace
  PutBigEndian(ihdr + 21, static_cast<std::uint32_t>(crc32(0, ihdr + 4, 17)));
  sink.Write(header);
  uLong adler = bands[0].adler;
  for (std::size_t i = 1; i < bands.size(); ++i) {
    adler = adler32_combine(adler, bands[i].adler, static_cast<z_off_t>(bands[i].rawBytes));
  }
  std::uint8_t trailer[4];
  PutBigEndian(trailer, static_cast<std::uint32_t>(adler));
  // One IDAT chunk a band; the last also carries the stream's checksum.
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const Band& band = bands[i];
    const bool last = i + 1 == bands.size();
    const std::size_t length = band.data.Bytes().size() + (last ? 4 : 0);
    std::uint8_t head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, kIdat, 4);
    uLong crc = band.crc;
    if (last) crc = crc32(crc, trailer, 4);
    std::uint8_t tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    sink.Write(head);
    sink.Write(band.data.Bytes());
    if (last) sink.Write(trailer);
    sink.Write(tail);
  }
  WriteChunk(sink, "IEND", {});
}


}  // namespace

PngOptions DefaultPngOptions() { return PngOptions{}; }

void WritePng(const BgrRows& rows, ByteSink& sink, const PngOptions& options) {
  if (rows.width <= 0 || rows.height <= 0) throw std::invalid_argument("a PNG has at least one pixel");
  WriteRgbPng(rows.width, rows.height, 8, options, sink,
              [&](int firstRow) { return BgrRowFilter(rows, options.filter, firstRow); });
}

void WritePng16(const Rgb16Rows& rows, ByteSink& sink, const PngOptions& options) {
  if (rows.width <= 0 || rows.height <= 0) throw std::invalid_argument("a PNG has at least one pixel");
  WriteRgbPng(rows.width, rows.height, 16, options, sink,
              [&](int firstRow) { return Rgb16RowFilter(rows, options.filter, firstRow); });
}

}  // namespace shinestroke
