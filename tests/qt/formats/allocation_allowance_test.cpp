// Qt's one allocation limit shared by reads running at once: none is ever lowered under what a
// read still running was allowed. Deterministic where the store's own test of two threads reading
// has to catch a window of microseconds.
#include "formats/qt/allocation_allowance.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <optional>
#include <thread>

namespace shinestroke {
namespace {

TEST(AllocationAllowance, TheLargestOfTheReadsUnderWayHolds) {
  const int before = QImageReader::allocationLimit();
  {
    std::optional<AllocationAllowance> large(std::in_place, 64);
    EXPECT_EQ(QImageReader::allocationLimit(), 64);
    std::optional<AllocationAllowance> small;
    // A small read starting on another thread leaves the large read its 64 MiB.
    std::thread([&] { small.emplace(1); }).join();
    EXPECT_EQ(QImageReader::allocationLimit(), 64);
    {
      const AllocationAllowance same(64);  // two reads of one size: one ending keeps the other's
    }
    EXPECT_EQ(QImageReader::allocationLimit(), 64);
    large.reset();  // the small read alone is held to its own allowance again
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
    small.reset();
  }
  EXPECT_EQ(QImageReader::allocationLimit(), before);
}

}  // namespace
}  // namespace shinestroke
