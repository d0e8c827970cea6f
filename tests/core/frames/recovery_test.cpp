// A crash loses nothing, wherever it happened: the strokes a killed program drew and did not
// save are offered back at the next start in the recovery window, and a frame loaded later by
// any route asks about a journal of its own there and then.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <filesystem>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "strokefile/history_strokes.h"
#include "strokefile/journal.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

using testing::Entries;
using testing::LayersEqual;
using testing::ReadBytes;
using testing::Solid;
using testing::WriteBytes;

constexpr RecoveryChoice kRestore{RecoveryAction::Restore, 0};
constexpr RecoveryChoice kLater{RecoveryAction::Later, 0};
constexpr RecoveryChoice kDiscard{RecoveryAction::Discard, 0};

// How the frame that was being drawn on had been loaded.
enum class Route { Settings, AfterAStep, CommandLine, Dialog, TypedName };

const char* RouteName(Route r) {
  switch (r) {
    case Route::Settings: return "the settings' frame";
    case Route::AfterAStep: return "after a step";
    case Route::CommandLine: return "the command line";
    case Route::Dialog: return "the input dialog";
    case Route::TypedName: return "a typed name";
  }
  return "";
}

class Recovery : public ::testing::Test {
 protected:
  Recovery() {
    for (int i = 1; i <= 3; ++i) {
      Layer picture = Solid(64, 48, {std::uint8_t(30 * i), 45, 40});
      picture.SetPixel(3, i, {200, 100, 50});
      testing::BmpFiles().Save(In(i), picture);
    }
    WriteSettings(In(1), Out(1));
  }
  std::string In(int i) const { return dir.File("in00" + std::to_string(i) + ".bmp"); }
  std::string Out(int i) const { return dir.File("out00" + std::to_string(i) + ".bmp"); }
  void WriteSettings(const std::string& in, const std::string& out) {
    WriteBytes(dir.File("shinestroke.INI"), "[Shinestroke]\r\nInputPictureName=" + in +
                                                "\r\nOutputPictureName=" + out +
                                                "\r\nRefPictureName=" + dir.File("ref.bmp") +
                                                "\r\n");
  }

  // One run of the program: started, with recovery answers scripted and maybe a picture named
  // on its command line.
  struct Program {
    testing::FakeScreen screen;
    testing::FakeDialogs dialogs;
    testing::BmpFiles pictures;
    App app;
    Program(const std::string& exe, const std::string& state, std::deque<RecoveryChoice> answers,
            const std::string& picture = {})
        : app(Services{screen, dialogs, pictures}, exe) {
      dialogs.recoveryAnswers = std::move(answers);
      app.StartJournal(state);
      app.CreateWindows();
      app.Handle([&] { app.FormShow(picture); });
    }
    void Draw(int shift = 0) {
      const auto drag = [&](MouseButton b, Modifiers m, std::initializer_list<Point> points) {
        testing::Drag(app, b, m, points, true);
      };
      drag(MouseButton::Left, {}, {{5 + shift, 5}, {15, 8 + shift}, {25, 20}});
      drag(MouseButton::Right, {}, {{30, 30 - shift}, {36, 33}});
      drag(MouseButton::Left, {.alt = true}, {{8, 30}, {20 + shift, 28}, {22, 44}, {6, 42}});
    }
  };

