// Whole-file reads and all-or-nothing replacement of small text files (pen lists, settings).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/message.h"

namespace shinestroke {

// Closes a POSIX file descriptor on every path out of a scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  // Closes now so that a failing close (delayed write errors) can be reported.
  int Close();

 private:
  int fd_;
};

// A file that could not be read or written; the message names the file.
class FileError : public MessageError {
 public:
  using MessageError::MessageError;
};

// The file's bytes; nullopt when no file exists at the path. Throws FileError when it exists but
// cannot be read (a folder, no permission, an I/O error).
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Replaces the file with `bytes` durably (base/durable_file.h): a failure leaves the old file as
// it was. Throws FileError naming the file on failure.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace shinestroke
