// `shinestroke inbetween`: every frame between two keys, written without a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "inbetween/inbetween_frame.h"
#include "render/render.h"

namespace shinestroke {

struct InbetweenCommand {
  InbetweenLook look;
  bool help = false;
  std::string first;  // the keys: output pictures or their stroke files
  std::string second;
};

inline constexpr const char* kInbetweenUsage =
    "Usage: shinestroke inbetween [--ease NAME] [--motion-blur SHUTTER:SAMPLES]\n"
    "                             [--flicker AMOUNT:SEED] KEY_A KEY_B\n"
    "Writes every frame between two key frames of one numbered sequence (each KEY an output\n"
    "picture or its .strokes file): its input stepped from KEY_A's input name, its output and\n"
    "stroke file from KEY_A's output name. A frame between that is itself a key is skipped.\n"
    "  --ease NAME      linear (default), in, out or in-out\n"
    "  --motion-blur SHUTTER:SAMPLES  the shutter open SHUTTER of a frame (0 to 1), drawn at\n"
    "                   SAMPLES times across it (1 to 256) and averaged\n"
    "  --flicker AMOUNT:SEED  the pens' brightness varied by up to AMOUNT per cent (0 to 100),\n"
    "                   from a sequence seeded with SEED (0 to 18446744073709551615)\n"
    "  --help           print this and exit\n"
    "Exit status: 0 when every frame was written, 1 when any failed, 2 for bad usage or keys\n"
    "that cannot be used (then nothing is written).\n";

// Reads the arguments after "inbetween"; nullopt for bad usage, with what is wrong in `problem`.
std::optional<InbetweenCommand> ParseInbetweenCommand(const std::vector<std::string>& args,
                                                      std::string* problem = nullptr);

// Runs the command: the keys read and paired, every frame between written in turn, a frame that
// is a key skipped and named, failures reported on `err` one line each, a progress bar on `err`
// when it is a terminal, and "N written, M failed" on `out`. Returns the exit status.
int RunInbetween(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
                 std::ostream& err, bool terminal, const RenderTexts& texts = {});

}  // namespace shinestroke
