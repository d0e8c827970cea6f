// Playback: the shot it plays and the picture each frame shows, the clock with its skipped and
// waited-for frames, the cache's bound and what it drops, the strip's marks and clicks, the
// settings, and the window it leaves exactly as it found it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "frames/settings.h"
#include "playback/frame_cache.h"
#include "playback/frame_marks.h"
#include "playback/frame_scale.h"
#include "playback/playback_settings.h"
#include "playback/sequence.h"

namespace shinestroke {
namespace {

using testing::Solid;

// The screen, keeping a copy of the last picture painted over the whole drawing area.
class PaintedScreen : public testing::FakeScreen {
 public:
  Layer last;
  int wholePaints = 0;
  void PaintView(const Layer& view, CopyRect source, CopyRect dest, Stretch stretch) override {
    FakeScreen::PaintView(view, source, dest, stretch);
    if (dest.left == 0 && dest.top == 0) {
      last = view;
      ++wholePaints;
    }
  }
};

// Pictures in memory that other threads may load, each such load held until the test lets it
// go (the test's own loads go through at once).
class GatedPictures : public testing::MemoryPictures {
 public:
  bool LoadsConcurrently() const override { return true; }
  void Load(const std::string& path, Layer& layer) override {
    if (std::this_thread::get_id() != owner_) {
      std::unique_lock lock(mutex_);
      open_.wait(lock, [&] { return released_; });
    }
    MemoryPictures::Load(path, layer);
  }
  ~GatedPictures() override { Release(); }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    open_.notify_all();
  }
  void Hold() {
    const std::lock_guard lock(mutex_);
    released_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool released_ = false;
  std::thread::id owner_ = std::this_thread::get_id();
};

std::string In(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "in%03d.bmp", n);
  return name;
}
std::string Out(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "out%03d.bmp", n);
  return name;
}

// Frame n's input: every pixel (n, 10, 20).
Layer Frame(int n, int w = 8, int h = 6) {
  return Solid(w, h, {static_cast<std::uint8_t>(n), 10, 20});
}

template <class Pictures>
class PlaybackFixture : public ::testing::Test {
 protected:
  PlaybackFixture() {
    app.playback.player.clock = [this] { return now; };
  }
  // Inputs 1..n, the window on frame `at`.
  void Shot(int n, int at) {
    for (int f = 1; f <= n; ++f) pictures.files[In(f)] = Frame(f);
    app.CreateWindows();
    app.FormShow();
    Open(at);
  }
  void Open(int f) {
    app.Handle([&] {
      app.frames.OutputFilenChange(Out(f));
      app.frames.InputFilenChange(In(f));
      app.frames.InputFilenExit();
    });
  }
  void Play() {
    app.Handle([&] { app.playback.PlayClick(); });
  }
  // The clock at `ms` milliseconds after the start, and the window's timer run.
  void At(int ms) {
    now = start + std::int64_t{ms} * 1000;
    app.Handle([&] { app.playback.Tick(); });
  }
  // The red channel of the last frame painted: its frame number.
  int ShownNumber() const { return screen.last.Empty() ? -1 : screen.last.Pixel(0, 0).b; }
  std::string Ini() const { return dir.File("shinestroke.INI"); }

  testing::TempDir dir;
  PaintedScreen screen;
  testing::FakeDialogs dialogs;
  Pictures pictures;
  App app{Services{screen, dialogs, pictures}, dir.File("shinestroke")};
  std::int64_t start = 1'000'000'000;
  std::int64_t now = start;
};

using PlaybackTest = PlaybackFixture<testing::MemoryPictures>;
using GatedPlaybackTest = PlaybackFixture<GatedPictures>;

// --- The shot.

