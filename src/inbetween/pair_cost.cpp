#include "inbetween/pair_cost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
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
  // Where a closed curve was closed says nothing of the way it runs: no chord.
  const double chord = std::hypot(f.x1 - f.x0, f.y1 - f.y0);
  if (chord > 0 && stroke.kind != StrokeKind::Closed) {
    f.chordX = (f.x1 - f.x0) / chord;
    f.chordY = (f.y1 - f.y0) / chord;
  }
  f.left = f.right = f.x0;
  f.top = f.bottom = f.y0;
  for (const StrokePoint& p : stroke.points) {
    f.left = std::min<double>(f.left, p.x);
    f.right = std::max<double>(f.right, p.x);
    f.top = std::min<double>(f.top, p.y);
    f.bottom = std::max<double>(f.bottom, p.y);
  }
  std::vector<double> params;
  f.length = ArcParameters(stroke, params);
  std::array<PathPoint, kShapeSamples> samples;
  for (int k = 0; k < kShapeSamples; ++k) {
    samples[k] = PointAlong(stroke, params, k / static_cast<double>(kShapeSamples - 1));
    f.cx += samples[k].x;
    f.cy += samples[k].y;
  }
  f.cx /= kShapeSamples;
  f.cy /= kShapeSamples;
  double squares = 0;
  for (int k = 0; k < kShapeSamples; ++k) {
    const double x = samples[k].x - f.cx;
    const double y = samples[k].y - f.cy;
    f.centred[2 * k] = static_cast<float>(x);
    f.centred[2 * k + 1] = static_cast<float>(y);
    squares += x * x + y * y;
  }
  for (int k = 0; k < kShapeSamples; ++k) {
    const int r = kShapeSamples - 1 - k;
    f.centredBack[2 * k] = f.centred[2 * r];
    f.centredBack[2 * k + 1] = f.centred[2 * r + 1];
  }
  f.squares = squares;
  f.spread = std::sqrt(squares / kShapeSamples);
  return f;
}

double PenDifference(const PenState& a, const PenState& b) {
  if (a == b) return 0;  // the usual case: a palette of a few pens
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

double Distance(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  return std::sqrt(dx * dx + dy * dy);  // hypot's care for overflow is not needed here, and slow
}

// Root-mean-square distance of the centred samples, b taken forwards or backwards, over the
// sum of the spreads: |a - b|^2 = |a|^2 + |b|^2 - 2 a.b.
double ShapeTerm(const StrokeFeatures& a, const StrokeFeatures& b, double dot) {
  const double spreads = a.spread + b.spread;
  if (spreads <= 0) return 0;
  const double squares = a.squares + b.squares - 2 * dot;
  return std::min(1.0, std::sqrt(std::max(0.0, squares) * (1.0 / kShapeSamples)) / spreads);
}

// Four sums side by side, which the compiler can keep in vector registers (one running sum
// would have to add in order, one product at a time).
// a.b and a.(b backwards) in one run, four products at a time (GCC's and Clang's vectors:
// their order of additions is fixed, so the result is the same on every machine).
using Float4 = float __attribute__((vector_size(16)));

std::pair<double, double> Dots(const StrokeFeatures& a, const StrokeFeatures& b) {
  static_assert(2 * kShapeSamples % 4 == 0);
  Float4 forwards = {0, 0, 0, 0};
  Float4 backwards = {0, 0, 0, 0};
  for (int i = 0; i < 2 * kShapeSamples; i += 4) {
    Float4 x;
    Float4 y;
    Float4 z;
    std::memcpy(&x, a.centred.data() + i, sizeof x);
    std::memcpy(&y, b.centred.data() + i, sizeof y);
    std::memcpy(&z, b.centredBack.data() + i, sizeof z);
    forwards += x * y;
    backwards += x * z;
  }
  const auto total = [](Float4 v) {
    return (static_cast<double>(v[0]) + v[1]) + (static_cast<double>(v[2]) + v[3]);
  };
  return {total(forwards), total(backwards)};
}

}  // namespace

PairCost CostOfPair(const StrokeFeatures& a, const StrokeFeatures& b, double diagonal,
                    const CostWeights& w) {
  return CostOfPair(a, b, diagonal, w, PenDifference(a.pen, b.pen));
}

PairCost CostOfPair(const StrokeFeatures& a, const StrokeFeatures& b, double diagonal,
                    const CostWeights& w, double penDifference) {
  const double position =
      std::min(1.0, Distance(a.cx, a.cy, b.cx, b.cy) / std::max(diagonal, 1.0));
  const double longer = std::max(std::abs(a.length), std::abs(b.length));
  const double length = longer > 0 ? std::abs(a.length - b.length) / longer : 0;
  const double cost = w.position * position + w.length * length + w.pen * penDifference;
  if (a.kind == StrokeKind::Circle) return {cost, false};

  // (1 - cos) / 2 of the angle between the chords, turned round for the other way; one half
  // either way when a chord has no length.
  const double cosine = a.chordX * b.chordX + a.chordY * b.chordY;
  const auto [forwards, backwards] = Dots(a, b);
  const double sameWay = w.shape * ShapeTerm(a, b, forwards) +
                         w.direction * std::clamp((1 - cosine) / 2, 0.0, 1.0);
  const double otherWay = w.shape * ShapeTerm(a, b, backwards) +
                          w.direction * std::clamp((1 + cosine) / 2, 0.0, 1.0);
  bool reversed = false;
  if (a.kind == StrokeKind::Line) {
    const double straight = Distance(a.x0, a.y0, b.x0, b.y0) + Distance(a.x1, a.y1, b.x1, b.y1);
    const double crossed = Distance(a.x0, a.y0, b.x1, b.y1) + Distance(a.x1, a.y1, b.x0, b.y0);
    reversed = crossed < straight;
  } else {
    reversed = otherWay < sameWay;
  }
  return {cost + (reversed ? otherWay : sameWay), reversed};
}

}  // namespace shinestroke
