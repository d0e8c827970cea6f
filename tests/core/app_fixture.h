// Fakes of the screen, the user and the picture files, and a fixture holding a fresh App over
// them, for the tests of the application's behaviour.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "base/durable_file.h"
#include "core/support/temp_dir.h"

namespace shinestroke::testing {

// Records what the core asked the screen to do.
class FakeScreen : public Screen {
 public:
  struct Paint {
    CopyRect source;
    CopyRect dest;
    Stretch stretch;
  };

  std::vector<ViewGeometry> resizes;
  std::vector<Paint> paints;
  std::vector<std::pair<Point, Point>> lines;
  std::vector<std::pair<Point, Point>> ellipses;
  int swatchPaints = 0;
  Layer lastSwatch;
  std::vector<PreviewShape> lastPreview;
  int previewPaints = 0;
  int penListShows = 0;
  // Every call by name, in order ("resize", "paint", "line", "ellipse", "swatch", ...).
  std::vector<std::string> calls;
  // Runs inside PaintPenSwatch, to look at the pen while the swatch is being shown.
  std::function<void()> onSwatchPaint;

  void ResizeView(const ViewGeometry& geometry) override {
    resizes.push_back(geometry);
    calls.push_back("resize");
  }
  // The screen's available area the core is told; no limit unless a test sets one.
  std::optional<ScreenSize> available;
  std::vector<ViewPort> ports;
  std::optional<ScreenSize> AvailableArea() const override { return available; }
  void ScrollView(const ViewPort& port) override {
    ports.push_back(port);
    calls.push_back("scroll");
  }
  void PaintView(const Layer&, CopyRect source, CopyRect dest, Stretch stretch) override {
    paints.push_back({source, dest, stretch});
    calls.push_back("paint");
  }
  void DrawRubberLine(Point from, Point to) override {
    lines.emplace_back(from, to);
    calls.push_back("line");
  }
  void DrawRubberEllipse(Point topLeft, Point bottomRight) override {
    ellipses.emplace_back(topLeft, bottomRight);
    calls.push_back("ellipse");
  }
  void PaintPenSwatch(const Layer& swatch) override {
    ++swatchPaints;
    lastSwatch = swatch;
    calls.push_back("swatch");
    if (onSwatchPaint) onSwatchPaint();
  }
  void PaintUndoPreview(const std::vector<PreviewShape>& shapes) override {
    lastPreview = shapes;
    ++previewPaints;
    calls.push_back("preview");
  }
  void ShowOnion(const std::vector<OnionShape>& shapes) override { onion = shapes; }
  std::vector<OnionShape> onion;
  void ShowPenListWindow() override {
    ++penListShows;
    calls.push_back("penlist");
  }
};

// Answers the core's questions from scripted answers and records what it told the user.
class FakeDialogs : public UserDialogs {
 public:
  // Answers to Confirm, in order; an unscripted question is answered No / Cancel.
  std::deque<bool> confirmAnswers;
  std::vector<std::string> questions;
  std::vector<ConfirmButtons> questionButtons;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  int beeps = 0;
  // Beeps, messages and errors in order, as "beep", "message: ...", "error: ...".
  std::vector<std::string> told;
  // The colour dialog's answer (nothing: cancelled) and the colours it was opened with.
  std::optional<ColorValue> pickedColor;
  std::vector<ColorValue> pickInitials;
  // Answers to file dialogs, in order: a path chooses it, nullopt cancels. The dialogs as shown.
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<FileDialog> shownDialogs;
  // The undo window: what the user does while it is open, and whether it ends with OK.
  std::function<bool()> undoWindow;

