#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/qt_shell.h"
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
      QMessageBox::critical(nullptr, QStringLiteral("Shinestroke"), QString::fromUtf8(e.what()));
    } catch (...) {
      QMessageBox::critical(nullptr, QStringLiteral("Shinestroke"), QStringLiteral("不明なエラーです"));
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

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  if (argc > 1 && std::string_view(argv[1]) == "render") {
    shinestroke::LaunchRenderer(argc, argv, SHINESTROKE_HELPER_DIR);
    return 2;
  }
  if (!DisplayReachable()) {
    std::fputs("shinestroke: no display available (set DISPLAY)\n", stderr);
    return 1;
  }
  Application app(argc, argv);
  app.setFont(shinestroke::ShinestrokeFont());
  shinestroke::Shell shell(QCoreApplication::applicationFilePath().toStdString());
  FirstPaintProbe probe(clock);
  if (std::getenv("SHINESTROKE_STARTUP_PROBE") != nullptr) {
    shell.Form().drawable->installEventFilter(&probe);
  }
  shell.Core().StartJournal(shinestroke::JournalFolder());
  shell.Show();
  return app.exec();
}
