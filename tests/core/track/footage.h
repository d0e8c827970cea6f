// Footage for the tracker's tests and benchmark: a textured patch (a cluster of soft blobs of
// light and shade, smooth enough to be drawn at any place between pixels) over a dim background
// with a gentle ripple, optionally with noise, a brightness that flickers from frame to frame, and
// a flat card in front of it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "raster/layer.h"

namespace shinestroke::testing {

struct Blob {
  double x, y, sigma, amplitude;
};

// The patch's texture: blobs within 13 pixels of its middle.
inline std::vector<Blob> PatchBlobs(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> at(-13, 13), sigma(2.5, 4.5), amplitude(35, 60);
  std::vector<Blob> blobs;
  for (int i = 0; i < 14; ++i) {
    const double sign = i % 2 == 0 ? 1 : -1;
    blobs.push_back({at(rng), at(rng), sigma(rng), sign * amplitude(rng)});
  }
  return blobs;
}

struct FootageLook {
  double noise = 0;    // standard deviation of the noise, in levels
  double flicker = 0;  // the most the brightness varies, as a fraction (0.15: ±15 %)
  unsigned seed = 1;
};

// A flat card, left top right bottom inclusive.
struct Card {
  int left, top, right, bottom;
  double level;
};

// A patch of the footage: its texture, and its middle in the frame.
struct Patch {
  const std::vector<Blob>* blobs;
  double x, y;
};

// Frame `frame` of the footage, with these patches.
inline Layer FootageFrame(int width, int height, const std::vector<Patch>& patches, int frame,
                          const FootageLook& look, std::optional<Card> card = std::nullopt) {
  std::vector<double> level(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      level[static_cast<std::size_t>(y) * width + x] = 100 + 6 * std::sin(x * 0.05 + y * 0.031);
    }
  }
  for (const Patch& patch : patches) {
    const double cx = patch.x, cy = patch.y;
    const int x0 = std::max(0, static_cast<int>(cx) - 26),
              x1 = std::min(width - 1, static_cast<int>(cx) + 26);
    const int y0 = std::max(0, static_cast<int>(cy) - 26),
              y1 = std::min(height - 1, static_cast<int>(cy) + 26);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double u = x - cx, v = y - cy;
        double sum = 0;
        for (const Blob& b : *patch.blobs) {
          const double dx = u - b.x, dy = v - b.y;
          sum += b.amplitude * std::exp(-(dx * dx + dy * dy) / (2 * b.sigma * b.sigma));
        }
        const double r = std::hypot(u, v) / 18;
        level[static_cast<std::size_t>(y) * width + x] += sum * std::exp(-r * r * r * r);
      }
    }
  }
  if (card) {
    for (int y = std::max(card->top, 0); y <= std::min(card->bottom, height - 1); ++y) {
      for (int x = std::max(card->left, 0); x <= std::min(card->right, width - 1); ++x) {
        level[static_cast<std::size_t>(y) * width + x] = card->level;
      }
    }
  }
  std::mt19937 rng(look.seed * 7919u + static_cast<unsigned>(frame));
  std::normal_distribution<double> noise(0, look.noise > 0 ? look.noise : 1);
  const double gain = 1 + look.flicker * std::uniform_real_distribution<double>(-1, 1)(rng);
  Layer layer(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = layer.Row(y);
    for (int x = 0; x < width; ++x) {
      double v = level[static_cast<std::size_t>(y) * width + x] * gain;
      if (look.noise > 0) v += noise(rng);
      const auto byte = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      row[3 * x] = byte;
      row[3 * x + 1] = byte;
      row[3 * x + 2] = byte;
    }
  }
  return layer;
}

}  // namespace shinestroke::testing
