#include "canvas/view.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <system_error>

#include "core/app_fixture.h"
#include "core/layer_compare.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;
using testing::RandomLayer;
using testing::Solid;

TEST(DirtyPaintRects, AtEveryZoom) {
  struct Case {
    PixelRect dirty;
    long double zoom;
    CopyRect dest;
    CopyRect source;
    Stretch stretch;
  };
  const PixelRect d{10, 21, 15, 25};
  const Case cases[] = {
      {d, 1.0L, {10, 21, 16, 26}, {10, 21, 16, 26}, Stretch::None},
      {d, 2.0L, {20, 42, 32, 52}, {10, 21, 16, 26}, Stretch::Halftone},
      {d, 1.5L, {15, 31, 24, 39}, {10, 21, 16, 26}, Stretch::Halftone},
      {d, 0.5L, {5, 10, 8, 13}, {10, 20, 16, 26}, Stretch::Halftone},
      {d, 0.25L, {2, 5, 4, 7}, {8, 20, 16, 28}, Stretch::Halftone},
      // Truncation goes towards zero.
      {{-7, -3, 5, 5}, 0.5L, {-3, -1, 3, 3}, {-6, -2, 6, 6}, Stretch::Halftone},
  };
  for (const Case& c : cases) {
    const PaintRects r = DirtyPaintRects(c.dirty, c.zoom);
    EXPECT_EQ(r.dest, c.dest) << static_cast<double>(c.zoom);
    EXPECT_EQ(r.source, c.source) << static_cast<double>(c.zoom);
    EXPECT_EQ(r.stretch, c.stretch);
  }
}

TEST(FormatZoom, GeneralFormat) {
  EXPECT_EQ(FormatZoom(0.5L), "0.5");
  EXPECT_EQ(FormatZoom(2.0L), "2");
  EXPECT_EQ(FormatZoom(32.0L), "32");
  EXPECT_EQ(FormatZoom(1.0L / 3), "0.333333333333333");
  EXPECT_EQ(FormatZoom(100.0L), "100");
}

