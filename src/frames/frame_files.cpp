/*
 * Works out a frame's files through the shared PictureStore, telling files apart by directory
 * entry rather than by spelling. PixelSource, Redraw, LoadPixels and CheckPixels lead from a
 * stroke file's header to the pixels its strokes were drawn on. KeepFirst and KeepOriginal keep
 * the input as a numbered backup before a write in place replaces it. Foreign decides whether an
 * existing output is kept before a save replaces it.
 */
#include "frames/frame_files.h"

#include "base/paths.h"
#include "strokefile/pixel_checksum.h"

namespace shinestroke {

// Equal spellings settle it without asking the store; otherwise both names must resolve to
// entries, so a name whose entry cannot be found matches nothing.
bool FrameFiles::Same(const std::string& a, const std::string& b) const {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  const std::optional<FileEntry> x = pictures_.EntryOf(a);
  const std::optional<FileEntry> y = pictures_.EntryOf(b);
  return x && y && *x == *y;
}

// A name the store cannot resolve is its own key, so two spellings of such a file give different
// keys; a resolved one with folder device 2049, inode 17 and name shot003.bmp gives
// "2049:17/shot003.bmp".
std::string FrameFiles::Key(const std::string& path) const {
  const std::optional<FileEntry> entry = pictures_.EntryOf(path);
  if (!entry) return path;
  return std::to_string(entry->folderDevice) + ':' + std::to_string(entry->folderInode) + '/' +
         entry->name;
}

std::string FrameFiles::Recorded(const std::string& name) const {
  return pictures_.AbsoluteName(name);
}

std::string FrameFiles::FromStrokeFile(const std::string& name, const std::string& strokeFile) {
  // Absolute names and the empty name pass through unchanged.
  if (name.empty() || name.starts_with('/')) return name;
  return BesidePath(strokeFile, name);
}

std::string FrameFiles::PixelSource(const std::string& input, const std::string& output) {
  // With no output name there is no stroke file to ask, so the input is read as named.
  if (output.empty()) return input;
  const std::string strokeFile = output + std::string(kStrokeFileSuffix);
  try {
    const std::optional<std::string> text = pictures_.ReadBeside(strokeFile);
    if (!text) return input;
    const StoredStrokes stored = ParseStrokeFile(*text);
    if (stored.info.inputOriginal.empty()) return input;
    const std::string original = FromStrokeFile(stored.info.inputOriginal, strokeFile);
    // The original is used only when the stroke file was written for this same input and the kept
    // backup still exists; otherwise the input itself is read.
    if (Same(FromStrokeFile(stored.info.inputName, strokeFile), input) &&
        pictures_.Exists(original)) {
      return original;
    }
  } catch (const std::exception&) {
    // A stroke file that cannot be read says nothing of where the pixels are; loading the
    // frame's strokes says what is wrong with it.
  }
  return input;
}

FramePixels FrameFiles::Redraw(const StrokeFileInfo& info, const std::string& strokeFile,
                               const std::string& output) const {
  FramePixels p;
  p.input = FromStrokeFile(info.inputName, strokeFile);
  // A recorded original takes precedence, and a missing one is an error rather than a quiet fall
  // back to the input.
  if (!info.inputOriginal.empty()) {
    p.original = FromStrokeFile(info.inputOriginal, strokeFile);
    if (!pictures_.Exists(p.original)) {
      throw MessageError(Message(
          QT_TRANSLATE_NOOP("Messages", "入力画像の元の画像 \"%1\" がありません"), p.original));
    }
    p.from = p.original;
    return p;
  }
  p.from = p.input;
  // The keep is needed only when the output exists and is the input's own entry, so the coming
  // write would destroy the pixels the strokes were drawn on.
  p.keepFirst = pictures_.Exists(output) && Same(output, p.input);
  return p;
}

void FrameFiles::LoadPixels(const FramePixels& pixels, Layer& layer) {
  if (pixels.from.empty() || !pictures_.Exists(pixels.from)) {
    throw MessageError(
        Message(QT_TRANSLATE_NOOP("Messages", "入力画像 \"%1\" がありません"), pixels.from));
  }
  pictures_.LoadReusing(pixels.from, layer);
}

void FrameFiles::CheckPixels(const FramePixels& pixels, const Layer& source,
                             const StrokeFileInfo& info) {
  // Size and checksum must both match; the failure reasons are tried in order: an input
  // overwritten with nothing kept, then a changed original, then a changed input.
  if (source.Width() == info.width && source.Height() == info.height &&
      PixelChecksum(source) == info.inputChecksum) {
    return;
  }
  if (pixels.keepFirst) {
    throw MessageError(QT_TRANSLATE_NOOP("Messages", "元の画像は以前の保存で上書きされています"));
  }
  if (!pixels.original.empty()) {
    throw MessageError(Message(
        QT_TRANSLATE_NOOP("Messages",
                          "入力画像の元の画像 \"%1\" は、ストロークを描いたときの画像ではなくなっています"),
        pixels.original));
  }
  throw MessageError(Message(
      QT_TRANSLATE_NOOP("Messages",
                        "入力画像 \"%1\" は、ストロークを描いたときの画像ではなくなっています"),
      pixels.input));
}

std::string FrameFiles::KeepOriginal(const std::string& path) {
  return Recorded(pictures_.KeepBackup(path));
}

bool FrameFiles::KeepFirst(FramePixels& pixels, StrokeFileInfo& info,
                           const std::string& output) {
  if (!pixels.keepFirst) return false;
  // From here the frame reads the backup and its header records it; clearing keepFirst makes a
  // repeated call return false.
  pixels.original = KeepOriginal(output);
  pixels.from = pixels.original;
  pixels.keepFirst = false;
  info.inputOriginal = pixels.original;
  return true;
}

bool FrameFiles::Foreign(const std::string& output, const std::string& input) {
  if (output.empty() || !pictures_.Exists(output)) return false;
  // A hard link of the input: a save renames a new file over the output's entry and leaves the
  // input's bytes where they are.
  const std::uint64_t version = pictures_.FileVersion(output);
  // A version of 0 never counts as a match.
  if (version != 0 && version == pictures_.FileVersion(input)) return false;
  const std::string strokeFile = output + std::string(kStrokeFileSuffix);
  try {
    const std::optional<std::string> text = pictures_.ReadBeside(strokeFile);
    // An output with no stroke file beside it counts as one this program did not make.
    if (!text) return true;
    const StoredStrokes stored = ParseStrokeFile(*text);
    return !Same(FromStrokeFile(stored.info.inputName, strokeFile), input);
  } catch (const std::exception&) {
    return true;  // a stroke file that cannot be read vouches for nothing
  }
}

}  // namespace shinestroke
