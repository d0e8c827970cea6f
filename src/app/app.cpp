#include "app/app.h"

#include <cstdio>
#include <exception>
#include <new>

#include "frames/settings.h"
#include "frames/stabiliser_setting.h"
#include "strokefile/history_strokes.h"

namespace shinestroke {

App::App(const Services& services, const std::string& executablePath,
         const std::string& settingsPath)
    : iniPath(settingsPath.empty() ? IniPath(executablePath) : settingsPath),
      settings(iniPath, services.dialogs),
      draw(pen),
      view(layers, services.screen, services.dialogs),
      pens(pen, services.screen, services.dialogs),
      gestures(layers.effect, layers.source, draw, history, view, pens.controls, services.screen),
      frames(layers, history, gestures.pins, view, services.pictures, services.dialogs, settings),
      undo(history, layers.view, services.screen),
      penList(pens, services.screen, services.dialogs, leads),
      playback(layers, view, frames, services.pictures, services.screen, services.dialogs,
               settings),
      screen_(services.screen),
      dialogs_(services.dialogs),
      pictures_(services.pictures) {
  draw.refreshDirty = [this](const PixelRect& dirty) { view.RefreshDirty(dirty); };
  // Strokes restored, carried or in-betweened are drawn with their own pens; the controls keep
  // the pen the user holds (only the undo window's replay hands pens to them).
  frames.strokes.replayHistory = [this] { KeepingPen([this] { RebuildEffects(); }); };
  gestures.replayHistory = [this] { ReplayHistory(); };
  gestures.pinRefused = [this](const std::optional<Message>& why) {
    dialogs_.Beep();
    if (why) dialogs_.ShowMessage(*why);
  };
}

void App::Handle(const std::function<void()>& body) noexcept {
  const auto report = [&](const Message& text) noexcept {
    gestures.Reset();
    try {
      dialogs_.ShowError(text);
    } catch (...) {
      // Nothing is left to report through.
    }
  };
  try {
    body();
  } catch (const std::bad_alloc&) {
    report(QT_TRANSLATE_NOOP("Messages", "メモリーが不足しています"));
  } catch (const std::exception& e) {
    report(MessageOf(e));
  } catch (...) {
    report(QT_TRANSLATE_NOOP("Messages", "予期しないエラーが発生しました"));
  }
  SyncJournal();
  SyncOnion();
  SyncSelection();
  SyncRevealRow();
  try {
    playback.Sync();
  } catch (...) {
    // The strip and the cache catch up at the next handler.
  }
  SyncPins();
}

void App::SyncRevealRow() noexcept {
  // The reveal's fields show under the drawing area while selecting: the window makes room.
  const int height = gestures.selectMode ? RevealFields::kRowHeight : 0;
  if (view.revealRowHeight == height) return;
  view.revealRowHeight = height;
  try {
    view.FitToPicture(layers.source.Width(), layers.source.Height());
    view.ComposeView();
  } catch (...) {
    // The window keeps its size until the next fit.
  }
}

void App::SyncPins() noexcept {
  try {
    if (gestures.pins.Revision() == pinsShown_) return;
    std::vector<PinMark> marks;
    for (const Pin& p : gestures.pins.All()) marks.push_back({p.number, Point{p.x, p.y}});
    view.SetPins(std::move(marks));
    view.ShowOnion();
    pinsShown_ = gestures.pins.Revision();
  } catch (...) {
    // Marks that cannot be had are not shown; the drawing goes on.
  }
}

void App::SyncOnion() noexcept {
  try {
    frames.RefreshOnion();
    view.ShowOnion();
  } catch (...) {
    // Outlines that cannot be had are not shown; the drawing goes on.
  }
}

void App::SyncJournal() noexcept {
  if (gestures.gestureMode != Gestures::kIdle) return;
  frames.strokes.SyncJournal(frames.Names());
}

void App::CreateWindows() {
  Handle([&] { FormCreate(); });
  Handle([&] { undo.FormCreate(); });
  Handle([&] { penList.FormCreate(); });
}

void App::FormCreate() {
  const int w = view.geometry.drawableWidth;
  const int h = view.geometry.drawableHeight;
  layers.view = Layer(w, h);
  FillLayer(layers.view, ColorToTriple(0));
  // The pen controls hold their start-up values; the pen builds its swatch and stamp from them
  // (white core, black rim, thickness from the thickness text) and captures them.
  pen = Pen();
  pens.controls = PenControls{};
  pens.RebuildSwatch();
  layers.source = Layer(w, h);
  FillLayer(layers.source, ColorToTriple(0));
  frames.SourceChanged();
  layers.ref = Layer(w, h);
  FillLayer(layers.ref, ColorToTriple(0));
  layers.effect = Layer(w, h);
  FillLayer(layers.effect, ColorToTriple(0));
  caption = std::string(kCaption);
}

void App::FormShow(const std::string& picture) {
  gestures.anchorPoint.reset();
  gestures.stabiliser = ReadStabiliser(settings);
  playback.FormShow();
  frames.FormShow(picture);
}

void App::StabiliserModeChange(StabiliserMode mode) {
  gestures.stabiliser.mode = mode;
  WriteStabiliserMode(settings, gestures.stabiliser);
}

void App::StabiliserStrengthChange(int strength) {
  gestures.stabiliser.SetStrength(strength);
  WriteStabiliserStrength(settings, gestures.stabiliser);
}

void App::FormClose() {
  frames.strokes.EndJournal();
  history.ClearHistory();
  history.FreePenStates();
  layers = PictureLayers{};
}

void App::ReplayHistory() {
  RebuildEffects();
  view.ComposeView();
}

void App::RebuildEffects() {
  // The pen controls follow the pen the replay leaves, even when a primitive fails half-way.
  bool applied = false;
  try {
    // An in-between as it was made shows its motion blur.
    applied = frames.strokes.DrawInbetween(layers.effect, draw) ||
              shinestroke::ReplayHistory(history.prims, layers.effect, draw);
  } catch (...) {
    pens.ShowPen();
    throw;
  }
  if (applied) pens.ShowPen();
}

void App::UndoClick() {
  undo.FormShow();
  if (!dialogs_.RunUndoWindow()) return;
  history.TruncateHistory(undo.primBar.position);
  ReplayHistory();
}

void App::UndoKeyPress() {
  if (playback.Playing()) return;
  if (gestures.gestureMode != Gestures::kIdle || !history.TakeBackLast()) {
    dialogs_.Beep();
    return;
  }
  ReplayHistory();
}

void App::RedoKeyPress() {
  if (playback.Playing()) return;
  if (gestures.gestureMode != Gestures::kIdle || !history.BringBack()) {
    dialogs_.Beep();
    return;
  }
  ReplayHistory();
}

void App::ClearClick() {
  if (!dialogs_.Confirm(kClearQuestion, ConfirmButtons::OkCancel)) return;
  FillLayer(layers.effect, ColorToTriple(0));
  view.ComposeView();
  history.ClearHistory();
}

}  // namespace shinestroke
