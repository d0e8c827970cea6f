#include "base/numbered_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/durable_file.h"
#include "base/file_entry.h"
#include "base/folder_index.h"
#include "base/message.h"
#include "base/paths.h"
#include "base/text_file.h"

namespace shinestroke {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" の控えを作れません: %2"),
                          path, std::strerror(error)));
}

std::string BackupName(const std::string& path, unsigned long number) {
  return path + ".~" + std::to_string(number) + "~";
}

}  // namespace

std::string NextBackupName(const std::string& path) {
  return BackupName(path, HighestBackupNumber(path) + 1);
}

std::string KeepNumberedBackup(const std::string& name) {
  // A symbolic link's file is what a save replaces, so that is what is kept, beside it and
  // named after it.
  const std::string path = FollowLinks(name, name);
  // The folder was listed once, at this process's first write there; since then a number is
  // known taken when this process made it or found it taken, and taken meanwhile by another
  // process when making it fails: each name is made exclusively, so nothing is written over.
  for (unsigned long number = HighestBackupNumber(path) + 1; number != 0; ++number) {
    const std::string backup = BackupName(path, number);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) {
      NoteBackupNumber(path, number);
      // The folder's sync makes the new name last; the bytes are the file's, already on disk.
      const int folder = ::open(RealFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder < 0) Fail(path, errno);
      const int rc = ::fsync(folder);
      const int error = errno;
      ::close(folder);
      if (rc != 0 && error != EINVAL) Fail(path, error);
      return backup;
    }
    if (errno == EEXIST) {
      NoteBackupNumber(path, number);  // taken meanwhile: the next number
      continue;
    }
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) {
      Fail(path, errno);
    }
    // No hard links here: a durable copy under the backup name, never over another file.
    const std::optional<std::string> bytes = ReadFileIfExists(path);
    if (!bytes) Fail(path, ENOENT);
    if (::access(backup.c_str(), F_OK) == 0) {
      NoteBackupNumber(path, number);
      continue;
    }
    ReplaceFileDurably(backup, *bytes);
    return backup;
  }
  Fail(path, EEXIST);
}

}  // namespace shinestroke
