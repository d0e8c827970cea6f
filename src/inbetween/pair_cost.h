// What pairing two strokes of two keys costs: how far apart they are in place, shape, length,
// direction and pen.
#pragma once

#include <array>

#include "inbetween/stroke_shape.h"

namespace shinestroke {

// Points a stroke's shape is compared at, evenly spaced along its path by arc length.
inline constexpr int kShapeSamples = 16;

// What the cost reads of one stroke, worked out once per stroke rather than once per pair.
struct StrokeFeatures {
  StrokeKind kind = StrokeKind::Freehand;
  PenState pen;
  // The samples less their mean (x, y, x, y, ...), and the same last sample first, so that
  // either way round is one straight run of products; all zero for a circle.
  // Single precision: four to a vector register, and the shape term needs no more.
  std::array<float, 2 * kShapeSamples> centred{};
  std::array<float, 2 * kShapeSamples> centredBack{};
  // Mean of the samples (a circle's centre), their root-mean-square distance from it, and
  // kShapeSamples x its square.
  double cx = 0, cy = 0, spread = 0, squares = 0;
  // Arc length (a circle's radius).
  double length = 0;
  // First and last point, and the chord from one to the other as a unit vector (zero when the
  // ends meet).
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double chordX = 0, chordY = 0;
  // The box around the stroke (a circle's reaches its radius).
  double left = 0, top = 0, right = 0, bottom = 0;
};

StrokeFeatures FeaturesOf(const Stroke& stroke);

// The weights of the cost's terms. Each term is scaled to 0 .. 1: position is the distance of
// the strokes' sample means over the picture's diagonal; shape the root-mean-square distance of
// the samples, each stroke's mean moved onto the other's, over the sum of the two strokes'
// spreads; length the difference of the arc lengths (radii for circles) over the larger;
// direction (1 - cos) / 2 of the angle between the chords from first to last point (one half,
// the same either way round, for closed curves and strokes whose ends meet); pen the difference
// of the pens (see PenDifference). Circles have no shape or direction terms.
struct CostWeights {
  double position = 3;
  double shape = 2;
  double length = 1;
  double direction = 1;
  double pen = 4;
};

// 0 for equal pens, 1 at most: half the colour difference (the six channels' differences over
// 6 x 255), 0.3 of the thickness difference over the thicker, 0.1 each of the slopes'
// differences (over 300 for the three) and the core size's (over 100), each part at most 1.
double PenDifference(const PenState& a, const PenState& b);

struct PairCost {
  double cost = 0;
  // Whether the second stroke pairs the other way round. A line's ends pair whichever way gives
  // the smaller sum of distances; a freehand stroke or closed curve goes the way whose shape and
  // direction terms cost less; a circle never turns.
  bool reversed = false;
};

// Both strokes are of the same kind; `diagonal` is the picture's (at least 1).
PairCost CostOfPair(const StrokeFeatures& a, const StrokeFeatures& b, double diagonal,
                    const CostWeights& weights = {});
// The same with PenDifference of their pens given (worked out once per two distinct pens).
PairCost CostOfPair(const StrokeFeatures& a, const StrokeFeatures& b, double diagonal,
                    const CostWeights& weights, double penDifference);

}  // namespace shinestroke
