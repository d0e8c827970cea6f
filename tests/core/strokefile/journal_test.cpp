#include "strokefile/journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/support/temp_dir.h"

namespace shinestroke {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

PenState PenOf(std::int32_t thickness) {
  PenState p;
  p.thickness = thickness;
  p.outer = {0, 0, std::uint8_t(thickness)};
  return p;
}

// A history as the program builds it: pen copies shared by consecutive entries.
struct FakeHistory {
  PrimList prims;
  PenStateList pens;
  void Add(std::uint8_t kind, int x, int thickness) {
    if (prims.empty() || !prims.back() || !(*prims.back()->Pen == PenOf(thickness))) {
      pens.push_back(PenOf(thickness));
    }
    const int y1 = kind == pkCircle ? x + 2 : x + 3;  // a circle's radius, twice
    prims.emplace_back(MakePrim(kind, x, x + 1, x + 2, y1, &pens.back()));
  }
};

std::vector<std::tuple<int, int, int>> Summary(const StoredStrokes& s) {
  std::vector<std::tuple<int, int, int>> out;
  for (const StoredEntry& e : s.entries) {
    out.emplace_back(e.kind, e.x0, e.kind == StoredEntry::kEmpty ? -1 : s.pens[e.pen].thickness);
  }
  return out;
}

// Moves and stylus pressures reach the journal as the history holds them, and a pressure
// changed at the same position is written again.
TEST(Journal, KeepsMovesAndPressures) {
  TempDir dir;
  Journal journal(dir.File("state"));
  const JournalFrame frame{64, 48, 0x1234, "in.png"};
  FakeHistory h;
  h.Add(pkLine, 10, 5);
  h.prims.back()->Pressure0 = 100;
  h.prims.back()->Pressure1 = 2000;
  h.prims.emplace_back(MakePrim(pkMove, 5, -3, 0, 0, &h.pens.back()));
  journal.Sync(frame, h.prims);
  StoredStrokes read = ParseJournal(ReadBytes(journal.Path())).strokes;
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].pressure0, 100);
  EXPECT_EQ(read.entries[0].pressure1, 2000);
  EXPECT_EQ(read.entries[1].kind, StoredEntry::kMove);
  EXPECT_EQ(read.entries[1].x0, 5);
  EXPECT_EQ(read.entries[1].y0, -3);

  h.prims[0]->Pressure1 = 3000;
  journal.Sync(frame, h.prims);
  read = ParseJournal(ReadBytes(journal.Path())).strokes;
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].pressure1, 3000);
  EXPECT_EQ(read.entries[1].kind, StoredEntry::kMove);
}

// The journal follows the history through drawing, undo, clearing and a new frame; what it
// reads back is always the history of the frame last synced.
TEST(Journal, FollowsTheHistory) {
  TempDir dir;
  Journal journal(dir.File("state/shinestroke"));
  const JournalFrame a{64, 48, 0x1234, "/frames/shot 1%.png"}, b{64, 48, 0x5678, "/frames/b.png"};
  FakeHistory h;
  const auto read = [&] { return ParseJournal(ReadBytes(journal.Path())); };

  journal.Sync(a, h.prims);
  EXPECT_EQ(read().frame, a);
  EXPECT_TRUE(read().strokes.entries.empty());

  h.Add(pkLine, 10, 5);
  h.Add(pkLine, 20, 5);
  h.Add(pkCircle, 30, 9);
  journal.Sync(a, h.prims);
  using T = std::vector<std::tuple<int, int, int>>;
  EXPECT_EQ(Summary(read().strokes), (T{{pkLine, 10, 5}, {pkLine, 20, 5}, {pkCircle, 30, 9}}));

  const std::string before = ReadBytes(journal.Path());
  journal.Sync(a, h.prims);  // nothing new: nothing written
  EXPECT_EQ(ReadBytes(journal.Path()), before);

  // Undo to one entry, then draw with the first pen again (it shares the kept copy).
  h.prims.resize(1);
  h.pens.resize(1);
  h.Add(pkClosed, 40, 5);
  h.prims.emplace_back(std::nullopt);
  journal.Sync(a, h.prims);
  EXPECT_EQ(Summary(read().strokes), (T{{pkLine, 10, 5}, {pkClosed, 40, 5}, {StoredEntry::kEmpty, 0, -1}}));

  h.prims.clear();
  h.pens.clear();
  journal.Sync(a, h.prims);
  EXPECT_TRUE(read().strokes.entries.empty());

  h.Add(pkLine, 50, 7);
  journal.Sync(b, h.prims);
  EXPECT_EQ(read().frame, b);
  EXPECT_EQ(Summary(read().strokes), (T{{pkLine, 50, 7}}));
}

// A crash can cut the last write short: that line is ignored, the rest reads.
TEST(Journal, ACutLastLineIsIgnored) {
  const std::string text =
      "shinestroke-journal 1\nframe 4 3 0000000000000001 in.png\n"
      "pen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\nline 1 0 0 1 1\n"
      "line 1 1 1 2";
  const JournalContents c = ParseJournal(text);
  EXPECT_EQ(c.strokes.entries.size(), 1u);
  EXPECT_EQ(c.frame.inputName, "in.png");
  for (const char* bad : {"", "shinestroke-strokes 1\n", "shinestroke-journal 1\nkeep 1\n",
                          "shinestroke-journal 1\nline 1 0 0 1 1\n",
                          "shinestroke-journal 1\nframe 4 3 xyz in.png\n"}) {
    EXPECT_THROW(ParseJournal(bad), StrokeFileError) << bad;
  }
}

// Journals of programs still running are not touched; those of programs gone are found, and one
// that cannot be read is set aside, never deleted.
TEST(Journal, FindsOnlyAbandonedJournals) {
  TempDir dir;
  const std::string folder = dir.File("state");
  Journal running(folder);
  running.Sync({4, 3, 1, "in.png"}, {});
  WriteBytes(folder + "/journal-1-00000001.log",
             "shinestroke-journal 1\nframe 4 3 0000000000000002 gone.png\n");
  WriteBytes(folder + "/journal-2-00000002.log", "garbage\n");
  WriteBytes(folder + "/notes.txt", "not ours");
  std::vector<Message> problems;
  const auto found = FindAbandonedJournals(folder, problems);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].contents.frame.inputName, "gone.png");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].Text().find("journal-2-00000002.log"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder + "/journal-2-00000002.log.unreadable"));
  EXPECT_TRUE(std::filesystem::exists(running.Path()));
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
}

TEST(Journal, RemovedAtACleanEnd) {
  TempDir dir;
  std::string path;
  {
    Journal journal(dir.File("state"));
    path = journal.Path();
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace shinestroke
