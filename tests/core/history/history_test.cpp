#include "history/history.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <climits>
#include <cstdio>
#include <memory>

#include "core/app_fixture.h"
#include "core/layer_compare.h"

namespace shinestroke {
namespace {

using testing::Entries;
using testing::Entry;
using testing::LayersEqual;
using testing::LitPixels;

// A drawing of seven entries, made with the pointer, and any prefix of it: a two-segment
// freehand stroke with the default pen (entries 0, 1), a circle with a thin pen whose red curve
// is flat (2), a closed curve with the default pen again (3, 4 and the closing entry 5), and
// one more freehand segment (6). A prefix that ends inside the closed curve is drawn as the same
// drag without Alt, which records the same segments and no closing entry.
void DrawScript(App& app, int entries) {
  Gestures& g = app.gestures;
  const Modifiers none;
  if (entries >= 1) {
    g.DrawableMouseDown(MouseButton::Left, none, 10, 10);
    g.DrawableMouseMove(none, 30, 12);
    if (entries >= 2) g.DrawableMouseMove(none, 50, 30);
    g.DrawableMouseUp(MouseButton::Left, none, 50, 30);
  }
  if (entries >= 3) {
    app.pens.RedSlopeChange(0);
    app.pens.controls.thickness = "9";
    app.pens.ThicknessKeyPress(kEnterKey);
    g.DrawableMouseDown(MouseButton::Right, none, 100, 60);
    g.DrawableMouseMove(none, 112, 76);
    g.DrawableMouseUp(MouseButton::Right, none, 112, 76);  // radius 20
  }
  if (entries >= 4) {
    app.pens.RedSlopeChange(50);
    app.pens.controls.thickness = "30";
    app.pens.ThicknessKeyPress(kEnterKey);
    Modifiers alt;
    alt.alt = entries >= 6;
    g.DrawableMouseDown(MouseButton::Left, alt, 120, 100);
    g.DrawableMouseMove(alt, 160, 100);
    if (entries >= 5) g.DrawableMouseMove(alt, 140, 140);
    g.DrawableMouseUp(MouseButton::Left, alt, entries >= 5 ? 140 : 160, entries >= 5 ? 140 : 100);
  }
  if (entries >= 7) {
    g.DrawableMouseDown(MouseButton::Left, none, 200, 150);
    g.DrawableMouseMove(none, 230, 160);
    g.DrawableMouseUp(MouseButton::Left, none, 230, 160);
  }
}

constexpr int kScriptEntries = 7;

class HistoryTest : public testing::AppTest<> {
 protected:
  HistoryTest() { Start(); }
  // Another program run over the same fakes.
  std::unique_ptr<App> FreshApp() {
    auto other = std::make_unique<App>(Services{screen, dialogs, pictures}, Exe());
    other->CreateWindows();
    other->FormShow();
    return other;
  }
};

TEST_F(HistoryTest, TheScriptRecordsWhatItDraws) {
  DrawScript(app, kScriptEntries);
  const std::vector<Entry> expected = {
      {pkLine, 10, 10, 30, 12},     {pkLine, 30, 12, 50, 30},     {pkCircle, 100, 60, 20, 20},
      {pkLine, 120, 100, 160, 100}, {pkLine, 160, 100, 140, 140}, {pkClosed, 140, 140, 140, 140},
      {pkLine, 200, 150, 230, 160},
  };
  EXPECT_EQ(Entries(app.history), expected);
  EXPECT_TRUE(app.UndoEnabled());
  EXPECT_TRUE(app.ClearEnabled());
}

// Pens A, B, A: one copy of each distinct pen, which the last stroke shares too.
TEST_F(HistoryTest, EqualPensShareOneCopy) {
  DrawScript(app, kScriptEntries);
  const auto pen = [&](int i) { return app.history.prims[static_cast<std::size_t>(i)]->Pen; };
  EXPECT_EQ(app.history.pens.size(), 2u);
  EXPECT_EQ(pen(0), pen(1));
  EXPECT_NE(pen(1), pen(2));
  EXPECT_NE(pen(2), pen(3));
  EXPECT_EQ(pen(0), pen(3));  // equal settings after another pen: the same copy
  EXPECT_EQ(pen(3), pen(6));
  EXPECT_EQ(pen(2)->thickness, 9);
  EXPECT_EQ(pen(2)->slopeRed, 0);
}

// Fifty pens taken in turn over many entries: one copy each, and cutting the history back frees
// exactly the copies only the cut entries used.
TEST_F(HistoryTest, ManyEntriesKeepOneCopyPerPen) {
  History h;
  const auto penOf = [](int i) {
    PenState p;
    p.thickness = 1 + i % 50;
    return p;
  };
  for (int i = 0; i < 5000; ++i) h.RecordPrim(pkLine, i, 0, i + 1, 0, penOf(i));
  EXPECT_EQ(h.pens.size(), 50u);
  for (std::size_t i = 0; i < h.prims.size(); ++i) {
    EXPECT_EQ(h.prims[i]->Pen, h.prims[i % 50]->Pen);
  }
  h.TruncateHistory(20);
  EXPECT_EQ(h.pens.size(), 20u);
  ASSERT_TRUE(h.TakeBackLast());
  EXPECT_EQ(h.pens.size(), 19u);
  ASSERT_TRUE(h.BringBack());
  EXPECT_EQ(h.pens.size(), 20u);
  EXPECT_EQ(h.prims.back()->Pen->thickness, 20);
}

// Copies put in the list from outside (a restore), equal ones among them, are merged by the
// next append: entries keep their settings and point at one copy per pen.
TEST_F(HistoryTest, CopiesAddedFromOutsideAreMerged) {
  History h;
  PenState a, b;
  b.thickness = 7;
  for (const PenState& p : {a, b, a}) {
    h.pens.push_back(p);
    h.prims.emplace_back(MakePrim(pkLine, 0, 0, 1, 1, &h.pens.back()));
  }
  h.RecordPrim(pkCircle, 5, 5, 3, 3, b);
  EXPECT_EQ(h.pens.size(), 2u);
  EXPECT_EQ(h.prims[0]->Pen, h.prims[2]->Pen);
  EXPECT_EQ(h.prims[1]->Pen, h.prims[3]->Pen);
  EXPECT_EQ(*h.prims[1]->Pen, b);
  EXPECT_EQ(&h.pens.front(), h.prims[0]->Pen);
}

// A replay draws exactly what the pointer drew; the controls then show the last entry's pen.
TEST_F(HistoryTest, ReplayRebuildsTheLiveDrawing) {
  DrawScript(app, kScriptEntries);
  const Layer live = app.layers.effect;
  const std::vector<Entry> entries = Entries(app.history);
  const int swatches = screen.swatchPaints;
  app.pens.BlueSlopeChange(3);  // replay will overwrite the controls
  app.ReplayHistory();
  EXPECT_TRUE(LayersEqual(live, app.layers.effect));
  EXPECT_EQ(Entries(app.history), entries);
  EXPECT_EQ(screen.swatchPaints, swatches + 1 + 1);  // the slider, then the pen the replay left
  EXPECT_EQ(app.pens.controls.blueSlope.Position(), 50);
  EXPECT_EQ(app.pens.controls.thickness, "30");
  EXPECT_EQ(app.pen.Current(), *app.history.prims.back()->Pen);
  EXPECT_EQ(app.pen.Current().slopeBlue, 50);
}

TEST_F(HistoryTest, UndoToEachPosition) {
  for (int keep = 0; keep < kScriptEntries; ++keep) {
    SCOPED_TRACE(keep);
    std::unique_ptr<App> undone = FreshApp();
    DrawScript(*undone, kScriptEntries);
    const PenState penBefore = undone->pen.Current();
    TrackBar opened;
    dialogs.undoWindow = [&] {
      opened = undone->undo.primBar;
      undone->undo.PrimBarChange(keep);
      return true;
    };
    undone->UndoClick();
    EXPECT_EQ(opened.maximum, kScriptEntries - 1);
    EXPECT_EQ(opened.position, kScriptEntries - 1);  // OK at once would undo one step

    std::unique_ptr<App> drawn = FreshApp();
    DrawScript(*drawn, keep);
    EXPECT_EQ(Entries(undone->history), Entries(drawn->history));
    EXPECT_TRUE(LayersEqual(drawn->layers.effect, undone->layers.effect));
    EXPECT_TRUE(LayersEqual(drawn->layers.view, undone->layers.view));
    EXPECT_EQ(undone->UndoEnabled(), keep > 0);
    EXPECT_EQ(undone->ClearEnabled(), keep > 0);
    // Copies that no remaining entry uses are freed: as many are left as drawing the kept
    // entries alone makes.
    EXPECT_EQ(undone->history.pens.size(), drawn->history.pens.size());
    if (keep == 0) {
      EXPECT_EQ(LitPixels(undone->layers.effect), 0);
      EXPECT_EQ(undone->pen.Current(), penBefore);  // an empty replay leaves the controls
    } else {
      EXPECT_EQ(undone->pen.Current(), *undone->history.prims.back()->Pen);
    }
  }
}

TEST_F(HistoryTest, CancelledUndoChangesNothing) {
  DrawScript(app, kScriptEntries);
  const Layer effect = app.layers.effect;
  dialogs.undoWindow = [&] {
    app.undo.PrimBarChange(2);
    return false;
  };
  app.UndoClick();
  EXPECT_EQ(app.history.prims.size(), 7u);
  EXPECT_TRUE(LayersEqual(effect, app.layers.effect));
}

TEST_F(HistoryTest, AStrokeAfterUndoSharesTheRemainingPen) {
  DrawScript(app, kScriptEntries);
  dialogs.undoWindow = [&] {
    app.undo.PrimBarChange(2);
    return true;
  };
  app.UndoClick();
  ASSERT_EQ(app.history.prims.size(), 2u);
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 60, 60);
  app.gestures.DrawableMouseMove({}, 70, 70);
  EXPECT_EQ(app.history.prims[2]->Pen, app.history.prims[1]->Pen);
  EXPECT_EQ(app.history.pens.size(), 1u);
}

// Drawing and undoing all day keeps only the copies the history uses.
TEST_F(HistoryTest, PenCopiesDoNotPileUpOverUndos) {
  dialogs.undoWindow = [&] {
    app.undo.PrimBarChange(1);
    return true;
  };
  for (int round = 0; round < 20; ++round) {
    DrawScript(app, kScriptEntries);
    app.UndoClick();
  }
  ASSERT_EQ(app.history.prims.size(), 1u);
  EXPECT_EQ(app.history.pens.size(), 1u);
  EXPECT_EQ(&app.history.pens.front(), app.history.prims[0]->Pen);
}

TEST_F(HistoryTest, ClearAsksThenClearsTheDrawingOnly) {
  pictures.files["/in.bmp"] = testing::Solid(320, 240, BgrTriple{7, 7, 7});
  app.frames.inputFilen.text = "/in.bmp";
  app.frames.InputFilenExit();
  DrawScript(app, 3);

  app.ClearClick();  // Cancel
  EXPECT_EQ(dialogs.questions.back(), "描画内容を破棄します。宜しいですか？");
  EXPECT_EQ(dialogs.questionButtons.back(), ConfirmButtons::OkCancel);
  EXPECT_EQ(app.history.prims.size(), 3u);
  EXPECT_GT(LitPixels(app.layers.effect), 0);

  dialogs.confirmAnswers = {true};
  const std::size_t paints = screen.paints.size();
  app.ClearClick();
  EXPECT_TRUE(app.history.prims.empty());
  EXPECT_FALSE(app.UndoEnabled());
  EXPECT_FALSE(app.ClearEnabled());
  EXPECT_TRUE(app.history.pens.empty());  // no entry uses a copy any more
  EXPECT_EQ(LitPixels(app.layers.effect), 0);
  EXPECT_TRUE(LayersEqual(app.layers.source, app.layers.view));  // recomposed: the input alone
  EXPECT_EQ(app.layers.source.Pixel(0, 0), (BgrTriple{7, 7, 7}));
  EXPECT_EQ(screen.paints.size(), paints + 1);
}

// A position left empty by a failed append draws nothing and stops a closed curve's chain.
TEST_F(HistoryTest, EmptyEntries) {
  app.pens.controls.thickness = "0";  // strokes add nothing: only fills show
  app.pens.ThicknessKeyPress(kEnterKey);
  History& h = app.history;
  // The triangle (10, 10), (40, 10), (40, 40), closed where it ends.
  auto record = [&](bool gap) {
    h.ClearHistory();
    h.RecordPrim(pkLine, 10, 10, 40, 10, app.pen.Current());
    if (gap) h.prims.emplace_back(std::nullopt);
    h.RecordPrim(pkLine, 40, 10, 40, 40, app.pen.Current());
    h.RecordPrim(pkClosed, 40, 40, 40, 40, app.pen.Current());
    app.ReplayHistory();
  };
  record(false);
  EXPECT_NE(app.layers.effect.Pixel(35, 30), kBlack);
  const std::size_t copies = h.pens.size();
  record(true);
  // The chain stops at the empty entry: the outline is the one segment and its closing edge,
  // which enclose no area.
  EXPECT_EQ(app.layers.effect.Pixel(35, 30), kBlack);
  // The entries around the empty one still share the one copy of their pen.
  EXPECT_EQ(copies, 1u);
  EXPECT_EQ(h.pens.size(), 1u);
  EXPECT_EQ(h.prims[0]->Pen, h.prims[2]->Pen);
  EXPECT_EQ(h.prims[2]->Pen, h.prims[3]->Pen);

  h.TruncateHistory(2);  // the empty entry counts as a position
  EXPECT_EQ(h.prims.size(), 2u);
  EXPECT_TRUE(app.UndoEnabled());
  h.TruncateHistory(0);
  EXPECT_FALSE(app.UndoEnabled());
  EXPECT_FALSE(app.ClearEnabled());
}

// Moves add up in 64 bits, newest first, and an entry moved past the 32-bit range stops at its
// edge: however many far moves a stroke file holds, the sums neither overflow nor wrap.
TEST(ResolveMoves, SumsFarMovesWithoutWrapping) {
  constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  PrimList prims;
  prims.emplace_back(MakePrim(pkLine, 10, -10, kMax, kMin));
  prims.emplace_back(MakePrim(pkCircle, 0, 0, 7, 7));
  prims.emplace_back(std::nullopt);
  prims.emplace_back(MakePrim(pkMove, kMax, kMin, 0, 0));
  prims.emplace_back(MakePrim(pkClosed, 1, 2, 3, 4));
  for (int i = 0; i < 3; ++i) prims.emplace_back(MakePrim(pkMove, kMax, kMin, 0, 0));
  prims.emplace_back(MakePrim(pkMove, kMin, kMax, 0, 0));
  prims.emplace_back(MakePrim(pkLine, 5, 6, 7, 8));  // after every move: stays
  const PrimList moved = ResolveMoves(prims);
  ASSERT_EQ(moved.size(), prims.size());
  // The first two moved by 4 x (kMax, kMin) + (kMin, kMax) = (3 kMax - 1, 3 kMin + 1): far
  // past either end.
  EXPECT_EQ((std::array{moved[0]->X0, moved[0]->Y0, moved[0]->X1, moved[0]->Y1}),
            (std::array{kMax, kMin, kMax, kMin}));
  EXPECT_EQ((std::array{moved[1]->X0, moved[1]->Y0, moved[1]->X1, moved[1]->Y1}),
            (std::array{kMax, kMin, 7, 7}));  // a circle keeps its radius
  EXPECT_FALSE(moved[2].has_value());
  // The closed entry moved by 3 x (kMax, kMin) + (kMin, kMax) = (2 kMax - 1, 2 kMin + 1).
  EXPECT_EQ((std::array{moved[4]->X0, moved[4]->Y0}), (std::array{kMax, kMin}));
  EXPECT_EQ((std::array{moved[9]->X0, moved[9]->Y0, moved[9]->X1, moved[9]->Y1}),
            (std::array{5, 6, 7, 8}));
  // Moves that cancel leave the entries where they were.
  PrimList back;
  back.emplace_back(MakePrim(pkLine, -3, 4, 5, -6));
  back.emplace_back(MakePrim(pkMove, kMax, kMin, 0, 0));
  back.emplace_back(MakePrim(pkMove, kMax, kMin, 0, 0));
  back.emplace_back(MakePrim(pkMove, -kMax, kMax, 0, 0));
  back.emplace_back(MakePrim(pkMove, -kMax, kMax, 0, 0));
  back.emplace_back(MakePrim(pkMove, 0, 2, 0, 0));
  const PrimList still = ResolveMoves(back);
  EXPECT_EQ((std::array{still[0]->X0, still[0]->Y0, still[0]->X1, still[0]->Y1}),
            (std::array{-3, 4, 5, -6}));
}

// What a long history costs, counted by the allocator itself (mallinfo2: the bytes of blocks in
// use, their bookkeeping included, in the heap and in mapped blocks): 100,000 entries drawn with
// 50 pens taken in turn, so that no entry's pen is the one before it (the worst case for
// sharing), hold at most half as much again as the entries themselves (100,000 entries of
// sizeof(PrimList::value_type) bytes) plus one copy of each pen.
TEST(HistoryMemory, AHundredThousandEntriesWithFiftyPens) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under the address sanitizer, allocations bypass the allocator's figures";
#else
  constexpr std::size_t kEntries = 100000, kPens = 50;
  std::vector<PenState> pens(kPens);
  for (std::size_t i = 0; i < kPens; ++i) pens[i].thickness = static_cast<std::int32_t>(i + 1);
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const std::size_t before = inUse();
  History h;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const auto x = static_cast<std::int32_t>(i);
    h.RecordPrim(pkLine, x, 0, x + 1, 1, pens[i % kPens]);
  }
  const std::size_t used = inUse() - before;
  const std::size_t entries = kEntries * sizeof(PrimList::value_type);
  const std::size_t limit = entries + entries / 2 + kPens * sizeof(PenState);
  std::printf("history of %zu entries, %zu pens: %zu bytes, %.3f x its entries (%zu bytes)\n",
              kEntries, kPens, used, static_cast<double>(used) / static_cast<double>(entries),
              entries);
  EXPECT_EQ(h.pens.size(), kPens);
  EXPECT_LE(used, limit);
#endif
}

}  // namespace
}  // namespace shinestroke
