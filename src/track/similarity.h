// How the pins moved from one frame to another as one motion: with one pin its offset; with two or
// more the similarity (shift, turn and uniform scale) that fits their movement best by least
// squares. The strokes of the frame the pins came from move by it.
#pragma once

#include <cstdint>
#include <span>

namespace shinestroke {

struct PinPoint {
  double x = 0;
  double y = 0;
};

// x' = a x - b y + tx, y' = b x + a y + ty: a turn by atan2(b, a) and a scale of hypot(a, b),
// then a shift.
struct Similarity {
  double a = 1;
  double b = 0;
  double tx = 0;
  double ty = 0;
  double Scale() const;
  PinPoint Apply(PinPoint p) const { return {a * p.x - b * p.y + tx, b * p.x + a * p.y + ty}; }
};

// The scales a frame's strokes may take: beyond them the pins are taken to be lost.
inline constexpr double kSmallestTrackScale = 0.25;
inline constexpr double kLargestTrackScale = 4;

// The motion taking `from[i]` to `to[i]` (the same number of points, at least one). Points that
// all lie at one place give the shift of their middle.
Similarity FitSimilarity(std::span<const PinPoint> from, std::span<const PinPoint> to);

// A coordinate moved: floor(v + 0.5), held to the 32-bit range.
std::int32_t RoundedCoordinate(double v);

}  // namespace shinestroke
