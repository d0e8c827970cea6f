#include "base/token.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace shinestroke {
namespace {

TEST(ParseIntOr0, StrictSyntax) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> want;
  };
  const Case cases[] = {
      {"30", 30},
      {"  -7", -7},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"-$10", -16},
      {"$123456789", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12 ", std::nullopt},
      {"1x", std::nullopt},
      {"abc", std::nullopt},
      {"\t5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseStrictInt(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(ParseIntOr0(c.text), c.want.value_or(0)) << '"' << c.text << '"';
  }
}

TEST(ParseFloatOr0, StrictSyntax) {
  struct Case {
    const char* text;
    std::optional<long double> want;
  };
  const Case cases[] = {
      {" .5 ", 0.5L},
      {"1.5e3", 1500.0L},
      {"1.5E+3", 1500.0L},
      {"-2.25", -2.25L},
      {"+4", 4.0L},
      {"5.", 5.0L},
      {"1e-3", 0.001L},
      {"0", 0.0L},
      {"1,5", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"--1", std::nullopt},
      {"\t1", std::nullopt},
      {"1e5000", std::nullopt},
      {"-1e5000", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseStrictFloat(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(ParseFloatOr0(c.text), c.want.value_or(0.0L)) << '"' << c.text << '"';
  }
}

// The extended format keeps 64 significand bits: 2^63 + 1 survives the conversion.
TEST(ParseFloatOr0, ExtendedPrecision) {
  EXPECT_EQ(ParseFloatOr0("9223372036854775809"), 9223372036854775808.0L + 1.0L);
  EXPECT_GT(ParseFloatOr0("1e4000"), 1e3999L);  // beyond double, within extended
}

// Qt applications take the user's locale at start; a comma decimal separator there must not
// change how "1.5" reads.
TEST(ParseFloatOr0, IgnoresProcessLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      comma = std::string(std::localeconv()->decimal_point) == ",";
      if (comma) break;
    }
  }
  if (!comma) {
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a comma decimal separator is installed";
  }
  EXPECT_EQ(ParseFloatOr0("1.5"), 1.5L);
  EXPECT_EQ(ParseFloatOr0("1,5"), 0.0L);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Token, IsSeparator) {
  EXPECT_TRUE(IsSeparator(' ', "="));
  EXPECT_TRUE(IsSeparator('\t', "="));
  EXPECT_TRUE(IsSeparator('\0', ""));
  EXPECT_TRUE(IsSeparator('\x1f', ""));
  EXPECT_TRUE(IsSeparator('=', "="));
  EXPECT_FALSE(IsSeparator('=', ""));
  EXPECT_FALSE(IsSeparator('a', "="));
  EXPECT_FALSE(IsSeparator('!', "="));  // 33, the first byte above the blanks
  // Bytes of 128 and up (Shift-JIS lead and trail bytes, UTF-8) are never blanks.
  EXPECT_FALSE(IsSeparator('\x81', "="));
  EXPECT_FALSE(IsSeparator('\xff', "="));
}

// The tokens NextEqToken yields for a whole line, walking it through TokenRest.
std::vector<std::string> EqTokens(std::string_view line) {
  std::vector<std::string> tokens;
  Tokenizer tokenizer;
  while (!line.empty()) {
    tokens.emplace_back(tokenizer.NextEqToken(line));
    line = tokenizer.TokenRest();
  }
  return tokens;
}

TEST(Token, NextEqTokenWalk) {
  using V = std::vector<std::string>;
  const struct {
    const char* line;
    V want;
  } cases[] = {
      {"Name=Pen Thickness=30", V{"Name", "Pen", "Thickness", "30"}},
      {"  a=b  ", V{"a", "b"}},
      {"a   b", V{"a", "b"}},
      {"a = b", V{"a", "", "b"}},   // the "=" after a blank ends an empty token
      {"a= b", V{"a", "b"}},        // blanks after a separator are absorbed
      {"a==b", V{"a", "", "b"}},
      {"=", V{""}},
      {"a=", V{"a"}},
      {"\ta\tb\r", V{"a", "b"}},
      {"", V{}},
      {"   ", V{""}},
      {"\x83\x5b=x", V{"\x83\x5b", "x"}},  // a Shift-JIS character stays whole
  };
  for (const auto& c : cases) EXPECT_EQ(EqTokens(c.line), c.want) << '"' << c.line << '"';
}

TEST(Token, NextTokenWithOtherSeparators) {
  Tokenizer t;
  EXPECT_EQ(t.NextToken("a,b;c", ",;"), "a");
  EXPECT_EQ(t.TokenRest(), "b;c");
  EXPECT_EQ(t.NextToken(t.TokenRest(), ",;"), "b");
  EXPECT_EQ(t.NextToken(t.TokenRest(), ",;"), "c");
  EXPECT_EQ(t.TokenRest(), "");
  // An empty text leaves an empty rest, whatever came before.
  t.NextToken("x y", "");
  EXPECT_EQ(t.NextToken("", ""), "");
  EXPECT_EQ(t.TokenRest(), "");
}

}  // namespace
}  // namespace shinestroke
