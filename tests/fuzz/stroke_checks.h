// What the stroke file and journal harnesses check of the strokes they read: that they write back
// to a stroke file reading as the same strokes, pressures, pins and tracked key included, and
// that they replay onto a small layer. Any difference aborts, so the fuzzer reports the input.
#pragma once

#include <cstdlib>

#include "history/history.h"
#include "strokefile/history_strokes.h"
#include "strokefile/stroke_file.h"
#include "strokes/stroke.h"

namespace shinestroke::fuzz {

inline void CheckRoundTrip(const StoredStrokes& read) {
  const StoredStrokes again = ParseStrokeFile(FormatStrokeFile(read));
  if (!(again.info == read.info) || again.entries.size() != read.entries.size()) std::abort();
  if (again.inbetween != read.inbetween) std::abort();
  if (again.trackedFrom != read.trackedFrom || again.pins != read.pins) std::abort();
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    const StoredEntry& a = read.entries[i];
    const StoredEntry& b = again.entries[i];
    if (a.kind != b.kind) std::abort();
    if (a.kind == StoredEntry::kEmpty) continue;
    if (a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1) std::abort();
    if (a.pressure0 != b.pressure0 || a.pressure1 != b.pressure1) std::abort();
    if (!(read.pens[a.pen] == again.pens[b.pen])) std::abort();
  }
}

// Replays the strokes onto a 64 x 64 layer, as opening a frame does. Far-away coordinates,
// moves, fills and pressures must cost what lands on the layer: a sanitizer report, an allocation
// over the cap or a timeout fails the run. Only strokes whose stamps fit the layer are replayed
// (pens up to 32 pixels, circles up to radius 8): a thick pen costs its stamp wherever it is, and
// that is the pen's price, not the file's.
inline void CheckReplay(const StoredStrokes& read) {
  for (const PenState& p : read.pens) {
    if (p.thickness > 32) return;
  }
  for (const StoredEntry& e : read.entries) {
    if (e.kind == StoredEntry::kCircle && e.x1 > 8) return;
  }
  PrimList prims;
  PenStateList pens;
  RestoreHistory(read, prims, pens);
  Pen pen;
  DrawContext ctx(pen);
  Layer layer(64, 64);
  ReplayHistory(prims, layer, ctx);
}

}  // namespace shinestroke::fuzz
