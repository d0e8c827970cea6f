// Strokes, key histories and pictures for the in-betweening tests.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "history/history.h"
#include "inbetween/stroke_entries.h"
#include "inbetween/stroke_shape.h"
#include "pens/pen.h"
#include "raster/layer.h"
#include "strokes/stroke.h"

namespace shinestroke::testing {

inline PenState MakePen(BgrTriple core, BgrTriple outer, int thickness) {
  PenState pen;
  pen.core = core;
  pen.outer = outer;
  pen.thickness = thickness;
  return pen;
}

inline Stroke MakeStroke(StrokeKind kind, const PenState& pen,
                         std::initializer_list<std::pair<int, int>> points, int radius = 0) {
  Stroke s;
  s.kind = kind;
  s.pen = pen;
  s.radius = radius;
  for (const auto& [x, y] : points) s.points.push_back({x, y, kFullPressure, kFullPressure});
  return s;
}

inline Stroke Line(const PenState& pen, int x0, int y0, int x1, int y1) {
  return MakeStroke(StrokeKind::Line, pen, {{x0, y0}, {x1, y1}});
}

inline Stroke Circle(const PenState& pen, int x, int y, int r) {
  return MakeStroke(StrokeKind::Circle, pen, {{x, y}}, r);
}

// Appends the stroke's entries to a history, drawn with its pen.
// One gesture of the history, as drawn.
inline void Record(History& h, const Stroke& s) {
  PrimList entries;
  AppendStrokeEntries(s, nullptr, entries);
  h.BeginGesture();
  for (const auto& e : entries) h.RecordEntry(*e, s.pen);
  h.EndGesture();
}

inline void Record(History& h, const std::vector<Stroke>& strokes) {
  for (const Stroke& s : strokes) Record(h, s);
}

// The history replayed onto a black layer of the given size with a fresh pen.
inline Layer Replayed(const PrimList& prims, int w, int h) {
  Pen pen;
  DrawContext ctx(pen);
  Layer layer(w, h);
  ReplayHistory(prims, layer, ctx);
  return layer;
}

// Pixels that are not black.
inline std::size_t CountLit(const Layer& layer) {
  std::size_t lit = 0;
  for (int y = 0; y < layer.Height(); ++y) {
    for (int x = 0; x < layer.Width(); ++x) lit += layer.Pixel(x, y) != kBlack ? 1 : 0;
  }
  return lit;
}

}  // namespace shinestroke::testing
