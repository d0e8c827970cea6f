/*
 * Default implementations of the store's shared members, built on the base file helpers and on the
 * store's own Load and Save.
 */
#include "frames/picture_store.h"

#include "base/durable_file.h"
#include "base/numbered_backup.h"
#include "base/text_file.h"

namespace shinestroke {

std::optional<std::string> PictureStore::ReadBeside(const std::string& path) {
  return ReadFileIfExists(path);
}

void PictureStore::SaveWith(const std::string& path, const Layer& layer,
                            const std::string& besidePath, const std::optional<std::string>& text) {
  // A folder that cannot be synced after a file is in place is said once both are written.
  std::optional<FolderNotSynced> unsynced;
  if (text) {
    try {
      ReplaceFileDurably(besidePath, *text);
    } catch (const FolderNotSynced& e) {
      // A folder sync failure is only remembered, so the picture is still saved; any other
      // exception stops the sequence at once.
      unsynced = e;
    }
  }
  try {
    Save(path, layer);
  } catch (const FolderNotSynced& e) {
    unsynced = e;
  }
  if (!text) {
    try {
      RemoveFileDurably(besidePath);
    } catch (const FolderNotSynced& e) {
      unsynced = e;
    }
  }
  // Thrown only after all steps have run; when several syncs fail, the last one caught is the one
  // reported.
  if (unsynced) throw *unsynced;
}

void PictureStore::LoadMatte(const std::string& path, MatteLayer& matte) {
  Layer picture;
  Load(path, picture);
  // Goes through the virtual Load, so a subclass's reader is used and its PictureError passes
  // through before the matte is touched.
  matte = MatteOfLuma(picture);
}

std::optional<FileEntry> PictureStore::EntryOf(const std::string& path) const {
  return shinestroke::EntryOf(path);
}

std::string PictureStore::AbsoluteName(const std::string& path) const { return AbsolutePath(path); }

std::string PictureStore::KeepBackup(const std::string& path) { return KeepNumberedBackup(path); }

}  // namespace shinestroke
