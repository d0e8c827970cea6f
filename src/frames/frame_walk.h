// Walking a numbered shot from one frame: the frames before or after it whose input pictures
// exist, stepping the input and output names together, as far as a limit and no further than the
// first missing input. In-betweening looks for its keys this way and playback finds the frames
// it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frames/picture_store.h"

namespace shinestroke {

// How far a walk goes either way at most.
inline constexpr int kFrameWalkLimit = 1000;

// One frame met on a walk: how many frames from the start (negative before it), and its names.
struct WalkedFrame {
  std::int64_t offset = 0;
  std::string input;
  std::string output;
};

// Visits the frames from the one named `input` and `output` in `direction` (-1 or +1), nearest
// first, at most `limit` of them, until `visit` returns false: both names stepped by the offset
// (their frame numbers, SequenceFrameNumber), stopping before a number that leaves either name's
// range or a frame whose input does not exist. Visits nothing when either name has no frame
// number.
void WalkFrames(const PictureStore& pictures, const std::string& input, const std::string& output,
                int direction, int limit, const std::function<bool(const WalkedFrame&)>& visit);

}  // namespace shinestroke