  // Loads a frame by `route` in a fresh program, draws on it and leaves its journal as a killed
  // program would: a copy nobody locks. What an uninterrupted run saves is kept for comparing.
  struct Drawn {
    std::string input, output;
    std::vector<testing::Entry> entries;
    Layer effects;
    std::string saved;  // the output an uninterrupted "&N>" writes, with its name
    std::string savedName;
  };
  Drawn DrawAndCrash(Route route, const std::string& journalName = "journal-1-0000dead.log",
                     int shift = 0) {
    std::filesystem::create_directories(state);
    const auto before = Journals();
    Drawn d;
    {
      Program p(dir.File("shinestroke"), state, {},
                route == Route::CommandLine ? In(2) : std::string());
      App& app = p.app;
      switch (route) {
        case Route::Settings:
        case Route::CommandLine:
          break;
        case Route::AfterAStep:
          app.Handle([&] { app.frames.NextIOClick(); });
          break;
        case Route::Dialog:
          p.dialogs.fileAnswers.push_back(In(3));
          app.Handle([&] { app.frames.InputRefClick(); });
          break;
        case Route::TypedName:
          app.frames.InputFilenChange(In(3));
          app.frames.OutputFilenChange(Out(3));
          app.Handle([&] { app.frames.InputFilenExit(); });
          break;
      }
      p.Draw(shift);
      d = {app.frames.inputFilen.text, app.frames.outputFilen.text, Entries(app.history),
           app.layers.effect, {}, {}};
      for (const auto& e : std::filesystem::directory_iterator(state)) {
        if (before.count(e.path().string()) == 0) {
          std::filesystem::copy_file(e.path(), state + "/" + journalName);
        }
      }
      // What the program would have saved, had it not been killed (into a folder of its own).
      const std::string copy = dir.File("uninterrupted.bmp");
      app.Handle([&] { app.frames.SaveOutput(copy); });
      d.saved = ReadBytes(copy);
      std::filesystem::remove(copy);
      std::filesystem::remove(copy + ".strokes");
    }
    return d;
  }
  std::set<std::string> Journals() const {
    std::set<std::string> names;
    if (!std::filesystem::exists(state)) return names;
    for (const auto& e : std::filesystem::directory_iterator(state)) names.insert(e.path().string());
    return names;
  }

  testing::TempDir dir;
  const std::string state = dir.File("state");
};

// Every route a frame was loaded by, and every answer: Restore brings the frame back with its
// names and strokes, and saving it writes exactly what an uninterrupted run writes; Later keeps
// the journal and asks again the next time its frame is loaded (not by the start-up's own load);
// Discard removes it.
TEST_F(Recovery, AtStartUpByEveryRouteAndEveryAnswer) {
  for (const Route route : {Route::Settings, Route::AfterAStep, Route::CommandLine, Route::Dialog,
                            Route::TypedName}) {
    for (const RecoveryChoice answer : {kRestore, kLater, kDiscard}) {
      SCOPED_TRACE(std::string(RouteName(route)) + ", answer " +
                   std::to_string(static_cast<int>(answer.action)));
      WriteSettings(In(1), Out(1));
      const Drawn drawn = DrawAndCrash(route);
      ASSERT_GE(drawn.entries.size(), 6u);
      const std::string abandoned = state + "/journal-1-0000dead.log";
      ASSERT_TRUE(std::filesystem::exists(abandoned));

      // The same command as before: a picture named on the line does not clear a restore.
      Program next(dir.File("shinestroke"), state, {answer},
                   route == Route::CommandLine ? In(2) : std::string());
      App& app = next.app;
      ASSERT_EQ(next.dialogs.recoveries.size(), 1u);
      ASSERT_EQ(next.dialogs.recoveries[0].size(), 1u);
      EXPECT_EQ(next.dialogs.recoveries[0][0].frame, drawn.input);
      EXPECT_EQ(next.dialogs.recoveries[0][0].strokes, static_cast<int>(drawn.entries.size()));
      EXPECT_EQ(next.dialogs.questions[0], App::kJournalQuestion);
      if (answer.action == RecoveryAction::Restore) {
        EXPECT_EQ(app.frames.inputFilen.text, drawn.input);
        EXPECT_EQ(app.frames.outputFilen.text, drawn.output);
        EXPECT_EQ(Entries(app.history), drawn.entries);
        EXPECT_TRUE(LayersEqual(drawn.effects, app.layers.effect));
        EXPECT_FALSE(std::filesystem::exists(abandoned));
        const std::string copy = dir.File("uninterrupted.bmp");
        app.Handle([&] { app.frames.SaveOutput(copy); });
        EXPECT_EQ(ReadBytes(copy), drawn.saved);
      } else {
        const bool later = answer.action == RecoveryAction::Later;
        EXPECT_EQ(std::filesystem::exists(abandoned), later);
        // Loading that frame now asks again only when it was put off (and is put off again).
        app.frames.OutputFilenChange(drawn.output);
        app.frames.InputFilenChange(drawn.input);
        app.Handle([&] { app.frames.InputFilenExit(); });
        EXPECT_EQ(next.dialogs.recoveries.size(), later ? 2u : 1u);
        EXPECT_TRUE(app.history.prims.empty());
      }
      EXPECT_TRUE(next.dialogs.errors.empty());
      std::filesystem::remove_all(state);
      for (int i = 1; i <= 3; ++i) std::filesystem::remove(Out(i));
    }
  }
}

