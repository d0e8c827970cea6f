// Layer comparison that explains itself: the first differing pixel and how many differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/bmp_format.h"
#include "raster/layer.h"

namespace shinestroke::testing {

// Writes a layer as a 24-bit BMP (bottom row first), for looking at a failed comparison.
inline void WriteLayerBmp(const Layer& layer, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const auto header = Bmp24Header(layer.Width(), layer.Height());
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  // Each written row is 3 * width pixel bytes followed by zero padding up to
  // Layer::StrideFor(width).
  const std::size_t rowBytes = Layer::StrideFor(layer.Width());
  const std::string padding(rowBytes - 3 * static_cast<std::size_t>(layer.Width()), '\0');
  // BMP stores the bottom row first, so rows are written from Height() - 1 down to 0.
  for (int y = layer.Height() - 1; y >= 0; --y) {
    // Only a row's pixel bytes are taken from the layer; the padding written after them comes from
    // the zero string.
    out.write(reinterpret_cast<const char*>(layer.Row(y)),
              static_cast<std::streamsize>(3 * static_cast<std::size_t>(layer.Width())));
    out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
  }
}

// Expected, actual and difference (white where they differ) pictures of a failed comparison,
// named after the running test, in the test temporary folder; returns where they went.
inline std::string WriteComparisonPictures(const Layer& expected, const Layer& actual) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, so the files fall back to the name comparison.
  std::string name = info != nullptr
                         ? std::string(info->test_suite_name()) + "." + info->name()
                         : std::string("comparison");
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised test names
  }
  // TempDir() is used as a prefix directly, with no separator added.
  const std::string base = ::testing::TempDir() + name;
  // The difference picture takes the expected size; LayersEqual calls this only after the sizes
  // have matched.
  Layer diff(expected.Width(), expected.Height());
  FillLayer(diff, kBlack);
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (expected.Pixel(x, y) != actual.Pixel(x, y)) diff.SetPixel(x, y, kWhite);
    }
  }
  WriteLayerBmp(expected, base + ".expected.bmp");
  WriteLayerBmp(actual, base + ".actual.bmp");
  WriteLayerBmp(diff, base + ".diff.bmp");
  // The brace form is shorthand for the three paths in the failure message, not a file name.
  return base + ".{expected,actual,diff}.bmp";
}

// Returning an AssertionResult lets EXPECT_TRUE print a size mismatch, or the count of differing
// pixels and the first of them, and pictures are written only on failure.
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
      // The post-increment compares the old count, so only the first difference found, scanning
      // rows top to bottom and left to right, is described.
      if (differing++ == 0) {
        first << "first difference at (" << x << ", " << y << "): BGR (" << int{a.b} << ", "
              << int{a.g} << ", " << int{a.r} << "), expected (" << int{e.b} << ", " << int{e.g}
              << ", " << int{e.r} << ")";
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str()
                                       << "; pictures: " << WriteComparisonPictures(expected, actual);
}

// Fills every pixel byte of each row, three per pixel, and leaves any row padding as it is.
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
  // channel is a byte offset within a BGR pixel: 0 blue, 1 green, 2 red.
  for (int x = 0; x < layer.Width(); ++x) out.push_back(layer.Row(y)[3 * x + channel]);
  return out;
}

}  // namespace shinestroke::testing
