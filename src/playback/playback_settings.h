// Playback's settings, as the controls in the strip's row hold them and the settings file keeps
// them: "コマ/秒" (the frame rate), "ループ", "全コマ", "1/2" and "1/4" (the proxy), "キャッシュ
// (MB)"; and "コマ一覧" (the strip shown). Each key is written only when its control changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frames/settings_file.h"

namespace shinestroke {

inline constexpr std::string_view kPlaybackRateKey = "PlaybackRate";
inline constexpr std::string_view kPlaybackLoopKey = "PlaybackLoop";
inline constexpr std::string_view kPlaybackEveryFrameKey = "PlaybackEveryFrame";
inline constexpr std::string_view kPlaybackProxyKey = "PlaybackProxy";
inline constexpr std::string_view kPlaybackCacheKey = "PlaybackCacheMB";
inline constexpr std::string_view kFrameStripKey = "FrameStrip";

struct PlaybackSettings {
  static constexpr int kMinRate = 1;
  static constexpr int kMaxRate = 120;
  static constexpr int kMinCacheMB = 16;

  int rate = 24;
  bool loop = true;
  // Waits for a frame not ready when it is due, instead of skipping it.
  bool everyFrame = false;
  // Frames shown at 1/proxy of their size: 1, 2 or 4.
  int proxy = 1;
  int cacheMB = 2048;
  bool strip = false;
  friend bool operator==(const PlaybackSettings&, const PlaybackSettings&) = default;
};

// The memory this process may have: the physical memory, or the cgroup's `memory.max` when lower.
std::uint64_t MemoryLimit();
// The cache's default: the smaller of 2,048 MB and a quarter of `memoryBytes`.
int DefaultCacheMB(std::uint64_t memoryBytes);
// The largest cache that may be typed: all of `memoryBytes`, in MB.
int MaxCacheMB(std::uint64_t memoryBytes);
// The lower of `physical` and a cgroup's `memory.max` text ("max" or a number of bytes).
std::uint64_t LowerLimit(std::uint64_t physical, std::string_view memoryMax);

// The settings from the file, each value out of its range or unreadable taking its default;
// `memoryBytes` gives the cache's default and its largest value.
PlaybackSettings ReadPlaybackSettings(const SettingsFile& file, std::uint64_t memoryBytes);
// A whole number typed in a field, when it lies within lo..hi.
std::optional<int> NumberWithin(std::string_view text, int lo, int hi);

}  // namespace shinestroke
