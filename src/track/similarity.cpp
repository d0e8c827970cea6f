#include "track/similarity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shinestroke {

double Similarity::Scale() const { return std::hypot(a, b); }

Similarity FitSimilarity(std::span<const PinPoint> from, std::span<const PinPoint> to) {
  Similarity s;
  const std::size_t n = std::min(from.size(), to.size());
  if (n == 0) return s;
  if (n == 1) {
    s.tx = to[0].x - from[0].x;
    s.ty = to[0].y - from[0].y;
    return s;
  }
  // About the middles, the best a and b are the sums below over the spread of `from` (Umeyama's
  // solution without reflection); the shift then takes the middle to the middle.
  double fx = 0, fy = 0, tx = 0, ty = 0;
  for (std::size_t i = 0; i < n; ++i) {
    fx += from[i].x;
    fy += from[i].y;
    tx += to[i].x;
    ty += to[i].y;
  }
  fx /= static_cast<double>(n);
  fy /= static_cast<double>(n);
  tx /= static_cast<double>(n);
  ty /= static_cast<double>(n);
  double along = 0, across = 0, spread = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double px = from[i].x - fx, py = from[i].y - fy;
    const double qx = to[i].x - tx, qy = to[i].y - ty;
    along += px * qx + py * qy;
    across += px * qy - py * qx;
    spread += px * px + py * py;
  }
  if (spread > 0) {
    s.a = along / spread;
    s.b = across / spread;
  }
  s.tx = tx - (s.a * fx - s.b * fy);
  s.ty = ty - (s.b * fx + s.a * fy);
  return s;
}

std::int32_t RoundedCoordinate(double v) {
  const double r = std::floor(v + 0.5);
  if (!(r >= std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace shinestroke
