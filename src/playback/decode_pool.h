// Pictures read and brought to their shown size on worker threads, one per core, through the
// picture store. Frames to play go before thumbnails. A store that cannot load on other threads
// (PictureStore::LoadsConcurrently) has each job done at once, on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/message.h"
#include "frames/picture_store.h"
#include "playback/frame_scale.h"
#include "raster/layer.h"

namespace shinestroke {

// The cores this process may run on.
unsigned CoreCount();

class DecodePool {
 public:
  enum class Purpose { kFrame, kThumbnail };
  struct Job {
    Purpose purpose = Purpose::kFrame;
    // The cache's key of the file, and the file itself.
    std::string key;
    std::string path;
    // The size the picture is brought to (ScaleToFit).
    ShownSize size;
    // What the caller's picture sizes were when it asked: a result of another generation is no
    // longer wanted.
    std::uint64_t generation = 0;
    // The file's version before the read (PictureStore::FileVersion).
    std::uint64_t version = 0;
  };
  struct Result {
    Job job;
    // The picture at the job's size; null when it could not be read.
    std::shared_ptr<const Layer> picture;
    std::optional<Message> error;
  };

  // `workers` threads, started at the first job that needs them; 0: one per core.
  explicit DecodePool(PictureStore& pictures, unsigned workers = 0);
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;
  ~DecodePool();

  unsigned Workers() const { return workers_; }
  void Submit(Job job);
  // The results done since the last call, in the order they were finished.
  std::vector<Result> Take();
  // Jobs queued or under way.
  std::size_t Pending() const;
  // Jobs not begun are forgotten (those under way still finish and are taken).
  void ClearQueue();
  // Blocks until nothing is queued or under way (tests and benchmarks).
  void Wait();

  // One job, on this thread.
  static Result Run(PictureStore& pictures, const Job& job);

 private:
  void Work();

  PictureStore& pictures_;
  unsigned workers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> frames_;
  std::deque<Job> thumbnails_;
  std::vector<Result> done_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace shinestroke
