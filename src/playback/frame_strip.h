// "コマ一覧": the strip of the shot's frames under the drawing area. A thumbnail a frame, marked
// as an in-between, a key, lit or not yet lit (FrameMark), the frame outlined (the current one,
// or the one playing), a bar showing which frames are in the playback cache; scrolled to keep
// the outlined frame in view, and by the wheel. Thumbnails of the frames in view are read on the
// decoders' threads, after the frames to play; the current frame's comes from memory.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frames/picture_store.h"
#include "playback/decode_pool.h"
#include "playback/frame_cache.h"
#include "playback/frame_marks.h"
#include "playback/frame_scale.h"
#include "playback/sequence.h"

namespace shinestroke {

class FrameStrip {
 public:
  // Thumbnails are this high, as wide as the picture's shape makes them (within the bounds), with
  // a gap between.
  static constexpr int kThumbHeight = 48;
  static constexpr int kMinThumbWidth = 16;
  static constexpr int kMaxThumbWidth = 128;
  static constexpr int kGap = 4;
  // Pixels a wheel notch scrolls.
  static constexpr int kWheelStep = 60;

  FrameStrip(PictureStore& pictures, DecodePool& decodes);

  // The shot shown (nothing: no numbered frame), and the picture size its thumbnails take the
  // shape of. Thumbnails and marks of files already seen are kept.
  void SetSequence(std::optional<Sequence> sequence, int pictureWidth, int pictureHeight);
  const std::optional<Sequence>& Frames() const { return sequence_; }
  std::size_t Count() const { return sequence_ ? sequence_->Size() : 0; }

  ShownSize ThumbSize() const { return thumb_; }
  int CellWidth() const { return thumb_.width + kGap; }
  // The strip's width on the screen (set by the window) and how far it is scrolled.
  void SetWidth(int width);
  int Width() const { return width_; }
  int Scroll() const { return scroll_; }
  // A wheel turn over the strip, in eighths of a degree (120 a notch; up is positive): up
  // scrolls to the left.
  void Wheel(int delta);
  // Scrolls as little as needed to show the frame at `index` whole.
  void KeepInView(std::size_t index);
  // The frame whose thumbnail is at `x` on the strip, or nothing.
  std::optional<std::size_t> FrameAt(int x) const;
  // The frames in view, first and one past the last.
  std::pair<std::size_t, std::size_t> InView() const;

  // The thumbnail of the frame at `index`, or null while it is read.
  std::shared_ptr<const Layer> Thumbnail(std::size_t index) const;
  // The frame's mark, read when first asked.
  FrameMark Mark(std::size_t index);
  // The cache key of the file the frame shows (FrameFiles::Key of ShownFile).
  const std::string& Key(std::size_t index) const { return keys_.at(index); }

  // The current frame's thumbnail from what it shows now (input with the drawing, behind its
  // matte when it has one); true when it changed.
  bool SetCurrent(const Layer& source, const Layer& effect, const MatteLayer* matte = nullptr);
  // Asks the decoders for the thumbnails in view that are missing.
  void Request();
  // A decoder's result: a thumbnail asked for here.
  void Deliver(const DecodePool::Result& result);
  // A picture shown for the file `key` (a frame decoded to play, or saved): its thumbnail.
  void Offer(const std::string& key, const Layer& picture);
  // The frame whose output is `output` was saved as `picture`: its thumbnail and mark follow.
  void Saved(const std::string& key, const Layer& picture);
  // Something changed that a repaint must show.
  bool Changed() { return std::exchange(changed_, false); }

 private:
  void Clamp();
  PictureStore& pictures_;
  DecodePool& decodes_;
  std::optional<Sequence> sequence_;
  std::vector<std::string> keys_;
  std::vector<std::string> files_;
  std::vector<std::optional<FrameMark>> marks_;
  std::map<std::string, std::shared_ptr<const Layer>> thumbnails_;
  std::map<std::string, bool> asked_;
  std::shared_ptr<const Layer> current_;
  ShownSize thumb_{64, kThumbHeight};
  int width_ = 0;
  int scroll_ = 0;
  bool changed_ = false;
};

}  // namespace shinestroke
