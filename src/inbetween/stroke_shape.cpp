/*
 * Measures and walks a stroke's path by arc length. ArcParameters gives each point a position from
 * 0 to 1. PointAlong finds the segment holding a position by binary search over those positions
 * and interpolates linearly inside it; PathMidpoint chains the two at 0.5. Reversed flips point
 * order, pressures and reveal together, so the reversed stroke draws the same outline.
 */
#include "inbetween/stroke_shape.h"

#include <algorithm>
#include <cmath>

namespace shinestroke {

namespace {

// Coordinates are 32-bit integers: the squares cannot overflow a double, so no need of hypot's
// slower care.
double SegmentLength(const StrokePoint& a, const StrokePoint& b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

double PathLength(const Stroke& stroke) {
  double length = 0;
  for (std::size_t i = 1; i < stroke.points.size(); ++i) {
    length += SegmentLength(stroke.points[i - 1], stroke.points[i]);
  }
  return length;
}

double ArcParameters(const Stroke& stroke, std::vector<double>& out) {
  const std::size_t n = stroke.points.size();
  out.resize(n);
  if (n == 0) return 0;
  out[0] = 0;
  double cumulative = 0;
  for (std::size_t i = 1; i < n; ++i) {
    cumulative += SegmentLength(stroke.points[i - 1], stroke.points[i]);
    out[i] = cumulative;
  }
  if (cumulative > 0) {
    // The last one divides the same sum by itself: exactly 1.
    for (std::size_t i = 1; i < n; ++i) out[i] /= cumulative;
  } else {
    // With zero length, all points coincide and positions are spaced by index: three points give
    // 0, 0.5 and 1.
    for (std::size_t i = 1; i < n; ++i) {
      out[i] = static_cast<double>(i) / static_cast<double>(n - 1);
    }
  }
  return cumulative;
}

PathPoint PointAlong(const Stroke& stroke, const std::vector<double>& params, double s) {
  const auto& p = stroke.points;
  if (p.empty()) return {};
  if (p.size() == 1 || s <= 0) return {static_cast<double>(p[0].x), static_cast<double>(p[0].y)};
  if (s >= 1) return {static_cast<double>(p.back().x), static_cast<double>(p.back().y)};
  // The segment whose end lies at or beyond s.
  const auto at = std::lower_bound(params.begin(), params.end(), s);
  // params must be sorted, as ArcParameters gives them. Since 0 < s < 1 and params[0] is 0, j is
  // at least 1, so j - 1 is valid.
  const std::size_t j = static_cast<std::size_t>(at - params.begin());
  if (params[j] == s) return {static_cast<double>(p[j].x), static_cast<double>(p[j].y)};
  const double span = params[j] - params[j - 1];
  // A repeated point gives a zero span and u = 0, the earlier point. With params 0, 0.25, 1 and s
  // = 0.625: j = 2, u = 0.5.
  const double u = span > 0 ? (s - params[j - 1]) / span : 0;
  return {p[j - 1].x + (static_cast<double>(p[j].x) - p[j - 1].x) * u,
          p[j - 1].y + (static_cast<double>(p[j].y) - p[j - 1].y) * u};
}

PathPoint PathMidpoint(const Stroke& stroke) {
  std::vector<double> params;
  ArcParameters(stroke, params);
  return PointAlong(stroke, params, 0.5);
}

Stroke Reversed(const Stroke& stroke) {
  Stroke r = stroke;
  std::reverse(r.points.begin(), r.points.end());
  for (StrokePoint& p : r.points) std::swap(p.in, p.out);
  if (r.kind != StrokeKind::Circle) {
    // The reveal is mirrored across kWholeReveal: 2000 .. 7000 becomes 3000 .. 8000. A circle
    // keeps its reveal unchanged.
    r.reveal = Reveal{kWholeReveal - stroke.reveal.end, kWholeReveal - stroke.reveal.start};
  }
  return r;
}

}  // namespace shinestroke
