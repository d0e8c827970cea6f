// No route writes over a plate without keeping it, whatever spelling names it, and a second run
// of any route gives the bytes the first gave: the window's save and step, `render`, `inbetween`,
// re-colouring the following frames and making a key's in-betweens again all decide by file
// identity which picture a frame is drawn onto and whether a write goes over its input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "core/app_fixture.h"
#include "core/layer_compare.h"
#include "render/inbetween_command.h"
#include "render/render.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::Solid;

// The working folder for a block, restored after it.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path old_;
};

// One way of naming the plates in the plates' folder: the working folder (under dir) and what
// goes before a plate's file name.
struct Spelling {
  const char* name;
  const char* cwd;     // under the test's folder
  std::string prefix;  // "" relative, "./", "../cut/", or an absolute folder with its "/"
};

class PlateRoutes : public testing::AppTest<testing::BmpFiles> {
 protected:
  PlateRoutes() {
    Start();
    fs::create_directories(dir.File("other"));
  }

  std::vector<Spelling> Spellings() const {
    return {{"relative", cut_.c_str(), ""},
            {"absolute", "", dir.File(cut_) + "/"},
            {"./", cut_.c_str(), "./"},
            {"../cut/", "other", "../" + cut_ + "/"},
            {"a linked folder", "", dir.File("link") + "/"}};
  }

  std::string Plate(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "/shot%03d.bmp", n);
    return dir.File(cut_) + name;
  }
  // Fresh plates shot001 to shot006 in a folder of their own (so that backups are numbered from
  // 1 there), each its own picture, their bytes kept; "link" names the folder.
  void MakePlates() {
    cut_ = "cut" + std::to_string(++cuts_);
    fs::create_directories(dir.File(cut_));
    fs::remove(dir.File("link"));
    fs::create_directory_symlink(dir.File(cut_), dir.File("link"));
    plates_.clear();
    for (int n = 1; n <= 6; ++n) {
      Layer picture = Solid(80, 60, {std::uint8_t(30 * n), 40, std::uint8_t(200 - 20 * n)});
      picture.SetPixel(n, 3, {250, 10, 10});
      pictures.Save(Plate(n), picture);
      plates_.push_back(ReadBytes(Plate(n)));
    }
  }
  const std::string& PlateBytes(int n) const { return plates_[static_cast<std::size_t>(n - 1)]; }
  // The plate survives: in place (untouched), or kept as its first numbered backup.
  void ExpectKept(int n, bool inPlace) const {
    SCOPED_TRACE("plate " + std::to_string(n));
    if (inPlace) {
      ASSERT_TRUE(fs::exists(Plate(n) + ".~1~"));
      EXPECT_EQ(ReadBytes(Plate(n) + ".~1~"), PlateBytes(n));
      EXPECT_NE(ReadBytes(Plate(n)), PlateBytes(n));
      EXPECT_FALSE(fs::exists(Plate(n) + ".~2~"));
    } else {
      EXPECT_EQ(ReadBytes(Plate(n)), PlateBytes(n));
      EXPECT_FALSE(fs::exists(Plate(n) + ".~1~"));
    }
  }

  void Open(const std::string& in, const std::string& out) {
    app.frames.OutputFilenChange(out);
    app.frames.InputFilenChange(in);
    app.Handle([&] { app.frames.InputFilenExit(); });
  }
  void Line(Point from, Point to) {
    testing::Drag(app, MouseButton::Left, {.shift = true}, {from, to}, true);
  }
  void Reset() {
    app.frames.ResetEffectLayer();
    app.frames.OutputFilenChange("");
    app.frames.InputFilenChange("");
    app.frames.UraFilenChange("");
  }

  // A stroke file as a pipeline or an older program writes it: one line, its input named
  // `inputName` (as given), no original kept.
  void WriteOlderStrokeFile(const std::string& output, const std::string& inputName, int plate) {
    Layer pixels;
    pictures.Load(Plate(plate), pixels);
    StoredStrokes s;
    s.info = {pixels.Width(), pixels.Height(), inputName, PixelChecksum(pixels), true, false, {}, {}};
    PenState pen;
    pen.thickness = 9;
    s.pens = {pen};
    StoredEntry line;
    line.kind = StoredEntry::kLine;
    line.x0 = 5;
    line.y0 = 5;
    line.x1 = 60;
    line.y1 = 40;
    s.entries = {line};
    const std::string text = FormatStrokeFile(s);
    ASSERT_TRUE(text.starts_with("shinestroke-strokes 1\n"));
    testing::WriteBytes(output + ".strokes", text);
  }
  int Render(std::vector<std::string> args, std::string* errors = nullptr) {
    std::ostringstream out, err;
    const int status = RunRender(args, pictures, out, err, false);
    if (errors != nullptr) *errors = err.str();
    return status;
  }

  std::vector<std::string> plates_;
  std::string cut_ = "cut0";
  int cuts_ = 0;
};

