// Where the settings live: beside the executable for a portable copy, per user otherwise; and the
// one message a settings file that can't be written gives.
#include "frames/settings_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app_fixture.h"
#include "core/support/temp_dir.h"
#include "frames/settings.h"
#include "frames/settings_file.h"

namespace shinestroke {
namespace {

using testing::FakeDialogs;
using testing::TempDir;
using testing::WriteBytes;

TEST(SettingsPath, BesideTheExecutableOnlyWhenThereAndWritable) {
  struct Case {
    bool exists;
    bool writable;
    const char* want;
  };
  const std::vector<Case> cases = {
      {true, true, "/opt/shine/shinestroke.INI"},
      {true, false, "/home/u/.config/shinestroke/shinestroke.INI"},
      {false, false, "/home/u/.config/shinestroke/shinestroke.INI"},
      // No file to use: a writable folder alone doesn't make a portable copy.
      {false, true, "/home/u/.config/shinestroke/shinestroke.INI"},
  };
  for (const Case& c : cases) {
    const SettingsPlace place{c.exists, c.writable, "", "/home/u"};
    EXPECT_EQ(ChooseSettingsPath("/opt/shine/shinestroke", place), c.want)
        << "exists " << c.exists << ", writable " << c.writable;
  }
}

TEST(SettingsPath, ConfigFolderFollowsXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"/x/cfg", "/home/u", "/x/cfg/shinestroke/shinestroke.INI"},
      {"/x/cfg/", "/home/u", "/x/cfg/shinestroke/shinestroke.INI"},
      {"", "/home/u", "/home/u/.config/shinestroke/shinestroke.INI"},
      {"", "/home/u/", "/home/u/.config/shinestroke/shinestroke.INI"},
      // A relative XDG_CONFIG_HOME is invalid and ignored.
      {"cfg", "/home/u", "/home/u/.config/shinestroke/shinestroke.INI"},
      {"/", "", "/shinestroke/shinestroke.INI"},
      // Nowhere else to go: beside the executable, where a write will say what is wrong.
      {"", "", "/usr/bin/shinestroke.INI"},
      {"cfg", "", "/usr/bin/shinestroke.INI"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseSettingsPath("/usr/bin/shinestroke", SettingsPlace{false, false, c.xdg, c.home}),
              c.want)
        << "XDG_CONFIG_HOME=" << c.xdg << " HOME=" << c.home;
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsPath, LooksAtTheRealFileAndEnvironment) {
  TempDir dir;
  const ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("config"));
  const std::string exe = dir.File("shinestroke");
  EXPECT_EQ(SettingsPath(exe), dir.File("config/shinestroke/shinestroke.INI"));
  WriteBytes(dir.File("shinestroke.INI"), "[Shinestroke]\n");
  EXPECT_EQ(SettingsPath(exe), dir.File("shinestroke.INI"));
}

TEST(SettingsFile, FirstWriteMakesThePerUserFolder) {
  TempDir dir;
  FakeDialogs dialogs;
  SettingsFile settings(dir.File("config/shinestroke/shinestroke.INI"), dialogs);
  EXPECT_EQ(settings.Read(kLeadsKey), "");
  EXPECT_TRUE(settings.Write(kLeadsKey, "/p/pens.spn"));
  EXPECT_EQ(ReadSetting(settings.Path(), kLeadsKey), "/p/pens.spn");
  EXPECT_EQ(settings.Read(kLeadsKey), "/p/pens.spn");
  EXPECT_TRUE(dialogs.told.empty());
}

TEST(SettingsFile, UnwritableFileIsReportedOnceAndNothingElseStops) {
  TempDir dir;
  FakeDialogs dialogs;
  // A plain file where the folder should be: no write can succeed, not even as root.
  WriteBytes(dir.File("blocked"), "");
  const std::string path = dir.File("blocked/shinestroke/shinestroke.INI");
  SettingsFile settings(path, dialogs);
  EXPECT_FALSE(settings.Write(kInputPictureKey, "/f/a.bmp"));
  EXPECT_FALSE(settings.Write(kOutputPictureKey, "/f/a.bmp"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].starts_with(SettingsFile::kCannotWrite));
  EXPECT_NE(dialogs.messages[0].find(path), std::string::npos) << dialogs.messages[0];
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace shinestroke
