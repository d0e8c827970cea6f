// Checks for the end-to-end test of the real program under Xvfb:
//   e2e_check screen <window id> <x> <y> <picture>
//       the window's pixels at (x, y) show the picture pixel for pixel;
//   e2e_check grab <window id> <file.png>
//       saves the window's pixels (the README's screenshot);
//   e2e_check line <input> <x0> <y0> <x1> <y1> <output>
//       the output file holds the input with one default-pen segment added, smoothed first;
//   e2e_check lines <input> <output> <x0> <y0> <x1> <y1> [<x0> <y0> <x1> <y1>]...
//       the same with each segment given drawn in turn;
//   e2e_check picture <width> <height> <file.bmp>
//       writes a picture whose every pixel differs from its neighbours (x, y and x + y low bytes);
//   e2e_check noise <width> <height> <seed> <file>
//       writes a picture of random pixels, in the format the name's extension asks for;
//   e2e_check solid <width> <height> <red> <green> <blue> <file.bmp>
//       writes a picture of one colour;
//   e2e_check watch <window id> <x> <y> <milliseconds>
//       looks at the window's pixel (x, y) for that long and prints its colour, "R G B", each
//       time it changes.
// Prints the first differing pixel and how many differ; exits 0 only on an exact match.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <random>
#include <string>

#include "frames/qt/qt_picture_store.h"
#include "pens/pen.h"
#include "raster/compose.h"
#include "strokes/stroke.h"

using namespace shinestroke;

namespace {

int Report(long differing, const std::string& first) {
  if (differing == 0) {
    std::puts("match");
    return 0;
  }
  std::printf("%ld pixels differ; first %s\n", differing, first.c_str());
  return 1;
}

template <class Get>
int Compare(const Layer& expected, Get actualAt) {
  long differing = 0;
  std::string first;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      const BgrTriple e = expected.Pixel(x, y);
      const BgrTriple a = actualAt(x, y);
      if (e == a) continue;
      if (differing++ == 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "at (%d, %d): BGR (%d, %d, %d), expected (%d, %d, %d)", x, y,
                      a.b, a.g, a.r, e.b, e.g, e.r);
        first = buf;
      }
    }
  }
  return Report(differing, first);
}

Layer Load(const char* path) {
  QtPictureStore store;
  Layer layer;
  store.Load(path, layer);
  return layer;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "screen" && argc == 6) {
      QGuiApplication app(argc, argv);
      const Layer expected = Load(argv[5]);
      const QImage shot = app.primaryScreen()
                              ->grabWindow(static_cast<WId>(std::stoull(argv[2])))
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
      const int ox = std::stoi(argv[3]);
      const int oy = std::stoi(argv[4]);
      if (shot.width() < ox + expected.Width() || shot.height() < oy + expected.Height()) {
        std::printf("window too small: %dx%d\n", shot.width(), shot.height());
        return 1;
      }
      return Compare(expected, [&](int x, int y) {
        const QRgb p = shot.pixel(ox + x, oy + y);
        return BgrTriple{static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                         static_cast<std::uint8_t>(qRed(p))};
      });
    }
    if (mode == "grab" && argc == 4) {
      QGuiApplication app(argc, argv);
      const QPixmap shot = app.primaryScreen()->grabWindow(static_cast<WId>(std::stoull(argv[2])));
      return shot.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    if (mode == "noise" && argc == 6) {
      Layer picture(std::stoi(argv[2]), std::stoi(argv[3]));
      std::mt19937 rng(static_cast<unsigned>(std::stoul(argv[4])));
      for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int i = 0; i < 3 * picture.Width(); ++i) row[i] = static_cast<std::uint8_t>(rng() >> 24);
      }
      QtPictureStore().Save(argv[5], picture);
      return 0;
    }
    if (mode == "solid" && argc == 8) {
      Layer picture(std::stoi(argv[2]), std::stoi(argv[3]));
      FillLayer(picture, BgrTriple{static_cast<std::uint8_t>(std::stoi(argv[6])),
                                   static_cast<std::uint8_t>(std::stoi(argv[5])),
                                   static_cast<std::uint8_t>(std::stoi(argv[4]))});
      QtPictureStore().Save(argv[7], picture);
      return 0;
    }
    if (mode == "watch" && argc == 6) {
      QGuiApplication app(argc, argv);
      const WId window = static_cast<WId>(std::stoull(argv[2]));
      const int x = std::stoi(argv[3]);
      const int y = std::stoi(argv[4]);
      QElapsedTimer clock;
      clock.start();
      QRgb last = 0;
      bool any = false;
      while (clock.elapsed() < std::stoll(argv[5])) {
        const QImage shot = app.primaryScreen()->grabWindow(window, x, y, 1, 1).toImage();
        if (shot.isNull()) continue;
        const QRgb p = shot.pixel(0, 0) & 0xFFFFFF;
        if (!any || p != last) {
          std::printf("%d %d %d\n", qRed(p), qGreen(p), qBlue(p));
          std::fflush(stdout);
          last = p;
          any = true;
        }
      }
      return 0;
    }
    if (mode == "picture" && argc == 5) {
      Layer picture(std::stoi(argv[2]), std::stoi(argv[3]));
      for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
          picture.SetPixel(x, y,
                           BgrTriple{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                     static_cast<std::uint8_t>((x + y) / 4)});
        }
      }
      QtPictureStore().Save(argv[4], picture);
      return 0;
    }
    if ((mode == "line" && argc == 8) || (mode == "lines" && argc >= 8 && (argc - 4) % 4 == 0)) {
      // line: <input> x0 y0 x1 y1 <output>; lines: <input> <output> x0 y0 x1 y1 ...
      const bool many = mode == "lines";
      Layer expected = Load(argv[2]);
      Layer effect(expected.Width(), expected.Height());
      FillLayer(effect, kBlack);
      Pen pen;
      DrawContext ctx(pen);
      const int first = many ? 4 : 3;
      const int last = many ? argc : 7;
      for (int i = first; i + 3 < last; i += 4) {
        StrokeLine(ctx, effect, std::stoi(argv[i]), std::stoi(argv[i + 1]), std::stoi(argv[i + 2]),
                   std::stoi(argv[i + 3]));
      }
      SmoothLayer(effect);
      AddLayer(expected, effect, PixelRect{0, 0, expected.Width() - 1, expected.Height() - 1});
      const Layer actual = Load(many ? argv[3] : argv[7]);
      if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        std::printf("output is %dx%d\n", actual.Width(), actual.Height());
        return 1;
      }
      return Compare(expected, [&](int x, int y) { return actual.Pixel(x, y); });
    }
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  std::fputs(
      "usage: e2e_check screen <window> <x> <y> <picture> | line <in> <x0> <y0> <x1> <y1> <out>"
      " | picture <width> <height> <file>\n",
      stderr);
  return 2;
}
