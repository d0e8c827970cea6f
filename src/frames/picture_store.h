// How the core reaches picture files: the Qt shell implements this with Qt's image reader and
// writer; tests use a fake or the real one on a temporary folder.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/file_entry.h"
#include "base/message.h"
#include "formats/picture_error.h"
#include "raster/layer.h"
#include "raster/matte_layer.h"

namespace shinestroke {

class PictureStore {
 public:
  virtual ~PictureStore() = default;
  // Whether a file exists at the path.
  virtual bool Exists(const std::string& path) const = 0;
  // Replaces `layer` with the picture, converted to 24 bits. Throws PictureError and leaves the
  // layer untouched when the file cannot be read.
  virtual void Load(const std::string& path, Layer& layer) = 0;
  // Writes the layer in the format the name's extension names, in any case: .bmp (uncompressed
  // 24-bit, also for a name without an extension), .png, .tif/.tiff (lossless), .webp (lossless),
  // .tga (uncompressed 24-bit), .jpg/.jpeg (quality 95). Any other extension is refused before
  // anything is written. The picture goes into a temporary file in the same folder that replaces
  // the target only when complete. Throws PictureError (old file intact, no temporary file left)
  // on failure.
  virtual void Save(const std::string& path, const Layer& layer) = 0;

  // Reads the picture at `path` as a holdout matte: its alpha where it has one, else its luma
  // (raster/matte_layer.h). Throws PictureError as Load does, leaving `matte` untouched. This
  // reads the picture through Load and takes its luma; stores that read alpha say so.
  virtual void LoadMatte(const std::string& path, MatteLayer& matte);
  // As Load, for a scratch layer: it may read straight into the layer's memory when the layer
  // already has the picture's size, sparing a fresh allocation. When that read fails the layer
  // keeps its size but its pixels are left undefined.
  virtual void LoadReusing(const std::string& path, Layer& layer) { Load(path, layer); }
  // Whether Load may run on another thread while this thread saves or loads through the same
  // store (the frame step reads the next input while it writes the output).
  virtual bool LoadsConcurrently() const { return false; }
  // What identifies the file's content at the path now (its device, inode, size and change
  // time, mixed), or 0 when there is no such file or no way to tell: a picture read ahead is
  // used only while its file still has the version it had before the read.
  virtual std::uint64_t FileVersion(const std::string& /*path*/) const { return 0; }

  // The directory entry a write to `path` replaces (base/file_entry.h), by which two names are
  // told to be one file; nothing when there is no telling.
  virtual std::optional<FileEntry> EntryOf(const std::string& path) const;
  // The absolute form of a name, as stroke files and journals record names.
  virtual std::string AbsoluteName(const std::string& path) const;

  // The text file kept beside a picture (its stroke file); nullopt when there is none. Throws
  // when it exists but cannot be read.
  virtual std::optional<std::string> ReadBeside(const std::string& path);
  // Save() together with the text file beside it (its stroke file): `text` replaces the file at
  // `besidePath` first, then the picture is saved, so that the picture can always be rebuilt
  // from the text; when `text` is nullopt, an old file there is removed after the picture is
  // saved. A failure writing the text leaves both as they were; a failure saving the picture
  // leaves the picture as it was. Throws FolderNotSynced, after both are in place, when only a
  // folder's sync failed.
  virtual void SaveWith(const std::string& path, const Layer& layer, const std::string& besidePath,
                        const std::optional<std::string>& text);
  // Keeps the file at `path` as it is under its next free numbered backup name (`path.~N~`, see
  // base/numbered_backup.h) and returns that name; the file stays at `path` too. Throws.
  virtual std::string KeepBackup(const std::string& path);
};

}  // namespace shinestroke
