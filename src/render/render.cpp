#include "render/render.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "base/text_file.h"
#include "frames/frame_names.h"
#include "frames/key_pair.h"
#include "history/history.h"
#include "pens/pen.h"
#include "pens/pen_list.h"
#include "raster/compose.h"
#include "render/command_args.h"
#include "render/frame_report.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"
#include "strokes/stroke.h"

namespace shinestroke {
namespace {

[[noreturn]] void Fail(const std::string& file, Message reason) {
  throw RenderError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), file, std::move(reason)));
}

// The pen list's first pen of the name.
std::optional<PenState> FindPen(const std::string& list, const std::string& name,
                                Message& problem) {
  std::optional<std::string> text;
  try {
    text = ReadFileIfExists(list);
  } catch (const FileError& e) {
    problem = e.message();
    return std::nullopt;
  }
  if (!text) {
    problem = Message(QT_TRANSLATE_NOOP("Messages", "芯リスト \"%1\" がありません"), list);
    return std::nullopt;
  }
  PenEntries entries;
  ParsePenListText(*text, entries);
  for (const PLPenData& entry : entries) {
    if (entry.name == name || entry.name == PenListName(name)) return entry.pen;
  }
  problem = Message(QT_TRANSLATE_NOOP("Messages", "芯リスト \"%1\" に \"%2\" という名前の芯がありません"),
                    list, name);
  return std::nullopt;
}

// What a stroke file records of a pen a render re-coloured with: all but the thickness, which
// every stroke keeps its own of.
PenState PenLook(PenState pen) {
  pen.thickness = 0;
  return pen;
}

// The file's modification time, or nothing when it cannot be read.
std::optional<timespec> ModifiedTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtim;
}

bool NotOlder(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

// Whether the output exists and is not older than the stroke file and the input.
bool OutputUpToDate(const RenderTarget& target, const std::string& input) {
  const auto output = ModifiedTime(target.output);
  if (!output) return false;
  for (const std::string* source : {&target.strokes, &input}) {
    const auto time = ModifiedTime(*source);
    if (!time || !NotOlder(*output, *time)) return false;
  }
  return true;
}

std::string Duration(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// A whole decimal number of at most 18 digits, no sign.
std::optional<std::int64_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 18 || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The two keys an in-between was made from, read from beside it. Fails the frame for a key
// whose stroke file is missing or cannot be read.
struct Keys {
  std::string names[2];
  StoredStrokes strokes[2];
};
Keys ReadKeys(const RenderTarget& target, const InbetweenOrigin& origin, PictureStore& pictures) {
  const std::string folder = FolderPart(target.output);
  Keys keys{{folder + origin.firstKey, folder + origin.secondKey}, {}};
  for (int i = 0; i < 2; ++i) {
    std::optional<StoredStrokes> read;
    try {
      read = ReadStrokesBeside(pictures, keys.names[i]);
    } catch (const KeyError& e) {
      Fail(target.output, e.message());
    }
    if (!read) {
      Fail(target.output,
           Message(QT_TRANSLATE_NOOP("Messages", "キー \"%1\" のストロークファイルがありません"),
                   keys.names[i]));
    }
    keys.strokes[i] = std::move(*read);
  }
  return keys;
}

KeyPair PairOf(const Keys& keys, const StoredStrokes& stored) {
  const InbetweenOrigin& origin = *stored.inbetween;
  return KeyPair(keys.strokes[0], origin.firstFrame, keys.strokes[1], origin.secondFrame,
                 stored.info.width, stored.info.height);
}

// The keys of an in-between with motion blur, paired: they must still give the strokes it holds.
KeyPair CheckedKeys(const RenderTarget& target, const StoredStrokes& stored,
                    PictureStore& pictures) {
  const InbetweenOrigin& origin = *stored.inbetween;
  const Keys keys = ReadKeys(target, origin, pictures);
  KeyPair pair = PairOf(keys, stored);
  if (!IsKey(keys.strokes[0]) || !IsKey(keys.strokes[1]) ||
      !SameStrokes(pair.FrameStrokes(origin.frame, LookOf(origin)), stored)) {
    Fail(target.output,
         Message(QT_TRANSLATE_NOOP("Messages",
                                   "キー \"%1\" と \"%2\" が、この中割を作った後で変わっています。"
                                   "shinestroke inbetween で作り直してください"),
                 keys.names[0], keys.names[1]));
  }
  return pair;
}

// What a run re-colours every frame with: `pen` for every stroke (each keeping its thickness),
// or `swap` for the strokes of one pen. Applying it twice changes nothing more than once.
struct Recolouring {
  const std::optional<PenState>& pen;
  const std::optional<PenSwap>& swap;
  explicit operator bool() const { return pen || swap; }
  // Whether any pen changed.
  bool Apply(StoredStrokes& stored) const {
    if (swap) return SwapPens(stored, *swap) != 0;
    bool changed = false;
    if (pen) {
      for (PenState& p : stored.pens) {
        PenState now = *pen;
        now.thickness = p.thickness;
        changed = changed || !(now == p);
        p = now;
      }
    }
    return changed;
  }
};

// An in-between re-coloured: made again, as `shinestroke inbetween` makes it, from its keys
// re-coloured the same way in memory, whatever this run or an earlier one has already done to
// them on disk. Its pens cannot be re-coloured where they stand: they are the keys' pens
// interpolated and flickered, and the keys' pens take part in pairing their strokes. Its header
// (input, origin) stays.
//
// The keys are not checked against the strokes it holds, as a plain render of a blurred
// in-between checks them: part way through a run (or a farm's runs, or a run stopped and begun
// again) either key may already be re-coloured on disk, and no re-colouring can be undone to
// compare with. The frame is made from the keys as they now stand, which is what running
// `shinestroke inbetween` again after re-colouring the keys gives; a key that is missing,
// unreadable or no longer a key still fails it.
KeyPair RecolouredInbetween(const RenderTarget& target, StoredStrokes& stored,
                            PictureStore& pictures, const Recolouring& recolouring,
                            bool& changed) {
  const InbetweenOrigin& origin = *stored.inbetween;
  Keys keys = ReadKeys(target, origin, pictures);
  for (int i = 0; i < 2; ++i) {
    if (!IsKey(keys.strokes[i])) {
      Fail(target.output,
           Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" は中割で作られたコマで、キーではありません"),
                   keys.names[i]));
    }
    recolouring.Apply(keys.strokes[i]);
  }
  KeyPair pair = PairOf(keys, stored);
  StoredStrokes made = pair.FrameStrokes(origin.frame, LookOf(origin));
  changed = !SameStrokes(made, stored);
  made.info = std::move(stored.info);
  made.inbetween = std::move(stored.inbetween);
  made.renderedWith = stored.renderedWith;
  stored = std::move(made);
  return pair;
}

}  // namespace

