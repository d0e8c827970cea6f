/*
 * Draws a bar that is redrawn in place with carriage returns, plus an estimate of the time left.
 * Say clears the bar's line before printing, so notes end up above the bar, and Finish ends the
 * bar's line. On a stream that is not a terminal only the said lines appear.
 */
#include "render/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace shinestroke {

std::string Duration(double seconds) {
  // Negative times show as 0:00 and seconds are rounded, so 65.4 gives "1:05". Minutes never roll
  // over into hours: 3700 gives "61:40".
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

Progress::Progress(std::ostream& err, bool terminal, std::int64_t count)
    : err_(err), terminal_(terminal), count_(count), start_(std::chrono::steady_clock::now()) {}

void Progress::Show(std::int64_t finished) {
  if (!terminal_ || count_ <= 0) return;
  constexpr int kWidth = 30;
  // Multiplying before dividing keeps whole marks, so 12 of 48 gives 30*12/48 = 7 filled. The
  // clamp stops a count past the total from overfilling the bar.
  const int filled =
      static_cast<int>(kWidth * std::clamp<std::int64_t>(finished, 0, count_) / count_);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The time left assumes the rate so far: 10 s for 12 of 48 leaves 10/12*36 = 30 s, shown as
  // 0:30. Before the first frame finishes it shows 0:00.
  const double left = finished == 0 ? 0
                                    : elapsed / static_cast<double>(finished) *
                                          static_cast<double>(count_ - finished);
  err_ << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << finished
       << "/" << count_ << "  " << Duration(left) << " left" << std::flush;
}

void Progress::Say(const std::string& line) {
  // The carriage return and the erase-line sequence remove the bar so the note is not mixed into
  // it; the next Show redraws the bar on the line below.
  if (terminal_) err_ << "\r\033[K";
  err_ << line << "\n";
}

void Progress::Finish() {
  if (terminal_) err_ << "\n";
}

}  // namespace shinestroke