// The toolkit switches the process to the user's locale; a comma locale must not put a comma into
// the zoom edit, which is read back with a full stop.
TEST(FormatZoom, FullStopUnderACommaLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  }
  EXPECT_EQ(FormatZoom(0.5L), "0.5");
  EXPECT_EQ(FormatZoom(1.25L), "1.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

constexpr RowPath kRowPaths[] = {RowPath::Scalar, RowPath::Sse2, RowPath::Avx2};

// The one-pass composition gives what copy, average and add give, for any rectangle, with and
// without the reference, and with a reference of another size, on every instruction path.
TEST(ComposeRect, OnePassMatchesTheThreeSteps) {
  for (const RowPath path : kRowPaths) {
    if (!RowPathAvailable(path)) continue;
    SCOPED_TRACE(static_cast<int>(path));
    std::mt19937 rng(7);
    struct Case {
      int refWidth, refHeight;
      PixelRect rect;
    };
    const Case cases[] = {
        {53, 37, {0, 0, 52, 36}},   {53, 37, {-5, -9, 10, 70}},
        {53, 37, {50, 30, 90, 90}}, {53, 37, {9, 9, 8, 20}},  // empty
        {30, 50, {0, 0, 52, 36}},  // a reference of its own size: the shared part only
    };
    for (const Case& c : cases) {
      for (bool showRef : {false, true}) {
        PictureLayers a{RandomLayer(53, 37, rng),
                        RandomLayer(c.refWidth, c.refHeight, rng),
                        RandomLayer(53, 37, rng),
                        RandomLayer(53, 37, rng),
                        {},
                        false};
        PictureLayers b = a;
        ComposeRect(a, showRef, c.rect, path);
        ComposeRectReference(b, showRef, c.rect);
        EXPECT_TRUE(LayersEqual(b.view, a.view)) << c.rect.Left << " " << showRef;
      }
    }
    // A whole picture of several megabytes goes the streaming way, from an odd column so that the
    // rows start unaligned.
    for (bool showRef : {false, true}) {
      PictureLayers a{RandomLayer(1501, 1000, rng),
                      RandomLayer(1501, 1000, rng),
                      RandomLayer(1501, 1000, rng),
                      RandomLayer(1501, 1000, rng),
                      {},
                      false};
      PictureLayers b = a;
      ComposeRect(a, showRef, PixelRect{1, 0, 1500, 999}, path);
      ComposeRectReference(b, showRef, PixelRect{1, 0, 1500, 999});
      EXPECT_TRUE(LayersEqual(b.view, a.view)) << showRef;
    }
  }
}

// Behind a matte the view shows the glow matted, and with the tint the matted area reddened:
// red + ((255 - red) x m + 255) div 510; one pass equals the steps one pixel at a time, for any
// rectangle, with and without the reference, wider than one run of the row.
TEST(ComposeRect, TheGlowBehindAMatteAndItsTint) {
  std::mt19937 rng(28);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const bool tint : {false, true}) {
    for (const bool showRef : {false, true}) {
      PictureLayers a{RandomLayer(1100, 9, rng), RandomLayer(1100, 9, rng),
                      RandomLayer(1100, 9, rng), RandomLayer(1100, 9, rng),
                      MatteLayer(1100, 9),       tint};
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 1100; ++x) a.matte.Row(y)[x] = static_cast<std::uint8_t>(byte(rng));
      }
      for (const PixelRect rect : {PixelRect{0, 0, 1099, 8}, PixelRect{3, 2, 700, 5}}) {
        PictureLayers b = a;
        PictureLayers c = a;
        ComposeRect(b, showRef, rect);
        ComposeRectReference(c, showRef, rect);
        EXPECT_TRUE(LayersEqual(c.view, b.view)) << tint << showRef;
      }
    }
  }
  // The rule on one pixel: source 100, glow 200 behind m = 128, red tinted.
  PictureLayers one{Layer(1, 1), Layer(1, 1), Layer(1, 1), Layer(1, 1), MatteLayer(1, 1), true};
  one.source.SetPixel(0, 0, {100, 100, 100});
  one.effect.SetPixel(0, 0, {200, 0, 200});
  one.matte.Row(0)[0] = 128;
  ComposeRect(one, false, PixelRect{0, 0, 0, 0});
  const int glow = (200 * 127 + 127) / 255;  // 100
  EXPECT_EQ(one.view.Pixel(0, 0).b, 100 + glow);
  EXPECT_EQ(one.view.Pixel(0, 0).g, 100);
  EXPECT_EQ(one.view.Pixel(0, 0).r, 200 + ((255 - 200) * 128 + 255) / 510);
  // A matte of another size is no matte to the view.
  PictureLayers odd{Layer(2, 1), Layer(2, 1), Layer(2, 1), Layer(2, 1), MatteLayer(1, 1), true};
  FillLayer(odd.source, kBlack);
  odd.effect.SetPixel(0, 0, {9, 9, 9});
  odd.matte.Row(0)[0] = 255;
  ComposeRect(odd, false, PixelRect{0, 0, 1, 0});
  EXPECT_EQ(odd.view.Pixel(0, 0), (BgrTriple{9, 9, 9}));
}

// When the second thread of a whole-picture composition cannot be had, this thread composes all
// of it.
TEST(ComposeRect, WithoutASecondThreadTheWholeViewIsComposed) {
  std::mt19937 rng(5);
  PictureLayers a{RandomLayer(1500, 1000, rng),
                  RandomLayer(1500, 1000, rng),
                  RandomLayer(1500, 1000, rng),
                  RandomLayer(1500, 1000, rng),
                  {},
                  false};
  PictureLayers b = a;
  const ThreadStarter refused = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  ASSERT_NO_THROW(ComposeRect(a, true, PixelRect{0, 0, 1499, 999}, kBestRowPath, refused));
  ComposeRectReference(b, true, PixelRect{0, 0, 1499, 999});
  EXPECT_TRUE(LayersEqual(b.view, a.view));
}

