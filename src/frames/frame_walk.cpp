/*
 * Steps an input name and an output name together by the same offset from their own frame numbers,
 * handing each pair to `visit` until the limit, a range end, a missing input or a false return
 * stops it.
 */
#include "frames/frame_walk.h"

#include "frames/frame_names.h"

namespace shinestroke {

void WalkFrames(const PictureStore& pictures, const std::string& input, const std::string& output,
                int direction, int limit, const std::function<bool(const WalkedFrame&)>& visit) {
  const std::int64_t n = SequenceFrameNumber(output);
  const std::int64_t m = SequenceFrameNumber(input);
  if (n < 0 || m < 0) return;
  for (std::int64_t j = 1; j <= limit; ++j) {
    // The two numbers need not match; for example, output 10 and input 5 with direction -1 give 9
    // and 4 at j=1, then 8 and 3.
    const std::int64_t o = n + direction * j, i = m + direction * j;
    if (o < 0 || i < 0 || o > LargestFrameNumber(output) || i > LargestFrameNumber(input)) break;
    WalkedFrame frame{direction * j, FrameNameAt(input, i), FrameNameAt(output, o)};
    if (!pictures.Exists(frame.input)) break;
    if (!visit(frame)) break;
  }
}

}  // namespace shinestroke
