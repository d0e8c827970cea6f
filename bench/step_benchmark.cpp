// The frame step against the disk: "N>" on a 4K frame with a stroke drawn and smoothing on
// (smooth, add, write the output BMP and its stroke file durably, load the next input, compose
// the view), and the floor under it, writing and syncing the same number of bytes and reading a
// file of that size. Both work in one folder on a real disk: SHINESTROKE_BENCH_DIR, else
// /var/tmp; the label says when that folder is in memory, which makes the floor meaningless.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "bench_util.h"
#include "disk_folder.h"
#include "frames/qt/qt_picture_store.h"
#include "null_ui.h"
#include "strokefile/stroke_file.h"

namespace shinestroke::bench {

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

std::size_t BmpBytes() { return 54 + Layer::StrideFor(kWidth) * kHeight; }

void FileRoundTrip(benchmark::State& state) {
  DiskFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("no folder for the files");
    return;
  }
  const std::size_t size = BmpBytes();
  const std::string input = folder.File("in.bin");
  const std::string output = folder.File("out.bin");
  std::unique_ptr<char[]> written(new char[size]);
  std::unique_ptr<char[]> read(new char[size]);
  std::memset(written.get(), 0x5A, size);
  std::memset(read.get(), 0, size);
  {
    const int fd = ::open(input.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, written.get(), size) != static_cast<ssize_t>(size)) {
      state.SkipWithError("cannot write the input");
      return;
    }
    ::close(fd);
  }
  for (auto _ : state) {
    ::unlink(output.c_str());
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (out >= 0 && done < size) {
      const ssize_t n = ::write(out, written.get() + done, size - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (out < 0 || done != size || ::fsync(out) != 0 || ::close(out) != 0) {
      state.SkipWithError("cannot write the output");
      return;
    }
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (in >= 0 && got < size) {
      const ssize_t n = ::read(in, read.get() + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (in >= 0) ::close(in);
    if (got != size) {
      state.SkipWithError("cannot read the input");
      return;
    }
    benchmark::DoNotOptimize(read.get());
  }
  if (folder.InMemory()) state.SetLabel("folder in memory: not a disk");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * size));
}

// Steps back and forth between two numbered frames, a short stroke drawn before each step. The
// stroke file of the frame stepped to is removed beforehand, so each step opens a fresh frame,
// as stepping forward through a sequence does.
// With `matte`, each frame's glow goes behind its own 24-bit BMP matte, which hides the rows
// above 400 and is read ahead with the next input.
void SaveAndStep(benchmark::State& state, bool matte) {
  DiskFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("no folder for the files");
    return;
  }
  QtPictureStore pictures;
  const Layer frames[2] = {GlowFrame(kWidth, kHeight), RandomLayer(kWidth, kHeight, 5)};
  pictures.Save(folder.File("in001.bmp"), frames[0]);
  pictures.Save(folder.File("in002.bmp"), frames[1]);
  NullScreen screen;
  NullDialogs dialogs;
  App app(Services{screen, dialogs, pictures}, folder.File("shinestroke"));
  app.CreateWindows();
  app.FormShow();
  app.frames.outputFilen.text = folder.File("out001.bmp");
  app.frames.inputFilen.text = folder.File("in001.bmp");
  app.frames.InputFilenExit();
  app.frames.smoothing = true;
  app.frames.saveAnd = true;
  if (matte) {
    Layer hides(kWidth, kHeight);
    FillLayer(hides, kBlack);
    for (int y = 0; y < 400; ++y)
      std::memset(hides.Row(y), 255, 3 * static_cast<std::size_t>(kWidth));
    pictures.Save(folder.File("m001.bmp"), hides);
    pictures.Save(folder.File("m002.bmp"), hides);
    app.Handle([&] { app.frames.UseMatteClick(true); });
    app.frames.MatteFilenChange(folder.File("m001.bmp"));
    app.Handle([&] { app.frames.MatteFilenExit(); });
  }
  int at = 0;  // frame shown: 0 for 001, 1 for 002
  for (auto _ : state) {
    state.PauseTiming();
    Gestures& g = app.gestures;
    g.DrawableMouseDown(MouseButton::Left, {}, 100 + at * 40, 200);
    for (int i = 1; i <= 20; ++i) g.DrawableMouseMove({}, 100 + at * 40 + 50 * i, 200 + 30 * i);
    g.DrawableMouseUp(MouseButton::Left, {}, 1100 + at * 40, 800);
    std::filesystem::remove(folder.File(at == 0 ? "out002.bmp" : "out001.bmp") +
                            std::string(kStrokeFileSuffix));
    state.ResumeTiming();
    app.Handle([&] {
      if (at == 0) {
        app.frames.NextIOClick();
      } else {
        app.frames.PrevIOClick();
      }
    });
    at = 1 - at;
  }
  for (const std::string* shown : {&dialogs.error, &dialogs.message}) {
    if (!shown->empty()) {
      state.SkipWithError(shown->c_str());
      return;
    }
  }
  // The step shows the next frame's pixels, with nothing drawn on them yet.
  const Layer& shown = app.layers.view;
  const Layer& expected = frames[at];
  for (int y = 0; y < kHeight; y += 97) {
    if (std::memcmp(shown.Row(y), expected.Row(y), 3 * static_cast<std::size_t>(kWidth)) != 0) {
      state.SkipWithError("the view does not show the next frame");
      return;
    }
  }
  Layer saved;
  pictures.Load(folder.File("out001.bmp"), saved);
  int lit = 0;  // pixels of row 500 (the stroke crosses it at x = 600) the stroke changed
  for (int x = 0; x < kWidth && saved.Width() == kWidth; ++x) {
    lit += saved.Pixel(x, 500) == frames[0].Pixel(x, 500) ? 0 : 1;
  }
  // Behind the matte nothing of the stroke shows in the rows it hides (row 300: x = 433).
  int hidden = 0;
  for (int x = 0; matte && x < kWidth && saved.Width() == kWidth; ++x) {
    hidden += saved.Pixel(x, 300) == frames[0].Pixel(x, 300) ? 0 : 1;
  }
  if (hidden != 0) {
    state.SkipWithError("the matte does not hide the stroke");
    return;
  }
  if (lit == 0) {
    state.SkipWithError("the output does not hold the stroke");
    return;
  }
  if (folder.InMemory()) state.SetLabel("folder in memory: not a disk");
}

}  // namespace

void RegisterStepBenchmarks() {
  Register("FileRoundTrip", "4K", FileRoundTrip);
  Register("SaveAndStep", "4K", [](benchmark::State& state) { SaveAndStep(state, false); });
  Register("SaveAndStep", "4K/matte", [](benchmark::State& state) { SaveAndStep(state, true); });
}

}  // namespace shinestroke::bench