// Later keeps every journal for the next start, where they are listed again.
TEST_F(Recovery, LaterListsThemAgainAtTheNextStart) {
  DrawAndCrash(Route::Settings);
  { Program later(dir.File("shinestroke"), state, {kLater}); }
  Program again(dir.File("shinestroke"), state, {kRestore});
  ASSERT_EQ(again.dialogs.recoveries.size(), 1u);
  EXPECT_FALSE(again.app.history.prims.empty());
}

// Two abandoned journals of one frame: both are listed, newest first, and none is removed unasked;
// Discard removes the one selected and lists the other again.
TEST_F(Recovery, TwoJournalsOfOneFrameAreBothOffered) {
  const Drawn older = DrawAndCrash(Route::Settings, "journal-1-00000001.log", 0);
  std::filesystem::last_write_time(state + "/journal-1-00000001.log",
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(1));
  const Drawn newer = DrawAndCrash(Route::Settings, "journal-2-00000002.log", 3);
  ASSERT_NE(older.entries, newer.entries);
  {
    Program p(dir.File("shinestroke"), state, {kDiscard, kLater});
    ASSERT_EQ(p.dialogs.recoveries.size(), 2u);
    EXPECT_EQ(p.dialogs.recoveries[0].size(), 2u);
    EXPECT_EQ(p.dialogs.recoveries[1].size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(state + "/journal-2-00000002.log"));
    EXPECT_TRUE(std::filesystem::exists(state + "/journal-1-00000001.log"));
  }
  const Drawn newest = DrawAndCrash(Route::Settings, "journal-3-00000003.log", 5);
  Program p(dir.File("shinestroke"), state, {{RecoveryAction::Restore, 1}});
  ASSERT_EQ(p.dialogs.recoveries.size(), 1u);
  ASSERT_EQ(p.dialogs.recoveries[0].size(), 2u);
  EXPECT_EQ(Entries(p.app.history), older.entries);  // the second listed: the older one
  EXPECT_TRUE(std::filesystem::exists(state + "/journal-3-00000003.log"));
  (void)newest;
}

// A plain close asks nothing and keeps the unsaved strokes' journal: the next start offers them
// back as after a crash. A close with nothing drawn leaves nothing behind.
TEST_F(Recovery, APlainCloseKeepsTheUnsavedStrokes) {
  std::vector<testing::Entry> drawn;
  {
    Program p(dir.File("shinestroke"), state, {});
    p.Draw();
    drawn = Entries(p.app.history);
    p.app.Handle([&] { p.app.FormClose(); });
    EXPECT_TRUE(p.dialogs.questions.empty());
  }
  Program next(dir.File("shinestroke"), state, {kRestore});
  ASSERT_EQ(next.dialogs.recoveries.size(), 1u);
  EXPECT_EQ(Entries(next.app.history), drawn);
  next.app.Handle([&] { next.app.frames.SaveOutput(Out(1)); });
  next.app.Handle([&] { next.app.FormClose(); });
  EXPECT_EQ(Journals().size(), 0u);
}