RenderTarget RenderTargetFor(const std::string& file) {
  const std::string suffix(kStrokeFileSuffix);
  if (file.size() > suffix.size() && file.ends_with(suffix)) {
    return {file.substr(0, file.size() - suffix.size()), file};
  }
  return {file, file + suffix};
}

std::size_t SwapPens(StoredStrokes& stored, const PenSwap& swap) {
  std::size_t changed = 0;
  for (PenState& p : stored.pens) {
    if (p == swap.from && !(p == swap.to)) {
      p = swap.to;
      ++changed;
    }
  }
  return changed;
}

FrameStatus RenderFrame(const RenderTarget& target, const std::optional<PenState>& pen,
                        bool skipExisting, PictureStore& pictures, RenderLayers& layers,
                        GlowPass pass, const std::optional<PenSwap>& swap, bool* changed) {
  if (changed != nullptr) *changed = false;
  std::optional<std::string> text;
  StoredStrokes stored;
  try {
    text = pictures.ReadBeside(target.strokes);
    if (!text) Fail(target.strokes, QT_TRANSLATE_NOOP("Messages", "ストロークファイルがありません"));
    stored = ParseStrokeFile(*text);
  } catch (const StrokeFileError& e) {
    Fail(target.strokes,
         e.NewerVersion()
             ? Message(QT_TRANSLATE_NOOP("Messages", "新しいプログラムで作られたファイルです: %1"),
                       e.message())
             : Message(QT_TRANSLATE_NOOP("Messages", "読めません: %1"), e.message()));
  } catch (const FileError& e) {
    Fail(target.strokes, e.message());
  }

  const std::optional<PenState> look = pen ? std::optional(PenLook(*pen)) : std::nullopt;
  // A frame lit in place is drawn onto the original its first save kept.
  const std::string& input =
      stored.info.inputOriginal.empty() ? stored.info.inputName : stored.info.inputOriginal;
  if (skipExisting && !swap && stored.renderedWith == look && OutputUpToDate(target, input) &&
      (pass == GlowPass::kNone ||
       OutputUpToDate({GlowPassPath(target.output, pass), target.strokes}, input))) {
    return FrameStatus::kSkipped;
  }
  if (input.empty() || !pictures.Exists(input))
    Fail(target.output, Message(QT_TRANSLATE_NOOP("Messages", "入力画像 \"%1\" がありません"), input));
  Layer& source = layers.source;
  try {
    pictures.LoadReusing(input, source);
  } catch (const std::exception& e) {
    Fail(target.output, MessageOf(e));
  }
  if (source.Width() != stored.info.width || source.Height() != stored.info.height ||
      PixelChecksum(source) != stored.info.inputChecksum) {
    Fail(target.output,
         Message(QT_TRANSLATE_NOOP("Messages",
                                   "入力画像 \"%1\" は、ストロークを描いたときの画像ではなくなっています"),
                 input));
  }

  // The stroke file is rewritten when the strokes change, when a pen re-colours them all, and
  // when it records another pen than this run's, so that it always says what its output was
  // last rendered with.
  const Recolouring recolouring{pen, swap};
  bool recoloured = false;
  std::optional<KeyPair> keys;  // a re-coloured in-between's, re-coloured too
  if (recolouring && stored.inbetween) {
    try {
      keys.emplace(RecolouredInbetween(target, stored, pictures, recolouring, recoloured));
    } catch (const RenderError&) {
      throw;
    } catch (const std::exception& e) {
      Fail(target.output,
           Message(QT_TRANSLATE_NOOP("Messages", "ストロークを描けません: %1"), MessageOf(e)));
    }
  } else {
    recoloured = recolouring.Apply(stored);
  }
  if (changed != nullptr) *changed = recoloured;
  const bool rewrite = pen || recoloured || stored.renderedWith != look;
  stored.renderedWith = look;
  PrimList prims;
  PenStateList pens;
  RestoreHistory(stored, prims, pens);
  Layer& effects = layers.effects;
  if (effects.Width() != source.Width() || effects.Height() != source.Height()) {
    effects.Resize(source.Width(), source.Height());
  }
  Pen drawing;
  DrawContext ctx(drawing);
  if (pass != GlowPass::kNone) {
    if (layers.glow.Width() != source.Width() || layers.glow.Height() != source.Height()) {
      layers.glow = GlowLayer(source.Width(), source.Height());
    } else {
      layers.glow.Clear();
    }
    ctx.glow = &layers.glow;
  }
  try {
    if (stored.inbetween && stored.inbetween->Blurred()) {
      // The glow pass, like the picture, is the mean of the samples.
      if (!keys) keys.emplace(CheckedKeys(target, stored, pictures));
      keys->Draw(stored.inbetween->frame, LookOf(*stored.inbetween), effects, ctx,
                 layers.inbetween);
    } else {
      ReplayHistory(prims, effects, ctx);
    }
  } catch (const RenderError&) {
    throw;
  } catch (const std::exception& e) {
    Fail(target.output,
         Message(QT_TRANSLATE_NOOP("Messages", "ストロークを描けません: %1"), MessageOf(e)));
  }

  try {
    // As the window saves it: smoothed and added row by row, the rows that stay black left
    // unfiltered, which on a frame of a few strokes is most of them.
    const Layer* output = &effects;
    if (stored.info.smoothing) {
      AddSmoothed(layers.output, stored.info.effectsOnly ? nullptr : &source, effects);
      output = &layers.output;
    } else if (!stored.info.effectsOnly) {
      AddLayer(source, effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
      output = &source;
    }
    if (rewrite) {
      pictures.SaveWith(target.output, *output, target.strokes, FormatStrokeFile(stored));
    } else {
      pictures.Save(target.output, *output);
    }
    if (pass != GlowPass::kNone) {
      // Smoothed as the picture was, with the same whole-number steps.
      if (stored.info.smoothing) SmoothGlow(layers.glow);
      WriteGlowPass(target.output, pass, layers.glow);
    }
  } catch (const std::exception& e) {
    throw RenderError(MessageOf(e));
  }
  return FrameStatus::kWritten;
}

std::optional<FrameRange> ParseFrameRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::size_t colon = text.find(':', dash);
  const auto first = Number(text.substr(0, dash));
  const auto last = Number(text.substr(dash + 1, colon == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : colon - dash - 1));
  const auto step =
      colon == std::string_view::npos ? std::optional<std::int64_t>(1) : Number(text.substr(colon + 1));
  if (!first || !last || !step || *first > *last || *step < 1) return std::nullopt;
  return FrameRange{*first, *last, *step};
}

