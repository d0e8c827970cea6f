// The undo window's logic: a slider over the history and a thumbnail of the primitives that
// would remain, described as shapes for the Qt window to paint. The window only reads the
// history; the main window's Undo button cuts and replays it after OK.
#pragma once

#include <cstdint>
#include <vector>

#include "history/history.h"
#include "ui/ui.h"

namespace shinestroke {

// A track bar's range and position as the window shows it.
struct TrackBar {
  int minimum = 0;
  int maximum = 0;
  int position = 0;
  int tickFrequency = 1;
};

// A tick every F positions for a history of `count` entries: 1 below 20, 2 below 40, 4 below 80,
// 8 below 160, then count div 20.
int UndoTickFrequency(int count);

// The thumbnail point of an image coordinate: v / scale, rounded half to even.
int ThumbCoord(long double v, long double scale);

// The vertices, in thumbnail coordinates, of the closed curve whose closing entry is entry i:
// the closing point, then walking back through the line entries whose end meets the previous
// vertex after mapping, at most kMaxPolygonPoints. Empty for i = 0.
inline constexpr int kMaxPolygonPoints = 257;
std::vector<Point> PrimPolygon(const PrimList& prims, int i, long double sx, long double sy);

// The shapes that preview the first `keep` entries of the history on a thumbnail of the given
// size, for a picture of the given size.
std::vector<PreviewShape> UndoPreviewShapes(const PrimList& prims, int keep, int imageWidth,
                                            int imageHeight, int thumbWidth, int thumbHeight);

class UndoWindow {
 public:
  static constexpr int kSampleWidth = 321;
  static constexpr int kSampleHeight = 241;

  // `view` is the view buffer, whose size is the picture's.
  UndoWindow(const History& history, const Layer& view, Screen& screen);

  // PrimBar: position P keeps the entries 0 to P - 1.
  TrackBar primBar;
  // The thumbnail as last drawn.
  std::vector<PreviewShape> preview;

  // Window creation: the thumbnail is the shape list above, so there is nothing to allocate.
  void FormCreate() {}
  // Each showing: the slider spans the history and stands at its last position (so OK at once
  // undoes one step); the preview is drawn.
  void FormShow();
  // The user moved the slider.
  void PrimBarChange(int position);
  // The thumbnail box needs painting: the shapes last drawn, not drawn anew.
  void UndoSamplePaint();
  // Draws the preview of the first primBar.position entries and paints it.
  void DrawUndoPreview();

 private:
  const History& history_;
  const Layer& view_;
  Screen& screen_;
};

}  // namespace shinestroke
