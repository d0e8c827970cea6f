#include "base/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace shinestroke {
namespace {

// To nearest with ties to even on both sides of zero, in extended precision, and the ends of the
// 32-bit range where a value lies beyond them.
TEST(Rounding, RoundToIntTiesToEvenAndClamps) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    long double v;
    std::int32_t rounded;
  } cases[] = {
      {0.5L, 0},          {1.5L, 2},          {2.5L, 2},          {-0.5L, 0},
      {-1.5L, -2},        {-2.5L, -2},        {2.4999999999L, 2}, {2.5000000001L, 3},
      {1e12L, kMax},      {-1e12L, kMin},     {2147483647.4L, kMax},
      {-2147483648.4L, kMin},
      {std::numeric_limits<long double>::quiet_NaN(), kMin},
      {std::numeric_limits<long double>::infinity(), kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.v), c.rounded) << static_cast<double>(c.v);
}

}  // namespace
}  // namespace shinestroke
