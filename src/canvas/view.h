// What the drawing area shows: the view buffer, composed from the input frame, the reference
// picture blended half and half when shown, and the effects added on top; put on the screen at
// the zoom ratio, with the window fitted around it. Also the zoom controls and the reference
// check box.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "raster/layer.h"
#include "raster/matte_layer.h"
#include "raster/row_ops.h"
#include "strokes/prim.h"
#include "ui/ui.h"

namespace shinestroke {

// The picture-sized layers: input frame, reference, effects (the drawing), and the composed view.
struct PictureLayers {
  Layer source;
  Layer ref;
  Layer effect;
  Layer view;
  // The holdout matte the glow is shown behind: empty for none (or one of another size, which
  // the frame refuses), and whether the area it hides is tinted ("マット表示").
  MatteLayer matte;
  bool tintMatte = false;
};

// view := source, then (view + ref) div 2 when the reference is shown, then view + effect
// saturating (the effect matted first, MatteRow, when there is a matte of the view's size, and
// then, with tintMatte, red := red + ((255 - red) x m + 255) div 510), over `rect` (inclusive
// bounds, clipped to the layers; the reference only where it reaches). One pass per row when all
// four layers have the same size; a whole picture is split between this thread and one that `start`
// starts, or done here alone when that throws std::system_error.
using ThreadStarter = std::thread (*)(std::function<void()> work);
std::thread StartComposeThread(std::function<void()> work);
void ComposeRect(PictureLayers& layers, bool showRef, PixelRect rect, RowPath path = kBestRowPath,
                 ThreadStarter start = StartComposeThread);
// The same as the three separate steps it stands for: copy, AverageLayer, AddLayer.
void ComposeRectReference(PictureLayers& layers, bool showRef, PixelRect rect);

// Where a partial repaint copies from and to at a zoom ratio.
struct PaintRects {
  CopyRect source;
  CopyRect dest;
  Stretch stretch = Stretch::None;
};
// The copy of an inclusive dirty rectangle at zoom z: one to one at 1; above 1 the destination is
// the source scaled and truncated; below 1 the destination is truncated and widened by one and
// the source recomputed from it, so a shrunken repaint always covers whole screen pixels.
PaintRects DirtyPaintRects(PixelRect dirty, long double zoom);

// The zoom edit's text for a ratio: "%g" with up to 15 significant digits (0.5, 2, 32).
std::string FormatZoom(long double ratio);

class View {
 public:
  static constexpr long double kMaxDoubledZoom = 32.0L;

  View(PictureLayers& layers, Screen& screen, UserDialogs& dialogs);

  // Screen pixels per picture pixel; always above 0.
  long double zoomRatio = 1.0L;
  // The ZoomRate edit's text; the Qt edit writes typed text here.
  std::string zoomRateText = "1.0";
  // The DispRef check box ("参照画面表示(&Z)").
  bool dispRef = false;
  // The drawing area's full size, its frame and the window. When the window the picture asks
  // for is larger than the screen's available area, the frame and the window take the largest
  // size that fits and `port` is the part of the drawing area they show.
  ViewGeometry geometry;
  ViewPort port;
  // The client height the main window's left column needs (set by the window once it is built):
  // the window is at least this tall, whatever the picture.
  int columnHeight = 0;
  // The client width the main window's rows need (its top row and the row of view controls,
  // set by the window once it is built): the window is at least this wide, its frame widening
  // with it.
  int minWindowWidth = 0;
  // The heights of the groups the row under the drawing area's frame shows (the frame strip's,
  // the reveal's fields): the window is that much taller, below the frame.
  int rowBelowHeight = 0;
  int revealRowHeight = 0;
  // The height of the row under the names (the matte's) while it shows: the frame and the
  // window's bottom move down by as much.
  int rowAboveHeight = 0;
  // The client width that row needs while it shows something.
  int rowBelowMinWidth = 0;

  // Full composition: fits the window when the drawing area's width is not the picture width
  // times the zoom, composes the whole view buffer and paints it at once.
  void ComposeView();
  // Composes and paints only `dirty` (inclusive bounds, may reach past the picture).
  void RefreshDirty(const PixelRect& dirty);
  // Sizes the drawing area, its frame (+41, or wider for the window's rows) and the window (+93,
  // +125 and the row below the frame, or as tall as the left column when that is more) for a
  // picture of w x h.
  void FitToPicture(int width, int height);

