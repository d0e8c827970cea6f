// The keys an in-between's stroke file names, as render reads them: to check that a blurred
// in-between still is what its keys give, and to make a re-coloured one again from its keys.
#pragma once

#include <optional>
#include <string>

#include "frames/key_pair.h"
#include "frames/picture_store.h"
#include "pens/pen_state.h"
#include "render/render_frame.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

// What a run re-colours every frame with: `pen` for every stroke (each keeping its thickness),
// or `swap` for the strokes of one pen. Applying it twice changes nothing more than once.
struct Recolouring {
  const std::optional<PenState>& pen;
  const std::optional<PenSwap>& swap;
  explicit operator bool() const { return pen || swap; }
  // Whether any pen changed.
  bool Apply(StoredStrokes& stored) const {
    if (swap) return SwapPens(stored, *swap) != 0;
    bool changed = false;
    if (pen) {
      for (PenState& p : stored.pens) {
        PenState now = *pen;
        now.thickness = p.thickness;
        changed = changed || !(now == p);
        p = now;
      }
    }
    return changed;
  }
};

// The keys of an in-between with motion blur, paired: they must still give the strokes it
// holds, else the frame fails (they changed since: `shinestroke inbetween` makes it again).
KeyPair CheckedKeys(const RenderTarget& target, const StoredStrokes& stored,
                    PictureStore& pictures);

// An in-between re-coloured: made again, as `shinestroke inbetween` makes it, from its keys
// re-coloured the same way in memory, whatever this run or an earlier one has already done to
// them on disk. Its pens cannot be re-coloured where they stand: they are the keys' pens
// interpolated and flickered, and the keys' pens take part in pairing their strokes. Its header
// (input, origin) stays.
//
// The keys are not checked against the strokes it holds, as a plain render of a blurred
// in-between checks them: part way through a run (or a farm's runs, or a run stopped and begun
// again) either key may already be re-coloured on disk, and no re-colouring can be undone to
// compare with. The frame is made from the keys as they now stand, which is what running
// `shinestroke inbetween` again after re-colouring the keys gives; a key that is missing,
// unreadable or no longer a key still fails it.
KeyPair RecolouredInbetween(const RenderTarget& target, StoredStrokes& stored,
                            PictureStore& pictures, const Recolouring& recolouring, bool& changed);

}  // namespace shinestroke