std::optional<FrameSequence> FrameSequence::Of(const std::string& file, const FrameRange& range,
                                               std::string& problem) {
  const RenderTarget target = RenderTargetFor(file);
  const std::int64_t largest = LargestFrameNumber(target.output);
  if (largest < 0) {
    problem = target.output + " has no frame number (three or more digits before its extension)";
    return std::nullopt;
  }
  if (range.last > largest) {
    problem = "frames " + std::to_string(range.first) + "-" + std::to_string(range.last) +
              " leave the sequence of " + target.output + ", numbered 0 to " +
              std::to_string(largest);
    return std::nullopt;
  }
  return FrameSequence(target.output, file != target.output, range);
}

std::string FrameSequence::File(std::int64_t index) const {
  std::string name = FrameNameAt(output_, Number(index));
  if (strokes_) name += kStrokeFileSuffix;
  return name;
}

std::optional<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args,
                                                std::string* problem) {
  std::string ignored;
  std::string& why = problem != nullptr ? *problem : ignored;
  why.clear();
  RenderCommand command;
  CommandArgs in(args, why);
  while (in.Next()) {
    const std::string& a = in.Arg();
    if (in.IsFile()) {
      command.files.push_back(a);
    } else if (in.Is("--jobs")) {
      std::string n;
      if (!in.Value("--jobs", n)) return std::nullopt;
      const auto jobs = Number(n);
      if (!jobs || *jobs < 1 || *jobs > 1024) {
        why = "--jobs takes a number from 1 to 1024, not \"" + n + "\"";
        return std::nullopt;
      }
      command.jobs = static_cast<int>(*jobs);
    } else if (in.Is("--frames")) {
      std::string range;
      if (!in.Value("--frames", range)) return std::nullopt;
      command.frames = ParseFrameRange(range);
      if (!command.frames) {
        why = "--frames takes FIRST-LAST or FIRST-LAST:STEP (whole numbers, FIRST not above LAST, "
              "STEP at least 1), not \"" + range + "\"";
        return std::nullopt;
      }
    } else if (in.Is("--pen")) {
      if (!in.Value("--pen", command.penList)) return std::nullopt;
    } else if (in.Is("--pen-name")) {
      if (!in.Value("--pen-name", command.penName)) return std::nullopt;
    } else if (in.Is("--recolour")) {
      std::string pair;
      if (!in.Value("--recolour", pair)) return std::nullopt;
      const std::size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) {
        why = "--recolour takes FROM=TO, two pen names, not \"" + pair + "\"";
        return std::nullopt;
      }
      command.recolourFrom = pair.substr(0, eq);
      command.recolourTo = pair.substr(eq + 1);
    } else if (a == "--skip-existing") {
      command.skipExisting = true;
    } else if (a == "--json") {
      command.json = true;
    } else if (in.Is("--pass")) {
      std::string kind;
      if (!in.Value("--pass", kind)) return std::nullopt;
      if (kind == "glow") {
        command.pass = GlowPass::kExr;
      } else if (kind == "glow16") {
        command.pass = GlowPass::kPng16;
      } else {
        why = "--pass takes glow or glow16, not \"" + kind + "\"";
        return std::nullopt;
      }
    } else if (a == "--help" || a == "-h") {
      command.help = true;
      return command;
    } else {
      why = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (command.files.empty()) {
    why = "no FILE given";
    return std::nullopt;
  }
  if (command.frames && command.files.size() != 1) {
    why = "--frames takes exactly one FILE, the sequence's";
    return std::nullopt;
  }
  const bool recolour = !command.recolourFrom.empty();
  if (recolour && !command.penName.empty()) {
    why = "--recolour and --pen-name do not go together";
    return std::nullopt;
  }
  if (command.penList.empty() != (command.penName.empty() && !recolour)) {
    why = recolour ? "--recolour needs --pen LIST.spn" : "--pen and --pen-name go together";
    return std::nullopt;
  }
  return command;
}

int RunRender(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
              std::ostream& err, bool terminal, const RenderTexts& texts) {
  std::string problem;
  const std::optional<RenderCommand> command = ParseRenderCommand(args, &problem);
  if (!command) {
    if (!problem.empty() && !args.empty()) err << "shinestroke render: " << problem << "\n";
    err << kRenderUsage;
    return 2;
  }
  if (command->help) {
    out << kRenderUsage;
    return 0;
  }
  std::optional<FrameSequence> sequence;
  if (command->frames) {
    sequence = FrameSequence::Of(command->files.front(), *command->frames, problem);
    if (!sequence) {
      err << "shinestroke render: " << problem << "\n";
      return 2;
    }
  }
  std::optional<PenState> pen;
  std::optional<PenSwap> swap;
  if (!command->recolourFrom.empty()) {
    Message missing;
    const std::optional<PenState> from = FindPen(command->penList, command->recolourFrom, missing);
    const std::optional<PenState> to =
        from ? FindPen(command->penList, command->recolourTo, missing) : std::nullopt;
    if (!from || !to) {
      err << "shinestroke render: " << texts.human(missing) << "\n";
      return 2;
    }
    swap = PenSwap{*from, *to};
  } else if (!command->penList.empty()) {
    Message missing;
    pen = FindPen(command->penList, command->penName, missing);
    if (!pen) {
      err << "shinestroke render: " << texts.human(missing) << "\n";
      return 2;
    }
  }

  const std::int64_t count =
      sequence ? sequence->Count() : static_cast<std::int64_t>(command->files.size());
  const auto fileAt = [&](std::int64_t i) {
    return sequence ? sequence->File(i) : command->files[static_cast<std::size_t>(i)];
  };
  const auto numberAt = [&](std::int64_t i, const RenderTarget& target) -> std::optional<std::int64_t> {
    if (sequence) return sequence->Number(i);
    const std::int64_t n = SequenceFrameNumber(target.output);
    return n >= 0 ? std::optional(n) : std::nullopt;
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::int64_t jobs = std::min<std::int64_t>(
      count, command->jobs > 0 ? command->jobs : static_cast<std::int64_t>(cores));
  std::ostream& summary = command->json ? err : out;
  std::atomic<std::int64_t> next{0};
  std::int64_t written = 0, skipped = 0, failed = 0;
  std::mutex report;
  const auto start = std::chrono::steady_clock::now();

  const auto showProgress = [&] {
    if (!terminal) return;
    constexpr int kWidth = 30;
    const std::int64_t finished = written + skipped + failed;
    const int filled = static_cast<int>(kWidth * finished / count);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double left =
        finished == 0 ? 0 : elapsed / static_cast<double>(finished) * static_cast<double>(count - finished);
    err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
        << finished << "/" << count << "  " << Duration(left) << " left" << std::flush;
  };

  const auto work = [&] {
    RenderLayers layers;
    for (std::int64_t i; (i = next.fetch_add(1)) < count;) {
      const RenderTarget target = RenderTargetFor(fileAt(i));
      const auto began = std::chrono::steady_clock::now();
      std::optional<Message> failure;
      FrameStatus status = FrameStatus::kWritten;
      try {
        status = RenderFrame(target, pen, command->skipExisting, pictures, layers, command->pass,
                             swap);
      } catch (const std::exception& e) {
        failure = MessageOf(e);
      }
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
      const std::lock_guard lock(report);
      if (failure) {
        ++failed;
        if (terminal) err << "\r\033[K";
        err << "failed: " << texts.human(*failure) << "\n";
      } else if (status == FrameStatus::kSkipped) {
        ++skipped;
      } else {
        ++written;
      }
      if (command->json) {
        const std::string reason = failure ? texts.fixed(*failure) : std::string();
        out << FrameReportLine({numberAt(i, target), target.output,
                                failure                               ? "failed"
                                : status == FrameStatus::kSkipped ? "skipped"
                                                                  : "written",
                                static_cast<std::int64_t>(ms), reason})
            << std::flush;
      }
      showProgress();
    }
  };
  std::vector<std::thread> threads;
  for (std::int64_t t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (terminal) err << "\n";
  summary << written << " rendered, ";
  if (command->skipExisting) summary << skipped << " skipped, ";
  summary << failed << " failed" << std::endl;
  return failed == 0 ? 0 : 1;
}

}  // namespace shinestroke
