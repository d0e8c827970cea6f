// The Qt shell's wiring: widgets reach the core's handlers and show its state. Runs on the
// offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabletEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/qt_shell.h"
#include "frames/qt/qt_picture_store.h"
#include "raster/qt/layer_image.h"
#include "strokefile/journal.h"

namespace shinestroke {
namespace {

// Dialog answers scripted by the test; every call recorded.
class FakeDialogs : public UserDialogs {
 public:
  bool confirmAnswer = true;
  bool undoAnswer = true;
  std::vector<std::string> confirms, messages, errors;
  int beeps = 0, colorPicks = 0, fileDialogs = 0, undoWindows = 0;

  bool Confirm(const Message& text, ConfirmButtons) override {
    confirms.push_back(text.Text());
    return confirmAnswer;
  }
  void ShowMessage(const Message& text) override { messages.push_back(text.Text()); }
  void Beep() override { ++beeps; }
  void ShowError(const Message& text) override { errors.push_back(text.Text()); }
  std::optional<ColorValue> PickColor(ColorValue) override {
    ++colorPicks;
    return 0x0000FF;
  }
  bool RunFileDialog(FileDialog&) override {
    ++fileDialogs;
    return false;
  }
  bool RunUndoWindow() override {
    ++undoWindows;
    return undoAnswer;
  }
  RecoveryChoice ChooseRecovery(const Message&, const std::vector<RecoveryItem>&) override {
    return {};
  }
};

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods, QPoint p) {
  QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, mods);
  QApplication::sendEvent(w, &event);
}

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  FakeDialogs dialogs_;
  std::unique_ptr<Shell> shell_;

  MainForm& Form() { return shell_->Form(); }
  App& Core() { return shell_->Core(); }

  void Drag(Qt::MouseButton button, Qt::KeyboardModifiers mods, std::vector<QPoint> points) {
    QWidget* area = Form().drawable;
    SendMouse(area, QEvent::MouseButtonPress, button, button, mods, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
      SendMouse(area, QEvent::MouseMove, Qt::NoButton, button, mods, points[i]);
    }
    SendMouse(area, QEvent::MouseButtonRelease, button, Qt::NoButton, mods, points.back());
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = FakeDialogs();
    shell_ = std::make_unique<Shell>(dir_->filePath(QStringLiteral("shinestroke")).toStdString(),
                                     &dialogs_);
    shell_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
  }

  void cleanup() {
    shell_.reset();
    dir_.reset();
  }

  void startsAsDesigned() {
    QCOMPARE(Form().windowTitle(), QStringLiteral("Shinestroke Version 1.0e-33"));
    QCOMPARE(Form().drawable->size(), QSize(320, 240));
    QCOMPARE(Form().drawable->Grab().pixel(10, 10), qRgb(0, 0, 0));
    QVERIFY(!Form().undo->isEnabled());
    QVERIFY(!Form().clear->isEnabled());
    for (QPushButton* b :
         {Form().prev, Form().next, Form().prevIO, Form().nextIO, Form().prevU, Form().nextU}) {
      QVERIFY(!b->isEnabled());
    }
    QVERIFY(Form().saveAnd->isChecked());
    QVERIFY(Form().smoothing->isChecked());
    QVERIFY(!Form().saveOnlyEffects->isChecked());
    QVERIFY(!Form().dispRef->isChecked());
    QVERIFY(!shell_->PenList().isVisible());
    QCOMPARE(Form().thickness->text(), QStringLiteral("30"));
    QCOMPARE(Form().drawable->focusPolicy(), Qt::NoFocus);
  }

  void buttonsReachTheirHandlers() {
    struct Case {
      QPushButton* button;
      const char* thicknessAfter;
    };
    const Case cases[] = {
        {Form().mul2, "60"}, {Form().div2, "30"}, {Form().inc1, "31"}, {Form().dec1, "30"}};
    for (const Case& c : cases) {
      QTest::mouseClick(c.button, Qt::LeftButton);
      QCOMPARE(Form().thickness->text(), QString::fromLatin1(c.thicknessAfter));
      QCOMPARE(Core().pen.StampImage().Width(), QString::fromLatin1(c.thicknessAfter).toInt());
    }
    QTest::mouseClick(Form().zoomMul2, Qt::LeftButton);
    QCOMPARE(static_cast<double>(Core().view.zoomRatio), 2.0);
    QCOMPARE(Form().zoomRate->text(), QStringLiteral("2"));
    QCOMPARE(Form().drawable->size(), QSize(640, 480));
    QTest::mouseClick(Form().zoomDiv2, Qt::LeftButton);
    QCOMPARE(Form().drawable->size(), QSize(320, 240));
    QTest::mouseClick(Form().dispRef, Qt::LeftButton);
    QVERIFY(Core().view.dispRef);
    QTest::mouseClick(Form().fgPrecidion, Qt::LeftButton);
    QCOMPARE(dialogs_.colorPicks, 1);
    QCOMPARE(Form().fgColor->palette().color(QPalette::Window), QColor(255, 0, 0));
    QTest::mouseClick(Form().inputRef, Qt::LeftButton);
    QCOMPARE(dialogs_.fileDialogs, 1);
    QTest::mouseClick(Form().showPenList, Qt::LeftButton);
    QVERIFY(shell_->PenList().isVisible());
    QVERIFY(Core().penList.visible);
  }

  void nameEditsUpdateTheStepButtons() {
    QTest::mouseClick(Form().inputFilen, Qt::LeftButton);
    QTest::keyClicks(Form().inputFilen, QStringLiteral("shot001.bmp"));
    QCOMPARE(Core().frames.inputFilen.text, std::string("shot001.bmp"));
    QVERIFY(!Form().nextIO->isEnabled());
    QTest::keyClick(Form().inputFilen, Qt::Key_Return);
    QVERIFY(Form().nextIO->isEnabled());
    QVERIFY(Form().next->isEnabled());
    QVERIFY(!Form().nextU->isEnabled());
  }

  void acceleratorsClickWithoutMovingTheFocus() {
    Form().activateWindow();
    Form().zoomRate->setFocus();
    QTest::keyClick(Form().zoomRate, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Form().zoomRate, QStringLiteral("3"));
    QTest::keyClick(&Form(), Qt::Key_Plus, Qt::AltModifier);
    QTRY_COMPARE(static_cast<double>(Core().view.zoomRatio), 6.0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form().zoomRate));
  }

  void slidersSetFromCodeAreSilent() {
    QSignalSpy moved(Form().redSlope, &QSlider::valueChanged);
    PenState state;
    state.slopeRed = 450;
    Core().pens.ApplyPenState(state);
    shell_->Sync();
    QCOMPARE(Form().redSlope->value(), 300);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(Core().pen.Current().slopeRed, 300);
    // A user move reaches the handler and is captured.
    Form().redSlope->setFocus();
    QTest::keyClick(Form().redSlope, Qt::Key_Home);
    QCOMPARE(Core().pen.Current().slopeRed, 0);
  }

  void thicknessCommitsOnLeavingButNotOnWindowSwitch() {
    Form().activateWindow();
    Form().thickness->setFocus();
    Form().thickness->selectAll();
    QTest::keyClicks(Form().thickness, QStringLiteral("12"));
    QCOMPARE(Core().pen.StampImage().Width(), 30);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Form().thickness, &away);
    QCOMPARE(Core().pen.StampImage().Width(), 30);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(Form().thickness, &popup);
    QCOMPARE(Core().pen.StampImage().Width(), 30);
    QTest::keyClick(Form().thickness, Qt::Key_Tab);
    QCOMPARE(Core().pen.StampImage().Width(), 12);
    Form().thickness->setFocus();
    Form().thickness->selectAll();
    QTest::keyClicks(Form().thickness, QStringLiteral("7"));
    QTest::keyClick(Form().thickness, Qt::Key_Return);
    QCOMPARE(Core().pen.StampImage().Width(), 7);
  }

  void gesturesRecordTheirPrimitives() {
    const auto& prims = Core().history.prims;
    Drag(Qt::LeftButton, Qt::NoModifier, {{10, 10}, {20, 10}, {30, 15}});
    QCOMPARE(prims.size(), std::size_t{2});
    QCOMPARE(prims[1]->X1, 30);
    QVERIFY(Form().undo->isEnabled());
    Drag(Qt::LeftButton, Qt::ShiftModifier, {{50, 50}, {60, 60}, {90, 70}});
    QCOMPARE(prims.size(), std::size_t{3});
    QCOMPARE((std::tuple{prims[2]->Kind, prims[2]->X0, prims[2]->Y0, prims[2]->X1, prims[2]->Y1}),
             (std::tuple{std::uint8_t{pkLine}, 50, 50, 90, 70}));
    Drag(Qt::RightButton, Qt::NoModifier, {{100, 100}, {103, 104}});
    QCOMPARE(prims.size(), std::size_t{4});
    QCOMPARE(prims[3]->Kind, std::uint8_t{pkCircle});
    QCOMPARE(prims[3]->X1, 5);
    // A closed curve: Ctrl stands in for Alt; a right press while drawing closes it.
    QWidget* area = Form().drawable;
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier,
              {150, 150});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier,
              {180, 150});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier,
              {170, 180});
    SendMouse(area, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton,
              Qt::ControlModifier, {160, 170});
    QCOMPARE(prims.back()->Kind, std::uint8_t{pkClosed});
    // The fill painted the inside with the core colour (white) onto the view.
    QCOMPARE(Form().drawable->Grab().pixel(165, 160), qRgb(255, 255, 255));
    // Alt + left drag closes the curve on release.
    const std::size_t before = prims.size();
    Drag(Qt::LeftButton, Qt::AltModifier, {{20, 200}, {60, 200}, {40, 230}});
    QCOMPARE(prims.size(), before + 3);
    QCOMPARE(prims.back()->Kind, std::uint8_t{pkClosed});
    QCOMPARE((std::pair{prims.back()->X1, prims.back()->Y1}), (std::pair{40, 230}));
  }

  // Ctrl+Z takes back the last stroke even in an edit that has just taken typing, and
  // Ctrl+Shift+Z and Ctrl+Y bring it back.
  void undoKeysActOnTheDrawingWhereverTheFocusIs() {
    const auto& prims = Core().history.prims;
    Drag(Qt::LeftButton, Qt::NoModifier, {{10, 10}, {20, 10}});
    Drag(Qt::LeftButton, Qt::NoModifier, {{10, 50}, {20, 50}});
    QCOMPARE(prims.size(), std::size_t{2});
    Form().activateWindow();
    Form().thickness->setFocus();
    Form().thickness->selectAll();
    QTest::keyClicks(Form().thickness, QStringLiteral("12"));
    QTest::keyClick(Form().thickness, Qt::Key_Return);
    QTest::keyClick(Form().thickness, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(prims.size(), std::size_t{1});
    QTest::keyClick(Form().thickness, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(prims.size(), std::size_t{2});
    QTest::keyClick(Form().outputFilen, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Form().outputFilen, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(prims.size(), std::size_t{0});
    QTest::keyClick(&Form(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(prims.size(), std::size_t{1});
    QCOMPARE(dialogs_.beeps, 0);
  }

  // Delete, Ctrl+A and Esc: in a text box they edit its text unless "選択(&S)" is down; then, and
  // outside the text boxes, they act on the selection.
  void selectionKeysGoToTheTextBoxUnlessSelecting() {
    Drag(Qt::LeftButton, Qt::NoModifier, {{10, 10}, {60, 10}});
    Drag(Qt::LeftButton, Qt::NoModifier, {{10, 50}, {60, 50}});
    const Selection& selection = Core().gestures.selection;
    Form().activateWindow();
    CommitEdit* box = Form().outputFilen;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("out001.bmp"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(selection.Empty());
    QCOMPARE(box->selectedText(), QStringLiteral("out001.bmp"));
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QString());
    // With "選択(&S)" down the same keys select, in the same box.
    QTest::mouseClick(Form().select, Qt::LeftButton);
    QVERIFY(Core().gestures.selectMode);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("out001.bmp"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selection.Gestures().size(), std::size_t{2});
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(selection.Empty());
    // A click on the drawing selects the stroke under it; Delete takes it away, and the text
    // box keeps its text.
    Drag(Qt::LeftButton, Qt::NoModifier, {{30, 51}, {30, 51}});
    QCOMPARE(selection.Gestures(), (std::vector<std::size_t>{1}));
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("out001.bmp"));
    QVERIFY(selection.Empty());
    QCOMPARE(Core().history.prims.back()->Kind, std::uint8_t{pkErase});
    // Nothing selected: Delete beeps and changes nothing.
    const std::size_t entries = Core().history.prims.size();
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(dialogs_.beeps, 1);
    QCOMPARE(Core().history.prims.size(), entries);
    // "移動(&M)" puts "選択(&S)" up.
    QTest::mouseClick(Form().move, Qt::LeftButton);
    QVERIFY(!Form().select->isChecked());
  }

  // A stylus's events reach the drawing as they come, with their pressures while the box is
  // ticked and as a mouse's when it is not.
  void stylusPressureScalesOnlyWhenTicked() {
    QPointingDevice stylus(QStringLiteral("stylus"), 7, QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Pen,
                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                           1, 2);
    QWidget* area = Form().drawable;
    const auto send = [&](QEvent::Type type, QPoint p, double pressure, Qt::MouseButton button,
                          Qt::MouseButtons held) {
      QTabletEvent event(type, &stylus, QPointF(p), area->mapToGlobal(QPointF(p)), pressure, 0, 0,
                         0, 0, 0, Qt::NoModifier, button, held);
      QApplication::sendEvent(area, &event);
      QVERIFY(event.isAccepted());
    };
    const auto stroke = [&] {
      send(QEvent::TabletPress, {10, 10}, 1.0, Qt::LeftButton, Qt::LeftButton);
      send(QEvent::TabletMove, {40, 10}, 0.25, Qt::NoButton, Qt::LeftButton);
      send(QEvent::TabletMove, {80, 10}, 0.5, Qt::NoButton, Qt::LeftButton);
      send(QEvent::TabletRelease, {80, 10}, 0.0, Qt::LeftButton, Qt::NoButton);
    };
    const auto& prims = Core().history.prims;
    Form().pressure->click();
    QVERIFY(Core().pens.controls.pressure);
    stroke();
    QCOMPARE(prims.size(), std::size_t{2});
    QCOMPARE((std::pair{prims[0]->Pressure0, prims[0]->Pressure1}),
             (std::pair<Pressure, Pressure>{65535, 16384}));
    QCOMPARE((std::pair{prims[1]->Pressure0, prims[1]->Pressure1}),
             (std::pair<Pressure, Pressure>{16384, 32768}));
    QCOMPARE(Core().gestures.gestureMode, Gestures::kIdle);
    Form().pressure->click();
    stroke();
    QCOMPARE(prims.size(), std::size_t{4});
    QVERIFY(!prims[2]->HasPressure() && !prims[3]->HasPressure());
  }

  // The previous frame's outlines change the pixels on screen while the box is ticked, and
  // nothing else: not the view buffer, not the undo thumbnail.
  void onionSkinIsOnScreenOnly() {
    QImage frame(64, 48, QImage::Format_RGB888);
    frame.fill(QColor(20, 40, 60));
    const QString first = dir_->filePath(QStringLiteral("f001.bmp"));
    QVERIFY(frame.save(first, "BMP"));
    QVERIFY(frame.save(dir_->filePath(QStringLiteral("f002.bmp")), "BMP"));
    Core().Handle([&] { Core().frames.OpenInputPicture(first.toStdString()); });
    Drag(Qt::LeftButton, Qt::NoModifier, {{5, 5}, {40, 30}});
    Drag(Qt::RightButton, Qt::NoModifier, {{30, 20}, {36, 20}});
    Form().next->click();
    QCOMPARE(Core().frames.inputFilen.text,
             dir_->filePath(QStringLiteral("f002.bmp")).toStdString());
    Drag(Qt::LeftButton, Qt::NoModifier, {{50, 5}, {55, 40}});
    Core().undo.FormShow();
    const auto thumbnail = Core().undo.preview;
    const Layer view = Core().layers.view;
    const QImage before = Form().drawable->Grab();

    Form().onion->click();
    QVERIFY(Core().frames.onionShown);
    const QImage shown = Form().drawable->Grab();
    QVERIFY(shown != before);
    // Half-strength magenta over the frame's colour on the stroke's path.
    const QColor onPath = shown.pixelColor(5, 5);
    QVERIFY(onPath.red() > onPath.green() + 60 && onPath.blue() > onPath.green() + 60);
    QVERIFY(Core().layers.view.Pixel(5, 5) == view.Pixel(5, 5));
    Core().undo.FormShow();
    QVERIFY(Core().undo.preview == thumbnail);

    Form().onion->click();
    QCOMPARE(Form().drawable->Grab(), before);
  }

  // "ピン(&T)" puts "移動(&M)" and "選択(&S)" up; a click on the picture puts a numbered yellow
  // cross there, over the view but never in it, and Delete with the pointer on it takes it away.
  void pinsAreMarkedOnScreenOnly() {
    QImage frame(96, 64, QImage::Format_RGB888);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const int v = (x * 37 + y * 91 + (x * y) % 17) % 200;
        frame.setPixelColor(x, y, QColor(v, v, v));
      }
    }
    const QString first = dir_->filePath(QStringLiteral("p001.bmp"));
    QVERIFY(frame.save(first, "BMP"));
    Core().Handle([&] { Core().frames.OpenInputPicture(first.toStdString()); });
    QTest::mouseClick(Form().select, Qt::LeftButton);
    QTest::mouseClick(Form().pins, Qt::LeftButton);
    QVERIFY(Core().gestures.pinMode);
    QVERIFY(!Form().select->isChecked() && !Form().move->isChecked());
    const QImage before = Form().drawable->Grab();
    const Layer view = Core().layers.view;
    Drag(Qt::LeftButton, Qt::NoModifier, {{40, 30}, {40, 30}});
    QCOMPARE(Core().gestures.pins.All().size(), std::size_t{1});
    QVERIFY(Core().history.prims.empty());
    const QImage marked = Form().drawable->Grab();
    const QColor arm = marked.pixelColor(44, 30);
    QVERIFY(arm.red() > 200 && arm.green() > 200 && arm.blue() < 60);
    QVERIFY(Core().layers.view.Pixel(44, 30) == view.Pixel(44, 30));
    SendMouse(Form().drawable, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier,
              QPoint(41, 31));
    QTest::keyClick(&Form(), Qt::Key_Delete);
    QVERIFY(Core().gestures.pins.Empty());
    QCOMPARE(Form().drawable->Grab(), before);
    QTest::mouseClick(Form().move, Qt::LeftButton);
    QVERIFY(!Form().pins->isChecked());
  }

  // "手ぶれ補正": the mode and the strength reach the core, each mode shows its own strength,
  // and a drag draws the steadied path.
  void stabiliserControlsReachTheCore() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             Form().stabiliserCaption, Form().stabiliserMode, Form().stabiliserStrength}) {
      QVERIFY2(w->isVisible() && Form().rect().contains(w->geometry()),
               qPrintable(w->objectName()));
    }
    QCOMPARE(Form().stabiliserMode->currentIndex(), 0);
    QCOMPARE(Form().stabiliserStrength->value(), 0);

    // A typed strength counts once committed.
    Form().stabiliserStrength->setFocus();
    Form().stabiliserStrength->selectAll();
    QTest::keyClicks(Form().stabiliserStrength, QStringLiteral("40"));
    QCOMPARE(Core().gestures.stabiliser.averageStrength, 0);
    QTest::keyClick(Form().stabiliserStrength, Qt::Key_Return);
    QCOMPARE(Core().gestures.stabiliser.averageStrength, 40);

    Form().stabiliserMode->setCurrentIndex(1);  // as a choice in its list does
    QCOMPARE(Core().gestures.stabiliser.mode, StabiliserMode::kRope);
    QCOMPARE(Form().stabiliserStrength->value(), 0);  // the rope's own strength
    QTest::keyClick(Form().stabiliserStrength, Qt::Key_Up);
    QCOMPARE(Core().gestures.stabiliser.ropeStrength, 1);
    Form().stabiliserStrength->setValue(30);
    QCOMPARE(Core().gestures.stabiliser, (StabiliserSettings{StabiliserMode::kRope, 40, 30}));

    // The widgets show the core's state, whoever changed it.
    shell_->Core().Handle([&] { Core().StabiliserModeChange(StabiliserMode::kAverage); });
    shell_->Sync();
    QCOMPARE(Form().stabiliserMode->currentIndex(), 0);
    QCOMPARE(Form().stabiliserStrength->value(), 40);

    // Jitter within the rope's 30 pixels draws nothing until the pen is lifted.
    Form().stabiliserMode->setCurrentIndex(1);
    Drag(Qt::LeftButton, Qt::NoModifier,
         {{100, 100}, {110, 104}, {96, 95}, {108, 100}, {112, 102}});
    QCOMPARE(Core().history.prims.size(), std::size_t{1});
    QCOMPARE((std::pair{Core().history.prims[0]->X1, Core().history.prims[0]->Y1}),
             (std::pair{112, 102}));
  }

  // "中割(&I)" reaches its handler: on the frame between two keys it draws their line halfway,
  // and the onion skin shows the first key in magenta and the second in green.
  void inbetweenBetweenTwoKeys() {
    QImage frame(64, 48, QImage::Format_RGB888);
    frame.fill(QColor(20, 40, 60));
    for (const char* name : {"f001.bmp", "f002.bmp", "f003.bmp"}) {
      QVERIFY(frame.save(dir_->filePath(QString::fromLatin1(name)), "BMP"));
    }
    Core().Handle([&] {
      Core().frames.OpenInputPicture(dir_->filePath(QStringLiteral("f001.bmp")).toStdString());
    });
    Drag(Qt::LeftButton, Qt::ShiftModifier, {{4, 10}, {20, 10}});
    Form().next->click();
    Form().next->click();
    Drag(Qt::LeftButton, Qt::ShiftModifier, {{40, 30}, {56, 30}});
    Form().prev->click();
    QCOMPARE(Core().frames.inputFilen.text,
             dir_->filePath(QStringLiteral("f002.bmp")).toStdString());
    QVERIFY(Core().history.prims.empty());

    QCOMPARE(Form().inbetween->text(), QStringLiteral("中割(&I)"));
    Form().inbetween->click();
    QCOMPARE(Core().history.prims.size(), std::size_t{1});
    const PrimData& line = *Core().history.prims.front();
    QCOMPARE(line.X0, 22);
    QCOMPARE(line.Y0, 20);
    QCOMPARE(line.X1, 38);
    QCOMPARE(line.Y1, 20);
    QCOMPARE(dialogs_.beeps, 0);

    Core().Handle([&] { Core().ClearClick(); });
    Form().onion->click();
    const QImage shown = Form().drawable->Grab();
    const QColor first = shown.pixelColor(12, 10), second = shown.pixelColor(48, 30);
    QVERIFY(first.red() > first.green() + 60 && first.blue() > first.green() + 60);
    QVERIFY(second.green() > second.red() + 60 && second.green() > second.blue() + 60);
  }

  void undoAndClearAskFirst() {
    Drag(Qt::LeftButton, Qt::NoModifier, {{10, 10}, {20, 10}, {30, 10}, {40, 10}});
    QCOMPARE(Core().history.prims.size(), std::size_t{3});
    dialogs_.undoAnswer = false;
    QTest::mouseClick(Form().undo, Qt::LeftButton);
    QCOMPARE(Core().history.prims.size(), std::size_t{3});
    dialogs_.undoAnswer = true;
    QTest::mouseClick(Form().undo, Qt::LeftButton);
    QCOMPARE(Core().history.prims.size(), std::size_t{2});
    dialogs_.confirmAnswer = false;
    QTest::mouseClick(Form().clear, Qt::LeftButton);
    QCOMPARE(dialogs_.confirms.back(), std::string("描画内容を破棄します。宜しいですか？"));
    QCOMPARE(Core().history.prims.size(), std::size_t{2});
    dialogs_.confirmAnswer = true;
    QTest::mouseClick(Form().clear, Qt::LeftButton);
    QVERIFY(Core().history.prims.empty());
    QVERIFY(!Form().undo->isEnabled());
  }

  void penListWindowMirrorsTheCore() {
    QTest::mouseClick(Form().showPenList, Qt::LeftButton);
    PenListToolWindow& list = shell_->PenList();
    QVERIFY(!list.Button("Save")->isEnabled());
    QTest::mouseClick(list.Button("RegistOne"), Qt::LeftButton);
    QTest::mouseClick(list.Button("RegistOne"), Qt::LeftButton);
    QCOMPARE(list.List()->count(), 2);
    QCOMPARE(list.List()->item(1)->text(), QStringLiteral("Default"));
    QVERIFY(list.Button("Save")->isEnabled());
    QVERIFY(!list.Button("Delete")->isEnabled());
    QTest::mouseClick(list.List()->viewport(), Qt::LeftButton, {},
                      list.List()->visualItemRect(list.List()->item(0)).center());
    QCOMPARE(Core().penList.itemIndex, 0);
    QVERIFY(list.Button("Delete")->isEnabled());
    QTest::mouseClick(list.Button("Delete"), Qt::LeftButton);
    QCOMPARE(list.List()->count(), 1);
    list.close();
    QVERIFY(!list.isVisible());
    QVERIFY(!Core().penList.visible);
  }

  // Closing the window asks nothing and keeps the journal of strokes drawn and not saved, for
  // the next start to offer back.
  void aPlainCloseKeepsTheUnsavedStrokes() {
    const std::string state = dir_->filePath(QStringLiteral("state")).toStdString();
    Core().StartJournal(state);
    Drag(Qt::LeftButton, Qt::ShiftModifier, {{20, 20}, {120, 80}});
    QCOMPARE(Core().history.prims.size(), std::size_t{1});
    const std::string journal = Core().frames.strokes.JournalPath();
    QVERIFY(!journal.empty());
    QVERIFY(Form().close());
    QVERIFY(dialogs_.confirms.empty());
    shell_.reset();
    QVERIFY(std::filesystem::exists(journal));
    std::vector<Message> problems;
    const std::vector<AbandonedJournal> left = FindAbandonedJournals(state, problems);
    QCOMPARE(left.size(), std::size_t{1});
    QCOMPARE(left[0].contents.strokes.entries.size(), std::size_t{1});
  }

  // A step onto a frame whose input is missing says so over the drawing, without a dialog,
  // until a frame with an input is loaded.
  void aMissingInputIsSaidOverTheDrawing() {
    const std::string in = dir_->filePath(QStringLiteral("in001.bmp")).toStdString();
    Layer picture(40, 30);
    FillLayer(picture, {10, 20, 30});
    QtPictureStore().Save(in, picture);
    Core().frames.OutputFilenChange(dir_->filePath(QStringLiteral("out001.bmp")).toStdString());
    Core().frames.InputFilenChange(in);
    Core().Handle([&] { Core().frames.InputFilenExit(); });
    shell_->Sync();
    QTest::mouseClick(Form().nextIO, Qt::LeftButton);
    QVERIFY(Core().frames.notice.has_value());
    QVERIFY2(Form().drawable->Notice().contains(QStringLiteral("in002.bmp")),
             qPrintable(Form().drawable->Notice()));
    QVERIFY(dialogs_.messages.empty());
    QTest::mouseClick(Form().prevIO, Qt::LeftButton);
    QVERIFY(Form().drawable->Notice().isEmpty());
  }

  // Opening the list or tabbing into it makes a row current but chooses no pen; the keyboard's
  // selection does.
  void focusInThePenListChoosesNoPen() {
    QTest::mouseClick(Form().showPenList, Qt::LeftButton);
    PenListToolWindow& list = shell_->PenList();
    for (int thickness : {12, 40}) {
      PenState pen;
      pen.thickness = thickness;
      Core().pens.ApplyPenState(pen);
      QTest::mouseClick(list.Button("RegistOne"), Qt::LeftButton);
    }
    Core().pens.ApplyPenState(PenState{});
    shell_->Sync();
    // What focus arriving in the list does: the first row becomes current, nothing is selected.
    QListWidget* box = list.List();
    box->selectionModel()->setCurrentIndex(box->model()->index(0, 0),
                                           QItemSelectionModel::NoUpdate);
    QCOMPARE(box->currentRow(), 0);
    QCOMPARE(Core().pen.StampImage().Width(), 30);
    QCOMPARE(Core().penList.itemIndex, -1);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(Core().penList.itemIndex, 1);
    QCOMPARE(Core().pen.StampImage().Width(), 40);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(Core().pen.StampImage().Width(), 12);
  }

  // A rubber-band circle of radius 0 keeps its point; the next press recomposes the whole area,
  // which covers the outline even where it reached past the area's edge.
  void thePressAfterAnOutlineCoversItAll() {
    QWidget* area = Form().drawable;
    SendMouse(area, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {}, {5, 5});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {}, {30, 5});
    SendMouse(area, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {}, {5, 5});
    QCOMPARE(Form().drawable->Grab().pixel(30, 5), qRgb(255, 0, 0));  // the outline is up
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, {200, 200});
    const QImage shown = Form().drawable->Grab();
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) QCOMPARE(shown.pixel(x, y), qRgb(0, 0, 0));
    }
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, {200, 200});
  }

  // Every change of a name edit puts the caret at the end of its text.
  void typingInANameEditMovesTheCaretToTheEnd() {
    QTest::mouseClick(Form().inputFilen, Qt::LeftButton);
    QTest::keyClicks(Form().inputFilen, QStringLiteral("abcdef"));
    Form().inputFilen->setCursorPosition(2);
    QTest::keyClicks(Form().inputFilen, QStringLiteral("X"));
    QCOMPARE(Form().inputFilen->text(), QStringLiteral("abXcdef"));
    QCOMPARE(Form().inputFilen->cursorPosition(), 7);
  }

  // The shuffled conversion of layer rows for the screen matches the plain one, for every row
  // length around its four-pixel step and its read past the end.
  void rowConversionPathsAgree() {
    std::vector<std::uint8_t> row(3 * 40 + 8);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (int n = 0; n <= 40; ++n) {
      std::vector<std::uint32_t> fast(static_cast<std::size_t>(n) + 1, 0xDEADBEEF),
          plain(static_cast<std::size_t>(n) + 1, 0xDEADBEEF);
      ConvertRowToRgb32(row.data(), fast.data(), n, RowPath::Sse2);
      ConvertRowToRgb32(row.data(), plain.data(), n, RowPath::Scalar);
      QCOMPARE(fast, plain);
      QCOMPARE(fast.back(), 0xDEADBEEFu);  // nothing written past the row
      if (n > 0) QCOMPARE(plain[0], 0xFF000000u | (11u + 2 * 37) << 16 | (11u + 37) << 8 | 11u);
    }
  }
};

