#include "playback/frame_cache.h"

#include <algorithm>

namespace shinestroke {

std::size_t FrameCache::BytesFor(int width, int height) {
  return Layer::StrideFor(width) * static_cast<std::size_t>(std::max(height, 0));
}

FrameCache::Picture FrameCache::Find(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.picture;
}

std::uint64_t FrameCache::VersionOf(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? 0 : it->second.version;
}

std::vector<std::string> FrameCache::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) keys.push_back(key);
  return keys;
}

void FrameCache::Put(const std::string& key, Picture picture, std::uint64_t version) {
  Drop(key);
  if (!picture) return;
  const std::size_t bytes = BytesFor(picture->Width(), picture->Height());
  entries_[key] = Entry{std::move(picture), bytes, version};
  bytes_ += bytes;
}

void FrameCache::Drop(const std::string& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return;
  bytes_ -= it->second.bytes;
  entries_.erase(it);
}

void FrameCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

bool FrameCache::MakeRoom(std::size_t bytes, std::size_t reserved, std::size_t rank,
                          const RankOf& rankOf) {
  const auto fits = [&] { return bytes_ + reserved + bytes <= budget_; };
  if (fits()) return true;
  // Everything that may go, latest first.
  std::vector<std::pair<std::size_t, std::string>> ranked;
  ranked.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) ranked.emplace_back(rankOf(key), key);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  for (const auto& [r, key] : ranked) {
    if (fits()) return true;
    // A picture is never dropped for one shown after it (a picture not to be shown again goes
    // for anything).
    if (r <= rank && r != kNever) return false;
    Drop(key);
  }
  return fits();
}

void FrameCache::SetBudget(std::size_t bytes, const RankOf& rankOf) {
  budget_ = bytes;
  MakeRoom(0, 0, 0, [&](const std::string& key) {
    const std::size_t r = rankOf(key);
    // Shrinking drops whatever it must, the latest first.
    return r == kNever ? kNever : r + 1;
  });
  // Ranks of 0 (the frame on the screen) go last, when nothing else is left.
  if (bytes_ > budget_) {
    while (!entries_.empty() && bytes_ > budget_) Drop(entries_.begin()->first);
  }
}

}  // namespace shinestroke
