/*
 * Checks strict integer parsing, which allows leading spaces but not tabs and takes an optional
 * sign. It reads decimal or $-prefixed hex, must consume the whole text, and keeps to 32-bit
 * range. A full 8-digit hex pattern wraps to a negative value, while a ninth digit fails.
 * ParseIntOr0 gives the same number, or 0 where ParseStrictInt gives none.
 */
#include "pens/token.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace shinestroke
