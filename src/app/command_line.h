// The program's command line: what to do, read with QCommandLineParser before any window or
// display is needed, so --help, --version and mistakes are answered on a terminal alone.
//
//   shinestroke [--lang ja|en] [picture]
//
//   shinestroke render ...   (started by main() before this parser; listed in --help, as are
//   shinestroke inbetween ... and shinestroke track ...)
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "base/language.h"

namespace shinestroke {

struct CommandLine {
  // Leave at once with exitCode after printing `out` (standard output) and `err` (standard
  // error), or go on and open the main window.
  bool exit = false;
  int exitCode = 0;
  QString out;
  QString err;
  // --lang; nothing when not given (the locale decides).
  std::optional<Language> language;
  // The picture named on the line, as an absolute path; empty when none.
  QString picture;
};

// Reads the arguments (the program's name first). --help and --version print and exit 0; an
// unknown option, a bad --lang value, more than one picture or a picture that isn't an existing
// file print the problem and the usage text to standard error and exit 2.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace shinestroke
