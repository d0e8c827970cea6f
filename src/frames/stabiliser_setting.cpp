/*
 * Converts the stabiliser setting between three text keys of the settings file and a
 * StabiliserSettings value. Reading goes through StabiliserFromValues, and each write stores a
 * single key.
 */
#include "frames/stabiliser_setting.h"

#include <algorithm>

#include "base/token.h"
#include "frames/settings.h"

namespace shinestroke {
namespace {

constexpr std::string_view kAverage = "Average";
constexpr std::string_view kRope = "Rope";

int StrengthOf(std::string_view text) {
  // An empty or unparsable value counts as 0, and the clamp brings "250" down to kMaxStrength and
  // "-3" up to 0.
  return std::clamp<int>(ParseIntOr0(text), 0, StabiliserSettings::kMaxStrength);
}

}  // namespace

std::string_view StabiliserModeValue(StabiliserMode mode) {
  return mode == StabiliserMode::kRope ? kRope : kAverage;
}

StabiliserSettings StabiliserFromValues(std::string_view mode, std::string_view average,
                                        std::string_view rope) {
  StabiliserSettings s;
  // Only the exact text "Rope" selects the rope mode; anything else, empty included, gives the
  // average.
  s.mode = mode == kRope ? StabiliserMode::kRope : StabiliserMode::kAverage;
  s.averageStrength = StrengthOf(average);
  s.ropeStrength = StrengthOf(rope);
  return s;
}

StabiliserSettings ReadStabiliser(const SettingsFile& settings) {
  return StabiliserFromValues(settings.Read(kStabiliserModeKey),
                              settings.Read(kStabiliserAverageKey),
                              settings.Read(kStabiliserRopeKey));
}

bool WriteStabiliserMode(SettingsFile& settings, const StabiliserSettings& s) {
  return settings.Write(kStabiliserModeKey, StabiliserModeValue(s.mode));
}

bool WriteStabiliserStrength(SettingsFile& settings, const StabiliserSettings& s) {
  // Only the current mode's key is written, so the other mode's stored strength stays as it was.
  return settings.Write(
      s.mode == StabiliserMode::kRope ? kStabiliserRopeKey : kStabiliserAverageKey,
      std::to_string(s.Strength()));
}

}  // namespace shinestroke
