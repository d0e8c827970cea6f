#include "base/numbered_backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "base/durable_file.h"
#include "base/file_entry.h"
#include "base/message.h"
#include "base/paths.h"
#include "base/text_file.h"

namespace shinestroke {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" の控えを作れません: %2"),
                          path, std::strerror(error)));
}

// The number of a backup name of `name` ("name.~12~" gives 12), or 0.
unsigned long BackupNumber(std::string_view entry, std::string_view name) {
  if (!entry.starts_with(name)) return 0;
  entry.remove_prefix(name.size());
  if (!entry.starts_with(".~") || !entry.ends_with("~") || entry.size() < 4) return 0;
  const std::string_view digits = entry.substr(2, entry.size() - 3);
  if (digits.empty() || digits[0] == '0') return 0;
  unsigned long n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return n;
}

}  // namespace

std::string NextBackupName(const std::string& path) {
  const std::string name = RealNameOf(path);
  unsigned long highest = 0;
  if (DIR* dir = ::opendir(RealFolderOf(path).c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const unsigned long n = BackupNumber(entry->d_name, name);
      if (n > highest) highest = n;
    }
    ::closedir(dir);
  }
  return path + ".~" + std::to_string(highest + 1) + "~";
}

std::string KeepNumberedBackup(const std::string& name) {
  // A symbolic link's file is what a save replaces, so that is what is kept, beside it and
  // named after it.
  const std::string path = FollowLinks(name, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string backup = NextBackupName(path);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) {
      // The folder's sync makes the new name last; the bytes are the file's, already on disk.
      const int folder = ::open(RealFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder < 0) Fail(path, errno);
      const int rc = ::fsync(folder);
      const int error = errno;
      ::close(folder);
      if (rc != 0 && error != EINVAL) Fail(path, error);
      return backup;
    }
    if (errno == EEXIST) continue;  // taken meanwhile: the next number
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) {
      Fail(path, errno);
    }
    // No hard links here: a durable copy under the backup name, never over another file.
    const std::optional<std::string> bytes = ReadFileIfExists(path);
    if (!bytes) Fail(path, ENOENT);
    if (::access(backup.c_str(), F_OK) == 0) continue;
    ReplaceFileDurably(backup, *bytes);
    return backup;
  }
  Fail(path, EEXIST);
}

}  // namespace shinestroke