  bool Confirm(const Message& text, ConfirmButtons buttons) override {
    questions.push_back(text.Text());
    questionButtons.push_back(buttons);
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }
  void ShowMessage(const Message& text) override {
    messages.push_back(text.Text());
    told.push_back("message: " + text.Text());
  }
  void Beep() override {
    ++beeps;
    told.push_back("beep");
  }
  void ShowError(const Message& text) override {
    errors.push_back(text.Text());
    told.push_back("error: " + text.Text());
  }
  std::optional<ColorValue> PickColor(ColorValue initial) override {
    pickInitials.push_back(initial);
    return pickedColor;
  }
  bool RunFileDialog(FileDialog& dialog) override {
    shownDialogs.push_back(dialog);
    if (fileAnswers.empty()) return false;
    const std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    dialog.fileName = *answer;
    return true;
  }
  bool RunUndoWindow() override { return undoWindow ? undoWindow() : false; }
  // Progress windows: what each was for, how far each was told the work had come, and after how
  // many updates the user cancels (-1: never).
  struct ShownProgress {
    std::string text;
    std::vector<double> updates;
  };
  std::vector<ShownProgress> progresses;
  int cancelProgressAfter = -1;
  std::unique_ptr<ProgressWindow> BeginProgress(const Message& text) override {
    struct Window : ProgressWindow {
      FakeDialogs* dialogs;
      std::size_t index;
      bool Update(double done) override {
        std::vector<double>& updates = dialogs->progresses[index].updates;
        updates.push_back(done);
        return dialogs->cancelProgressAfter < 0 ||
               updates.size() <= static_cast<std::size_t>(dialogs->cancelProgressAfter);
      }
    };
    progresses.push_back({text.Text(), {}});
    auto window = std::make_unique<Window>();
    window->dialogs = this;
    window->index = progresses.size() - 1;
    return window;
  }
  // Answers to the question about files another program changed, in order; unscripted, it is
  // cancelled. The questions asked.
  std::deque<ChangedOnDisk> changedAnswers;
  std::vector<std::string> changedQuestions;
  ChangedOnDisk AskChangedOnDisk(const Message& question) override {
    changedQuestions.push_back(question.Text());
    told.push_back("changed: " + question.Text());
    if (changedAnswers.empty()) return ChangedOnDisk::Cancel;
    const ChangedOnDisk answer = changedAnswers.front();
    changedAnswers.pop_front();
    return answer;
  }
  // Answers to the recovery window, in order; unscripted, it is closed (Later). The windows as
  // shown: their frames.
  std::deque<RecoveryChoice> recoveryAnswers;
  std::vector<std::vector<RecoveryItem>> recoveries;
  RecoveryChoice ChooseRecovery(const Message& question,
                                const std::vector<RecoveryItem>& items) override {
    questions.push_back(question.Text());
    recoveries.push_back(items);
    told.push_back("recovery");
    if (recoveryAnswers.empty()) return {};
    const RecoveryChoice answer = recoveryAnswers.front();
    recoveryAnswers.pop_front();
    return answer;
  }
};

// Pictures held in memory by path; saves to a path listed in `failing` fail.
class MemoryPictures : public PictureStore {
 public:
  std::map<std::string, Layer> files;
  std::set<std::string> failing;
  std::vector<std::string> saved;

  bool Exists(const std::string& path) const override { return files.count(path) != 0; }
  // Names in memory are the files: one spelling each, kept as given.
  std::optional<FileEntry> EntryOf(const std::string& path) const override {
    return FileEntry{0, 0, path};
  }
  std::string AbsoluteName(const std::string& path) const override { return path; }
  void Load(const std::string& path, Layer& layer) override {
    const auto it = files.find(path);
    if (it == files.end()) throw PictureError(Message::Verbatim("cannot read " + path));
    layer = it->second;
  }
  void Save(const std::string& path, const Layer& layer) override {
    if (failing.count(path) != 0) throw PictureError(Message::Verbatim("cannot write " + path));
    files[path] = layer;
    saved.push_back(path);
  }
  // A backup in memory: the picture or text copied to the next free `.~N~` name.
  std::string KeepBackup(const std::string& path) override {
    for (int n = 1;; ++n) {
      const std::string backup = path + ".~" + std::to_string(n) + "~";
      if (files.count(backup) != 0 || texts.count(backup) != 0) continue;
      if (const auto picture = files.find(path); picture != files.end()) {
        files[backup] = picture->second;
      } else if (const auto text = texts.find(path); text != texts.end()) {
        texts[backup] = text->second;
      } else {
        throw FileError(Message::Verbatim("cannot keep " + path));
      }
      return backup;
    }
  }
  // Stroke files live in memory beside the pictures.
  std::map<std::string, std::string> texts;
  std::optional<std::string> ReadBeside(const std::string& path) override {
    const auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
  void SaveWith(const std::string& path, const Layer& layer, const std::string& besidePath,
                const std::optional<std::string>& text) override {
    if (failing.count(besidePath) != 0) {
      throw PictureError(Message::Verbatim("cannot write " + besidePath));
    }
    Save(path, layer);
    if (text) {
      texts[besidePath] = *text;
    } else {
      texts.erase(besidePath);
    }
  }
};

// Real files: uncompressed 24-bit bottom-up BMPs in a folder, read and written here so the frame
// workflow's tests need no Qt.
class BmpFiles : public PictureStore {
 public:
  // Off unless a test turns it on: the frame step then reads the next input on a second thread.
  bool readAhead = false;
  // Loads that ran on another thread than the one that made the store.
  std::atomic<int> loadsElsewhere{0};

