/*
 * Drives a timed playback. Start maps each frame of the sequence to a file and cache key, Tick
 * picks the position the clock has reached and shows it if its picture is ready, and Schedule
 * submits decodes for the nearest frames ahead of the playhead. Results come back through Deliver,
 * which stores them in the shared FrameCache after a room check ranked by RankOf, so the frames
 * shown latest are evicted first. A generation number ties cached pictures to the shown size: a
 * new size bumps it, clears the cache, and makes late results be ignored. Stop leaves keys and
 * position in place, so RankOf still ranks by the last playhead.
 */
#include "playback/player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "base/paths.h"
#include "frames/frame_files.h"

namespace shinestroke {
namespace {

// The pass length of a looping playback, which the playhead never reaches. It sits well under the
// int64 maximum so arithmetic on it stays in range.
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max() / 4;
// How often a playback waiting for a frame ("全コマ") looks again.
constexpr std::int64_t kWaitPoll = 2000;
// The key of the current frame's picture, which is shown from memory and is no file.
constexpr const char* kCurrentKey =
    "\x01"
    "current";

}  // namespace

std::int64_t Player::SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Player::Player(PictureStore& pictures, Screen& screen, DecodePool& decodes, FrameCache& cache)
    : pictures_(pictures), screen_(screen), decodes_(decodes), cache_(cache) {}

Player::~Player() {
  if (log_ != nullptr) std::fclose(log_);
}

void Player::Start(Sequence sequence, const Layer& current, int areaWidth, int areaHeight,
                   const PlaybackSettings& settings) {
  sequence_ = std::move(sequence);
  settings_ = settings;
  areaWidth_ = areaWidth;
  areaHeight_ = areaHeight;
  const std::size_t n = sequence_.Size();
  FrameFiles files(pictures_);
  keys_.assign(n, std::string());
  files_.assign(n, std::string());
  indexOf_.clear();
  failed_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (i == sequence_.current) {
      // The current frame gets no file and no indexOf_ entry, so RankOf ranks it kNever and
      // Schedule never decodes it.
      keys_[i] = kCurrentKey;
      continue;
    }
    files_[i] = ShownFile(pictures_, sequence_.frames[i]);
    keys_[i] = files.Key(files_[i]);
    indexOf_[keys_[i]] = i;
    // A file changed since it was read is read again.
    if (cache_.Has(keys_[i]) && cache_.VersionOf(keys_[i]) != pictures_.FileVersion(files_[i])) {
      cache_.Drop(keys_[i]);
    }
  }
  currentFull_ = current;
  const ShownSize size =
      ShownSizeFor(current.Width(), current.Height(), areaWidth, areaHeight, settings.proxy);
  // Pictures of another size are useless. Bumping the generation makes Deliver ignore decodes
  // already submitted at the old size.
  if (size != size_) {
    size_ = size;
    ++generation_;
    cache_.Clear();
    inFlight_.clear();
  }
  ScaleCurrent();
  playing_ = true;
  shown_ = skipped_ = 0;
  shownTimes_.clear();
  if (!logPath.empty() && log_ == nullptr) log_ = std::fopen(logPath.c_str(), "a");
  start_ = t0_ = clock();
  // Position 0 is the current frame, which is shown from memory and so is ready at once.
  Show(0, start_);
  Schedule();
}

void Player::Stop() {
  playing_ = false;
  // Clearing the card is all Stop resets; the sequence, keys and cache stay, so ranks and Label
  // still describe the last playback.
  card_.clear();
  if (log_ != nullptr) {
    std::fclose(log_);
    log_ = nullptr;
  }
}

void Player::ScaleCurrent() {
  auto shown = std::make_shared<Layer>(size_.width, size_.height);
  ScaleToFit(currentFull_, *shown);
  current_ = std::move(shown);
}

void Player::Resize(int areaWidth, int areaHeight, const PlaybackSettings& settings) {
  if (settings.rate != settings_.rate) {
    // The frame on the screen keeps its time; the frames after it follow the new rate.
    const std::int64_t due = DueAt(position_);
    settings_.rate = settings.rate;
    t0_ = due - static_cast<std::int64_t>(std::llround(position_ * 1e6 / settings_.rate));
  }
  settings_ = settings;
  areaWidth_ = areaWidth;
  areaHeight_ = areaHeight;
  const ShownSize size = ShownSizeFor(currentFull_.Width(), currentFull_.Height(), areaWidth,
                                      areaHeight, settings.proxy);
  if (size == size_) return;
  size_ = size;
  ++generation_;
  cache_.Clear();
  decodes_.ClearQueue();
  inFlight_.clear();
  ScaleCurrent();
  if (playing_) {
    // When the new-size picture is not cached yet, the old picture stays on screen and Paint
    // stretches it to the area.
    if (FrameCache::Picture now = PictureOf(shownIndex_)) onScreen_ = std::move(now);
    Paint();
    Schedule();
  }
}

