/*
 * Computes the undo window's thumbnail as a list of shapes and keeps the slider state. FormShow
 * spans the slider over the whole history at its last position and draws. PrimBarChange clamps a
 * new position and redraws. Each draw turns the first position entries into preview shapes scaled
 * from the picture to the 321 by 241 sample, stores them in preview and hands them to the screen.
 */
#include "controls/undo_window.h"

#include <algorithm>

#include "base/rounding.h"

namespace shinestroke {

// For example, 50 entries give a tick every 4 positions, and 400 entries give 400 / 20 = 20.
int UndoTickFrequency(int count) {
  if (count < 20) return 1;
  if (count < 40) return 2;
  if (count < 80) return 4;
  if (count < 160) return 8;
  return count / 20;
}

int ThumbCoord(long double v, long double scale) { return RoundToInt(v / scale); }

namespace {

Point Thumb(long long x, long long y, long double sx, long double sy) {
  return Point{ThumbCoord(static_cast<long double>(x), sx),
               ThumbCoord(static_cast<long double>(y), sy)};
}

}  // namespace

// The closing entry's end X1,Y1 is the first vertex and its start X0,Y0 the next. Each earlier
// line whose mapped end equals the last vertex adds its start. The walk stops after entry 0, at a
// null entry, at any other kind, at a gap, or once 257 vertices are reached. For example, with
// scale 1, lines (0,0)-(10,0) and (10,0)-(10,10), then a closing (10,10)-(0,0) give (0,0),
// (10,10), (10,0), (0,0).
std::vector<Point> PrimPolygon(const PrimList& prims, int i, long double sx, long double sy) {
  std::vector<Point> points;
  // An out-of-range i also yields no vertices.
  if (i <= 0 || i >= static_cast<int>(prims.size())) return points;
  const PrimData* e =
      prims[static_cast<std::size_t>(i)] ? &*prims[static_cast<std::size_t>(i)] : nullptr;
  if (e == nullptr) return points;
  points.push_back(Thumb(e->X1, e->Y1, sx, sy));
  for (;;) {
    points.push_back(Thumb(e->X0, e->Y0, sx, sy));
    --i;
    if (i < 0) return points;
    const auto& f = prims[static_cast<std::size_t>(i)];
    // Ends are compared after mapping: segments that meet on one thumbnail pixel count as joined.
    if (!f || f->Kind != pkLine || Thumb(f->X1, f->Y1, sx, sy) != points.back() ||
        static_cast<int>(points.size()) > kMaxPolygonPoints - 1) {
      return points;
    }
    e = &*f;
  }
}

std::vector<PreviewShape> UndoPreviewShapes(const PrimList& history, int keep, int imageWidth,
                                            int imageHeight, int thumbWidth, int thumbHeight) {
  // Image pixels per thumbnail pixel; for example, a 642 by 482 picture gives 2 and 2.
  const long double sx = static_cast<long double>(imageWidth) / thumbWidth;
  const long double sy = static_cast<long double>(imageHeight) / thumbHeight;
  std::vector<PreviewShape> shapes;
  // Clamps keep to 0..size, so a negative position shows nothing and a too-large one shows the
  // whole history.
  const int count = std::max(0, std::min(keep, static_cast<int>(history.size())));
  // The entries kept, where the moves and edits among them took them (edits leave fewer).
  const bool resolve = HasMoves(history);
  PrimList moved;
  // Only the first count entries are resolved, so moves after the slider position do not shift the
  // preview.
  if (resolve) moved = ResolveMoves(PrimList(history.begin(), history.begin() + count));
  const PrimList& prims = resolve ? moved : history;
  const int shown = resolve ? static_cast<int>(moved.size()) : count;
  for (int i = 0; i < shown; ++i) {
    const auto& e = prims[static_cast<std::size_t>(i)];
    if (!e) continue;
    switch (e->Kind) {
      case pkLine:
        shapes.push_back(
            {PreviewShape::Kind::Line, {Thumb(e->X0, e->Y0, sx, sy), Thumb(e->X1, e->Y1, sx, sy)}});
        break;
      case pkCircle: {
        // The box is formed in image coordinates and divided afterwards.
        const long long x0 = e->X0, y0 = e->Y0, rx = e->X1, ry = e->Y1;
        shapes.push_back({PreviewShape::Kind::Ellipse,
                          {Thumb(x0 - rx, y0 - ry, sx, sy), Thumb(x0 + rx, y0 + ry, sx, sy)}});
        break;
      }
      case pkClosed: {
        // The lines of the curve were already added as Line shapes earlier in this loop; the
        // polygon is drawn over them.
        std::vector<Point> points = PrimPolygon(prims, i, sx, sy);
        if (!points.empty()) shapes.push_back({PreviewShape::Kind::Polygon, std::move(points)});
        break;
      }
      default:
        break;
    }
  }
  return shapes;
}

UndoWindow::UndoWindow(const History& history, const Layer& view, Screen& screen)
    : history_(history), view_(view), screen_(screen) {}

void UndoWindow::FormShow() {
  const int count = static_cast<int>(history_.prims.size());
  // With an empty history the maximum and position are -1, which UndoPreviewShapes clamps to no
  // entries.
  primBar.maximum = count - 1;
  primBar.position = primBar.maximum;
  primBar.tickFrequency = UndoTickFrequency(count);
  DrawUndoPreview();
}

void UndoWindow::PrimBarChange(int position) {
  primBar.position = std::max(primBar.minimum, std::min(position, primBar.maximum));
  DrawUndoPreview();
}

// Repaints the stored shapes without recomputing them from the history.
void UndoWindow::UndoSamplePaint() { screen_.PaintUndoPreview(preview); }

void UndoWindow::DrawUndoPreview() {
  preview = UndoPreviewShapes(history_.prims, primBar.position, view_.Width(), view_.Height(),
                              kSampleWidth, kSampleHeight);
  screen_.PaintUndoPreview(preview);
}

}  // namespace shinestroke
