// The frames playback plays: the numbered shot the current frame belongs to, found as
// in-betweening finds its keys, and which picture each of them shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frames/frame_files.h"
#include "frames/picture_store.h"

namespace shinestroke {

// One frame of the shot.
struct SequenceFrame {
  // Frames from the current one (negative before it): the step that goes there.
  std::int64_t offset = 0;
  // The output name's frame number, as the playback log and the strip give it.
  std::int64_t number = 0;
  std::string input;
  std::string output;
  friend bool operator==(const SequenceFrame&, const SequenceFrame&) = default;
};

struct Sequence {
  // Lowest number first.
  std::vector<SequenceFrame> frames;
  // Where the current frame is among them.
  std::size_t current = 0;
  std::size_t Size() const { return frames.size(); }
};

// The shot of the frame named `input` and `output`: the current frame, then the frames whose
// inputs exist on either side, as far as the frame walk goes (kFrameWalkLimit either way,
// stopping at a missing input). The current frame belongs to it whether or not its input exists
// (it is shown from memory). Nothing when either name has no frame number.
std::optional<Sequence> FindSequence(const PictureStore& pictures, const std::string& input,
                                     const std::string& output);

// The file a frame other than the current one shows: its output as saved, when it exists
// (effects-only outputs too), else its input.
std::string ShownFile(const PictureStore& pictures, const SequenceFrame& frame);

}  // namespace shinestroke
