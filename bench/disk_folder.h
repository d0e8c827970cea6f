// A folder on a real disk for the cases that measure files against the disk's own floor:
// SHINESTROKE_BENCH_DIR, else /var/tmp. A case labels itself when the folder turns out to be in
// memory, which makes such a floor meaningless.
#pragma once

#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <linux/magic.h>
#include <string>

namespace shinestroke::bench {

// Made on construction, removed with everything in it at the end.
class DiskFolder {
 public:
  DiskFolder() {
    const char* chosen = std::getenv("SHINESTROKE_BENCH_DIR");
    std::string pattern = std::string(chosen != nullptr ? chosen : "/var/tmp") +
                          "/shinestroke-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  DiskFolder(const DiskFolder&) = delete;
  DiskFolder& operator=(const DiskFolder&) = delete;
  ~DiskFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool Ok() const { return !path_.empty(); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  bool InMemory() const {
    struct statfs fs {};
    return ::statfs(path_.c_str(), &fs) == 0 &&
           (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
  }

 private:
  std::string path_;
};

}  // namespace shinestroke::bench
