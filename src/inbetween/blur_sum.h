// The sum of a frame's motion-blur samples: each sample drawn into a black layer of bytes, added
// without rounding into a wider sum, and the mean taken once at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/layer.h"

namespace shinestroke {

// The most samples one sum holds: 257 x 255 still fits 16 bits.
inline constexpr int kMostBlurSamples = 256;

// Only the parts a sample drew are added and cleared again: the picture is cut into square
// tiles, and the dirty rectangles a sample's drawing reports mark the tiles it touched. Between
// samples the sample layer is black and, between frames, the sum is zero; memory is kept from
// frame to frame, so no sample allocates.
class BlurSum {
 public:
  // Small enough that a stroke's tiles hold little besides the stroke (a pen 30 wide touches
  // about three tiles across), large enough that a run of them is a long row.
  static constexpr int kTile = 16;

  // Ready for `samples` (1 .. kMostBlurSamples) samples of a width x height picture.
  void Start(int width, int height, int samples);
  // The layer each sample is drawn into, black.
  Layer& Sample() { return sample_; }
  // Marks the tiles a rectangle (inclusive, possibly reaching off the picture) covers; called
  // with every dirty rectangle of a sample's drawing.
  void Touch(const PixelRect& rect);
  // Adds the marked tiles of the sample into the sum and makes them black again.
  void AddSample();
  // The mean of the samples into `out` (the picture's size): sum / samples rounded to nearest,
  // ties to even, black where no sample drew. The sum is zero again afterwards.
  void Resolve(Layer& out);
  // After a failure part-way through a frame: the next Start clears the sum and the sample.
  void Invalidate() { clean_ = false; }

 private:
  // The runs of tiles of band ty alike in `marks`, as byte offsets into a row: [begin, end)
  // and whether marked. Into `runs_`.
  void BandRuns(const std::vector<std::uint8_t>& marks, int ty);

  struct Run {
    std::size_t begin;
    std::size_t end;
    bool marked;
  };

  int width_ = 0;
  int height_ = 0;
  int tilesX_ = 0;
  int tilesY_ = 0;
  int samples_ = 0;
  bool clean_ = false;
  Layer sample_;
  std::vector<std::uint16_t> sum_;  // 3 x width per row, rows one after another
  std::vector<std::uint8_t> marked_;  // tiles the current sample touched
  std::vector<std::uint8_t> drawn_;   // tiles any sample of the frame touched
  std::vector<std::uint8_t> mean_;    // sum -> mean, for every sum `samples_` can reach
  std::vector<Run> runs_;             // one band's, at most one per tile
};

}  // namespace shinestroke
