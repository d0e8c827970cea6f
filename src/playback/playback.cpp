/*
 * Ties the player, the strip, the decode pool and the frame cache to the window's frame workflow
 * and settings file. The constructor sizes the cache from the memory limit and hooks the
 * workflow's save callback, so a saved frame replaces its cached picture and marks the strip
 * stale. FormShow then replaces those defaults with the file's values. Handlers write each changed
 * setting to the file at once. Sync passes every decode result to the strip and the player, and
 * rebuilds the strip when the frame's names change or a save marked it stale.
 */
#include "playback/playback.h"

#include <string>

#include "frames/frame_files.h"

namespace shinestroke {

Playback::Playback(PictureLayers& layers, View& view, FrameWorkflow& frames, PictureStore& pictures,
                   Screen& screen, UserDialogs& dialogs, SettingsFile& settingsFile,
                   std::uint64_t memoryBytes, unsigned workers)
    : decodes_(pictures, workers),
      cache(static_cast<std::size_t>(DefaultCacheMB(memoryBytes)) << 20),
      player(pictures, screen, decodes_, cache),
      strip(pictures, decodes_),
      layers_(layers),
      view_(view),
      frames_(frames),
      pictures_(pictures),
      dialogs_(dialogs),
      settings_(settingsFile),
      memoryBytes_(memoryBytes),
      maxCacheMB_(shinestroke::MaxCacheMB(memoryBytes)) {
  // Until FormShow reads the file, the cache setting matches the budget the cache was just built
  // with.
  settings.cacheMB = DefaultCacheMB(memoryBytes);
  rateText = std::to_string(settings.rate);
  cacheText = std::to_string(settings.cacheMB);
  // A frame saved replaces the picture kept of it, and its thumbnail.
  frames_.saved = [this](const std::string& output, const Layer& picture) {
    // The frame showed its input until it had an output: either picture kept gives way.
    FrameFiles files(pictures_);
    // Both names become cache keys, so they can be compared and looked up in the same map the
    // player fills.
    const std::string key = files.Key(output);
    const std::string input = files.Key(frames_.inputFilen.text);
    // A picture cached under the output's key is replaced; otherwise the one under the input's key
    // is, since the frame was shown from its input until now.
    const FrameCache::Picture old = cache.Has(key) ? cache.Find(key) : cache.Find(input);
    if (old) {
      // The new picture keeps the old one's dimensions, which are the shown size playback uses, so
      // the player can use it without decoding the file again.
      auto shown = std::make_shared<Layer>(old->Width(), old->Height());
      ScaleToFit(picture, *shown);
      // Dropped only when the keys differ; when input and output are the same file, dropping would
      // remove the entry Put is about to refresh.
      if (input != key) cache.Drop(input);
      // Stored with the output file's version, so Player::Start keeps it rather than treating it
      // as changed since it was read.
      cache.Put(key, std::move(shown), pictures_.FileVersion(output));
    }
    if (settings.strip) strip.Saved(key, picture);
    // Set even while the strip is hidden, so showing it later rebuilds it from the names as they
    // are then.
    stripStale_ = true;
  };
}

void Playback::FormShow() {
  settings = ReadPlaybackSettings(settings_, memoryBytes_);
  rateText = std::to_string(settings.rate);
  cacheText = std::to_string(settings.cacheMB);
  // MB become bytes by shifting left 20: 2048 gives 2147483648. The ranks let the cache evict the
  // frames that would be shown latest.
  cache.SetBudget(static_cast<std::size_t>(settings.cacheMB) << 20, Ranks());
  view_.rowBelowHeight = RowBelowHeight();
}

FrameCache::RankOf Playback::Ranks() const {
  // Captures this, so the function is valid only while this Playback lives; it ranks keys by the
  // player's last playhead.
  return [this](const std::string& key) { return player.RankOf(key); };
}

void Playback::PlayClick() {
  if (Playing()) {
    Stop();
    return;
  }
  // No sequence means the names carry no frame number, so there is nothing to play.
  std::optional<Sequence> sequence =
      FindSequence(pictures_, frames_.inputFilen.text, frames_.outputFilen.text);
  if (!sequence) {
    dialogs_.Beep();
    return;
  }
  // The current frame is played as its next save would write it, not as the file on disk holds it.
  const Layer& current = frames_.PictureToSave();
  view_.HideOutlines(true);
  player.Start(std::move(*sequence), current, view_.geometry.drawableWidth,
               view_.geometry.drawableHeight, settings);
}

void Playback::Stop() {
  if (!Playing()) return;
  player.Stop();
  view_.HideOutlines(false);
  view_.ComposeView();
}

std::int64_t Playback::Tick() {
  // Takes decoded results first, so a frame that arrived since the last tick can be shown by this
  // one.
  Sync();
  const std::int64_t wait = player.Tick();
  if (wait < 0) {
    // Ended by itself: the window shows its own frame again.
    view_.HideOutlines(false);
    view_.ComposeView();
  }
  return wait;
}

void Playback::Sync() {
  for (DecodePool::Result& r : decodes_.Take()) {
    // Thumbnails are offered only while the strip is shown. Every result still goes to both
    // consumers, each of which ignores results meant for the other.
    if (r.picture && settings.strip) strip.Offer(r.job.key, *r.picture);
    strip.Deliver(r);
    player.Deliver(std::move(r));
  }
  if (Playing()) {
    // Called on every Sync; the player returns early unless the rate or the shown size changed.
    player.Resize(view_.geometry.drawableWidth, view_.geometry.drawableHeight, settings);
  }
  if (!settings.strip) return;
  const std::pair<std::string, std::string> names{frames_.inputFilen.text,
                                                  frames_.outputFilen.text};
  // A pair comparison, so a change to either name, or a save, rebuilds the strip.
  if (names != stripNames_ || stripStale_) {
    stripNames_ = names;
    stripStale_ = false;
    strip.SetSequence(FindSequence(pictures_, names.first, names.second), layers_.source.Width(),
                      layers_.source.Height());
    // Starting keptInView_ at the strip's current frame means a rebuild does not scroll the strip.
    if (strip.Frames()) keptInView_ = strip.Frames()->current;
  }
  strip.SetCurrent(layers_.source, layers_.effect,
                   layers_.matte.Empty() ? nullptr : &layers_.matte);
  // The frame outlined is kept in view when it changes; the wheel scrolls freely meanwhile.
  if (strip.Frames()) {
    // While playing, the outline follows the frame on screen; otherwise it follows the frame being
    // edited.
    const std::size_t outlined = Playing() ? player.ShownIndex() : strip.Frames()->current;
    // Scrolls only when the outlined frame changes, so a wheel scroll is not undone on the next
    // Sync.
    if (outlined != keptInView_) strip.KeepInView(outlined);
    keptInView_ = outlined;
  }
  strip.Request();
}

void Playback::CommitRate() {
  if (const std::optional<int> v =
          NumberWithin(rateText, PlaybackSettings::kMinRate, PlaybackSettings::kMaxRate)) {
    if (*v != settings.rate) {
      settings.rate = *v;
      settings_.Write(kPlaybackRateKey, std::to_string(*v));
    }
  } else {
    dialogs_.Beep();
  }
  // The field is reset on success and failure alike. " 30 " is shown as "30", and an out-of-range
  // "0" puts back the kept rate.
  rateText = std::to_string(settings.rate);
}

void Playback::CommitCache() {
  if (const std::optional<int> v =
          NumberWithin(cacheText, PlaybackSettings::kMinCacheMB, maxCacheMB_)) {
    if (*v != settings.cacheMB) {
      settings.cacheMB = *v;
      // The budget changes at once, so a smaller cache evicts by rank before the value is written.
      cache.SetBudget(static_cast<std::size_t>(*v) << 20, Ranks());
      settings_.Write(kPlaybackCacheKey, std::to_string(*v));
    }
  } else {
    dialogs_.Beep();
  }
  cacheText = std::to_string(settings.cacheMB);
}

void Playback::RateKeyPress(char key) {
  if (key == kEnterKey) CommitRate();
}
void Playback::RateExit() { CommitRate(); }
void Playback::CacheKeyPress(char key) {
  if (key == kEnterKey) CommitCache();
}
void Playback::CacheExit() { CommitCache(); }

void Playback::LoopClick(bool checked) {
  settings.loop = checked;
  settings_.Write(kPlaybackLoopKey, checked ? "1" : "0");
}

void Playback::EveryFrameClick(bool checked) {
  settings.everyFrame = checked;
  settings_.Write(kPlaybackEveryFrameKey, checked ? "1" : "0");
}

void Playback::ProxyClick(int proxy, bool checked) {
  // Unticking either box returns to whole frames (1). A value equal to the current one returns
  // before any write.
  const int chosen = checked ? proxy : 1;
  if (chosen == settings.proxy) return;
  settings.proxy = chosen;
  settings_.Write(kPlaybackProxyKey, std::to_string(chosen));
}

void Playback::Refit() {
  // The row height must be set before FitToPicture, which sizes the view around the row.
  view_.rowBelowHeight = RowBelowHeight();
  view_.FitToPicture(layers_.source.Width(), layers_.source.Height());
  view_.ComposeView();
}

void Playback::FrameStripClick(bool checked) {
  // Ignored while playing, because changing the row would resize the area the player paints.
  if (Playing() || checked == settings.strip) return;
  settings.strip = checked;
  settings_.Write(kFrameStripKey, checked ? "1" : "0");
  // Marks the strip stale, so the next Sync builds it for the current names.
  stripStale_ = true;
  Refit();
}

void Playback::StripResized(int width) { strip.SetWidth(width); }

void Playback::StripWheel(int delta) { strip.Wheel(delta); }

void Playback::StripClick(int x) {
  if (Playing() || !strip.Frames()) return;
  const std::optional<std::size_t> i = strip.FrameAt(x);
  if (!i) return;
  // The offset is counted from the frame being edited, so 0 is that frame itself and nothing is
  // stepped.
  const std::int64_t offset = strip.Frames()->frames[*i].offset;
  if (offset != 0) frames_.StepBy(offset);
}

}  // namespace shinestroke
