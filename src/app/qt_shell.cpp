/*
 * Connects the Qt widgets to the core App. QtScreen forwards the core's drawing, scrolling and
 * sizing requests to the main form and the undo and pen list windows, and drops each request whose
 * target is not set yet. QtDialogs runs the message, colour, file, recovery and progress dialogs
 * on the form's behalf. Shell builds the form and its tool windows, wires each widget signal to an
 * App handler, and filters key presses for the whole application. Most handlers go through
 * Shell::Handle, which runs the App handler and then Sync, copying the App's state back into every
 * widget. Fast paths such as pointer moves and typed text call app_->Handle directly and skip
 * Sync.
 */
#include "app/qt_shell.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <iterator>

#include "app/recovery_dialog.h"
#include "base/qt/translations.h"
#include "controls/qt/quiet_set.h"

namespace shinestroke {

namespace {

// The explicit length means the view needs no terminating null.
QString ToQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QWidget* DialogParent(const QtDialogs& d) { return d.parent; }

}  // namespace

void QtScreen::ResizeView(const ViewGeometry& geometry) {
  if (form != nullptr) form->Fit(geometry);
}

// Before the window manager has decorated the window, frameGeometry equals geometry, so the whole
// available area is returned. For example, an available area of 1920×1040 with a frame of
// 1282×1032 around a client of 1280×1000 gives 1918×1008.
std::optional<ScreenSize> QtScreen::AvailableArea() const {
  if (form == nullptr) return std::nullopt;
  const QScreen* s = form->screen();
  if (s == nullptr) return std::nullopt;
  // The window's decorations, once the window manager has put them on, come off the area.
  const QRect available = s->availableGeometry();
  const QRect outer = form->frameGeometry();
  const QRect inner = form->geometry();
  return ScreenSize{available.width() - (outer.width() - inner.width()),
                    available.height() - (outer.height() - inner.height())};
}

void QtScreen::ScrollView(const ViewPort& port) {
  if (form != nullptr) form->ShowPort(port);
}

void QtScreen::PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch) {
  if (form != nullptr) form->drawable->PaintView(view, source, dest, stretch);
}

void QtScreen::DrawRubberLine(Point from, Point to) {
  if (form != nullptr) form->drawable->DrawRubberLine(from, to);
}

void QtScreen::DrawRubberEllipse(Point topLeft, Point bottomRight) {
  if (form != nullptr) form->drawable->DrawRubberEllipse(topLeft, bottomRight);
}

void QtScreen::PaintPenSwatch(const Layer& swatch) {
  if (form != nullptr) form->penSample->Show(swatch);
}

void QtScreen::PaintUndoPreview(const std::vector<PreviewShape>& shapes) {
  if (undo != nullptr) undo->PaintPreview(shapes);
}

void QtScreen::ShowOnion(const std::vector<OnionShape>& shapes) {
  if (form != nullptr) form->drawable->ShowOnion(shapes);
}

void QtScreen::ShowSelection(const std::vector<OnionShape>& shapes) {
  if (form != nullptr) form->drawable->ShowSelection(shapes);
}

void QtScreen::ShowPins(const std::vector<PinMark>& pins) {
  if (form != nullptr) form->drawable->ShowPins(pins);
}

// raise and activateWindow bring the pen list forward even when it is already shown behind the
// main window.
void QtScreen::ShowPenListWindow() {
  if (penList == nullptr) return;
  penList->show();
  penList->raise();
  penList->activateWindow();
}

// Both button sets map acceptance to true. Closing the box or pressing Esc returns No or Cancel,
// so it gives false.
bool QtDialogs::Confirm(const Message& text, ConfirmButtons buttons) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::translate("Messages", "確認"),
                  Translate(text),
                  buttons == ConfirmButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No)
                                                   : (QMessageBox::Ok | QMessageBox::Cancel),
                  DialogParent(*this));
  const int answer = box.exec();
  return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

void QtDialogs::ShowMessage(const Message& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Shinestroke"), Translate(text),
                  QMessageBox::Ok, DialogParent(*this));
  box.exec();
}

void QtDialogs::Beep() { QApplication::beep(); }

void QtDialogs::ShowError(const Message& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Shinestroke"), Translate(text),
                  QMessageBox::Ok, DialogParent(*this));
  box.exec();
}

// ColorValue keeps red in the low byte, green in the next and blue in the third. For example,
// 0x00FF8000 opens the picker at red 0x00, green 0x80, blue 0xFF, and picking that colour returns
// the same value. A cancelled picker yields an invalid QColor and so nullopt.
std::optional<ColorValue> QtDialogs::PickColor(ColorValue initial) {
  const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor picked = QColorDialog::getColor(start, DialogParent(*this));
  if (!picked.isValid()) return std::nullopt;
  return static_cast<ColorValue>(picked.red()) | (static_cast<ColorValue>(picked.green()) << 8) |
         (static_cast<ColorValue>(picked.blue()) << 16);
}

