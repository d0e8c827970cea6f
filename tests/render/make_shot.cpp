// Makes a shot for the renderer's tests and measurements, as a painter's saves would leave it:
// for each frame an input picture and the stroke file of its output, with a blade that sweeps
// a little further each frame and a glowing ball at its tip, smoothing on. The outputs are left
// for `shinestroke render` to make.
// Usage: make_shot FOLDER FIRST COUNT WIDTH HEIGHT [ENTRIES]
//   FOLDER/in0001.bmp ... the inputs, FOLDER/lit0001.bmp.strokes ... the stroke files
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <string>

#include "frames/qt/qt_picture_store.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace {

std::string Numbered(const std::string& folder, const char* stem, int frame, const char* tail) {
  char name[64];
  std::snprintf(name, sizeof name, "/%s%04d%s", stem, frame, tail);
  return folder + name;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace shinestroke;
  if (argc != 6 && argc != 7) {
    std::fputs("usage: make_shot FOLDER FIRST COUNT WIDTH HEIGHT [ENTRIES]\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const int first = std::stoi(argv[2]), count = std::stoi(argv[3]);
  const int width = std::stoi(argv[4]), height = std::stoi(argv[5]);
  const int entries = argc == 7 ? std::stoi(argv[6]) : 40;
  QtPictureStore store;
  try {
    for (int f = first; f < first + count; ++f) {
      // A dim night sky with some noise, different in every frame.
      Layer input(width, height);
      std::mt19937 rng(static_cast<unsigned>(f));
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const auto n = static_cast<std::uint8_t>(rng() >> 28);
          input.SetPixel(x, y, {std::uint8_t(40 + n), std::uint8_t(20 + n),
                                std::uint8_t(10 + y * 60 / std::max(height, 1))});
        }
      }
      const std::string in = Numbered(folder, "in", f, ".bmp");
      store.Save(in, input);

      StoredStrokes s;
      s.info = {width, height, in, PixelChecksum(input), true, false, {}, {}};
      PenState pen;
      pen.thickness = std::max(3, height / 40);
      pen.outer = {255, 60, 0};
      s.pens.push_back(pen);
      const double reach = 0.7 * width / std::max(entries, 1);
      int x = width / 8 + f % 50, y = height * 3 / 4;
      for (int i = 0; i + 1 < entries; ++i) {
        const int nx = width / 8 + f % 50 + static_cast<int>((i + 1) * reach);
        const int ny = height * 3 / 4 - static_cast<int>(height / 2 * std::sin((i + 1) * 0.02));
        s.entries.push_back({StoredEntry::kLine, x, y, nx, ny, 0});
        x = nx;
        y = ny;
      }
      s.entries.push_back({StoredEntry::kCircle, x, y, height / 20, height / 20, 0});
      const std::string strokes = Numbered(folder, "lit", f, ".bmp.strokes");
      const std::string text = FormatStrokeFile(s);
      std::FILE* out = std::fopen(strokes.c_str(), "wb");
      if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
          std::fclose(out) != 0) {
        std::fprintf(stderr, "make_shot: cannot write %s\n", strokes.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_shot: %s\n", e.what());
    return 1;
  }
  return 0;
}
