// Re-rendering one frame from its stroke file, without a display.
//
// Each frame is rebuilt from the input its stroke file names, with the options recorded there,
// and its output replaced all or nothing, durably, on its own: a run killed part way loses only
// the frame being written. With a pen given, every stroke keeps its geometry and thickness but
// takes that pen's colours, curves and core size, and the stroke file is rewritten to match and
// to record the pen: that is how a whole shot is re-coloured, and how a run with
// --skip-existing tells the frames it already did. An in-between is made again from its keys,
// re-coloured the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/message.h"
#include "frames/frame_glow.h"
#include "frames/picture_store.h"
#include "inbetween/inbetween_frame.h"
#include "pens/pen_state.h"
#include "raster/glow_layer.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

// A frame that could not be rendered; the message names the file and the reason.
class RenderError : public MessageError {
 public:
  using MessageError::MessageError;
};

// Where a FILE argument's frame lives: the output picture and its stroke file. FILE is either.
struct RenderTarget {
  std::string output;
  std::string strokes;
};
RenderTarget RenderTargetFor(const std::string& file);

// What became of a frame that did not fail.
enum class FrameStatus { kWritten, kSkipped };

// The picture-sized layers a job renders its frames in, kept from frame to frame and resized
// only when a frame's size differs: fresh picture-sized memory for every frame costs page
// faults, and two jobs faulting in one process wait on each other.
struct RenderLayers {
  Layer source;                // the input, read straight into place
  Layer effects;               // the strokes drawn
  Layer output;                // the input with the smoothed effects added
  GlowLayer glow;              // the glow pass, when one is asked for
  MatteLayer matte;            // the holdout matte, when the frame has one
  InbetweenScratch inbetween;  // the motion blur of in-betweens
};

// Throws RenderError: "FILE: REASON".
[[noreturn]] void FailFrame(const std::string& file, Message reason);

// Renders one frame in a job's `layers`. With `skipExisting`, a frame is left alone (kSkipped)
// when its output exists, is not older than its stroke file and its input (equal times count as
// not older, for file systems with coarse times), and its stroke file records the same pen as
// `pen` (a file recording none matches no pen). Throws
// RenderError (nothing written) when its stroke file or input is missing or unreadable, the
// input's pixels are not those the strokes were drawn on, or the output cannot be written.
// An in-between (its stroke file records its keys) is drawn as the window draws it: its strokes
// replayed, or with motion blur the mean of its samples, taken from its keys beside it; it fails
// when those keys no longer give its strokes (changed since: `shinestroke inbetween` makes it
// again). Re-coloured (`pen` or `swap`), it is made again from its keys re-coloured the same way
// in memory, its origin kept: what re-colouring the keys and running `shinestroke inbetween`
// again gives, whatever this run has already done to the keys on disk. It then fails only for a
// key that is missing, unreadable or not a key.
// With `pass`, the glow pass is written beside the output too (frames/frame_glow.h), and a frame
// is skipped only when its pass is up to date as well.
// One pen re-coloured across a shot: the strokes drawn with exactly `from` (every setting, the
// thickness too) take every setting of `to`; every other stroke keeps its pen.
struct PenSwap {
  PenState from;
  PenState to;
};
// Gives the strokes of `from` the pen `to` in a stroke file's pens; how many pens changed.
std::size_t SwapPens(StoredStrokes& stored, const PenSwap& swap);

// With `swap`, the frame's strokes of one pen are re-coloured as SwapPens does, and its stroke
// file rewritten when any changed (`changed`, when given, says whether any did).
// Throws FolderNotSynced (base/durable_file.h) once all its files are written and in place when
// a folder could not be synced after them: the frame is written.
// The glow goes behind the holdout matte its stroke file names, or behind `matte` when given
// (`render --matte`), which the stroke file then records; a frame whose matte is missing,
// unreadable or of another size than its input fails, named with the reason. With
// `skipExisting` the matte must not be newer than the output either.
FrameStatus RenderFrame(const RenderTarget& target, const std::optional<PenState>& pen,
                        bool skipExisting, PictureStore& pictures, RenderLayers& layers,
                        GlowPass pass = GlowPass::kNone,
                        const std::optional<PenSwap>& swap = std::nullopt, bool* changed = nullptr,
                        const std::optional<std::string>& matte = std::nullopt);

// A range of frame numbers: FIRST-LAST[:STEP].
}  // namespace shinestroke
