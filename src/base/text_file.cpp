/*
 * Reads whole files through POSIX descriptors held by Fd, which closes them on every way out, and
 * reports each failure as a FileError carrying the path and the system's error text; replacement
 * is handed to ReplaceFileDurably.
 */
#include "base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/durable_file.h"

namespace shinestroke {

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

// Setting fd_ to -1 keeps the destructor from closing the same descriptor a second time.
int Fd::Close() {
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc;
}

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // ENOTDIR counts as missing too: a path running through something that is not a folder names
    // no file.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" を開けません: %2"), path,
                            std::strerror(errno)));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder or a device is no text file; reading a FIFO could block forever.
    throw FileError(
        Message(QT_TRANSLATE_NOOP("Messages",
                                  "ファイル \"%1\" を読み込めません: 通常のファイルではありません"),
                path));
  }
  std::string bytes;
  // The size is only a hint: the loop reads until read returns 0, so a file that grows meanwhile
  // is still read whole.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" を読み込めません: %2"),
                              path, std::strerror(errno)));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
  ReplaceFileDurably(path, bytes);
}

}  // namespace shinestroke
