#include "base/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/file_entry.h"
#include "base/folder_index.h"
#include "base/paths.h"
#include "base/text_file.h"

namespace shinestroke {
namespace {

// Syncs a folder after a name in it changed: 0, or the error. A file system that cannot sync
// folders (EINVAL) keeps no more than it keeps.
int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  return rc != 0 && error != EINVAL ? error : 0;
}

Message WriteFailed(const std::string& shown, int error) {
  return Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" に書き込めません: %2"), shown,
                 std::strerror(error));
}

[[noreturn]] void Throw(const std::string& shown, int error) {
  throw FileError(WriteFailed(shown, error));
}

}  // namespace

Message FolderNotSynced::Reason() const {
  return Message(QT_TRANSLATE_NOOP("Messages", "フォルダーを同期できません: %1"), error_);
}

PendingFile::PendingFile(const std::string& target) : shown_(target) {
  if (target.empty() || target.back() == '/') Throw(shown_, EISDIR);
  target_ = FollowLinks(target, shown_);
  const std::string folder = RealFolderOf(target_);
  ListFolderOnce(target_);

  struct stat old {};
  const bool existed = ::stat(target_.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) Throw(shown_, EISDIR);

  // O_EXCL with a random part never clobbers anything already there; 0666 lets the umask decide
  // a new file's permissions, as for any file a program creates.
  std::random_device entropy;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    std::string random;
    for (int i = 0; i < 8; ++i) random += kDigits[entropy() % 36];
    std::string name = RealNameOf(target_);
    if (name.size() > 200) name.resize(200);  // room for our prefix and suffix within NAME_MAX
    temp_ =
        folder + "/" + std::string(kTempPrefix) + name + "-" + random + std::string(kTempSuffix);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) Throw(shown_, errno);
  }
  if (fd_ < 0) Throw(shown_, EEXIST);
  if (existed) {
    if (::fchmod(fd_, old.st_mode & 07777) != 0) Fail(errno);
    // The group only where we may set it: another user's group is not ours to give.
    if (old.st_gid != ::getegid() && ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0 &&
        errno != EPERM) {
      Fail(errno);
    }
  }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : shown_(std::move(other.shown_)),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      committed_(other.committed_),
      written_(other.written_),
      kicked_(other.kicked_) {
  other.fd_ = -1;
  other.temp_.clear();
  other.committed_ = true;
}

PendingFile::~PendingFile() {
  if (!committed_) Discard();
}

void PendingFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void PendingFile::Fail(int error) {
  Discard();
  committed_ = true;  // nothing left to discard
  Throw(shown_, error);
}

void PendingFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) Fail(EBADF);
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) Fail(ENOSPC);
    p += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::size_t>(n);
  }
  // Large files: the disk starts on what is written while the rest is still being written, so
  // the final sync waits only for the tail. Advice only; the sync reports any error.
  constexpr std::size_t kKick = std::size_t{4} << 20;
  if (written_ - kicked_ >= kKick) {
    ::sync_file_range(fd_, static_cast<off_t>(kicked_), static_cast<off_t>(written_ - kicked_),
                      SYNC_FILE_RANGE_WRITE);
    kicked_ = written_;
  }
}

void PendingFile::Finish() {
  if (fd_ < 0) return;
  if (::fsync(fd_) != 0) Fail(errno);
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) Fail(errno);
}

void PendingFile::Commit() {
  if (committed_ || temp_.empty()) Throw(shown_, EBADF);
  Finish();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
  temp_.clear();
  // A backup's name written here is one the next backup of its file must not take.
  const std::string name = RealNameOf(target_);  // the backup's name points into it
  if (const auto backup = SplitBackupName(name)) {
    NoteBackupNumber(BesidePath(target_, backup->first), backup->second);
  }
  if (const int error = SyncFolder(RealFolderOf(target_))) {
    throw FolderNotSynced(
        Message(QT_TRANSLATE_NOOP("Messages",
                                  "\"%1\" は書き込みましたが、フォルダーを同期できません。\n%2"),
                shown_, WriteFailed(shown_, error)),
        std::strerror(error));
  }
}

void ReplaceFileDurably(const std::string& path, std::string_view bytes) {
  PendingFile file(path);
  file.Write(bytes);
  file.Commit();
}

void RemoveFileDurably(const std::string& path) {
  const std::string target = FollowLinks(path, path);
  if (::unlink(target.c_str()) != 0) {
    if (errno == ENOENT) return;
    throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" を削除できません: %2"),
                            path, std::strerror(errno)));
  }
  if (const int error = SyncFolder(RealFolderOf(target))) {
    throw FolderNotSynced(
        Message(QT_TRANSLATE_NOOP("Messages",
                                  "\"%1\" は削除しましたが、フォルダーを同期できません: %2"),
                path, std::strerror(error)),
        std::strerror(error));
  }
}

}  // namespace shinestroke