// The window: a frame lit in place keeps its plate at the first save whatever the spelling of
// either name, reopens onto it, and saves the same bytes again; a hard link needs no copy.
TEST_F(PlateRoutes, TheWindowsSaveAndStep) {
  for (std::size_t k = 0; k < Spellings().size(); ++k) {
    for (const bool spellInput : {false, true}) {
      MakePlates();
      const Spelling s = Spellings()[k];
      SCOPED_TRACE(std::string(s.name) +
                   (spellInput ? ", the input spelt so" : ", the output spelt so"));
      const InFolder cwd(dir.File(s.cwd));
      const std::string spelt = s.prefix + "shot002.bmp";
      const std::string in = spellInput ? spelt : Plate(2), out = spellInput ? Plate(2) : spelt;
      Open(in, out);
      Line({5, 5}, {60, 40});
      app.Handle([&] { app.frames.NextIOClick(); });
      ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
      ExpectKept(2, true);
      const std::string first = ReadBytes(Plate(2));
      EXPECT_EQ(ParseStrokeFile(ReadBytes(Plate(2) + ".strokes")).info.inputOriginal.front(), '/');

      // Again, by a typed name: the strokes come back onto the plate, and the same bytes go out.
      Open(in, out);
      EXPECT_EQ(app.history.prims.size(), 1u);
      app.Handle([&] { app.frames.NextIOClick(); });
      EXPECT_EQ(ReadBytes(Plate(2)), first);
      ExpectKept(2, true);
      EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
      Reset();
    }
  }
  // A hard link of the plate as the output: replaced by its own rename, the plate untouched.
  MakePlates();
  const std::string lit = dir.File(cut_ + "/lit002.bmp");
  fs::create_hard_link(Plate(2), lit);
  Open(Plate(2), lit);
  Line({5, 5}, {60, 40});
  app.Handle([&] { app.frames.NextIOClick(); });
  ExpectKept(2, false);
  EXPECT_FALSE(fs::exists(lit + ".~1~"));
  EXPECT_NE(ReadBytes(lit), PlateBytes(2));
  EXPECT_TRUE(ParseStrokeFile(ReadBytes(lit + ".strokes")).info.inputOriginal.empty());
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

// render: an older stroke file naming its own output as its input, in any spelling (a relative
// one read beside the stroke file, never in the working folder), keeps the plate at the first
// render and draws onto it from then on: the second render writes the same bytes.
TEST_F(PlateRoutes, RenderOfAFrameLitInPlaceByAnOlderFile) {
  for (std::size_t k = 0; k < Spellings().size(); ++k) {
    MakePlates();
    const Spelling s = Spellings()[k];
    // What the stroke file records: relative names are the stroke file's folder's.
    const std::string recorded = s.prefix + "shot003.bmp";
    SCOPED_TRACE(std::string(s.name) + ": " + recorded);
    ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(Plate(3), recorded, 3));
    const InFolder cwd(dir.File(s.cwd));
    const std::string arg = s.prefix + "shot003.bmp";
    std::string err;
    ASSERT_EQ(Render({arg}, &err), 0) << err;
    ExpectKept(3, true);
    const std::string first = ReadBytes(Plate(3));
    const StoredStrokes stored = ParseStrokeFile(ReadBytes(Plate(3) + ".strokes"));
    EXPECT_EQ(stored.info.inputOriginal.front(), '/');
    EXPECT_EQ(stored.info.inputName.front(), '/');
    ASSERT_EQ(Render({arg}, &err), 0) << err;
    EXPECT_EQ(ReadBytes(Plate(3)), first);
    ExpectKept(3, true);
  }
  // The plate was lit before it was kept: the frame fails, nothing is written.
  MakePlates();
  ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(Plate(3), "shot003.bmp", 3));
  fs::copy_file(Plate(4), Plate(3), fs::copy_options::overwrite_existing);
  const std::string before = ReadBytes(Plate(3)), strokes = ReadBytes(Plate(3) + ".strokes");
  std::string err;
  EXPECT_EQ(Render({"--json", Plate(3)}, &err), 1);
  EXPECT_NE(err.find("元の画像は以前の保存で上書きされています"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(Plate(3)), before);
  EXPECT_EQ(ReadBytes(Plate(3) + ".strokes"), strokes);
  EXPECT_FALSE(fs::exists(Plate(3) + ".~1~"));
  // A recorded original that went missing fails the frame too, naming it.
  MakePlates();
  ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(Plate(3), "shot003.bmp", 3));
  ASSERT_EQ(Render({Plate(3)}), 0);
  fs::remove(Plate(3) + ".~1~");
  EXPECT_EQ(Render({Plate(3)}, &err), 1);
  EXPECT_NE(err.find(Plate(3) + ".~1~"), std::string::npos) << err;
  // A hard link as the output: its own file, the plate untouched, no copy.
  MakePlates();
  const std::string lit = dir.File(cut_ + "/lit003.bmp");
  fs::create_hard_link(Plate(3), lit);
  ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(lit, "shot003.bmp", 3));
  ASSERT_EQ(Render({lit}, &err), 0) << err;
  ExpectKept(3, false);
  EXPECT_FALSE(fs::exists(lit + ".~1~"));
}

