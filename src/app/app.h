// The whole program's state and behaviour, without a display: the one header the Qt shell
// includes. An App holds every layer, the history, the pen and its controls, the gesture state,
// the zoom, the frame names and options, the undo window's slider and the pen list, and every
// control state that behaviour reads. Its parts expose the event handlers, each a method taking
// plain event data; the shell runs each through Handle(), the one error boundary, and redraws its
// widgets from the state after the handler returns.
//
// Start-up, in order: construct, CreateWindows() (main window, undo window, pen list window),
// then FormShow() when the main window is first shown. FormClose() when the main window closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "canvas/gestures.h"
#include "canvas/reveal_fields.h"
#include "canvas/view.h"
#include "controls/pen_controls.h"
#include "controls/pen_list_window.h"
#include "controls/undo_window.h"
#include "frames/frame_workflow.h"
#include "frames/picture_store.h"
#include "frames/settings_file.h"
#include "history/history.h"
#include "pens/pen.h"
#include "playback/playback.h"
#include "strokefile/journal.h"
#include "strokes/stroke.h"
#include "ui/ui.h"

namespace shinestroke {

// What the program reaches the outside world through.
struct Services {
  Screen& screen;
  UserDialogs& dialogs;
  PictureStore& pictures;
};

class App {
 public:
  static constexpr std::string_view kCaption =
      QT_TRANSLATE_NOOP("Messages", "Shinestroke Version 1.0e-33");
  static constexpr std::string_view kClearQuestion =
      QT_TRANSLATE_NOOP("Messages", "描画内容を破棄します。宜しいですか？");

  // The settings path from the executable's path, the gesture
  // state idle with no points, empty history, zoom 1. No layer exists yet.
  // The settings file is `settingsPath` when given (the installed program's choice, see
  // SettingsPath), else the one beside the executable.
  App(const Services& services, const std::string& executablePath,
      const std::string& settingsPath = {});
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The settings file's path.
  const std::string iniPath;
  // Reads and writes of that file for the handlers.
  SettingsFile settings;
  // The settings file as the pen list window remembers its file there.
  LeadsSetting leads{settings};
  // The main window's caption.
  std::string caption = "Shinestroke";

  PictureLayers layers;
  Pen pen;
  // The drawing operations' pen, dirty rectangle and repaint.
  DrawContext draw;
  History history;
  View view;
  PenPanel pens;
  Gestures gestures;
  FrameWorkflow frames;
  UndoWindow undo;
  PenListWindow penList;
  // "再生(&Y)", the strip of the shot's frames and their settings.
  Playback playback;

  // The one place every event handler runs, the shell's redrawing after it included: whatever
  // escapes the body, of any type, ends it and is shown in the standard error box (memory
  // exhaustion in words rather than by the library's type name), and the gesture under way is
  // dropped. The program goes on with the state the handler left. Never throws.
  void Handle(const std::function<void()>& body) noexcept;

  // The program entry's window creation: FormCreate, the undo window's, the pen list window's.
  void CreateWindows();
  // The main window's creation: every layer at the drawing area's size, black; the default pen
  // rendered and captured; the caption.
  void FormCreate();
  // The main window's first showing: no anchor; the frames a program that is gone left unsaved
  // offered back; else `picture` (named on the command line) opened, or the names restored from
  // the settings and the pictures loaded, the stabiliser as the settings keep it; buttons
  // updated, view composed.
  void FormShow(const std::string& picture = {});
  // The main window closes: history and pen copies released, layers freed. Nothing is saved.
  void FormClose();

  // "アンドゥ(&U)": the undo window modally; on OK the history is cut at its slider and replayed.
  void UndoClick();
  // "消去": after an OK to the confirmation, the drawing and the history are cleared.
  void ClearClick();
  // Ctrl+Z, wherever the focus is: the newest entry taken back, as the undo window does with its
  // slider one step left. A beep when there is nothing to take back or a gesture is under way.
  // While playing, neither undo key, Delete nor Ctrl+A does anything.
  void UndoKeyPress();
  // Ctrl+Shift+Z and Ctrl+Y: the entry taken back last brought back, until a new entry is
  // drawn. A beep when there is none.
  void RedoKeyPress();
  // "移動(&M)": while it is down a left drag moves the whole drawing, or the selection alone
  // when gestures are selected. It, "選択(&S)" and "ピン(&T)" are never down together.
  void MoveClick(bool checked);
  // "ピン(&T)": while it is down a click on the picture places a pin, a drag moves one, and
  // Delete removes the pin under the pointer (app_edits.cpp).
  void PinClick(bool checked);
  // "筆圧(&P)": a stylus's pressure scales the stamps of freehand strokes.
  void PressureClick(bool checked) { pens.controls.pressure = checked; }
  // "手ぶれ補正": the mode chosen, with the strength it was left at; and the chosen mode's
  // strength (clamped to 0..100). Each is kept in the settings for the next start.
  void StabiliserModeChange(StabiliserMode mode);
  void StabiliserStrengthChange(int strength);

