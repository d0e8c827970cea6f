// One stroke as a key frame drew it: its kind, its pen and the points of its path. In-betweening
// pairs, resamples and interpolates these rather than history entries.
#pragma once

#include <cstdint>
#include <vector>

#include "history/edits.h"
#include "pens/pen_state.h"
#include "strokes/prim.h"

namespace shinestroke {

// Only strokes of the same kind pair. A straight line is one segment; a freehand stroke two or
// more connected segments (a freehand stroke of a single segment is stored exactly like a
// straight line, so it counts as one); a closed curve is a connected run closed by a closing
// entry; a circle is one circle entry.
enum class StrokeKind : std::uint8_t { Line, Freehand, Closed, Circle };

// A point of a stroke's path with the stylus pressure of the segment arriving at it (`in`) and of
// the segment leaving it (`out`); the two are equal inside a stroke drawn in one go, but the
// entries may hold different values and both are kept so that the entries come back unchanged.
struct StrokePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  Pressure in = kFullPressure;
  Pressure out = kFullPressure;
  friend bool operator==(const StrokePoint&, const StrokePoint&) = default;
};

// Line and Freehand: the path's points, first to last (a line has two). Closed: the curve's
// points P0 .. Pn followed by the point where it was closed, R; the outline runs P0 .. Pn, R and
// back to P0. Circle: one point, the centre, and `radius`.
struct Stroke {
  StrokeKind kind = StrokeKind::Freehand;
  PenState pen;
  std::vector<StrokePoint> points;
  std::int32_t radius = 0;
  // The part of the path the key draws (history/reveal.h); pairing looks at the whole path.
  Reveal reveal;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// A point of a path in floating point, for positions between a stroke's own points.
struct PathPoint {
  double x = 0;
  double y = 0;
};

// The stroke's length along its points (a circle's path is its centre: length 0).
double PathLength(const Stroke& stroke);
// Each point's position along the path, 0 at the first and exactly 1 at the last, by arc length;
// by point count when the path has no length. Written into `out`, one per point; returns the
// path's length.
double ArcParameters(const Stroke& stroke, std::vector<double>& out);
// The point at arc-length position s (0 .. 1) along the path, between two of its points.
PathPoint PointAlong(const Stroke& stroke, const std::vector<double>& params, double s);
// The point halfway along the path by arc length (a circle's centre).
PathPoint PathMidpoint(const Stroke& stroke);
// The same path the other way round: points in reverse order, each point's two pressures
// swapped (the segment that arrived at it now leaves it), the reveal from 10000 - E to 10000 - S.
Stroke Reversed(const Stroke& stroke);

}  // namespace shinestroke