// "後で(&L)" asks again at every load of the frame; a frame saved since its strokes were drawn is
// marked "saved since", and restoring it keeps that save before the old strokes replace it.
TEST_F(Recovery, ASaveSinceIsMarkedAndKeptBeforeARestore) {
  const Drawn drawn = DrawAndCrash(Route::Settings);
  std::string saved, savedStrokes;
  {
    Program p(dir.File("shinestroke"), state, {kLater, kLater});
    ASSERT_EQ(p.dialogs.recoveries.size(), 1u);
    EXPECT_FALSE(p.dialogs.recoveries[0][0].savedSince);
    App& app = p.app;
    app.frames.InputFilenChange(drawn.input);
    app.frames.OutputFilenChange(drawn.output);
    app.Handle([&] { app.frames.InputFilenExit(); });  // asked again: later again
    ASSERT_EQ(p.dialogs.recoveries.size(), 2u);
    p.Draw(4);
    app.Handle([&] { app.frames.SaveOutput(drawn.output); });
    saved = ReadBytes(drawn.output);
    savedStrokes = ReadBytes(drawn.output + ".strokes");
  }
  Program next(dir.File("shinestroke"), state, {kRestore});
  ASSERT_EQ(next.dialogs.recoveries.size(), 1u);
  EXPECT_TRUE(next.dialogs.recoveries[0][0].savedSince);
  EXPECT_EQ(Entries(next.app.history), drawn.entries);
  EXPECT_EQ(ReadBytes(drawn.output + ".~1~"), saved);
  EXPECT_EQ(ReadBytes(drawn.output + ".strokes.~1~"), savedStrokes);
  EXPECT_TRUE(next.dialogs.errors.empty());
}

// A journal left by a program that ended after this one started: loading its frame asks there
// and then, by every route.
TEST_F(Recovery, LoadingAFrameAsksAboutItsJournal) {
  const Drawn drawn = DrawAndCrash(Route::AfterAStep, "journal-9-00000009.log");  // frame 2
  const std::string abandoned = state + "/journal-9-00000009.log";
  const std::string kept = dir.File("kept.log");
  std::filesystem::rename(abandoned, kept);
  for (const RecoveryChoice answer : {kRestore, kLater, kDiscard}) {
    for (int route = 0; route < 3; ++route) {
      SCOPED_TRACE("answer " + std::to_string(static_cast<int>(answer.action)) + ", route " +
                   std::to_string(route));
      WriteSettings(In(1), Out(1));
      Program p(dir.File("shinestroke"), state, {});
      EXPECT_TRUE(p.dialogs.recoveries.empty());
      std::filesystem::copy_file(kept, abandoned);  // the other program ends now
      p.dialogs.recoveryAnswers = {answer};
      App& app = p.app;
      if (route == 0) {
        p.pictures.readAhead = true;
        app.Handle([&] { app.frames.NextIOClick(); });  // the step buttons, read ahead
      } else if (route == 1) {
        app.frames.OutputFilenChange(Out(2));
        app.frames.InputFilenChange(In(2));
        app.Handle([&] { app.frames.InputFilenExit(); });  // a typed name
      } else {
        p.dialogs.fileAnswers.push_back(In(2));
        app.Handle([&] { app.frames.InputRefClick(); });  // the dialog: output = input
        app.frames.OutputFilenChange(Out(2));
      }
      ASSERT_EQ(p.dialogs.recoveries.size(), 1u);
      EXPECT_EQ(p.dialogs.recoveries[0][0].frame, In(2));
      const bool restored = answer.action == RecoveryAction::Restore;
      EXPECT_EQ(Entries(app.history), restored ? drawn.entries : std::vector<testing::Entry>{});
      if (restored) {
        EXPECT_TRUE(LayersEqual(drawn.effects, app.layers.effect));
      }
      EXPECT_EQ(std::filesystem::exists(abandoned), answer.action == RecoveryAction::Later);
      // Loading it again asks again only when it was put off.
      app.frames.InputFilenChange(In(2));
      app.Handle([&] { app.frames.InputFilenExit(); });
      EXPECT_EQ(p.dialogs.recoveries.size(),
                answer.action == RecoveryAction::Later ? 2u : 1u);
      std::filesystem::remove(abandoned);
      for (int i = 1; i <= 3; ++i) std::filesystem::remove(Out(i));
    }
  }
}