std::int64_t Player::Count() const {
  if (settings_.loop) return kForever;
  // Without a loop, playback runs from the current frame to the shot's end and does not wrap. With
  // 240 frames and current 100, that is 140 positions.
  return static_cast<std::int64_t>(sequence_.Size() - sequence_.current);
}

std::size_t Player::IndexAt(std::int64_t position) const {
  const std::size_t n = sequence_.Size();
  if (n == 0) return 0;
  // Positions wrap around the shot from the current frame. With 10 frames and current 7, position
  // 5 is index 2.
  return (sequence_.current + static_cast<std::size_t>(position)) % n;
}

std::int64_t Player::DueAt(std::int64_t position) const {
  // Rounded to whole microseconds. At 24 fps, position 3 is due 125000 µs after t0.
  return t0_ + static_cast<std::int64_t>(std::llround(position * 1e6 / settings_.rate));
}

std::size_t Player::RankOf(const std::string& key) const {
  const auto it = indexOf_.find(key);
  if (it == indexOf_.end()) return FrameCache::kNever;
  const std::size_t n = sequence_.Size();
  const std::size_t i = it->second;
  const std::size_t head = IndexAt(position_);
  // Counts the distance forward, wrapping past the end. With 10 frames and the head at index 8,
  // index 2 is 4 ahead.
  if (settings_.loop) return (i + n - head) % n;
  // Without a loop, frames behind the head are never shown again, so they rank kNever and are
  // evicted first.
  return i >= head ? i - head : FrameCache::kNever;
}

bool Player::Ready(std::size_t index) const {
  // A failed frame counts as ready because its grey card can always be shown.
  if (index == sequence_.current || failed_.count(index) != 0) return true;
  return index < keys_.size() && cache_.Has(keys_[index]);
}

FrameCache::Picture Player::PictureOf(std::size_t index) const {
  if (index == sequence_.current) return current_;
  if (index >= keys_.size()) return nullptr;
  return cache_.Find(keys_[index]);
}

void Player::Show(std::int64_t position, std::int64_t now) {
  position_ = position;
  shownIndex_ = IndexAt(position);
  card_.clear();
  if (const auto failed = failed_.find(shownIndex_); failed != failed_.end()) {
    card_ = failed->second;
    auto grey = std::make_shared<Layer>(size_.width, size_.height);
    FillLayer(*grey, BgrTriple{96, 96, 96});
    onScreen_ = std::move(grey);
  } else {
    onScreen_ = PictureOf(shownIndex_);
  }
  Paint();
  ++shown_;
  shownTimes_.push_back(now);
  while (shownTimes_.size() > 2 && now - shownTimes_.front() > 1000000) shownTimes_.pop_front();
  if (log_ != nullptr) {
    std::fprintf(log_, "%lld %.1f\n", static_cast<long long>(sequence_.frames[shownIndex_].number),
                 static_cast<double>(now - start_) / 1000.0);
    std::fflush(log_);
  }
}

void Player::Paint() {
  if (!onScreen_) return;
  const CopyRect source{0, 0, onScreen_->Width(), onScreen_->Height()};
  const CopyRect dest{0, 0, areaWidth_, areaHeight_};
  // Stretching is skipped only when the picture exactly matches the area; a proxy or a different
  // size is stretched with nearest-neighbour sampling.
  const bool same = onScreen_->Width() == areaWidth_ && onScreen_->Height() == areaHeight_;
  screen_.PaintView(*onScreen_, source, dest, same ? Stretch::None : Stretch::Nearest);
}

