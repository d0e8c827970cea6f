// The in-betweens of two key frames: their strokes paired once, then any frame between them.
#pragma once

#include <cstddef>
#include <vector>

#include "inbetween/key_gestures.h"
#include "inbetween/morph.h"
#include "inbetween/pairing.h"
#include "inbetween/stroke_shape.h"
#include "strokes/prim.h"

namespace shinestroke {

// The entries of one frame and the pens they point at. Filled again frame after frame in the
// memory it already has. The entries point into `pens`, so it cannot be copied (a move keeps
// the pens where they are).
struct FrameEntries {
  FrameEntries() = default;
  FrameEntries(const FrameEntries&) = delete;
  FrameEntries& operator=(const FrameEntries&) = delete;
  FrameEntries(FrameEntries&&) = default;
  FrameEntries& operator=(FrameEntries&&) = default;

  PrimList prims;
  // One per distinct pen in a row of strokes; reserved before any entry points into it.
  std::vector<PenState> pens;
  // Working room for one stroke's points, and for a revealed stroke's whole entries.
  std::vector<StrokePoint> points;
  PrimList whole;
};

class Inbetween {
 public:
  // The strokes of both keys, each grouped by StrokeRanges over its whole paths (WholePaths).
  Inbetween(const PrimList& first, const PrimList& second, const PairingOptions& options = {});
  // The same with each key's strokes given as ranges of its entries.
  Inbetween(const PrimList& first, const std::vector<EntryRange>& firstGestures,
            const PrimList& second, const std::vector<EntryRange>& secondGestures,
            const PairingOptions& options = {});

  const std::vector<Stroke>& FirstStrokes() const { return firstStrokes_; }
  const std::vector<Stroke>& SecondStrokes() const { return secondStrokes_; }
  const std::vector<StrokePair>& Pairs() const { return pairs_; }

  // The frame at position e, already eased: at exactly 0 the first key's own entries, at
  // exactly 1 the second's (each where its moves took it, every move left as an empty entry so
  // that closed curves join the same outlines), so the picture is the key's bit for bit. In
  // between, each pair interpolated on its common points. Closed curves come first, each
  // after the closing entry of the one before, so that no other stroke that happens to end where
  // a curve begins joins its outline. A stroke that draws nothing (no thickness, or a circle of
  // no radius; a closed curve also only once it has shrunk to a point) is left out.
  void EntriesAt(double e, FrameEntries& out) const;

 private:
  struct KeyCopy {
    PrimList prims;  // moves resolved and emptied; pens not yet pointed at
    std::vector<std::size_t> penIndex;  // per entry, into `pens`
    std::vector<PenState> pens;
  };
  static KeyCopy CopyKey(const PrimList& prims);
  void Prepare(const PrimList& first, const std::vector<EntryRange>& firstGestures,
               const PrimList& second, const std::vector<EntryRange>& secondGestures,
               const PairingOptions& options);
  static void PutKey(const KeyCopy& key, FrameEntries& out);

  std::vector<Stroke> firstStrokes_;
  std::vector<Stroke> secondStrokes_;
  std::vector<StrokePair> pairs_;
  KeyCopy first_;
  KeyCopy second_;
  std::vector<StrokeMorph> morphs_;
  std::size_t mostEntries_ = 0;
  std::size_t mostPens_ = 0;
  std::size_t mostPoints_ = 0;
};

}  // namespace shinestroke
