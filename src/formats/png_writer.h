// PNG encoding of 24-bit rows, fast enough to save a 4K frame on every frame step, and of 48-bit
// rows (16 bits a channel) for passes that need the finer steps.
//
// The rows are filtered and deflated (by RowDeflater) in horizontal bands on every core, each band
// into its own run of deflate blocks ending on a byte boundary; the runs joined make one zlib
// stream, whose checksum is combined from the bands'. Any PNG reader reads the result.
#pragma once

#include <cstdint>
#include <functional>

#include "formats/byte_sink.h"

namespace shinestroke {

// How each row is filtered before deflate.
enum class PngRowFilter {
  None,
  Sub,
  Up,
  Paeth,
  // Per row, whichever of Sub, Up and Paeth leaves the smallest sum of magnitudes.
  Adaptive,
};

struct PngOptions {
  PngRowFilter filter = PngRowFilter::Up;
  int threads = 0;  // how many threads deflate bands of rows at once; 0: one per core
};

// The options WritePng uses by default: the Up filter, which on glow-on-frame pictures gives files
// as small as the others do at a fraction of the cost of Paeth or of choosing per row.
PngOptions DefaultPngOptions();

// Writes the rows as an 8-bit RGB PNG (colour type 2, no interlace). Throws std::bad_alloc when
// the work buffers cannot be had, and whatever the sink throws.
void WritePng(const BgrRows& rows, ByteSink& sink, const PngOptions& options = DefaultPngOptions());

// 16-bit rows to encode, made on demand: `row(y, out)` writes row y's 3 * width samples, red,
// green, blue for each pixel left to right, into `out`. It is called for every row, some rows
// twice, from several threads at once.
struct Rgb16Rows {
  int width = 0;
  int height = 0;
  std::function<void(int y, std::uint16_t* out)> row;
};

// Writes the rows as a 16-bit RGB PNG (colour type 2, bit depth 16, no interlace). Throws
// std::invalid_argument for a picture without pixels, std::bad_alloc when the work buffers cannot
// be had, and whatever the sink or `rows.row` throws.
void WritePng16(const Rgb16Rows& rows, ByteSink& sink,
                const PngOptions& options = DefaultPngOptions());

}  // namespace shinestroke
