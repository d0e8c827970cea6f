// Playback in the main window: "再生(&Y)" plays the shot the current frame belongs to at its frame
// rate, over the drawing area, and stops back on the frame it was on, its strokes, history and
// selection untouched (nothing is saved or stepped). The settings in the strip's row, the strip
// itself ("コマ一覧"), the decoders and the cache they fill are here too.
//
// Everything runs on the user interface's thread but the decoding: the window calls Tick() when
// it asks to be called, and Sync() after every other handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "canvas/view.h"
#include "frames/frame_workflow.h"
#include "frames/picture_store.h"
#include "frames/settings_file.h"
#include "playback/decode_pool.h"
#include "playback/frame_cache.h"
#include "playback/frame_strip.h"
#include "playback/playback_settings.h"
#include "playback/player.h"
#include "ui/ui.h"

namespace shinestroke {

class Playback {
  // First: the player and the strip hand it jobs, and it outlives neither.
  DecodePool decodes_;

 public:
  // The row under the frame while the strip is shown: its settings line and the strip.
  static constexpr int kStripRowHeight = 88;

  Playback(PictureLayers& layers, View& view, FrameWorkflow& frames, PictureStore& pictures,
           Screen& screen, UserDialogs& dialogs, SettingsFile& settings,
           std::uint64_t memoryBytes = MemoryLimit(), unsigned workers = 0);
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // The controls' state: the settings, and the two number fields' texts ("コマ/秒",
  // "キャッシュ (MB)"), which count once committed (Enter or leaving the field).
  PlaybackSettings settings;
  std::string rateText;
  std::string cacheText;
  int MaxCacheMB() const { return maxCacheMB_; }

  // The window's first showing, before the frames are loaded: the settings from the file.
  void FormShow();

  bool Playing() const { return player.Playing(); }
  // "再生(&Y)", Alt+Y and Space: starts or stops. A frame whose names have no frame number beeps
  // and nothing starts.
  void PlayClick();
  // Stops (Esc while playing); nothing when not playing.
  void Stop();
  // The window's timer: see Player::Tick.
  std::int64_t Tick();
  // After every handler: decoded pictures taken in, the strip kept with the frame and its names,
  // a playback kept at the drawing area's size.
  void Sync();

  // The settings' controls. A rate (1 to 120) or cache size (16 MB to the memory's size) out of
  // its range is refused: the field shows the value kept, with a beep.
  void RateKeyPress(char key);
  void RateExit();
  void CacheKeyPress(char key);
  void CacheExit();
  void LoopClick(bool checked);
  void EveryFrameClick(bool checked);
  // "1/2" (2) and "1/4" (4): ticking one unticks the other; unticking shows frames whole.
  void ProxyClick(int proxy, bool checked);
  // "コマ一覧": the strip shown under the drawing area, the window 88 pixels taller.
  void FrameStripClick(bool checked);
  // The strip on the screen is `width` wide; a wheel turn over it; a click at `x` goes to the
  // frame clicked, stepping all three names by the difference with one save (not while playing).
  void StripResized(int width);
  void StripWheel(int delta);
  void StripClick(int x);

  // The height the row under the frame takes (0 while the strip is hidden).
  int RowBelowHeight() const { return settings.strip ? kStripRowHeight : 0; }
  // "12/240 23.9 fps" while playing; empty otherwise.
  std::string Label() const { return Playing() ? player.Label() : std::string(); }
  // Pictures being read (the window keeps looking in while there are).
  bool Busy() const { return decodes_.Pending() != 0; }

  DecodePool& Decodes() { return decodes_; }
  FrameCache cache;
  Player player;
  FrameStrip strip;

 private:
  void CommitRate();
  void CommitCache();
  void Refit();
  FrameCache::RankOf Ranks() const;

  PictureLayers& layers_;
  View& view_;
  FrameWorkflow& frames_;
  PictureStore& pictures_;
  UserDialogs& dialogs_;
  SettingsFile& settings_;
  std::uint64_t memoryBytes_;
  int maxCacheMB_;
  // The names the strip was made for, and whether a save since calls for making it again.
  std::pair<std::string, std::string> stripNames_;
  bool stripStale_ = true;
  std::size_t keptInView_ = 0;
};

}  // namespace shinestroke
