#include "formats/qt/allocation_allowance.h"

#include <QImageReader>
#include <mutex>
#include <set>

namespace shinestroke {
namespace {

// The allowances under way, and the limit found when the first of them began.
std::mutex gMutex;
std::multiset<int> gActive;
int gBefore = 0;

}  // namespace

AllocationAllowance::AllocationAllowance(int mebibytes) : mebibytes_(mebibytes) {
  const std::lock_guard lock(gMutex);
  if (gActive.empty()) gBefore = QImageReader::allocationLimit();
  gActive.insert(mebibytes_);
  QImageReader::setAllocationLimit(*gActive.rbegin());
}

AllocationAllowance::~AllocationAllowance() {
  const std::lock_guard lock(gMutex);
  gActive.erase(gActive.find(mebibytes_));
  QImageReader::setAllocationLimit(gActive.empty() ? gBefore : *gActive.rbegin());
}

}  // namespace shinestroke
