// `shinestroke track`: a key frame's pins followed through its sequence, and every other frame
// written with the key's strokes moved by the pins' movement, without a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frames/track_frames.h"
#include "render/render.h"
#include "render/render_options.h"

namespace shinestroke {

struct TrackCommand {
  // --pin X,Y: pins placed on the key afresh, instead of those its stroke file holds.
  std::vector<PinPoint> pins;
  std::optional<FrameRange> frames;
  TrackOptions options;
  int jobs = 0;  // 0: one per core
  bool json = false;
  std::string exportAe;  // PREFIX of PREFIX.pinN.txt; empty: none
  double fps = 24;
  bool help = false;
  std::string key;  // the key: an output picture or its stroke file
};

inline constexpr const char* kTrackUsage =
    "Usage: shinestroke track [--pin X,Y]... [--frames FIRST-LAST] [--patch N] [--search N]\n"
    "                         [--min-score S] [--jobs N] [--json] [--export-ae PREFIX]\n"
    "                         [--fps N] KEY\n"
    "Follows the pins of a lit key frame (KEY, an output picture or its .strokes file) through\n"
    "its numbered sequence and writes every other frame with KEY's strokes moved by the pins'\n"
    "movement (one pin: its offset; two or more: the shift, turn and scale that fit best), with\n"
    "its stroke file; inputs and outputs are stepped from KEY's names. Only frames tracked from\n"
    "KEY before are replaced: keys drawn by hand and in-betweens are skipped and named.\n"
    "  --pin X,Y        follow a pin placed at X,Y (picture pixels) on KEY instead of the pins\n"
    "                   its stroke file holds; up to 8\n"
    "  --frames FIRST-LAST  these frames of the sequence, KEY among them (default: from KEY\n"
    "                   outward to the first missing input, at most 1000 frames each way)\n"
    "  --patch N        the side of the patch followed around each pin, odd, 7 to 255\n"
    "                   (default 31)\n"
    "  --search N       how far from where a pin is expected it is looked for, 1 to 512 pixels\n"
    "                   (default 48)\n"
    "  --min-score S    a pin matching worse than S (0 to 1, default 0.6) is lost there:\n"
    "                   tracking stops in that direction, and the frames beyond are not written\n"
    "  --jobs N         frames worked on at once (default: one per core)\n"
    "  --json           report each frame on standard output as one JSON line (frame, file,\n"
    "                   status, ms, reason, pins); the summary goes to standard error\n"
    "  --export-ae PREFIX  also write PREFIX.pinN.txt for each pin: After Effects 6.0 keyframe\n"
    "                   text of its positions, frames counted from KEY = 0\n"
    "  --fps N          the frame rate that text gives (default 24)\n"
    "  --help           print this and exit\n"
    "Exit status: 0 when every frame was written or skipped, 1 when a pin was lost or a frame\n"
    "failed, 2 for bad usage or a key that cannot be tracked from (then nothing is written).\n";

// Reads the arguments after "track"; nullopt for bad usage, with what is wrong in `problem`.
std::optional<TrackCommand> ParseTrackCommand(const std::vector<std::string>& args,
                                              std::string* problem = nullptr);

// Runs the command: the key read and its patches cut, then each direction tracked frame after
// frame (the two directions, and the writing of frames, on `--jobs` threads), each frame
// reported as it finishes (skipped and lost frames and failures on `err`, a progress bar there on
// a terminal; with --json a line each on `out`), then "N written, S skipped, L lost, F failed" on
// `out` (on `err` with --json). Returns the exit status.
int RunTrack(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
             std::ostream& err, bool terminal, const RenderTexts& texts = {});

}  // namespace shinestroke
