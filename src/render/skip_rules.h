// When `render --skip-existing` leaves a frame alone: its output is there and not older than
// what it is made from.
#pragma once

#include <string>
#include <vector>

namespace shinestroke {

// Whether `output` exists and is not older than any of `sources` (equal times count as not
// older, for file systems with coarse times). A source that cannot be read makes it out of date.
bool OutputUpToDate(const std::string& output, const std::vector<std::string>& sources);

}  // namespace shinestroke
