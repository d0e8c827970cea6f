#include "strokefile/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "base/text_file.h"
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

// A reveal is journalled like any edit (version 5), and a journal older than reveals refuses one.
TEST(Journal, KeepsReveals) {
  TempDir dir;
  Journal journal(dir.File("state"));
  const JournalFrame frame{64, 48, 0x1234, "in.png"};
  FakeHistory h;
  h.Add(pkLine, 10, 5);
  h.prims.emplace_back(MakePrim(pkReveal, 0, 0, 1250, 8000, &h.pens.back()));
  journal.Sync(frame, h.prims);
  const std::string text = ReadBytes(journal.Path());
  const StoredStrokes read = ParseJournal(text).strokes;
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[1].kind, StoredEntry::kReveal);
  EXPECT_EQ(read.entries[1].x1, 1250);
  EXPECT_EQ(read.entries[1].y1, 8000);
  std::string older = text;
  older.replace(older.find(" 5\n"), 3, " 4\n");
  EXPECT_THROW(ParseJournal(older), StrokeFileError);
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

// Journals of programs still running are not touched; those of programs gone are found when
// they hold unsaved strokes, newest first, and removed without a word when they hold none. One
// that cannot be read is left as it is. The program's own journal is known by its
// device and inode even where its lock would not tell (locks emulated over NFS).
TEST(Journal, FindsOnlyAbandonedJournalsWithUnsavedStrokes) {
  TempDir dir;
  const std::string folder = dir.File("state");
  Journal running(folder);
  running.Sync({4, 3, 1, "in.png"}, {});
  const std::string stroke =
      "pen 1 thickness 3 core ffffff outer 000000 slopes 1 2 3 core-size 4\nline 1 0 0 1 1\n";
  const std::string older = folder + "/journal-1-00000001.log",
                    newer = folder + "/journal-5-00000005.log",
                    empty = folder + "/journal-3-00000003.log",
                    saved = folder + "/journal-4-00000004.log",
                    own = folder + "/journal-6-00000006.log";
  WriteBytes(older, "shinestroke-journal 1\nframe 4 3 0000000000000002 gone.png\n" + stroke);
  WriteBytes(newer, "shinestroke-journal 2\nframe 4 3 0000000000000003 new.png\noutput o.png\n"
                    "reference \n" + stroke);
  WriteBytes(empty, "shinestroke-journal 2\n");
  WriteBytes(saved, "shinestroke-journal 2\nframe 4 3 0000000000000004 s.png\n" + stroke +
                        "saved\n");
  WriteBytes(own, "shinestroke-journal 2\nframe 4 3 0000000000000005 mine.png\n" + stroke);
  WriteBytes(folder + "/journal-2-00000002.log", "garbage\n");
  WriteBytes(folder + "/notes.txt", "not ours");
  const auto setAge = [](const std::string& path, int secondsAgo) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  };
  setAge(older, 3600);
  setAge(newer, 60);
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  const FileId ownId{static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino)};

  std::vector<Message> problems;
  const auto found = FindAbandonedJournals(folder, problems, ownId);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].contents.frame.inputName, "new.png");
  ASSERT_TRUE(found[0].contents.names.has_value());
  EXPECT_EQ(found[0].contents.names->output, "o.png");
  EXPECT_EQ(found[1].contents.frame.inputName, "gone.png");
  EXPECT_FALSE(found[1].contents.names.has_value());  // version 1
  EXPECT_GT(found[0].lastWritten, found[1].lastWritten);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].Text().find("journal-2-00000002.log"), std::string::npos);
  EXPECT_EQ(ReadBytes(folder + "/journal-2-00000002.log"), "garbage\n");  // left as it was
  EXPECT_FALSE(std::filesystem::exists(empty));
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_TRUE(std::filesystem::exists(own));
  EXPECT_TRUE(std::filesystem::exists(running.Path()));
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
  WriteBytes(folder + "/journal-7-00000007.log", "shinestroke-journal 99\nwhatever comes\n");
  std::set<std::string> unread;
  problems.clear();
  EXPECT_TRUE(FindAbandonedJournals(folder, problems, ownId, {older, newer}, &unread).empty());
  EXPECT_EQ(problems.size(), 1u);  // the garbage again; a newer program's journal is its own
  EXPECT_EQ(unread, (std::set<std::string>{folder + "/journal-2-00000002.log",
                                           folder + "/journal-7-00000007.log"}));
  EXPECT_TRUE(std::filesystem::exists(folder + "/journal-7-00000007.log"));
}