std::int64_t Player::Tick() {
  if (!playing_) return -1;
  const std::int64_t now = clock();
  const double period = 1e6 / settings_.rate;
  const std::int64_t count = Count();
  // Checked before choosing a frame, so the last frame is held for a full frame time before
  // playback stops.
  if (!settings_.loop && now >= DueAt(count)) {
    Stop();  // the last frame of a playback that does not loop has had its time
    return -1;
  }
  std::int64_t target = static_cast<std::int64_t>(std::floor((now - t0_) / period));
  // A clock read just before a due time rounds to the frame before it.
  while (DueAt(target + 1) <= now) ++target;
  // Without a loop, the target never runs past the last frame.
  target = std::min(target, count - 1);
  bool waiting = false;
  if (target > position_) {
    if (settings_.everyFrame) {
      const std::int64_t next = position_ + 1;
      if (Ready(IndexAt(next))) {
        // Late by a frame or more (it was waited for): the frames after it follow from now.
        if (now >= DueAt(next + 1))
          t0_ = now - static_cast<std::int64_t>(std::llround(next * period));
        Show(next, now);
      } else {
        waiting = true;
      }
    } else {
      // The frames strictly between the playhead and the target are skipped. From 10 to 13, frames
      // 11 and 12 are counted.
      skipped_ += static_cast<std::size_t>(target - position_ - 1);
      if (Ready(IndexAt(target))) {
        Show(target, now);
      } else {
        ++skipped_;
        // The playhead moves on without painting, so the previous picture stays on screen while
        // the missing frame counts as skipped.
        position_ = target;
      }
    }
  }
  Schedule();
  if (waiting) return kWaitPoll;
  const std::int64_t next =
      settings_.loop ? DueAt(position_ + 1) : std::min(DueAt(position_ + 1), DueAt(count));
  return std::max<std::int64_t>(next - now, 0);
}

void Player::Deliver(DecodePool::Result result) {
  if (result.job.purpose != DecodePool::Purpose::kFrame) return;
  // Erased before the generation check, so stale jobs no longer take slots in Schedule's limit.
  inFlight_.erase(result.job.key);
  if (result.job.generation != generation_) return;
  const auto it = indexOf_.find(result.job.key);
  if (!result.picture) {
    // The file name is kept for the grey card. A key not in this playback's map is ignored.
    if (it != indexOf_.end()) failed_[it->second] = FileNameOf(result.job.path);
    return;
  }
  const std::size_t bytes = FrameCache::BytesFor(result.picture->Width(), result.picture->Height());
  // Room is kept for the frames still being decoded, so one arrival does not crowd out the rest.
  const std::size_t reserved = inFlight_.size() * FrameCache::BytesFor(size_.width, size_.height);
  const auto rank = [this](const std::string& key) { return RankOf(key); };
  if (cache_.MakeRoom(bytes, reserved, RankOf(result.job.key), rank)) {
    cache_.Put(result.job.key, std::move(result.picture), result.job.version);
  }
}

void Player::Schedule() {
  if (!playing_) return;
  const std::size_t n = sequence_.Size();
  // One more job than workers, so a worker finds a job queued when it finishes one.
  const std::size_t most = decodes_.Workers() + 1;
  const std::int64_t ahead =
      settings_.loop ? static_cast<std::int64_t>(n) - 1 : Count() - position_ - 1;
  const std::size_t frameBytes = FrameCache::BytesFor(size_.width, size_.height);
  const auto rank = [this](const std::string& key) { return RankOf(key); };
  for (std::int64_t d = 1; d <= ahead && inFlight_.size() < most; ++d) {
    const std::size_t i = IndexAt(position_ + d);
    const std::string& key = keys_[i];
    if (i == sequence_.current || failed_.count(i) != 0 || cache_.Has(key) ||
        inFlight_.count(key) != 0) {
      continue;
    }
    // The rank passed is the distance d, so the cache may evict only frames due later than this
    // one.
    if (!cache_.MakeRoom(frameBytes, inFlight_.size() * frameBytes, static_cast<std::size_t>(d),
                         rank)) {
      break;  // the cache is full of frames shown sooner
    }
    inFlight_.insert(key);
    decodes_.Submit({DecodePool::Purpose::kFrame, key, files_[i], size_, generation_,
                     pictures_.FileVersion(files_[i])});
  }
}

std::string Player::Label() const {
  double fps = 0;
  if (shownTimes_.size() >= 2 && shownTimes_.back() > shownTimes_.front()) {
    // The rate is frame intervals over the time they span: 25 times spread over 1,000,000 µs give
    // 24.0 fps.
    fps = static_cast<double>(shownTimes_.size() - 1) * 1e6 /
          static_cast<double>(shownTimes_.back() - shownTimes_.front());
  }
  char text[96];
  std::snprintf(text, sizeof text, "%zu/%zu %.1f fps", shownIndex_ + 1, sequence_.Size(), fps);
  return text;
}

}  // namespace shinestroke
