// Playback in the main window on the offscreen platform: the play button and its keys, what is
// disabled while playing, the strip's row, and the window around a tiny picture.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/qt_shell.h"
#include "frames/qt/qt_picture_store.h"

namespace shinestroke {
namespace {

// Answers nothing and counts the beeps.
class QuietDialogs : public UserDialogs {
 public:
  int beeps = 0;
  bool Confirm(const Message&, ConfirmButtons) override { return false; }
  void ShowMessage(const Message&) override {}
  void Beep() override { ++beeps; }
  void ShowError(const Message& text) override { QFAIL(text.Text().c_str()); }
  std::optional<ColorValue> PickColor(ColorValue) override { return std::nullopt; }
  bool RunFileDialog(FileDialog&) override { return false; }
  bool RunUndoWindow() override { return false; }
  RecoveryChoice ChooseRecovery(const Message&, const std::vector<RecoveryItem>&) override {
    return {};
  }
};

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               QPoint p) {
  QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

}  // namespace

class PlaybackWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QuietDialogs dialogs_;
  std::unique_ptr<Shell> shell_;
  MainForm& Form() { return shell_->Form(); }
  App& Core() { return shell_->Core(); }
  std::string File(const char* name) {
    return dir_->filePath(QString::fromLatin1(name)).toStdString();
  }

