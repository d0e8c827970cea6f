/*
 * Parses the options of `shinestroke track` and runs it: the key is opened, the frames each way
 * from it are listed nearest first, and each direction is tracked in order by one tracker, because
 * each frame's pin search builds on the trails of the frames before it. A tracked frame becomes a
 * WriteJob. With spare jobs it goes through a bounded WriteQueue to writer threads, which hand
 * their layers back through a LayerPool. With no spare jobs the tracker writes it inline. Every
 * outcome, from trackers or writers, goes through one locked `finished` step that counts it,
 * reports it and gathers pin rows for the optional keyframe export.
 */
#include "render/track_command.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "base/durable_file.h"
#include "frames/frame_names.h"
#include "render/ae_keyframes.h"
#include "render/command_args.h"
#include "render/frame_report.h"
#include "render/progress.h"
#include "render/render_workers.h"

namespace shinestroke {
namespace {

// Frames looked for each way from the key when no range is given.
constexpr std::int64_t kTrackReach = 1000;

// A decimal number that ends the text: digits, an optional sign, point and exponent.
bool Decimal(std::string_view text, double& value) {
  // A leading '+' is refused here, and isfinite refuses the "inf" and "nan" that from_chars
  // accepts.
  if (text.empty() || text.front() == '+') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool Whole(std::string_view text, std::int64_t low, std::int64_t high, int& value) {
  // The first character must be a digit, so no sign gets through, and nine characters at most
  // keeps the value within int before the range check.
  if (text.empty() || text.front() < '0' || text.front() > '9' || text.size() > 9) return false;
  std::int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be read: "12x" stops at 'x' and fails.
  if (error != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

using Clock = std::chrono::steady_clock;

std::int64_t Since(Clock::time_point began) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
}

// What became of one frame.
struct Outcome {
  std::int64_t number = 0;
  std::string output;
  // Points at one of four literals, which `finished` compares as strings.
  const char* status = "written";  // "written", "skipped", "lost" or "failed"
  std::optional<Message> reason;   // why it was skipped, lost or failed
  std::optional<Message> note;     // files kept, a folder not synced
  std::vector<StoredPin> pins;     // where its pins were found, when they were looked for
  std::int64_t ms = 0;
};

// A frame tracked and waiting to be written.
struct WriteJob {
  TrackTarget target;
  FramePixels pixels;
  Layer source;
  StoredStrokes strokes;
  std::vector<StoredPin> pins;
  Clock::time_point began;
};

// The frames tracked and waiting for a writer, at most a few at a time (each holds a picture).
class WriteQueue {
 public:
  // Capacity is at least 1, so a queue made for zero writers (capacity 0 asked) is still valid,
  // though nothing is pushed to it then.
  explicit WriteQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}
  void Push(WriteJob job) {
    std::unique_lock lock(mutex_);
    // Blocks the tracker while the queue is full, so at most `capacity_` pictures wait in memory
    // at once.
    room_.wait(lock, [&] { return jobs_.size() < capacity_; });
    jobs_.push_back(std::move(job));
    ready_.notify_one();
  }
  // The next job; nothing once the queue is closed and empty.
  std::optional<WriteJob> Pop() {
    std::unique_lock lock(mutex_);
    // Sleeps until there is a job or the queue is closed; jobs pushed before Close are still
    // handed out before nullopt ends the writer's loop.
    ready_.wait(lock, [&] { return !jobs_.empty() || closed_; });
    if (jobs_.empty()) return std::nullopt;
    WriteJob job = std::move(jobs_.front());
    jobs_.pop_front();
    room_.notify_one();
    return job;
  }
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    // Wakes every waiting writer, not one, so all of them see the close and return.
    ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<WriteJob> jobs_;
  std::size_t capacity_;
  bool closed_ = false;
};

// Layers given back by the writers for the trackers to read the next frames into.
class LayerPool {
 public:
  Layer Take() {
    const std::lock_guard lock(mutex_);
    // An empty pool gives a default Layer, which the tracker then reads a frame into.
    if (free_.empty()) return Layer();
    Layer layer = std::move(free_.back());
    free_.pop_back();
    return layer;
  }
  void Give(Layer layer) {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(layer));
  }

 private:
  std::mutex mutex_;
  std::vector<Layer> free_;
};

}  // namespace

std::optional<TrackCommand> ParseTrackCommand(const std::vector<std::string>& args,
                                              std::string* problem) {
  std::string ignored;
  // `problem` may be null; messages then go to a local string so the code below can always write
  // `why`.
  std::string& why = problem != nullptr ? *problem : ignored;
  why.clear();
  TrackCommand command;
  std::vector<std::string> files;
  CommandArgs in(args, why);
  while (in.Next()) {
    const std::string& a = in.Arg();
    std::string v;
    if (in.IsFile()) {
      files.push_back(a);
    } else if (in.Is("--pin")) {
      if (!in.Value("--pin", v)) return std::nullopt;
      const std::size_t comma = v.find(',');
      PinPoint p;
      // Splits at the first comma. "1.5,2" gives x 1.5 and y 2, while "1,2,3" fails because
      // Decimal must consume all of "2,3".
      if (comma == std::string::npos || !Decimal(std::string_view(v).substr(0, comma), p.x) ||
          !Decimal(std::string_view(v).substr(comma + 1), p.y)) {
        why = "--pin takes X,Y, two numbers in picture pixels, not \"" + v + "\"";
        return std::nullopt;
      }
      command.pins.push_back(p);
      // Checked after the push, so it is the pin beyond kMaxPins that fails.
      if (command.pins.size() > static_cast<std::size_t>(kMaxPins)) {
        why = "at most " + std::to_string(kMaxPins) + " pins can be followed (--pin)";
        return std::nullopt;
      }
    } else if (in.Is("--frames")) {
      if (!in.Value("--frames", v)) return std::nullopt;
      command.frames = ParseFrameRange(v);
      // A colon is refused even where ParseFrameRange accepts the text.
      if (!command.frames || v.find(':') != std::string::npos) {
        why = "--frames takes FIRST-LAST (whole numbers, FIRST not above LAST), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (in.Is("--patch")) {
      if (!in.Value("--patch", v)) return std::nullopt;
      // The patch must be odd as well as in range: 31 passes, while 32 fails on parity.
      if (!Whole(v, kSmallestPatch, kLargestPatch, command.options.patch) ||
          command.options.patch % 2 == 0) {
        why = "--patch takes an odd number from 7 to 255, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (in.Is("--search")) {
      if (!in.Value("--search", v)) return std::nullopt;
      if (!Whole(v, 1, kLargestSearch, command.options.search)) {
        why = "--search takes a number of pixels from 1 to 512, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (in.Is("--min-score")) {
      if (!in.Value("--min-score", v)) return std::nullopt;
      if (!Decimal(v, command.options.minScore) || command.options.minScore < 0 ||
          command.options.minScore > 1) {
        why = "--min-score takes a number from 0 to 1, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (in.Is("--jobs")) {
      if (!in.Value("--jobs", v)) return std::nullopt;
      if (!Whole(v, 1, 1024, command.jobs)) {
        why = "--jobs takes a number from 1 to 1024, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--json") {
      command.json = true;
    } else if (in.Is("--export-ae")) {
      if (!in.Value("--export-ae", command.exportAe)) return std::nullopt;
      if (command.exportAe.empty()) {
        why = "--export-ae takes a PREFIX for its files";
        return std::nullopt;
      }
    } else if (in.Is("--fps")) {
      if (!in.Value("--fps", v)) return std::nullopt;
      // Written as !(fps > 0) so that anything not above zero fails, in addition to the upper
      // limit of 1000.
      if (!Decimal(v, command.fps) || !(command.fps > 0) || command.fps > 1000) {
        why = "--fps takes a frame rate above 0, at most 1000, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--help" || a == "-h") {
      command.help = true;
      // Returns at once, so later arguments and the KEY check are not looked at.
      return command;
    } else {
      why = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Exactly one KEY: none and two or more are both usage errors.
  if (files.size() != 1) {
    why = files.empty() ? "no KEY given" : "one KEY only";
    return std::nullopt;
  }
  command.key = files.front();
  return command;
}

int RunTrack(const std::vector<std::string>& args, PictureStore& pictures, std::ostream& out,
             std::ostream& err, bool terminal, const RenderTexts& texts) {
  std::string problem;
  const std::optional<TrackCommand> command = ParseTrackCommand(args, &problem);
  if (const std::optional<int> status =
          UsageOrHelp(command, problem, args, "track", kTrackUsage, out, err)) {
    return *status;
  }
  std::optional<TrackKey> key;
  try {
    // Opening the key throws when it cannot be tracked from; that is reported with status 2 before
    // any frame is written.
    key.emplace(RenderTargetFor(command->key).output, pictures, command->options,
                command->pins.empty() ? nullptr : &command->pins);
  } catch (const std::exception& e) {
    err << "shinestroke track: " << texts.human(MessageOf(e)) << "\n";
    return 2;
  }
  const std::int64_t n = key->Number();

  // The frames each way from the key, nearest first.
  std::vector<std::vector<std::int64_t>> directions(2);
  if (command->frames) {
    const FrameRange& r = *command->frames;
    // Both ends of the range must hold the key's frame between them and lie in the key's sequence.
    if (n < r.first || n > r.last || !key->Holds(r.first) || !key->Holds(r.last)) {
      err << "shinestroke track: --frames " << r.first << "-" << r.last
          << (n < r.first || n > r.last ? " does not hold the key's frame " + std::to_string(n)
                                        : " leaves the sequence of " + key->Output())
          << "\n";
      return 2;
    }
    // Nearest first: with key 10 and --frames 5-13, the forward list is 11, 12, 13 and the
    // backward list is 9, 8, 7, 6, 5.
    for (std::int64_t f = n + 1; f <= r.last; ++f) directions[0].push_back(f);
    for (std::int64_t f = n - 1; f >= r.first; --f) directions[1].push_back(f);
  } else {
    for (const int step : {1, -1}) {
      std::vector<std::int64_t>& frames = directions[step > 0 ? 0 : 1];
      // Without a range, each way stops at the first frame outside the sequence, beyond
      // kTrackReach from the key, or whose input is missing; frames past a gap are not reached.
      for (std::int64_t f = n + step;
           key->Holds(f) && std::llabs(f - n) <= kTrackReach && pictures.Exists(key->InputAt(f));
           f += step) {
        frames.push_back(f);
      }
    }
  }
  // Dropping empty directions makes directions.size() the number of trackers needed; if only
  // backward frames remain, they move to index 0.
  std::erase_if(directions, [](const std::vector<std::int64_t>& d) { return d.empty(); });
  std::int64_t count = 0;
  for (const auto& d : directions) count += static_cast<std::int64_t>(d.size());

  // The parallelism: a thread tracking each direction, and the rest writing the frames they
  // track. With one job everything runs here, in turn.
  const std::int64_t jobs = JobCount(std::max<std::int64_t>(count, 1), command->jobs);
  // At most two trackers and the remaining jobs as writers: 8 jobs with both directions gives 2
  // trackers and 6 writers, while 1 job gives 1 tracker and no writers, so writing happens inline.
  const std::size_t trackers =
      std::min<std::size_t>(directions.size(), static_cast<std::size_t>(jobs));
  const std::size_t writers =
      jobs > static_cast<std::int64_t>(trackers) ? static_cast<std::size_t>(jobs) - trackers : 0;

  std::mutex report;
  std::ostream& summary = command->json ? err : out;
  std::int64_t written = 0, skipped = 0, lost = 0, failed = 0, done = 0;
  Progress progress(err, terminal, count);
  // Each pin's rows for the keyframe text: the key, then every frame it was found in.
  std::map<std::int32_t, std::vector<KeyframeRow>> rows;
  // Each pin's rows start with the key itself at relative frame 0.
  for (const KeyPin& k : key->Pins()) rows[k.pin.number].push_back({0, k.pin.x, k.pin.y});

  // Called from trackers and writers alike, so the counters, messages, rows, JSON lines and
  // progress bar are all changed under `report`.
  const auto finished = [&](const Outcome& o) {
    const std::lock_guard lock(report);
    const std::string status = o.status;
    if (status == "written") ++written;
    if (status == "skipped") ++skipped;
    if (status == "lost") ++lost;
    if (status == "failed") ++failed;
    if (o.reason) {
      const std::string said = texts.human(*o.reason);
      if (status == "skipped") {
        progress.Say(texts.human(
            Message(QT_TRANSLATE_NOOP("Messages", "飛ばしました: %1: %2"), o.output, *o.reason)));
      } else {
        progress.Say(status + ": " + said);
      }
    }
    if (o.note) progress.Say(texts.human(*o.note));
    // Pins of a lost frame are not exported; other frames add rows at frames counted from the key,
    // so frame 7 with key 10 gives -3.
    if (status != "lost") {
      for (const StoredPin& p : o.pins) rows[p.number].push_back({o.number - n, p.x, p.y});
    }
    if (command->json) {
      const std::string reason = o.reason ? texts.fixed(*o.reason) : std::string();
      // Flushed per line so that a reader of standard output sees each frame as it finishes.
      out << FrameReportLine({o.number, o.output, o.status, o.ms, reason, &o.pins}) << std::flush;
    }
    progress.Show(++done);
  };

  // Two waiting frames per writer keep writers busy while bounding the pictures held.
  WriteQueue queue(2 * writers);
  LayerPool pool;
  const auto write = [&](WriteJob& job, TrackLayers& layers) {
    // A throw while writing marks only this frame as failed; tracking of later frames goes on. Its
    // time counts from when tracking of the frame began.
    Outcome o{job.target.number, job.target.output, "written", std::nullopt,
              std::nullopt,      job.pins,          0};
    try {
      o.note = WriteTrackedFrame(*key, job.target, job.pixels, job.source, std::move(job.strokes),
                                 layers, pictures);
    } catch (const std::exception& e) {
      o.status = "failed";
      o.reason = MessageOf(e);
    }
    o.ms = Since(job.began);
    finished(o);
  };
  const auto track = [&](const std::vector<std::int64_t>& frames) {
    PinSearch search;
    // The state of one direction: trails start at the key's pins and grow frame by frame, so a
    // direction must be tracked in order on one thread.
    PinTrails trails = StartingTrails(*key);
    TrackLayers own;
    Layer source;
    for (const std::int64_t f : frames) {
      const Clock::time_point began = Clock::now();
      Outcome o;
      o.number = f;
      try {
        const TrackTarget target = TargetOf(*key, f, pictures);
        o.output = target.output;
        if (writers > 0 && source.Empty()) source = pool.Take();
        const FramePixels pixels = LoadTarget(*key, target, source, pictures);
        const FoundPins found = FindPins(*key, source, f, trails, search);
        o.pins = found.pins;
        if (found.lost) {
          o.status = "lost";
          o.reason = found.lost;
          o.ms = Since(began);
          finished(o);
          // A lost pin ends this direction: later frames in it get no outcome at all.
          return;  // the frames beyond are not written
        }
        // Trails are extended before the skip check, so a skipped frame still guides the search in
        // the next frame.
        Extend(trails, found);
        if (target.skip) {
          o.status = "skipped";
          o.reason = target.skip;
          o.ms = Since(began);
          finished(o);
          continue;
        }
        WriteJob job{target,     pixels, std::move(source), TrackedStrokes(*key, found),
                     found.pins, began};
        // The moved-from layer is replaced with a fresh one before the next frame can read into
        // it.
        source = Layer();
        if (writers > 0) {
          queue.Push(std::move(job));
        } else {
          write(job, own);
          source = std::move(job.source);  // its memory reads the next frame
        }
      } catch (const std::exception& e) {
        // The frame's pixels could not be had: nothing to follow the pins through.
        o.status = "failed";
        o.reason = MessageOf(e);
        o.ms = Since(began);
        finished(o);
        return;
      }
    }
  };

  std::vector<std::thread> threads;
  // Writers start before tracking does, so the queue drains while it fills.
  for (std::size_t w = 0; w < writers; ++w) {
    threads.emplace_back([&] {
      TrackLayers layers;
      while (std::optional<WriteJob> job = queue.Pop()) {
        write(*job, layers);
        pool.Give(std::move(job->source));
      }
    });
  }
  // With one tracker, the directions run here in turn, forward first when both exist; with two,
  // the backward direction gets its own thread.
  if (trackers <= 1) {
    for (const auto& frames : directions) track(frames);
  } else {
    std::thread other([&] { track(directions[1]); });
    track(directions[0]);
    other.join();
  }
  // Closed only after every tracker has returned, so no push follows it; writers finish what is
  // queued, and joining them before Finish and the summary makes the counts final.
  queue.Close();
  for (std::thread& t : threads) t.join();
  progress.Finish();

  bool exported = true;
  if (!command->exportAe.empty()) {
    for (auto& [number, pinRows] : rows) {
      // Rows arrive in finish order, mixed from both directions; sorting by relative frame puts
      // backward frames before the key's row 0.
      std::stable_sort(
          pinRows.begin(), pinRows.end(),
          [](const KeyframeRow& a, const KeyframeRow& b) { return a.frame < b.frame; });
      // For example, prefix "out/shot" and pin 3 give "out/shot.pin3.txt".
      const std::string path = command->exportAe + ".pin" + std::to_string(number) + ".txt";
      try {
        ReplaceFileDurably(path, AeKeyframeText(pinRows, command->fps, key->Strokes().info.width,
                                                key->Strokes().info.height));
      } catch (const FolderNotSynced&) {
        // In place all the same.
      } catch (const std::exception& e) {
        err << "failed: " << texts.human(MessageOf(e)) << "\n";
        exported = false;
      }
    }
  }
  summary << written << " written, " << skipped << " skipped, " << lost << " lost, " << failed
          << " failed" << std::endl;
  // Skipped frames do not make the status 1; lost pins, failed frames or a failed export do.
  return lost == 0 && failed == 0 && exported ? 0 : 1;
}

}  // namespace shinestroke
