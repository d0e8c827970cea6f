#include "canvas/view.h"

#include <immintrin.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "base/rounding.h"
#include "base/token.h"
#include "history/edits.h"
#include "history/history.h"
#include "raster/compose.h"
#include "strokes/shapes.h"

namespace shinestroke {

namespace {

// A whole-picture composition writes far more than the caches hold: streaming stores skip
// reading each view line in before overwriting it, a fifth of the memory traffic. Small
// repaints keep ordinary stores, so the rectangle stays cached for the paint that follows.
constexpr std::size_t kStreamBytes = std::size_t{4} << 20;

bool SameSize(const Layer& a, const Layer& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

// Inclusive bound plus one, without overflowing at the end of the range.
int PastEnd(std::int32_t v) { return v == std::numeric_limits<std::int32_t>::max() ? v : v + 1; }

}  // namespace

namespace {

// Whether the view shows the glow behind a matte: one of the view's size.
bool Matted(const PictureLayers& layers) {
  return !layers.matte.Empty() && layers.matte.Width() == layers.view.Width() &&
         layers.matte.Height() == layers.view.Height();
}

std::uint8_t Tinted(std::uint8_t red, std::uint8_t m) {
  return static_cast<std::uint8_t>(red + ((255u - red) * m + 255u) / 510u);
}

// One row of a matted view, in runs short enough for the stack: the effect matted into a copy,
// then composed; the tint after.
void ComposeMattedRow(std::uint8_t* view, const std::uint8_t* source, const std::uint8_t* ref,
                      const std::uint8_t* effect, const std::uint8_t* matte, std::size_t pixels,
                      bool tint, bool stream, RowPath path) {
  constexpr std::size_t kRun = 512;
  std::uint8_t matted[3 * kRun];
  for (std::size_t done = 0; done < pixels; done += kRun) {
    const std::size_t n = std::min(kRun, pixels - done);
    const std::size_t at = 3 * done;
    // A run without glow has nothing to matte: most of a frame's effect layer is black.
    const std::uint8_t* shown = effect + at;
    if (!RowIsBlack(shown, 3 * n)) {
      std::memcpy(matted, shown, 3 * n);
      MatteRow(matted, matte + done, n);
      shown = matted;
    }
    ComposeBytes(view + at, source + at, ref != nullptr ? ref + at : nullptr, shown, 3 * n, stream,
                 path);
    if (tint) {
      for (std::size_t i = 0; i < n; ++i)
        view[at + 3 * i + 2] = Tinted(view[at + 3 * i + 2], matte[done + i]);
    }
  }
}

}  // namespace

void ComposeRectReference(PictureLayers& layers, bool showRef, PixelRect rect) {
  // The copy of the source, clipped to both bitmaps.
  const PixelRect c = ClampToLayers(rect, layers.view, layers.source);
  if (c.Left <= c.Right) {
    for (int y = c.Top; y <= c.Bottom; ++y) {
      std::memcpy(layers.view.Row(y) + 3 * static_cast<std::size_t>(c.Left),
                  layers.source.Row(y) + 3 * static_cast<std::size_t>(c.Left),
                  3 * static_cast<std::size_t>(c.Right - c.Left + 1));
    }
  }
  if (showRef) AverageLayer(layers.view, layers.ref, rect);
  if (!Matted(layers)) {
    AddLayer(layers.view, layers.effect, rect);
    return;
  }
  const PixelRect m = ClampToLayers(rect, layers.view, layers.effect);
  for (int y = m.Top; y <= m.Bottom; ++y) {
    for (int x = m.Left; x <= m.Right; ++x) {
      std::uint8_t effect[3];
      const BgrTriple e = layers.effect.Pixel(x, y);
      effect[0] = e.b;
      effect[1] = e.g;
      effect[2] = e.r;
      MatteRow(effect, &layers.matte.Row(y)[x], 1);
      const BgrTriple v = layers.view.Pixel(x, y);
      auto add = [](int a, int b) { return static_cast<std::uint8_t>(std::min(255, a + b)); };
      BgrTriple out{add(v.b, effect[0]), add(v.g, effect[1]), add(v.r, effect[2])};
      if (layers.tintMatte) out.r = Tinted(out.r, layers.matte.At(x, y));
      layers.view.SetPixel(x, y, out);
    }
  }
}

std::thread StartComposeThread(std::function<void()> work) { return std::thread(std::move(work)); }

void ComposeRect(PictureLayers& layers, bool showRef, PixelRect rect, RowPath path,
                 ThreadStarter start) {
  const Layer& v = layers.view;
  // A reference of another size, or layers left at different sizes by a failed load, take the
  // three-step path, whose clipping covers every combination.
  if (!SameSize(v, layers.source) || !SameSize(v, layers.effect) ||
      (showRef && !SameSize(v, layers.ref))) {
    ComposeRectReference(layers, showRef, rect);
    return;
  }
  const PixelRect r = ClampToLayers(rect, v, v);
  if (r.Right < r.Left || r.Bottom < r.Top) return;
  const std::size_t offset = 3 * static_cast<std::size_t>(r.Left);
  const std::size_t bytes = 3 * static_cast<std::size_t>(r.Right - r.Left + 1);
  const bool matted = Matted(layers);
  const bool stream = bytes * static_cast<std::size_t>(r.Bottom - r.Top + 1) >= kStreamBytes;
  auto rows = [&](int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
      if (matted) {
        ComposeMattedRow(layers.view.Row(y) + offset, layers.source.Row(y) + offset,
                         showRef ? layers.ref.Row(y) + offset : nullptr,
                         layers.effect.Row(y) + offset, layers.matte.Row(y) + r.Left, bytes / 3,
                         layers.tintMatte, stream, path);
        continue;
      }
      ComposeBytes(layers.view.Row(y) + offset, layers.source.Row(y) + offset,
                   showRef ? layers.ref.Row(y) + offset : nullptr, layers.effect.Row(y) + offset,
                   bytes, stream, path);
    }
    if (stream) _mm_sfence();  // streamed stores are visible before anyone reads the view
  };
  if (stream && std::thread::hardware_concurrency() > 1) {
    // A whole-picture composition is bound by memory bandwidth, which one core cannot use up:
    // the lower half goes to a second thread, joined before returning, so callers still see
    // one synchronous call.
    // When no second thread can be had, this one does it all.
    const int middle = r.Top + (r.Bottom - r.Top) / 2;
    std::thread lower;
    try {
      lower = start([&] { rows(middle + 1, r.Bottom); });
    } catch (const std::system_error&) {
      rows(r.Top, r.Bottom);
      return;
    }
    rows(r.Top, middle);
    lower.join();
  } else {
    rows(r.Top, r.Bottom);
  }
}

PaintRects DirtyPaintRects(PixelRect dirty, long double z) {
  const CopyRect a{dirty.Left, dirty.Top, PastEnd(dirty.Right), PastEnd(dirty.Bottom)};
  if (z == 1.0L) return PaintRects{a, a, Stretch::None};
  if (z > 1.0L) {
    const CopyRect dest{TruncToInt(a.left * z), TruncToInt(a.top * z), TruncToInt(a.right * z),
                        TruncToInt(a.bottom * z)};
    return PaintRects{a, dest, Stretch::Halftone};
  }
  const CopyRect dest{TruncToInt(dirty.Left * z), TruncToInt(dirty.Top * z),
                      PastEnd(TruncToInt(dirty.Right * z)), PastEnd(TruncToInt(dirty.Bottom * z))};
  const CopyRect source{TruncToInt(dest.left / z), TruncToInt(dest.top / z),
                        TruncToInt(dest.right / z), TruncToInt(dest.bottom / z)};
  return PaintRects{source, dest, Stretch::Halftone};
}

std::string FormatZoom(long double ratio) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15Lg", ratio);
  // The toolkit adopts the user's locale for the whole process, and printf follows it: put the
  // full stop back, since the zoom edit is read with a full stop whatever the locale.
  const std::string_view point = std::localeconv()->decimal_point;
  const std::string_view all = text;
  const std::size_t at = point == "." ? std::string_view::npos : all.find(point);
  if (at == std::string_view::npos) return std::string(all);
  std::string out(all.substr(0, at));
  out += '.';
  out += all.substr(at + point.size());
  return out;
}

