#include "base/folder_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/durable_file.h"
#include "base/paths.h"

namespace shinestroke {
namespace {

struct Folder {
  dev_t device = 0;
  ino_t inode = 0;
  // The highest backup number known of each name that has backups.
  std::unordered_map<std::string, unsigned long> highest;
};

// Process-wide by nature: the index caches what this process has seen of the file system, which
// all its threads share, and they write into the same folders (render's jobs write one shot's
// frames side by side). A listing is made with the lock held, so that a folder is listed once
// however many threads begin writing into it together; it happens once a folder. Never
// destroyed, so that a write on a thread still running at exit finds it.
struct Index {
  std::mutex lock;
  std::unordered_map<std::string, Folder> folders;  // by real path
};
Index& TheIndex() {
  static Index* const index = new Index;
  return *index;
}

// A leftover of a killed save: one of our temporary files, a regular file of this user, older
// than a day (a save may be under way in another process).
void SweepIfStale(int dir, const char* name, std::time_t now) {
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  if (now - st.st_mtime < kStaleTemporarySeconds) return;
  ::unlinkat(dir, name, 0);
}

void List(const std::string& path, Folder& folder) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(kTempPrefix) && name.ends_with(kTempSuffix)) {
      SweepIfStale(::dirfd(dir), entry->d_name, now);
    } else if (const auto backup = SplitBackupName(name)) {
      unsigned long& highest = folder.highest[std::string(backup->first)];
      highest = std::max(highest, backup->second);
    }
  }
  ::closedir(dir);
}

// The folder `path` is in, listed now when it is new to the index or another folder stands under
// its real path since; nothing when it cannot be found. Called with the index's lock held.
Folder* Known(std::unordered_map<std::string, Folder>& folders, const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(
      ::realpath(RealFolderOf(path).c_str(), nullptr), &std::free);
  if (real == nullptr) return nullptr;
  struct stat st {};
  if (::stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const auto [at, added] = folders.try_emplace(real.get());
  Folder& folder = at->second;
  if (added || folder.device != st.st_dev || folder.inode != st.st_ino) {
    folder = Folder{st.st_dev, st.st_ino, {}};
    List(real.get(), folder);
  }
  return &folder;
}

}  // namespace

void ListFolderOnce(const std::string& path) {
  Index& index = TheIndex();
  const std::lock_guard<std::mutex> hold(index.lock);
  Known(index.folders, path);
}

unsigned long HighestBackupNumber(const std::string& path) {
  Index& index = TheIndex();
  const std::lock_guard<std::mutex> hold(index.lock);
  const Folder* folder = Known(index.folders, path);
  if (folder == nullptr) return 0;
  const auto at = folder->highest.find(RealNameOf(path));
  return at == folder->highest.end() ? 0 : at->second;
}

void NoteBackupNumber(const std::string& path, unsigned long number) {
  Index& index = TheIndex();
  const std::lock_guard<std::mutex> hold(index.lock);
  Folder* folder = Known(index.folders, path);
  if (folder == nullptr) return;
  unsigned long& highest = folder->highest[RealNameOf(path)];
  highest = std::max(highest, number);
}

std::optional<std::pair<std::string_view, unsigned long>> SplitBackupName(std::string_view name) {
  if (name.size() < 5 || !name.ends_with('~')) return std::nullopt;
  const std::size_t mark = name.rfind(".~", name.size() - 2);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view digits = name.substr(mark + 2, name.size() - mark - 3);
  if (digits.empty() || digits[0] == '0') return std::nullopt;
  unsigned long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return std::pair(name.substr(0, mark), number);
}

}  // namespace shinestroke
