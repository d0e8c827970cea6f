/*
 * Finds and replaces this process with shinestroke-render. It tries the folder of the running
 * executable, found through /proc/self/exe, then the installed folder when one is given. It
 * returns only after every candidate has been skipped or has failed to exec.
 */
#include "render/launch_renderer.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace shinestroke {

void LaunchRenderer(int argc, char** argv, const char* installedDir) {
  std::vector<std::string> candidates;
  char self[PATH_MAX];
  // readlink writes no terminator, so the length n builds the string. The folder keeps its
  // trailing slash, so "/usr/bin/shinestroke" gives "/usr/bin/".
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string folder(self, static_cast<std::size_t>(n));
    folder.resize(folder.rfind('/') + 1);
    candidates.push_back(folder + "shinestroke-render");
  }
  if (installedDir != nullptr && *installedDir != '\0') {
    candidates.push_back(std::string(installedDir) + "/shinestroke-render");
  }
  std::vector<char*> args;
  // argv is passed whole and null-terminated as execv needs, so argv[0] becomes the renderer's
  // program name and the command follows it.
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  // ENOENT is reported when no candidate is executable; otherwise the report gives the errno of
  // the last execv that failed.
  int error = ENOENT;
  for (const std::string& path : candidates) {
    // Candidates that are not executable are skipped. An execv that succeeds never returns.
    if (::access(path.c_str(), X_OK) != 0) continue;
    ::execv(path.c_str(), args.data());
    error = errno;
  }
  std::fprintf(stderr, "shinestroke: cannot start the renderer: %s\n", std::strerror(error));
}

}  // namespace shinestroke
