#include "history/gesture_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "history/edits.h"
#include "history/history.h"
#include "pens/pen.h"
#include "strokes/shapes.h"

namespace shinestroke {

namespace {

struct Vec {
  double x;
  double y;
};

// Distance from p to the segment a-b; `along` receives how far along it the nearest point is
// (0 at a, 1 at b).
double SegmentDistance(Vec p, Vec a, Vec b, double* along = nullptr) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = 0;
  if (len2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  if (along != nullptr) *along = t;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The stamp radius of a segment at a point `t` along it: its pressures taken in between.
double RadiusAlong(const PrimData& line, double t) {
  const int thickness = line.Pen != nullptr ? line.Pen->thickness : 0;
  const double r0 = PressureThickness(thickness, line.Pressure0) / 2.0;
  const double r1 = PressureThickness(thickness, line.Pressure1) / 2.0;
  return r0 + t * (r1 - r0);
}

// Distance from p to the box (0 inside it).
double BoxDistance(Vec p, const PixelRect& box) {
  const double dx = std::max({box.Left - p.x, 0.0, p.x - box.Right});
  const double dy = std::max({box.Top - p.y, 0.0, p.y - box.Bottom});
  return std::hypot(dx, dy);
}

bool SegmentsCross(Vec a, Vec b, Vec c, Vec d) {
  const auto side = [](Vec o, Vec p, Vec q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Distance from the segment a-b to the box: 0 when they meet.
double SegmentBoxDistance(Vec a, Vec b, const PixelRect& box) {
  double d = std::min(BoxDistance(a, box), BoxDistance(b, box));
  if (d == 0) return 0;
  const Vec corners[4] = {{static_cast<double>(box.Left), static_cast<double>(box.Top)},
                          {static_cast<double>(box.Right), static_cast<double>(box.Top)},
                          {static_cast<double>(box.Right), static_cast<double>(box.Bottom)},
                          {static_cast<double>(box.Left), static_cast<double>(box.Bottom)}};
  for (int i = 0; i < 4; ++i) {
    if (SegmentsCross(a, b, corners[i], corners[(i + 1) % 4])) return 0;
    d = std::min(d, SegmentDistance(corners[i], a, b));
  }
  return d;
}

// Even-odd test of p against the closed outline of a fill (its chain, as CollectClosedChain
// gives it: every edge of the outline).
bool InsideOutline(Vec p, const std::vector<PrimData>& chain) {
  bool inside = false;
  for (const PrimData& e : chain) {
    const Vec a{static_cast<double>(e.X0), static_cast<double>(e.Y0)};
    const Vec b{static_cast<double>(e.X1), static_cast<double>(e.Y1)};
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (p.x < x) inside = !inside;
  }
  return inside;
}

Vec From(std::int32_t x, std::int32_t y) { return {static_cast<double>(x), static_cast<double>(y)}; }

// Calls visit(gesture, gap) for each drawing entry of the resolved history, where gap(distance
// to a point or box) is measured by the callers; here only the walk: the resolved entries with
// the gesture each belongs to.
template <class Visit>
void ForEachDrawn(const PrimList& prims, Visit visit) {
  std::vector<std::size_t> origin;
  const PrimList resolved = ResolveEdits(prims, &origin);
  std::size_t gesture = 0;
  bool inGesture = false;
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    const auto& e = resolved[i];
    if (e && e->StartsGesture()) {
      gesture = origin[i];
      inGesture = IsDrawing(e->Kind);
    }
    if (!e || !inGesture || !IsDrawing(e->Kind)) continue;
    visit(gesture, *e, resolved, i);
  }
}

}  // namespace

double SegmentRadius(const PrimData& line) {
  const int thickness = line.Pen != nullptr ? line.Pen->thickness : 0;
  const int widest = std::max(PressureThickness(thickness, line.Pressure0),
                              PressureThickness(thickness, line.Pressure1));
  return widest / 2.0;
}

std::optional<std::size_t> PickGesture(const PrimList& prims, int x, int y, int slack) {
  const Vec p{static_cast<double>(x), static_cast<double>(y)};
  std::optional<std::size_t> best;
  double bestGap = std::numeric_limits<double>::infinity();
  std::size_t current = 0;
  double currentGap = std::numeric_limits<double>::infinity();
  const auto settle = [&] {
    // Equally near: the newer gesture wins, so `<=`.
    if (currentGap <= slack && currentGap <= bestGap) {
      best = current;
      bestGap = currentGap;
    }
  };
  bool any = false;
  ForEachDrawn(prims, [&](std::size_t gesture, const PrimData& e, const PrimList& resolved,
                          std::size_t at) {
    if (!any || gesture != current) {
      if (any) settle();
      any = true;
      current = gesture;
      currentGap = std::numeric_limits<double>::infinity();
    }
    double gap;
    if (e.Kind == pkCircle) {
      gap = std::hypot(p.x - e.X0, p.y - e.Y0) - 2.0 * e.X1;
    } else {
      double t = 0;
      gap = SegmentDistance(p, From(e.X0, e.Y0), From(e.X1, e.Y1), &t) - RadiusAlong(e, t);
      if (e.Kind == pkClosed) {
        const std::vector<PrimData> chain = CollectClosedChain(resolved, static_cast<int>(at));
        if (!chain.empty()) {
          const PrimData& edge = chain.back();
          gap = std::min(gap, SegmentDistance(p, From(edge.X0, edge.Y0), From(edge.X1, edge.Y1)) -
                                  SegmentRadius(e));
          if (chain.size() >= 3 && InsideOutline(p, chain)) gap = 0;
        }
      }
    }
    currentGap = std::min(currentGap, std::max(gap, 0.0));
  });
  if (any) settle();
  return best;
}

std::vector<std::size_t> GesturesInBox(const PrimList& prims, PixelRect box) {
  if (box.Left > box.Right) std::swap(box.Left, box.Right);
  if (box.Top > box.Bottom) std::swap(box.Top, box.Bottom);
  std::vector<std::size_t> found;
  ForEachDrawn(prims, [&](std::size_t gesture, const PrimData& e, const PrimList& resolved,
                          std::size_t at) {
    if (!found.empty() && found.back() == gesture) return;
    bool touches;
    if (e.Kind == pkCircle) {
      touches = BoxDistance(From(e.X0, e.Y0), box) <= 2.0 * e.X1;
    } else {
      touches = SegmentBoxDistance(From(e.X0, e.Y0), From(e.X1, e.Y1), box) <= SegmentRadius(e);
      if (!touches && e.Kind == pkClosed) {
        const std::vector<PrimData> chain = CollectClosedChain(resolved, static_cast<int>(at));
        if (chain.size() >= 3) {
          const PrimData& edge = chain.back();
          touches = SegmentBoxDistance(From(edge.X0, edge.Y0), From(edge.X1, edge.Y1), box) <=
                        SegmentRadius(e) ||
                    InsideOutline(From(box.Left, box.Top), chain);
        }
      }
    }
    if (touches) found.push_back(gesture);
  });
  return found;
}

}  // namespace shinestroke
