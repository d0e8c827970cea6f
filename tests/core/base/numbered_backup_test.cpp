#include "base/numbered_backup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "base/durable_file.h"
#include "base/folder_index.h"
#include "core/support/temp_dir.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Keeps `path` in a child process, as another program run beside this one would: it starts
// with what this process knew of the folder when it forked. The backup's name, or "" on failure.
std::string KeepInAnotherProcess(const std::string& path) {
  int out[2];
  if (::pipe(out) != 0) return "";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    try {
      const std::string backup = KeepNumberedBackup(path);
      if (::write(out[1], backup.data(), backup.size()) != static_cast<ssize_t>(backup.size())) {
        ::_exit(1);
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string backup;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) backup.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? backup : "";
}

// The first backup follows the highest number among the folder's names of that file, as
// `cp --backup=numbered` numbers them; names that only look alike count for nothing.
TEST(NumberedBackup, TheFirstFollowsTheHighestNumberInTheFolder) {
  const struct {
    std::vector<const char*> there;
    const char* first;
  } cases[] = {
      {{}, "shot.bmp.~1~"},
      {{"shot.bmp.~1~", "shot.bmp.~7~", "shot.bmp.~3~"}, "shot.bmp.~8~"},
      {{"shot.bmp.~07~", "shot.bmp.~x~", "shot.bmp.~~", "shot.bmp.~2a~", "shot.bmp.~-4~"},
       "shot.bmp.~1~"},
      {{"other.bmp.~9~", "shot.bmpx.~9~", "xshot.bmp.~9~", "shot.bmp.~9~.part"}, "shot.bmp.~1~"},
      {{"shot.bmp.~4~.~6~", "shot.bmp.~4~"}, "shot.bmp.~5~"},
      {{"shot.bmp.~99999999999999999999999~", "shot.bmp.~12~"}, "shot.bmp.~13~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    TempDir dir;
    const std::string shot = dir.File("shot.bmp");
    WriteBytes(shot, "plate");
    for (const char* name : c.there) WriteBytes(dir.File(name), "older");
    EXPECT_EQ(KeepNumberedBackup(shot), dir.File(c.first));
    EXPECT_EQ(ReadBytes(dir.File(c.first)), "plate");
    EXPECT_EQ(ReadBytes(shot), "plate");
  }
}

// The folder is listed once, at the first write there: the next backup is one above the highest
// number listed then or made since, a number another process took meanwhile is skipped, and a
// backup made meanwhile at a number above is not looked for.
TEST(NumberedBackup, TheFolderIsListedOnceAndTakenNumbersAreSkipped) {
  TempDir dir;
  const std::string shot = dir.File("shot.bmp");
  WriteBytes(shot, "v1");
  WriteBytes(dir.File("shot.bmp.~2~"), "older");
  EXPECT_EQ(KeepNumberedBackup(shot), dir.File("shot.bmp.~3~"));

  ReplaceFileDurably(shot, "v2");
  EXPECT_EQ(KeepInAnotherProcess(shot), dir.File("shot.bmp.~4~"));
  WriteBytes(dir.File("shot.bmp.~40~"), "theirs");  // made meanwhile, by hand
  ReplaceFileDurably(shot, "v3");
  EXPECT_EQ(KeepNumberedBackup(shot), dir.File("shot.bmp.~5~"));
  EXPECT_EQ(NextBackupName(shot), dir.File("shot.bmp.~6~"));

  // A backup name this process writes counts as made.
  ReplaceFileDurably(dir.File("shot.bmp.~9~"), "copied");
  EXPECT_EQ(KeepNumberedBackup(shot), dir.File("shot.bmp.~10~"));

  const std::pair<const char*, const char*> kept[] = {
      {"shot.bmp.~2~", "older"},   {"shot.bmp.~3~", "v1"},     {"shot.bmp.~4~", "v2"},
      {"shot.bmp.~5~", "v3"},      {"shot.bmp.~9~", "copied"}, {"shot.bmp.~10~", "v3"},
      {"shot.bmp.~40~", "theirs"},
  };
  for (const auto& [name, bytes] : kept) EXPECT_EQ(ReadBytes(dir.File(name)), bytes) << name;
}

// A folder is one folder whatever the spelling that reaches it, and a folder made again under
// the same name is a new one.
TEST(NumberedBackup, AFolderIsKnownByWhatItIsNotHowItIsNamed) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "cut");
  std::filesystem::create_directory_symlink("cut", dir.path() / "alias");
  WriteBytes(dir.File("cut/shot.bmp"), "plate");
  EXPECT_EQ(KeepNumberedBackup(dir.File("cut/shot.bmp")), dir.File("cut/shot.bmp.~1~"));
  WriteBytes(dir.File("cut/shot.bmp.~30~"), "theirs");
  EXPECT_EQ(KeepNumberedBackup(dir.File("alias/../cut/./shot.bmp")),
            dir.File("alias/../cut/./shot.bmp.~2~"));

  // Moved away (so that its inode cannot be reused) and made again.
  std::filesystem::rename(dir.path() / "cut", dir.path() / "old");
  std::filesystem::create_directory(dir.path() / "cut");
  WriteBytes(dir.File("cut/shot.bmp"), "plate");
  WriteBytes(dir.File("cut/shot.bmp.~5~"), "older");
  EXPECT_EQ(KeepNumberedBackup(dir.File("alias/shot.bmp")), dir.File("alias/shot.bmp.~6~"));
}

// Jobs of one run keeping backups of one file at once each get a number of their own.
TEST(NumberedBackup, ThreadsTakeDistinctNumbers) {
  TempDir dir;
  const std::string shot = dir.File("shot.bmp");
  WriteBytes(shot, "plate");
  constexpr int kThreads = 4, kEach = 8;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(KeepNumberedBackup(shot));
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<std::string> names;
  for (const auto& list : made) names.insert(list.begin(), list.end());
  std::set<std::string> expected;
  for (int n = 1; n <= kThreads * kEach; ++n)
    expected.insert(shot + ".~" + std::to_string(n) + "~");
  EXPECT_EQ(names, expected);
}

TEST(NumberedBackup, BackupNamesSplitIntoNameAndNumber) {
  using Split = std::optional<std::pair<std::string_view, unsigned long>>;
  EXPECT_EQ(SplitBackupName("shot.bmp.~12~"), Split(std::pair("shot.bmp", 12ul)));
  EXPECT_EQ(SplitBackupName("a.~1~.~2~"), Split(std::pair("a.~1~", 2ul)));
  for (const char* other : {"shot.bmp", ".~1~", "a.~0~", "a.~01~", "a.~~", "a~1~", "a.~1", "a.~ 1~",
                            "a.~+1~", "a.~99999999999999999999999~"}) {
    EXPECT_EQ(SplitBackupName(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace shinestroke
