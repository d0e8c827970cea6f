// shinestroke-render: the renderer behind `shinestroke render`. It links Qt's core and image
// codecs and no widget library, so it runs where there is no display.
#include <unistd.h>

#include <QCoreApplication>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "frames/qt/qt_picture_store.h"
#include "render/render.h"

int main(int argc, char** argv) {
  // Image format plugins (TIFF, WebP, TGA) are found through the application object.
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "render") args.erase(args.begin());
  try {
    shinestroke::QtPictureStore pictures;
    return shinestroke::RunRender(args, pictures, std::cout, std::cerr, ::isatty(2) == 1);
  } catch (const std::exception& e) {
    std::cerr << "shinestroke render: " << e.what() << "\n";
    return 1;
  }
}
