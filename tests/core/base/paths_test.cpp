/*
 * Checks two text helpers: a path splits at its last '/', '\\' or ':' into a folder that keeps
 * that separator and a file name, and text splits into lines that each keep their own ending.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

#include "base/lines.h"

namespace shinestroke {
namespace {

TEST(Paths, FolderAndFileNameSplitAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // A path ending in a separator gives an empty name, and an empty path gives two empty parts.
  const Case cases[] = {
      {"/p/a.bmp", "/p/", "a.bmp"},         {"a.bmp", "", "a.bmp"},
      {"C:\\in\\a.bmp", "C:\\in\\", "a.bmp"}, {"C:a.bmp", "C:", "a.bmp"},
      {"/p/q/", "/p/q/", ""},                {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
  }
}

TEST(Lines, KeepEveryLineEnd) {
  // "\r\n" stays one ending rather than "\r" plus an empty line, and the last line has none.
  const std::vector<Line> lines = SplitLines("a\r\nb\nc\rd");
  ASSERT_EQ(lines.size(), 4u);
  const char* texts[] = {"a", "b", "c", "d"};
  const char* ends[] = {"\r\n", "\n", "\r", ""};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].text, texts[i]);
    EXPECT_EQ(lines[i].end, ends[i]);
  }
  // A final ending opens no further line, so "\n\n" gives two empty lines, not three.
  EXPECT_TRUE(SplitLines("").empty());
  ASSERT_EQ(SplitLines("\n\n").size(), 2u);
  EXPECT_EQ(SplitLines("\n\n")[1].text, "");
}

}  // namespace
}  // namespace shinestroke
