// `shinestroke render ...` and `shinestroke inbetween ...` run the renderer program in place of the
// window program, so that rendering loads no widget library.
#pragma once

namespace shinestroke {

// Replaces this process with shinestroke-render (beside this executable, else in the installed
// helper folder), passing the arguments after the program name, the command ("render",
// "inbetween") first. Returns only when it cannot be started: then it has said why on standard
// error and the caller exits with 2.
void LaunchRenderer(int argc, char** argv, const char* installedDir);

}  // namespace shinestroke
