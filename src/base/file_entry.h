// Which file a name stands for, whatever its spelling: `shot003.bmp`, `./shot003.bmp`,
// `/home/me/cut/shot003.bmp`, `../cut/shot003.bmp` and a symbolic link to it are one file to a
// save, which replaces the directory entry a name's links end at. A hard link is an entry of its
// own: a save through it renames a new file over that entry and leaves the other name's bytes
// alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace shinestroke {

// A directory entry: the folder's device and inode, and the name in it.
struct FileEntry {
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
  std::string name;
  friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

// The path a chain of symbolic links at `path` ends at; `path` itself when it is no link. A link
// that points nowhere yet gives the path it names, so a file is created there. Throws FileError
// naming `shown` for a loop or an unreadable link.
std::string FollowLinks(const std::string& path, const std::string& shown);
// The same, never throwing: `path` itself when its links cannot be followed.
std::string FollowLinksOrSelf(const std::string& path);

// The entry a write to `path` replaces: its links followed, its folder found by device and
// inode (so a folder reached through a link, "." or ".." is the same folder). Nothing when the
// folder does not exist.
std::optional<FileEntry> EntryOf(const std::string& path);

// An absolute form of a name: as it is when it begins with "/", else in the working folder
// (leading "./" dropped). Empty stays empty.
std::string AbsolutePath(const std::string& path);

}  // namespace shinestroke
