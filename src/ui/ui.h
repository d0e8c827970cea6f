// How the core reaches the screen and the user. The Qt shell implements these two interfaces;
// tests fake them. Everything here is plain data: the core never sees a widget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "raster/layer.h"

namespace shinestroke {

// Pointer buttons, numbered as the gesture state stores them.
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// Modifier keys delivered with a pointer event. Window managers take Alt + drag for moving
// windows, so wherever the program reads Alt it takes Ctrl as well.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool AltHeld() const { return alt || ctrl; }
};

// The character an edit's key-press event delivers for the Enter key.
inline constexpr char kEnterKey = '\r';

// A point in whatever pixels the caller names (image, drawing area or thumbnail).
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle as the platform's copy operations take it: half-open, right and bottom one past
// the last pixel (unlike PixelRect, whose bounds are inclusive).
struct CopyRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const CopyRect&, const CopyRect&) = default;
};

// How a copy between rectangles of different sizes scales.
enum class Stretch {
  None,      // same size, pixel for pixel
  Nearest,   // rows and columns repeated or dropped
  Halftone,  // area averaging when shrinking
};

// Sizes of the drawing area, its sunken frame and the main window (outer size), in screen pixels.
struct ViewGeometry {
  int drawableWidth = 320;
  int drawableHeight = 240;
  int frameWidth = 361;
  int frameHeight = 281;
  int windowWidth = 456;
  int windowHeight = 410;
  // The height of the row above the frame under the names (the matte's), which moves the frame
  // down by as much.
  int rowAboveHeight = 0;
  friend bool operator==(const ViewGeometry&, const ViewGeometry&) = default;
};

// A width and a height in screen pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The part of the drawing area the window shows: its size and its top left within the whole
// area. All of it, from (0, 0), whenever the window fits the screen; a smaller part, scrolled,
// when the window had to be made smaller than the drawing area needs.
struct ViewPort {
  int x = 0;
  int y = 0;
  int width = 320;
  int height = 240;
  friend bool operator==(const ViewPort&, const ViewPort&) = default;
};

// One shape of the undo preview, in thumbnail pixels.
struct PreviewShape {
  enum class Kind {
    Line,     // red, from points[0] to points[1], leaving out the last pixel
    Ellipse,  // red outline, white fill, bounding box points[0] (top left) to points[1]
    Polygon,  // red outline, white fill, through every point and back to the first
  };
  Kind kind = Kind::Line;
  std::vector<Point> points;
  friend bool operator==(const PreviewShape&, const PreviewShape&) = default;
};

// One outline of the previous frame's (or a key's) strokes laid over the drawing area: a line from
// `a` to `b`, or a circle in the box from `a` (top left) to `b` (bottom right, inclusive).
struct OnionShape {
  bool circle = false;
  Point a;
  Point b;
  // 0: the previous frame's, or the first key's between two keys; 1: the second key's.
  std::uint8_t colour = 0;
  friend bool operator==(const OnionShape&, const OnionShape&) = default;
};

// A pin of the frame marked over the drawing area: its number and where it is (in whatever
// pixels the caller names).
struct PinMark {
  int number = 1;
  Point at;
  friend bool operator==(const PinMark&, const PinMark&) = default;
};

// A file dialog's settings and its remembered choice. The dialog shows `fileName` and starts in
// `initialDir`; on OK it stores the chosen path in `fileName`.
struct FileDialog {
  enum class Kind { OpenPicture, SavePicture, OpenFile, SaveFile };
  Kind kind = Kind::OpenFile;
  std::string filter;      // "description|pattern|description|pattern..."
  std::string defaultExt;  // added to a name typed without an extension
  std::string fileName;
  std::string initialDir;
  bool fileMustExist = false;
  bool pathMustExist = true;
  bool overwritePrompt = false;
};

