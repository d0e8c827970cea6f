// The program's command line: what to do, read with QCommandLineParser before any window or
// display is needed, so --help, --version and mistakes are answered on a terminal alone.
//
//   shinestroke [--lang ja|en] [picture]
//
//   shinestroke render ...   (started by main() before this parser; listed in --help)
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace shinestroke {

enum class Language { Japanese, English };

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

// The interface language: `option` when --lang gave one; else English when the user's interface
// language starts with "en", Japanese otherwise (the C locale included). That language is the
// first non-empty of LANGUAGE (a colon list: its first entry), LC_ALL, LC_MESSAGES and LANG, each
// read through `environment` (nullptr when unset).
Language ChooseLanguage(std::optional<Language> option,
                        const std::function<const char*(const char*)>& environment);

}  // namespace shinestroke
