#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"

namespace {

// Qt aborts with several lines when it cannot reach a display; say it once and leave.
bool DisplayReachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayReachable()) {
    std::fputs("shinestroke: no display available (set DISPLAY)\n", stderr);
    return 1;
  }
  QApplication app(argc, argv);
  shinestroke::MainWindow window;
  window.show();
  return app.exec();
}
