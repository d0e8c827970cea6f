// A finished frame as one line of JSON, so that a farm's monitor can follow a render run:
//
//   {"frame":12,"file":"/shot/lit0012.png","status":"written","ms":153,"reason":""}
//
// and a tracked frame's with where its pins were found (`shinestroke track`):
//
//   {"frame":13,...,"reason":"","pins":[{"n":1,"x":812.25,"y":404.00,"score":0.9731}]}
//
// `frame` is the frame's number (null when its name has none), `status` one of "written",
// "skipped" and "failed", `ms` the milliseconds the frame took, and `reason` why it failed, or,
// for a frame written whose folder could not be synced after it, "folder not synced: ERROR"; an
// empty string for any other frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "strokefile/stroke_file.h"

namespace shinestroke {

struct FrameReport {
  std::optional<std::int64_t> frame;
  std::string_view file;
  std::string_view status;
  std::int64_t ms = 0;
  std::string_view reason;
  // A tracked frame's pins: their numbers, positions and scores.
  const std::vector<StoredPin>* pins = nullptr;
};

// The report's line, with its line end.
std::string FrameReportLine(const FrameReport& report);

// A JSON string literal, quotes included: '"', '\' and control bytes escaped, valid UTF-8 kept
// as it is, and each byte that is not part of valid UTF-8 written as U+FFFD, since JSON text is
// Unicode.
std::string JsonString(std::string_view text);

}  // namespace shinestroke
