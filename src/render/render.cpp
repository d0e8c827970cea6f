#include "render/render.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "base/text_file.h"
#include "history/history.h"
#include "pens/pen.h"
#include "pens/pen_list.h"
#include "raster/compose.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& reason) {
  throw RenderError(file + ": " + reason);
}

// The pen list's first pen of the name.
std::optional<PenState> FindPen(const std::string& list, const std::string& name,
                                std::string& problem) {
  std::optional<std::string> text;
  try {
    text = ReadFileIfExists(list);
  } catch (const FileError& e) {
    problem = e.what();
    return std::nullopt;
  }
  if (!text) {
    problem = list + ": no such pen list";
    return std::nullopt;
  }
  PenEntries entries;
  ParsePenListText(*text, entries);
  for (const PLPenData& entry : entries) {
    if (entry.name == name || entry.name == PenListName(name)) return entry.pen;
  }
  problem = list + ": no pen named \"" + name + "\"";
  return std::nullopt;
}

std::string Duration(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

RenderTarget RenderTargetFor(const std::string& file) {
  const std::string suffix(kStrokeFileSuffix);
  if (file.size() > suffix.size() && file.ends_with(suffix)) {
    return {file.substr(0, file.size() - suffix.size()), file};
  }
  return {file, file + suffix};
}

void RenderFrame(const RenderTarget& target, const std::optional<PenState>& pen,
                 PictureStore& pictures, Layer& effects) {
  std::optional<std::string> text;
  StoredStrokes stored;
  try {
    text = pictures.ReadBeside(target.strokes);
    if (!text) Fail(target.strokes, "no stroke file");
    stored = ParseStrokeFile(*text);
  } catch (const StrokeFileError& e) {
    Fail(target.strokes, e.NewerVersion() ? std::string("made by a newer program: ") + e.what()
                                          : std::string("unreadable: ") + e.what());
  } catch (const FileError& e) {
    Fail(target.strokes, e.what());
  }

  // A frame lit in place is drawn onto the original its first save kept.
  const std::string& input =
      stored.info.inputOriginal.empty() ? stored.info.inputName : stored.info.inputOriginal;
  if (input.empty() || !pictures.Exists(input))
    Fail(target.output, "input \"" + input + "\" is missing");
  Layer source;
  try {
    pictures.Load(input, source);
  } catch (const std::exception& e) {
    Fail(target.output, e.what());
  }
  if (source.Width() != stored.info.width || source.Height() != stored.info.height ||
      PixelChecksum(source) != stored.info.inputChecksum) {
    Fail(target.output,
         "input \"" + input + "\" is no longer the picture the strokes were drawn on");
  }

  if (pen) {
    for (PenState& p : stored.pens) {
      const std::int32_t thickness = p.thickness;
      p = *pen;
      p.thickness = thickness;
    }
  }
  PrimList prims;
  PenStateList pens;
  RestoreHistory(stored, prims, pens);
  // A job keeps its effect layer from frame to frame: fresh picture-sized memory for every
  // frame costs page faults, and two jobs faulting in one process wait on each other.
  if (effects.Width() != source.Width() || effects.Height() != source.Height()) {
    effects.Resize(source.Width(), source.Height());
  }
  Pen drawing;
  DrawContext ctx(drawing);
  try {
    ReplayHistory(prims, effects, ctx);
  } catch (const std::exception& e) {
    Fail(target.output, std::string("cannot draw the strokes: ") + e.what());
  }
  if (stored.info.smoothing) SmoothLayer(effects);

  try {
    const Layer* output = &effects;
    if (!stored.info.effectsOnly) {
      AddLayer(source, effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
      output = &source;
    }
    if (pen) {
      pictures.SaveWith(target.output, *output, target.strokes, FormatStrokeFile(stored));
    } else {
      pictures.Save(target.output, *output);
    }
  } catch (const std::exception& e) {
    throw RenderError(e.what());
  }
}

std::optional<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args) {
  RenderCommand command;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "--jobs" || a.starts_with("--jobs="))) {
      std::string n = a.size() > 6 ? a.substr(7) : std::string();
      if (a == "--jobs" && !value(n)) return std::nullopt;
      const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), command.jobs);
      if (error != std::errc() || end != n.data() + n.size() || command.jobs < 1 ||
          command.jobs > 1024) {
        return std::nullopt;
      }
    } else if (options && a == "--pen") {
      if (!value(command.penList)) return std::nullopt;
    } else if (options && a == "--pen-name") {
      if (!value(command.penName)) return std::nullopt;
    } else if (options && a.starts_with("-") && a != "-") {
      return std::nullopt;
    } else {
      command.files.push_back(a);
    }
  }
  if (command.files.empty()) return std::nullopt;
  if (command.penList.empty() != command.penName.empty()) return std::nullopt;
  return command;
}

int RunRender(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
              std::ostream& err, bool terminal) {
  const std::optional<RenderCommand> command = ParseRenderCommand(args);
  if (!command) {
    err << kRenderUsage;
    return 2;
  }
  std::optional<PenState> pen;
  if (!command->penList.empty()) {
    std::string problem;
    pen = FindPen(command->penList, command->penName, problem);
    if (!pen) {
      err << problem << "\n";
      return 2;
    }
  }

  const std::vector<std::string>& files = command->files;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t jobs = std::min<std::size_t>(
      files.size(), command->jobs > 0 ? static_cast<std::size_t>(command->jobs) : cores);
  std::atomic<std::size_t> next{0};
  std::size_t done = 0, failed = 0;
  std::mutex report;
  const auto start = std::chrono::steady_clock::now();

  const auto showProgress = [&] {
    if (!terminal) return;
    constexpr int kWidth = 30;
    const std::size_t finished = done + failed;
    const int filled = static_cast<int>(kWidth * finished / files.size());
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double left = finished == 0 ? 0 : elapsed / finished * (files.size() - finished);
    err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
        << finished << "/" << files.size() << "  " << Duration(left) << " left" << std::flush;
  };

  const auto work = [&] {
    Layer effects;
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      std::string problem;
      try {
        RenderFrame(RenderTargetFor(files[i]), pen, pictures, effects);
      } catch (const std::exception& e) {
        problem = e.what();
      }
      const std::lock_guard lock(report);
      if (problem.empty()) {
        ++done;
      } else {
        ++failed;
        if (terminal) err << "\r\033[K";
        err << "failed: " << problem << "\n";
      }
      showProgress();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (terminal) err << "\n";
  out << done << " rendered, " << failed << " failed" << std::endl;
  return failed == 0 ? 0 : 1;
}

}  // namespace shinestroke