  bool LoadsConcurrently() const override { return readAhead; }
  std::uint64_t FileVersion(const std::string& path) const override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_ino) * 1000003u +
           static_cast<std::uint64_t>(st.st_ctim.tv_sec) * 1000000007u +
           static_cast<std::uint64_t>(st.st_ctim.tv_nsec) + static_cast<std::uint64_t>(st.st_size);
  }
  bool Exists(const std::string& path) const override { return std::filesystem::exists(path); }
  void Load(const std::string& path, Layer& layer) override {
    if (std::this_thread::get_id() != owner_) ++loadsElsewhere;
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
      throw PictureError(Message::Verbatim("not a BMP: " + path));
    }
    auto u32 = [&](std::size_t at) {
      std::uint32_t v;
      std::memcpy(&v, bytes.data() + at, 4);
      return v;
    };
    const std::uint32_t offset = u32(10);
    const int w = static_cast<int>(u32(18));
    const int h = static_cast<int>(u32(22));
    Layer loaded(w, h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(loaded.Row(h - 1 - y), bytes.data() + offset + y * loaded.Stride(),
                  3 * static_cast<std::size_t>(w));
    }
    layer = std::move(loaded);
  }
  void Save(const std::string& path, const Layer& layer) override {
    const std::uint32_t pixels = static_cast<std::uint32_t>(layer.Stride() * layer.Height());
    std::string bytes(54, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int n) { std::memcpy(&bytes[at], &v, n); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54 + pixels, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(layer.Width()), 4);
    put(22, static_cast<std::uint32_t>(layer.Height()), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    for (int y = layer.Height() - 1; y >= 0; --y) {
      bytes.append(reinterpret_cast<const char*>(layer.Row(y)),
                   static_cast<std::size_t>(layer.Stride()));
    }
    // A new file replacing the old one, as the program's saves do (a new inode, written through
    // a symbolic link to the file it names).
    try {
      ReplaceFileDurably(path, bytes);
    } catch (const FileError& e) {
      throw PictureError(e.message());
    }
  }

 private:
  std::thread::id owner_ = std::this_thread::get_id();
};

// A fresh App over the fakes, with its settings file in a temporary folder.
template <class Pictures = MemoryPictures>
class AppTest : public ::testing::Test {
 protected:
  // The executable lives in the temporary folder, so the settings file is dir/shinestroke.INI.
  std::string Exe() const { return dir.File("shinestroke"); }
  std::string Ini() const { return dir.File("shinestroke.INI"); }
  // Creation of the three windows and the main window's first showing, as the program starts.
  void Start() {
    app.CreateWindows();
    app.FormShow();
  }

  TempDir dir;
  FakeScreen screen;
  FakeDialogs dialogs;
  Pictures pictures;
  App app{Services{screen, dialogs, pictures}, Exe()};
};

inline Layer Solid(int w, int h, BgrTriple value) {
  Layer layer(w, h);
  FillLayer(layer, value);
  return layer;
}

// Number of pixels that are not black.
inline long LitPixels(const Layer& layer) {
  long lit = 0;
  for (int y = 0; y < layer.Height(); ++y) {
    for (int x = 0; x < layer.Width(); ++x) lit += layer.Pixel(x, y) == kBlack ? 0 : 1;
  }
  return lit;
}

// A history entry as a comparable tuple: kind, x0, y0, x1, y1.
using Entry = std::tuple<int, int, int, int, int>;
inline std::vector<Entry> Entries(const History& history) {
  std::vector<Entry> out;
  for (const auto& e : history.prims) {
    if (e) out.emplace_back(e->Kind, e->X0, e->Y0, e->X1, e->Y1);
  }
  return out;
}

// A drag on the drawing area through the program's handlers: a press at the first point, a move
// to each point, a release at the last. With `handled`, each event runs through App::Handle, as
// the window runs them (errors reported, the journal synced).
inline void Drag(App& app, MouseButton button, Modifiers mods, std::initializer_list<Point> points,
                 bool handled = false) {
  const auto run = [&](const std::function<void()>& event) {
    if (handled) {
      app.Handle(event);
    } else {
      event();
    }
  };
  const Point first = *points.begin(), last = *(points.end() - 1);
  run([&] { app.gestures.DrawableMouseDown(button, mods, first.x, first.y); });
  for (const Point& p : points) run([&] { app.gestures.DrawableMouseMove(mods, p.x, p.y); });
  run([&] { app.gestures.DrawableMouseUp(button, mods, last.x, last.y); });
}

}  // namespace shinestroke::testing