// The drawing area, the pen sample, the undo thumbnail and the auxiliary windows.
class Screen {
 public:
  virtual ~Screen() = default;
  // The drawing area, its frame and the window have taken the sizes in `geometry`.
  virtual void ResizeView(const ViewGeometry& geometry) = 0;
  // The largest client area the main window may take on the screen it is on (the screen's
  // available area less the window's decorations); nothing when there is no limit.
  virtual std::optional<ScreenSize> AvailableArea() const { return std::nullopt; }
  // The window shows `port` of the drawing area (after a resize, or a scroll). Pointer positions
  // arrive relative to the port's top left; every other drawing-area position given here is in
  // the whole area.
  virtual void ScrollView(const ViewPort& /*port*/) {}
  // Copies `source` of the view buffer onto `dest` of the drawing area at once; either may reach
  // outside its bitmap, and both are clipped consistently.
  virtual void PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch) = 0;
  // Draws a one-pixel pure red line straight onto the drawing area (drawing-area pixels).
  virtual void DrawRubberLine(Point from, Point to) = 0;
  // Draws a one-pixel pure red, unfilled ellipse in the box from `topLeft` to `bottomRight`.
  virtual void DrawRubberEllipse(Point topLeft, Point bottomRight) = 0;
  // Copies the pen swatch one to one onto the pen sample box.
  virtual void PaintPenSwatch(const Layer& swatch) = 0;
  // Paints the undo thumbnail: black, then the shapes in order, later ones covering earlier ones.
  virtual void PaintUndoPreview(const std::vector<PreviewShape>& shapes) = 0;
  // Lays these outlines (drawing-area pixels) over the drawing area from now on, one pixel wide
  // at half strength, above whatever the view paints, until the next call; none takes them away.
  // They are never part of the view buffer.
  virtual void ShowOnion(const std::vector<OnionShape>& shapes) = 0;
  // The same for the outlines of the selected gestures, in a colour of their own.
  virtual void ShowSelection(const std::vector<OnionShape>& /*shapes*/) {}
  // Marks the frame's pins (drawing-area pixels) as small numbered crosses over everything the
  // drawing area shows, in a colour that stands out from the glow, until the next call.
  virtual void ShowPins(const std::vector<PinMark>& /*pins*/) {}
  // Makes the pen list window visible (modeless, on top) and brings it to the front.
  virtual void ShowPenListWindow() = 0;
};

// Buttons of a confirmation box.
enum class ConfirmButtons { YesNo, OkCancel };

// A frame whose strokes were drawn and not saved by a program that is gone, as the recovery
// window lists it.
struct RecoveryItem {
  std::string frame;      // the input picture's name
  int strokes = 0;        // how many strokes the journal holds
  std::string lastDrawn;  // when it was last drawn on, local time "YYYY-MM-DD HH:MM"
  // The frame was saved since the strokes were drawn: marked "保存後" in the list, and its saved
  // picture and stroke file are kept before a restore replaces them.
  bool savedSince = false;
  friend bool operator==(const RecoveryItem&, const RecoveryItem&) = default;
};

// The recovery window's three buttons: "復元(&R)" (the default), "後で(&L)", "破棄(&D)". Closing
// the window is Later.
enum class RecoveryAction { Restore, Later, Discard };
struct RecoveryChoice {
  RecoveryAction action = RecoveryAction::Later;
  std::size_t item = 0;  // the frame selected, for Restore and Discard
};

// The answers to a save whose output or stroke file another program changed since the frame
// was loaded: take theirs ("読み込み直す(&R)": the frame loaded again from them), save over them
// ("上書き保存(&O)": theirs kept as numbered backups first), or neither ("キャンセル", also
// closing the box).
enum class ChangedOnDisk { Reload, Overwrite, Cancel };

// Work that may take long, shown with a Cancel button once it has taken half a second; closed
// when destroyed.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // How far the work has come, 0 to 1; false once the user has cancelled it.
  virtual bool Update(double done) = 0;
};

// Questions, messages and dialogs; each returns when the user has answered. Texts are shown
// in the interface's language (base/message.h).
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A confirmation box with a question icon; true for Yes or OK.
  virtual bool Confirm(const Message& text, ConfirmButtons buttons) = 0;
  // A plain message box with an OK button.
  virtual void ShowMessage(const Message& text) = 0;
  // The system's default beep.
  virtual void Beep() = 0;
  // The standard error box, for an error that ended an event handler.
  virtual void ShowError(const Message& text) = 0;
  // The colour dialog opened on `initial`; the picked colour, or nothing when cancelled.
  virtual std::optional<ColorValue> PickColor(ColorValue initial) = 0;
  // Runs a file dialog; on OK stores the choice in dialog.fileName and returns true.
  virtual bool RunFileDialog(FileDialog& dialog) = 0;
  // Shows the undo window modally (its slider reports to UndoWindow meanwhile); true for OK.
  virtual bool RunUndoWindow() = 0;
  // The recovery window, modal: `question` above the frames listed in the order given, the first
  // selected, with the three buttons.
  virtual RecoveryChoice ChooseRecovery(const Message& question,
                                        const std::vector<RecoveryItem>& items) = 0;
  // The question with its three answers, modal.
  virtual ChangedOnDisk AskChangedOnDisk(const Message& /*question*/) {
    return ChangedOnDisk::Cancel;
  }
  // A progress window for the work `text` names; nothing where none can be shown.
  virtual std::unique_ptr<ProgressWindow> BeginProgress(const Message& /*text*/) { return nullptr; }
};

}  // namespace shinestroke
