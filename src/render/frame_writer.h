// A render job's second thread, which writes the frames the job has drawn: while one frame's
// bytes go to the disk and are flushed, the job reads and draws the next, so the disk and the
// processor each keep working instead of taking turns. One frame is written at a time and one
// more can be drawn meanwhile, so a job holds two output layers, which go back and forth
// between the two threads.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "raster/layer.h"

namespace shinestroke {

class FrameWriter {
 public:
  // What writes a frame and reports it, given the frame's picture; it runs on the writer's
  // thread and must not throw.
  using Write = std::function<void(const Layer& picture)>;

  FrameWriter();
  // Waits for the last frame to be written.
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Hands a frame drawn in `picture` over to `write`, once the frame before it is written;
  // `picture` then holds that frame's layer (empty the first time), free to draw into.
  void Hand(Layer& picture, Write write);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  Write waiting_;  // a frame handed over and not yet being written
  bool writing_ = false;
  bool done_ = false;
  Layer handed_;  // the frame being written, then free for the next Hand
  std::thread thread_;
};

}  // namespace shinestroke
