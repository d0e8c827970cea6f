#include "inbetween/pair_cost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace shinestroke {

StrokeFeatures FeaturesOf(const Stroke& stroke) {
  StrokeFeatures f;
  f.kind = stroke.kind;
  f.pen = stroke.pen;
  if (stroke.points.empty()) return f;
  const StrokePoint& first = stroke.points.front();
  const StrokePoint& last = stroke.points.back();
  if (stroke.kind == StrokeKind::Circle) {
    f.cx = f.x0 = f.x1 = first.x;
    f.cy = f.y0 = f.y1 = first.y;
    f.length = stroke.radius;
    const double r = std::abs(static_cast<double>(stroke.radius));
    f.left = f.cx - r;
    f.right = f.cx + r;
    f.top = f.cy - r;
    f.bottom = f.cy + r;
    return f;
  }
  f.x0 = first.x;
  f.y0 = first.y;
  f.x1 = last.x;
  f.y1 = last.y;
  f.chordLength = std::hypot(f.x1 - f.x0, f.y1 - f.y0);
  f.left = f.right = f.x0;
  f.top = f.bottom = f.y0;
  for (const StrokePoint& p : stroke.points) {
    f.left = std::min<double>(f.left, p.x);
    f.right = std::max<double>(f.right, p.x);
    f.top = std::min<double>(f.top, p.y);
    f.bottom = std::max<double>(f.bottom, p.y);
  }
  f.length = PathLength(stroke);
  std::vector<double> params;
  ArcParameters(stroke, params);
  for (int k = 0; k < kShapeSamples; ++k) {
    const PathPoint p = PointAlong(stroke, params, k / static_cast<double>(kShapeSamples - 1));
    f.centred[2 * k] = p.x;
    f.centred[2 * k + 1] = p.y;
    f.cx += p.x;
    f.cy += p.y;
  }
  f.cx /= kShapeSamples;
  f.cy /= kShapeSamples;
  double squares = 0;
  for (int k = 0; k < kShapeSamples; ++k) {
    f.centred[2 * k] -= f.cx;
    f.centred[2 * k + 1] -= f.cy;
    squares += f.centred[2 * k] * f.centred[2 * k] + f.centred[2 * k + 1] * f.centred[2 * k + 1];
  }
  f.spread = std::sqrt(squares / kShapeSamples);
  return f;
}

double PenDifference(const PenState& a, const PenState& b) {
  const auto channels = [](BgrTriple x, BgrTriple y) {
    return std::abs(x.b - y.b) + std::abs(x.g - y.g) + std::abs(x.r - y.r);
  };
  const double colour = (channels(a.core, b.core) + channels(a.outer, b.outer)) / (6.0 * 255);
  const double thicker = std::max({std::abs(static_cast<double>(a.thickness)),
                                   std::abs(static_cast<double>(b.thickness)), 1.0});
  const double thickness =
      std::min(1.0, std::abs(static_cast<double>(a.thickness) - b.thickness) / thicker);
  const double slopes =
      std::min(1.0, (std::abs(static_cast<double>(a.slopeRed) - b.slopeRed) +
                     std::abs(static_cast<double>(a.slopeGreen) - b.slopeGreen) +
                     std::abs(static_cast<double>(a.slopeBlue) - b.slopeBlue)) /
                        300.0);
  const double core = std::min(1.0, std::abs(static_cast<double>(a.coreSize) - b.coreSize) / 100.0);
  return 0.5 * colour + 0.3 * thickness + 0.1 * slopes + 0.1 * core;
}

namespace {

// Root-mean-square distance of the centred samples, b taken forwards or backwards, over the
// sum of the spreads: |a - b|^2 = |a|^2 + |b|^2 - 2 a.b, with |a|^2 = K x spread^2.
double ShapeTerm(const StrokeFeatures& a, const StrokeFeatures& b, double dot) {
  const double spreads = a.spread + b.spread;
  if (spreads <= 0) return 0;
  const double squares =
      kShapeSamples * (a.spread * a.spread + b.spread * b.spread) - 2 * dot;
  return std::min(1.0, std::sqrt(std::max(0.0, squares) / kShapeSamples) / spreads);
}

double DirectionTerm(const StrokeFeatures& a, const StrokeFeatures& b, bool reversed) {
  if (a.chordLength <= 0 || b.chordLength <= 0) return 0;
  double cosine = ((a.x1 - a.x0) * (b.x1 - b.x0) + (a.y1 - a.y0) * (b.y1 - b.y0)) /
                  (a.chordLength * b.chordLength);
  if (reversed) cosine = -cosine;
  return std::clamp((1 - cosine) / 2, 0.0, 1.0);
}

}  // namespace

PairCost CostOfPair(const StrokeFeatures& a, const StrokeFeatures& b, double diagonal,
                    const CostWeights& w) {
  const double position =
      std::min(1.0, std::hypot(a.cx - b.cx, a.cy - b.cy) / std::max(diagonal, 1.0));
  const double longer = std::max(std::abs(a.length), std::abs(b.length));
  const double length = longer > 0 ? std::abs(a.length - b.length) / longer : 0;
  double cost = w.position * position + w.length * length + w.pen * PenDifference(a.pen, b.pen);
  if (a.kind == StrokeKind::Circle) return {cost, false};

  double forwards = 0;
  double backwards = 0;
  for (int k = 0; k < kShapeSamples; ++k) {
    const int r = kShapeSamples - 1 - k;
    forwards += a.centred[2 * k] * b.centred[2 * k] + a.centred[2 * k + 1] * b.centred[2 * k + 1];
    backwards += a.centred[2 * k] * b.centred[2 * r] + a.centred[2 * k + 1] * b.centred[2 * r + 1];
  }
  const double sameWay = w.shape * ShapeTerm(a, b, forwards) + w.direction * DirectionTerm(a, b, false);
  const double otherWay =
      w.shape * ShapeTerm(a, b, backwards) + w.direction * DirectionTerm(a, b, true);
  bool reversed = false;
  if (a.kind == StrokeKind::Line) {
    const double straight = std::hypot(a.x0 - b.x0, a.y0 - b.y0) + std::hypot(a.x1 - b.x1, a.y1 - b.y1);
    const double crossed = std::hypot(a.x0 - b.x1, a.y0 - b.y1) + std::hypot(a.x1 - b.x0, a.y1 - b.y0);
    reversed = crossed < straight;
  } else {
    reversed = otherWay < sameWay;
  }
  return {cost + (reversed ? otherWay : sameWay), reversed};
}

}  // namespace shinestroke