View::View(PictureLayers& layers, Screen& screen, UserDialogs& dialogs)
    : layers_(layers), screen_(screen), dialogs_(dialogs) {}

void View::FitToPicture(int width, int height) {
  // Sizes are kept where the frame and window sums still fit in 32 bits; only absurd ratios
  // come near.
  constexpr int kMaxSide = std::numeric_limits<std::int32_t>::max() - 41 - 125;
  const int w = std::min(RoundToInt(width * zoomRatio), kMaxSide);
  const int h = std::min(RoundToInt(height * zoomRatio), kMaxSide);
  geometry.drawableWidth = w;
  geometry.drawableHeight = h;
  // A narrow picture leaves the window as wide as its rows need, the frame as wide as the window.
  const int minWidth = std::max(minWindowWidth, rowBelowHeight > 0 ? rowBelowMinWidth : 0);
  geometry.frameWidth = std::max(w + 41, minWidth - 93);
  geometry.frameHeight = h + 41;
  geometry.windowWidth = geometry.frameWidth + 93;
  // A short frame leaves the window as tall as its left column needs, below the frame.
  const int rows = rowAboveHeight + rowBelowHeight + revealRowHeight;
  geometry.rowAboveHeight = rowAboveHeight;
  geometry.windowHeight = std::max(geometry.frameHeight + 125 + rows, columnHeight);
  FitPort(portZoom_);
  screen_.ResizeView(geometry);
  // A window that fits shows the whole area, as the resize alone says.
  if (port.width != w || port.height != h) screen_.ScrollView(port);
}

