#include "base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/paths.h"

namespace shinestroke {

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int Fd::Close() {
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc;
}

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw FileError("ファイル " + Quoted(path) + " を開けません: " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder or a device is no text file; reading a FIFO could block forever.
    throw FileError("ファイル " + Quoted(path) + " を読み込めません: 通常のファイルではありません");
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("ファイル " + Quoted(path) + " を読み込めません: " + std::strerror(errno));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
  auto fail = [&path](int error) {
    throw FileError("ファイル " + Quoted(path) + " を作成できません: " + std::strerror(error));
  };
  if (path.empty() || path.back() == '/') fail(EISDIR);

  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) fail(EISDIR);

  // The temporary file sits beside the target so that the rename stays within one file system
  // and is atomic. O_EXCL with a random suffix avoids clobbering anything already there.
  std::random_device entropy;
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = FolderOf(path) + "." + FileNameOf(path) + ".tmp" + std::to_string(entropy() % 1000000);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) fail(errno);
  }
  if (raw < 0) fail(EEXIST);
  Fd fd(raw);

  auto failAndRemove = [&](int error) {
    fd.Close();
    ::unlink(temp.c_str());
    fail(error);
  };
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failAndRemove(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (existed) ::fchmod(fd.get(), old.st_mode & 07777);
  if (::fsync(fd.get()) != 0) failAndRemove(errno);
  if (fd.Close() != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error);
  }
}

}  // namespace shinestroke