  // Scrolls the port to (x, y) of the drawing area, kept inside it.
  void ScrollTo(int x, int y);
  // A wheel turn over the drawing area, in eighths of a degree (120 a notch; up is positive):
  // scrolls up and down, left and right with Shift (or on a sideways wheel); with Ctrl, each
  // notch up doubles the zoom and each notch down halves it, as "X2(&+)" and "/2(&-)".
  void Wheel(Modifiers mods, int deltaX, int deltaY);
  // Screen pixels a wheel notch scrolls.
  static constexpr int kWheelStep = 60;
  // The previous frame's strokes to lay over the drawing area (picture pixels), or none. Shown
  // from the next full composition on, and mapped again whenever the zoom has changed.
  void SetOnion(std::vector<OnionShape> shapes);
  // The selected gestures' outlines (picture pixels), shown as the onion skin is, in a colour of
  // their own.
  void SetSelection(std::vector<OnionShape> shapes);
  // The frame's pins (picture pixels in hundredths), marked as the outlines are.
  void SetPins(std::vector<PinMark> pins);
  // Puts the outlines (onion skin and selection) and the pins on the screen when they or the
  // zoom changed since they were last put there.
  void ShowOnion();
  // While hidden (playback shows other frames), the outlines are taken off the screen and put
  // back when shown again.
  void HideOutlines(bool hidden);

  // The drawing area needs painting: the view buffer as it stands, not recomposed.
  void DrawablePaint();
  // The reference check box was toggled.
  void DispRefClick(bool checked);
  // Enter in the zoom edit applies a positive number typed there, or shows the ratio again.
  void ZoomRateKeyPress(char key);
  // Leaving the zoom edit: as Enter.
  void ZoomRateExit();
  // "/2(&-)" and "X2(&+)": half or double the edit's number (the doubling stops at 32).
  void ZoomDiv2Click();
  void ZoomMul2Click();

  // A pointer position (relative to the port's top left, so anywhere in a scrolled area, also
  // past its visible edge) in picture pixels: (v + scroll) / zoom, rounded half to even.
  Point ToImage(int x, int y) const;
  // A picture coordinate on the drawing area: v * zoom, rounded half to even.
  int ToScreen(long long v) const;
  // ToImage below the pixel: in hundredths of a picture pixel, rounded half to even.
  Point ToImageHundredths(int x, int y) const;

 private:
  void CommitZoomText();
  void ApplyHalvedOrDoubled(long double v);
  void PaintWhole();
  // The port for the area in `geometry` and the available screen area, its scroll kept where
  // the same picture point stays in the middle.
  void FitPort(long double oldZoom);
  void ClampPort();

  // The zoom the port's scroll was last set at; a zoom change keeps the picture point in the
  // middle of the port where it was.
  long double portZoom_ = 1.0L;
  // Wheel turns with Ctrl not yet making a whole notch (fine-grained wheels).
  int zoomWheel_ = 0;

  PictureLayers& layers_;
  Screen& screen_;
  UserDialogs& dialogs_;
  // Outlines in picture pixels as the screen shows them, at the zoom.
  std::vector<OnionShape> OnScreen(const std::vector<OnionShape>& shapes) const;

  std::vector<OnionShape> onion_;
  bool onionSent_ = true;  // the screen shows onion_ at onionZoom_
  long double onionZoom_ = 1.0L;
  std::vector<OnionShape> selection_;
  bool outlinesHidden_ = false;
  bool selectionSent_ = true;
  long double selectionZoom_ = 1.0L;
  std::vector<PinMark> pins_;
  bool pinsSent_ = true;
  long double pinsZoom_ = 1.0L;
};

// The outlines of what a frame's entries drew, where its moves took them: each segment, each
// circle's solid core, and each closed curve's closing segment and edge (picture pixels).
std::vector<OnionShape> OnionOutlines(const PrimList& prims);
// The same for the gestures named (positions of their first entries, sorted), where the moves
// and edits have taken them.
std::vector<OnionShape> GestureOutlines(const PrimList& prims,
                                        const std::vector<std::size_t>& gestures);

}  // namespace shinestroke
