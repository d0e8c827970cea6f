/*
 * Parses and runs the inbetween command. The arguments become an InbetweenCommand holding two key
 * names and the look options. The keys are read and paired into KeyFrames, and each frame between
 * them is written in order under a progress bar, followed by a final count. Bad usage goes through
 * UsageOrHelp, and keys that cannot be used end the run with status 2 before any frame is written.
 * A frame that throws is counted as failed without stopping the rest.
 */
#include "render/inbetween_command.h"

#include <charconv>

#include "frames/inbetween_frames.h"
#include "inbetween/easing.h"
#include "render/command_args.h"
#include "render/progress.h"

namespace shinestroke {
namespace {

// "A:B", split at its one colon.
bool SplitPair(const std::string& text, std::string_view& a, std::string_view& b) {
  // Exactly one colon is required: "0.5:8" splits into "0.5" and "8", while "0.5" and "0.5:8:2"
  // are refused.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
  a = std::string_view(text).substr(0, colon);
  b = std::string_view(text).substr(colon + 1);
  return true;
}

template <typename T>
bool Whole(std::string_view text, T& value) {
  // Requiring a digit first refuses signs, so "-3" and "+3" both fail. The end check refuses
  // trailing text such as "8x", and from_chars reports a value too large for T as an error.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool Decimal(std::string_view text, double low, double high, double& value) {
  // A leading digit or point admits ".5" but refuses signs and words such as "inf". The value must
  // then lie in [low, high], for example 0 to 1 for the shutter.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

}  // namespace

std::optional<InbetweenCommand> ParseInbetweenCommand(const std::vector<std::string>& args,
                                                      std::string* problem) {
  std::string ignored;
  // With no `problem` pointer, reasons go to a local and are dropped, so the code below can always
  // assign to `why`.
  std::string& why = problem != nullptr ? *problem : ignored;
  why.clear();
  InbetweenCommand command;
  std::vector<std::string> files;
  // CommandArgs writes its own "needs a value" reason into the same string.
  CommandArgs in(args, why);
  while (in.Next()) {
    const std::string& a = in.Arg();
    std::string v;
    std::string_view x, y;
    if (in.IsFile()) {
      files.push_back(a);
    } else if (in.Is("--ease")) {
      if (!in.Value("--ease", v)) return std::nullopt;
      const auto easing = EasingNamed(v);
      if (!easing) {
        why = "--ease takes linear, in, out or in-out, not \"" + v + "\"";
        return std::nullopt;
      }
      command.look.easing = *easing;
    } else if (in.Is("--motion-blur")) {
      if (!in.Value("--motion-blur", v)) return std::nullopt;
      int samples = 0;
      // The shutter is parsed straight into the look, since any refusal discards the whole
      // command. The sample count goes to a local first so it can be range-checked before it is
      // stored.
      if (!SplitPair(v, x, y) || !Decimal(x, 0, 1, command.look.shutter) || !Whole(y, samples) ||
          samples < 1 || samples > kMostBlurSamples) {
        why =
            "--motion-blur takes SHUTTER:SAMPLES (SHUTTER from 0 to 1, SAMPLES from 1 to 256), "
            "not \"" +
            v + "\"";
        return std::nullopt;
      }
      command.look.blurSamples = samples;
    } else if (in.Is("--flicker")) {
      if (!in.Value("--flicker", v)) return std::nullopt;
      // The seed has no range test of its own: from_chars refuses anything that does not fit the
      // look's seed field.
      if (!SplitPair(v, x, y) || !Decimal(x, 0, 100, command.look.flickerPercent) ||
          !Whole(y, command.look.flickerSeed)) {
        why =
            "--flicker takes AMOUNT:SEED (AMOUNT from 0 to 100 per cent, SEED a whole number "
            "from 0 to 18446744073709551615), not \"" +
            v + "\"";
        return std::nullopt;
      }
    } else if (a == "--help" || a == "-h") {
      // --help returns at once, so any arguments after it are not checked at all.
      command.help = true;
      return command;
    } else {
      why = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Files are collected in argument order, and exactly two are needed; the first is KEY_A.
  if (files.size() != 2) {
    why = "two keys are needed, KEY_A and KEY_B";
    return std::nullopt;
  }
  command.first = files[0];
  command.second = files[1];
  return command;
}

int RunInbetween(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
                 std::ostream& err, bool terminal, const RenderTexts& texts) {
  std::string problem;
  const std::optional<InbetweenCommand> command = ParseInbetweenCommand(args, &problem);
  if (const std::optional<int> status =
          UsageOrHelp(command, problem, args, "inbetween", kInbetweenUsage, out, err)) {
    return *status;
  }
  std::optional<KeyFrames> keys;
  try {
    // Each key is reduced to its output picture name, since the usage lets a KEY be either the
    // picture or its stroke file.
    keys.emplace(RenderTargetFor(command->first).output, RenderTargetFor(command->second).output,
                 pictures);
  } catch (const std::exception& e) {
    err << "shinestroke inbetween: " << texts.human(MessageOf(e)) << "\n";
    return 2;
  }

  const std::vector<BetweenFrame>& frames = keys->Frames();
  const auto count = static_cast<std::int64_t>(frames.size());
  std::int64_t written = 0, failed = 0, done = 0;
  // One set of working layers is reused for every frame written.
  InbetweenLayers layers;
  Progress progress(err, terminal, count);
  for (const BetweenFrame& frame : frames) {
    // A frame in the range that is itself a key is only named. It counts neither as written nor as
    // failed, but it still advances the bar.
    if (frame.key) {
      progress.Say(texts.human(
          Message(QT_TRANSLATE_NOOP("Messages", "キーなので飛ばしました: %1"), frame.output)));
    } else {
      try {
        // Write may return a note about the frame it wrote; the note is printed above the bar.
        if (const std::optional<Message> note = keys->Write(frame, command->look, layers)) {
          progress.Say(texts.human(*note));
        }
        ++written;
      } catch (const std::exception& e) {
        ++failed;
        progress.Say("failed: " + texts.human(MessageOf(e)));
      }
    }
    // `done` counts every frame, whether key, written or failed, so the bar reaches `count` at the
    // end.
    progress.Show(++done);
  }
  progress.Finish();
  out << written << " written, " << failed << " failed" << std::endl;
  // Status 1 when any frame failed, even if the others were written.
  return failed == 0 ? 0 : 1;
}

}  // namespace shinestroke
