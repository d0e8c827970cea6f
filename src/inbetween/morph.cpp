/*
 * Builds a StrokeMorph for a pair of strokes by merging the arc-length positions of both strokes'
 * points, so each morph point holds a place on each stroke. A stroke without a partner collapses
 * to, or grows from, its path midpoint. At a position e, MorphPointsAt and the Interpolate helpers
 * turn the morph back into rounded points, pressures, radius and pen settings. All interpolation
 * is linear in e and rounds through RoundToInt.
 */
#include "inbetween/morph.h"

#include <algorithm>

#include "base/rounding.h"

namespace shinestroke {

namespace {

// One stroke's side of a morph point, kept in double so positions between integer points are not
// rounded before a frame is built.
struct Side {
  double x, y, in, out;
};

Side VertexOf(const Stroke& s, std::size_t i) {
  const StrokePoint& p = s.points[i];
  return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.in),
          static_cast<double>(p.out)};
}

// The stroke at position `at`, which lies between its points next - 1 and next; the pressure is
// the one its segment has there, arriving and leaving alike.
Side InsideOf(const Stroke& s, const std::vector<double>& params, std::size_t next, double at) {
  // Positions before the first point or past the last clamp to that end point.
  if (next == 0) return VertexOf(s, 0);
  if (next >= s.points.size()) return VertexOf(s, s.points.size() - 1);
  const StrokePoint& p = s.points[next - 1];
  const StrokePoint& q = s.points[next];
  const double span = params[next] - params[next - 1];
  // For example, params 0.2 and 0.6 with at 0.3 give u = 0.25. A segment of zero length takes its
  // start point rather than dividing by zero.
  const double u = span > 0 ? (at - params[next - 1]) / span : 0;
  // p.out and q.in are the pressures at the two ends of one segment, so a point inside it gets a
  // single pressure, used both arriving and leaving.
  const double pressure = p.out + (static_cast<double>(q.in) - p.out) * u;
  return {p.x + (static_cast<double>(q.x) - p.x) * u, p.y + (static_cast<double>(q.y) - p.y) * u,
          pressure, pressure};
}

MorphPoint Join(const Side& a, const Side& b) {
  return {a.x, a.y, a.in, a.out, b.x, b.y, b.in, b.out};
}

// The stroke as it is, paired with itself gathered at its midpoint.
StrokeMorph Collapsing(const Stroke& s) {
  StrokeMorph m;
  m.kind = s.kind;
  m.penA = s.pen;
  m.penB = s.pen;
  // At the B end the pen has no thickness, so EntriesAt drops the stroke there, unless it is a
  // closed curve that has not yet shrunk to a point.
  m.penB.thickness = 0;
  m.radiusA = s.radius;
  m.radiusB = 0;
  // The reveal stays as it is over the whole collapse.
  m.revealA = m.revealB = s.reveal;
  const PathPoint mid = PathMidpoint(s);
  m.points.reserve(s.points.size());
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    const Side v = VertexOf(s, i);
    m.points.push_back(Join(v, {mid.x, mid.y, v.in, v.out}));
  }
  return m;
}

Pressure InterpolatePressure(double a, double b, double e) {
  return static_cast<Pressure>(std::clamp<std::int32_t>(Interpolate(a, b, e), 0, kFullPressure));
}

std::uint8_t InterpolateChannel(std::uint8_t a, std::uint8_t b, double e) {
  return static_cast<std::uint8_t>(std::clamp<std::int32_t>(Interpolate(a, b, e), 0, 255));
}

BgrTriple InterpolateColour(BgrTriple a, BgrTriple b, double e) {
  return {InterpolateChannel(a.b, b.b, e), InterpolateChannel(a.g, b.g, e),
          InterpolateChannel(a.r, b.r, e)};
}

}  // namespace