TEST(PlaybackSequence, FoundAsInbetweeningFindsItsKeys) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> inputs;  // the frames whose inputs exist
    std::string input, output;         // the current frame, written with %d for its number
    std::int64_t at;
    std::vector<std::int64_t> expected;  // numbers played, lowest first; empty: nothing
  };
  const Case cases[] = {
      {"a gap ends it on either side",
       {1, 2, 4, 5, 6, 8},
       "in%03d.bmp",
       "out%03d.bmp",
       5,
       {4, 5, 6}},
      {"the current frame's own input need not exist",
       {1, 2, 4},
       "in%03d.bmp",
       "out%03d.bmp",
       3,
       {1, 2, 3, 4}},
      {"four digits",
       {998, 999, 1000, 1001},
       "in%04d.png",
       "lit%04d.png",
       999,
       {998, 999, 1000, 1001}},
      {"nine digits",
       {123456788, 123456789},
       "a%09d.tif",
       "b%09d.tif",
       123456789,
       {123456788, 123456789}},
      {"three digits stop at 999",
       {997, 998, 999},
       "in%03d.bmp",
       "out%03d.bmp",
       998,
       {997, 998, 999}},
      {"no frame number", {1}, "still.bmp", "out%03d.bmp", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryPictures pictures;
    const auto name = [](const std::string& pattern, std::int64_t n) {
      char buf[64];
      std::snprintf(buf, sizeof buf, pattern.c_str(), static_cast<long long>(n));
      return std::string(buf);
    };
    for (const std::int64_t f : c.inputs) pictures.files[name(c.input, f)] = Frame(1);
    const std::optional<Sequence> s =
        FindSequence(pictures, name(c.input, c.at), name(c.output, c.at));
    if (c.expected.empty()) {
      EXPECT_FALSE(s);
      continue;
    }
    ASSERT_TRUE(s);
    std::vector<std::int64_t> numbers;
    for (const SequenceFrame& f : s->frames) numbers.push_back(f.number);
    EXPECT_EQ(numbers, c.expected);
    EXPECT_EQ(s->frames[s->current].number, c.at);
    EXPECT_EQ(s->frames[s->current].offset, 0);
    EXPECT_EQ(s->frames.front().offset, c.expected.front() - c.at);
  }
}

TEST(PlaybackSequence, GoesAThousandFramesEitherWay) {
  testing::MemoryPictures pictures;
  const Layer tiny = Frame(1, 1, 1);
  char name[32];
  for (int f = 0; f <= 2500; ++f) {
    std::snprintf(name, sizeof name, "in%04d.bmp", f);
    pictures.files[name] = tiny;
  }
  const std::optional<Sequence> s = FindSequence(pictures, "in1200.bmp", "out1200.bmp");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Size(), 2001u);
  EXPECT_EQ(s->frames.front().number, 200);
  EXPECT_EQ(s->frames.back().number, 2200);
  // The inputs and outputs step together, even when their numbers differ.
  const std::optional<Sequence> shifted = FindSequence(pictures, "in0010.bmp", "out0100.bmp");
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->frames.front().input, "in0000.bmp");
  EXPECT_EQ(shifted->frames.front().output, "out0090.bmp");
  EXPECT_EQ(shifted->frames.front().number, 90);
}

TEST(PlaybackSequence, EachFrameShowsItsOutputAsSavedElseItsInput) {
  testing::MemoryPictures pictures;
  pictures.files["in001.bmp"] = Frame(1);
  pictures.files["out001.bmp"] = Frame(9);
  pictures.files["in002.bmp"] = Frame(2);
  EXPECT_EQ(ShownFile(pictures, {0, 1, "in001.bmp", "out001.bmp"}), "out001.bmp");
  EXPECT_EQ(ShownFile(pictures, {1, 2, "in002.bmp", "out002.bmp"}), "in002.bmp");
}

// --- Playing.

TEST_F(PlaybackTest, PlaysFromTheCurrentFrameAndWrapsToTheLowest) {
  Shot(5, 3);
  app.playback.settings.rate = 10;
  Play();
  ASSERT_TRUE(app.playback.Playing());
  std::vector<int> seen{ShownNumber()};
  for (int t = 100; t <= 700; t += 100) {
    At(t);
    seen.push_back(ShownNumber());
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 1, 2, 3, 4, 5}));
  EXPECT_EQ(app.playback.player.FramesSkipped(), 0u);
  EXPECT_EQ(app.playback.Label(), "5/5 10.0 fps");
}

TEST_F(PlaybackTest, WithoutALoopStopsAfterTheLastFrameOnTheFrameItWasOn) {
  Shot(4, 2);
  app.playback.settings.rate = 20;
  app.playback.settings.loop = false;
  Play();
  At(50);
  At(100);
  EXPECT_EQ(ShownNumber(), 4);
  EXPECT_TRUE(app.playback.Playing());
  At(149);
  EXPECT_TRUE(app.playback.Playing());
  At(150);
  EXPECT_FALSE(app.playback.Playing());
  // The view is painted again: the window's own frame.
  EXPECT_EQ(ShownNumber(), 2);
}

