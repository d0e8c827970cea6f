#include "render/frame_writer.h"

#include <utility>

namespace shinestroke {

FrameWriter::FrameWriter(std::function<void(std::int64_t, const Layer&)> write)
    : write_(std::move(write)), thread_([this] { Run(); }) {}

FrameWriter::~FrameWriter() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FrameWriter::Hand(std::int64_t frame, Layer& picture) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_ && !writing_; });
  std::swap(handed_, picture);
  waiting_ = frame;
  lock.unlock();
  changed_.notify_all();
}

void FrameWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return waiting_ || done_; });
    if (!waiting_) return;  // done, and nothing left to write
    const std::int64_t frame = *waiting_;
    waiting_.reset();
    writing_ = true;
    lock.unlock();
    write_(frame, handed_);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace shinestroke