// The filter alternates descriptions and patterns separated by '|'. For example,
// "Bitmap|*.bmp;*.dib|All|*.*" becomes "Bitmap (*.bmp *.dib);;All (*.*)", with each description
// translated. A trailing unpaired entry is ignored, and an empty filter gives an empty string.
QString QtFileFilter(const std::string& filter) {
  const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString description = QCoreApplication::translate(kMessageContext, parts[i].toUtf8());
    filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

// fileName is both the starting selection and the result. On cancel, or when nothing is selected,
// it is left unchanged and false is returned. fileMustExist applies only to open dialogs, and the
// overwrite prompt only to save dialogs.
bool QtDialogs::RunFileDialog(FileDialog& d) {
  QFileDialog dialog(DialogParent(*this));
  dialog.setNameFilter(QtFileFilter(d.filter));
  dialog.setDefaultSuffix(ToQ(d.defaultExt));
  dialog.setDirectory(ToQ(d.initialDir));
  if (!d.fileName.empty()) dialog.selectFile(ToQ(d.fileName));
  const bool save = d.kind == FileDialog::Kind::SavePicture || d.kind == FileDialog::Kind::SaveFile;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && d.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.overwritePrompt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  d.fileName = dialog.selectedFiles().first().toStdString();
  return true;
}

RecoveryChoice QtDialogs::ChooseRecovery(const Message& question,
                                         const std::vector<RecoveryItem>& items) {
  // The dialog is a separate window, so it is given the program's font here. Choice is read
  // however the dialog was closed.
  RecoveryDialog dialog(DialogParent(*this), Translate(question), items);
  dialog.setFont(ShinestrokeFont());
  dialog.exec();
  return dialog.Choice();
}

// Cancel is both the default and the escape button. Pressing Esc, closing the box or pressing
// Enter untouched all fall through to Cancel.
ChangedOnDisk QtDialogs::AskChangedOnDisk(const Message& question) {
  QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Messages", "確認"),
                  Translate(question), QMessageBox::NoButton, DialogParent(*this));
  QPushButton* reload = box.addButton(QCoreApplication::translate("Messages", "読み込み直す(&R)"),
                                      QMessageBox::AcceptRole);
  QPushButton* overwrite = box.addButton(QCoreApplication::translate("Messages", "上書き保存(&O)"),
                                         QMessageBox::DestructiveRole);
  QPushButton* cancel =
      box.addButton(QCoreApplication::translate("Messages", "キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == reload) return ChangedOnDisk::Reload;
  if (box.clickedButton() == overwrite) return ChangedOnDisk::Overwrite;
  return ChangedOnDisk::Cancel;
}

namespace {

// Nothing shows and no event is handled for the first half second, so that quick work stays
// one click; after that a modal progress dialog shows, and only it takes input while the work
// goes on (the main window's events wait until the work is done).
class QtProgress : public ProgressWindow {
 public:
  // The clock starts when BeginProgress creates the object, so the half second counts from the
  // start of the work.
  QtProgress(QWidget* parent, QString text) : parent_(parent), text_(std::move(text)) {
    clock_.start();
  }
  // During the first 500 ms, no events are processed and cancelling is impossible. After that,
  // progress maps onto 0 to 1000, so 0.4237 shows 423 and values outside 0 to 1 are clamped.
  // processEvents lets the dialog repaint and register its Cancel click. Once cancelled, every
  // later call returns false; the dialog stays until the object is destroyed.
  bool Update(double done) override {
    if (!dialog_) {
      if (clock_.elapsed() < 500) return true;
      dialog_ = std::make_unique<QProgressDialog>(
          text_, QCoreApplication::translate("Messages", "キャンセル"), 0, 1000, parent_);
      dialog_->setWindowModality(Qt::ApplicationModal);
      // The half-second wait has already passed, so the dialog's own delay is turned off and it
      // shows at once.
      dialog_->setMinimumDuration(0);
      dialog_->show();
    }
    dialog_->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
  }

 private:
  QWidget* parent_;
  QString text_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

std::unique_ptr<ProgressWindow> QtDialogs::BeginProgress(const Message& text) {
  return std::make_unique<QtProgress>(DialogParent(*this), Translate(text));
}

// beforeUndoWindow loads the slider and preview before exec. The result is true only when the
// window is accepted.
bool QtDialogs::RunUndoWindow() {
  if (undo == nullptr) return false;
  if (beforeUndoWindow) beforeUndoWindow();
  return undo->exec() == QDialog::Accepted;
}

// Services refers to screen_ and dialogs_, whose form and parent pointers are still null at this
// point. Until they are set below, the core's screen requests do nothing and its dialogs have no
// parent.
Shell::Shell(const std::string& executablePath, UserDialogs* dialogs,
             const std::string& settingsPath)
    : dialogs_(dialogs != nullptr ? *dialogs : qtDialogs_) {
  app_ = std::make_unique<App>(shinestroke::Services{screen_, dialogs_, pictures_}, executablePath,
                               settingsPath);
  // The core's windows in their order of creation (main, undo, pen list), then their widgets.
  app_->CreateWindows();
  // The form's minimum sizes reach the core's view before any fit, because the core sizes the
  // window around them.
  form_ = std::make_unique<MainForm>(app_->pens.grid);
  app_->view.columnHeight = form_->ColumnHeight();
  app_->view.minWindowWidth = form_->MinimumWidth();
  app_->view.rowBelowMinWidth = form_->RowBelowMinWidth();
  screen_.form = form_.get();
  qtDialogs_.parent = form_.get();
  // Both tool windows are children of the form and are deleted with it. Shell keeps plain pointers
  // to them.
  undo_ = new UndoDialog(form_.get());
  undo_->setFont(ShinestrokeFont());
  screen_.undo = undo_;
  qtDialogs_.undo = undo_;
  penList_ = new PenListToolWindow(form_.get());
  penList_->setFont(ShinestrokeFont());
  screen_.penList = penList_;
  form_->setWindowTitle(Translate(Message(std::string_view(app_->caption))));
  // Wire assigns callbacks on undo_ and penList_, so it must follow their creation.
  Wire();
  // This first Handle also runs Sync, so every widget shows the App's state before the window is
  // first shown.
  Handle([&] { screen_.PaintPenSwatch(app_->pens.Swatch()); });
}

Shell::~Shell() = default;

// Sync runs inside the same app_->Handle call, after the handler, so widgets always reflect what
// that handler changed.
void Shell::Handle(const std::function<void()>& handler) {
  app_->Handle([&] {
    handler();
    Sync();
  });
}

// FormShow runs only on the first show. Later calls only show the window again.
void Shell::Show(const std::string& picture) {
  form_->show();
  if (!shown_) {
    shown_ = true;
    Handle([&] { app_->FormShow(picture); });
  }
}

void Shell::Wire() {
  MainForm& f = *form_;
  connect(f.undo, &QPushButton::clicked, this, [this] { Handle([&] { app_->UndoClick(); }); });
  connect(f.clear, &QPushButton::clicked, this, [this] { Handle([&] { app_->ClearClick(); }); });
  f.onClose = [this] { Handle([&] { app_->FormClose(); }); };
  // While playing, the drawing area shows other frames and takes no gesture.
  f.drawable->onPress = [this](MouseButton b, Modifiers m, int x, int y) {
    if (app_->playback.Playing()) return;
    Handle([&] { app_->gestures.DrawableMouseDown(b, m, x, y); });
  };
  f.drawable->onMove = [this](Modifiers m, int x, int y) {
    if (app_->playback.Playing()) return;
    // Pointer moves come fast: only the history buttons can change here.
    app_->Handle([&] {
      app_->gestures.DrawableMouseMove(m, x, y);
      form_->undo->setEnabled(app_->UndoEnabled());
      form_->clear->setEnabled(app_->ClearEnabled());
    });
  };
  f.drawable->onRelease = [this](MouseButton b, Modifiers m, int x, int y) {
    if (app_->playback.Playing()) return;
    Handle([&] { app_->gestures.DrawableMouseUp(b, m, x, y); });
  };
  // A stylus press acts as a left-button press carrying pressure p. A move takes the same fast
  // path as pointer moves. Any other tablet event type ends the gesture as a left-button release,
  // without pressure.
  f.drawable->onStylus = [this](QEvent::Type type, Modifiers m, int x, int y, std::uint16_t p) {
    if (app_->playback.Playing()) return;
    switch (type) {
      case QEvent::TabletPress:
        Handle([&] { app_->gestures.DrawableMouseDown(MouseButton::Left, m, x, y, p); });
        break;
      case QEvent::TabletMove:
        app_->Handle([&] {
          app_->gestures.DrawableMouseMove(m, x, y, p);
          form_->undo->setEnabled(app_->UndoEnabled());
          form_->clear->setEnabled(app_->ClearEnabled());
        });
        break;
      default:
        Handle([&] { app_->gestures.DrawableMouseUp(MouseButton::Left, m, x, y); });
        break;
    }
  };
  connect(f.carry, &QPushButton::clicked, this,
          [this] { Handle([&] { app_->frames.CarryClick(); }); });
  connect(f.inbetween, &QPushButton::clicked, this,
          [this] { Handle([&] { app_->frames.InbetweenClick(); }); });
  connect(f.move, &QPushButton::toggled, this,
          [this](bool on) { Handle([&] { app_->MoveClick(on); }); });
  connect(f.select, &QPushButton::toggled, this,
          [this](bool on) { Handle([&] { app_->SelectClick(on); }); });
  connect(f.pins, &QPushButton::toggled, this,
          [this](bool on) { Handle([&] { app_->PinClick(on); }); });
  connect(f.applyPen, &QPushButton::clicked, this, [this] {
    // Shift is read at the click, outside the handler, so holding it applies the pen to the shot
    // instead of the selection.
    const bool shot = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    Handle([&] {
      if (shot) {
        app_->ApplyPenToShotClick();
      } else {
        app_->ApplyPenClick();
      }
    });
  });
  connect(f.onion, &QCheckBox::toggled, this,
          [this](bool on) { Handle([&] { app_->frames.DispOnionClick(on); }); });
  connect(f.glowPass, &QCheckBox::toggled, this,
          [this](bool on) { Handle([&] { app_->frames.GlowPassClick(on); }); });
  connect(f.pressure, &QCheckBox::toggled, this,
          [this](bool on) { Handle([&] { app_->PressureClick(on); }); });
  connect(f.stabiliserMode, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index 1 is the rope mode. Any other index, including -1 when the box is cleared, selects
    // averaging.
    const StabiliserMode mode = index == 1 ? StabiliserMode::kRope : StabiliserMode::kAverage;
    Handle([&] { app_->StabiliserModeChange(mode); });
  });
  connect(f.stabiliserStrength, &QSpinBox::valueChanged, this,
          [this](int strength) { Handle([&] { app_->StabiliserStrengthChange(strength); }); });
  // The drawing's own keys act wherever the focus is, before any edit takes them for its text.
  qApp->installEventFilter(this);
  // Dragging the undo slider calls app_->Handle directly, so no full Sync runs per slider step.
  undo_->onSliderMoved = [this](int position) {
    app_->Handle([&] { app_->undo.PrimBarChange(position); });
  };
  qtDialogs_.beforeUndoWindow = [this] {  // runs inside the Undo button's handler
    const TrackBar& bar = app_->undo.primBar;
    undo_->SetSlider(bar.maximum, bar.position, bar.tickFrequency);
    undo_->PaintPreview(app_->undo.preview);
  };
  WirePens();
  WireFrames();
  WireView();
  WirePenList();
  // The three callbacks are: a full Handle; a lighter path that refreshes only the playback
  // controls, the row below and the notice; and an empty handler that exists only to trigger Sync.
  form_->playback->Wire(
      app_->playback, [this](const std::function<void()>& h) { Handle(h); },
      [this](const std::function<void()>& h) {
        app_->Handle(h);
        form_->playback->Sync();
        form_->LayOutRowBelow();
        ShowNotice();
      },
      [this] { Handle([] {}); });
}

// Returns true when the key is consumed. Space toggles playback only in the main window, with no
// modal dialog open and the focus not in a line edit or the colour grid. Auto-repeated Space is
// consumed without toggling, so holding it does not flicker play and stop. While stopped, every
// other key passes on.
bool Shell::PlaybackKey(QObject* watched, const QKeyEvent& key, Qt::KeyboardModifiers mods) {
  const QWidget* window = static_cast<QWidget*>(watched)->window();
  if (QApplication::activeModalWidget() != nullptr || window != form_.get()) return false;
  const QWidget* focus = QApplication::focusWidget();
  const bool typing = qobject_cast<const QLineEdit*>(focus) != nullptr;
  // Space plays and stops, and presses no button, outside the text fields and the colour grid.
  if (key.key() == Qt::Key_Space && mods == Qt::NoModifier && !typing &&
      qobject_cast<const ColorGridWidget*>(focus) == nullptr) {
    if (!key.isAutoRepeat()) Handle([&] { app_->playback.PlayClick(); });
    return true;
  }
  if (!app_->playback.Playing()) return false;
  // While playing, Esc only stops; the keys that would change the drawing do nothing (Delete and
  // Ctrl+A still edit the field being typed in).
  if (key.key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    Handle([&] { app_->playback.Stop(); });
    return true;
  }
  // Delete and Ctrl+A are swallowed during playback unless a line edit has the focus, where they
  // keep editing the text.
  const bool edits = (key.key() == Qt::Key_Delete && mods == Qt::NoModifier) ||
                     (key.key() == Qt::Key_A && mods == Qt::ControlModifier);
  if (edits) return !typing;
  // Any combination that includes Ctrl, such as Ctrl+Shift+Z, is swallowed with these letters, so
  // undo, redo, carry and apply-to-shot never run during playback.
  const bool drawingKey =
      (mods & Qt::ControlModifier) != 0 && (key.key() == Qt::Key_Z || key.key() == Qt::Key_Y ||
                                            key.key() == Qt::Key_K || key.key() == Qt::Key_A);
  return drawingKey;
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on widgets are examined; every other event passes untouched.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Masking to four modifiers makes the exact comparisons below ignore modifiers such as the
  // keypad flag.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);
  // Playback keys are checked first, so while playing, Esc stops playback instead of clearing the
  // selection.
  if (PlaybackKey(watched, *key, mods)) return true;
  void (App::*undoRedo)() = nullptr;
  bool carry = false;
  // The selection's keys: wherever the focus is while "選択(&S)" is down, else not in a text box
  // (where they delete, select all the text and leave as they always do).
  void (App::*selectionKey)() = nullptr;
  if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
    selectionKey = &App::DeleteKeyPress;
  } else if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
    selectionKey = &App::SelectAllKeyPress;
  } else if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    selectionKey = &App::SelectNoneKeyPress;
  }
  // Unlike the shortcuts below, the selection keys act only in the main window.
  if (selectionKey != nullptr) {
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (QApplication::activeModalWidget() != nullptr || window != form_.get()) return false;
    if (!app_->gestures.selectMode && qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      return false;
    }
    Handle([&] { (app_.get()->*selectionKey)(); });
    return true;
  }
  // Ctrl+Shift+A is stored in undoRedo as well. It cannot clash with Ctrl+A above, because that
  // branch needs the exact Ctrl modifier alone.
  if (key->key() == Qt::Key_A && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
    undoRedo = &App::ApplyPenToShotClick;
  } else if (key->key() == Qt::Key_Z && mods == Qt::ControlModifier) {
    undoRedo = &App::UndoKeyPress;
  } else if ((key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
             (key->key() == Qt::Key_Y && mods == Qt::ControlModifier)) {
    undoRedo = &App::RedoKeyPress;
  } else if (key->key() == Qt::Key_K && mods == Qt::ControlModifier) {
    carry = true;
  } else {
    return false;
  }
  // Only in the main window and the pen list window, and never under a modal dialog.
  const QWidget* window = static_cast<QWidget*>(watched)->window();
  // These shortcuts also work while the pen list window is active.
  if (QApplication::activeModalWidget() != nullptr ||
      (window != form_.get() && window != penList_)) {
    return false;
  }
  if (carry) {
    Handle([&] { app_->frames.CarryClick(); });
  } else {
    Handle([&] { (app_.get()->*undoRedo)(); });
  }
  return true;
}

void Shell::WirePens() {
  MainForm& f = *form_;
  // Typed thickness text is only stored, without Sync, so the field is not rewritten while typing.
  // Enter and leaving the field go through the full Handle.
  connect(f.thickness, &QLineEdit::textEdited, this, [this](const QString& text) {
    app_->Handle([&] { app_->pens.controls.thickness = text.toStdString(); });
  });
  f.thickness->onEnter = [this] { Handle([&] { app_->pens.ThicknessKeyPress(kEnterKey); }); };
  f.thickness->onExit = [this] { Handle([&] { app_->pens.ThicknessExit(); }); };
  // The member pointer is copied into each connection, so one helper wires every button to its own
  // PenPanel handler.
  auto click = [this](QPushButton* b, void (PenPanel::*handler)()) {
    connect(b, &QPushButton::clicked, this,
            [this, handler] { Handle([&] { (app_->pens.*handler)(); }); });
  };
  click(f.mul2, &PenPanel::Mul2Click);
  click(f.div2, &PenPanel::Div2Click);
  click(f.inc1, &PenPanel::Inc1Click);
  click(f.dec1, &PenPanel::dec1Click);
  click(f.fgPrecidion, &PenPanel::FGPrecidionClick);
  click(f.bgPrecidion, &PenPanel::BGPrecidionClick);
  auto slider = [this](QSlider* s, void (PenPanel::*handler)(int)) {
    connect(s, &QSlider::valueChanged, this,
            [this, handler](int v) { Handle([&] { (app_->pens.*handler)(v); }); });
  };
  slider(f.redSlope, &PenPanel::RedSlopeChange);
  slider(f.greenSlope, &PenPanel::GreenSlopeChange);
  slider(f.blueSlope, &PenPanel::BlueSlopeChange);
  slider(f.coreSize, &PenPanel::CoreSizeChange);
  f.colorGrid->onPress = [this](MouseButton b, int cell) {
    Handle([&] { app_->pens.SetColorGridMouseDown(b, cell); });
  };
  f.colorGrid->onDrag = [this](int cell) {
    Handle([&] { app_->pens.SetColorGridMouseMove(cell); });
  };
  f.colorGrid->onRelease = [this] { Handle([&] { app_->pens.SetColorGridMouseUp(); }); };
  f.colorGrid->onKey = [this](ColorGrid::Key k) {
    Handle([&] { app_->pens.SetColorGridKeyDown(k); });
  };
  connect(f.showPenList, &QPushButton::clicked, this,
          [this] { Handle([&] { app_->penList.ShowPenListClick(); }); });
}

void Shell::WireFrames() {
  MainForm& f = *form_;
  auto edit = [this](CommitEdit* e, void (FrameWorkflow::*change)(const std::string&),
                     void (FrameWorkflow::*key)(char), void (FrameWorkflow::*exit)()) {
    // Unlike thickness, each keystroke in a name field runs the full Handle and Sync.
    connect(e, &QLineEdit::textEdited, this, [this, e, change](const QString& text) {
      Handle([&] {
        (app_->frames.*change)(text.toStdString());
        e->setCursorPosition(static_cast<int>(e->text().size()));  // a change: caret at the end
      });
    });
    e->onEnter = [this, key] { Handle([&] { (app_->frames.*key)(kEnterKey); }); };
    e->onExit = [this, exit] { Handle([&] { (app_->frames.*exit)(); }); };
  };
  edit(f.inputFilen, &FrameWorkflow::InputFilenChange, &FrameWorkflow::InputFilenKeyPress,
       &FrameWorkflow::InputFilenExit);
  edit(f.outputFilen, &FrameWorkflow::OutputFilenChange, &FrameWorkflow::OutputFilenKeyPress,
       &FrameWorkflow::OutputFilenExit);
  edit(f.uraFilen, &FrameWorkflow::UraFilenChange, &FrameWorkflow::UraFilenKeyPress,
       &FrameWorkflow::UraFilenExit);
  edit(f.matteFilen, &FrameWorkflow::MatteFilenChange, &FrameWorkflow::MatteFilenKeyPress,
       &FrameWorkflow::MatteFilenExit);
  auto click = [this](QPushButton* b, void (FrameWorkflow::*handler)()) {
    connect(b, &QPushButton::clicked, this,
            [this, handler] { Handle([&] { (app_->frames.*handler)(); }); });
  };
  click(f.inputRef, &FrameWorkflow::InputRefClick);
  click(f.outPutRef, &FrameWorkflow::OutPutRefClick);
  click(f.uraRef, &FrameWorkflow::UraRefClick);
  click(f.matteRef, &FrameWorkflow::MatteRefClick);
  connect(f.useMatte, &QCheckBox::toggled, this,
          [this](bool on) { Handle([&] { app_->frames.UseMatteClick(on); }); });
  connect(f.showMatte, &QCheckBox::toggled, this,
          [this](bool on) { Handle([&] { app_->frames.ShowMatteClick(on); }); });
  // The reveal's two fields.
  for (const auto& [field, change] : {std::pair{f.revealStart, &App::RevealStartChange},
                                      std::pair{f.revealEnd, &App::RevealEndChange}}) {
    connect(field, &QLineEdit::textEdited, this, [this, change = change](const QString& text) {
      app_->Handle([&] { (app_.get()->*change)(text.toStdString()); });
    });
    field->onEnter = [this] { Handle([&] { app_->RevealKeyPress(kEnterKey); }); };
    field->onExit = [this] { Handle([&] { app_->RevealExit(); }); };
  }
  click(f.prev, &FrameWorkflow::PrevClick);
  click(f.next, &FrameWorkflow::NextClick);
  click(f.prevIO, &FrameWorkflow::PrevIOClick);
  click(f.nextIO, &FrameWorkflow::NextIOClick);
  click(f.prevU, &FrameWorkflow::PrevUClick);
  click(f.nextU, &FrameWorkflow::NextUClick);
  // The box already shows its new state, so the flag is written without a Sync.
  auto option = [this](QCheckBox* box, bool FrameWorkflow::*state) {
    connect(box, &QCheckBox::toggled, this,
            [this, state](bool on) { app_->Handle([&] { app_->frames.*state = on; }); });
  };
  option(f.saveAnd, &FrameWorkflow::saveAnd);
  option(f.smoothing, &FrameWorkflow::smoothing);
  option(f.saveOnlyEffects, &FrameWorkflow::saveOnlyEffects);
}

void Shell::WireView() {
  MainForm& f = *form_;
  connect(f.dispRef, &QCheckBox::toggled, this,
          [this](bool on) { Handle([&] { app_->view.DispRefClick(on); }); });
  // The typed zoom text is only stored. Enter, leaving the field and the two zoom buttons run the
  // full Handle.
  connect(f.zoomRate, &QLineEdit::textEdited, this, [this](const QString& text) {
    app_->Handle([&] { app_->view.zoomRateText = text.toStdString(); });
  });
  f.zoomRate->onEnter = [this] { Handle([&] { app_->view.ZoomRateKeyPress(kEnterKey); }); };
  f.zoomRate->onExit = [this] { Handle([&] { app_->view.ZoomRateExit(); }); };
  connect(f.zoomDiv2, &QPushButton::clicked, this,
          [this] { Handle([&] { app_->view.ZoomDiv2Click(); }); });
  connect(f.zoomMul2, &QPushButton::clicked, this,
          [this] { Handle([&] { app_->view.ZoomMul2Click(); }); });
  f.drawable->onWheel = [this](Modifiers m, int dx, int dy) {
    Handle([&] { app_->view.Wheel(m, dx, dy); });
  };
  // Both bars share one handler that reads both values, so a change on either bar sends the
  // complete position.
  auto scrolled = [this] {
    Handle([&] {
      app_->view.ScrollTo(form_->horizontalScroll->value(), form_->verticalScroll->value());
    });
  };
  connect(f.horizontalScroll, &QScrollBar::valueChanged, this, scrolled);
  connect(f.verticalScroll, &QScrollBar::valueChanged, this, scrolled);
}

void Shell::WirePenList() {
  PenListToolWindow& p = *penList_;
  p.onSelect = [this](int row) { Handle([&] { app_->penList.PenListBoxClick(row); }); };
  p.onRegister = [this] { Handle([&] { app_->penList.RegistOneClick(); }); };
  p.onDelete = [this] { Handle([&] { app_->penList.DeleteClick(); }); };
  p.onClear = [this] { Handle([&] { app_->penList.ClearClick(); }); };
  p.onSave = [this] { Handle([&] { app_->penList.SaveClick(); }); };
  p.onLoadAppend = [this] { Handle([&] { app_->penList.LoadAppendClick(); }); };
  // Name edits are only stored, without Sync, so the pen list is not redrawn while typing.
  p.onNameEdited = [this](const std::string& name) {
    app_->Handle([&] { app_->penList.penName = name; });
  };
  p.onHide = [this] { Handle([&] { app_->penList.FormClose(); }); };
}

void Shell::Sync() {
  MainForm& f = *form_;
  App& a = *app_;
  f.undo->setEnabled(a.UndoEnabled());
  f.clear->setEnabled(a.ClearEnabled());
  SetText(f.thickness, a.pens.controls.thickness);
  SetSlider(f.redSlope, a.pens.controls.redSlope.Position());
  SetSlider(f.greenSlope, a.pens.controls.greenSlope.Position());
  SetSlider(f.blueSlope, a.pens.controls.blueSlope.Position());
  SetSlider(f.coreSize, a.pens.controls.coreSize.Position());
  f.fgColor->SetColor(a.pens.controls.fgColor);
  f.bgColor->SetColor(a.pens.controls.bgColor);
  f.colorGrid->update();
  SetCheck(f.saveAnd, a.frames.saveAnd);
  SetCheck(f.smoothing, a.frames.smoothing);
  SetCheck(f.saveOnlyEffects, a.frames.saveOnlyEffects);
  SetText(f.inputFilen, a.frames.inputFilen.text);
  SetText(f.outputFilen, a.frames.outputFilen.text);
  SetText(f.uraFilen, a.frames.uraFilen.text);
  SetCheck(f.useMatte, a.frames.useMatte);
  SetCheck(f.showMatte, a.frames.showMatte);
  SetText(f.matteFilen, a.frames.matteFilen.text);
  f.ShowMatteRow(a.frames.useMatte);
  SetText(f.revealStart, a.reveal.start);
  SetText(f.revealEnd, a.reveal.end);
  f.revealRow->setVisible(a.gestures.selectMode);
  const FrameButtons& b = a.frames.buttons;
  f.prev->setEnabled(b.prev);
  f.next->setEnabled(b.next);
  f.prevIO->setEnabled(b.prevIO);
  f.nextIO->setEnabled(b.nextIO);
  f.prevU->setEnabled(b.prevU);
  f.nextU->setEnabled(b.nextU);
  SetCheck(f.dispRef, a.view.dispRef);
  SetCheck(f.onion, a.frames.onionShown);
  SetCheck(f.pressure, a.pens.controls.pressure);
  SetCheck(f.glowPass, a.frames.saveGlowPass);
  SetIndex(f.stabiliserMode, static_cast<int>(a.gestures.stabiliser.mode));
  SetValue(f.stabiliserStrength, a.gestures.stabiliser.Strength());
  // Each mode button is set only when it differs from the App's mode. The signal blocker keeps
  // toggled from calling MoveClick, SelectClick or PinClick again.
  if (f.move->isChecked() != a.gestures.moveMode) {
    const QSignalBlocker quiet(f.move);
    f.move->setChecked(a.gestures.moveMode);
  }
  if (f.select->isChecked() != a.gestures.selectMode) {
    const QSignalBlocker quiet(f.select);
    f.select->setChecked(a.gestures.selectMode);
  }
  if (f.pins->isChecked() != a.gestures.pinMode) {
    const QSignalBlocker quiet(f.pins);
    f.pins->setChecked(a.gestures.pinMode);
  }
  SetText(f.zoomRate, a.view.zoomRateText);
  ShowNotice();
  const TrackBar& bar = a.undo.primBar;
  // The slider is refreshed only while the undo window is open; beforeUndoWindow loads it when the
  // window opens.
  if (undo_->isVisible()) undo_->SetSlider(bar.maximum, bar.position, bar.tickFrequency);
  penList_->Show(a.penList.ItemNames(), a.penList.itemIndex, a.penList.penName,
                 a.penList.deleteEnabled, a.penList.clearEnabled, a.penList.saveEnabled);
  // Sync only hides the pen list; ShowPenListWindow is the only path that shows it.
  if (!a.penList.visible && penList_->isVisible()) penList_->hide();
  // The strip caught up with what the handler did (the core syncs it again after this, to no
  // effect), so that it shows the frame just stepped to.
  a.playback.Sync();
  f.playback->Sync();
  f.LayOutRowBelow();
  // Locking runs last, after the steps above have set each control's enabled state for this
  // handler.
  LockForPlayback(a.playback.Playing());
}

// During playback, the card name of an unreadable frame replaces the frames' notice. Otherwise the
// notice is translated, or cleared when there is none.
void Shell::ShowNotice() {
  const App& a = *app_;
  // A frame playback cannot read is a grey card with its name over it.
  const std::string& card = a.playback.player.CardName();
  if (a.playback.Playing() && !card.empty()) {
    form_->drawable->SetNotice(QString::fromStdString(card));
  } else {
    form_->drawable->SetNotice(a.frames.notice ? Translate(*a.frames.notice) : QString());
  }
}

// This runs on every Sync. While playing, each call disables the controls that are enabled at that
// moment, so controls enabled again by Sync are locked again. When playback stops, only the
// widgets recorded here are re-enabled, and QPointer skips any that were destroyed.
void Shell::LockForPlayback(bool playing) {
  MainForm& f = *form_;
  // The pen list window is disabled as a whole rather than control by control.
  penList_->setEnabled(!playing);
  if (!playing) {
    // With nothing locked, the focus is left alone, so an ordinary Sync never moves it.
    if (lockedForPlayback_.empty()) return;
    for (const QPointer<QWidget>& w : lockedForPlayback_) {
      if (w) w->setEnabled(true);
    }
    lockedForPlayback_.clear();
    if (focusBeforePlayback_) focusBeforePlayback_->setFocus(Qt::OtherFocusReason);
    focusBeforePlayback_.clear();
    return;
  }
  // The focus goes to "再生" first: a control disabled with the focus on it would pass the focus
  // on as a tab does, through the name fields, each taking it as a reason to load its file.
  if (lockedForPlayback_.empty()) {
    // The focus is saved only when the lock begins, and it is restored when playback stops.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == form_.get() && focus != f.playback->play) {
      focusBeforePlayback_ = focus;
      f.playback->play->setFocus(Qt::OtherFocusReason);
    }
  }
  // Every control but "再生", the zoom and the playback settings; the drawing area and its scroll
  // bars stay (gestures are ignored while playing).
  const QWidget* allowed[] = {f.zoomDiv2, f.zoomRate,         f.zoomMul2,
                              f.drawable, f.horizontalScroll, f.verticalScroll};
  for (QWidget* w : f.findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<ColorGridWidget*>(w);
    // Controls that are already disabled are not recorded, so they stay disabled after playback
    // ends.
    if (!control || !w->isEnabled() || f.playback->StaysEnabled(w) ||
        std::find(std::begin(allowed), std::end(allowed), w) != std::end(allowed)) {
      continue;
    }
    // A spin box's own line edit follows its box.
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
    w->setEnabled(false);
    lockedForPlayback_.push_back(w);
  }
}

}  // namespace shinestroke
