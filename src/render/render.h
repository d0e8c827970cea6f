// Re-rendering frames from their stroke files, without a display: `shinestroke render`.
//
// Each frame is rebuilt from the input its stroke file names, with the options recorded there,
// and its output replaced all or nothing, durably, on its own: a run killed part way loses only
// the frame being written. With a pen given, every stroke keeps its geometry and thickness but
// takes that pen's colours, curves and core size, and the stroke file is rewritten to match and
// to record the pen: that is how a whole shot is re-coloured, and how a run with
// --skip-existing tells the frames it already did. An in-between is made again from its keys,
// re-coloured the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "frames/frame_glow.h"
#include "inbetween/inbetween_frame.h"
#include "frames/picture_store.h"
#include "pens/pen_state.h"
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
  Layer source;    // the input, read straight into place
  Layer effects;   // the strokes drawn
  Layer output;    // the input with the smoothed effects added
  GlowLayer glow;  // the glow pass, when one is asked for
  InbetweenScratch inbetween;  // the motion blur of in-betweens
};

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
FrameStatus RenderFrame(const RenderTarget& target, const std::optional<PenState>& pen,
                        bool skipExisting, PictureStore& pictures, RenderLayers& layers,
                        GlowPass pass = GlowPass::kNone,
                        const std::optional<PenSwap>& swap = std::nullopt,
                        bool* changed = nullptr);

// A range of frame numbers: FIRST-LAST[:STEP].
struct FrameRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t step = 1;
  // How many frames the range holds.
  std::int64_t Count() const { return (last - first) / step + 1; }
  std::int64_t At(std::int64_t index) const { return first + index * step; }
};

// Reads FIRST-LAST[:STEP]: decimal numbers without signs, FIRST not above LAST, STEP at least 1.
// Nothing for anything else.
std::optional<FrameRange> ParseFrameRange(std::string_view text);

// The frames of a range, named from one file of the sequence as the frame step buttons name
// them (FrameNameAt). `file` may be the output picture or its stroke file.
class FrameSequence {
 public:
  // Empty, with `problem` set, when the output's name has no frame number or the range leaves
  // the numbers its digits hold (0 to 999 for three digits, 0 to 9999 for four, ...).
  static std::optional<FrameSequence> Of(const std::string& file, const FrameRange& range,
                                         std::string& problem);
  std::int64_t Count() const { return range_.Count(); }
  std::int64_t Number(std::int64_t index) const { return range_.At(index); }
  // The FILE argument of the frame at `index`, in the form `file` was given in.
  std::string File(std::int64_t index) const;

 private:
  FrameSequence(std::string output, bool strokes, FrameRange range)
      : output_(std::move(output)), strokes_(strokes), range_(range) {}
  std::string output_;
  bool strokes_;
  FrameRange range_;
};

// What a render run was asked to do.
struct RenderCommand {
  int jobs = 0;  // 0: one per core
  std::string penList;
  std::string penName;
  // --recolour FROM=TO: the pens of these names in the pen list.
  std::string recolourFrom;
  std::string recolourTo;
  std::optional<FrameRange> frames;  // then `files` holds the one file naming the sequence
  bool skipExisting = false;
  bool json = false;
  GlowPass pass = GlowPass::kNone;  // --pass glow (EXR) or glow16 (16-bit PNG)
  bool help = false;  // --help: the usage on standard output, nothing else done
  std::vector<std::string> files;
};

inline constexpr const char* kRenderUsage =
    "Usage: shinestroke render [OPTION]... FILE...\n"
    "       shinestroke render [OPTION]... --frames FIRST-LAST[:STEP] FILE\n"
    "Re-renders each FILE (an output picture or its .strokes file) from its stroke file.\n"
    "  --frames FIRST-LAST[:STEP]  the frames FIRST to LAST (every STEP-th) of the numbered\n"
    "                   sequence FILE belongs to, named as the frame step buttons name them\n"
    "  --skip-existing  leave a frame whose output is not older than its stroke file and its\n"
    "                   input and was last rendered with the same --pen (or none)\n"
    "  --pass glow      also write the glow pass beside each output, NAME.glow.exr: the\n"
    "                   smoothed strokes as half floats, unclamped (1.0 = 255)\n"
    "  --pass glow16    the same as a 16-bit PNG, NAME.glow.png, clamped at 1.0\n"
    "  --json           report each finished frame on standard output as one JSON line\n"
    "                   (frame, file, status, ms, reason); the summary goes to standard error\n"
    "  --jobs N         frames rendered at once (default: one per core)\n"
    "  --pen LIST.spn   re-colour every stroke with a pen from this pen list...\n"
    "  --pen-name NAME  ...the first pen of this name\n"
    "  --recolour FROM=TO  re-colour only the strokes drawn with exactly the pen named FROM in\n"
    "                   the --pen list (every setting, the thickness too) with every setting of\n"
    "                   the pen named TO; every other stroke keeps its pen\n"
    "                   (with --pen-name or --recolour, an in-between is made again from its\n"
    "                   keys re-coloured the same way)\n"
    "  --help           print this and exit\n"
    "Exit status: 0 when every frame was written or skipped, 1 when any failed, 2 for bad usage.\n";

// Reads the arguments after "render"; nullopt for bad usage, with what is wrong in `problem`.
std::optional<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args,
                                                std::string* problem = nullptr);

// How a run shows the messages of failed frames: `human` for the failure lines on standard
// error (the interface's language), `fixed` for the JSON lines, which scripts read (English).
// Both give the program's own texts unless a shell that has the translations sets them.
struct RenderTexts {
  std::function<std::string(const Message&)> human = [](const Message& m) { return m.Text(); };
  std::function<std::string(const Message&)> fixed = [](const Message& m) { return m.Text(); };
};

// Runs the command: every frame rendered on `jobs` threads, failures reported on `err` one line
// each, a progress bar on `err` when it is a terminal, and "N rendered, M failed" (", S skipped"
// before the failures with --skip-existing) on `out`, or with --json one line per finished frame
// on `out` and the summary on `err`. Returns the exit status: 0 when every frame was written or
// skipped, 1 otherwise, 2 for bad usage (a range leaving the sequence, a missing pen list).
int RunRender(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
              std::ostream& err, bool terminal, const RenderTexts& texts = {});

}  // namespace shinestroke
