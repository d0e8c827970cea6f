// Re-rendering frames from their stroke files, without a display: `shinestroke render`.
//
// Each frame is rebuilt from the input its stroke file names, with the options recorded there,
// and its output replaced all or nothing. With a pen given, every stroke keeps its geometry and
// thickness but takes that pen's colours, curves and core size, and the stroke file is rewritten
// to match: that is how a whole shot is re-coloured.
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frames/picture_store.h"
#include "pens/pen_state.h"

namespace shinestroke {

// A frame that could not be rendered; the message names the file and the reason.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a FILE argument's frame lives: the output picture and its stroke file. FILE is either.
struct RenderTarget {
  std::string output;
  std::string strokes;
};
RenderTarget RenderTargetFor(const std::string& file);

// Renders one frame, drawing into `effects`, which is resized only when the frame's size
// differs: a job rendering many frames passes the same layer each time. Throws RenderError
// (nothing written) when its stroke file or input is missing or unreadable, the input's pixels
// are not those the strokes were drawn on, or the output cannot be written.
void RenderFrame(const RenderTarget& target, const std::optional<PenState>& pen,
                 PictureStore& pictures, Layer& effects);

// What a render run was asked to do.
struct RenderCommand {
  int jobs = 0;  // 0: one per core
  std::string penList;
  std::string penName;
  std::vector<std::string> files;
};

inline constexpr const char* kRenderUsage =
    "Usage: shinestroke render [--jobs N] [--pen LIST.spn --pen-name NAME] FILE...\n"
    "Re-renders each FILE (an output picture or its .strokes file) from its stroke file.\n"
    "  --jobs N         frames rendered at once (default: one per core)\n"
    "  --pen LIST.spn   re-colour every stroke with a pen from this pen list...\n"
    "  --pen-name NAME  ...the first pen of this name\n";

// Reads the arguments after "render"; nullopt for bad usage.
std::optional<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args);

// Runs the command: every frame rendered on `jobs` threads, failures reported on `err` one line
// each, a progress bar on `err` when it is a terminal, and "N rendered, M failed" on `out`.
// Returns the exit status: 0 when every frame was rendered, 1 otherwise, 2 for bad usage.
int RunRender(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
              std::ostream& err, bool terminal);

}  // namespace shinestroke
