#include "base/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "base/text_file.h"
#include "core/support/temp_dir.h"

namespace shinestroke {
namespace {

using testing::FileSizeCap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

int FileCount(const TempDir& dir) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                        std::filesystem::directory_iterator()));
}

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

void Age(const std::string& path, long seconds) {
  const utimbuf times{std::time(nullptr) - seconds, std::time(nullptr) - seconds};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(DurableFile, ReplacesAndCreatesLeavingNothingElse) {
  TempDir dir;
  const std::string path = dir.File("out.bmp");
  ReplaceFileDurably(path, "first");
  EXPECT_EQ(ReadBytes(path), "first");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(Stat(path).st_mode & 07777, 0666 & ~mask);
  ReplaceFileDurably(path, std::string(3 << 20, 'x'));
  EXPECT_EQ(ReadBytes(path), std::string(3 << 20, 'x'));
  ReplaceFileDurably(path, "");
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(FileCount(dir), 1);
}

TEST(DurableFile, KeepsPermissionsAndGroup) {
  TempDir dir;
  const std::string path = dir.File("settings.INI");
  WriteBytes(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Root may give the file any group; for anyone else the file's group stays their own.
  const gid_t group = ::geteuid() == 0 ? 4321 : ::getegid();
  ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
  ReplaceFileDurably(path, "new");
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
  EXPECT_EQ(Stat(path).st_gid, group);
}

// Saving through a link replaces what it points at; the link stays a link, relative or not.
TEST(DurableFile, FollowsSymbolicLinks) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string real = dir.File("real/shot001.bmp");
  WriteBytes(real, "old");
  std::filesystem::create_symlink("real/shot001.bmp", dir.path() / "relative.bmp");
  std::filesystem::create_symlink(real, dir.path() / "absolute.bmp");
  std::filesystem::create_symlink("relative.bmp", dir.path() / "chain.bmp");
  for (const char* link : {"relative.bmp", "absolute.bmp", "chain.bmp"}) {
    SCOPED_TRACE(link);
    ReplaceFileDurably(dir.File(link), link);
    EXPECT_TRUE(S_ISLNK(Stat(dir.File(link)).st_mode));
    EXPECT_EQ(ReadBytes(real), link);
  }
  std::filesystem::create_symlink("loop.bmp", dir.path() / "loop.bmp");
  EXPECT_THROW(ReplaceFileDurably(dir.File("loop.bmp"), "x"), FileError);
}

// Every failure leaves the old file byte for byte and no temporary file, and says which file.
TEST(DurableFile, FailuresLeaveTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("out.png");
  WriteBytes(path, "old picture");
  const auto expectFails = [&](const std::string& target, auto&& write) {
    try {
      write(target);
      ADD_FAILURE() << "wrote " << target;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
    }
  };
  {
    FileSizeCap cap(4096);  // the disk fills up part way
    expectFails(path, [](const std::string& p) { ReplaceFileDurably(p, std::string(100000, 'n')); });
  }
  expectFails(dir.File("missing/folder/out.png"),
              [](const std::string& p) { ReplaceFileDurably(p, "x"); });
  std::filesystem::create_directory(dir.path() / "a folder");
  expectFails(dir.File("a folder"), [](const std::string& p) { ReplaceFileDurably(p, "x"); });
  expectFails(dir.File(""), [](const std::string& p) { ReplaceFileDurably(p, "x"); });
  EXPECT_EQ(ReadBytes(path), "old picture");
  EXPECT_EQ(FileCount(dir), 2);  // the old file and the folder
}

// Two files written in full before either is committed: dropping them changes nothing.
TEST(DurableFile, UncommittedFilesLeaveNoTrace) {
  TempDir dir;
  const std::string picture = dir.File("out.bmp"), strokes = dir.File("out.bmp.strokes");
  WriteBytes(picture, "old");
  {
    PendingFile a(picture), b(strokes);
    a.Write("new picture");
    b.Write("new strokes");
    b.Finish();
    EXPECT_EQ(FileCount(dir), 3);
  }
  EXPECT_EQ(ReadBytes(picture), "old");
  EXPECT_FALSE(std::filesystem::exists(strokes));
  EXPECT_EQ(FileCount(dir), 1);

  PendingFile a(picture), b(strokes);
  a.Write("new picture");
  b.Write("new strokes");
  b.Finish();
  a.Commit();
  b.Commit();
  EXPECT_EQ(ReadBytes(picture), "new picture");
  EXPECT_EQ(ReadBytes(strokes), "new strokes");
  EXPECT_EQ(FileCount(dir), 2);
}

// Our own leftovers older than a day go at the next write into their folder; nobody else's file
// is touched, however it is named.
TEST(DurableFile, StaleTemporariesAreRemovedOnlyIfOurs) {
  TempDir dir;
  const struct {
    const char* name;
    long age;
    bool owned;
    bool removed;
  } files[] = {
      {".shinestroke-out001.bmp-k3j9x0aa.part", 2 * 86400, true, true},
      {".shinestroke-out002.bmp-zz9x0a1b.part", 3600, true, false},  // a save may be under way
      {".shinestroke-notes.txt", 2 * 86400, true, false},
      {"out001.bmp.part", 2 * 86400, true, false},
      {".out001.bmp.tmp123456", 2 * 86400, true, false},
      {".shinestroke-theirs-aaaaaaaa.part", 2 * 86400, false, false},
  };
  for (const auto& f : files) {
    WriteBytes(dir.File(f.name), "left");
    Age(dir.File(f.name), f.age);
    if (!f.owned) {
      if (::geteuid() != 0) continue;  // only root can give a file away
      ASSERT_EQ(::chown(dir.File(f.name).c_str(), 4321, static_cast<gid_t>(-1)), 0);
    }
  }
  ReplaceFileDurably(dir.File("out003.bmp"), "frame");
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    if (!f.owned && ::geteuid() != 0) continue;
    EXPECT_EQ(std::filesystem::exists(dir.File(f.name)), !f.removed);
  }
}

// The folder is looked through at the first write there only: a leftover that turns up after it
// is the next run's to remove.
TEST(DurableFile, StaleTemporariesGoAtTheFirstWriteInTheFolderOnly) {
  TempDir dir;
  const std::string early = dir.File(".shinestroke-out001.bmp-aaaaaaaa.part");
  const std::string late = dir.File(".shinestroke-out002.bmp-bbbbbbbb.part");
  WriteBytes(early, "left");
  Age(early, 2 * 86400);
  ReplaceFileDurably(dir.File("out001.bmp"), "frame");
  EXPECT_FALSE(std::filesystem::exists(early));
  WriteBytes(late, "left");
  Age(late, 2 * 86400);
  ReplaceFileDurably(dir.File("out002.bmp"), "frame");
  EXPECT_TRUE(std::filesystem::exists(late));
}

TEST(DurableFile, RemovesFilesAndIgnoresMissingOnes) {
  TempDir dir;
  const std::string path = dir.File("out.bmp.strokes");
  WriteBytes(path, "strokes");
  RemoveFileDurably(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  RemoveFileDurably(path);
}

}  // namespace
}  // namespace shinestroke
