// Playing a shot at its frame rate: which frame is due, which are skipped, what is decoded next
// and what the cache keeps, the label of the frame shown and the rate reached, and the playback
// log. The window's state is never touched: the frames are painted over the drawing area, and
// stopping repaints the view as it was.
//
// The frame at position p of the playing order (0: the current frame) is due p frame times after
// the start. The current frame is shown from memory, as its next save would write it; every other
// from the cache, which the decoders keep filled ahead of the playhead. A frame not in the cache
// when it is due is skipped and counted; with "全コマ" playback waits for it and goes on from
// there. A frame that cannot be read is shown as a grey card with its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frames/picture_store.h"
#include "playback/decode_pool.h"
#include "playback/frame_cache.h"
#include "playback/frame_scale.h"
#include "playback/playback_settings.h"
#include "playback/sequence.h"
#include "ui/ui.h"

namespace shinestroke {

class Player {
 public:
  // Microseconds on a steady clock.
  using Clock = std::function<std::int64_t()>;
  static std::int64_t SteadyMicroseconds();

  Player(PictureStore& pictures, Screen& screen, DecodePool& decodes, FrameCache& cache);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  ~Player();

  Clock clock = SteadyMicroseconds;
  // Where each frame shown is logged (SHINESTROKE_PLAYBACK_LOG), one line a frame: its number and
  // the milliseconds since playback started; empty for no log.
  std::string logPath;

  bool Playing() const { return playing_; }
  // Starts at the current frame of `sequence`, showing `current` (what its next save would
  // write) for it, in a drawing area of `areaWidth` x `areaHeight`. Paints the first frame.
  void Start(Sequence sequence, const Layer& current, int areaWidth, int areaHeight,
             const PlaybackSettings& settings);
  // Stops; the caller repaints the view.
  void Stop();
  // The drawing area or the settings changed while playing: pictures of another shown size are
  // decoded again; the frame on the screen is painted again.
  void Resize(int areaWidth, int areaHeight, const PlaybackSettings& settings);
  // Takes the decoders' results, shows the frame due (counting those skipped), ends a playback
  // that does not loop after its last frame, and keeps the decoders busy. Returns the
  // microseconds until it wants to run again, or -1 once stopped.
  std::int64_t Tick();
  // A result of the decoders, taken by whoever takes them (frames while playing).
  void Deliver(DecodePool::Result result);

  // The frame on the screen and how far the playback has gone.
  const Sequence& Frames() const { return sequence_; }
  std::size_t ShownIndex() const { return shownIndex_; }
  std::size_t FramesShown() const { return shown_; }
  std::size_t FramesSkipped() const { return skipped_; }
  // "12/240 23.9 fps": the frame shown among the shot's, and the rate reached over the last
  // second.
  std::string Label() const;
  // The name on the grey card shown for a frame that cannot be read; empty for a picture.
  const std::string& CardName() const { return card_; }
  // The shown size frames are kept at.
  ShownSize Size() const { return size_; }
  // Whether the frame at `index` of the shot is ready to be shown.
  bool Ready(std::size_t index) const;
  // The picture kept for the frame at `index` (the current frame's from memory), or null.
  FrameCache::Picture PictureOf(std::size_t index) const;
  // How many frames ahead of the playhead the file `key` is shown next (FrameCache::RankOf), as
  // the last playback left it.
  std::size_t RankOf(const std::string& key) const;
  // The cache keys of the shot's frames (the files they show).
  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  std::size_t IndexAt(std::int64_t position) const;
  std::int64_t Count() const;  // positions in one pass (to the last frame without a loop)
  std::int64_t DueAt(std::int64_t position) const;
  void Show(std::int64_t position, std::int64_t now);
  void Paint();
  void Schedule();
  void ScaleCurrent();

  PictureStore& pictures_;
  Screen& screen_;
  DecodePool& decodes_;
  FrameCache& cache_;

  bool playing_ = false;
  Sequence sequence_;
  PlaybackSettings settings_;
  int areaWidth_ = 0;
  int areaHeight_ = 0;
  ShownSize size_;
  std::uint64_t generation_ = 0;
  std::vector<std::string> keys_;
  std::vector<std::string> files_;
  std::map<std::string, std::size_t> indexOf_;
  // Frames that could not be read: their names, for the card.
  std::map<std::size_t, std::string> failed_;
  std::set<std::string> inFlight_;
  Layer currentFull_;
  FrameCache::Picture current_;
  // What is on the screen: kept alive while the drawing area shows it.
  FrameCache::Picture onScreen_;
  std::string card_;

  std::int64_t start_ = 0;  // when playback started
  std::int64_t t0_ = 0;     // when position 0 is due
  std::int64_t position_ = 0;
  std::size_t shownIndex_ = 0;
  std::size_t shown_ = 0;
  std::size_t skipped_ = 0;
  std::deque<std::int64_t> shownTimes_;
  std::FILE* log_ = nullptr;
};

}  // namespace shinestroke
