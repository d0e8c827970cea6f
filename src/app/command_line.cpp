/*
 * Turns the window program's arguments into a CommandLine that main() acts on before any window
 * exists. One QCommandLineParser is set up with the usage text, --help, --version, --lang and one
 * optional picture, and then reads the arguments. Help and version fill `out` and exit 0. Every
 * mistake goes through Failure, which fills `err` and exits with the usage code. Otherwise the
 * result carries the language, if one was given, and the picture's absolute path.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace shinestroke {
namespace {

// The exit code for every mistake on the line, kept apart from the 0 that help and version give.
constexpr int kUsageError = 2;

// The problem comes first, on its own line after the program's name, then the whole usage text, so
// the terminal shows both what went wrong and how to call the program.
CommandLine Failure(const QCommandLineParser& parser, const QString& problem) {
  CommandLine result;
  result.exit = true;
  result.exitCode = kUsageError;
  result.err = QStringLiteral("shinestroke: ") + problem + QLatin1Char('\n') + parser.helpText();
  return result;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Commands are told apart by main() before this parser runs; they are listed here only.
  parser.setApplicationDescription(QStringLiteral(
      "Paints glowing light strokes onto the frames of an animation.\n"
      "\n"
      "Commands:\n"
      "  render FILE...  Re-renders frames from their stroke files, without a window:\n"
      "                  a list of frames or a range of one numbered sequence\n"
      "                  (\"shinestroke render --help\" lists its options).\n"
      "  inbetween KEY_A KEY_B  Writes every frame between two key frames, without a\n"
      "                  window (\"shinestroke inbetween --help\" lists its options).\n"
      "  track KEY       Follows a key frame's pins through its sequence and writes the\n"
      "                  other frames with its strokes moved along, without a window\n"
      "                  (\"shinestroke track --help\" lists its options)."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption lang(QStringLiteral("lang"),
                                QStringLiteral("Interface language: ja (Japanese) or en (English)."),
                                QStringLiteral("ja|en"));
  parser.addOption(lang);
  parser.addPositionalArgument(
      QStringLiteral("picture"),
      QStringLiteral("Picture to open as the input frame (output and reference take it too)."),
      QStringLiteral("[picture]"));

  // parse() is used instead of process() so that an unknown option comes back here as an error
  // text, rather than Qt printing it and ending the program itself.
  if (!parser.parse(arguments)) return Failure(parser, parser.errorText());

  CommandLine result;
  // --help-all would add Qt's own options, but they are read by nothing here: same text.
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    result.exit = true;
    result.out = parser.helpText();
    return result;
  }
  if (parser.isSet(version)) {
    result.exit = true;
    // SHINESTROKE_VERSION is joined to the literal at compile time, so it must be a string literal
    // macro.
    result.out = QStringLiteral("shinestroke " SHINESTROKE_VERSION "\n");
    return result;
  }
  // The value must match exactly: "EN" or "english" is refused with exit code 2 rather than
  // falling back to the locale.
  if (parser.isSet(lang)) {
    const QString value = parser.value(lang);
    if (value == QLatin1String("ja")) {
      result.language = Language::Japanese;
    } else if (value == QLatin1String("en")) {
      result.language = Language::English;
    } else {
      return Failure(parser, QStringLiteral("--lang takes ja or en, not \"%1\"").arg(value));
    }
  }
  const QStringList pictures = parser.positionalArguments();
  if (pictures.size() > 1) return Failure(parser, QStringLiteral("only one picture can be opened"));
  if (!pictures.isEmpty()) {
    // The input dialog accepts existing files only; the command line asks the same.
    const QFileInfo file(pictures.front());
    // isFile() is false for a folder as well as for a missing path. absoluteFilePath() resolves a
    // relative name against the current directory, so the window opens the same file whatever
    // folder it later reads from.
    if (!file.isFile()) {
      return Failure(parser, QStringLiteral("no such picture: %1").arg(pictures.front()));
    }
    result.picture = file.absoluteFilePath();
  }
  return result;
}

}  // namespace shinestroke
