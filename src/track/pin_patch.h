// A pin's patch: the square of luma around the pin on its key frame, which every other frame is
// searched for. It is always cut from the key frame, never from the frame before, so that small
// errors do not add up from frame to frame (drift).
#pragma once

#include "raster/layer.h"
#include "track/luma.h"

namespace shinestroke {

// The patch's side by default, and the sides allowed (odd ones only, so the pin has a middle).
inline constexpr int kDefaultPatch = 31;
inline constexpr int kSmallestPatch = 7;
inline constexpr int kLargestPatch = 255;
// A patch whose luma varies less than this (standard deviation, in levels) is too flat to follow.
inline constexpr double kFlatPatch = 2;

struct PinPatch {
  // The patch, clipped at the picture's border: a pin near an edge has a narrower patch.
  LumaImage luma;
  // The pixel of the patch the pin falls in (the one whose middle is nearest it), and where in
  // that pixel the pin lies: -0.5 to 0.5 from its middle.
  int anchorX = 0;
  int anchorY = 0;
  double fractionX = 0;
  double fractionY = 0;
  // The standard deviation of the patch's luma.
  double deviation = 0;
  bool Flat() const { return deviation < kFlatPatch; }
};

// The patch of side `size` (odd) around (x, y) of `key`, picture pixels (pixel (0, 0)'s middle
// at 0, 0); (x, y) must lie on the picture.
PinPatch CutPatch(const Layer& key, double x, double y, int size);

}  // namespace shinestroke