class ViewTest : public testing::AppTest<> {
 protected:
  ViewTest() { Start(); }
  void Load(int w, int h) {
    pictures.files["/in.bmp"] = Solid(w, h, BgrTriple{100, 101, 103});
    app.frames.inputFilen.text = "/in.bmp";
    app.frames.InputFilenExit();
  }
  View& view = app.view;
};

TEST_F(ViewTest, WindowFitsThePictureAtTheZoom) {
  struct Case {
    const char* zoom;
    ViewGeometry geometry;
  };
  const Case cases[] = {
      {"0.5", {320, 240, 361, 281, 454, 406}},
      {"1.5", {960, 720, 1001, 761, 1094, 886}},
      {"1", {640, 480, 681, 521, 774, 646}},
  };
  Load(640, 480);
  for (const Case& c : cases) {
    view.zoomRateText = c.zoom;
    view.ZoomRateKeyPress(kEnterKey);
    EXPECT_EQ(view.geometry, c.geometry) << c.zoom;
    EXPECT_EQ(screen.resizes.back(), c.geometry);
  }
  // The layers never change size with the zoom.
  EXPECT_EQ(app.layers.view.Width(), 640);
}

TEST_F(ViewTest, LoadingAnInputAlwaysFits) {
  EXPECT_TRUE(screen.resizes.empty());  // start-up keeps its 456 x 410
  Load(320, 240);
  ASSERT_EQ(screen.resizes.size(), 1u);
  EXPECT_EQ(view.geometry, (ViewGeometry{320, 240, 361, 281, 454, 406, 0}));
}

TEST_F(ViewTest, ZoomControls) {
  using Action = void (*)(View&);
  const Action kEnter = [](View& v) { v.ZoomRateKeyPress(kEnterKey); };
  const Action kLeave = [](View& v) { v.ZoomRateExit(); };
  const Action kHalve = [](View& v) { v.ZoomDiv2Click(); };
  const Action kDouble = [](View& v) { v.ZoomMul2Click(); };
  struct Case {
    const char* text;
    Action action;
    long double ratio;  // ratio afterwards, starting from 1
    const char* textAfter;
  };
  const Case cases[] = {
      {"1.0", kDouble, 2, "2"},          {"1.0", kHalve, 0.5, "0.5"}, {"20", kDouble, 32, "32"},
      {"100", kEnter, 100, "100"},  // no cap on typed values
      {"0.25", kLeave, 0.25, "0.25"},    {"3", kEnter, 3, "3"},       {"abc", kEnter, 1, "1"},
      {"abc", kLeave, 1, "1"},           {"0", kEnter, 1, "1"},       {"-2", kEnter, 1, "1"},
      {"abc", kHalve, 1, "1"},           {"abc", kDouble, 1, "1"},    {"-4", kDouble, 1, "1"},
      {" 1.5e0 ", kHalve, 0.75, "0.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    App fresh(Services{screen, dialogs, pictures}, Exe());
    fresh.CreateWindows();
    fresh.FormShow();
    const std::size_t paints = screen.paints.size();
    fresh.view.zoomRateText = c.text;
    c.action(fresh.view);
    EXPECT_EQ(fresh.view.zoomRatio, c.ratio);
    EXPECT_EQ(fresh.view.zoomRateText, c.textAfter);
    EXPECT_EQ(screen.paints.size(), paints + (c.ratio != 1 ? 1 : 0));  // applied: recomposed
  }
}

TEST_F(ViewTest, OnlyEnterCommitsTheZoomText) {
  view.zoomRateText = "4";
  view.ZoomRateKeyPress('4');
  EXPECT_EQ(view.zoomRatio, 1.0L);
}

TEST_F(ViewTest, PaintsOneToOneAtZoomOneAndStretchedOtherwise) {
  Load(40, 30);
  app.draw.dirty = PixelRect{3, 4, 5, 6};
  view.RefreshDirty(app.draw.dirty);
  EXPECT_EQ(screen.paints.back().source, (CopyRect{3, 4, 6, 7}));
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{3, 4, 6, 7}));
  EXPECT_EQ(screen.paints.back().stretch, Stretch::None);

  view.zoomRateText = "2";
  view.ZoomRateExit();
  EXPECT_EQ(screen.paints.back().source, (CopyRect{0, 0, 40, 30}));
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{0, 0, 80, 60}));
  EXPECT_EQ(screen.paints.back().stretch, Stretch::Nearest);
  view.DrawablePaint();  // the paint event shows the buffer the same way, without composing
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{0, 0, 80, 60}));
  view.RefreshDirty(app.draw.dirty);
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{6, 8, 12, 14}));
  EXPECT_EQ(screen.paints.back().stretch, Stretch::Halftone);
}

