// What `shinestroke render` is asked to do: its options read from the command line, and the
// numbered frames a range names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/frame_glow.h"

namespace shinestroke {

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
  // --matte NAME: the holdout matte of the first FILE's frame, stepped for the others.
  std::optional<std::string> matte;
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
    "  --matte NAME     put the glow behind the holdout matte NAME (white hides it): frame k\n"
    "                   takes NAME stepped by k minus the first FILE's frame number, and its\n"
    "                   stroke file records it; a frame whose matte is missing fails\n"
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

}  // namespace shinestroke
