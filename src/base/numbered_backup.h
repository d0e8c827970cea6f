// Numbered backups, as `cp --backup=numbered` names them: `NAME.~1~`, `NAME.~2~`, ... The
// program keeps a file this way when a save would otherwise replace something it cannot make
// again: a stroke file it could not use, or the original of a frame lit in place.
#pragma once

#include <string>

namespace shinestroke {

// The next numbered backup name of `path`: one more than the highest number of its backups that
// this process knows of (base/folder_index.h: those in its folder at the first write there, and
// those made or found taken since), 1 when there is none.
std::string NextBackupName(const std::string& path);

// Keeps the file at `path` as it is under the next free numbered backup name, and returns that
// name. A name another process took meanwhile is skipped for the next one. A symbolic link's
// file is kept, beside it and under its own name (a link `lit003.bmp` to `shot003.bmp` keeps
// `shot003.bmp.~1~`). The file stays where it is too (a second name for it, or a durable copy
// where the file system has no hard links), so whatever replaces it afterwards, its bytes are
// never missing from both names. The folder is synced. Throws FileError naming the file.
std::string KeepNumberedBackup(const std::string& path);

}  // namespace shinestroke
