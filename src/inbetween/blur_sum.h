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
// tiles, and the dirty rectangles a sample's drawing reports mark the tiles it touched. The
// first sample of a frame to touch a tile stores into the sum there rather than adds, so the sum
// never needs clearing: it holds something only in the tiles drawn this frame. Between samples
// the sample layer is black; memory is kept from frame to frame, so no sample allocates.
// (Drawing two samples at a time into two layers, to read and write the sum once for both, was
// tried and measured no faster: the deposits then land in colder memory.)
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
  // ties to even, black where no sample drew. Ready for the next frame afterwards.
  void Resolve(Layer& out);
  // After a failure part-way through a frame: the next Start makes the sample black again and
  // forgets which tiles were drawn.
  void Invalidate() { clean_ = false; }

 private:
  // What is done to a run of tiles.
  enum class Step : std::uint8_t { Skip, Store, Add };
  struct Run {
    std::size_t begin;  // byte offsets into a row, [begin, end)
    std::size_t end;
    Step step;
  };
  // The runs of band ty into `runs_`, each tile's step given by stepOf(tile index).
  template <typename StepOf>
  void BandRuns(int ty, StepOf stepOf);

  int width_ = 0;
  int height_ = 0;
  int tilesX_ = 0;
  int tilesY_ = 0;
  int samples_ = 0;
  bool clean_ = false;
  Layer sample_;
  // 3 x width per row, rows one after another; see drawn_. Pixel memory like a layer's (huge
  // pages where the system gives them): a plain vector's small pages cost a TLB miss every
  // few rows of a pass.
  PixelMemory sumMemory_;
  std::uint16_t* sum_ = nullptr;
  std::vector<std::uint8_t> marked_;  // tiles the current sample touched
  std::vector<std::uint8_t> drawn_;   // tiles any sample of the frame touched: the sum's
  std::vector<std::uint8_t> mean_;    // sum -> mean, for every sum `samples_` can reach
  std::vector<Run> runs_;             // one band's, at most one per tile
};

}  // namespace shinestroke
