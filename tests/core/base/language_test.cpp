// The interface language chosen from --lang and the environment, for the window and the
// renderer alike.
#include "base/language.h"

#include <gtest/gtest.h>

#include <string_view>

namespace shinestroke {
namespace {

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
