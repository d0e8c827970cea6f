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

CommandLine Parse(QStringList arguments) {
  arguments.prepend(QStringLiteral("shinestroke"));
  return ParseCommandLine(arguments);
}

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

TEST(CommandLine, Language) {
  EXPECT_EQ(Parse({}).language, std::nullopt);
  EXPECT_EQ(Parse({QStringLiteral("--lang"), QStringLiteral("ja")}).language, Language::Japanese);
  EXPECT_EQ(Parse({QStringLiteral("--lang=en")}).language, Language::English);
  EXPECT_FALSE(Parse({QStringLiteral("--lang=en")}).exit);
}

TEST(CommandLine, BadUsageExitsTwoWithTheUsageText) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a001.bmp"));
  std::ofstream(a.toStdString()) << "x";
  const std::vector<QStringList> cases = {
      {QStringLiteral("--bogus")},
      {QStringLiteral("--lang")},
      {QStringLiteral("--lang"), QStringLiteral("fr")},
      {a, a},
      {dir.filePath(QStringLiteral("missing.bmp"))},
      {dir.path()},  // a folder is no picture
  };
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
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const CommandLine line = Parse({QStringLiteral("--lang"), QStringLiteral("en"),
                                  QStringLiteral("f012.bmp")});
  QDir::setCurrent(before);
  EXPECT_FALSE(line.exit);
  EXPECT_EQ(line.picture, QDir(dir.path()).absoluteFilePath(QStringLiteral("f012.bmp")));
  EXPECT_TRUE(Parse({}).picture.isEmpty());
}

// The interface language from the environment, as glibc orders the variables; --lang wins.
TEST(ChooseLanguage, FollowsTheFirstSetVariableUnlessLangIsGiven) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::optional<Language> option;
    Language expected;
  };
  constexpr auto kJa = Language::Japanese;
  constexpr auto kEn = Language::English;
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, std::nullopt, kJa},  // nothing set
      {nullptr, nullptr, nullptr, "C", std::nullopt, kJa},      // the C locale
      {nullptr, nullptr, nullptr, "POSIX", std::nullopt, kJa},
      {nullptr, nullptr, nullptr, "C.UTF-8", std::nullopt, kJa},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", std::nullopt, kEn},
      {nullptr, nullptr, nullptr, "en", std::nullopt, kEn},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", std::nullopt, kJa},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", std::nullopt, kJa},  // no third language
      {nullptr, nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", std::nullopt, kEn},
      {nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", std::nullopt, kJa},
      {nullptr, "", "", "en_US.UTF-8", std::nullopt, kEn},               // empty counts as unset
      {"en_US:ja", nullptr, nullptr, "ja_JP.UTF-8", std::nullopt, kEn},  // LANGUAGE first
      {"ja:en", "en_US.UTF-8", nullptr, nullptr, std::nullopt, kJa},     // its first entry only
      {":en", nullptr, nullptr, "ja_JP.UTF-8", std::nullopt, kJa},       // an empty first entry
      {nullptr, nullptr, nullptr, "en_US.UTF-8", kJa, kJa},              // --lang ja
      {nullptr, nullptr, nullptr, "C", kEn, kEn},                        // --lang en
  };
  for (const Case& c : cases) {
    const auto environment = [&](const char* name) -> const char* {
      const std::string_view n(name);
      if (n == "LANGUAGE") return c.language;
      if (n == "LC_ALL") return c.lcAll;
      if (n == "LC_MESSAGES") return c.lcMessages;
      if (n == "LANG") return c.lang;
      return nullptr;
    };
    EXPECT_EQ(ChooseLanguage(c.option, environment), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace shinestroke
