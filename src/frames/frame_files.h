// The files of a frame, and the one place that decides about them: which file is its input,
// whether a write to its output goes over that input, which picture its strokes are drawn onto
// (the original the first write over the input kept, when there is one), where that original is
// kept, and whether an existing output is a picture this program made for the frame. The
// window's save and steps, `render`, `inbetween`, re-colouring the following frames and making
// in-betweens again all ask here.
//
// Files are told apart by identity, never by spelling (base/file_entry.h): `shot003.bmp`,
// `/home/me/cut/shot003.bmp`, `../cut/shot003.bmp` and a link to it are one file; a hard link is
// another name whose bytes a save leaves alone, since it renames a new file over its own entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/message.h"
#include "frames/picture_store.h"
#include "raster/layer.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

// A frame drawn again from the strokes its stroke file holds (render, inbetween, a re-colouring):
// where its pixels come from, and what its write keeps first.
struct FramePixels {
  // The frame's input, as its stroke file names it (a relative name of an older file taken in
  // the stroke file's folder).
  std::string input;
  // The original the first write over the input kept; empty when none is recorded.
  std::string original;
  // The file the pixels are read from: the original when one is kept, else the input.
  std::string from;
  // The output is the input itself and nothing is kept yet: the write keeps the input as its
  // original first and records it, so that a second run draws onto the same pixels.
  bool keepFirst = false;
};

class FrameFiles {
 public:
  explicit FrameFiles(PictureStore& pictures) : pictures_(pictures) {}

  // Whether a write to `a` replaces the file `b` names: the same directory entry, links
  // followed. Empty names are no file.
  bool Same(const std::string& a, const std::string& b) const;

  // A key for the file a write to `path` replaces, equal for every spelling of it.
  std::string Key(const std::string& path) const;

  // The name a stroke file or journal records for `name`: absolute, so that it reads the same
  // from any working folder.
  std::string Recorded(const std::string& name) const;
  // A name read from the stroke file at `strokeFile`: a relative one (older files) is taken in
  // that file's folder, never the working folder.
  static std::string FromStrokeFile(const std::string& name, const std::string& strokeFile);

  // The file the window reads input `input`'s pixels from while `output` is its output name:
  // the original a write in place kept, when the output's stroke file records one for this input
  // and it exists; otherwise `input` itself.
  std::string PixelSource(const std::string& input, const std::string& output);

  // The pixels of a frame drawn again from `info`, the header of the stroke file `strokeFile`
  // beside output `output`. Throws MessageError naming a recorded original that is missing.
  FramePixels Redraw(const StrokeFileInfo& info, const std::string& strokeFile,
                     const std::string& output) const;
  // Reads `pixels.from` into `layer`, into its memory when it has the picture's size. Throws
  // MessageError naming a file that is missing, or the reader's error.
  void LoadPixels(const FramePixels& pixels, Layer& layer);
  // Checks the pixels read from `pixels.from` against the checksum the strokes were drawn on;
  // throws MessageError with the reason when they are not those pixels. A frame whose input was
  // its own output with nothing kept, and which no longer matches, had its original overwritten
  // by an earlier save.
  static void CheckPixels(const FramePixels& pixels, const Layer& source,
                          const StrokeFileInfo& info);
  // Keeps the file at `path` (a link's file, beside it under its own name) as its next numbered
  // backup `NAME.~N~` and returns that name, as a stroke file records it.
  std::string KeepOriginal(const std::string& path);
  // Before a write of `pixels`' frame: when it goes over the input with nothing kept, keeps the
  // input first and records it in `info` (and in `pixels`). True when it kept one.
  bool KeepFirst(FramePixels& pixels, StrokeFileInfo& info, const std::string& output);

  // Whether `output` is a picture that exists and that this program did not make for the frame
  // whose input is `input`: no readable stroke file beside it names `input` (by identity) as its
  // input, and it is not a hard link of the input. Such a picture is kept before a save
  // replaces it.
  bool Foreign(const std::string& output, const std::string& input);

 private:
  PictureStore& pictures_;
};

}  // namespace shinestroke
