#include "history/reveal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/rounding.h"

namespace shinestroke {

namespace {

// One segment of a path: its ends, their pressures, and its length.
struct Segment {
  std::int32_t x0, y0, x1, y1;
  Pressure p0, p1;
  const PenState* pen;
  double length;
};

Segment SegmentOf(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Pressure p0,
                  Pressure p1, const PenState* pen) {
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  return Segment{x0, y0, x1, y1, p0, p1, pen, std::sqrt(dx * dx + dy * dy)};
}

std::int32_t Between(std::int32_t p, std::int32_t q, double t) {
  return RoundToInt(static_cast<double>(p) + (static_cast<double>(q) - p) * t);
}

Pressure PressureBetween(Pressure a, Pressure b, double t) {
  return static_cast<Pressure>(
      std::clamp(RoundToInt(static_cast<double>(a) + (static_cast<double>(b) - a) * t), 0,
                 static_cast<std::int32_t>(kFullPressure)));
}

}  // namespace

void AppendRevealed(std::span<const std::optional<PrimData>> gesture, double start, double end,
                    PrimList& out) {
  const PrimData* first = nullptr;
  for (const auto& e : gesture) {
    if (e) {
      first = &*e;
      break;
    }
  }
  if (first == nullptr) return;
  const bool whole = start <= 0 && end >= kWholeReveal;
  if (whole) {
    out.insert(out.end(), gesture.begin(), gesture.end());
    return;
  }
  if (!(start < end)) return;
  const double s = std::max(start, 0.0) / kWholeReveal;
  const double e = std::min(end, static_cast<double>(kWholeReveal)) / kWholeReveal;
  const std::uint8_t flags = first->Flags;

  if (first->Kind == pkCircle) {
    const std::int32_t radius = RoundToInt(static_cast<double>(first->X1) * end / kWholeReveal);
    if (radius <= 0) return;
    PrimData c = *first;
    c.X1 = c.Y1 = radius;
    out.emplace_back(c);
    return;
  }

  // The path: every line entry in turn; a closed curve's closing segment and the segment back to
  // the outline's first point after them.
  std::vector<Segment> path;
  path.reserve(gesture.size() + 1);
  for (const auto& g : gesture) {
    if (!g) continue;
    if (g->Kind == pkLine) {
      path.push_back(SegmentOf(g->X0, g->Y0, g->X1, g->Y1, g->Pressure0, g->Pressure1, g->Pen));
    } else if (g->Kind == pkClosed) {
      const std::int32_t fx = path.empty() ? g->X0 : path.front().x0;
      const std::int32_t fy = path.empty() ? g->Y0 : path.front().y0;
      path.push_back(SegmentOf(g->X0, g->Y0, g->X1, g->Y1, kFullPressure, kFullPressure, g->Pen));
      path.push_back(SegmentOf(g->X1, g->Y1, fx, fy, kFullPressure, kFullPressure, g->Pen));
    }
  }
  if (path.empty()) return;
  double total = 0;
  for (const Segment& seg : path) total += seg.length;

  const auto put = [&](const Segment& from, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                       std::int32_t y1, Pressure p0, Pressure p1) {
    PrimData p = MakePrim(pkLine, x0, y0, x1, y1, from.pen);
    p.Pressure0 = p0;
    p.Pressure1 = p1;
    p.Flags = 0;
    out.emplace_back(p);
  };
  const std::size_t firstOut = out.size();
  if (total == 0) {
    // A path of no length (a click): drawn whole while anything of it shows.
    const Segment& seg = path.front();
    put(seg, seg.x0, seg.y0, seg.x1, seg.y1, seg.p0, seg.p1);
  } else {
    const double from = s * total;
    const double to = e * total;
    // The first segment the cut at `from` falls in (a cut at a joint starts the later segment)
    // and the last the cut at `to` falls in (a cut at a joint ends the earlier one).
    double before = 0;
    for (std::size_t k = 0; k < path.size(); ++k) {
      const Segment& seg = path[k];
      const double after = before + seg.length;
      if (seg.length > 0 && after > from && before < to) {
        const bool cutStart = from > before;
        const bool cutEnd = to < after;
        const double t0 = cutStart ? (from - before) / seg.length : 0;
        const double t1 = cutEnd ? (to - before) / seg.length : 1;
        const std::int32_t ax = cutStart ? Between(seg.x0, seg.x1, t0) : seg.x0;
        const std::int32_t ay = cutStart ? Between(seg.y0, seg.y1, t0) : seg.y0;
        const Pressure ap = cutStart ? PressureBetween(seg.p0, seg.p1, t0) : seg.p0;
        const std::int32_t bx = cutEnd ? Between(seg.x0, seg.x1, t1) : seg.x1;
        const std::int32_t by = cutEnd ? Between(seg.y0, seg.y1, t1) : seg.y1;
        const Pressure bp = cutEnd ? PressureBetween(seg.p0, seg.p1, t1) : seg.p1;
        // A piece the cut leaves without length beside others adds a stamp the path drawn fresh
        // would not have: only a piece that is all that shows stays.
        const bool empty = ax == bx && ay == by && (cutStart || cutEnd);
        if (!empty) put(seg, ax, ay, bx, by, ap, bp);
      } else if (seg.length == 0 && before > from && before < to) {
        put(seg, seg.x0, seg.y0, seg.x1, seg.y1, seg.p0, seg.p1);  // a point kept inside
      }
      before = after;
    }
    if (out.size() == firstOut) {
      // Everything shown lies within one pixel of the cut: one stamp there.
      double at = 0;
      for (const Segment& seg : path) {
        if (seg.length > 0 && at + seg.length > from) {
          const double t = (from - at) / seg.length;
          const std::int32_t x = Between(seg.x0, seg.x1, t);
          const std::int32_t y = Between(seg.y0, seg.y1, t);
          const Pressure p = PressureBetween(seg.p0, seg.p1, t);
          put(seg, x, y, x, y, p, p);
          break;
        }
        at += seg.length;
      }
    }
  }
  if (out.size() > firstOut) out[firstOut]->Flags = flags;
}

}  // namespace shinestroke
