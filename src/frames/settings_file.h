// The settings file as the event handlers use it: reads and writes of single keys at one path,
// where a file that can't be written costs the user one message per run and nothing else.
#pragma once

#include <string>
#include <string_view>

#include "controls/pen_list_window.h"
#include "ui/ui.h"

namespace shinestroke {

class SettingsFile {
 public:
  static constexpr std::string_view kCannotWrite = QT_TRANSLATE_NOOP(
      "Messages",
      "設定ファイルに書き込めないため、選んだファイル名は次回の起動に引き継がれません。");

  SettingsFile(std::string path, UserDialogs& dialogs);

  const std::string& Path() const { return path_; }
  // The key's value in section "Shinestroke"; empty when missing. Throws FileError when the file
  // exists but can't be read.
  std::string Read(std::string_view key) const;
  // Sets the key, creating the file's folder first when it is missing (a first run's per-user
  // folder). When the file can't be written, the first failure of the run shows kCannotWrite and
  // the reason in a plain message and later ones are silent; the handler that wrote goes on.
  // True when the value was written.
  bool Write(std::string_view key, std::string_view value);

 private:
  std::string path_;
  UserDialogs& dialogs_;
  bool failureShown_ = false;
};

// The pen list window's memory of its pen list file: the key "Leads" of the settings file.
class LeadsSetting : public PenListMemory {
 public:
  explicit LeadsSetting(SettingsFile& settings) : settings_(settings) {}
  std::string LastPenList() override;
  void RememberPenList(const std::string& path) override;

 private:
  SettingsFile& settings_;
};

}  // namespace shinestroke