void View::FitPort(long double oldZoom) {
  // The window shrinks to the screen's available area and the frame with it, by the same
  // amounts; the frame's margins stay, and the scroll bars sit in them.
  const int w = geometry.drawableWidth;
  const int h = geometry.drawableHeight;
  const long double midX = (port.x + port.width / 2.0L) / oldZoom;
  const long double midY = (port.y + port.height / 2.0L) / oldZoom;
  port.width = std::max(w, 0);
  port.height = std::max(h, 0);
  if (const std::optional<ScreenSize> area = screen_.AvailableArea()) {
    // Never below a small usable drawing area, whatever the screen claims.
    constexpr int kMinPort = 32;
    const int maxWindowWidth = std::max(area->width, kMinPort + 41 + 93);
    const int rows = rowAboveHeight + rowBelowHeight + revealRowHeight;
    const int maxWindowHeight = std::max(area->height, kMinPort + 41 + 125 + rows);
    if (geometry.windowWidth > maxWindowWidth) {
      geometry.windowWidth = maxWindowWidth;
      geometry.frameWidth = maxWindowWidth - 93;
      port.width = std::min(port.width, geometry.frameWidth - 41);
    }
    if (geometry.windowHeight > maxWindowHeight) {
      geometry.windowHeight = maxWindowHeight;
      if (geometry.frameHeight + 125 + rows > maxWindowHeight) {
        geometry.frameHeight = maxWindowHeight - 125 - rows;
        port.height = geometry.frameHeight - 41;
      }
    }
  }
  if (oldZoom != zoomRatio) {
    port.x = RoundToInt(midX * zoomRatio - port.width / 2.0L);
    port.y = RoundToInt(midY * zoomRatio - port.height / 2.0L);
  }
  portZoom_ = zoomRatio;
  ClampPort();
}

void View::ClampPort() {
  port.x = std::clamp(port.x, 0, std::max(0, geometry.drawableWidth - port.width));
  port.y = std::clamp(port.y, 0, std::max(0, geometry.drawableHeight - port.height));
}

void View::ScrollTo(int x, int y) {
  const ViewPort before = port;
  port.x = x;
  port.y = y;
  ClampPort();
  if (port != before) screen_.ScrollView(port);
}

