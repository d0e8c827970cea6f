/*
 * Keeps the strip's state: per frame the shown file, its cache key and a mark read when first
 * needed, thumbnails shared by key, and the scroll offset in pixels. SetSequence rebuilds the
 * per-frame lists, dropping thumbnails only when their size changes. Request asks the DecodePool
 * for missing thumbnails in view, noting them in asked_ until Deliver brings them. The current
 * frame's thumbnail is composed by SetCurrent. Every change a repaint must show sets changed_,
 * which Changed reads and clears.
 */
#include "playback/frame_strip.h"

#include <algorithm>
#include <cstring>

#include "frames/frame_files.h"

namespace shinestroke {

FrameStrip::FrameStrip(PictureStore& pictures, DecodePool& decodes)
    : pictures_(pictures), decodes_(decodes) {}

void FrameStrip::SetSequence(std::optional<Sequence> sequence, int pictureWidth,
                             int pictureHeight) {
  sequence_ = std::move(sequence);
  // The width keeps the picture's shape at kThumbHeight, rounded; e.g. 1920x1080 gives (1920*48 +
  // 540)/1080 = 85.
  const int w = pictureHeight > 0
                    ? static_cast<int>((static_cast<long long>(pictureWidth) * kThumbHeight +
                                        pictureHeight / 2) /
                                       pictureHeight)
                    : kThumbHeight;
  const ShownSize thumb{std::clamp(w, kMinThumbWidth, kMaxThumbWidth), kThumbHeight};
  // Thumbnails and requests of another size are no longer usable; Deliver also drops results of
  // the old size.
  if (thumb != thumb_) {
    thumb_ = thumb;
    thumbnails_.clear();
    asked_.clear();
  }
  keys_.clear();
  files_.clear();
  marks_.clear();
  current_.reset();
  if (sequence_) {
    FrameFiles files(pictures_);
    for (const SequenceFrame& f : sequence_->frames) {
      files_.push_back(ShownFile(pictures_, f));
      keys_.push_back(files.Key(files_.back()));
    }
    marks_.assign(sequence_->Size(), std::nullopt);
    KeepInView(sequence_->current);
  }
  Clamp();
  changed_ = true;
}

void FrameStrip::SetWidth(int width) {
  width_ = std::max(width, 0);
  Clamp();
}

void FrameStrip::Clamp() {
  const int content = static_cast<int>(Count()) * CellWidth();
  // The largest scroll puts the last cell's right edge at the strip's right; content narrower than
  // the strip pins scroll to 0.
  scroll_ = std::clamp(scroll_, 0, std::max(0, content - width_));
}

void FrameStrip::Wheel(int delta) {
  // E.g. one notch up (120) scrolls 60 pixels to the left.
  scroll_ -= static_cast<int>(static_cast<long long>(delta) * kWheelStep / 120);
  Clamp();
  changed_ = true;
}

void FrameStrip::KeepInView(std::size_t index) {
  const int left = static_cast<int>(index) * CellWidth();
  const int right = left + CellWidth();
  const int before = scroll_;
  if (left < scroll_) scroll_ = left;
  if (right > scroll_ + width_) scroll_ = right - width_;
  Clamp();
  if (scroll_ != before) changed_ = true;
}

std::optional<std::size_t> FrameStrip::FrameAt(int x) const {
  if (x < 0) return std::nullopt;
  const int at = x + scroll_;
  const std::size_t i = static_cast<std::size_t>(at / CellWidth());
  // The gap after a thumbnail counts as no frame; e.g. with thumbnails 64 wide, cells are 68, so
  // at = 130 is frame 1 but at = 66 falls in the gap.
  if (i >= Count() || at % CellWidth() >= thumb_.width) return std::nullopt;
  return i;
}

std::pair<std::size_t, std::size_t> FrameStrip::InView() const {
  const std::size_t first = static_cast<std::size_t>(scroll_ / CellWidth());
  // Rounded up so a partly shown cell at the right counts; both ends are capped at Count().
  const std::size_t last =
      static_cast<std::size_t>((scroll_ + width_ + CellWidth() - 1) / CellWidth());
  return {std::min(first, Count()), std::min(last, Count())};
}

std::shared_ptr<const Layer> FrameStrip::Thumbnail(std::size_t index) const {
  if (!sequence_ || index >= Count()) return nullptr;
  // The current frame always shows the composed thumbnail, null before SetCurrent.
  if (index == sequence_->current) return current_;
  const auto it = thumbnails_.find(keys_[index]);
  return it == thumbnails_.end() ? nullptr : it->second;
}

FrameMark FrameStrip::Mark(std::size_t index) {
  // at() throws for an index out of range; MarkOf runs once per frame until Saved resets the mark.
  if (!marks_.at(index)) marks_[index] = MarkOf(pictures_, sequence_->frames[index]);
  return *marks_[index];
}

bool FrameStrip::SetCurrent(const Layer& source, const Layer& effect, const MatteLayer* matte) {
  if (!sequence_) return false;
  auto thumb = std::make_shared<Layer>(thumb_.width, thumb_.height);
  ScaleToFit(source, *thumb);
  // The drawing is added only when its size matches the source's; otherwise the thumbnail is the
  // source alone.
  if (effect.Width() == source.Width() && effect.Height() == source.Height()) {
    Layer drawn(thumb_.width, thumb_.height);
    ScaleToFit(effect, drawn);
    // Behind the frame's matte, as its next save puts it.
    if (matte != nullptr && matte->Width() == source.Width() &&
        matte->Height() == source.Height()) {
      MatteLayer small(thumb_.width, thumb_.height);
      ScaleToFit(*matte, small);
      for (int y = 0; y < drawn.Height(); ++y)
        MatteRow(drawn.Row(y), small.Row(y), static_cast<std::size_t>(drawn.Width()));
    }
    for (int y = 0; y < thumb->Height(); ++y) {
      std::uint8_t* to = thumb->Row(y);
      const std::uint8_t* add = drawn.Row(y);
      for (int i = 0; i < 3 * thumb->Width(); ++i) {
        // Adds the drawing per channel, saturating at 255.
        to[i] = static_cast<std::uint8_t>(std::min(255, to[i] + add[i]));
      }
    }
  }
  const auto same = [&](const Layer& a, const Layer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
      if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<std::size_t>(a.Width())) != 0) {
        return false;
      }
    }
    return true;
  };
  // An unchanged thumbnail leaves changed_ as it is, sparing a repaint.
  if (current_ && same(*current_, *thumb)) return false;
  current_ = std::move(thumb);
  changed_ = true;
  return true;
}

