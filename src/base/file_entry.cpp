/*
 * Resolves a name to the file a save would replace. FollowLinks walks a chain of symbolic links
 * with lstat and readlink. FollowLinksOrSelf falls back to the name itself on any error. EntryOf
 * pairs the folder's device and inode with the last component, so that differently spelled names
 * compare equal. AbsolutePath puts the working folder in front of a relative name.
 */
#include "base/file_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/message.h"
#include "base/paths.h"
#include "base/text_file.h"

namespace shinestroke {

std::string FollowLinks(const std::string& path, const std::string& shown) {
  const auto fail = [&](int error) {
    throw FileError(Message(QT_TRANSLATE_NOOP("Messages", "ファイル \"%1\" に書き込めません: %2"),
                            shown, std::strerror(error)));
  };
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    // A missing path or one that is no link ends the walk, so a dangling link yields the path it
    // names.
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) fail(errno);
    const std::string link(buffer, static_cast<std::size_t>(n));
    // A relative target is read from the link's own folder: a link a/b holding c/d leads to a/c/d.
    current = link.starts_with('/') ? link : RealFolderOf(current) + "/" + link;
  }
  // A chain of 40 links in a row counts as a loop.
  fail(ELOOP);
  return current;
}

std::string FollowLinksOrSelf(const std::string& path) {
  try {
    return FollowLinks(path, path);
  } catch (const FileError&) {
    return path;
  }
}

std::optional<FileEntry> EntryOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::string real = FollowLinksOrSelf(path);
  struct stat folder {};
  if (::stat(RealFolderOf(real).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    return std::nullopt;
  }
  return FileEntry{static_cast<std::uint64_t>(folder.st_dev),
                   static_cast<std::uint64_t>(folder.st_ino), RealNameOf(real)};
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.starts_with('/')) return path;
  std::string_view rest = path;
  while (rest.starts_with("./")) {
    rest.remove_prefix(2);
    while (rest.starts_with('/')) rest.remove_prefix(1);
  }
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  std::string folder = buffer;
  if (!folder.ends_with('/')) folder += '/';
  return folder + std::string(rest);
}

}  // namespace shinestroke
