/*
 * Runs the render command. Arguments are parsed, a --frames range is expanded into a sequence, and
 * an optional pen or pen swap is looked up in a pen list. Outputs named twice are marked failed
 * before any work starts. RunWorkers then renders up to `jobs` frames at once: the first callback
 * turns each index into an Outcome, and the second adds it to the counts, notes, progress and
 * optional JSON lines. Bad usage, a bad range or a missing pen return 2; otherwise the result is 1
 * if any frame failed, else 0.
 */
#include "render/render.h"

#include <map>
#include <optional>

#include "base/durable_file.h"
#include "base/text_file.h"
#include "frames/frame_files.h"
#include "frames/frame_names.h"
#include "pens/pen_list.h"
#include "render/command_args.h"
#include "render/frame_report.h"
#include "render/progress.h"
#include "render/render_workers.h"

namespace shinestroke {
namespace {

// The pen list's first pen of the name.
std::optional<PenState> FindPen(const std::string& list, const std::string& name,
                                Message& problem) {
  // A missing pen list (no text) and an unreadable one (FileError) give different messages.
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
    // Either the name as given or its PenListName form matches, and the earliest entry in the list
    // wins.
    if (entry.name == name || entry.name == PenListName(name)) return entry.pen;
  }
  problem =
      Message(QT_TRANSLATE_NOOP("Messages", "芯リスト \"%1\" に \"%2\" という名前の芯がありません"),
              list, name);
  return std::nullopt;
}

}  // namespace