// An output that is a symbolic link to the plate: the write goes to the plate, which is kept
// under its own name beside it, by the window's save and by render alike; a second save or
// render writes the same bytes.
TEST_F(PlateRoutes, AnOutputLinkedToThePlateKeepsThePlateUnderItsOwnName) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window ? "the window" : "render");
    MakePlates();
    const std::string lit = dir.File(cut_ + "/lit003.bmp");
    fs::create_symlink("shot003.bmp", lit);
    if (window) {
      Open(Plate(3), lit);
      Line({5, 5}, {60, 40});
      app.Handle([&] { app.frames.NextIOClick(); });
      ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    } else {
      ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(lit, "shot003.bmp", 3));
      std::string err;
      ASSERT_EQ(Render({lit}, &err), 0) << err;
    }
    ExpectKept(3, true);
    EXPECT_FALSE(fs::exists(lit + ".~1~"));
    EXPECT_TRUE(fs::is_symlink(lit));
    EXPECT_EQ(ParseStrokeFile(ReadBytes(lit + ".strokes")).info.inputOriginal, Plate(3) + ".~1~");
    const std::string first = ReadBytes(Plate(3));
    if (window) {
      Open(Plate(3), lit);
      app.Handle([&] { app.frames.NextIOClick(); });
    } else {
      ASSERT_EQ(Render({lit}), 0);
    }
    EXPECT_EQ(ReadBytes(Plate(3)), first);
    ExpectKept(3, true);
    Reset();
  }
}

// Two arguments that are one file under two names: the later fails before anything renders.
TEST_F(PlateRoutes, RenderFindsOneFileNamedTwice) {
  MakePlates();
  ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(Plate(3), "shot003.bmp", 3));
  const InFolder cwd(dir.File(cut_));
  std::ostringstream out, err;
  EXPECT_EQ(RunRender({"--json", "--jobs", "2", "shot003.bmp", dir.File("link/shot003.bmp")},
                      pictures, out, err, false),
            1);
  EXPECT_NE(out.str().find("\"status\":\"written\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"status\":\"failed\""), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("\"shot003.bmp\" と同じファイルです"), std::string::npos) << err.str();
  ExpectKept(3, true);
}

// inbetween: keys lit in place in the window, then the command from the keys' folder by every
// spelling: the plates between are kept at the first run, and a second run changes nothing.
TEST_F(PlateRoutes, InbetweenBetweenKeysLitInPlace) {
  for (std::size_t k = 0; k < Spellings().size(); ++k) {
    MakePlates();
    const Spelling s = Spellings()[k];
    SCOPED_TRACE(s.name);
    app.Handle([&] { app.frames.OpenInputPicture(Plate(1)); });
    Line({5, 5}, {60, 10});
    for (int step = 0; step < 4; ++step) app.Handle([&] { app.frames.NextIOClick(); });
    Line({10, 50}, {70, 20});
    app.Handle([&] { app.frames.NextIOClick(); });
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    Reset();

    const InFolder cwd(dir.File(s.cwd));
    std::ostringstream out, err;
    ASSERT_EQ(RunInbetween({s.prefix + "shot001.bmp", s.prefix + "shot005.bmp"}, pictures, out, err,
                           false),
              0)
        << err.str();
    std::vector<std::string> first;
    for (int n = 2; n <= 4; ++n) {
      ExpectKept(n, true);
      first.push_back(ReadBytes(Plate(n)));
    }
    ASSERT_EQ(RunInbetween({s.prefix + "shot001.bmp", s.prefix + "shot005.bmp"}, pictures, out, err,
                           false),
              0)
        << err.str();
    for (int n = 2; n <= 4; ++n) {
      EXPECT_EQ(ReadBytes(Plate(n)), first[static_cast<std::size_t>(n - 2)]);
      ExpectKept(n, true);
    }
    // render redraws each the same, and the window's offer to make them again too.
    ASSERT_EQ(Render({s.prefix + "shot003.bmp"}), 0);
    EXPECT_EQ(ReadBytes(Plate(3)), first[1]);
  }
}