TEST_F(PlaybackTest, AFrameMissedWhenDueIsSkippedAndCounted) {
  Shot(6, 1);
  app.playback.settings.rate = 10;
  Play();
  At(100);
  // The window was busy for three frame times: the frames due meanwhile were never shown.
  At(450);
  EXPECT_EQ(ShownNumber(), 5);
  EXPECT_EQ(app.playback.player.FramesShown(), 3u);
  EXPECT_EQ(app.playback.player.FramesSkipped(), 2u);
}

TEST_F(GatedPlaybackTest, AFrameNotReadIsSkippedUnlessEveryFrameWaitsForIt) {
  Shot(4, 1);
  app.playback.settings.rate = 10;
  Play();
  At(100);
  EXPECT_EQ(ShownNumber(), 1);
  EXPECT_EQ(app.playback.player.FramesSkipped(), 1u);
  pictures.Release();
  app.playback.Decodes().Wait();
  At(200);
  EXPECT_EQ(ShownNumber(), 3);
  app.playback.Stop();

  // "全コマ": the frame is waited for, and the frames after it follow from when it came.
  app.playback.cache.Clear();
  pictures.Hold();
  app.playback.settings.everyFrame = true;
  start = now;
  Play();
  At(100);
  At(300);
  EXPECT_EQ(ShownNumber(), 1);
  pictures.Release();
  app.playback.Decodes().Wait();
  At(350);
  EXPECT_EQ(ShownNumber(), 2);
  At(420);
  EXPECT_EQ(ShownNumber(), 2);
  At(450);
  EXPECT_EQ(ShownNumber(), 3);
  EXPECT_EQ(app.playback.player.FramesSkipped(), 0u);
}

TEST_F(PlaybackTest, TheCurrentFrameShowsWhatItsNextSaveWouldWrite) {
  Shot(3, 2);
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{1, 1}, {6, 4}}, true);
  app.gestures.selection.All();
  app.frames.onionShown = true;
  app.view.dispRef = true;
  const Layer expected = app.frames.PictureToSave();
  Play();
  EXPECT_TRUE(testing::LayersEqual(expected, screen.last));
  // No onion skin or selection over it.
  EXPECT_TRUE(screen.onion.empty());
}

TEST_F(PlaybackTest, StoppingLeavesTheFrameAsItWasAndNothingIsWritten) {
  Shot(3, 2);
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{1, 1}, {6, 4}}, true);
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{2, 5}, {7, 0}}, true);
  app.Handle([&] { app.UndoKeyPress(); });  // one to bring back
  app.gestures.selection.All();
  const PictureLayers before = app.layers;
  const auto entries = testing::Entries(app.history);
  const std::size_t undone = app.history.prims.size();
  const std::vector<std::size_t> selected = app.gestures.selection.Gestures();
  const auto files = pictures.files;
  const auto texts = pictures.texts;
  Play();
  for (int t = 40; t <= 400; t += 40) At(t);
  // Every key that changes the drawing does nothing while playing; Esc only stops.
  app.Handle([&] { app.UndoKeyPress(); });
  app.Handle([&] { app.RedoKeyPress(); });
  app.Handle([&] { app.DeleteKeyPress(); });
  app.Handle([&] { app.SelectAllKeyPress(); });
  app.Handle([&] { app.SelectNoneKeyPress(); });
  EXPECT_FALSE(app.playback.Playing());
  EXPECT_TRUE(testing::LayersEqual(before.view, screen.last));
  for (const auto& [layer, was] : {std::pair{&app.layers.source, &before.source},
                                   {&app.layers.effect, &before.effect},
                                   {&app.layers.view, &before.view}}) {
    EXPECT_TRUE(testing::LayersEqual(*was, *layer));
  }
  EXPECT_EQ(testing::Entries(app.history), entries);
  EXPECT_EQ(app.history.prims.size(), undone);
  EXPECT_EQ(app.gestures.selection.Gestures(), selected);
  EXPECT_EQ(app.frames.inputFilen.text, In(2));
  EXPECT_EQ(app.frames.outputFilen.text, Out(2));
  EXPECT_TRUE(pictures.saved.empty());
  EXPECT_EQ(pictures.texts, texts);
  EXPECT_EQ(pictures.files.size(), files.size());
  // The redo still brings back what was taken back before playing.
  app.Handle([&] { app.RedoKeyPress(); });
  EXPECT_EQ(app.history.prims.size(), entries.size() + 1);
}

