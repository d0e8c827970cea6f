// The Qt side of the program: the three windows, the screen and dialog services the core asks
// for, and the wiring that forwards every widget event to the core's handlers and then redraws
// the widgets from the core's state.
#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_form.h"
#include "frames/qt/qt_picture_store.h"
#include "controls/qt/undo_dialog.h"
#include "controls/qt/pen_list_tool_window.h"
#include "ui/ui.h"

namespace shinestroke {

// The screen for the core; forwards to the windows once they exist.
class QtScreen : public Screen {
 public:
  MainForm* form = nullptr;
  UndoDialog* undo = nullptr;
  PenListToolWindow* penList = nullptr;

  void ResizeView(const ViewGeometry& geometry) override;
  std::optional<ScreenSize> AvailableArea() const override;
  void ScrollView(const ViewPort& port) override;
  void PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch) override;
  void DrawRubberLine(Point from, Point to) override;
  void DrawRubberEllipse(Point topLeft, Point bottomRight) override;
  void PaintPenSwatch(const Layer& swatch) override;
  void PaintUndoPreview(const std::vector<PreviewShape>& shapes) override;
  void ShowOnion(const std::vector<OnionShape>& shapes) override;
  void ShowSelection(const std::vector<OnionShape>& shapes) override;
  void ShowPins(const std::vector<PinMark>& pins) override;
  void ShowPenListWindow() override;
};

// Message boxes, file and colour dialogs, the beep and the undo window.
class QtDialogs : public UserDialogs {
 public:
  QWidget* parent = nullptr;
  UndoDialog* undo = nullptr;
  // Runs before the undo window opens, so the slider's state reaches it.
  std::function<void()> beforeUndoWindow;

  bool Confirm(const Message& text, ConfirmButtons buttons) override;
  void ShowMessage(const Message& text) override;
  void Beep() override;
  void ShowError(const Message& text) override;
  std::optional<ColorValue> PickColor(ColorValue initial) override;
  bool RunFileDialog(FileDialog& dialog) override;
  bool RunUndoWindow() override;
  RecoveryChoice ChooseRecovery(const Message& question,
                                const std::vector<RecoveryItem>& items) override;
  ChangedOnDisk AskChangedOnDisk(const Message& question) override;
  std::unique_ptr<ProgressWindow> BeginProgress(const Message& text) override;
};

// "description|pattern|..." as Qt's "description (patterns)" filters, descriptions kept.
QString QtFileFilter(const std::string& filter);

class Shell : public QObject {
  Q_OBJECT
 public:
  // Builds the program's state and creates the three windows, in that order. Tests pass their
  // own dialogs; the program uses the Qt ones. An empty settingsPath keeps the settings beside
  // the executable.
  explicit Shell(const std::string& executablePath, UserDialogs* dialogs = nullptr,
                 const std::string& settingsPath = {});
  ~Shell() override;

  App& Core() { return *app_; }
  MainForm& Form() { return *form_; }
  UndoDialog& Undo() { return *undo_; }
  PenListToolWindow& PenList() { return *penList_; }
  QtScreen& Display() { return screen_; }

  // Shows the main window; its first showing offers back what a crash left unsaved, then opens
  // `picture` (named on the command line) or restores the last session's pictures.
  void Show(const std::string& picture = {});
  // Redraws every widget from the core's state; runs inside Handle.
  void Sync();

 protected:
  // Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and Ctrl+K, wherever the focus is in the program's windows;
  // Delete, Ctrl+A and Esc for the selection wherever it is while "選択(&S)" is down, and
  // outside the text boxes otherwise; Ctrl+Shift+A.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Wire();
  void WirePens();
  void WireFrames();
  void WireView();
  void WirePenList();
  // Space for playback, Esc while playing, and the drawing's keys swallowed while playing; true
  // when the key was taken.
  bool PlaybackKey(QObject* watched, const QKeyEvent& key, Qt::KeyboardModifiers mods);
  // While playing every control but playback's own and the zoom is disabled, and the pen list
  // window; they come back as they were.
  void LockForPlayback(bool playing);
  // Over the drawing area: the name of a frame playback cannot read, or the workflow's notice.
  void ShowNotice();
  std::vector<QPointer<QWidget>> lockedForPlayback_;
  QPointer<QWidget> focusBeforePlayback_;
  // Runs a handler, then redraws the widgets from the state it left, both inside the core's one
  // error boundary.
  void Handle(const std::function<void()>& handler);

  QtScreen screen_;
  QtDialogs qtDialogs_;
  UserDialogs& dialogs_;
  QtPictureStore pictures_;
  std::unique_ptr<App> app_;
  std::unique_ptr<MainForm> form_;
  UndoDialog* undo_ = nullptr;
  PenListToolWindow* penList_ = nullptr;
  bool shown_ = false;
};

}  // namespace shinestroke