TEST_F(ViewTest, DispRefBlendsTheReferenceHalfAndHalf) {
  Load(40, 30);  // input (100, 101, 103); reference resized with it, black before
  FillLayer(app.layers.ref, kBlack);
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 20, 15);
  app.gestures.DrawableMouseMove({}, 21, 15);  // one stamp of the default pen at (20, 15)
  const BgrTriple effect = app.layers.effect.Pixel(20, 15);
  const std::size_t paints = screen.paints.size();
  view.DispRefClick(true);
  EXPECT_EQ(screen.paints.size(), paints + 1);                      // recomposed at once
  EXPECT_EQ(app.layers.view.Pixel(0, 0), (BgrTriple{50, 50, 51}));  // rounded down
  EXPECT_EQ(app.layers.view.Pixel(20, 15), (BgrTriple{static_cast<std::uint8_t>(50 + effect.b),
                                                      static_cast<std::uint8_t>(50 + effect.g),
                                                      static_cast<std::uint8_t>(51 + effect.r)}));
  // Strokes while the reference is shown blend it over their own rectangle only.
  FillLayer(app.layers.ref, kWhite);
  app.gestures.DrawableMouseMove({}, 35, 25);
  EXPECT_EQ(app.layers.view.Pixel(39, 0), (BgrTriple{177, 178, 179}));  // in it, unlit
  EXPECT_EQ(app.layers.view.Pixel(0, 29), (BgrTriple{50, 50, 51}));     // outside it
  view.DispRefClick(false);
  EXPECT_EQ(app.layers.view.Pixel(0, 0), (BgrTriple{100, 101, 103}));
}

// A window larger than the screen's available area takes the largest size that fits: the frame
// shrinks with it and shows a scrolled part (the port) of the full-size drawing area.
TEST_F(ViewTest, AWindowLargerThanTheScreenShrinksToItAndScrolls) {
  struct Case {
    ScreenSize available;
    ViewGeometry geometry;
    ViewPort port;
  };
  // 1920 x 1080 at zoom 1 asks for a 2054 x 1246 window.
  const Case cases[] = {
      {{1920, 1050}, {1920, 1080, 1827, 925, 1920, 1050}, {0, 0, 1786, 884}},
      {{2054, 1246}, {1920, 1080, 1961, 1121, 2054, 1246}, {0, 0, 1920, 1080}},  // just fits
      {{2053, 2000}, {1920, 1080, 1960, 1121, 2053, 1246}, {0, 0, 1919, 1080}},  // one short
      {{10, 10}, {1920, 1080, 73, 73, 166, 198}, {0, 0, 32, 32}},  // never below a usable area
  };
  for (const Case& c : cases) {
    screen.available = c.available;
    screen.ports.clear();
    Load(1920, 1080);
    EXPECT_EQ(view.geometry, c.geometry) << c.available.width << "x" << c.available.height;
    EXPECT_EQ(screen.resizes.back(), c.geometry);
    EXPECT_EQ(view.port, c.port);
    // The port is reported only when it is not the whole area.
    const bool whole = c.port.width == 1920 && c.port.height == 1080;
    EXPECT_EQ(screen.ports.empty(), whole);
    if (!whole) {
      EXPECT_EQ(screen.ports.back(), c.port);
    }
  }
}

