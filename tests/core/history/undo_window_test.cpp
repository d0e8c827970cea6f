#include "controls/undo_window.h"

#include <gtest/gtest.h>

#include "core/app_fixture.h"

namespace shinestroke {
namespace {

using Kind = PreviewShape::Kind;

PrimData Prim(PrimKind kind, int x0, int y0, int x1, int y1) {
  return MakePrim(kind, x0, y0, x1, y1);
}

TEST(UndoWindow, TickFrequency) {
  const std::pair<int, int> cases[] = {{1, 1},   {19, 1},   {20, 2},    {39, 2},  {40, 4},
                                       {79, 4},  {80, 8},   {159, 8},   {160, 8}, {179, 8},
                                       {180, 9}, {200, 10}, {2000, 100}};
  for (auto [count, every] : cases) EXPECT_EQ(UndoTickFrequency(count), every) << count;
}

// A 640 x 480 picture on the 321 x 241 thumbnail: sx = 640/321, sy = 480/241.
TEST(UndoWindow, PreviewCoordinates) {
  PrimList prims;
  prims.emplace_back(Prim(pkLine, 0, 0, 300, 200));
  prims.emplace_back(Prim(pkCircle, 300, 200, 50, 50));
  const std::vector<PreviewShape> shapes = UndoPreviewShapes(prims, 2, 640, 480, 321, 241);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0], (PreviewShape{Kind::Line, {{0, 0}, {150, 100}}}));
  EXPECT_EQ(shapes[1], (PreviewShape{Kind::Ellipse, {{125, 75}, {176, 126}}}));
  // Only the first `keep` entries are previewed.
  EXPECT_EQ(UndoPreviewShapes(prims, 1, 640, 480, 321, 241).size(), 1u);
}

// A move shows the entries before it where it took them, from the step it is kept on.
TEST(UndoWindow, PreviewFollowsMovesKept) {
  PrimList prims;
  prims.emplace_back(Prim(pkLine, 10, 20, 30, 40));
  prims.emplace_back(Prim(pkCircle, 100, 100, 8, 8));
  prims.emplace_back(Prim(pkMove, 6, -4, 0, 0));
  const auto shapes = [&](int keep) { return UndoPreviewShapes(prims, keep, 642, 482, 321, 241); };
  EXPECT_EQ(shapes(3), (std::vector<PreviewShape>{{Kind::Line, {{8, 8}, {18, 18}}},
                                                  {Kind::Ellipse, {{49, 44}, {57, 52}}}}));
  EXPECT_EQ(shapes(2), (std::vector<PreviewShape>{{Kind::Line, {{5, 10}, {15, 20}}},
                                                  {Kind::Ellipse, {{46, 46}, {54, 54}}}}));
}

// With a scale of exactly 2, halves fall on ties, which go to the even neighbour.
TEST(UndoWindow, ThumbnailRoundingTiesToEven) {
  const std::pair<int, int> cases[] = {{5, 2}, {7, 4}, {-5, -2}, {-7, -4}, {6, 3}};
  for (auto [v, thumb] : cases) EXPECT_EQ(ThumbCoord(v, 642.0L / 321), thumb) << v;
}

TEST(UndoWindow, PrimPolygon) {
  const long double s = 2.0L;
  PrimList prims;
  prims.emplace_back(Prim(pkClosed, 10, 10, 20, 20));
  EXPECT_TRUE(PrimPolygon(prims, 0, s, s).empty());  // a closing entry at the very start

  // The closing entry after an unconnected entry: the closing segment alone.
  prims.emplace_back(Prim(pkClosed, 40, 40, 60, 60));
  EXPECT_EQ(PrimPolygon(prims, 1, s, s), (std::vector<Point>{{30, 30}, {20, 20}}));

  // Ends that differ in the picture but meet on the thumbnail count as joined.
  prims.clear();
  prims.emplace_back(Prim(pkLine, 0, 0, 20, 0));
  prims.emplace_back(Prim(pkLine, 21, 0, 20, 20));  // starts one pixel off: 10.5 rounds to 10
  prims.emplace_back(Prim(pkClosed, 20, 20, 0, 20));
  EXPECT_EQ(PrimPolygon(prims, 2, s, s), (std::vector<Point>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  const std::vector<PreviewShape> shapes = UndoPreviewShapes(prims, 3, 642, 482, 321, 241);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[2].kind, Kind::Polygon);
  EXPECT_EQ(shapes[2].points.size(), 4u);
}

TEST(UndoWindow, PolygonStopsAt257Vertices) {
  PrimList prims;
  for (int i = 0; i < 300; ++i) prims.emplace_back(Prim(pkLine, i, 0, i + 1, 0));
  prims.emplace_back(Prim(pkClosed, 300, 0, 300, 50));
  const std::vector<Point> points = PrimPolygon(prims, 300, 1.0L, 1.0L);
  ASSERT_EQ(points.size(), 257u);
  EXPECT_EQ(points[0], (Point{300, 50}));
  EXPECT_EQ(points[1], (Point{300, 0}));
  EXPECT_EQ(points[256], (Point{45, 0}));  // the closing entry and the last 255 segments
}

class UndoWindowTest : public testing::AppTest<> {
 protected:
  UndoWindowTest() { Start(); }
  void Record(int count) {
    for (int i = 0; i < count; ++i) {
      app.history.RecordPrim(pkLine, 10 * i, 0, 10 * i + 10, 0, app.pen.Current());
    }
  }
};

TEST_F(UndoWindowTest, OneEntry) {
  Record(1);
  app.undo.FormShow();
  EXPECT_EQ(app.undo.primBar.minimum, 0);
  EXPECT_EQ(app.undo.primBar.maximum, 0);
  EXPECT_EQ(app.undo.primBar.position, 0);
  EXPECT_TRUE(screen.lastPreview.empty());  // all black
  dialogs.undoWindow = [] { return true; };
  app.UndoClick();
  EXPECT_TRUE(app.history.prims.empty());
}

TEST_F(UndoWindowTest, FiveEntries) {
  Record(5);
  dialogs.undoWindow = [&] {
    EXPECT_EQ(app.undo.primBar.position, 4);
    EXPECT_EQ(screen.lastPreview.size(), 4u);  // entries 0 to 3
    app.undo.PrimBarChange(2);
    EXPECT_EQ(screen.lastPreview.size(), 2u);
    app.undo.PrimBarChange(9);  // the slider keeps within its range
    EXPECT_EQ(app.undo.primBar.position, 4);
    app.undo.PrimBarChange(2);
    app.undo.UndoSamplePaint();  // repaints the same shapes without drawing anew
    EXPECT_EQ(screen.lastPreview.size(), 2u);
    return true;
  };
  app.UndoClick();
  EXPECT_EQ(app.history.prims.size(), 2u);
  EXPECT_EQ(app.undo.primBar.tickFrequency, 1);
}

}  // namespace
}  // namespace shinestroke
