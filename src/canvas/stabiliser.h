// "手ぶれ補正": a steadier freehand line. The pointer's positions go in; the points the stroke is
// drawn through come out, and those are what the history records, so a replay draws the steadied
// stroke without steadying it again.
//
// Two ways to steady, each with its own strength from 0 (off) to 100:
//  - the weighted average: the stroke runs through the mean of the last strength + 1 pointer
//    positions, the newest weighing most (weights 1, 2, ... n from the oldest), so jitter that
//    comes and goes within a few events cancels out;
//  - the rope: the stroke's end is pulled along behind the pointer on a rope `strength` screen
//    pixels long (as long at every zoom), and moves only while the rope is taut, straight
//    towards the pointer, so a hand wavering within the rope's length draws nothing.
// When the pen is lifted the stroke catches up with the lift point, so it ends where the pen did.
#pragma once

#include <array>
#include <cstdint>

#include "ui/ui.h"

namespace shinestroke {

enum class StabiliserMode : std::uint8_t { kAverage = 0, kRope = 1 };

// The setting as the user left it: a mode and a strength for each mode. A plain value.
struct StabiliserSettings {
  static constexpr int kMaxStrength = 100;

  StabiliserMode mode = StabiliserMode::kAverage;
  int averageStrength = 0;
  int ropeStrength = 0;

  // The strength of the chosen mode.
  int Strength() const { return mode == StabiliserMode::kRope ? ropeStrength : averageStrength; }
  // Sets the chosen mode's strength, clamped to 0..kMaxStrength.
  void SetStrength(int strength);
  bool operator==(const StabiliserSettings&) const = default;
};

// One stroke's steadying. Allocation-free: the average keeps its samples in a fixed ring.
class Stabiliser {
 public:
  // Starts steadying a stroke that begins at `start`, with the settings' mode and strength, the
  // rope measured at `zoom` screen pixels per picture pixel. A strength of 0 leaves it inactive.
  void Begin(Point start, const StabiliserSettings& settings, long double zoom);
  // Stops steadying: Active() is false until the next Begin.
  void End() { active_ = false; }
  // A stroke is being steadied (begun with a strength above 0 and not ended).
  bool Active() const { return active_; }

  // Takes the pointer's position and gives the point the stroke has reached.
  Point Follow(Point pointer);
  // The next point on the way to `lift`, where the pen left the surface; true while the stroke
  // has not got there yet. Call until it gives false; the last point it gives is `lift`.
  bool CatchUp(Point lift, Point& next);

 private:
  static constexpr int kMaxSamples = StabiliserSettings::kMaxStrength + 1;

  // The weighted mean of the samples held, rounded half to even.
  Point Mean() const;
  void Push(Point p);

  bool active_ = false;
  StabiliserMode mode_ = StabiliserMode::kAverage;
  // The average: the last `count_` positions, up to `window_`, oldest at `first_`.
  std::array<Point, kMaxSamples> samples_{};
  int window_ = 1;
  int count_ = 0;
  int first_ = 0;
  // The rope: its length in picture pixels, and the stroke's end, kept unrounded so that it moves
  // smoothly however short each pull is.
  long double rope_ = 0;
  long double endX_ = 0;
  long double endY_ = 0;
  // The catch-up: how many times running the lift point went in, and whether the stroke is there.
  int liftRun_ = 0;
  bool reached_ = false;
};

}  // namespace shinestroke
