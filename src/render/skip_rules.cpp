/*
 * Decides whether a frame's output can be left alone by comparing modification times: the output
 * must be at or after every source, and any unreadable time counts as out of date.
 */
#include "render/skip_rules.h"

#include <sys/stat.h>

#include <optional>

namespace shinestroke {
namespace {

// The file's modification time, or nothing when it cannot be read.
std::optional<timespec> ModifiedTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtim;
}

bool NotOlder(const timespec& a, const timespec& b) {
  // Seconds decide first and nanoseconds only break a tie, so equal times count as not older.
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

}  // namespace

bool OutputUpToDate(const std::string& output, const std::vector<std::string>& sources) {
  const auto made = ModifiedTime(output);
  if (!made) return false;
  for (const std::string& source : sources) {
    const auto time = ModifiedTime(source);
    if (!time || !NotOlder(*made, *time)) return false;
  }
  return true;
}

}  // namespace shinestroke