// What counts as unsaved: strokes drawn since the frame was loaded or last saved; a journal that
// only holds what its stroke file holds, or whose strokes were all taken back, has none.
TEST(Journal, KnowsWhatIsUnsaved) {
  TempDir dir;
  Journal journal(dir.File("state"));
  const JournalFrame frame{64, 48, 0x1234, "in.png"};
  const auto unsaved = [&] { return ParseJournal(ReadBytes(journal.Path())).unsaved; };
  FakeHistory h;
  journal.Sync(frame, h.prims);
  EXPECT_FALSE(unsaved());
  h.Add(pkLine, 10, 5);
  journal.Sync(frame, h.prims, {}, true);  // restored from its stroke file
  EXPECT_FALSE(unsaved());
  h.Add(pkLine, 20, 5);
  journal.Sync(frame, h.prims);
  EXPECT_TRUE(unsaved());
  h.prims.resize(1);
  journal.Sync(frame, h.prims);
  EXPECT_TRUE(unsaved());  // a stroke of the file's was taken back
  h.prims.clear();
  journal.Sync(frame, h.prims);
  EXPECT_FALSE(unsaved());  // nothing left to bring back
}

// An in-between's origin and what the frame's files were on disk come back as they were
// written; a new frame line forgets both.
TEST(Journal, RecordsAnInbetweensOriginAndTheFilesOnDisk) {
  TempDir dir;
  Journal journal(dir.File("state"));
  FakeHistory h;
  h.Add(pkLine, 10, 5);
  InbetweenOrigin origin;
  origin.firstFrame = 1;
  origin.frame = 3;
  origin.secondFrame = 7;
  origin.firstKey = "lit 001.bmp";
  origin.secondKey = "lit%007.bmp";
  origin.easing = 3;
  origin.shutter = 0.5;
  origin.blurSamples = 8;
  origin.flickerPercent = 12.5;
  origin.flickerSeed = 99;
  const JournalOnDisk onDisk{0x0123456789abcdefu, 0};
  journal.Sync({64, 48, 1, "in.png"}, h.prims, {"out.png", "ref.png"}, false, &origin, onDisk);
  JournalContents read = ParseJournal(ReadBytes(journal.Path()));
  ASSERT_TRUE(read.inbetween.has_value());
  EXPECT_EQ(*read.inbetween, origin);
  EXPECT_EQ(read.onDisk, onDisk);
  EXPECT_EQ(read.strokes.entries.size(), 1u);
  EXPECT_TRUE(ReadBytes(journal.Path()).starts_with("shinestroke-journal 5\n"));
  journal.Sync({64, 48, 2, "in2.png"}, h.prims, {"out.png", "ref.png"});
  read = ParseJournal(ReadBytes(journal.Path()));
  EXPECT_FALSE(read.inbetween.has_value());
  EXPECT_FALSE(read.onDisk.has_value());
}

// Pins are journalled whenever they change, and count as unsaved work; the key a history was
// tracked from holds until the entries or the pins change, and comes back when it holds again.
TEST(Journal, KeepsPinsAndTheKeyAFrameWasTrackedFrom) {
  TempDir dir;
  Journal journal(dir.File("state"));
  const JournalFrame frame{64, 48, 0x1234, "in.png"};
  const auto read = [&] { return ParseJournal(ReadBytes(journal.Path())); };
  FakeHistory h;
  const std::vector<StoredPin> none;
  std::vector<StoredPin> pins{{1, 1025, 3300, 10000, 7, 1025, 3300}};
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &pins);
  EXPECT_EQ(read().pins, pins);
  EXPECT_TRUE(read().unsaved) << "a frame holding only pins has unsaved work";
  journal.Sync(frame, h.prims, {}, true, nullptr, std::nullopt, &pins);
  EXPECT_FALSE(read().unsaved);

  const TrackedOrigin tracked{7, "lit 007.bmp"};
  h.Add(pkLine, 10, 5);
  pins = {{1, 1525, 3100, 9120, 7, 1025, 3300}, {2, 6300, 4700, 8800, 7, 6000, 4000}};
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &pins, &tracked);
  EXPECT_EQ(read().pins, pins);
  EXPECT_EQ(read().trackedFrom, tracked);
  // Drawn on, it is tracked no more; taken back, it is again.
  h.Add(pkLine, 20, 5);
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &pins);
  EXPECT_EQ(read().trackedFrom, std::nullopt);
  h.prims.resize(1);
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &pins, &tracked);
  EXPECT_EQ(read().trackedFrom, tracked);
  // A pin moved ends it too.
  pins[1].x -= 100;
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &pins);
  EXPECT_EQ(read().pins, pins);
  EXPECT_EQ(read().trackedFrom, std::nullopt);
  // Pins removed, and a new frame, forget them.
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &none);
  EXPECT_TRUE(read().pins.empty());
  journal.Sync(frame, h.prims, {}, false, nullptr, std::nullopt, &pins);
  journal.Sync({64, 48, 2, "in2.png"}, h.prims);
  EXPECT_TRUE(read().pins.empty());

  // A journal's pins are read as a stroke file's: off the picture is refused, with the line.
  const std::string text = "shinestroke-journal 5\nframe 64 48 0000000000001234 in.png\npins\n";
  EXPECT_EQ(ParseJournal(text + "pin 1 63.00 47.00 1.0000 7 63.00 47.00\n").pins.size(), 1u);
  try {
    ParseJournal(text + "pin 1 64.00 47.00 1.0000 7 63.00 47.00\n");
    ADD_FAILURE() << "read";
  } catch (const StrokeFileError& e) {
    EXPECT_EQ(e.Line(), 4);
  }
  // Version 4 journals know no pins.
  EXPECT_THROW(ParseJournal("shinestroke-journal 4\nframe 64 48 0000000000001234 in.png\npins\n"),
               StrokeFileError);
}