TEST_F(PlaybackTest, AFrameWithoutANumberBeepsAndNothingPlays) {
  pictures.files["still.bmp"] = Frame(1);
  app.CreateWindows();
  app.FormShow();
  app.Handle([&] { app.frames.OpenInputPicture("still.bmp"); });
  const int paints = screen.wholePaints;
  Play();
  EXPECT_FALSE(app.playback.Playing());
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(screen.wholePaints, paints);
}

TEST_F(PlaybackTest, AFrameOfAnotherSizeIsFittedToTheCurrentOne) {
  Shot(3, 1);
  pictures.files[In(3)] = Solid(16, 6, {3, 10, 20});
  app.playback.settings.rate = 10;
  Play();
  At(100);
  EXPECT_EQ(ShownNumber(), 2);
  At(200);
  // 16 x 6 in 8 x 6: fitted 8 x 3, centred, black above and below.
  EXPECT_EQ(screen.last.Width(), 8);
  EXPECT_EQ(screen.last.Pixel(0, 0), kBlack);
  EXPECT_EQ(screen.last.Pixel(0, 2), (BgrTriple{3, 10, 20}));
  EXPECT_EQ(screen.last.Pixel(7, 3), (BgrTriple{3, 10, 20}));
  EXPECT_EQ(screen.last.Pixel(0, 5), kBlack);
}

// A picture store whose named file cannot be read.
class BrokenPictures : public testing::MemoryPictures {
 public:
  std::string broken;
  void Load(const std::string& path, Layer& layer) override {
    if (path == broken) throw PictureError(Message::Verbatim("broken " + path));
    MemoryPictures::Load(path, layer);
  }
};
using BrokenPlaybackTest = PlaybackFixture<BrokenPictures>;

TEST_F(BrokenPlaybackTest, AFrameThatCannotBeReadIsAGreyCardWithItsName) {
  pictures.broken = In(2);
  Shot(3, 1);
  app.playback.settings.rate = 10;
  Play();
  At(100);
  EXPECT_EQ(app.playback.player.CardName(), In(2));
  EXPECT_EQ(screen.last.Pixel(3, 3), (BgrTriple{96, 96, 96}));
  At(200);
  EXPECT_EQ(ShownNumber(), 3);
  EXPECT_TRUE(app.playback.player.CardName().empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PlaybackTest, TheLabelAndTheLogSayWhatWasShownAndWhen) {
  const std::string log = dir.File("play.log");
  app.playback.player.logPath = log;
  Shot(3, 1);
  app.playback.settings.rate = 4;
  Play();
  EXPECT_EQ(app.playback.Label(), "1/3 0.0 fps");
  At(250);
  At(500);
  EXPECT_EQ(app.playback.Label(), "3/3 4.0 fps");
  app.Handle([&] { app.playback.PlayClick(); });
  EXPECT_EQ(app.playback.Label(), "");
  std::ifstream in(log);
  std::stringstream lines;
  lines << in.rdbuf();
  EXPECT_EQ(lines.str(), "1 0.0\n2 250.0\n3 500.0\n");
}

// --- The cache.

TEST(FrameCacheRule, DropsTheFrameShownLastAgainNeverOneShownSooner) {
  // A loop of six frames, the playhead on frame 2: frame i is shown (i - 2) mod 6 frames ahead.
  const std::size_t frame = FrameCache::BytesFor(4, 4);
  FrameCache cache(4 * frame);
  const auto rank = [](const std::string& key) { return (std::stoul(key) + 6 - 2) % 6; };
  for (const char* key : {"0", "1", "2", "3"}) cache.Put(key, std::make_shared<Layer>(4, 4));
  EXPECT_TRUE(cache.MakeRoom(frame, 0, 2, rank));  // frame 4: frame 1, just shown, goes
  EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"0", "2", "3"}));
  cache.Put("4", std::make_shared<Layer>(4, 4));
  EXPECT_TRUE(cache.MakeRoom(frame, 0, 3, rank));  // frame 5: frame 0 goes
  cache.Put("5", std::make_shared<Layer>(4, 4));
  EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"2", "3", "4", "5"}));
  // Frame 1 would come after every frame held: nothing is dropped for it.
  EXPECT_FALSE(cache.MakeRoom(frame, 0, 5, rank));
  EXPECT_EQ(cache.Count(), 4u);
  // Room promised to frames on their way counts too.
  FrameCache empty(2 * frame);
  EXPECT_FALSE(empty.MakeRoom(frame, 2 * frame, 1, rank));
  // A frame not to be shown again goes before any other.
  cache.Put("x", std::make_shared<Layer>(4, 4));
  EXPECT_TRUE(cache.MakeRoom(0, 0, 0, [&](const std::string& key) {
    return key == "x" ? FrameCache::kNever : rank(key);
  }));
  EXPECT_FALSE(cache.Has("x"));
}