StrokeMorph MorphBetween(const Stroke& a, const Stroke& b) {
  StrokeMorph m;
  m.kind = a.kind;
  m.penA = a.pen;
  m.penB = b.pen;
  m.radiusA = a.radius;
  m.radiusB = b.radius;
  m.revealA = a.reveal;
  m.revealB = b.reveal;
  // With no points on either side, the morph keeps only pens, radii and reveals, and MorphPointsAt
  // yields nothing for it.
  if (a.points.empty() || b.points.empty()) return m;
  std::vector<double> pa;
  std::vector<double> pb;
  ArcParameters(a, pa);
  ArcParameters(b, pb);
  // Both lists run from exactly 0 to exactly 1: merge them, a position both hold once.
  const std::size_t na = pa.size();
  const std::size_t nb = pb.size();
  m.points.reserve(na + nb);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < na || j < nb) {
    // For example, pa = {0, 0.5, 1} and pb = {0, 0.25, 1} give morph points at 0, 0.25, 0.5 and 1.
    // The shared ends merge into one point each.
    if (i < na && j < nb && pa[i] == pb[j]) {
      m.points.push_back(Join(VertexOf(a, i), VertexOf(b, j)));
      ++i;
      ++j;
    } else if (j >= nb || (i < na && pa[i] < pb[j])) {
      m.points.push_back(Join(VertexOf(a, i), InsideOf(b, pb, j, pa[i])));
      ++i;
    } else {
      m.points.push_back(Join(InsideOf(a, pa, i, pb[j]), VertexOf(b, j)));
      ++j;
    }
  }
  return m;
}

StrokeMorph ShrinkingMorph(const Stroke& a) { return Collapsing(a); }

StrokeMorph GrowingMorph(const Stroke& b) {
  StrokeMorph m = Collapsing(b);
  // Swapping every A and B field turns the collapse round. Reveals need no swap, since Collapsing
  // sets them equal.
  std::swap(m.penA, m.penB);
  std::swap(m.radiusA, m.radiusB);
  for (MorphPoint& p : m.points) {
    std::swap(p.ax, p.bx);
    std::swap(p.ay, p.by);
    std::swap(p.aIn, p.bIn);
    std::swap(p.aOut, p.bOut);
  }
  return m;
}

// For example, a = 10, b = 20 and e = 0.25 give 12.5, which rounds to 12.
std::int32_t Interpolate(double a, double b, double e) { return RoundToInt(a + (b - a) * e); }

PenState InterpolatePen(const PenState& a, const PenState& b, double e) {
  PenState p;
  p.core = InterpolateColour(a.core, b.core, e);
  p.outer = InterpolateColour(a.outer, b.outer, e);
  p.thickness = Interpolate(a.thickness, b.thickness, e);
  p.slopeRed = Interpolate(a.slopeRed, b.slopeRed, e);
  p.slopeGreen = Interpolate(a.slopeGreen, b.slopeGreen, e);
  p.slopeBlue = Interpolate(a.slopeBlue, b.slopeBlue, e);
  p.coreSize = Interpolate(a.coreSize, b.coreSize, e);
  return p;
}

void MorphPointsAt(const StrokeMorph& morph, double e, std::vector<StrokePoint>& out) {
  out.clear();
  // Lines and circles keep every point: a line's two ends stay even when they coincide, and a
  // circle has only its centre.
  const bool dropRepeats = morph.kind == StrokeKind::Freehand || morph.kind == StrokeKind::Closed;
  for (const MorphPoint& p : morph.points) {
    StrokePoint s{Interpolate(p.ax, p.bx, e), Interpolate(p.ay, p.by, e),
                  InterpolatePressure(p.aIn, p.bIn, e), InterpolatePressure(p.aOut, p.bOut, e)};
    if (dropRepeats && !out.empty() && out.back().x == s.x && out.back().y == s.y) {
      out.back().out = s.out;  // the segment leaving the point is the dropped one's
      continue;
    }
    out.push_back(s);
  }
  // For example, a shrinking stroke near its end, with all points rounding onto the midpoint,
  // becomes that point twice, carrying the last point's leaving pressure.
  if (dropRepeats && out.size() == 1) out.push_back(out.back());
}

std::int32_t MorphRadiusAt(const StrokeMorph& morph, double e) {
  return Interpolate(morph.radiusA, morph.radiusB, e);
}

}  // namespace shinestroke
