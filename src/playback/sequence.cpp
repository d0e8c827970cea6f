/*
 * Collects a numbered shot around one frame by walking the frame files in both directions from it
 * and joining the results, lowest number first. ShownFile then picks which file displays a given
 * frame.
 */
#include "playback/sequence.h"

#include <algorithm>

#include "frames/frame_names.h"
#include "frames/frame_walk.h"

namespace shinestroke {

std::optional<Sequence> FindSequence(const PictureStore& pictures, const std::string& input,
                                     const std::string& output) {
  const std::int64_t number = SequenceFrameNumber(output);
  if (number < 0 || SequenceFrameNumber(input) < 0) return std::nullopt;
  std::vector<SequenceFrame> before;
  std::vector<SequenceFrame> after;
  // Returns a visitor that appends each walked frame and returns true to keep walking; its number
  // is the current frame's number plus its offset.
  const auto collect = [&](std::vector<SequenceFrame>& into) {
    return [&](const WalkedFrame& f) {
      into.push_back({f.offset, number + f.offset, f.input, f.output});
      return true;
    };
  };
  WalkFrames(pictures, input, output, -1, kFrameWalkLimit, collect(before));
  WalkFrames(pictures, input, output, +1, kFrameWalkLimit, collect(after));
  Sequence s;
  s.frames.reserve(before.size() + 1 + after.size());
  // The backward walk is reversed so the list runs lowest first. For example, with 2 frames before
  // and 3 after, current is 2 and the size is 6.
  s.frames.assign(before.rbegin(), before.rend());
  s.current = s.frames.size();
  s.frames.push_back({0, number, input, output});
  s.frames.insert(s.frames.end(), after.begin(), after.end());
  return s;
}

std::string ShownFile(const PictureStore& pictures, const SequenceFrame& frame) {
  if (!frame.output.empty() && pictures.Exists(frame.output)) return frame.output;
  return frame.input;
}

}  // namespace shinestroke
