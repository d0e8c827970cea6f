#include "inbetween/blur_sum.h"

#include <algorithm>
#include <cstring>

namespace shinestroke {

void BlurSum::Start(int width, int height, int samples) {
  samples = std::clamp(samples, 1, kMostBlurSamples);
  if (width != width_ || height != height_ || !clean_) {
    sample_.Resize(width, height);  // throws, changing nothing, when it cannot be had
    FillLayer(sample_, kBlack);
    sum_.assign(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    width_ = width;
    height_ = height;
    tilesX_ = (width + kTile - 1) / kTile;
    tilesY_ = (height + kTile - 1) / kTile;
    marked_.assign(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesY_), 0);
    drawn_ = marked_;
    clean_ = true;
  }
  if (samples != samples_) {
    // mean[s] = s / n to nearest, ties to even.
    const int n = samples;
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
  for (int ty = top / kTile; ty <= bottom / kTile; ++ty) {
    std::uint8_t* row = marked_.data() + static_cast<std::size_t>(ty) * tilesX_;
    std::fill(row + left / kTile, row + right / kTile + 1, std::uint8_t{1});
  }
}

template <typename Fn>
void BlurSum::ForMarkedRuns(const std::vector<std::uint8_t>& marks, Fn fn) const {
  for (int ty = 0; ty < tilesY_; ++ty) {
    const std::uint8_t* row = marks.data() + static_cast<std::size_t>(ty) * tilesX_;
    const int y0 = ty * kTile;
    const int y1 = std::min(height_, y0 + kTile);
    int tx = 0;
    while (tx < tilesX_) {
      if (row[tx] == 0) {
        ++tx;
        continue;
      }
      const int first = tx;
      while (tx < tilesX_ && row[tx] != 0) ++tx;
      const int x0 = first * kTile;
      const int x1 = std::min(width_, tx * kTile);
      for (int y = y0; y < y1; ++y) fn(y, x0, x1);
    }
  }
}

void BlurSum::AddSample() {
  const std::size_t rowValues = 3 * static_cast<std::size_t>(width_);
  ForMarkedRuns(marked_, [&](int y, int x0, int x1) {
    std::uint16_t* sum = sum_.data() + static_cast<std::size_t>(y) * rowValues + 3 * x0;
    std::uint8_t* px = sample_.Row(y) + 3 * static_cast<std::size_t>(x0);
    const std::size_t count = 3 * static_cast<std::size_t>(x1 - x0);
    for (std::size_t i = 0; i < count; ++i) sum[i] = static_cast<std::uint16_t>(sum[i] + px[i]);
    std::memset(px, 0, count);
  });
  for (std::size_t i = 0; i < marked_.size(); ++i) drawn_[i] |= marked_[i];
  std::fill(marked_.begin(), marked_.end(), std::uint8_t{0});
}

void BlurSum::Resolve(Layer& out) {
  const std::size_t rowValues = 3 * static_cast<std::size_t>(width_);
  const std::uint8_t* mean = mean_.data();
  // One pass over the picture: black where no sample drew, the mean where one did.
  for (int ty = 0; ty < tilesY_; ++ty) {
    const std::uint8_t* tiles = drawn_.data() + static_cast<std::size_t>(ty) * tilesX_;
    const int y0 = ty * kTile;
    const int y1 = std::min(height_, y0 + kTile);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* row = out.Row(y);
      std::uint16_t* sums = sum_.data() + static_cast<std::size_t>(y) * rowValues;
      int tx = 0;
      while (tx < tilesX_) {
        const std::uint8_t drawn = tiles[tx];
        const int first = tx;
        while (tx < tilesX_ && tiles[tx] == drawn) ++tx;
        const std::size_t begin = 3 * static_cast<std::size_t>(first) * kTile;
        const std::size_t end = 3 * static_cast<std::size_t>(std::min(width_, tx * kTile));
        if (drawn == 0) {
          std::memset(row + begin, 0, end - begin);
          continue;
        }
        for (std::size_t i = begin; i < end; ++i) row[i] = mean[sums[i]];
        std::fill(sums + begin, sums + end, std::uint16_t{0});
      }
    }
  }
  std::fill(drawn_.begin(), drawn_.end(), std::uint8_t{0});
}

}  // namespace shinestroke
