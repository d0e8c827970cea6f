// The settings file: four file names kept between runs in section "Shinestroke" of an INI file,
// beside the executable or per user (settings_path.h chooses).
//
// Each call opens the file, does its one read or write and lets it go; nothing is cached, so a
// file edited by hand between two calls is seen as it now stands.
#pragma once

#include <string>
#include <string_view>

#include "base/text_file.h"

namespace shinestroke {

inline constexpr std::string_view kSettingsSection = "Shinestroke";
inline constexpr std::string_view kInputPictureKey = "InputPictureName";
inline constexpr std::string_view kOutputPictureKey = "OutputPictureName";
inline constexpr std::string_view kRefPictureKey = "RefPictureName";
inline constexpr std::string_view kLeadsKey = "Leads";
// "光のみも保存": every save also writes the glow pass beside the output ("1"), or not.
inline constexpr std::string_view kGlowPassKey = "GlowPass";
// The holdout matte's name ("マット"), written when it is picked or typed, and "マットを使う" ("1"
// or "0"), written when it is ticked or unticked.
inline constexpr std::string_view kMattePictureKey = "MattePictureName";
inline constexpr std::string_view kUseMatteKey = "UseMatte";
// "手ぶれ補正": the mode chosen ("Average" or "Rope") and each mode's strength (0 to 100).
inline constexpr std::string_view kStabiliserModeKey = "StabiliserMode";
inline constexpr std::string_view kStabiliserAverageKey = "StabiliserAverage";
inline constexpr std::string_view kStabiliserRopeKey = "StabiliserRope";

// Longest value a read returns; the rest of a longer value is dropped.
inline constexpr std::size_t kMaxSettingLength = 1023;

// The settings file of an executable: its path less a short extension, plus ".INI"
// (/usr/bin/shinestroke gives /usr/bin/shinestroke.INI).
std::string IniPath(const std::string& executablePath);

// The value of `key` in section "Shinestroke" of the file at iniPath; empty when the file, the
// section or the key is missing. Section and key names are matched regardless of letter case.
std::string ReadSetting(const std::string& iniPath, std::string_view key);

// Throws MessageError, with a message for the user, when `value` holds a line break: a
// settings line cannot carry one, and the value would read back cut short.
void CheckSettingValue(std::string_view value);

// Sets `key` in section "Shinestroke", creating the file and the section when missing and
// leaving every other line byte for byte. A value with a line break is refused as
// CheckSettingValue says, before anything is written. The file is replaced only once the new
// text is complete; throws FileError naming the file when it cannot be written (the old file
// stays).
void WriteSetting(const std::string& iniPath, std::string_view key, std::string_view value);

// The text-level halves of the two calls above, on a file's bytes.
std::string ReadSettingFromText(std::string_view text, std::string_view section,
                                std::string_view key);
std::string WriteSettingToText(std::string_view text, std::string_view section,
                               std::string_view key, std::string_view value);

}  // namespace shinestroke