TEST_F(PlaybackTest, TheCacheKeepsToItsBoundWhileLooping) {
  Shot(8, 1);
  app.playback.settings.rate = 10;
  const std::size_t frame = FrameCache::BytesFor(8, 6);
  app.playback.cache.SetBudget(3 * frame, [](const std::string&) { return 0; });
  Play();
  const std::vector<std::string>& keys = app.playback.player.Keys();
  const auto cached = [&] {
    std::vector<int> in;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (app.playback.cache.Has(keys[i])) in.push_back(static_cast<int>(i) + 1);
    }
    return in;
  };
  EXPECT_EQ(cached(), (std::vector<int>{2, 3, 4}));
  At(100);
  EXPECT_EQ(ShownNumber(), 2);
  EXPECT_EQ(cached(), (std::vector<int>{2, 3, 4}));
  // Once it is left, the frame just shown makes room for the next one ahead.
  At(200);
  EXPECT_EQ(cached(), (std::vector<int>{3, 4, 5}));
  for (int t = 300; t <= 1600; t += 100) {
    At(t);
    EXPECT_LE(app.playback.cache.Bytes(), 3 * frame);
  }
  EXPECT_EQ(app.playback.player.FramesSkipped(), 0u);
  EXPECT_EQ(ShownNumber(), 1);  // twice round
}

TEST_F(PlaybackTest, ASavedFrameReplacesItsCachedPicture) {
  Shot(3, 1);
  app.playback.settings.rate = 10;
  Play();
  At(100);
  At(200);
  app.Handle([&] { app.playback.PlayClick(); });
  // Frame 2 is cached from its input; saving it with a line replaces that.
  Open(2);
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{1, 1}, {6, 4}}, true);
  const Layer saved = app.frames.PictureToSave();
  app.Handle([&] { app.frames.NextIOClick(); });
  ASSERT_EQ(app.frames.inputFilen.text, In(3));
  const FrameCache::Picture kept = app.playback.cache.Find(FrameFiles(pictures).Key(Out(2)));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(testing::LayersEqual(saved, *kept));
}

TEST_F(PlaybackTest, ProxiesKeepFramesAtAHalfOrAQuarter) {
  for (int f = 1; f <= 3; ++f) pictures.files[In(f)] = Frame(f, 64, 32);
  app.CreateWindows();
  app.FormShow();
  Open(1);
  struct Case {
    int proxy;
    ShownSize size;
  };
  for (const Case c : {Case{1, {64, 32}}, Case{2, {32, 16}}, Case{4, {16, 8}}}) {
    app.playback.settings.proxy = c.proxy;
    Play();
    EXPECT_EQ(app.playback.player.Size(), c.size);
    const FrameCache::Picture next = app.playback.player.PictureOf(1);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Width(), c.size.width);
    // Painted over the whole drawing area.
    EXPECT_EQ(screen.paints.back().dest, (CopyRect{0, 0, 64, 32}));
    app.playback.Stop();
  }
  EXPECT_EQ(ShownSizeFor(1920, 1080, 960, 540, 1), (ShownSize{960, 540}));
  EXPECT_EQ(ShownSizeFor(1920, 1080, 3840, 2160, 2), (ShownSize{960, 540}));
}