// Making a key's in-betweens again from the window, and re-colouring the following frames,
// write onto the kept plates: twice gives the bytes once gives.
TEST_F(PlateRoutes, RegenerationAndRecolouringFromTheWindow) {
  MakePlates();
  app.Handle([&] { app.frames.OpenInputPicture(Plate(1)); });
  Line({5, 5}, {60, 10});
  for (int step = 0; step < 4; ++step) app.Handle([&] { app.frames.NextIOClick(); });
  Line({10, 50}, {70, 20});
  app.Handle([&] { app.frames.NextIOClick(); });
  {
    std::ostringstream out, err;
    ASSERT_EQ(RunInbetween({Plate(1), Plate(5)}, pictures, out, err, false), 0) << err.str();
  }
  // Key 1 drawn on again and saved: yes to making its in-betweens again.
  Open(Plate(1), Plate(1));
  Line({20, 30}, {30, 55});
  dialogs.confirmAnswers = {true};
  app.Handle([&] { app.frames.NextIOClick(); });
  ASSERT_EQ(dialogs.questions.size(), 1u);
  std::vector<std::string> made;
  for (int n = 2; n <= 4; ++n) {
    ExpectKept(n, true);
    made.push_back(ReadBytes(Plate(n)));
  }
  {
    std::ostringstream out, err;
    ASSERT_EQ(RunInbetween({Plate(1), Plate(5)}, pictures, out, err, false), 0) << err.str();
  }
  for (int n = 2; n <= 4; ++n)
    EXPECT_EQ(ReadBytes(Plate(n)), made[static_cast<std::size_t>(n - 2)]);

  // Frames 2 and 3 as an older program left them (no original kept), then key 1's pen given to
  // them from the window, twice.
  MakePlates();
  Reset();
  ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(Plate(2), "shot002.bmp", 2));
  ASSERT_NO_FATAL_FAILURE(WriteOlderStrokeFile(Plate(3), "shot003.bmp", 3));
  std::vector<std::string> recoloured;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "second run");
    fs::remove(Plate(1) + ".strokes");
    Open(Plate(1), Plate(1));
    app.pens.controls.thickness = "9";
    app.pens.ThicknessKeyPress(kEnterKey);
    Line({5, 5}, {60, 40});
    app.Handle([&] { app.SelectClick(true); });
    app.Handle([&] { app.SelectAllKeyPress(); });
    app.pens.RedSlopeChange(200);
    dialogs.confirmAnswers = {true};
    app.Handle([&] { app.ApplyPenToShotClick(); });
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    for (int n = 2; n <= 3; ++n) {
      ExpectKept(n, true);
      if (run == 0) recoloured.push_back(ReadBytes(Plate(n)));
      EXPECT_EQ(ReadBytes(Plate(n)), recoloured[static_cast<std::size_t>(n - 2)]);
    }
    app.Handle([&] { app.SelectClick(false); });
    app.pens.RedSlopeChange(50);
    Reset();
  }
}