// The real undo window: OK keeps the slider's entries, Cancel keeps everything.
class UndoWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void okAndCancel() {
    QTemporaryDir dir;
    Shell shell(dir.filePath(QStringLiteral("shinestroke")).toStdString());
    shell.Show();
    QWidget* area = shell.Form().drawable;
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, {10, 10});
    for (int x = 20; x <= 60; x += 10) {
      SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {}, {x, 10});
    }
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, {60, 10});
    const auto& prims = shell.Core().history.prims;
    QCOMPARE(prims.size(), std::size_t{5});
    auto answer = [&](const char* button, int slider) {
      QTimer::singleShot(50, [&, button, slider] {
        QVERIFY(shell.Undo().isVisible());
        QCOMPARE(shell.Undo().Slider()->maximum(), static_cast<int>(prims.size()) - 1);
        shell.Undo().Slider()->setValue(slider);
        shell.Undo().findChild<QPushButton*>(QString::fromLatin1(button))->click();
      });
      QTest::mouseClick(shell.Form().undo, Qt::LeftButton);
    };
    answer("BitBtn2", 1);  // Cancel
    QCOMPARE(prims.size(), std::size_t{5});
    answer("BitBtn1", 2);  // OK with the slider at 2
    QCOMPARE(prims.size(), std::size_t{2});
    // The thumbnail shows the two kept segments, (10, 10) to (30, 10) on the 320 x 240 picture,
    // as one red run on black.
    const QImage& thumb = shell.Undo().Sample()->Image();
    QVERIFY(!thumb.isNull());
    int row = -1, first = thumb.width(), last = -1, red = 0;
    for (int y = 0; y < thumb.height(); ++y) {
      for (int x = 0; x < thumb.width(); ++x) {
        const QRgb p = thumb.pixel(x, y);
        if (p == qRgb(0, 0, 0)) continue;
        QCOMPARE(p, qRgb(255, 0, 0));
        if (row < 0) row = y;
        QCOMPARE(y, row);  // one row only
        first = std::min(first, x);
        last = std::max(last, x);
        ++red;
      }
    }
    // The thumbnail is the picture's size here: the run is row 10 from 10 to 29 (a line leaves
    // out its last pixel), unbroken.
    QCOMPARE(row, 10);
    QCOMPARE(first, 10);
    QCOMPARE(last, 29);
    QCOMPARE(red, last - first + 1);
  }

  // The progress window of long work: nothing at first, then a dialog whose Cancel stops it.
  void progressWindow() {
    QtDialogs dialogs;
    QWidget parent;
    dialogs.parent = &parent;
    const auto shown = [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<QProgressDialog*>(w); p != nullptr && p->isVisible()) return p;
      }
      return static_cast<QProgressDialog*>(nullptr);
    };
    {
      const std::unique_ptr<ProgressWindow> quick = dialogs.BeginProgress(Message("quick"));
      QVERIFY(quick->Update(0.5));
      QVERIFY(shown() == nullptr);
    }
    const std::unique_ptr<ProgressWindow> slow = dialogs.BeginProgress(Message("slow"));
    QTest::qWait(600);
    QVERIFY(slow->Update(0.25));
    QProgressDialog* dialog = shown();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->labelText(), QStringLiteral("slow"));
    dialog->cancel();
    QVERIFY(!slow->Update(0.5));
  }
};

}  // namespace shinestroke

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int status = 0;
  {
    shinestroke::ShellTest shell;
    status |= QTest::qExec(&shell, argc, argv);
  }
  {
    shinestroke::UndoWindowTest undo;
    status |= QTest::qExec(&undo, argc, argv);
  }
  return status;
}

#include "shell_test.moc"