// A journal that holds nothing unsaved is removed without a word; one of a frame whose strokes
// were only restored from its stroke file holds nothing unsaved.
TEST_F(Recovery, NothingUnsavedIsNotOffered) {
  {
    Program p(dir.File("shinestroke"), state, {});
    p.Draw();
    p.app.Handle([&] { p.app.frames.NextIOClick(); });  // saved; frame 2 has nothing
    p.app.Handle([&] { p.app.frames.PrevIOClick(); });  // frame 1 back with its strokes
    ASSERT_FALSE(p.app.history.prims.empty());
    for (const auto& e : std::filesystem::directory_iterator(state)) {
      std::filesystem::copy_file(e.path(), state + "/journal-1-0000dead.log");
    }
  }
  Program next(dir.File("shinestroke"), state, {kRestore});
  EXPECT_TRUE(next.dialogs.recoveries.empty());
  EXPECT_FALSE(std::filesystem::exists(state + "/journal-1-0000dead.log"));
  EXPECT_FALSE(next.app.history.prims.empty());  // from the stroke file
}

// A journal whose input picture is gone cannot be restored: said, and kept.
TEST_F(Recovery, AMissingInputKeepsTheJournal) {
  const Drawn drawn = DrawAndCrash(Route::AfterAStep);
  std::filesystem::rename(In(2), dir.File("moved.bmp"));
  Program next(dir.File("shinestroke"), state, {kRestore});
  ASSERT_EQ(next.dialogs.messages.size(), 1u);
  EXPECT_NE(next.dialogs.messages[0].find(In(2)), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(state + "/journal-1-0000dead.log"));
  EXPECT_EQ(next.app.frames.inputFilen.text, In(1));  // the settings' frame instead
  (void)drawn;
}

// Journal writes that fail (a full disk, an I/O error): one message naming the reason, drawing
// goes on, and once writes work again the journal is written whole, so a crash then loses
// nothing.
TEST_F(Recovery, AFailingJournalIsSaidOnceAndWrittenWholeAgain) {
  struct FailingIo : JournalIo {
    int error = 0;
    long Write(int fd, const void* data, unsigned long size) override {
      if (error != 0) {
        errno = error;
        return -1;
      }
      return JournalIo::Write(fd, data, size);
    }
  };
  for (const int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(std::strerror(error));
    FailingIo io;
    std::filesystem::create_directories(state);
    testing::FakeScreen screen;
    testing::FakeDialogs dialogs;
    testing::BmpFiles pictures;
    App app(Services{screen, dialogs, pictures}, dir.File("shinestroke"));
    app.frames.strokes.StartJournal(state, &io);
    app.CreateWindows();
    app.Handle([&] { app.FormShow(); });
    io.error = error;
    testing::Drag(app, MouseButton::Left, {}, {{5, 5}, {15, 8}}, true);
    testing::Drag(app, MouseButton::Left, {}, {{25, 5}, {35, 8}}, true);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find(std::strerror(error)), std::string::npos);
    io.error = 0;
    testing::Drag(app, MouseButton::Right, {}, {{30, 30}, {36, 33}}, true);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    const JournalContents read = ParseJournal(ReadBytes(app.frames.strokes.JournalPath()));
    StoredStrokes now;
    StoreHistory(app.history.prims, now);
    ASSERT_EQ(read.strokes.entries.size(), now.entries.size());
    EXPECT_EQ(read.strokes.entries, now.entries);
    EXPECT_TRUE(read.unsaved);
    std::filesystem::remove_all(state);
  }
}

}  // namespace
}  // namespace shinestroke
