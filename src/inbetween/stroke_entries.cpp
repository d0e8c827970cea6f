/*
 * Turns runs of resolved history entries into Stroke values and strokes back into entries.
 * KeyStrokes resolves a key's entries with WholePaths, which also yields one reveal per entry.
 * StrokesOf then builds one stroke per gesture range with StrokeFromEntries and gives it the
 * reveal of that range's first entry. AppendStrokeEntries goes the other way: it emits one entry
 * per segment, or one circle entry, and marks only the first as a gesture start.
 */
#include "inbetween/stroke_entries.h"

#include "history/history.h"

namespace shinestroke {

Stroke StrokeFromEntries(const PrimList& resolved, EntryRange range) {
  Stroke stroke;
  // An empty, reversed or out-of-bounds range gives a default stroke: freehand, with no points.
  if (range.end <= range.begin || range.end > resolved.size()) return stroke;
  const auto& last = resolved[range.end - 1];
  if (last && last->Pen != nullptr) stroke.pen = *last->Pen;
  // A circle is read from the last entry alone: X0 and Y0 are its centre and X1 its radius.
  // Earlier entries in the range are not read.
  if (last && last->Kind == pkCircle) {
    stroke.kind = StrokeKind::Circle;
    stroke.points.push_back({last->X0, last->Y0, kFullPressure, kFullPressure});
    stroke.radius = last->X1;
    return stroke;
  }
  for (std::size_t i = range.begin; i < range.end; ++i) {
    const auto& e = resolved[i];
    // Null entries are skipped, but they still count towards the entry count that picks Line or
    // Freehand below.
    if (!e) continue;
    // Each later entry starts where the previous one ended, so only its start pressure is kept, as
    // the previous point's out. For example, (0,0)-(5,0) then (5,0)-(5,5) give three points.
    if (stroke.points.empty()) {
      stroke.points.push_back({e->X0, e->Y0, e->Pressure0, e->Pressure0});
    } else {
      stroke.points.back().out = e->Pressure0;
    }
    stroke.points.push_back({e->X1, e->Y1, e->Pressure1, e->Pressure1});
  }
  if (last && last->Kind == pkClosed) {
    stroke.kind = StrokeKind::Closed;
  } else {
    stroke.kind = range.end - range.begin == 1 ? StrokeKind::Line : StrokeKind::Freehand;
  }
  return stroke;
}

namespace {

std::vector<Stroke> StrokesOf(const PrimList& resolved, const std::vector<Reveal>& reveals,
                              const std::vector<EntryRange>& gestures) {
  std::vector<Stroke> strokes;
  strokes.reserve(gestures.size());
  for (const EntryRange& g : gestures) {
    strokes.push_back(StrokeFromEntries(resolved, g));
    // A range starting past the reveals keeps the stroke's default reveal.
    if (g.begin < reveals.size()) strokes.back().reveal = reveals[g.begin];
  }
  return strokes;
}

}  // namespace

std::vector<Stroke> KeyStrokes(const PrimList& prims, const std::vector<EntryRange>& gestures) {
  std::vector<Reveal> reveals;
  const PrimList whole = WholePaths(prims, &reveals);
  return StrokesOf(whole, reveals, gestures);
}

std::vector<Stroke> KeyStrokes(const PrimList& prims) {
  std::vector<Reveal> reveals;
  const PrimList whole = WholePaths(prims, &reveals);
  return StrokesOf(whole, reveals, StrokeRanges(whole));
}

void AppendStrokeEntries(StrokeKind kind, std::span<const StrokePoint> points,
                         std::int32_t radius, const PenState* pen, PrimList& out) {
  if (points.empty()) return;
  // One gesture: its first entry says so; which step it joins is the caller's to mark.
  if (kind == StrokeKind::Circle) {
    PrimData e = MakePrim(pkCircle, points[0].x, points[0].y, radius, radius, pen);
    e.Flags = PrimData::kGestureStart;
    out.emplace_back(e);
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    const StrokePoint& a = points[i - 1];
    const StrokePoint& b = points[i];
    // Only the last segment of a closed stroke becomes the closing entry.
    const bool closing = kind == StrokeKind::Closed && i + 1 == points.size();
    PrimData e = MakePrim(closing ? pkClosed : pkLine, a.x, a.y, b.x, b.y, pen);
    e.Pressure0 = a.out;
    e.Pressure1 = b.in;
    // A non-circle stroke of a single point adds no entries.
    e.Flags = i == 1 ? PrimData::kGestureStart : 0;
    out.emplace_back(e);
  }
}

void AppendStrokeEntries(const Stroke& stroke, const PenState* pen, PrimList& out) {
  AppendStrokeEntries(stroke.kind, stroke.points, stroke.radius, pen, out);
}

}  // namespace shinestroke
