// The command line read into what to do; the real program's printing and exit codes are checked
// by tests/cli/cli_test.sh.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <vector>

namespace shinestroke {
namespace {

// Puts a program name first, as in a real argument list, so each test passes only the options
// themselves.
CommandLine Parse(QStringList arguments) {
  arguments.prepend(QStringLiteral("shinestroke"));
  return ParseCommandLine(arguments);
}

// Help and version are not errors: they exit with code 0 and write to out. The version line is the
// program name, the build's SHINESTROKE_VERSION and a newline.
TEST(CommandLine, HelpAndVersionPrintAndSucceed) {
  const CommandLine help = Parse({QStringLiteral("--help")});
  EXPECT_TRUE(help.exit);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains(QStringLiteral("--lang <ja|en>"))) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains(QStringLiteral("[picture]")));
  EXPECT_TRUE(help.out.contains(QStringLiteral("  render FILE...")));
  EXPECT_TRUE(help.err.isEmpty());

  const CommandLine version = Parse({QStringLiteral("--version")});
  EXPECT_TRUE(version.exit);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, QStringLiteral("shinestroke " SHINESTROKE_VERSION "\n"));
}

// Without --lang the language stays unset. Both the "--lang ja" and "--lang=en" forms are read,
// and choosing a language alone does not make the program exit.
TEST(CommandLine, Language) {
  EXPECT_EQ(Parse({}).language, std::nullopt);
  EXPECT_EQ(Parse({QStringLiteral("--lang"), QStringLiteral("ja")}).language, Language::Japanese);
  EXPECT_EQ(Parse({QStringLiteral("--lang=en")}).language, Language::English);
  EXPECT_FALSE(Parse({QStringLiteral("--lang=en")}).exit);
}

TEST(CommandLine, BadUsageExitsTwoWithTheUsageText) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a001.bmp"));
  // A one-byte file that exists, so the {a, a} case fails only for naming two pictures.
  std::ofstream(a.toStdString()) << "x";
  const std::vector<QStringList> cases = {
      {QStringLiteral("--bogus")},
      {QStringLiteral("--lang")},
      {QStringLiteral("--lang"), QStringLiteral("fr")},
      {a, a},
      {dir.filePath(QStringLiteral("missing.bmp"))},
      {dir.path()},  // a folder is no picture
  };
  // Every case is a usage error: exit code 2, nothing on out, and an error prefixed with the
  // program name and followed by the usage text.
  for (const QStringList& args : cases) {
    const CommandLine line = Parse(args);
    EXPECT_TRUE(line.exit) << args.join(' ').toStdString();
    EXPECT_EQ(line.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(line.out.isEmpty());
    EXPECT_TRUE(line.err.startsWith(QStringLiteral("shinestroke: "))) << line.err.toStdString();
    EXPECT_TRUE(line.err.contains(QStringLiteral("Usage:"))) << line.err.toStdString();
  }
}

TEST(CommandLine, PictureBecomesAnAbsolutePath) {
  QTemporaryDir dir;
  std::ofstream(dir.filePath(QStringLiteral("f012.bmp")).toStdString()) << "x";
  const QString before = QDir::currentPath();
  // A relative picture name must be resolved against the current folder when the line is parsed.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const CommandLine line = Parse({QStringLiteral("--lang"), QStringLiteral("en"),
                                  QStringLiteral("f012.bmp")});
  // Restored before the checks, so later tests run in the folder they started in.
  QDir::setCurrent(before);
  EXPECT_FALSE(line.exit);
  EXPECT_EQ(line.picture, QDir(dir.path()).absoluteFilePath(QStringLiteral("f012.bmp")));
  // With no picture argument, the picture stays empty.
  EXPECT_TRUE(Parse({}).picture.isEmpty());
}

}  // namespace
}  // namespace shinestroke
