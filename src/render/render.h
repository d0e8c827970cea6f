// `shinestroke render`: frames re-rendered from their stroke files on a number of jobs, each
// frame's outcome reported as it finishes, without a display.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/message.h"
#include "frames/picture_store.h"
#include "render/render_frame.h"
#include "render/render_options.h"

namespace shinestroke {

// How a run shows the messages of failed frames: `human` for the failure lines on standard
// error (the interface's language), `fixed` for the JSON lines, which scripts read (English).
// Both give the program's own texts unless a shell that has the translations sets them.
struct RenderTexts {
  std::function<std::string(const Message&)> human = [](const Message& m) { return m.Text(); };
  std::function<std::string(const Message&)> fixed = [](const Message& m) { return m.Text(); };
};

// Runs the command: every frame rendered on `jobs` threads, failures reported on `err` one line
// each (and frames written whose folder could not be synced after them, which count as written), a
// progress bar on `err` when it is a terminal, and "N rendered, M failed" (", S skipped" before the
// failures with --skip-existing) on `out`, or with --json one line per finished frame on `out` and
// the summary on `err`. Returns the exit status: 0 when every frame was written or skipped, 1
// otherwise, 2 for bad usage (a range leaving the sequence, a missing pen list).
int RunRender(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
              std::ostream& err, bool terminal, const RenderTexts& texts = {});

}  // namespace shinestroke