TEST_F(PlaybackTest, ZoomingWhilePlayingReadsTheFramesAgainAtTheNewSize) {
  Shot(3, 1);
  Play();
  app.Handle([&] { app.view.ZoomDiv2Click(); });
  EXPECT_TRUE(app.playback.Playing());
  EXPECT_EQ(app.playback.player.Size(), (ShownSize{4, 3}));
  At(1);  // the frames read again are taken in
  ASSERT_TRUE(app.playback.player.PictureOf(1));
  EXPECT_EQ(app.playback.player.PictureOf(1)->Width(), 4);
  EXPECT_EQ(screen.paints.back().dest, (CopyRect{0, 0, 4, 3}));
}

// --- The strip.

TEST_F(PlaybackTest, TheStripMarksEachKindOfFrame) {
  for (int f = 1; f <= 6; ++f) pictures.files[In(f)] = Frame(f);
  app.CreateWindows();
  app.FormShow();
  // Keys on 1 and 3, an in-between on 2, a picture of another program's on 4, a stroke file
  // that cannot be read beside a lit 5, nothing on 6.
  for (const int key : {1, 3}) {
    Open(key);
    testing::Drag(app, MouseButton::Left, {.shift = true}, {{1, 1}, {6, 4}}, true);
    app.Handle([&] { app.frames.NextIOClick(); });
  }
  Open(2);
  app.Handle([&] { app.frames.InbetweenClick(); });
  app.Handle([&] { app.frames.NextIOClick(); });
  pictures.files[Out(4)] = Frame(40);
  pictures.files[Out(5)] = Frame(50);
  pictures.texts[Out(5) + ".strokes"] = "not a stroke file";
  Open(6);
  app.Handle([&] { app.playback.FrameStripClick(true); });
  std::vector<FrameMark> marks;
  for (std::size_t i = 0; i < app.playback.strip.Count(); ++i) {
    marks.push_back(app.playback.strip.Mark(i));
  }
  EXPECT_EQ(marks, (std::vector<FrameMark>{FrameMark::kKey, FrameMark::kInbetween, FrameMark::kKey,
                                           FrameMark::kLit, FrameMark::kLit, FrameMark::kNotLit}));
  // An output that is its own input, untouched, is not lit.
  testing::MemoryPictures same;
  same.files["f001.bmp"] = Frame(1);
  EXPECT_EQ(MarkOf(same, {0, 1, "f001.bmp", "f001.bmp"}), FrameMark::kNotLit);
}

TEST_F(PlaybackTest, AClickOnTheStripStepsToTheFrameWithOneSave) {
  Shot(5, 1);
  app.Handle([&] { app.frames.UraFilenChange("ref001.bmp"); });
  app.Handle([&] { app.playback.FrameStripClick(true); });
  app.Handle([&] { app.playback.StripResized(1000); });
  testing::Drag(app, MouseButton::Left, {.shift = true}, {{1, 1}, {6, 4}}, true);
  const int cell = app.playback.strip.CellWidth();
  app.Handle([&] { app.playback.StripClick(3 * cell + 2); });
  EXPECT_EQ(app.frames.inputFilen.text, In(4));
  EXPECT_EQ(app.frames.outputFilen.text, Out(4));
  EXPECT_EQ(app.frames.uraFilen.text, "ref004.bmp");
  EXPECT_EQ(pictures.saved, (std::vector<std::string>{Out(1)}));
  EXPECT_TRUE(app.history.prims.empty());
  // Back to the first, through the gap between two thumbnails (nothing) and onto one.
  app.Handle([&] { app.playback.StripClick(cell - 1); });
  EXPECT_EQ(app.frames.inputFilen.text, In(4));
  app.Handle([&] { app.playback.StripClick(1); });
  EXPECT_EQ(app.frames.inputFilen.text, In(1));
  EXPECT_EQ(pictures.saved.size(), 2u);
  // The strip keeps the current frame in view as it scrolls.
  app.Handle([&] { app.playback.StripResized(cell * 2); });
  app.Handle([&] { app.playback.StripWheel(-120 * 10); });
  EXPECT_GT(app.playback.strip.Scroll(), 0);
  Open(5);
  const auto [first, last] = app.playback.strip.InView();
  EXPECT_LE(first, 4u);
  EXPECT_GT(last, 4u);
}

