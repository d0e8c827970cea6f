// What this process knows of the folders it writes in, so that a write costs what it writes and
// not what its folder holds: a long shot's folder holds tens of thousands of files, and listing
// it at every frame cost more than rendering the frame.
//
// The first write into a folder lists it, once: that listing sweeps our stale temporary files
// (base/durable_file.h) and indexes the numbered backups found there (`NAME.~N~`). Later writes
// there list nothing. A temporary that goes stale after the listing waits for the next process
// that writes there; the next backup of a name is one above the highest number indexed or made
// since, as `cp --backup=numbered` numbers them. Another process may take a number meanwhile:
// a backup is made under its name exclusively, and a name found taken is noted here and the next
// number tried.
//
// A folder is known by its real path, each of its spellings resolved (".", "..", links), and
// the device and inode found there: a folder removed and made again under the same name is
// listed afresh.
//
// The index is the process's, not an object's: it stands for what this process has seen of the
// file system, which all its threads share, and every write reaches it through the functions
// that write (base/durable_file.h, base/numbered_backup.h). It is safe to use from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace shinestroke {

// Lists the folder `path` is in when this process has not listed it yet; returns at once when it
// has. Errors are ignored: neither cleaning up nor indexing is worth failing a write for.
void ListFolderOnce(const std::string& path);

// The highest N of the backups `path`.~N~ this process knows of (listing the folder first if it
// has not yet), 0 when it knows of none.
unsigned long HighestBackupNumber(const std::string& path);

// Notes that `path`.~N~ exists: made by this process, or found taken by another.
void NoteBackupNumber(const std::string& path, unsigned long number);

// A backup's name split into the name it keeps and its number: "shot.bmp.~12~" gives
// ("shot.bmp", 12). Nothing for any other name (no number, a leading zero, too large).
std::optional<std::pair<std::string_view, unsigned long>> SplitBackupName(std::string_view name);

}  // namespace shinestroke
