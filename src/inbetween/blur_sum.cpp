/*
 * Accumulates the motion-blur samples of a frame tile by tile. Start sizes the buffers and resets
 * state. Each sample is drawn into Sample() with its dirty rectangles passed to Touch, AddSample
 * folds the touched tiles into the 16-bit sum and blacks them out again, and Resolve writes the
 * rounded mean. marked_ holds the current sample's tiles and drawn_ the frame's; a tile's first
 * sample stores rather than adds, so only drawn_ tiles of sum_ are ever read.
 */
#include "inbetween/blur_sum.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace shinestroke {

void BlurSum::Start(int width, int height, int samples) {
  samples = std::clamp(samples, 1, kMostBlurSamples);
  if (width != width_ || height != height_) {
    // Everything that can fail first; the size is taken last, so a failure is retried whole.
    clean_ = false;
    sample_.Resize(width, height);
    // The sum is not cleared: it is only read where this frame's samples have stored into it.
    const std::size_t values =
        3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    PixelMemory memory(AllocatePixels(values * sizeof(std::uint16_t)));
    if (!memory) throw std::bad_alloc();
    const int tilesX = (width + kTile - 1) / kTile;
    const int tilesY = (height + kTile - 1) / kTile;
    marked_.resize(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY));
    drawn_.resize(marked_.size());
    runs_.reserve(static_cast<std::size_t>(tilesX));
    sumMemory_ = std::move(memory);
    sum_ = reinterpret_cast<std::uint16_t*>(sumMemory_.get());
    tilesX_ = tilesX;
    tilesY_ = tilesY;
    width_ = width;
    height_ = height;
  }
  // A resize also lands here, since the new sample layer and tile flags hold nothing yet.
  if (!clean_) {
    FillLayer(sample_, kBlack);
    std::fill(marked_.begin(), marked_.end(), std::uint8_t{0});
    std::fill(drawn_.begin(), drawn_.end(), std::uint8_t{0});
    clean_ = true;
  }
  if (samples != samples_) {
    // mean[s] = s / n to nearest, ties to even.
    const int n = samples;
    // Indexed by the sum itself, which reaches at most 255 x n.
    mean_.resize(255 * static_cast<std::size_t>(n) + 1);
    for (int s = 0; s <= 255 * n; ++s) {
      int q = s / n;
      const int twice = 2 * (s % n);
      if (twice > n || (twice == n && (q & 1) != 0)) ++q;
      mean_[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(q);
    }
    samples_ = n;
  }
}

void BlurSum::Touch(const PixelRect& rect) {
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, width_ - 1);
  const int bottom = std::min(rect.Bottom, height_ - 1);
  if (left > right || top > bottom) return;
  // Tiles are inclusive at both ends: with kTile 16, columns 20 to 40 mark tiles 1 and 2.
  for (int ty = top / kTile; ty <= bottom / kTile; ++ty) {
    std::uint8_t* row = marked_.data() + static_cast<std::size_t>(ty) * tilesX_;
    std::fill(row + left / kTile, row + right / kTile + 1, std::uint8_t{1});
  }
}

template <typename StepOf>
void BlurSum::BandRuns(int ty, StepOf stepOf) {
  runs_.clear();
  const std::size_t first = static_cast<std::size_t>(ty) * tilesX_;
  int tx = 0;
  while (tx < tilesX_) {
    const Step step = stepOf(first + tx);
    const int start = tx;
    while (tx < tilesX_ && stepOf(first + tx) == step) ++tx;
    runs_.push_back({3 * static_cast<std::size_t>(start) * kTile,
                     3 * static_cast<std::size_t>(std::min(width_, tx * kTile)), step});
  }
}

void BlurSum::AddSample() {
  const std::size_t rowValues = 3 * static_cast<std::size_t>(width_);
  const auto stepOf = [this](std::size_t tile) {
    if (marked_[tile] == 0) return Step::Skip;
    // A tile no earlier sample of this frame touched stores, overwriting whatever an earlier frame
    // left in the sum there.
    return drawn_[tile] != 0 ? Step::Add : Step::Store;
  };
  for (int ty = 0; ty < tilesY_; ++ty) {
    BandRuns(ty, stepOf);
    // A band with no marked tile yields a single Skip run and costs no row pass.
    if (runs_.size() == 1 && runs_[0].step == Step::Skip) continue;
    const int y1 = std::min(height_, (ty + 1) * kTile);
    for (int y = ty * kTile; y < y1; ++y) {
      std::uint16_t* sums = sum_ + static_cast<std::size_t>(y) * rowValues;
      std::uint8_t* row = sample_.Row(y);
      for (const Run& run : runs_) {
        if (run.step == Step::Skip) continue;
        const std::size_t n = run.end - run.begin;
        std::uint16_t* sum = sums + run.begin;
        const std::uint8_t* px = row + run.begin;
        if (run.step == Step::Add) {
          for (std::size_t i = 0; i < n; ++i) sum[i] = static_cast<std::uint16_t>(sum[i] + px[i]);
        } else {
          for (std::size_t i = 0; i < n; ++i) sum[i] = px[i];
        }
        // Only the processed run is blacked, which keeps the sample layer black between samples.
        std::memset(row + run.begin, 0, n);
      }
    }
  }
  // drawn_ is updated only after the pass, so Store versus Add within it depends on earlier
  // samples alone.
  for (std::size_t i = 0; i < marked_.size(); ++i) drawn_[i] |= marked_[i];
  std::fill(marked_.begin(), marked_.end(), std::uint8_t{0});
}

void BlurSum::Resolve(Layer& out) {
  const std::size_t rowValues = 3 * static_cast<std::size_t>(width_);
  const std::uint8_t* mean = mean_.data();
  const auto stepOf = [this](std::size_t tile) { return drawn_[tile] != 0 ? Step::Add : Step::Skip; };
  // One pass over the picture: black where no sample drew, the mean where one did.
  for (int ty = 0; ty < tilesY_; ++ty) {
    BandRuns(ty, stepOf);
    const int y1 = std::min(height_, (ty + 1) * kTile);
    for (int y = ty * kTile; y < y1; ++y) {
      std::uint8_t* row = out.Row(y);
      const std::uint16_t* sums = sum_ + static_cast<std::size_t>(y) * rowValues;
      for (const Run& run : runs_) {
        if (run.step == Step::Skip) {
          std::memset(row + run.begin, 0, run.end - run.begin);
          continue;
        }
        for (std::size_t i = run.begin; i < run.end; ++i) row[i] = mean[sums[i]];
      }
    }
  }
  // Clearing drawn_ makes the next frame's first sample in each tile store again.
  std::fill(drawn_.begin(), drawn_.end(), std::uint8_t{0});
}

}  // namespace shinestroke
