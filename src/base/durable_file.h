// Durable file replacement: every file the program writes (pictures, stroke files, settings, pen
// lists) goes through here, so a failure at any point leaves the old file byte for byte, and a
// file reported as written is on disk, name and all, even across a power cut.
//
// The steps: a temporary file is created beside the target under a hidden name of our own
// (".shinestroke-<name>-<random>.part"); the bytes are written in full; the file is fsynced; it
// is renamed over the target; the folder is fsynced. Every error is checked, and any failure
// removes the temporary file and reports the file and the reason.
//
// An existing target keeps its permission bits, and its group where the process may set it. A
// target that is a symbolic link has the file it points to replaced; the link stays a link.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/text_file.h"

namespace shinestroke {

// The file was replaced, but its folder could not be synced afterwards: the new file is in
// place and complete, only a power cut could still bring back the old name's entry. A save that
// gets this has happened; the caller says so rather than calling the save failed.
class FolderNotSynced : public FileError {
 public:
  // `error`: what the system said of the sync.
  FolderNotSynced(Message message, std::string error)
      : FileError(std::move(message)), error_(std::move(error)) {}
  // Why a frame that got this still counts as written: "folder not synced: ERROR".
  Message Reason() const;

 private:
  std::string error_;
};

// Our temporary files: a name starting with this and ending in kTempSuffix. One older than
// kStaleTemporarySeconds is the leftover of a save that was killed: the first write into its
// folder removes it (base/folder_index.h), when it is a regular file of this user.
inline constexpr std::string_view kTempPrefix = ".shinestroke-";
inline constexpr std::string_view kTempSuffix = ".part";
inline constexpr long kStaleTemporarySeconds = 24 * 60 * 60;

// A replacement under way. Write() the bytes, then Commit(); a PendingFile destroyed before its
// commit removes its temporary file and leaves the target as it was. Two pending files can be
// written in full first and committed one after the other, so that a failure while writing
// either changes neither.
class PendingFile {
 public:
  // Creates the temporary file for `target`. Throws FileError naming the target.
  explicit PendingFile(const std::string& target);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  ~PendingFile();

  // Appends bytes, looping until all are written. Throws FileError (the temporary file removed).
  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Syncs and closes the temporary file; Commit does it when it has not been done.
  void Finish();
  // Renames the file over the target and syncs the folder. Throws FileError; after a failed
  // rename the target is as it was. Throws FolderNotSynced when only the folder's sync failed.
  void Commit();

  // The file the bytes will replace (a symbolic link's destination).
  const std::string& Target() const { return target_; }

 private:
  [[noreturn]] void Fail(int error);
  void Discard() noexcept;

  std::string shown_;  // the name the caller gave, for messages
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
  // Bytes written, and how many of them the disk has been asked to start writing.
  std::size_t written_ = 0;
  std::size_t kicked_ = 0;
};

// Replaces the file at `path` with `bytes` durably, as above.
void ReplaceFileDurably(const std::string& path, std::string_view bytes);

// Removes the named file if it exists, syncing its folder. Throws FileError for anything but a
// missing file; FolderNotSynced when the file is gone and only its folder's sync failed.
void RemoveFileDurably(const std::string& path);

}  // namespace shinestroke