// An output that names someone else's picture: opening shot001 makes every name it, and a
// frame of another shot typed into the input would be saved over that plate. It is kept first,
// and the window says so once.
TEST_F(PlateRoutes, AnOutputNamingAnotherPictureIsKeptFirst) {
  MakePlates();
  const std::string other = dir.File("other/take007.bmp");
  pictures.Save(other, Solid(40, 30, {9, 99, 199}));
  app.Handle([&] { app.frames.OpenInputPicture(Plate(1)); });
  app.frames.InputFilenChange(other);
  app.Handle([&] { app.frames.InputFilenExit(); });
  Line({5, 5}, {30, 20});
  app.Handle([&] { app.frames.NextIOClick(); });
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(ReadBytes(Plate(1) + ".~1~"), PlateBytes(1));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(Plate(1) + ".~1~"), std::string::npos);
  // The picture is this frame's output now: saved again, nothing more is kept or said.
  app.frames.InputFilenChange(other);
  app.frames.OutputFilenChange(Plate(1));
  app.Handle([&] { app.frames.InputFilenExit(); });
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_FALSE(fs::exists(Plate(1) + ".~2~"));
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A frame whose picture and stroke file another program rewrote after the window loaded it
// (a render, a re-colouring): the save asks, and whichever answer loses nothing.
TEST_F(PlateRoutes, FilesChangedByAnotherProgramAreAskedAbout) {
  std::string lit;
  // Frame 1 saved with one line, then loaded again.
  const auto loadLit = [&] {
    MakePlates();
    lit = dir.File(cut_ + "/lit001.bmp");
    Open(Plate(1), lit);
    Line({5, 5}, {60, 40});
    app.Handle([&] { app.frames.NextIOClick(); });
    Open(Plate(1), lit);
    ASSERT_EQ(app.history.prims.size(), 1u);
  };
  for (const ChangedOnDisk answer :
       {ChangedOnDisk::Cancel, ChangedOnDisk::Reload, ChangedOnDisk::Overwrite}) {
    SCOPED_TRACE(static_cast<int>(answer));
    ASSERT_NO_FATAL_FAILURE(loadLit());
    Line({10, 50}, {70, 20});  // drawn here, not saved yet
    // Another program: the strokes drawn again with a second line, the picture rendered again.
    StoredStrokes theirs = ParseStrokeFile(ReadBytes(lit + ".strokes"));
    StoredEntry extra = theirs.entries[0];
    extra.flags = theirs.entries[0].flags;
    extra.y1 = 10;
    theirs.entries.push_back(extra);
    const std::string theirText = FormatStrokeFile(theirs);
    testing::WriteBytes(lit + ".strokes", theirText);
    ASSERT_EQ(Render({lit}), 0);
    const std::string theirPicture = ReadBytes(lit);
    dialogs.changedAnswers = {answer};
    dialogs.messages.clear();
    app.Handle([&] { app.frames.NextIOClick(); });
    ASSERT_EQ(dialogs.changedQuestions.size(), 1u);
    dialogs.changedQuestions.clear();
    switch (answer) {
      case ChangedOnDisk::Cancel:
        EXPECT_EQ(ReadBytes(lit), theirPicture);
        EXPECT_EQ(ReadBytes(lit + ".strokes"), theirText);
        EXPECT_EQ(app.frames.inputFilen.text, Plate(1));  // no step
        EXPECT_EQ(app.history.prims.size(), 2u);
        break;
      case ChangedOnDisk::Reload:
        EXPECT_EQ(ReadBytes(lit), theirPicture);
        EXPECT_EQ(app.frames.inputFilen.text, Plate(1));
        EXPECT_EQ(app.history.prims.size(), theirs.entries.size());
        break;
      case ChangedOnDisk::Overwrite:
        EXPECT_EQ(ReadBytes(lit + ".strokes.~1~"), theirText);
        EXPECT_EQ(ReadBytes(lit + ".~1~"), theirPicture);
        EXPECT_EQ(app.frames.inputFilen.text, Plate(2));  // saved, and stepped
        for (const std::string& m : dialogs.messages) {
          EXPECT_EQ(m.find("使えなかった"), std::string::npos) << m;
        }
        break;
    }
    EXPECT_TRUE(dialogs.errors.empty());
    Reset();
  }
  // Nothing changed meanwhile: nothing asked.
  ASSERT_NO_FATAL_FAILURE(loadLit());
  app.Handle([&] { app.frames.NextIOClick(); });
  EXPECT_TRUE(dialogs.changedQuestions.empty());
}

// Stepping onto a frame whose input is missing says so over the drawing, naming the file, until
// a frame with an input is loaded; the step stays one key press.
TEST_F(PlateRoutes, AMissingNextInputIsSaid) {
  MakePlates();
  Open(Plate(6), dir.File(cut_ + "/lit006.bmp"));
  Line({5, 5}, {60, 40});
  app.Handle([&] { app.frames.NextIOClick(); });
  ASSERT_TRUE(app.frames.notice.has_value());
  EXPECT_NE(app.frames.notice->Text().find(dir.File(cut_ + "/shot007.bmp")), std::string::npos);
  EXPECT_TRUE(dialogs.messages.empty());
  app.Handle([&] { app.frames.PrevIOClick(); });
  EXPECT_FALSE(app.frames.notice.has_value());
}

}  // namespace
}  // namespace shinestroke
