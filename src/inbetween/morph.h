// One pair of strokes resampled to common points, and the stroke between them at any position.
#pragma once

#include <cstdint>
#include <vector>

#include "inbetween/stroke_shape.h"

namespace shinestroke {

// A point of the pair: where it lies on each stroke, with that stroke's two pressures there.
struct MorphPoint {
  double ax = 0, ay = 0, aIn = kFullPressure, aOut = kFullPressure;
  double bx = 0, by = 0, bIn = kFullPressure, bOut = kFullPressure;
};

// Two strokes of one kind on common points: every point of either stroke at its own position
// along its path by arc length (0 at the first point, 1 at the last), and the other stroke's
// point at that same position, in between two of its points. So both ends and every point a key
// drew are kept exactly, and a pair of straight lines has just their two ends.
struct StrokeMorph {
  StrokeKind kind = StrokeKind::Freehand;
  PenState penA;
  PenState penB;
  std::vector<MorphPoint> points;  // a circle's one point is its centre
  double radiusA = 0;
  double radiusB = 0;
  // The reveals at the two ends (history/reveal.h), interpolated like the rest.
  Reveal revealA;
  Reveal revealB;
};

// The pair a -> b; b is already the right way round (Reversed when the pairing says so).
StrokeMorph MorphBetween(const Stroke& a, const Stroke& b);
// A stroke of the first key only: towards the point halfway along its path, where it ends with
// no thickness (a circle with no radius), pressures and the rest of the pen kept.
StrokeMorph ShrinkingMorph(const Stroke& a);
// A stroke of the second key only: out of the point halfway along its path, the shrinking
// turned round.
StrokeMorph GrowingMorph(const Stroke& b);

// a + (b - a) x e rounded to nearest, ties to even, computed in double precision.
std::int32_t Interpolate(double a, double b, double e);
// Every setting of the pen that way: thickness, both colours channel by channel, the three
// slopes, the core size.
PenState InterpolatePen(const PenState& a, const PenState& b, double e);
// The morph's points at position e (0 .. 1), rounded; pressures kept within their range. A
// freehand stroke or closed curve drops a point that rounds onto the one before it (it would
// stamp there twice), keeping two points at least.
void MorphPointsAt(const StrokeMorph& morph, double e, std::vector<StrokePoint>& out);
// The morph's radius at e, rounded (circles).
std::int32_t MorphRadiusAt(const StrokeMorph& morph, double e);

}  // namespace shinestroke
