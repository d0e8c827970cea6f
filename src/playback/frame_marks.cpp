#include "playback/frame_marks.h"

#include "frames/frame_files.h"
#include "frames/key_pair.h"

namespace shinestroke {

FrameMark MarkOf(PictureStore& pictures, const SequenceFrame& frame) {
  if (!frame.output.empty()) {
    try {
      if (const std::optional<StoredStrokes> strokes = ReadStrokesBeside(pictures, frame.output)) {
        return strokes->inbetween ? FrameMark::kInbetween : FrameMark::kKey;
      }
    } catch (const KeyError&) {
      // A stroke file that cannot be read marks nothing; the pictures still tell.
    }
  }
  if (frame.output.empty() || !pictures.Exists(frame.output)) return FrameMark::kNotLit;
  return FrameFiles(pictures).Same(frame.output, frame.input) ? FrameMark::kNotLit
                                                              : FrameMark::kLit;
}

}  // namespace shinestroke