// The names follow the frame line and every change of them.
TEST(Journal, RecordsTheOutputAndReferenceNames) {
  TempDir dir;
  Journal journal(dir.File("state"));
  FakeHistory h;
  h.Add(pkLine, 10, 5);
  journal.Sync({64, 48, 1, "in 1.png"}, h.prims, {"out 1.png", "ref%1.png"});
  JournalContents read = ParseJournal(ReadBytes(journal.Path()));
  ASSERT_TRUE(read.names.has_value());
  EXPECT_EQ(*read.names, (JournalNames{"out 1.png", "ref%1.png"}));
  journal.Sync({64, 48, 1, "in 1.png"}, h.prims, {"other.png", "ref%1.png"});
  read = ParseJournal(ReadBytes(journal.Path()));
  EXPECT_EQ(read.names->output, "other.png");
  EXPECT_EQ(read.strokes.entries.size(), 1u);
}

// Writes that fail as a full or failing disk makes them fail: each Sync throws while they do,
// and the first that works again writes the whole journal afresh, which then reads as the
// history stands.
TEST(Journal, RewritesItselfWholeOnceWritingWorksAgain) {
  struct FailingIo : JournalIo {
    int error = 0;
    bool failSync = false;
    long Write(int fd, const void* data, unsigned long size) override {
      if (error != 0 && !failSync) {
        errno = error;
        return -1;
      }
      return JournalIo::Write(fd, data, size);
    }
    int Sync(int fd) override {
      if (error != 0 && failSync) {
        errno = error;
        return -1;
      }
      return JournalIo::Sync(fd);
    }
  };
  for (const auto& [error, failSync] : {std::pair{ENOSPC, false}, std::pair{EIO, false},
                                        std::pair{EIO, true}}) {
    SCOPED_TRACE(std::string(std::strerror(error)) + (failSync ? " at sync" : " at write"));
    TempDir dir;
    FailingIo io;
    Journal journal(dir.File("state"), &io);
    const JournalFrame frame{64, 48, 0x1234, "in.png"};
    FakeHistory h;
    h.Add(pkLine, 10, 5);
    journal.Sync(frame, h.prims);
    io.error = error;
    io.failSync = failSync;
    h.Add(pkCircle, 20, 6);
    try {
      journal.Sync(frame, h.prims);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(std::strerror(error)), std::string::npos) << e.what();
    }
    h.Add(pkLine, 30, 6);
    EXPECT_THROW(journal.Sync(frame, h.prims), FileError);
    io.error = 0;
    h.Add(pkLine, 40, 7);
    journal.Sync(frame, h.prims);
    const JournalContents read = ParseJournal(ReadBytes(journal.Path()));
    using T = std::vector<std::tuple<int, int, int>>;
    EXPECT_EQ(Summary(read.strokes),
              (T{{pkLine, 10, 5}, {pkCircle, 20, 6}, {pkLine, 30, 6}, {pkLine, 40, 7}}));
    EXPECT_EQ(read.frame, frame);
    EXPECT_TRUE(read.unsaved);
  }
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
