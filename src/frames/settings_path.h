// Where the settings file lives. A copy of the program whose folder already holds a writable
// settings file keeps using it (a portable copy, carried with its settings); an installed
// program, whose folder an ordinary user can't write, keeps one file per user under the XDG
// configuration folder instead.
#pragma once

#include <string>
#include <string_view>

namespace shinestroke {

// What the choice depends on, gathered by SettingsPath() from the file system and environment.
struct SettingsPlace {
  // A settings file stands beside the executable (at IniPath of its path).
  bool besideExists = false;
  // That file and its folder can be written (a save replaces the file through a temporary one
  // in the same folder, so a writable file in a read-only folder is no use).
  bool besideWritable = false;
  // $XDG_CONFIG_HOME and $HOME; empty when unset.
  std::string xdgConfigHome;
  std::string home;
};

// The settings file for an executable at executablePath: IniPath(executablePath) when that file
// exists and is writable; otherwise "<config>/shinestroke/shinestroke.INI", where <config> is
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config. With neither usable (no
// home at all) the file beside the executable is the only place left.
std::string ChooseSettingsPath(const std::string& executablePath, const SettingsPlace& place);

// The same choice made from this process's file system and environment.
std::string SettingsPath(const std::string& executablePath);

}  // namespace shinestroke
