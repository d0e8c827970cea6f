// The progress bar the renderer commands draw on a terminal's standard error while they work:
// "[#########.....] 12/48  0:31 left", redrawn in place; lines said meanwhile go above it.
// Nothing is drawn when standard error is not a terminal (a log, a farm's job output).
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace shinestroke {

class Progress {
 public:
  Progress(std::ostream& err, bool terminal, std::int64_t count);
  // `finished` of the count are done: the bar redrawn, with the time left at the rate so far.
  void Show(std::int64_t finished);
  // A line of its own on standard error, the bar cleared from under it first.
  void Say(const std::string& line);
  // The bar's line ended, before the summary.
  void Finish();

 private:
  std::ostream& err_;
  bool terminal_;
  std::int64_t count_;
  std::chrono::steady_clock::time_point start_;
};

// Seconds as minutes and seconds, "1:05".
std::string Duration(double seconds);

}  // namespace shinestroke
