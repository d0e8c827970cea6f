#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/command_line.h"
#include "app/qt_shell.h"
#include "base/qt/translations.h"
#include "frames/settings_path.h"
#include "render/launch_renderer.h"
#include "strokefile/journal.h"

namespace {

// Qt aborts with several lines when it cannot reach a display; say it once and leave.
bool DisplayReachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// An error escaping any event handler is shown in the standard error box and the program goes
// on with the state the handler left.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, QStringLiteral("Shinestroke"),
                            shinestroke::Translate(shinestroke::MessageOf(e)));
    } catch (...) {
      QMessageBox::critical(nullptr, QStringLiteral("Shinestroke"),
                            QCoreApplication::translate("Messages", "不明なエラーです"));
    }
    return false;
  }
};

// For start-up measurements: with SHINESTROKE_STARTUP_PROBE set, the program prints the time
// from process start to the drawing area's first paint and leaves.
class FirstPaintProbe : public QObject {
 public:
  explicit FirstPaintProbe(const QElapsedTimer& clock) : clock_(clock) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [this] {
        std::printf("first paint after %lld ms\n", static_cast<long long>(clock_.elapsed()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer& clock_;
  bool done_ = false;
};

// For frame-step measurements: with SHINESTROKE_STEP_PROBE set, the program prints, for every
// "N>" pressed by its accelerator, the time from the key press reaching the program to the end
// of the drawing area's next paint (the frame on the screen), and the drawing area's paints that
// a press of Alt alone caused.
class StepProbe : public QObject {
 public:
  explicit StepProbe(QWidget* drawable) : drawable_(drawable) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key that is an accelerator reaches the program as a shortcut override, not a key press.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        event->spontaneous()) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() == Qt::Key_Alt && !key->isAutoRepeat()) {
        altPaints_ = 0;
        altOnly_ = true;
      } else if (key->key() == Qt::Key_N && key->modifiers().testFlag(Qt::AltModifier) &&
                 !key->isAutoRepeat() && !armed_) {
        if (altOnly_) std::printf("paints on Alt alone: %d\n", altPaints_);
        altOnly_ = false;
        armed_ = true;
        clock_.start();
      }
    } else if (event->type() == QEvent::Paint && watched == drawable_) {
      if (altOnly_) ++altPaints_;
      if (armed_) {
        armed_ = false;
        // Runs once the paint and the window's flush to the display are done.
        QTimer::singleShot(0, [this] {
          std::printf("step %.1f ms\n", static_cast<double>(clock_.nsecsElapsed()) / 1e6);
          std::fflush(stdout);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* drawable_;
  QElapsedTimer clock_;
  bool armed_ = false;
  bool altOnly_ = false;
  int altPaints_ = 0;
};

// Reads the command line with a bare core application, so help, version and mistakes need no
// display.
shinestroke::CommandLine ReadCommandLine(int& argc, char** argv) {
  const QCoreApplication core(argc, argv);
  return shinestroke::ParseCommandLine(QCoreApplication::arguments());
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  // Commands run another program before any Qt is loaded; ParseCommandLine lists them in --help.
  if (argc > 1 &&
      (std::string_view(argv[1]) == "render" || std::string_view(argv[1]) == "inbetween" ||
       std::string_view(argv[1]) == "track")) {
    shinestroke::LaunchRenderer(argc, argv, SHINESTROKE_HELPER_DIR);
    return 2;
  }
  const shinestroke::CommandLine options = ReadCommandLine(argc, argv);
  if (options.exit) {
    std::fputs(options.out.toLocal8Bit().constData(), stdout);
    std::fputs(options.err.toLocal8Bit().constData(), stderr);
    return options.exitCode;
  }
  if (!DisplayReachable()) {
    std::fputs("shinestroke: no display available (set DISPLAY)\n", stderr);
    return 1;
  }
  // A stylus stroke takes every tablet event as it comes, none merged into the next.
  QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
  Application app(argc, argv);
  // Every window is built in the chosen language, so the translations come first.
  const shinestroke::Translations translations(shinestroke::ChooseLanguage(
      options.language, [](const char* name) -> const char* { return std::getenv(name); }));
  // The id naming the desktop entry, metainfo and icon (data/), so the desktop can match the
  // window to its entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(SHINESTROKE_DESKTOP_ID));
  app.setFont(shinestroke::ShinestrokeFont());
  const std::string executable = QCoreApplication::applicationFilePath().toStdString();
  shinestroke::Shell shell(executable, nullptr, shinestroke::SettingsPath(executable));
  FirstPaintProbe probe(clock);
  if (std::getenv("SHINESTROKE_STARTUP_PROBE") != nullptr) {
    shell.Form().drawable->installEventFilter(&probe);
  }
  StepProbe stepProbe(shell.Form().drawable);
  if (std::getenv("SHINESTROKE_STEP_PROBE") != nullptr) app.installEventFilter(&stepProbe);
  // With SHINESTROKE_PLAYBACK_LOG=FILE, every frame playback shows is logged there.
  if (const char* log = std::getenv("SHINESTROKE_PLAYBACK_LOG"); log != nullptr) {
    shell.Core().playback.player.logPath = log;
  }
  shell.Core().StartJournal(shinestroke::JournalFolder());
  // A picture named on the line opens at the first showing, after what a crash left unsaved was
  // offered back, so that a restore is not cleared by loading it again.
  shell.Show(options.picture.toStdString());
  return app.exec();
}
