// What the strip marks each frame of a shot as.
#pragma once

#include "frames/picture_store.h"
#include "playback/sequence.h"

namespace shinestroke {

enum class FrameMark {
  kNotLit,     // no output yet (or the output is the input itself, untouched)
  kLit,        // an output exists that is not the input itself
  kKey,        // a readable stroke file drawn by hand
  kInbetween,  // a readable stroke file of an in-between
};

// By the first rule that holds: an in-between (its readable stroke file has `inbetween` lines); a
// key (any other readable stroke file); lit (an output exists that is not the input itself, by
// identity); not yet lit.
FrameMark MarkOf(PictureStore& pictures, const SequenceFrame& frame);

}  // namespace shinestroke
