// "手ぶれ補正" kept in the settings file between runs: the mode chosen and each mode's strength.
#pragma once

#include <string>
#include <string_view>

#include "canvas/stabiliser.h"
#include "frames/settings_file.h"

namespace shinestroke {

// The setting as the file holds it. A missing or unreadable value gives that part's default
// (the average, strength 0); a strength beyond 0..100 is brought within it.
StabiliserSettings ReadStabiliser(const SettingsFile& settings);
// Writes the mode chosen; and the chosen mode's strength. Each writes one key, and is false when
// the file could not be written (SettingsFile says so once a run).
bool WriteStabiliserMode(SettingsFile& settings, const StabiliserSettings& stabiliser);
bool WriteStabiliserStrength(SettingsFile& settings, const StabiliserSettings& stabiliser);

// The text-level halves: the setting from the three values, and each value's text.
StabiliserSettings StabiliserFromValues(std::string_view mode, std::string_view average,
                                        std::string_view rope);
std::string_view StabiliserModeValue(StabiliserMode mode);

}  // namespace shinestroke
