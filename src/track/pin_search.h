// Finding a pin's patch again in another frame: normalised cross-correlation (OpenCV's
// TM_CCOEFF_NORMED, which ignores a change of brightness or contrast) of the patch over every
// place within a radius of where the pin is predicted to be, the best place refined below a pixel
// by a parabola through its score and its neighbours', one axis at a time.
#pragma once

#include <vector>

#include "raster/layer.h"
#include "track/luma.h"
#include "track/pin_patch.h"

namespace shinestroke {

// How far from the prediction a pin is looked for, by default and at most (pixels, each axis).
inline constexpr int kDefaultSearch = 48;
inline constexpr int kLargestSearch = 512;
// A best score under this, by default, means the pin is lost in that frame.
inline constexpr double kDefaultMinScore = 0.6;

// Where the patch matched best: the pin's position there (picture pixels, on the picture) and
// the score, -1 to 1 (1: the same pixels up to brightness and contrast). A search with nowhere
// to look (the window clipped narrower than the patch) scores 0 at the prediction.
struct PinFound {
  double x = 0;
  double y = 0;
  double score = 0;
};

// A search's scratch memory, kept from pin to pin and frame to frame. OpenCV's own threads are
// off from its first use: the callers run their frames on threads of their own.
class PinSearch {
 public:
  PinSearch();
  // The patch looked for in `frame` at every place whose pin lies within `radius` pixels of
  // (predictX, predictY) on each axis.
  PinFound Find(const Layer& frame, const PinPatch& patch, double predictX, double predictY,
                int radius);

 private:
  LumaImage window_;
  std::vector<float> scores_;
};

}  // namespace shinestroke
