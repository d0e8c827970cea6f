// The glow pass as a compositor uses it, for glow_pass_test.sh: the sum that another program
// made of the input and the pass, held against the picture this program saved.
// Usage: glow_pass_check SUM SAVED PASS.exr
//   Every channel of SUM is within one level of SAVED wherever nothing saturates: away (by four
//   pixels) from every pixel where the pass reaches 1.0 or the saved picture holds 255, since the
//   smoothing carries a saturated neighbour's difference a few pixels on. Prints how many pixels
//   were compared and the largest difference; exits 0 when they agree.
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "frames/qt/qt_picture_store.h"

int main(int argc, char** argv) {
  using namespace shinestroke;
  if (argc != 4) {
    std::fputs("usage: glow_pass_check SUM SAVED PASS.exr\n", stderr);
    return 2;
  }
  try {
    QtPictureStore store;
    Layer sum, saved;
    store.Load(argv[1], sum);
    store.Load(argv[2], saved);
    const int w = saved.Width(), h = saved.Height();
    if (sum.Width() != w || sum.Height() != h) {
      std::fputs("the sum and the saved picture differ in size\n", stderr);
      return 1;
    }
    Imf::InputFile file(argv[3]);
    const IMATH_NAMESPACE::Box2i window = file.header().dataWindow();
    if (window.max.x - window.min.x + 1 != w || window.max.y - window.min.y + 1 != h) {
      std::fputs("the pass differs in size\n", stderr);
      return 1;
    }
    std::vector<float> pass(3 * static_cast<std::size_t>(w) * h);
    Imf::FrameBuffer frame;
    const std::size_t xStride = 3 * sizeof(float), yStride = xStride * w;
    for (int c = 0; c < 3; ++c) {
      frame.insert(c == 0 ? "B" : c == 1 ? "G" : "R",
                   Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(pass.data() + c), xStride, yStride));
    }
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);

    // Where saturation was, and its surroundings.
    std::vector<char> near(static_cast<std::size_t>(w) * h, 0);
    int saturated = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float* p = pass.data() + 3 * (static_cast<std::size_t>(y) * w + x);
        const BgrTriple s = saved.Pixel(x, y);
        if (std::max({p[0], p[1], p[2]}) < 0.999f && s.b < 255 && s.g < 255 && s.r < 255) continue;
        ++saturated;
        for (int yy = std::max(0, y - 4); yy <= std::min(h - 1, y + 4); ++yy) {
          for (int xx = std::max(0, x - 4); xx <= std::min(w - 1, x + 4); ++xx) {
            near[static_cast<std::size_t>(yy) * w + xx] = 1;
          }
        }
      }
    }
    long compared = 0, lit = 0, off = 0;
    int largest = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (near[static_cast<std::size_t>(y) * w + x]) continue;
        const BgrTriple a = sum.Pixel(x, y), b = saved.Pixel(x, y);
        const int d = std::max({std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r)});
        largest = std::max(largest, d);
        if (d > 1 && off++ < 5) {
          std::printf("at (%d, %d): sum BGR (%d, %d, %d), saved (%d, %d, %d)\n", x, y, a.b, a.g,
                      a.r, b.b, b.g, b.r);
        }
        ++compared;
        const float* p = pass.data() + 3 * (static_cast<std::size_t>(y) * w + x);
        if (std::max({p[0], p[1], p[2]}) > 0.0f) ++lit;
      }
    }
    std::printf("%ld pixels compared (%ld of them lit by the pass), %d near saturation; largest "
                "difference %d\n",
                compared, lit, saturated, largest);
    return off == 0 && lit > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glow_pass_check: %s\n", e.what());
    return 1;
  }
}
