// Layer comparison that explains itself: the first differing pixel and how many differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "raster/layer.h"

namespace shinestroke::testing {

inline ::testing::AssertionResult LayersEqual(const Layer& expected, const Layer& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  }
  long differing = 0;
  std::ostringstream first;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      const BgrTriple e = expected.Pixel(x, y);
      const BgrTriple a = actual.Pixel(x, y);
      if (e == a) continue;
      if (differing++ == 0) {
        first << "first difference at (" << x << ", " << y << "): BGR (" << int{a.b} << ", "
              << int{a.g} << ", " << int{a.r} << "), expected (" << int{e.b} << ", " << int{e.g}
              << ", " << int{e.r} << ")";
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str();
}

inline Layer RandomLayer(int w, int h, std::mt19937& rng) {
  Layer layer(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i < 3 * w; ++i) layer.Row(y)[i] = static_cast<std::uint8_t>(byte(rng));
  }
  return layer;
}

inline Layer SolidLayer(int w, int h, BgrTriple value) {
  Layer layer(w, h);
  FillLayer(layer, value);
  return layer;
}

// One channel of one row, left to right.
inline std::vector<int> RowValues(const Layer& layer, int y, int channel) {
  std::vector<int> out;
  for (int x = 0; x < layer.Width(); ++x) out.push_back(layer.Row(y)[3 * x + channel]);
  return out;
}

}  // namespace shinestroke::testing
