/*
 * Backs each settings key with one read or one write of the file at path_. A failed write becomes
 * a false result plus at most one dialog for the life of this object, so callers carry on
 * regardless.
 */
#include "frames/settings_file.h"

#include <filesystem>
#include <system_error>

#include "frames/settings.h"

namespace shinestroke {

SettingsFile::SettingsFile(std::string path, UserDialogs& dialogs)
    : path_(std::move(path)), dialogs_(dialogs) {}

std::string SettingsFile::Read(std::string_view key) const { return ReadSetting(path_, key); }

bool SettingsFile::Write(std::string_view key, std::string_view value) {
  try {
    // A bare file name has an empty parent_path, so no folder is made for it.
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
      std::error_code ignored;  // a folder that can't be made shows up as the write's failure
      std::filesystem::create_directories(folder, ignored);
    }
    WriteSetting(path_, key, value);
    return true;
  } catch (const FileError& e) {
    // failureShown_ stays set for the object's lifetime, so later failing writes return false
    // silently.
    if (!failureShown_) {
      failureShown_ = true;
      dialogs_.ShowMessage(Message("%1\n%2", Message(kCannotWrite), e.message()));
    }
    return false;
  }
}

std::string LeadsSetting::LastPenList() { return settings_.Read(kLeadsKey); }

// Write's result is dropped here; a failure has already been reported through the dialog.
void LeadsSetting::RememberPenList(const std::string& path) { settings_.Write(kLeadsKey, path); }

}  // namespace shinestroke
