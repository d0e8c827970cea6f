/*
 * Works out how much memory the process may use and turns the settings file's text into checked
 * PlaybackSettings. MemoryLimit starts from the physical memory and lowers it by each memory.max
 * found from this process's cgroup up to the root. The cache's default and largest sizes are both
 * derived from that figure. NumberWithin is shared by the file reader and the number fields, so
 * typed and stored values pass the same checks.
 */
#include "playback/playback_settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace shinestroke {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Trailing newlines and carriage returns are stripped as well as blanks, because files such as
  // memory.max end in a newline.
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string ReadSmallFile(const std::string& path) {
  // A file that cannot be opened yields an empty string rather than an error.
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

std::uint64_t LowerLimit(std::uint64_t physical, std::string_view memoryMax) {
  memoryMax = Trimmed(memoryMax);
  std::uint64_t limit = 0;
  const auto [end, error] =
      std::from_chars(memoryMax.data(), memoryMax.data() + memoryMax.size(), limit);
  // The whole trimmed text must be digits. "max", trailing text, overflow or 0 all keep physical.
  // With 16 GiB physical, "4294967296\n" gives 4 GiB.
  if (error != std::errc() || end != memoryMax.data() + memoryMax.size() || limit == 0) {
    return physical;  // "max", or nothing to go by
  }
  return std::min(physical, limit);
}

std::uint64_t MemoryLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // Falls back to 8 GiB when sysconf reports no positive page count or page size.
  std::uint64_t physical = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                           static_cast<std::uint64_t>(pageSize)
                                                     : std::uint64_t{8} << 30;
  // The cgroup (version 2) this process is in: "0::/its/path" in /proc/self/cgroup.
  std::istringstream groups(ReadSmallFile("/proc/self/cgroup"));
  for (std::string line; std::getline(groups, line);) {
    // Only the unified hierarchy's "0::" line names a folder under /sys/fs/cgroup.
    if (!line.starts_with("0::")) continue;
    std::string folder = "/sys/fs/cgroup" + line.substr(3);
    // Every level up to the root may set a limit; the lowest holds.
    for (;;) {
      // An empty read, such as no memory.max at that level, leaves the limit unchanged.
      const std::string max = ReadSmallFile(folder + "/memory.max");
      if (!max.empty()) physical = LowerLimit(physical, max);
      const std::size_t slash = folder.find_last_of('/');
      // The root itself is read before stopping. For "/sys/fs/cgroup/a/b" the loop reads b, then
      // a, then the root.
      if (folder == "/sys/fs/cgroup" || slash == std::string::npos) break;
      folder.resize(slash);
    }
  }
  return physical;
}

int DefaultCacheMB(std::uint64_t memoryBytes) {
  // A quarter of the memory in MB, clamped to 16..2048. 4 GiB gives 1024, 16 GiB gives 2048, and
  // 32 MiB gives 16.
  const std::uint64_t quarter = memoryBytes / 4 / (1 << 20);
  return static_cast<int>(std::clamp<std::uint64_t>(quarter, PlaybackSettings::kMinCacheMB, 2048));
}

int MaxCacheMB(std::uint64_t memoryBytes) {
  const std::uint64_t all = memoryBytes / (1 << 20);
  // The upper clamp keeps the result within int.
  return static_cast<int>(std::clamp<std::uint64_t>(all, PlaybackSettings::kMinCacheMB, 1 << 30));
}

std::optional<int> NumberWithin(std::string_view text, int lo, int hi) {
  text = Trimmed(text);
  int v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Rejects empty text, text with trailing characters, a leading '+', and numbers too large for
  // int. "-5" parses and is then refused by the range check.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

PlaybackSettings ReadPlaybackSettings(const SettingsFile& file, std::uint64_t memoryBytes) {
  PlaybackSettings s;
  // Set before any read, so a missing or bad cache value falls back to a default based on this
  // process's memory.
  s.cacheMB = DefaultCacheMB(memoryBytes);
  const auto read = [&](std::string_view key) {
    try {
      return file.Read(key);
    } catch (const std::exception&) {
      return std::string();  // an unreadable file gives the defaults
    }
  };
  const auto flag = [&](std::string_view key, bool& into) {
    const std::string v = read(key);
    // Any text other than "1" or "0", including an empty read, leaves the default.
    if (v == "1") into = true;
    if (v == "0") into = false;
  };
  s.rate =
      NumberWithin(read(kPlaybackRateKey), PlaybackSettings::kMinRate, PlaybackSettings::kMaxRate)
          .value_or(s.rate);
  flag(kPlaybackLoopKey, s.loop);
  flag(kPlaybackEveryFrameKey, s.everyFrame);
  flag(kFrameStripKey, s.strip);
  const std::optional<int> proxy = NumberWithin(read(kPlaybackProxyKey), 1, 4);
  // 3 passes the 1..4 range check but is refused here; only 1, 2 and 4 are proxies.
  if (proxy == 1 || proxy == 2 || proxy == 4) s.proxy = *proxy;
  s.cacheMB =
      NumberWithin(read(kPlaybackCacheKey), PlaybackSettings::kMinCacheMB, MaxCacheMB(memoryBytes))
          .value_or(s.cacheMB);
  return s;
}

}  // namespace shinestroke