void View::Wheel(Modifiers mods, int deltaX, int deltaY) {
  if (mods.ctrl) {
    zoomWheel_ += deltaY != 0 ? deltaY : deltaX;
    while (zoomWheel_ >= 120) {
      zoomWheel_ -= 120;
      ZoomMul2Click();
    }
    while (zoomWheel_ <= -120) {
      zoomWheel_ += 120;
      ZoomDiv2Click();
    }
    return;
  }
  zoomWheel_ = 0;
  const bool sideways = mods.shift || deltaY == 0;
  const int delta = deltaY != 0 ? deltaY : deltaX;
  // Turning the wheel up (away from the user) shows what lies above, or to the left.
  const long long step = -static_cast<long long>(delta) * kWheelStep / 120;
  const int s = static_cast<int>(std::clamp<long long>(step, -(1 << 24), 1 << 24));
  if (sideways) {
    ScrollTo(port.x + s, port.y);
  } else {
    ScrollTo(port.x, port.y + s);
  }
}

void View::ComposeView() {
  // Exact comparison in extended precision: a width times ratio with a fraction never matches,
  // and then the same sizes are set again, which changes nothing.
  if (static_cast<long double>(geometry.drawableWidth) != layers_.source.Width() * zoomRatio) {
    FitToPicture(layers_.source.Width(), layers_.source.Height());
  }
  const Layer& v = layers_.view;
  ComposeRect(layers_, dispRef, PixelRect{0, 0, v.Width() - 1, v.Height() - 1});
  PaintWhole();
}

void View::SetOnion(std::vector<OnionShape> shapes) {
  if (shapes == onion_) return;
  onion_ = std::move(shapes);
  onionSent_ = false;
}

void View::SetSelection(std::vector<OnionShape> shapes) {
  if (shapes == selection_) return;
  selection_ = std::move(shapes);
  selectionSent_ = false;
}

std::vector<OnionShape> View::OnScreen(const std::vector<OnionShape>& shapes) const {
  std::vector<OnionShape> shown;
  shown.reserve(shapes.size());
  for (const OnionShape& s : shapes) {
    shown.push_back(OnionShape{s.circle, Point{ToScreen(s.a.x), ToScreen(s.a.y)},
                               Point{ToScreen(s.b.x), ToScreen(s.b.y)}, s.colour});
  }
  return shown;
}

void View::HideOutlines(bool hidden) {
  if (hidden == outlinesHidden_) return;
  outlinesHidden_ = hidden;
  if (hidden) {
    screen_.ShowOnion({});
    screen_.ShowSelection({});
    screen_.ShowPins({});
  }
  // Put back as they stand when shown again.
  onionSent_ = false;
  selectionSent_ = false;
  pinsSent_ = false;
}

void View::SetPins(std::vector<PinMark> pins) {
  if (pins == pins_) return;
  pins_ = std::move(pins);
  pinsSent_ = false;
}

void View::ShowOnion() {
  if (outlinesHidden_) return;
  if (!pinsSent_ || pinsZoom_ != zoomRatio) {
    std::vector<PinMark> shown;
    for (const PinMark& p : pins_) {
      shown.push_back({p.number, Point{RoundToInt(p.at.x / 100.0L * zoomRatio),
                                       RoundToInt(p.at.y / 100.0L * zoomRatio)}});
    }
    screen_.ShowPins(shown);
    pinsSent_ = true;
    pinsZoom_ = zoomRatio;
  }
  if (!selectionSent_ || selectionZoom_ != zoomRatio) {
    screen_.ShowSelection(OnScreen(selection_));
    selectionSent_ = true;
    selectionZoom_ = zoomRatio;
  }
  if (onionSent_ && onionZoom_ == zoomRatio) return;
  screen_.ShowOnion(OnScreen(onion_));
  onionSent_ = true;
  onionZoom_ = zoomRatio;
}

void View::PaintWhole() {
  ShowOnion();
  const CopyRect d{0, 0, geometry.drawableWidth, geometry.drawableHeight};
  if (zoomRatio == 1.0L) {
    screen_.PaintView(layers_.view, d, d, Stretch::None);
  } else {
    const CopyRect whole{0, 0, layers_.view.Width(), layers_.view.Height()};
    screen_.PaintView(layers_.view, whole, d, Stretch::Nearest);
  }
}

void View::RefreshDirty(const PixelRect& dirty) {
  ComposeRect(layers_, dispRef, dirty);
  const PaintRects rects = DirtyPaintRects(dirty, zoomRatio);
  screen_.PaintView(layers_.view, rects.source, rects.dest, rects.stretch);
}

void View::DrawablePaint() { PaintWhole(); }

