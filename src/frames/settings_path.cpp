/*
 * Picks the settings file's path. SettingsPath gathers the file-system and environment facts into
 * a SettingsPlace, and ChooseSettingsPath decides from those facts alone, so the choice itself
 * touches neither the disk nor the environment.
 */
#include "frames/settings_path.h"

#include <unistd.h>

#include <cstdlib>

#include "base/paths.h"
#include "frames/settings.h"

namespace shinestroke {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and one set to the empty string both give an empty string.
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string ChooseSettingsPath(const std::string& executablePath, const SettingsPlace& place) {
  const std::string beside = IniPath(executablePath);
  if (place.besideExists && place.besideWritable) return beside;
  std::string config;
  // The XDG rules: a relative $XDG_CONFIG_HOME is invalid and ignored.
  if (place.xdgConfigHome.starts_with('/')) {
    config = place.xdgConfigHome;
  } else if (!place.home.empty()) {
    config = place.home;
    if (!config.ends_with('/')) config += '/';
    config += ".config";
  } else {
    return beside;
  }
  while (config.size() > 1 && config.ends_with('/')) config.pop_back();
  if (config != "/") config += '/';
  return config + "shinestroke/shinestroke.INI";
}

std::string SettingsPath(const std::string& executablePath) {
  SettingsPlace place;
  const std::string beside = IniPath(executablePath);
  place.besideExists = ::access(beside.c_str(), F_OK) == 0;
  // Writability needs the file and the folder RealFolderOf gives for it to both pass W_OK, and is
  // only checked once the file exists.
  place.besideWritable = place.besideExists && ::access(beside.c_str(), W_OK) == 0 &&
                         ::access(RealFolderOf(beside).c_str(), W_OK) == 0;
  place.xdgConfigHome = Env("XDG_CONFIG_HOME");
  place.home = Env("HOME");
  return ChooseSettingsPath(executablePath, place);
}

}  // namespace shinestroke