  // --- Selecting and editing gestures (app_edits.cpp).
  // "選択(&S)": while it is down the left button selects gestures.
  void SelectClick(bool checked);
  // Ctrl+A: every gesture selected. Esc: none.
  void SelectAllKeyPress();
  void SelectNoneKeyPress();
  // Delete: the selected gestures erased, as one undo step. A beep when none is selected. While
  // "ピン(&T)" is down, the pin under the pointer removed instead (a beep when there is none).
  void DeleteKeyPress();
  // "選択に適用(&A)": the selected gestures drawn with the current pen, as one undo step. A beep
  // when none is selected.
  void ApplyPenClick();
  // Shift + "選択に適用(&A)", Ctrl+Shift+A: the same, and on the frames after this one that have
  // stroke files, up to the first without one, every stroke drawn with the selection's pen
  // takes the current pen, as `shinestroke render --recolour` does it (their stroke files and
  // pictures rewritten; not undone by Ctrl+Z). Asks first, naming the frames; says how many
  // changed.
  void ApplyPenToShotClick();
  // "表示 始" and "表示 終", shown while "選択(&S)" is down: the first selected gesture's reveal,
  // in per cent. Enter in either, or leaving it, sets both on every selected gesture as one undo
  // step (a circle's reveal is its radius: it starts at 0 whatever the start says). A text that
  // is no per cent from 0 to 100 with at most two decimals, or a start past the end, is refused
  // with a message and both texts go back to what they were.
  RevealFields reveal;
  void RevealStartChange(const std::string& text) { reveal.start = text; }
  void RevealEndChange(const std::string& text) { reveal.end = text; }
  void RevealKeyPress(char key);
  void RevealExit();

  // Rebuilds the effect layer from the history and composes the view.
  void ReplayHistory();
  // The same without composing the view: the effect layer from the history, the pen controls
  // showing the last entry's pen.
  void RebuildEffects();

  // Keeps a stroke journal in `folder` from now on, so that a crash loses no stroke; the next
  // start offers the strokes back. Before FormShow, which makes the offer.
  void StartJournal(const std::string& folder) { frames.strokes.StartJournal(folder); }
  static constexpr std::string_view kJournalQuestion = FrameStrokes::kJournalQuestion;

  // The Undo and Clear buttons are enabled while the history holds an entry.
  bool UndoEnabled() const { return !history.prims.empty(); }
  bool ClearEnabled() const { return !history.prims.empty(); }

 private:
  // The journal brought level with the history, unless a gesture is under way (its entries are
  // synced when it ends).
  void SyncJournal() noexcept;
  // The previous frame's outlines brought level with the output name and the zoom.
  void SyncOnion() noexcept;
  // The selection kept to the gestures shown, and its outlines to the selection.
  void SyncSelection() noexcept;
  // The row of the reveal's fields shown while selecting, and the window fitted to it.
  void SyncRevealRow() noexcept;
  // The pins' marks brought level with the pins.
  void SyncPins() noexcept;
  std::uint64_t pinsShown_ = 0;
  // After an edit: the effect layer replayed and the view composed, the pen left as it was.
  void ReplayEdited();
  // Runs a replay and gives the controls back the pen the user held before it.
  void KeepingPen(const std::function<void()>& replay);
  // What the selection's outlines were made from: the selection, the history and the offset of
  // a selection being dragged.
  struct SelectionShown {
    std::uint64_t revision = 0;
    std::uint64_t clears = 0;
    std::size_t entries = 0;
    std::optional<Point> offset;
    bool operator==(const SelectionShown&) const = default;
  };
  SelectionShown selectionShown_;
  std::vector<OnionShape> selectionOutlines_;
  // The reveal texts as last shown or set, which a refused text goes back to.
  RevealFields revealShown_;

  Screen& screen_;
  UserDialogs& dialogs_;
  PictureStore& pictures_;
};

}  // namespace shinestroke