void View::DispRefClick(bool checked) {
  dispRef = checked;
  ComposeView();
}

void View::CommitZoomText() {
  const long double v = ParseFloatOr0(zoomRateText);
  if (v > 0) {
    zoomRatio = v;
    ComposeView();  // the edit keeps the text as typed
  } else {
    zoomRateText = FormatZoom(zoomRatio);
  }
}

void View::ZoomRateKeyPress(char key) {
  if (key != kEnterKey) return;
  CommitZoomText();
}

void View::ZoomRateExit() { CommitZoomText(); }

void View::ApplyHalvedOrDoubled(long double v) {
  if (v > 0) {
    zoomRateText = FormatZoom(v);
    zoomRatio = v;
    ComposeView();
  } else {
    zoomRateText = FormatZoom(zoomRatio);
  }
}

void View::ZoomDiv2Click() { ApplyHalvedOrDoubled(ParseFloatOr0(zoomRateText) / 2); }

void View::ZoomMul2Click() {
  long double v = ParseFloatOr0(zoomRateText) * 2;
  if (v > kMaxDoubledZoom) v = kMaxDoubledZoom;
  ApplyHalvedOrDoubled(v);
}

Point View::ToImage(int x, int y) const {
  // In extended precision, so the sum of a pointer position and the scroll cannot overflow.
  const long double ax = static_cast<long double>(x) + port.x;
  const long double ay = static_cast<long double>(y) + port.y;
  return Point{RoundToInt(ax / zoomRatio), RoundToInt(ay / zoomRatio)};
}

int View::ToScreen(long long v) const {
  return RoundToInt(static_cast<long double>(v) * zoomRatio);
}

Point View::ToImageHundredths(int x, int y) const {
  const long double ax = static_cast<long double>(x) + port.x;
  const long double ay = static_cast<long double>(y) + port.y;
  return Point{RoundToInt(ax * 100 / zoomRatio), RoundToInt(ay * 100 / zoomRatio)};
}

namespace {

// The outline of resolved entry i: its segment, its circle's solid core, or its closing segment
// and the edge back to the start of its outline.
void AddOutline(const PrimList& prims, std::size_t i, std::vector<OnionShape>& shapes) {
  const auto& e = prims[i];
  if (!e) return;
  switch (e->Kind) {
    case pkLine:
      shapes.push_back({false, {e->X0, e->Y0}, {e->X1, e->Y1}});
      break;
    case pkCircle: {
      const auto clampInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
      };
      const long long r = e->X1;
      shapes.push_back({true,
                        {clampInt(e->X0 - r), clampInt(e->Y0 - r)},
                        {clampInt(e->X0 + r), clampInt(e->Y0 + r)}});
      break;
    }
    case pkClosed: {
      shapes.push_back({false, {e->X0, e->Y0}, {e->X1, e->Y1}});
      const std::vector<PrimData> chain = CollectClosedChain(prims, static_cast<int>(i));
      if (!chain.empty()) {
        const PrimData& edge = chain.back();
        shapes.push_back({false, {edge.X0, edge.Y0}, {edge.X1, edge.Y1}});
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::vector<OnionShape> OnionOutlines(const PrimList& stored) {
  const bool moves = HasMoves(stored);
  const PrimList resolved = moves ? ResolveMoves(stored) : PrimList();
  const PrimList& prims = moves ? resolved : stored;
  std::vector<OnionShape> shapes;
  shapes.reserve(prims.size());
  for (std::size_t i = 0; i < prims.size(); ++i) AddOutline(prims, i, shapes);
  return shapes;
}

std::vector<OnionShape> GestureOutlines(const PrimList& stored,
                                        const std::vector<std::size_t>& gestures) {
  std::vector<OnionShape> shapes;
  if (gestures.empty()) return shapes;
  std::vector<std::size_t> origin;
  const PrimList prims = ResolveEdits(stored, &origin);
  bool chosen = false;
  for (std::size_t i = 0; i < prims.size(); ++i) {
    if (prims[i] && prims[i]->StartsGesture()) {
      chosen = std::binary_search(gestures.begin(), gestures.end(), origin[i]);
    }
    if (chosen) AddOutline(prims, i, shapes);
  }
  return shapes;
}

}  // namespace shinestroke
