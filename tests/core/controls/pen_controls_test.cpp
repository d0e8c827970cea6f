#include "controls/pen_controls.h"

#include <gtest/gtest.h>

#include "core/app_fixture.h"
#include "core/layer_compare.h"

namespace shinestroke {
namespace {

using testing::LayersEqual;

class PenControlsTest : public testing::AppTest<> {
 protected:
  PenControlsTest() { Start(); }
  PenPanel& pens = app.pens;
  Pen& pen = app.pen;
};

TEST_F(PenControlsTest, ThicknessCommitOnEnterOrLeavingTheField) {
  struct Case {
    const char* typed;
    const char* textAfter;
    int stamp;
  };
  const Case cases[] = {
      {"12", "12", 12},   {" 12", " 12", 12},  // a leading blank is accepted
      {"12 ", "12 ", 0},                       // digits and a blank do not convert: an empty stamp
      {"abc", "abc", 0},                       // letters stay in the field, the stamp is empty
      {"0", "0", 0},      {"-7", "1", 1},      // a negative thickness becomes 1
      {"$1F", "$1F", 31},
  };
  for (bool enter : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (enter ? " + Enter" : " + leave"));
      pens.controls.thickness = c.typed;
      const int swatchPaints = screen.swatchPaints;
      if (enter) {
        pens.ThicknessKeyPress(kEnterKey);
      } else {
        pens.ThicknessExit();
      }
      EXPECT_EQ(pens.controls.thickness, c.textAfter);
      EXPECT_EQ(pen.StampImage().Width(), c.stamp);
      EXPECT_EQ(pen.Current().thickness, c.stamp);
      EXPECT_EQ(screen.swatchPaints, swatchPaints);  // the swatch does not show the thickness
    }
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

// The drawing area never takes the focus, so drawing after typing still uses the old stamp.
TEST_F(PenControlsTest, OtherKeysTypingAndDrawingCommitNothing) {
  pens.controls.thickness = "7";
  pens.ThicknessKeyPress('7');
  app.gestures.DrawableMouseDown(MouseButton::Left, {}, 50, 50);
  app.gestures.DrawableMouseMove({}, 60, 50);
  EXPECT_EQ(pen.StampImage().Width(), 30);
  EXPECT_EQ(pen.Current().thickness, 30);
  EXPECT_EQ(app.history.prims.back()->Pen->thickness, 30);
  // Five rows above the stroke: lit by a 30-pixel stamp, beyond the reach of a 7-pixel one.
  EXPECT_NE(app.layers.effect.Pixel(50, 45), kBlack);
}

TEST_F(PenControlsTest, ZeroThenPlusOneGivesOne) {
  pens.controls.thickness = "0";
  pens.ThicknessKeyPress(kEnterKey);
  EXPECT_EQ(pen.Current().thickness, 0);
  pens.Inc1Click();
  EXPECT_EQ(pens.controls.thickness, "1");
  EXPECT_EQ(pen.StampImage().Width(), 1);
  EXPECT_EQ(pen.Current().thickness, 1);
}

TEST_F(PenControlsTest, StepButtons) {
  using Button = void (PenPanel::*)();
  constexpr Button kMul2 = &PenPanel::Mul2Click, kDiv2 = &PenPanel::Div2Click,
                   kInc1 = &PenPanel::Inc1Click, kDec1 = &PenPanel::dec1Click;
  struct Case {
    Button button;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {kMul2, "500", "999"},
      {kMul2, "999", "999"},
      {kMul2, "7", "14"},
      {kDiv2, "1", "1"},
      {kDiv2, "3", "1"},
      {kDiv2, "9", "4"},
      {kInc1, "999", "999"},
      {kInc1, "29", "30"},
      {kDec1, "1", "1"},
      {kDec1, "5000", "4999"},       // no upper bound going down
      {kMul2, " 8", "16"},           // a leading blank is accepted
      {kMul2, "2147483647", "999"},  // no wrap-around to a negative size
      {kInc1, "2147483647", "999"},
      {kDec1, "-2147483648", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    pens.controls.thickness = c.before;
    (app.pens.*c.button)();
    EXPECT_EQ(pens.controls.thickness, c.after);
    EXPECT_EQ(pen.StampImage().Width(), std::stoi(c.after));
    EXPECT_EQ(pen.Current().thickness, std::stoi(c.after));
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PenControlsTest, StepButtonsReportTextsThatAreNotIntegers) {
  for (const char* text : {"abc", "12 ", "", "1.5", "99999999999"}) {
    SCOPED_TRACE(text);
    pens.controls.thickness = text;
    const Layer stamp = pen.StampImage();
    const std::size_t errors = dialogs.errors.size();
    app.Handle([&] { pens.Mul2Click(); });
    ASSERT_EQ(dialogs.errors.size(), errors + 1);
    EXPECT_NE(dialogs.errors.back().find(text), std::string::npos) << dialogs.errors.back();
    EXPECT_EQ(pens.controls.thickness, text);
    EXPECT_TRUE(LayersEqual(stamp, pen.StampImage()));
    EXPECT_EQ(pen.Current().thickness, 30);
  }
}

TEST_F(PenControlsTest, ATooLargeThicknessIsReportedAndTheStampKept) {
  pens.controls.thickness = "100000";
  app.Handle([&] { pens.ThicknessKeyPress(kEnterKey); });
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(pen.StampImage().Width(), 30);
  EXPECT_EQ(pen.Current().thickness, 30);
}

// A slider's change shows the new curve in the pen sample first, then renders the stamp with
// it: while the sample is painted the stamp still has the old curve. Two pixels tell the curves
// apart: the swatch's 3 from its centre (R = 18.5) and the stamp's 2 from its centre (R = 15),
// each channel o - (o - c) ((R - d) / (R - rc))^(slope / 10 + 1) for the white core and black
// outer, worked out by hand; the slider changes add up.
TEST_F(PenControlsTest, SliderChangeRefreshesSwatchThenStamp) {
  BgrTriple stampWhileSwatchShown;
  screen.onSwatchPaint = [&] { stampWhileSwatchShown = pen.StampImage().Pixel(17, 15); };
  struct Case {
    void (*change)(PenPanel&, int);
    int position;
    int PenState::*field;
    int expected;
    BgrTriple swatch;  // at (21, 18)
    BgrTriple stamp;   // at (17, 15)
  };
  const Case cases[] = {
      // Slope 0 is a straight ramp: 255 x 15.5 / 18.5 = 214 and 255 x 13 / 15 = 221 in red; the
      // other channels keep slope 50: 255 x (15.5 / 18.5)^6 = 88 and 255 x (13 / 15)^6 = 108.
      {[](PenPanel& p, int v) { p.RedSlopeChange(v); }, 0, &PenState::slopeRed, 0,
       BgrTriple{88, 88, 214}, BgrTriple{108, 108, 221}},
      {[](PenPanel& p, int v) { p.GreenSlopeChange(v); }, 120, &PenState::slopeGreen, 120,
       BgrTriple{88, 26, 214}, BgrTriple{108, 40, 221}},
      {[](PenPanel& p, int v) { p.BlueSlopeChange(v); }, 301, &PenState::slopeBlue, 300,
       BgrTriple{1, 26, 214}, BgrTriple{3, 40, 221}},
      // A core of 40 % reaches 7.4 and 6 pixels from the centres: both pixels are core white.
      {[](PenPanel& p, int v) { p.CoreSizeChange(v); }, 40, &PenState::coreSize, 40, kWhite,
       kWhite},
  };
  BgrTriple stampBefore = pen.StampImage().Pixel(17, 15);
  ASSERT_EQ(stampBefore, (BgrTriple{108, 108, 108}));
  int paints = screen.swatchPaints;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    c.change(pens, c.position);
    EXPECT_EQ(pen.Current().*c.field, c.expected);
    EXPECT_EQ(screen.swatchPaints, ++paints);
    EXPECT_EQ(screen.lastSwatch.Pixel(21, 18), c.swatch);
    EXPECT_EQ(stampWhileSwatchShown, stampBefore);
    EXPECT_EQ(pen.StampImage().Pixel(17, 15), c.stamp);
    stampBefore = c.stamp;
  }
}

TEST_F(PenControlsTest, PreciseColoursAndTheGrid) {
  // Cancelled: nothing changes but the pen is refreshed anyway.
  pens.FGPrecidionClick();
  EXPECT_EQ(dialogs.pickInitials, std::vector<ColorValue>{0x000000});  // black the first time
  EXPECT_EQ(pen.Current().core, kWhite);
  EXPECT_EQ(screen.swatchPaints, 1);
  EXPECT_TRUE(pens.grid.ForegroundEnabled());

  dialogs.pickedColor = 0x00336699;
  pens.FGPrecidionClick();
  EXPECT_EQ(pens.controls.fgColor, 0x00336699u);
  EXPECT_EQ(pen.inputs.core, ColorToTriple(0x00336699));
  EXPECT_EQ(pen.Current().core, ColorToTriple(0x00336699));
  EXPECT_FALSE(pens.grid.ForegroundEnabled());
  EXPECT_TRUE(pens.grid.BackgroundEnabled());

  // The dialog opens with the colour last picked, not the current core colour.
  dialogs.pickedColor = 0x00000080;
  pens.BGPrecidionClick();
  EXPECT_EQ(dialogs.pickInitials.back(), 0x00336699u);
  EXPECT_EQ(pen.Current().outer, ColorToTriple(0x00000080));
  EXPECT_FALSE(pens.grid.BackgroundEnabled());

  // A right press on another grid cell: outer from that cell, core back to the grid's
  // foreground cell (white), replacing the precise core colour.
  pens.SetColorGridMouseDown(MouseButton::Right, 9);  // red
  pens.SetColorGridMouseUp();
  EXPECT_EQ(pen.Current().outer, ColorToTriple(0x0000FF));
  EXPECT_EQ(pen.Current().core, kWhite);
  EXPECT_EQ(pens.controls.bgColor, 0x0000FFu);
  EXPECT_EQ(pens.controls.fgColor, 0xFFFFFFu);
  EXPECT_TRUE(pens.grid.BackgroundEnabled());
  EXPECT_FALSE(pens.grid.ForegroundEnabled());  // only the pressed button's marker returns
}

TEST_F(PenControlsTest, ApplyPenState) {
  PenState stored;
  stored.core = BgrTriple{10, 20, 30};
  stored.outer = BgrTriple{0, 0, 200};
  stored.thickness = 12;
  stored.slopeRed = 450;  // beyond the slider
  stored.slopeGreen = 0;
  stored.slopeBlue = 77;
  stored.coreSize = 30;
  pens.ApplyPenState(stored);

  PenState expected = stored;
  expected.slopeRed = 300;
  EXPECT_EQ(pen.Current(), expected);
  EXPECT_EQ(pens.controls.redSlope.Position(), 300);
  EXPECT_EQ(pens.controls.thickness, "12");
  EXPECT_EQ(pens.controls.fgColor, TripleToColor(stored.core));
  EXPECT_EQ(pens.controls.bgColor, TripleToColor(stored.outer));
  EXPECT_FALSE(pens.grid.ForegroundEnabled());
  EXPECT_FALSE(pens.grid.BackgroundEnabled());
  // Both images rebuilt from the stored settings (the red slope as the slider bounds it), and
  // the swatch shown; the expectation is rendered by the slow reference renderer.
  const StampInputs want{BgrTriple{10, 20, 30}, BgrTriple{0, 0, 200}, 300, 0, 77, 30};
  Layer stamp(12, 12), swatch(37, 37);
  MakePenStampReference(stamp, want);
  MakePenStampReference(swatch, want);
  EXPECT_TRUE(LayersEqual(stamp, pen.StampImage()));
  EXPECT_TRUE(LayersEqual(swatch, screen.lastSwatch));

  // A left press on the grid's own foreground cell fires the change (its marker was hidden):
  // core from that cell, outer from the grid's background cell, not the stored red.
  pens.SetColorGridMouseDown(MouseButton::Left, 15);
  EXPECT_EQ(pen.Current().core, kWhite);
  EXPECT_EQ(pen.Current().outer, kBlack);
}

TEST_F(PenControlsTest, ApplyPenStateWithANegativeThicknessGivesOne) {
  PenState stored;
  stored.thickness = -5;
  pens.ApplyPenState(stored);
  EXPECT_EQ(pens.controls.thickness, "1");
  EXPECT_EQ(pen.StampImage().Width(), 1);
  EXPECT_EQ(pen.Current().thickness, 1);
}

// The pen sample paints the swatch as last rendered, unscaled at 37 x 37: the pen's colours and
// curves, never its thickness.
TEST_F(PenControlsTest, PenSamplePaintShowsTheSwatchAsItIs) {
  pens.SetColorGridMouseDown(MouseButton::Left, 9);  // a red core
  pens.SetColorGridMouseUp();
  pens.controls.thickness = "5";
  pens.ThicknessKeyPress(kEnterKey);
  const int paints = screen.swatchPaints;
  pens.PenSamplePaint();
  EXPECT_EQ(screen.swatchPaints, paints + 1);
  const Layer& shown = screen.lastSwatch;
  ASSERT_EQ(shown.Width(), 37);
  ASSERT_EQ(shown.Height(), 37);
  EXPECT_EQ(shown.Pixel(18, 18), (BgrTriple{0, 0, 255}));  // the core colour at the centre
  // 3 from the centre, 255 x (15.5 / 18.5)^6 of the red: a pen of 5 would be black there.
  EXPECT_EQ(shown.Pixel(21, 18), (BgrTriple{0, 0, 88}));
  EXPECT_EQ(shown.Pixel(36, 18), kBlack);  // past the rim
  EXPECT_EQ(shown.Pixel(0, 0), kBlack);
}

}  // namespace
}  // namespace shinestroke