TEST_F(ViewTest, ScrollingStaysInsideTheAreaAndMapsThePointer) {
  screen.available = ScreenSize{400 + 134, 300 + 166};  // a 400 x 300 port
  Load(1000, 800);
  ASSERT_EQ(view.port, (ViewPort{0, 0, 400, 300}));
  struct Case {
    int x, y;
    ViewPort port;
  };
  const Case cases[] = {
      {250, 120, {250, 120, 400, 300}},
      {-5, -1, {0, 0, 400, 300}},
      {601, 999, {600, 500, 400, 300}},  // the last part of the area
  };
  for (const Case& c : cases) {
    view.ScrollTo(c.x, c.y);
    EXPECT_EQ(view.port, c.port) << c.x << "," << c.y;
    EXPECT_EQ(screen.ports.back(), c.port);
  }
  // Pointer positions are relative to the port, also past its edges.
  EXPECT_EQ(view.ToImage(0, 0), (Point{600, 500}));
  EXPECT_EQ(view.ToImage(-10, 310), (Point{590, 810}));
  view.zoomRateText = "2";
  view.ZoomRateKeyPress(kEnterKey);
  // At zoom 2 the same picture point stays in the middle of the port: (800, 650) before.
  EXPECT_EQ(view.port, (ViewPort{1400, 1150, 400, 300}));
  EXPECT_EQ(view.ToImage(200, 150), (Point{800, 650}));
  EXPECT_EQ(view.ToImage(3, 1), (Point{702, 576}));  // (1403, 1151) / 2, halves to even
  // Scrolling repaints nothing new: the view buffer is not recomposed.
  const std::size_t paints = screen.paints.size();
  view.ScrollTo(0, 0);
  EXPECT_EQ(screen.paints.size(), paints);
}

TEST_F(ViewTest, WheelScrollsAndCtrlWheelZooms) {
  screen.available = ScreenSize{400 + 134, 300 + 166};
  Load(1000, 800);
  constexpr Modifiers kShift{true, false, false};
  constexpr Modifiers kCtrl{false, false, true};
  struct Case {
    Modifiers mods;
    int dx, dy;
    int x, y;  // the port afterwards
    long double zoom;
  };
  const Case cases[] = {
      {{}, 0, -240, 0, 120, 1},      // two notches down
      {{}, 0, 120, 0, 60, 1},        // one up
      {kShift, 0, -120, 60, 60, 1},  // Shift: sideways
      {{}, -120, 0, 120, 60, 1},     // a sideways wheel
      {{}, 0, 40, 120, 40, 1},       // a fine-grained wheel scrolls by its share
      {kCtrl, 0, 120, 440, 230, 2},  // Ctrl: zoom in, around the middle
      {kCtrl, 0, 60, 440, 230, 2},   // half a notch: not yet
      {kCtrl, 0, 60, 1080, 610, 4},  // with the other half, a whole one
      {kCtrl, 0, -240, 120, 40, 1},  // out, twice
  };
  for (const Case& c : cases) {
    view.Wheel(c.mods, c.dx, c.dy);
    EXPECT_EQ(view.port.x, c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(view.port.y, c.y) << c.dx << "," << c.dy;
    EXPECT_EQ(view.zoomRatio, c.zoom);
  }
  EXPECT_EQ(view.zoomRateText, "1");
}

}  // namespace
}  // namespace shinestroke
