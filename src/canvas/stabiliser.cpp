#include "canvas/stabiliser.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"

namespace shinestroke {

void StabiliserSettings::SetStrength(int strength) {
  const int s = std::clamp(strength, 0, kMaxStrength);
  (mode == StabiliserMode::kRope ? ropeStrength : averageStrength) = s;
}

void Stabiliser::Begin(Point start, const StabiliserSettings& settings, long double zoom) {
  const int strength = std::clamp(settings.Strength(), 0, StabiliserSettings::kMaxStrength);
  active_ = strength > 0;
  mode_ = settings.mode;
  window_ = strength + 1;
  count_ = 0;
  first_ = 0;
  Push(start);
  rope_ = zoom > 0 ? strength / zoom : 0;
  endX_ = start.x;
  endY_ = start.y;
  liftRun_ = 0;
  reached_ = false;
}

void Stabiliser::Push(Point p) {
  if (count_ < window_) {
    samples_[static_cast<std::size_t>((first_ + count_) % window_)] = p;
    ++count_;
  } else {
    samples_[static_cast<std::size_t>(first_)] = p;
    first_ = (first_ + 1) % window_;
  }
}

Point Stabiliser::Mean() const {
  // Sums of at most 101 positions weighted up to 101 stay far inside 64 bits, and the quotient of
  // two such integers in extended precision rounds exactly as the fraction does.
  long long sx = 0, sy = 0, weights = 0;
  for (int i = 0; i < count_; ++i) {
    const Point& p = samples_[static_cast<std::size_t>((first_ + i) % window_)];
    sx += static_cast<long long>(i + 1) * p.x;
    sy += static_cast<long long>(i + 1) * p.y;
    weights += i + 1;
  }
  return Point{RoundToInt(static_cast<long double>(sx) / weights),
               RoundToInt(static_cast<long double>(sy) / weights)};
}

Point Stabiliser::Follow(Point pointer) {
  if (mode_ == StabiliserMode::kAverage) {
    Push(pointer);
    return Mean();
  }
  // The rope pulls the end straight towards the pointer until it is taut again.
  const long double dx = pointer.x - endX_;
  const long double dy = pointer.y - endY_;
  const long double d = std::sqrt(dx * dx + dy * dy);
  if (d > rope_) {
    const long double pull = (d - rope_) / d;
    endX_ += dx * pull;
    endY_ += dy * pull;
  }
  return Point{RoundToInt(endX_), RoundToInt(endY_)};
}

bool Stabiliser::CatchUp(Point lift, Point& next) {
  if (!active_ || reached_) return false;
  if (mode_ == StabiliserMode::kRope) {
    // The rope shortened to nothing: one straight pull to the lift point.
    endX_ = lift.x;
    endY_ = lift.y;
    next = lift;
    reached_ = true;
    return true;
  }
  // The lift point goes in until it is all the window holds, when the mean is exactly it.
  Push(lift);
  ++liftRun_;
  next = Mean();
  reached_ = liftRun_ >= count_;
  return true;
}

}  // namespace shinestroke
