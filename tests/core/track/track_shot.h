// A shot to track, as a painter's key would leave it: the inputs in0001.bmp ... of two textured
// patches turning about a point that drifts across the frame, a little bigger each frame, and
// the key's stroke file with a blade from one patch to the other, a ball on the second and two
// pins, one on each patch.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/track/footage.h"
#include "frames/picture_store.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke::testing {

struct TrackShot {
  static constexpr int kWidth = 320, kHeight = 180;
  std::vector<Blob> a = PatchBlobs(21), b = PatchBlobs(22);
  FootageLook look{4, 0.15, 5};
  // Frames whose first patch a flat card hides.
  int cardFrom = -1, cardTo = -1;

  // Where the two patches are in frame f.
  static std::pair<double, double> At(int f, bool second) {
    const double cx = 150 + 3.3 * f, cy = 88 + 1.7 * f, turn = 0.015 * f, grow = 1 + 0.004 * f;
    const double ox = second ? 48 : -48, oy = second ? 12 : -10;
    return {cx + grow * (std::cos(turn) * ox - std::sin(turn) * oy),
            cy + grow * (std::sin(turn) * ox + std::cos(turn) * oy)};
  }
  static std::string Name(const std::string& folder, const char* stem, int f) {
    char name[32];
    std::snprintf(name, sizeof name, "/%s%04d.bmp", stem, f);
    return folder + name;
  }
  Layer Frame(int f) const {
    const auto [ax, ay] = At(f, false);
    const auto [bx, by] = At(f, true);
    std::optional<Card> card;
    if (f >= cardFrom && f <= cardTo) {
      card = Card{static_cast<int>(ax) - 80, static_cast<int>(ay) - 80, static_cast<int>(ax) + 40,
                  static_cast<int>(ay) + 80, 120};
    }
    return FootageFrame(kWidth, kHeight, {{&a, ax, ay}, {&b, bx, by}}, f, look, card);
  }
  // The inputs of frames first .. last, and the key's stroke file at frame `key`, its output
  // `output` (lit000K.bmp unless given).
  void Write(PictureStore& store, const std::string& folder, int first, int last, int key,
             std::string output = {}) const {
    for (int f = first; f <= last; ++f) store.Save(Name(folder, "in", f), Frame(f));
    if (output.empty()) output = Name(folder, "lit", key);
    WriteKey(store, Name(folder, "in", key), output, key);
  }
  // The key's stroke file beside `output` (a file in a folder), drawn on `input`.
  void WriteKey(PictureStore& store, const std::string& input, const std::string& output,
                int key) const {
    Layer picture;
    store.Load(input, picture);
    StoredStrokes s;
    s.info = {kWidth, kHeight, input, PixelChecksum(picture), true, false, {}, {}};
    PenState pen;
    pen.thickness = 10;
    pen.outer = {255, 60, 0};
    s.pens.push_back(pen);
    const auto [ax, ay] = At(key, false);
    const auto [bx, by] = At(key, true);
    const int x0 = static_cast<int>(ax), y0 = static_cast<int>(ay);
    const int x1 = static_cast<int>(bx), y1 = static_cast<int>(by);
    s.entries.push_back({StoredEntry::kLine, x0, y0, x1, y1, 0});
    s.entries.push_back({StoredEntry::kCircle, x1, y1, 8, 8, 0});
    s.entries.push_back({StoredEntry::kLine, x0 - 20, y0 + 20, x0 - 5, y0 + 25, 0});
    s.entries.push_back({StoredEntry::kLine, x0 - 5, y0 + 25, x0 + 10, y0 + 22, 0});
    const auto hundredths = [](double v) { return static_cast<std::int32_t>(std::lrint(v * 100)); };
    s.pins = {{1, hundredths(ax), hundredths(ay), 10000, key, hundredths(ax), hundredths(ay)},
              {2, hundredths(bx), hundredths(by), 10000, key, hundredths(bx), hundredths(by)}};
    std::ofstream(output + std::string(kStrokeFileSuffix), std::ios::binary) << FormatStrokeFile(s);
  }
};

}  // namespace shinestroke::testing
