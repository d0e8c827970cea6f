// What Qt's image decoders may allocate while our reads run, some of them at once.
//
// Qt's allocation limit is one value for the whole process, read by a decoder when it allocates
// its image, and Qt has no limit of a reader's own. Reads run at once (`render --jobs 2`, the
// frame step reading ahead), so a limit each read set for itself could be lowered under it by a
// smaller read starting on another thread, between its setting the limit and its decoder
// allocating. The limit in force is instead the largest allowance of the reads under way: no
// read is ever allowed less than its own picture needs, and none more than the largest allowance
// among those running, each of which is within its store's budget and given only once the size
// its file claims was checked against that budget.
#pragma once

namespace shinestroke {

// Held for the length of one decode. When the last allowance ends, the limit goes back to what
// it was before the first began.
class AllocationAllowance {
 public:
  // Allows decoders at least `mebibytes` MiB while this allowance lasts.
  explicit AllocationAllowance(int mebibytes);
  ~AllocationAllowance();
  AllocationAllowance(const AllocationAllowance&) = delete;
  AllocationAllowance& operator=(const AllocationAllowance&) = delete;

 private:
  int mebibytes_;
};

}  // namespace shinestroke
