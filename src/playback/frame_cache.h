// The frames decoded for playback, at the size they are shown, within a budget of bytes. A frame
// is kept by the file it shows (FrameFiles::Key), so two spellings of one file are one entry.
//
// When the budget is reached, the frame dropped first is the one the playhead reaches last, going
// on in playing order (wrapping round when playback loops): while looping, the frame just shown;
// without a loop, the frames already shown, before any still to come. A frame is never dropped
// for one that comes after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "raster/layer.h"

namespace shinestroke {

class FrameCache {
 public:
  using Picture = std::shared_ptr<const Layer>;
  // The rank of a frame not to be shown again (not in the shot, or behind a playhead that does
  // not loop).
  static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
  // How many frames ahead of the playhead a frame is shown next, or kNever.
  using RankOf = std::function<std::size_t(const std::string& key)>;

  explicit FrameCache(std::size_t budgetBytes = 0) : budget_(budgetBytes) {}

  // The memory a picture of w x h takes here.
  static std::size_t BytesFor(int width, int height);

  std::size_t Budget() const { return budget_; }
  // A smaller budget drops pictures at once, those not to be shown again first, then by rank.
  void SetBudget(std::size_t bytes, const RankOf& rankOf);
  // The bytes of the pictures held.
  std::size_t Bytes() const { return bytes_; }
  std::size_t Count() const { return entries_.size(); }

  // The picture kept for the file `key`, with the version its file had when it was read; null
  // when there is none.
  Picture Find(const std::string& key) const;
  std::uint64_t VersionOf(const std::string& key) const;
  bool Has(const std::string& key) const { return entries_.count(key) != 0; }
  std::vector<std::string> Keys() const;

  // Keeps `picture` for `key` (in place of one there), whether or not it fits: the caller made
  // room first.
  void Put(const std::string& key, Picture picture, std::uint64_t version = 0);
  void Drop(const std::string& key);
  void Clear();

  // Makes room for `bytes` more beyond `reserved` bytes promised to pictures on their way, by the
  // rule above for a picture of rank `rank`. True when the room is there (then nothing ranked
  // before `rank` was dropped); false, having dropped only what ranks after it, otherwise.
  bool MakeRoom(std::size_t bytes, std::size_t reserved, std::size_t rank, const RankOf& rankOf);

 private:
  struct Entry {
    Picture picture;
    std::size_t bytes = 0;
    std::uint64_t version = 0;
  };
  std::map<std::string, Entry> entries_;
  std::size_t budget_;
  std::size_t bytes_ = 0;
};

}  // namespace shinestroke