  // Frames 1 to 3 of 40 x 30, each of its own colour; the window on frame 1 with a line drawn.
  void OpenShot() {
    for (int f = 1; f <= 3; ++f) {
      Layer picture(40, 30);
      FillLayer(picture, {static_cast<std::uint8_t>(60 * f), 20, 30});
      QtPictureStore().Save(File(("in00" + std::to_string(f) + ".bmp").c_str()), picture);
    }
    Core().Handle([&] { Core().frames.OpenInputPicture(File("in001.bmp")); });
    Core().Handle([&] { Core().frames.OutputFilenChange(File("out001.bmp")); });
    QWidget* area = Form().drawable;
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {20, 12});
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {20, 12});
    shell_->Sync();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = QuietDialogs();
    shell_ = std::make_unique<Shell>(File("shinestroke"), &dialogs_);
    shell_->Show();
    Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
  }

  void cleanup() {
    shell_.reset();
    dir_.reset();
  }

  // While playing every control is disabled but 再生, the zoom and the playback settings, and the
  // pen list window; they come back as they were.
  void playingDisablesAllButItsOwnControls() {
    OpenShot();
    QVERIFY(Form().undo->isEnabled());
    QVERIFY(Form().next->isEnabled());
    QTest::keyClick(&Form(), Qt::Key_Y, Qt::AltModifier);
    QVERIFY(Core().playback.Playing());
    QVERIFY(Form().playback->play->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{
             Form().undo, Form().clear, Form().next, Form().nextIO, Form().inputFilen,
             Form().thickness, Form().colorGrid, Form().redSlope, Form().select, Form().carry,
             Form().saveAnd, Form().dispRef, Form().stabiliserStrength, Form().showPenList,
             Form().playback->stripCheck}) {
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             Form().playback->play, Form().zoomDiv2, Form().zoomRate, Form().zoomMul2,
             Form().playback->rate, Form().playback->loop, Form().playback->cache,
             Form().playback->half}) {
      QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }
    QVERIFY(!shell_->PenList().isEnabled());
    // The label says the frame and the rate (all of it in its hint where the row is short).
    QVERIFY(Form().playback->label->toolTip().startsWith(QStringLiteral("1/3 ")));
    // No stroke starts on the drawing area, and the undo keys do nothing.
    const std::size_t entries = Core().history.prims.size();
    QWidget* area = Form().drawable;
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {30, 20});
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {35, 25});
    QTest::keyClick(&Form(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Core().history.prims.size(), entries);
    QTest::keyClick(&Form(), Qt::Key_Y, Qt::AltModifier);
    QVERIFY(!Core().playback.Playing());
    QVERIFY(Form().undo->isEnabled());
    QVERIFY(Form().next->isEnabled());
    QVERIFY(Form().thickness->isEnabled());
    QVERIFY(Form().playback->stripCheck->isEnabled());
    QVERIFY(shell_->PenList().isEnabled());
    QVERIFY(Form().playback->label->toolTip().isEmpty());
    QCOMPARE(dialogs_.beeps, 0);
  }

  // Space plays and stops wherever the focus is but in a text field or on the colour grid, and
  // then presses no focused button; Esc only stops, keeping the selection.
  void spaceAndEscape() {
    OpenShot();
    Form().saveAnd->setFocus();
    QTest::keyClick(Form().saveAnd, Qt::Key_Space);
    QVERIFY(Core().playback.Playing());
    QVERIFY(Form().saveAnd->isChecked());  // not toggled
    QTest::keyClick(Form().saveAnd, Qt::Key_Space);
    QVERIFY(!Core().playback.Playing());
    // Nothing the focus passed through on the way was committed: the frame is as it was, and
    // the focus is back.
    QCOMPARE(Core().history.prims.size(), std::size_t{1});
    QCOMPARE(QApplication::focusWidget(), Form().saveAnd);
    Form().thickness->setFocus();
    QTest::keyClick(Form().thickness, Qt::Key_Space);
    QVERIFY(!Core().playback.Playing());
    QCOMPARE(Form().thickness->text(), QStringLiteral("30 "));
    Form().colorGrid->setFocus();
    QTest::keyClick(Form().colorGrid, Qt::Key_Space);
    QVERIFY(!Core().playback.Playing());
    // A selection, kept by the Esc that stops.
    Core().Handle([&] { Core().SelectAllKeyPress(); });
    QVERIFY(!Core().gestures.selection.Empty());
    Form().saveAnd->setFocus();
    QTest::keyClick(Form().saveAnd, Qt::Key_Space);
    QVERIFY(Core().playback.Playing());
    QTest::keyClick(Form().playback->rate, Qt::Key_Escape);
    QVERIFY(!Core().playback.Playing());
    QVERIFY(!Core().gestures.selection.Empty());
    // A frame without a number: a beep, nothing plays.
    Core().Handle([&] { Core().frames.OutputFilenChange(File("out.bmp")); });
    QTest::mouseClick(Form().playback->play, Qt::LeftButton);
    QVERIFY(!Core().playback.Playing());
    QVERIFY(!Form().playback->play->isChecked());
    QCOMPARE(dialogs_.beeps, 1);
  }

  // A frame that cannot be read plays as a grey card with its name over it.
  void anUnreadableFrameIsACardWithItsName() {
    OpenShot();
    QFile broken(QString::fromStdString(File("in002.bmp")));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    std::int64_t now = 0;
    Core().playback.player.clock = [&] { return now; };
    QTest::mouseClick(Form().playback->play, Qt::LeftButton);
    Core().playback.Decodes().Wait();
    now = 1'000'000 / Core().playback.settings.rate + 1000;  // the second frame's time
    Core().Handle([&] { Core().playback.Tick(); });
    shell_->Sync();
    QCOMPARE(Form().drawable->Notice(), QStringLiteral("in002.bmp"));
    QCOMPARE(Form().drawable->Grab().pixel(5, 20), qRgb(96, 96, 96));
    QTest::mouseClick(Form().playback->play, Qt::LeftButton);
    QVERIFY(Form().drawable->Notice().isEmpty());
  }

  // "コマ一覧" shows the strip's row under the frame, 88 pixels more window; a click on a
  // thumbnail goes to that frame.
  void theStripsRow() {
    OpenShot();
    const int height = Form().height();
    QTest::mouseClick(Form().playback->stripCheck, Qt::LeftButton);
    QVERIFY(Core().playback.settings.strip);
    QVERIFY(Form().rowBelow->isVisible());
    QVERIFY(Form().playback->stripRow->isVisible());
    QCOMPARE(Form().rowBelow->y(), Form().drawableFrame->geometry().bottom() + 1 + 2);
    QCOMPARE(Form().height(),
             std::max(height, Core().view.geometry.frameHeight + 125 + Playback::kStripRowHeight));
    StripWidget* strip = Form().playback->strip;
    QCOMPARE(Core().playback.strip.Count(), std::size_t{3});
    QCOMPARE(Core().playback.strip.Width(), strip->width());
    const int cell = Core().playback.strip.CellWidth();
    SendMouse(strip, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
              {2 * cell + FrameStrip::kGap / 2 + 3, 30});
    QCOMPARE(Core().frames.inputFilen.text, File("in003.bmp"));
    QCOMPARE(Core().frames.outputFilen.text, File("out003.bmp"));
    // The strip outlines the frame stepped to at once.
    QCOMPARE(Core().playback.strip.Frames()->current, std::size_t{2});
    QVERIFY(QFile::exists(QString::fromStdString(File("out001.bmp"))));
    QTest::mouseClick(Form().playback->stripCheck, Qt::LeftButton);
    QVERIFY(!Form().rowBelow->isVisible());
  }

  // A 3 x 3 frame: the window is as wide as its rows need, the name fields show and the "参照"
  // buttons stay clear of the column; the rows lay out again when the window is resized.
  void aTinyFrameKeepsTheRowsReadable() {
    Layer tiny(3, 3);
    FillLayer(tiny, {1, 2, 3});
    QtPictureStore().Save(File("tiny001.bmp"), tiny);
    Core().Handle([&] { Core().frames.OpenInputPicture(File("tiny001.bmp")); });
    QCOMPARE(Form().drawable->size(), QSize(3, 3));
    QCOMPARE(Form().width(), Form().MinimumWidth());
    QVERIFY(Form().width() > 3 + 41 + 93);
    QVERIFY(Form().inputFilen->width() >= 100);
    for (QWidget* w : std::initializer_list<QWidget*>{Form().inputRef, Form().outPutRef,
                                                      Form().uraRef, Form().prev}) {
      QVERIFY2(w->x() > MainForm::kLeftColumn + 4, qPrintable(w->objectName()));
    }
    // The view row's controls do not overlap.
    QVERIFY(Form().dispRef->geometry().right() < Form().playback->stripCheck->x());
    QVERIFY(Form().playback->stripCheck->geometry().right() < Form().zoomDiv2->x());
    QVERIFY(Form().zoomMul2->geometry().right() < Form().drawableFrame->width());
    Form().setFixedSize(Form().width() + 120, Form().height());
    QCOMPARE(Form().next->geometry().right(), Form().width() - 4 - 1);
  }
};

}  // namespace shinestroke

QTEST_MAIN(shinestroke::PlaybackWindowTest)
#include "playback_window_test.moc"
