// shinestroke-render: the renderer behind `shinestroke render`, `inbetween` and `track`. It
// links Qt's core and image codecs and no widget library, so it runs where there is no display.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/language.h"
#include "base/qt/translations.h"
#include "frames/qt/qt_picture_store.h"
#include "render/inbetween_command.h"
#include "render/render.h"
#include "render/track_command.h"

int main(int argc, char** argv) {
  // Image format plugins (TIFF, WebP, TGA) are found through the application object.
  QCoreApplication app(argc, argv);
  // Failures read in the window's language; the JSON lines and the summary stay as they are.
  const shinestroke::Translations translations(shinestroke::ChooseLanguage(
      std::nullopt, [](const char* name) -> const char* { return std::getenv(name); }));
  shinestroke::RenderTexts texts;
  texts.human = [](const shinestroke::Message& m) {
    return shinestroke::Translate(m).toStdString();
  };
  texts.fixed = [](const shinestroke::Message& m) { return shinestroke::EnglishText(m); };
  std::vector<std::string> args(argv + 1, argv + argc);
  // The command: render, unless the first argument names another.
  std::string command = "render";
  if (!args.empty() && (args[0] == "render" || args[0] == "inbetween" || args[0] == "track")) {
    command = args[0];
    args.erase(args.begin());
  }
  try {
    shinestroke::QtPictureStore pictures;
    if (command == "track") {
      return shinestroke::RunTrack(args, pictures, std::cout, std::cerr, ::isatty(2) == 1, texts);
    }
    if (command == "inbetween") {
      return shinestroke::RunInbetween(args, pictures, std::cout, std::cerr, ::isatty(2) == 1,
                                       texts);
    }
    return shinestroke::RunRender(args, pictures, std::cout, std::cerr, ::isatty(2) == 1, texts);
  } catch (const std::exception& e) {
    std::cerr << "shinestroke " << command << ": "
              << shinestroke::Translate(shinestroke::MessageOf(e)).toStdString() << "\n";
    return 1;
  }
}