void FrameStrip::Request() {
  if (!sequence_) return;
  const auto [first, last] = InView();
  for (std::size_t i = first; i < last; ++i) {
    if (i == sequence_->current || thumbnails_.count(keys_[i]) != 0 ||
        asked_.count(keys_[i]) != 0) {
      continue;
    }
    // Noted before Submit, so a key is not submitted again while its result waits to be delivered.
    asked_[keys_[i]] = true;
    decodes_.Submit({DecodePool::Purpose::kThumbnail, keys_[i], files_[i], thumb_, 0,
                     pictures_.FileVersion(files_[i])});
  }
}

void FrameStrip::Deliver(const DecodePool::Result& result) {
  if (result.job.purpose != DecodePool::Purpose::kThumbnail) return;
  asked_.erase(result.job.key);
  // asked_ is cleared first, so a key whose result came back at an old size can be asked for
  // again.
  if (result.job.size != thumb_) return;
  std::shared_ptr<const Layer> picture = result.picture;
  if (!picture) {
    // A file that cannot be read has a grey thumbnail, and is not asked for again.
    auto grey = std::make_shared<Layer>(thumb_.width, thumb_.height);
    FillLayer(*grey, BgrTriple{96, 96, 96});
    picture = std::move(grey);
  }
  thumbnails_[result.job.key] = std::move(picture);
  changed_ = true;
}

void FrameStrip::Offer(const std::string& key, const Layer& picture) {
  // A thumbnail already held is kept; Saved erases it first to replace it.
  if (thumbnails_.count(key) != 0) return;
  auto thumb = std::make_shared<Layer>(thumb_.width, thumb_.height);
  ScaleToFit(picture, *thumb);
  thumbnails_[key] = std::move(thumb);
  changed_ = true;
}

void FrameStrip::Saved(const std::string& key, const Layer& picture) {
  thumbnails_.erase(key);
  Offer(key, picture);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    // Every frame showing this file has its mark read again at the next Mark.
    if (keys_[i] == key) marks_[i].reset();
  }
}

}  // namespace shinestroke
