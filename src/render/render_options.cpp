/*
 * Reads the arguments of `shinestroke render` into a RenderCommand and turns a frame range into
 * the names of a numbered sequence's frames. ParseRenderCommand walks the arguments with
 * CommandArgs, fills one field per option (a repeated option keeps its last value), then checks
 * the combinations once all are read. ParseFrameRange reads the --frames value, FrameSequence::Of
 * checks it against the digits of the file's frame number, and File then names each frame in the
 * form the file was given in.
 */
#include "render/render_options.h"

#include <charconv>

#include "frames/frame_names.h"
#include "render/command_args.h"
#include "render/render_frame.h"

namespace shinestroke {
namespace {

// A whole decimal number of at most 18 digits, no sign.
std::optional<std::int64_t> Number(std::string_view text) {
  // A leading digit is required so that from_chars never takes a minus sign; at most 18 digits
  // keeps every value below 10^18, inside int64, so from_chars cannot overflow.
  if (text.empty() || text.size() > 18 || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text, as in "12x", stops `end` short of the string's end and gives nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FrameRange> ParseFrameRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // The colon is searched only after the dash. For "10-20:5": dash 2, colon 5, first "10", last
  // the two characters "20", step "5"; for "10-20" the step is 1.
  const std::size_t colon = text.find(':', dash);
  const auto first = Number(text.substr(0, dash));
  const auto last = Number(text.substr(
      dash + 1, colon == std::string_view::npos ? std::string_view::npos : colon - dash - 1));
  const auto step = colon == std::string_view::npos ? std::optional<std::int64_t>(1)
                                                    : Number(text.substr(colon + 1));
  // "5-5" is a one-frame range; "20-10", a step of 0 and "-5" (empty FIRST) give nothing.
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
  // Only LAST is checked, since Number never yields a negative FIRST.
  if (range.last > largest) {
    problem = "frames " + std::to_string(range.first) + "-" + std::to_string(range.last) +
              " leave the sequence of " + target.output + ", numbered 0 to " +
              std::to_string(largest);
    return std::nullopt;
  }
  // `strokes` is true when the stroke file was given, so File adds the suffix back to each frame's
  // name.
  return FrameSequence(target.output, file != target.output, range);
}

std::string FrameSequence::File(std::int64_t index) const {
  // Inside the class, `Number` is the member, giving the frame number range_.At(index), not the
  // parser above.
  std::string name = FrameNameAt(output_, Number(index));
  if (strokes_) name += kStrokeFileSuffix;
  return name;
}

std::optional<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args,
                                                std::string* problem) {
  std::string ignored;
  // `why` always refers to a writable string, so every failure below can set it whether or not the
  // caller asked for the reason.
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
        why =
            "--frames takes FIRST-LAST or FIRST-LAST:STEP (whole numbers, FIRST not above LAST, "
            "STEP at least 1), not \"" +
            range + "\"";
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
    } else if (in.Is("--matte")) {
      std::string name;
      if (!in.Value("--matte", name)) return std::nullopt;
      if (name.empty()) {
        why = "--matte takes a picture's name";
        return std::nullopt;
      }
      command.matte = name;
    } else if (a == "--help" || a == "-h") {
      command.help = true;
      // Returning here skips every check below, so `--help` succeeds even with no FILE.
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
  // A matte without a frame number is accepted only for a single FILE without --frames.
  if (command.matte && SequenceFrameNumber(*command.matte) < 0 &&
      (command.frames || command.files.size() > 1)) {
    why = "--matte names one matte for several frames: its name needs a frame number";
    return std::nullopt;
  }
  const bool recolour = !command.recolourFrom.empty();
  if (recolour && !command.penName.empty()) {
    why = "--recolour and --pen-name do not go together";
    return std::nullopt;
  }
  // The pen list must be given exactly when --pen-name or --recolour is: `--pen a.spn` alone makes
  // the left side false and the right true, which fails.
  if (command.penList.empty() != (command.penName.empty() && !recolour)) {
    why = recolour ? "--recolour needs --pen LIST.spn" : "--pen and --pen-name go together";
    return std::nullopt;
  }
  return command;
}

}  // namespace shinestroke