TEST_F(PlaybackTest, TheStripMakesTheWindowTaller) {
  Shot(2, 1);
  const ViewGeometry before = app.view.geometry;
  app.Handle([&] { app.playback.FrameStripClick(true); });
  EXPECT_EQ(app.view.geometry.windowHeight, before.windowHeight + Playback::kStripRowHeight);
  EXPECT_EQ(app.view.geometry.frameHeight, before.frameHeight);
  app.Handle([&] { app.playback.FrameStripClick(false); });
  EXPECT_EQ(app.view.geometry, before);
}

// --- Settings.

TEST_F(PlaybackTest, SettingsAreWrittenOnlyWhenTheirControlChanges) {
  Shot(3, 1);
  Play();
  app.Handle([&] { app.playback.Stop(); });
  app.Handle([&] { app.frames.NextClick(); });
  EXPECT_EQ(ReadSetting(Ini(), kPlaybackRateKey), "");
  EXPECT_EQ(ReadSetting(Ini(), kFrameStripKey), "");
  // A value out of range is refused where it is typed: the old one stays, with a beep.
  struct Typed {
    std::string text;
    std::string kept;
  };
  for (const Typed& t : {Typed{"0", "24"}, Typed{"121", "24"}, Typed{"abc", "24"},
                         Typed{"30", "30"}, Typed{" 120 ", "120"}}) {
    app.playback.rateText = t.text;
    app.Handle([&] { app.playback.RateKeyPress(kEnterKey); });
    EXPECT_EQ(app.playback.rateText, t.kept) << t.text;
  }
  EXPECT_EQ(dialogs.beeps, 3);
  app.playback.cacheText = "15";
  app.Handle([&] { app.playback.CacheExit(); });
  EXPECT_EQ(app.playback.settings.cacheMB, DefaultCacheMB(MemoryLimit()));
  app.playback.cacheText = "64";
  app.Handle([&] { app.playback.CacheExit(); });
  app.Handle([&] { app.playback.LoopClick(false); });
  app.Handle([&] { app.playback.EveryFrameClick(true); });
  app.Handle([&] { app.playback.ProxyClick(4, true); });
  app.Handle([&] { app.playback.FrameStripClick(true); });
  EXPECT_EQ(app.playback.cache.Budget(), std::size_t{64} << 20);
  for (const auto& [key, value] :
       std::vector<std::pair<std::string_view, std::string>>{{kPlaybackRateKey, "120"},
                                                             {kPlaybackCacheKey, "64"},
                                                             {kPlaybackLoopKey, "0"},
                                                             {kPlaybackEveryFrameKey, "1"},
                                                             {kPlaybackProxyKey, "4"},
                                                             {kFrameStripKey, "1"}}) {
    EXPECT_EQ(ReadSetting(Ini(), key), value) << key;
  }
  // And read back at the next start.
  testing::FakeScreen screen2;
  App again{Services{screen2, dialogs, pictures}, dir.File("shinestroke")};
  again.CreateWindows();
  again.FormShow();
  EXPECT_EQ(again.playback.settings, (PlaybackSettings{120, false, true, 4, 64, true}));
  EXPECT_EQ(again.playback.rateText, "120");
}

TEST(PlaybackSettingsFile, DefaultsAndTheMemoryLimit) {
  EXPECT_EQ(DefaultCacheMB(std::uint64_t{24} << 30), 2048);
  EXPECT_EQ(DefaultCacheMB(std::uint64_t{4} << 30), 1024);
  EXPECT_EQ(LowerLimit(std::uint64_t{24} << 30, "max\n"), std::uint64_t{24} << 30);
  EXPECT_EQ(LowerLimit(std::uint64_t{24} << 30, "4294967296\n"), std::uint64_t{4} << 30);
  EXPECT_EQ(LowerLimit(std::uint64_t{2} << 30, "4294967296"), std::uint64_t{2} << 30);
  EXPECT_EQ(LowerLimit(100, "junk"), 100u);
  EXPECT_GT(MemoryLimit(), 0u);
  EXPECT_EQ(NumberWithin("7", 1, 120), 7);
  EXPECT_EQ(NumberWithin("7x", 1, 120), std::nullopt);
  EXPECT_EQ(NumberWithin("", 1, 120), std::nullopt);
}

}  // namespace
}  // namespace shinestroke