int RunRender(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
              std::ostream& err, bool terminal, const RenderTexts& texts) {
  std::string problem;
  const std::optional<RenderCommand> command = ParseRenderCommand(args, &problem);
  if (const std::optional<int> status =
          UsageOrHelp(command, problem, args, "render", kRenderUsage, out, err)) {
    return *status;
  }
  std::optional<FrameSequence> sequence;
  // With --frames the first file is the sequence's pattern. A bad range returns 2 before anything
  // renders.
  if (command->frames) {
    sequence = FrameSequence::Of(command->files.front(), *command->frames, problem);
    if (!sequence) {
      err << "shinestroke render: " << problem << "\n";
      return 2;
    }
  }
  std::optional<PenState> pen;
  std::optional<PenSwap> swap;
  // Recolouring takes precedence over a plain pen. The target pen is looked up only when the
  // source was found, so `missing` holds the first lookup that failed.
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
  const auto numberAt = [&](std::int64_t i,
                            const RenderTarget& target) -> std::optional<std::int64_t> {
    // A sequence supplies its own numbers. A single file's number is read from its output name,
    // and a negative result means none, which reports as JSON null.
    if (sequence) return sequence->Number(i);
    const std::int64_t n = SequenceFrameNumber(target.output);
    return n >= 0 ? std::optional(n) : std::nullopt;
  };
  // --matte names the first frame's matte; the others' are stepped from it as frame names step.
  // The frame the command names (with --frames, the sequence's FILE, not the range's first).
  const std::int64_t firstNumber =
      SequenceFrameNumber(RenderTargetFor(command->files.front()).output);
  const auto matteAt = [&](std::int64_t i,
                           const RenderTarget& target) -> std::optional<std::string> {
    if (!command->matte) return std::nullopt;
    const std::optional<std::int64_t> n = numberAt(i, target);
    const std::int64_t at = SequenceFrameNumber(*command->matte);
    // The matte name is used unchanged when this frame, the matte or the named frame has no
    // number, or when this is the named frame. For example, with the matte numbered 100, the named
    // frame 12 and this frame 15, k = 103 names the matte numbered 103.
    if (!n || at < 0 || firstNumber < 0 || *n == firstNumber) return *command->matte;
    const std::int64_t k = at + (*n - firstNumber);
    // Past the numbers the matte's digits hold there is no matte: the frame fails.
    if (k < 0 || k > LargestFrameNumber(*command->matte)) return std::nullopt;
    return FrameNameAt(*command->matte, k);
  };
  // One file named twice (two spellings, a link) would be rendered by two jobs at once, or
  // twice over: the later argument fails, found before any frame renders.
  std::vector<std::optional<Message>> named(static_cast<std::size_t>(count));
  {
    const FrameFiles files(pictures);
    // Outputs are keyed through files.Key. The first argument with a key keeps it, and each later
    // one gets a failure message naming that first output.
    std::map<std::string, std::string> first;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::string output = RenderTargetFor(fileAt(i)).output;
      const auto [at, added] = first.emplace(files.Key(output), output);
      if (!added) {
        named[static_cast<std::size_t>(i)] = Message(
            QT_TRANSLATE_NOOP("Messages", "%1: %2"), output,
            Message(QT_TRANSLATE_NOOP("Messages", "\"%1\" と同じファイルです"), at->second));
      }
    }
  }
  const std::int64_t jobs = JobCount(count, command->jobs);
  // With --json the standard output carries the report lines, so the summary moves to standard
  // error.
  std::ostream& summary = command->json ? err : out;
  std::int64_t written = 0, skipped = 0, failed = 0;
  Progress progress(err, terminal, count);

  struct Outcome {
    RenderTarget target;
    FrameStatus status = FrameStatus::kWritten;
    std::optional<Message> failure;
    std::optional<Message> unsynced;  // written, but a folder could not be synced after it
  };
  RunWorkers<RenderLayers, Outcome>(
      count, jobs,
      [&](std::int64_t i, RenderLayers& layers) {
        // The Outcome starts with any duplicate failure, and a duplicate returns before the matte
        // is named or anything renders.
        Outcome o{RenderTargetFor(fileAt(i)), FrameStatus::kWritten,
                  named[static_cast<std::size_t>(i)], std::nullopt};
        if (o.failure) return o;
        const std::optional<std::string> matte = matteAt(i, o.target);
        // A matte was asked for but none can be named for this frame, so only this frame fails.
        if (command->matte && !matte) {
          o.failure = Message(
              QT_TRANSLATE_NOOP("Messages", "%1: %2"), o.target.output,
              Message(QT_TRANSLATE_NOOP(
                          "Messages", "マット \"%1\" の番号からこのコマのマットを名付けられません"),
                      *command->matte));
          return o;
        }
        try {
          o.status = RenderFrame(o.target, pen, command->skipExisting, pictures, layers,
                                 command->pass, swap, nullptr, matte);
        } catch (const FolderNotSynced& e) {
          o.unsynced = e.Reason();
        } catch (const std::exception& e) {
          o.failure = MessageOf(e);
        }
        return o;
      },
      [&](std::int64_t i, const Outcome& o, std::int64_t ms) {
        // A failure is counted ahead of the status. An unsynced frame keeps kWritten and so counts
        // as written.
        if (o.failure) {
          ++failed;
          progress.Say("failed: " + texts.human(*o.failure));
        } else if (o.status == FrameStatus::kSkipped) {
          ++skipped;
        } else {
          ++written;
        }
        if (o.unsynced) {
          progress.Say(texts.human(
              Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), o.target.output, *o.unsynced)));
        }
        if (command->json) {
          // The reason is the failure when there is one, else the unsynced note, else empty.
          const std::string reason = o.failure    ? texts.fixed(*o.failure)
                                     : o.unsynced ? texts.fixed(*o.unsynced)
                                                  : std::string();
          out << FrameReportLine({numberAt(i, o.target), o.target.output,
                                  o.failure                           ? "failed"
                                  : o.status == FrameStatus::kSkipped ? "skipped"
                                                                      : "written",
                                  ms, reason})
              << std::flush;
        }
        // The bar is drawn from the total of all three counts, so it reaches `count` once every
        // outcome is in.
        progress.Show(written + skipped + failed);
      });
  progress.Finish();
  summary << written << " rendered, ";
  // The skipped count is printed only when --skip-existing was given.
  if (command->skipExisting) summary << skipped << " skipped, ";
  summary << failed << " failed" << std::endl;
  return failed == 0 ? 0 : 1;
}

}  // namespace shinestroke
